// The chip atlas of the demo village as orvel-map writes it, against its golden image
// (ORVEL_REGEN_GOLDEN=1 rewrites the golden instead; then look at it).
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/temp_dir.h"
#include "support/tool_run.h"

namespace {

TEST(VillageAtlas, MatchesItsGoldenImage) {
  testing_support::TempDir dir;
  const std::string out = dir.file("atlas.png");
  const std::string game = std::string(ORVEL_BINARY_DIR) + "/demo-game";
  auto run = testing_support::runTool("orvel-map", "atlas " + game + " --map Village --png " + out);
  ASSERT_EQ(run.exitCode, 0) << run.out;
  // 28 frames of eight terrain chips and two stair chips: three rows.
  EXPECT_EQ(run.out.rfind("{\"width\":512,\"height\":192,", 0), 0u) << run.out.substr(0, 200);
  const std::filesystem::path golden = std::filesystem::path(ORVEL_SOURCE_DIR) / "tests/demo/golden/village_atlas.png";
  if (std::getenv("ORVEL_REGEN_GOLDEN")) {
    std::filesystem::create_directories(golden.parent_path());
    std::filesystem::copy_file(out, golden, std::filesystem::copy_options::overwrite_existing);
    GTEST_SKIP() << "golden rewritten: " << golden;
  }
  int w = 0, h = 0, n = 0, gw = 0, gh = 0;
  unsigned char* got = stbi_load(out.c_str(), &w, &h, &n, 4);
  unsigned char* want = stbi_load(golden.string().c_str(), &gw, &gh, &n, 4);
  ASSERT_NE(got, nullptr);
  ASSERT_NE(want, nullptr) << golden;
  EXPECT_EQ(w, gw);
  EXPECT_EQ(h, gh);
  int differing = 0;
  if (w == gw && h == gh)
    for (int i = 0; i < w * h * 4; ++i) differing += std::abs(got[i] - want[i]) > 1;
  EXPECT_EQ(differing, 0);
  stbi_image_free(got);
  stbi_image_free(want);
}

}  // namespace
