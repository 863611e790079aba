// The demo game's assets as the host reads them: every picture decodes at the size its
// record's kind expects, every sound decodes, and every asset is named by a record.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "art.h"
#include "battle_art.h"
#include "data/file_util.h"
#include "data/resource_item.h"
#include "demo_game.h"
#include "host/audio_clip.h"
#include "synth.h"

namespace {

using namespace Orvel::Common;

std::string folderOf(const std::string& path) { return path.substr(0, path.rfind('/')); }

TEST(DemoAssets, PicturesDecodeAtTheSizeTheirUsersExpect) {
  demo_game::Content content = demo_game::makeContent();
  // Sizes by folder: frames are nine-slice squares, icons 32-pixel cells, sheets whole cells.
  const std::map<std::string, std::pair<int, int>> exact = {
      {"res/window", {demo_game::kFrameSize, demo_game::kFrameSize}},
      {"res/icon", {8 * 32, 4 * 32}},
      {"res/character/2D", {3 * demo_game::kCharCell, 4 * demo_game::kCharCell}},
      {"res/effect", {demo_game::kEffectCells * demo_game::kEffectCell, demo_game::kEffectCell}},
  };
  int pictures = 0;
  for (const demo_game::Asset& a : content.assets) {
    if (a.path.ends_with(".png") == false) continue;
    ++pictures;
    int w = 0, h = 0, n = 0;
    ASSERT_TRUE(stbi_info_from_memory(a.bytes.data(), static_cast<int>(a.bytes.size()), &w, &h, &n)) << a.path;
    std::string folder = folderOf(a.path);
    if (folder == "res/map/terrain" || folder == "res/map/stair") {
      // A strip of whole 48-pixel frames.
      EXPECT_EQ(w, demo_game::kChipSize) << a.path;
      EXPECT_EQ(h % demo_game::kChipSize, 0) << a.path;
      EXPECT_GE(h, demo_game::kChipSize) << a.path;
    } else if (folder.starts_with("res/face/")) {
      // Battle-sized portraits.
      EXPECT_EQ(w, demo_game::kPortraitW) << a.path;
      EXPECT_EQ(h, demo_game::kPortraitH) << a.path;
    } else if (a.path == "res/battle/battle_number.png") {
      // The ten digits in one column, row d showing d.
      EXPECT_EQ(w, demo_game::kBattleDigitW) << a.path;
      EXPECT_EQ(h, 10 * demo_game::kBattleDigitH) << a.path;
    } else if (auto it = exact.find(folder); it != exact.end()) {
      EXPECT_EQ(w, it->second.first) << a.path;
      EXPECT_EQ(h, it->second.second) << a.path;
    } else {
      EXPECT_GT(w, 0) << a.path;
    }
  }
  EXPECT_GT(pictures, 50);
}

TEST(DemoAssets, SoundsDecodeThroughTheHostWithTheirLoopTags) {
  demo_game::Content content = demo_game::makeContent();
  int sounds = 0;
  for (const demo_game::Asset& a : content.assets) {
    if (!a.path.ends_with(".ogg") && !a.path.ends_with(".wav")) continue;
    ++sounds;
    std::string error;
    auto clip = host::AudioClip::decode(a.path, a.bytes, &error);
    ASSERT_NE(clip, nullptr) << a.path << ": " << error;
    EXPECT_EQ(clip->frequency(), demo_game::kSampleRate) << a.path;
    EXPECT_GT(clip->samples(), demo_game::kSampleRate / 50) << a.path;  // longer than 20 ms
    if (a.extras.size() == 2) {
      EXPECT_EQ(clip->loopStart(), a.extras[0]) << a.path;
      EXPECT_EQ(clip->loopStart() + clip->loopLength(), a.extras[1]) << a.path;
      EXPECT_LE(a.extras[1], clip->samples()) << a.path;
    } else {
      EXPECT_EQ(clip->loopStart(), -1) << a.path;
    }
  }
  EXPECT_EQ(sounds, 6 + 1 + 19);  // the music, the cave's background sound, the sound effects
}

TEST(DemoAssets, EveryAssetIsNamedByARecord) {
  demo_game::Content content = demo_game::makeContent();
  std::set<std::string> named;  // record paths in the package's form
  for (const auto& file : content.files)
    for (const auto& r : file.records)
      if (auto* res = dynamic_cast<const Rom::ResourceItem*>(r.get())) {
        // A model's side file is named with it.
        std::vector<std::string> files = res->getRelatedFiles();
        files.push_back(res->path);
        for (const std::string& file : files) {
          if (file.size() < 2) continue;
          std::string p = FileUtil::toLower(file);
          std::replace(p.begin(), p.end(), '\\', '/');
          named.insert(p.substr(2));  // after ".\"
        }
      }
  // The weather files and their sprites are found by name, below the common folder.
  const std::string weather = "samples/common/res/character/3d/particle/";
  for (const demo_game::Asset& a : content.assets) {
    std::string p = FileUtil::toLower(a.path);
    // A face set names its folder.
    if (p.starts_with(weather)) continue;
    // The windows' fixed interface images are found by their paths too.
    if (p.starts_with("res/system/") || p == "res/icon/icon_system.png" || p == "updown.png") continue;
    // So are the battle's.
    if (p.starts_with("res/battle/")) continue;
    EXPECT_TRUE(named.count(p) == 1 || named.count(FileUtil::toLower(folderOf(a.path))) == 1) << a.path;
  }
}

}  // namespace
