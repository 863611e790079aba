#pragma once
// Host textures as material textures. The material keeps the texture's identity, so a
// texture freed in the meantime shows as no texture instead of being reached.
#include <memory>

#include "host/material.h"
#include "host/texture.h"

namespace host {

// Null for a null texture.
std::shared_ptr<const TextureSource> textureSourceOf(Texture* texture);
// The live host texture behind a material texture made by textureSourceOf; null otherwise.
Texture* textureBehind(const TextureSource* source);

}  // namespace host
