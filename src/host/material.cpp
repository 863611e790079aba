#include "host/material.h"

namespace host {

Material::Material(std::string name, RenderState state) : name_(std::move(name)), state_(state) {
  colors_["_Color"] = {1, 1, 1, 1};
  colors_["_BiasColor"] = {0, 0, 0, 0};
  floats_["_Mode"] = 0;
  textures_["_MainTex"] = {};
}

Color Material::getColor(const std::string& property) const {
  auto it = colors_.find(property);
  return it == colors_.end() ? Color{0, 0, 0, 0} : it->second;
}

float Material::getFloat(const std::string& property) const {
  auto it = floats_.find(property);
  return it == floats_.end() ? 0.0f : it->second;
}

void Material::setTexture(const std::string& property, std::shared_ptr<const TextureSource> t) {
  textures_[property].texture = std::move(t);
}

std::shared_ptr<const TextureSource> Material::getTexture(const std::string& property) const {
  auto it = textures_.find(property);
  return it == textures_.end() ? nullptr : it->second.texture;
}

void Material::setTextureOffset(const std::string& property, Vec2 offset) { textures_[property].offset = offset; }

Vec2 Material::getTextureOffset(const std::string& property) const {
  auto it = textures_.find(property);
  return it == textures_.end() ? Vec2{0, 0} : it->second.offset;
}

void Material::setTextureScale(const std::string& property, Vec2 scale) { textures_[property].scale = scale; }

Vec2 Material::getTextureScale(const std::string& property) const {
  auto it = textures_.find(property);
  return it == textures_.end() ? Vec2{1, 1} : it->second.scale;
}

std::shared_ptr<Material> Material::instantiate() const {
  auto copy = std::make_shared<Material>(*this);
  copy->name_ = name_ + " (Instance)";
  return copy;
}

std::shared_ptr<const Material> Material::named(std::string_view name) {
  // Built once; shared and never changed (renderers change their own instances).
  static const std::map<std::string, std::shared_ptr<const Material>, std::less<>> table = [] {
    std::map<std::string, std::shared_ptr<const Material>, std::less<>> t;
    // Terrain: vertex colours times texture, lit, seen from both sides (the x mirror of the
    // game's vertices turns their winding over).
    RenderState terrain;
    terrain.cull = CullMode::Off;
    terrain.useVertexColor = true;
    t["MapMesh"] = std::make_shared<Material>("MapMesh", terrain);
    // Billboards and dynamic quads: unlit, two-sided, drawn after the opaque scene.
    RenderState alpha;
    alpha.blend = BlendMode::Alpha;
    alpha.cull = CullMode::Off;
    alpha.zWrite = false;
    alpha.lit = false;
    alpha.castShadows = false;
    alpha.queue = 3000;
    t["MatForAlpha"] = std::make_shared<Material>("MatForAlpha", alpha);
    RenderState premultiplied = alpha;
    premultiplied.blend = BlendMode::Premultiplied;
    // Images are stored with straight alpha: the texel is premultiplied before use, as the 2D
    // painter and the particles do.
    premultiplied.premultiplyTexel = true;
    t["MatForPremultiplied"] = std::make_shared<Material>("MatForPremultiplied", premultiplied);
    // Imported model surfaces.
    t["Standard"] = std::make_shared<Material>("Standard", RenderState{});
    return t;
  }();
  auto it = table.find(name);
  return it == table.end() ? nullptr : it->second;
}

}  // namespace host
