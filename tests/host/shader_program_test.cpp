/*
 * Builds small GLSL programs and checks both outcomes: a valid program whose uniforms can be
 * looked up, or an error text that starts with the step that failed. Compiling and linking need a
 * live OpenGL context, so each test first makes sure that the shared runtime is open.
 */
#include "host/shader_program.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_runtime.h"

namespace {

const char* kVertex =
    "#version 330 core\n"
    "layout(location = 0) in vec2 aPos;\n"
    "out vec2 vPos;\n"
    "void main() { vPos = aPos; gl_Position = vec4(aPos, 0.0, 1.0); }\n";
// The output depends on uTint; a uniform that is not used may be dropped by the linker, and its
// lookup would then give -1.
const char* kFragment =
    "#version 330 core\n"
    "in vec2 vPos;\n"
    "uniform vec4 uTint;\n"
    "out vec4 fragColor;\n"
    "void main() { fragColor = uTint * vPos.x; }\n";
// A stage without main compiles, but does not link.
const char* kUnlinkedFragment =
    "#version 330 core\n"
    "out vec4 fragColor;\n"
    "vec4 tint() { return vec4(1.0); }\n";
const char* kBroken = "#version 330 core\nvoid main() { this is not glsl }\n";

TEST(ShaderProgram, BuildsOrNamesTheStageThatFailed) {
  ASSERT_TRUE(testing_support::testRuntime().isOpen());
  struct Case {
    const char* what;
    const char* vertex;
    const char* fragment;
    const char* errorStart;  // null: builds
  };
  const Case cases[] = {
      {"both stages sound", kVertex, kFragment, nullptr},
      {"vertex stage broken", kBroken, kFragment, "vertex shader: "},
      {"fragment stage broken", kVertex, kBroken, "fragment shader: "},
      {"no main to link", kVertex, kUnlinkedFragment, "link: "},
  };
  for (const Case& c : cases) {
    host::ShaderProgram p;
    bool built = p.build(c.vertex, c.fragment);
    EXPECT_EQ(built, c.errorStart == nullptr) << c.what;
    EXPECT_EQ(p.valid(), built) << c.what;
    if (c.errorStart) {
      // Searching backwards from position 0 can match only at the start, so this is a prefix test.
      EXPECT_EQ(p.error().rfind(c.errorStart, 0), 0u) << c.what << ": " << p.error();
    } else {
      EXPECT_TRUE(p.error().empty()) << c.what;
      EXPECT_GE(p.uniform("uTint"), 0) << c.what;
      EXPECT_EQ(p.uniform("uNone"), -1) << c.what;
    }
  }
}

TEST(ShaderProgram, AFailedRebuildLeavesNoProgram) {
  ASSERT_TRUE(testing_support::testRuntime().isOpen());
  host::ShaderProgram p;
  ASSERT_TRUE(p.build(kVertex, kFragment));
  // The failed build also discards the program built before it, so the old uniform is no longer
  // found.
  EXPECT_FALSE(p.build(kBroken, kFragment));
  EXPECT_FALSE(p.valid());
  EXPECT_EQ(p.uniform("uTint"), -1);
}

}  // namespace
