/*
 * Projects a point through the longer getScreenPos overload, giving it the open window's size, or
 * W and H again when no runtime is open.
 */
#include "binding/screen_pos.h"

#include "host/runtime.h"

namespace Orvel::Common::Util {

float getScreenPos(const xna::Matrix& projection, const xna::Matrix& view, const xna::Vector3& v, int& x, int& y, int W,
                   int H) {
  int sw = W, sh = H;
  if (const host::Runtime* runtime = host::Runtime::current(); runtime != nullptr && runtime->isOpen()) {
    sw = runtime->windowWidth();
    sh = runtime->windowHeight();
  }
  return getScreenPos(projection, view, v, x, y, W, H, sw, sh);
}

}  // namespace Orvel::Common::Util
