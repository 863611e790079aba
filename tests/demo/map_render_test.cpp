// The demo maps as orvel-map render draws them, against their golden images
// (ORVEL_REGEN_GOLDEN=1 rewrites the goldens instead; then look at each one).
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/golden_3d.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"

namespace {

const std::string kGame = std::string(ORVEL_BINARY_DIR) + "/demo-game";

struct Shot {
  const char* golden;  // under tests/demo/golden
  const char* args;
};

// The picture orvel-map render writes for args, top row first.
std::vector<uint8_t> render(const std::string& args, const std::string& out, int& w, int& h) {
  auto run = testing_support::runTool("orvel-map", "render " + kGame + " " + args + " --out " + out);
  EXPECT_EQ(run.exitCode, 0) << run.out;
  int n = 0;
  unsigned char* px = stbi_load(out.c_str(), &w, &h, &n, 4);
  if (!px) return {};
  std::vector<uint8_t> v(px, px + static_cast<size_t>(w) * h * 4);
  stbi_image_free(px);
  return v;
}

TEST(MapRender, DemoMapsMatchTheirGoldens) {
  const Shot shots[] = {
      // The village from the south, high, and from the west, low: sea, sky, houses, windmill.
      {"render_village_south.png", "--map Village --camera 32,40,70,32,0,24"},
      {"render_village_west.png", "--map Village --camera -14,14,30,30,2,22"},
      // Low from the south-east corner across the village: the fog thickens from 75 units on,
      // over the far houses, under the sky.
      {"render_village_fog.png", "--map Village --camera 66,7,50,58,5,42"},
      // The fields repeat on every side; the cave is closed by its walls.
      {"render_fields_repeat.png", "--map Fields --camera 20,30,60,20,0,20"},
      {"render_cave.png", "--map Cave --camera 12,30,40,12,0,12"},
  };
  testing_support::TempDir dir;
  for (const auto& s : shots) {
    SCOPED_TRACE(s.golden);
    int w = 0, h = 0;
    auto px = render(s.args, dir.file("shot.png"), w, h);
    ASSERT_EQ(w, 960);
    ASSERT_EQ(h, 540);
    testing_support::expectGolden(px, w, h, std::string("tests/demo/golden/") + s.golden);
  }
}

TEST(MapRender, TheWindmillTurnsWithFrameTime) {
  testing_support::TempDir dir;
  const std::string cam = "--map Village --camera 40.5,5,42,40.5,3,34.5 --fixed-dt 0.0166667";
  int w = 0, h = 0;
  auto first = render(cam + " --frames 1", dir.file("a.png"), w, h);
  auto later = render(cam + " --frames 31", dir.file("b.png"), w, h);
  ASSERT_EQ(first.size(), later.size());
  ASSERT_FALSE(first.empty());
  testing_support::expectGolden(first, w, h, "tests/demo/golden/render_windmill_frame1.png");
  testing_support::expectGolden(later, w, h, "tests/demo/golden/render_windmill_frame31.png");
  // Half a second later the sails stand elsewhere: many pixels differ.
  int differing = 0;
  for (size_t i = 0; i < first.size(); ++i) differing += std::abs(first[i] - later[i]) > 8;
  EXPECT_GT(differing, 1000);
}

TEST(MapRender, StatsOfOnePass) {
  auto run = testing_support::runTool("orvel-map", "render " + kGame + " --map Fields --stats");
  ASSERT_EQ(run.exitCode, 0) << run.out;
  EXPECT_NE(run.out.find("\"sea_tiles\":0,\"draw_terrain_calls\":10,\"draw_terrain_repeated\":8"), std::string::npos)
      << run.out;
  auto village = testing_support::runTool("orvel-map", "render " + kGame + " --map Village --stats");
  ASSERT_EQ(village.exitCode, 0) << village.out;
  // 64 x 48 cells: origins -128 to 176 by 16 across (20), -128 to 160 down (19), 12 inside.
  EXPECT_NE(village.out.find("\"sea_tiles\":368,\"draw_terrain_calls\":1"), std::string::npos) << village.out;
  EXPECT_EQ(testing_support::runTool("orvel-map", "render " + kGame + " --map Village").exitCode, 2);
  EXPECT_EQ(testing_support::runTool("orvel-map", "render " + kGame + " --map Village --stats --frames 0").exitCode, 2);
  EXPECT_EQ(testing_support::runTool("orvel-map", "render " + kGame + " --map Nowhere --stats").exitCode, 1);
}

}  // namespace
