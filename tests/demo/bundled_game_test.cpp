// The player started without --game plays the bundled demo game: its loading text shows.
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "support/temp_dir.h"

namespace {

TEST(BundledGame, PlayerWithoutAGameFolderShowsTheDemoGamesLoadingText) {
  testing_support::TempDir dir;
  const std::string shot = dir.file("frame2.png");
  // The third frame is the first that draws the game (the loading text).
  std::string cmd = "env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + std::string(ORVEL_BINARY_DIR) +
                    "/orvel-player --log --frames 3 --fixed-dt 0.0166667 --save-dir " + dir.path().string() +
                    " --screenshot 2:" + shot + " 2>&1";
  FILE* pipe = popen(cmd.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
  int status = pclose(pipe);
  ASSERT_TRUE(WIFEXITED(status)) << out;
  ASSERT_EQ(WEXITSTATUS(status), 0) << out;
  // With the host log on, a missing asset or record file would show here.
  EXPECT_EQ(out.find("not found"), std::string::npos) << out;
  EXPECT_EQ(out.find("could not be loaded"), std::string::npos) << out;

  int w = 0, h = 0, n = 0;
  unsigned char* pixels = stbi_load(shot.c_str(), &w, &h, &n, 4);
  ASSERT_NE(pixels, nullptr) << out;
  ASSERT_EQ(w, 960);
  ASSERT_EQ(h, 540);
  // "Now Loading..." in white at the bottom right; the rest of the picture is black.
  int lit = 0, litElsewhere = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const unsigned char* p = pixels + (static_cast<std::size_t>(y) * w + x) * 4;
      if (p[0] + p[1] + p[2] < 3 * 128) continue;
      (x >= 760 && y >= 490 ? lit : litElsewhere)++;
    }
  stbi_image_free(pixels);
  EXPECT_GT(lit, 100);
  EXPECT_EQ(litElsewhere, 0);
}

}  // namespace
