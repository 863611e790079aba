/*
 * Drives the real runtime through short runs and checks hook order, scripted event delivery,
 * screenshot contents and the value run returns. A component goes into run with Options that bound
 * the number of frames, and what it logged or drew is examined once run comes back. Events and
 * updates are logged into one list where their relative order matters. The tests take their
 * runtime from testRuntime, so a listener added by one is removed again after its run.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "host/gl.h"
#include "host/runtime.h"
#include "support/temp_dir.h"
#include "support/test_runtime.h"

namespace {

using testing_support::testRuntime;

// Logs hooks in call order. The frame index is read from Runtime::current() inside update, so the
// log also shows which index a component sees while its frame runs.
class Recorder : public host::Component {
 public:
  std::vector<std::string> calls;
  std::vector<float> times;
  void start() override { calls.push_back("start"); }
  void update(float dt) override {
    calls.push_back("update " + std::to_string(host::Runtime::current()->frameIndex()));
    times.push_back(dt);
  }
  void onGui() override { calls.push_back("gui"); }
  void quit() override { calls.push_back("quit"); }
};

TEST(FrameLoop, HooksRunInOrderForEachFrame) {
  host::Runtime& rt = testRuntime();
  ASSERT_TRUE(rt.isOpen());
  Recorder r;
  host::Options o;
  o.frames = 3;
  o.fixedDt = 0.025;
  EXPECT_EQ(rt.run(r, o), 0);
  EXPECT_EQ(r.calls,
            (std::vector<std::string>{"start", "update 0", "gui", "update 1", "gui", "update 2", "gui", "quit"}));
  // Exact float comparison works here because the fixed step 0.025 must reach update simply
  // narrowed to float, with no measured time mixed in.
  EXPECT_EQ(r.times, (std::vector<float>{0.025f, 0.025f, 0.025f}));
  // After the run the index stands one past the last update, which saw 2.
  EXPECT_EQ(rt.frameIndex(), 3);
}

TEST(FrameLoop, ScriptedQuitEndsTheRunBeforeItsFrame) {
  host::Runtime& rt = testRuntime();
  Recorder r;
  host::Options o;
  // The limit lies far beyond the script, so only the scripted quit can explain a log that stops
  // after frame 1. The quit hook must still run.
  o.frames = 100;
  host::InputScript script;
  std::string error;
  ASSERT_TRUE(host::InputScript::parse("2 quit\n", script, error)) << error;
  rt.run(r, o, &script);
  EXPECT_EQ(r.calls, (std::vector<std::string>{"start", "update 0", "gui", "update 1", "gui", "quit"}));
}

TEST(FrameLoop, ScriptedEventsArriveAtTheStartOfTheirFrame) {
  host::Runtime& rt = testRuntime();
  struct Watcher : host::Component {
    std::vector<std::string> seen;
    void update(float) override { seen.push_back("update " + std::to_string(host::Runtime::current()->frameIndex())); }
  } w;
  // The listener writes to the same list as update, so an event handled after its frame's update
  // would show up in the wrong place.
  int listener = rt.addEventListener([&w](const SDL_Event& e) {
    if (e.type == SDL_KEYDOWN && e.key.keysym.scancode == SDL_SCANCODE_Z) w.seen.push_back("Z down");
    // Finger positions arrive as fractions of the window: 96 / 960 = 0.1 and 54 / 540 = 0.1.
    // Scaling back and rounding hides the float error.
    if (e.type == SDL_FINGERDOWN && e.tfinger.fingerId == 3)
      w.seen.push_back("touch " + std::to_string(std::lround(e.tfinger.x * 960)) + "," +
                       std::to_string(std::lround(e.tfinger.y * 540)));
  });
  host::Options o;
  o.frames = 3;
  host::InputScript script;
  std::string error;
  ASSERT_TRUE(host::InputScript::parse("1 key down Z\n2 touch down 3 96 54\n", script, error)) << error;
  rt.run(w, o, &script);
  // The listener holds a reference to the local w, so it must not stay registered after this test.
  rt.removeEventListener(listener);
  EXPECT_EQ(w.seen, (std::vector<std::string>{"update 0", "Z down", "update 1", "touch 96,54", "update 2"}));
}

// Clears to a known colour in the update and draws one triangle in the GUI pass.
class TrianglePainter : public host::Component {
 public:
  void start() override {
    auto& g = host::gl();
    // The corners come from gl_VertexID, so no vertex buffer is needed. They span the half of clip
    // space where x + y is below zero.
    const char* vs =
        "#version 330 core\n"
        "const vec2 p[3] = vec2[3](vec2(-1.0, -1.0), vec2(1.0, -1.0), vec2(-1.0, 1.0));\n"
        "void main() { gl_Position = vec4(p[gl_VertexID], 0.0, 1.0); }\n";
    const char* fs =
        "#version 330 core\n"
        "out vec4 color;\n"
        "void main() { color = vec4(1.0, 0.5, 0.0, 1.0); }\n";
    program_ = g.CreateProgram();
    for (auto [type, src] : {std::pair{GL_VERTEX_SHADER, vs}, std::pair{GL_FRAGMENT_SHADER, fs}}) {
      GLuint sh = g.CreateShader(type);
      g.ShaderSource(sh, 1, &src, nullptr);
      g.CompileShader(sh);
      GLint ok = 0;
      g.GetShaderiv(sh, GL_COMPILE_STATUS, &ok);
      EXPECT_TRUE(ok);
      g.AttachShader(program_, sh);
      // A shader attached to a program is only marked for deletion here; GL frees it when the
      // program goes.
      g.DeleteShader(sh);
    }
    g.LinkProgram(program_);
    // The core profile refuses to draw without a bound vertex array, even one that has no
    // attributes.
    g.GenVertexArrays(1, &vao_);
  }
  void update(float) override {
    auto& g = host::gl();
    g.ClearColor(0.0f, 0.25f, 1.0f, 1.0f);
    g.Clear(GL_COLOR_BUFFER_BIT);
  }
  void onGui() override {
    auto& g = host::gl();
    g.UseProgram(program_);
    g.BindVertexArray(vao_);
    g.DrawArrays(GL_TRIANGLES, 0, 3);
  }
  // GL objects are released in the last hook of the run, not in a destructor, which would run only
  // when the test's scope ends.
  void quit() override {
    host::gl().DeleteVertexArrays(1, &vao_);
    host::gl().DeleteProgram(program_);
  }

 private:
  GLuint program_ = 0, vao_ = 0;
};

TEST(FrameLoop, ScreenshotShowsTheClearColourAndTheTriangle) {
  host::Runtime& rt = testRuntime();
  ASSERT_EQ(rt.windowWidth(), 960);
  ASSERT_EQ(rt.windowHeight(), 540);
  testing_support::TempDir dir;
  std::string path = dir.file("shot.png");
  TrianglePainter p;
  host::Options o;
  o.frames = 2;
  // Frame 1 is the second and last of the two frames.
  o.screenshots.push_back({1, path});
  ASSERT_EQ(rt.run(p, o), 0);

  int w = 0, h = 0, n = 0;
  // Asking for four channels fixes the pixel step at 4 bytes, whatever the file stores; n receives
  // the file's own count.
  unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &n, 4);
  ASSERT_NE(pixels, nullptr);
  ASSERT_EQ(w, 960);
  ASSERT_EQ(h, 540);
  // The triangle fills the lower-left half of the picture: the pixel centre (x, y), y down,
  // lies inside when its normalised coordinates sum below zero.
  const unsigned char clear[3] = {0, 64, 255};  // 0.25 * 255 = 63.75
  const unsigned char tri[3] = {255, 128, 0};   // 0.5 * 255 = 127.5
  int mismatches = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Adding 0.5 samples the pixel centre, and ny is flipped because picture rows run down.
      // Pixel (0, 539) gives about -0.999 and -0.998, well inside the triangle.
      double nx = (x + 0.5) / w * 2 - 1, ny = 1 - (y + 0.5) / h * 2;
      double side = nx + ny;
      if (std::fabs(side) < 0.01) continue;  // the edge itself may go either way
      const unsigned char* want = side < 0 ? tri : clear;
      const unsigned char* got = pixels + (static_cast<size_t>(y) * w + x) * 4;
      // A difference of 1 is allowed because 63.75 and 127.5 may round either way.
      for (int c = 0; c < 3; ++c)
        if (std::abs(got[c] - want[c]) > 1) ++mismatches;
    }
  }
  stbi_image_free(pixels);
  EXPECT_EQ(mismatches, 0);
}

TEST(FrameLoop, AnUnwritableScreenshotFailsTheRun) {
  host::Runtime& rt = testRuntime();
  host::Component idle;
  host::Options o;
  o.frames = 1;
  o.screenshots.push_back({0, "/nonexistent-dir/shot.png"});
  // An idle component cannot fail by itself, so the 1 comes from the screenshot that could not be
  // written.
  EXPECT_EQ(rt.run(idle, o), 1);
}

}  // namespace
