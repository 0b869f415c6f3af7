// A texture's size in texels, for files that must not see the renderer's picture type (it shares
// its name with the Image widget).
#pragma once
#include "engine/core/Math.h"

namespace engine {

class Texture;

Vec2 TextureSize(const Texture& texture);

}  // namespace engine
