#pragma once
// Materials: a render state plus named properties ("_Color", "_MainTex" with its offset and
// scale, "_BiasColor", "_Mode", ...) that the 3D renderer hands to its GLSL program. The host's
// own named materials ("MapMesh", "MatForAlpha", "MatForPremultiplied", "Standard") are built
// in code; renderers copy them into their own instances before changing a property.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "host/math3d.h"

namespace host {

// Anything that can be bound as a GL 2D texture (the host's textures, imported images).
class TextureSource {
 public:
  virtual ~TextureSource() = default;
  virtual unsigned glTexture() const = 0;
};

// A material colour that, when set, is the fog colour of what the material draws instead of
// the scene's (its alpha scales the amount, so (0, 0, 0, 0) shows no fog).
inline constexpr const char* kFogColorProperty = "_FogColor";

enum class BlendMode { Opaque, Alpha, Premultiplied, Additive };
enum class CullMode { Off, Back };

struct RenderState {
  BlendMode blend = BlendMode::Opaque;
  CullMode cull = CullMode::Back;
  bool zWrite = true;
  bool lit = true;  // directional light, ambient light and shadows
  bool useVertexColor = false;
  // The texel times its own alpha before use: straight-alpha images under premultiplied blending.
  bool premultiplyTexel = false;
  bool castShadows = true;
  int queue = 2000;  // opaque 2000, transparent 3000 (drawn back to front)
};

class Material {
 public:
  explicit Material(std::string name, RenderState state = {});

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const RenderState& state() const { return state_; }
  void setState(const RenderState& s) { state_ = s; }

  void setColor(const std::string& property, Color c) { colors_[property] = c; }
  // Black when the property was never set.
  Color getColor(const std::string& property) const;
  bool hasColor(const std::string& property) const { return colors_.count(property) != 0; }
  void setFloat(const std::string& property, float v) { floats_[property] = v; }
  float getFloat(const std::string& property) const;
  bool hasFloat(const std::string& property) const { return floats_.count(property) != 0; }
  void setTexture(const std::string& property, std::shared_ptr<const TextureSource> t);
  std::shared_ptr<const TextureSource> getTexture(const std::string& property) const;
  void setTextureOffset(const std::string& property, Vec2 offset);
  Vec2 getTextureOffset(const std::string& property) const;
  void setTextureScale(const std::string& property, Vec2 scale);
  Vec2 getTextureScale(const std::string& property) const;

  // A copy that belongs to one renderer, named as this one + " (Instance)".
  std::shared_ptr<Material> instantiate() const;

  // The host's packaged materials by name; null for a name the host does not have.
  static std::shared_ptr<const Material> named(std::string_view name);

 private:
  struct TextureSlot {
    std::shared_ptr<const TextureSource> texture;
    Vec2 offset{0, 0};
    Vec2 scale{1, 1};
  };
  std::string name_;
  RenderState state_;
  std::map<std::string, Color, std::less<>> colors_;
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, TextureSlot, std::less<>> textures_;
};

}  // namespace host
