/*
 * Gives the size of the screen: a set render resolution first, then the current runtime's window,
 * then 960 x 540 when neither gives a positive size.
 */
#include "host/screen.h"

#include "host/runtime.h"

namespace host {

namespace {
int gWidth = 0, gHeight = 0;
constexpr int kDefaultWidth = 960, kDefaultHeight = 540;
}  // namespace

int screenWidth() {
  if (gWidth > 0) return gWidth;
  Runtime* rt = Runtime::current();
  int w = rt ? rt->windowWidth() : 0;
  return w > 0 ? w : kDefaultWidth;
}

int screenHeight() {
  if (gHeight > 0) return gHeight;
  Runtime* rt = Runtime::current();
  int h = rt ? rt->windowHeight() : 0;
  return h > 0 ? h : kDefaultHeight;
}

void setRenderResolution(int width, int height) {
  // One bad value clears both, so 1280 x 0 acts like 0 x 0.
  bool valid = width > 0 && height > 0;
  gWidth = valid ? width : 0;
  gHeight = valid ? height : 0;
}

}  // namespace host
