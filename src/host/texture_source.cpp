/*
 * Wraps a host texture as a pointer plus its id, and checks both against the TextureStore before
 * the texture is reached again.
 */
#include "host/texture_source.h"

#include "host/texture_store.h"

namespace host {

namespace {
class StoreTexture : public TextureSource {
 public:
  explicit StoreTexture(Texture* t) : texture_(t), id_(t->id()) {}
  Texture* live() const {
    // owns() goes first because it only looks the pointer up, while id() reads the object. The id
    // tells apart a new texture at a reused address.
    return TextureStore::instance().owns(texture_) && texture_->id() == id_ ? texture_ : nullptr;
  }
  unsigned glTexture() const override {
    if (!TextureStore::instance().owns(texture_) || texture_->id() != id_) return 0;
    return texture_->glName();
  }

 private:
  Texture* texture_;
  uint64_t id_;
};
}  // namespace

std::shared_ptr<const TextureSource> textureSourceOf(Texture* texture) {
  if (!texture) return nullptr;
  return std::make_shared<StoreTexture>(texture);
}

Texture* textureBehind(const TextureSource* source) {
  auto* s = dynamic_cast<const StoreTexture*>(source);
  return s ? s->live() : nullptr;
}

}  // namespace host
