/*
 * Owns textures and hands out raw pointers to them. Packaged ones sit in a map by name with a
 * reverse map by pointer, and the two must change together; run-time ones are keyed by pointer
 * alone. Ownership is therefore answered by lookup, without reading the texture, so even a freed
 * pointer can be asked about.
 */
#include "host/texture_store.h"

#include <optional>

#include "host/log.h"

namespace host {

TextureStore& TextureStore::instance() {
  static TextureStore store;
  return store;
}

void TextureStore::setResources(const ResourceSource* resources) {
  // Textures already in packaged_ stay, so a loaded name keeps its image until it is unloaded.
  resources_ = resources;
  // Texts queued this frame may still name the old font: it stays alive, only unused.
  if (font_) retiredFonts_.push_back(std::move(font_));
  fontLooked_ = false;
}

Texture* TextureStore::loadPackaged(const std::string& name, std::string* error) {
  if (auto it = packaged_.find(name); it != packaged_.end()) return it->second.get();
  std::optional<std::vector<uint8_t>> bytes = resources_ ? resources_->readBytes(name) : std::nullopt;
  if (!bytes) {
    if (error) *error = "no packaged image " + name;
    return nullptr;
  }
  auto t = Texture::decode(bytes->data(), bytes->size(), error);
  if (!t) return nullptr;
  t->setName(name);
  Texture* raw = t.get();
  packaged_.emplace(name, std::move(t));
  packagedNames_.emplace(raw, name);
  return raw;
}

bool TextureStore::isPackaged(const Texture* t) const { return packagedNames_.count(t) > 0; }

void TextureStore::unloadPackaged(Texture* t) {
  auto it = packagedNames_.find(t);
  if (it == packagedNames_.end()) return;
  // The name is read through the reverse entry, so that entry is erased last.
  packaged_.erase(it->second);
  packagedNames_.erase(it);
}

Texture* TextureStore::create(int width, int height) { return adopt(std::make_unique<Texture>(width, height)); }

Texture* TextureStore::adopt(std::unique_ptr<Texture> t) {
  Texture* raw = t.get();
  // A null texture is not stored, so owns(nullptr) stays false.
  if (raw) made_.emplace(raw, std::move(t));
  return raw;
}

void TextureStore::destroy(Texture* t) { made_.erase(t); }

bool TextureStore::owns(const Texture* t) const { return made_.count(t) > 0 || isPackaged(t); }

Font* TextureStore::gameFont() {
  // A failed search is remembered too, so it is not repeated on each call until setResources()
  // clears the flag.
  if (font_ || fontLooked_) return font_.get();
  fontLooked_ = true;
  std::string error;
  std::optional<std::vector<uint8_t>> bytes = resources_ ? resources_->readBytes("font.ttf") : std::nullopt;
  if (bytes) {
    font_ = Font::loadMemory(std::move(*bytes), &error);
    if (!font_) log("host: the game font font.ttf cannot be read (" + error + "); the fallback font serves");
  }
  // Reached both when there is no font.ttf and when it did not load.
  if (!font_) font_ = Font::load(kFallbackFontPath, &error);
  if (!font_) log(std::string("host: no font: ") + kFallbackFontPath + " cannot be read (" + error + ")");
  return font_.get();
}

}  // namespace host
