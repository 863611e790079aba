#pragma once
// Offscreen 3D pictures and their golden images. Goldens are compared with a tolerance of
// 1 per channel; ORVEL_REGEN_GOLDEN=1 rewrites them instead (then look at each one).
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "host/gl.h"
#include "host/runtime.h"

namespace testing_support {

// A colour + depth framebuffer of a fixed size; pixels() reads it top row first.
class OffscreenTarget {
 public:
  OffscreenTarget(int width, int height) : width_(width), height_(height) {
    host::GlFunctions& g = host::gl();
    g.GenFramebuffers(1, &fbo_);
    g.GenRenderbuffers(1, &color_);
    g.GenRenderbuffers(1, &depth_);
    g.BindRenderbuffer(GL_RENDERBUFFER, color_);
    g.RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    g.BindRenderbuffer(GL_RENDERBUFFER, depth_);
    g.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    g.BindFramebuffer(GL_FRAMEBUFFER, fbo_);
    g.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    g.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    complete_ = g.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }
  ~OffscreenTarget() {
    host::GlFunctions& g = host::gl();
    g.BindFramebuffer(GL_FRAMEBUFFER, 0);
    g.DeleteFramebuffers(1, &fbo_);
    g.DeleteRenderbuffers(1, &color_);
    g.DeleteRenderbuffers(1, &depth_);
  }
  bool complete() const { return complete_; }
  unsigned framebuffer() const { return fbo_; }
  int width() const { return width_; }
  int height() const { return height_; }

  void clear(float r, float g, float b) {
    host::GlFunctions& gl = host::gl();
    gl.BindFramebuffer(GL_FRAMEBUFFER, fbo_);
    gl.Viewport(0, 0, width_, height_);
    gl.DepthMask(GL_TRUE);
    gl.ClearColor(r, g, b, 1);
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }

  std::vector<uint8_t> pixels() const {
    host::GlFunctions& g = host::gl();
    std::vector<uint8_t> rows(static_cast<size_t>(width_) * height_ * 4);
    g.BindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    g.ReadBuffer(GL_COLOR_ATTACHMENT0);
    g.PixelStorei(GL_PACK_ALIGNMENT, 1);
    g.ReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    g.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    std::vector<uint8_t> out(rows.size());
    size_t stride = static_cast<size_t>(width_) * 4;
    for (int y = 0; y < height_; ++y)
      std::memcpy(&out[static_cast<size_t>(y) * stride], &rows[static_cast<size_t>(height_ - 1 - y) * stride], stride);
    return out;
  }

 private:
  int width_, height_;
  unsigned fbo_ = 0, color_ = 0, depth_ = 0;
  bool complete_ = false;
};

// Pixel (x, y) of a top-down RGBA picture.
inline std::vector<int> pixelAt(const std::vector<uint8_t>& px, int width, int x, int y) {
  size_t o = (static_cast<size_t>(y) * width + x) * 4;
  return {px[o], px[o + 1], px[o + 2], px[o + 3]};
}

// The RGBA pixels of the PNG at path, top row first, with its size in w and h; empty when it
// cannot be read.
inline std::vector<uint8_t> readPng(const std::string& path, int& w, int& h) {
  int n = 0;
  stbi_uc* p = stbi_load(path.c_str(), &w, &h, &n, 4);
  std::vector<uint8_t> px;
  if (p != nullptr) px.assign(p, p + static_cast<size_t>(w) * h * 4);
  stbi_image_free(p);
  return px;
}

// Compares with the golden file ORVEL_SOURCE_DIR/<relative>; on a mismatch the picture is
// written beside the build for inspection.
inline void expectGolden(const std::vector<uint8_t>& px, int width, int height, const std::string& relative) {
  const std::string path = std::string(ORVEL_SOURCE_DIR) + "/" + relative;
  const char* regen = std::getenv("ORVEL_REGEN_GOLDEN");
  if (regen && std::string(regen) == "1") {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ASSERT_TRUE(host::Runtime::writePng(path, px, width, height)) << path;
    return;
  }
  int w = 0, h = 0, n = 0;
  stbi_uc* golden = stbi_load(path.c_str(), &w, &h, &n, 4);
  const std::string actual = std::string(ORVEL_BINARY_DIR) + "/golden-actual-" +
                             std::filesystem::path(relative).filename().string();
  if (!golden) {
    host::Runtime::writePng(actual, px, width, height);
    FAIL() << "no golden image " << path << " (picture written to " << actual << ")";
  }
  bool sameSize = w == width && h == height;
  int worst = 0;
  size_t bad = 0;
  if (sameSize) {
    for (size_t i = 0; i < px.size(); ++i) {
      int d = std::abs(static_cast<int>(px[i]) - static_cast<int>(golden[i]));
      if (d > 1) ++bad;
      if (d > worst) worst = d;
    }
  }
  stbi_image_free(golden);
  if (!sameSize || bad) host::Runtime::writePng(actual, px, width, height);
  EXPECT_TRUE(sameSize) << relative << ": size " << width << "x" << height << ", golden " << w << "x" << h;
  EXPECT_EQ(bad, 0u) << relative << ": " << bad << " channels differ by more than 1 (worst " << worst
                     << "); picture written to " << actual;
}

}  // namespace testing_support
