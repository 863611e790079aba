#include "host/texture_store.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "host/log.h"

namespace host {

namespace {
std::string& folder() {
  static std::string f;
  return f;
}
}  // namespace

void setAssetFolder(const std::string& f) { folder() = f; }
const std::string& assetFolder() { return folder(); }

std::string findAssetFile(const std::string& name, const std::vector<std::string>& extensions) {
  if (folder().empty() || name.empty()) return {};
  std::filesystem::path rel(name);
  if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) return {};
  for (const auto& part : rel)
    if (part == "..") return {};
  for (const std::string& ext : extensions) {
    std::filesystem::path p = std::filesystem::path(folder()) / (name + ext);
    std::error_code ec;
    if (std::filesystem::is_regular_file(p, ec)) return p.string();
  }
  return {};
}

TextureStore& TextureStore::instance() {
  static TextureStore store;
  return store;
}

Texture* TextureStore::loadPackaged(const std::string& name, std::string* error) {
  if (auto it = packaged_.find(name); it != packaged_.end()) return it->second.get();
  std::string file = findAssetFile(name, {".png", ".PNG", ".jpg", ".JPG", ".jpeg", ".bmp", ".tga"});
  if (file.empty()) {
    if (error) *error = "no packaged image " + name;
    return nullptr;
  }
  auto t = Texture::loadFile(file, error);
  if (!t) return nullptr;
  t->setName(name);
  Texture* raw = t.get();
  packaged_.emplace(name, std::move(t));
  return raw;
}

bool TextureStore::isPackaged(const Texture* t) const {
  for (const auto& [name, tex] : packaged_)
    if (tex.get() == t) return true;
  return false;
}

void TextureStore::unloadPackaged(Texture* t) {
  for (auto it = packaged_.begin(); it != packaged_.end(); ++it)
    if (it->second.get() == t) {
      packaged_.erase(it);
      return;
    }
}

Texture* TextureStore::create(int width, int height) { return adopt(std::make_unique<Texture>(width, height)); }

Texture* TextureStore::adopt(std::unique_ptr<Texture> t) {
  Texture* raw = t.get();
  if (raw) made_.emplace(raw, std::move(t));
  return raw;
}

void TextureStore::destroy(Texture* t) { made_.erase(t); }

bool TextureStore::owns(const Texture* t) const { return made_.count(t) > 0 || isPackaged(t); }

Font* TextureStore::gameFont() {
  if (font_ || fontLooked_) return font_.get();
  fontLooked_ = true;
  std::string error;
  std::string file = findAssetFile("font", {".ttf", ".TTF", ".otf"});
  if (!file.empty()) {
    font_ = Font::load(file, &error);
    if (!font_) log("host: the game font " + file + " cannot be read (" + error + "); the fallback font serves");
  }
  if (!font_) font_ = Font::load(kFallbackFontPath, &error);
  if (!font_) log(std::string("host: no font: ") + kFallbackFontPath + " cannot be read (" + error + ")");
  return font_.get();
}

}  // namespace host
