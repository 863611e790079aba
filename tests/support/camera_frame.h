#pragma once
// The cameras of the host's scenes drawn into the window, read back, and the pixel under a
// host-space point as the main camera sees it: the 3D goldens of the binding and the
// services look at pictures made this way.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "host/gl.h"
#include "host/render3d.h"
#include "host/runtime.h"
#include "host/scene3d.h"
#include "host/scene_manager.h"
#include "host/scene_render.h"
#include "support/golden_3d.h"

namespace testing_support {

// Draws every camera of the scenes over the clear colour (the sky colour (0.2, 0.3, 0.4)
// unless given) into the window and returns its bottom-left w x h pixels, top row first.
inline std::vector<uint8_t> drawCameras(host::SceneManager& scenes, host::Runtime& rt, int w, int h,
                                        float clearR = 0.2f, float clearG = 0.3f, float clearB = 0.4f) {
  host::gl().BindFramebuffer(GL_FRAMEBUFFER, 0);
  host::gl().Viewport(0, 0, rt.windowWidth(), rt.windowHeight());
  host::gl().ClearColor(clearR, clearG, clearB, 1);
  host::gl().Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  host::Renderer3D renderer;
  host::renderCameras(scenes, renderer, w, h);
  int fw = 0, fh = 0;
  auto full = rt.readPixels(fw, fh);
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    std::copy_n(&full[(static_cast<size_t>(fh - h + y) * fw) * 4], static_cast<size_t>(w) * 4,
                &px[static_cast<size_t>(y) * w * 4]);
  return px;
}

// The pixel of a drawCameras picture under a host-space point, as the main camera sees it.
inline std::vector<int> pixelUnder(host::SceneManager& scenes, const std::vector<uint8_t>& px, int w, int h,
                                   host::Vec3 p) {
  host::Camera3D cam = host::cameraFrom(*scenes.find("Main Camera")->getComponent<host::CameraComponent>());
  host::Mat4 vp = cam.projection(static_cast<float>(w) / h) * cam.view();
  host::Vec3 n = vp.transformPoint(p);
  float wv = vp.at(3, 0) * p.x + vp.at(3, 1) * p.y + vp.at(3, 2) * p.z + vp.at(3, 3);
  int x = static_cast<int>((n.x / wv * 0.5f + 0.5f) * w), y = static_cast<int>((1 - (n.y / wv * 0.5f + 0.5f)) * h);
  return pixelAt(px, w, x, y);
}

}  // namespace testing_support
