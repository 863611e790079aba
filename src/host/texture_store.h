#pragma once
// The host's owner of textures: packaged textures shared by resource name, and textures made
// at run time. Handles elsewhere hold plain pointers; a texture lives until it is unloaded
// (packaged) or destroyed (made at run time). Also finds the game font "font".
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "host/font.h"
#include "host/packaged_resources.h"
#include "host/texture.h"

namespace host {

// The system font used when the game ships none.
constexpr const char* kFallbackFontPath = "/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf";

class TextureStore {
 public:
  static TextureStore& instance();

  // Where packaged textures and the game font come from (not owned; null: nowhere). Set
  // once the game's resources are known; the next gameFont() looks for the font again.
  void setResources(const ResourceSource* resources);
  const ResourceSource* resources() const { return resources_; }

  // The packaged texture of a resource name (extension removed), loaded on first use and the
  // same object afterwards; null when there is no such image or it cannot be decoded (error
  // then says why).
  Texture* loadPackaged(const std::string& name, std::string* error = nullptr);
  bool isPackaged(const Texture* t) const;
  // Frees a packaged texture; later loads of its name read it again.
  void unloadPackaged(Texture* t);

  Texture* create(int width, int height);
  // Takes ownership of a texture made elsewhere (a decoded stream).
  Texture* adopt(std::unique_ptr<Texture> t);
  void destroy(Texture* t);
  // Whether t is alive in the store.
  bool owns(const Texture* t) const;
  size_t size() const { return packaged_.size() + made_.size(); }

  // The font "font": the game's "font.ttf" when it has one that loads, else the fallback
  // font. Loaded on first use; null only when neither can be read.
  Font* gameFont();

 private:
  TextureStore() = default;
  const ResourceSource* resources_ = nullptr;
  std::map<std::string, std::unique_ptr<Texture>> packaged_;
  std::unordered_map<const Texture*, std::string> packagedNames_;
  std::unordered_map<const Texture*, std::unique_ptr<Texture>> made_;
  std::unique_ptr<Font> font_;
  std::vector<std::unique_ptr<Font>> retiredFonts_;
  bool fontLooked_ = false;
};

}  // namespace host
