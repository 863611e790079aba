// The player on a fixture game whose start map holds a lamp event with an AUTO script: it
// starts the town music, plays a spark on itself (waiting) and a burst on the screen (not
// waiting), tints the screen red at half strength over 500 ms, then plays a jingle without
// waiting. The state report shows the music, the effects drawn and their points, the tint
// reached and the jingle's pending "Fanfare" restorer; golden pictures show the effect on the
// event, the one on the screen and the tint (ORVEL_REGEN_GOLDEN=1 rewrites them).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "data/bgm.h"
#include "data/effect.h"
#include "data/effect_source.h"
#include "data/map_chip.h"
#include "data/script_builder.h"
#include "support/fixture_game.h"
#include "support/golden_3d.h"
#include "support/json_value.h"
#include "support/png_bytes.h"
#include "support/state_file.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"
#include "support/wav_bytes.h"

namespace {

using testing_support::JsonValue;
namespace Rom = Orvel::Common::Rom;
using Orvel::Common::ScriptBuilder;

// A w x h picture of one colour with a darker border.
std::vector<uint8_t> framed(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  std::vector<uint8_t> px;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool edge = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
      px.insert(px.end(), {static_cast<uint8_t>(edge ? r / 2 : r), static_cast<uint8_t>(edge ? g / 2 : g),
                           static_cast<uint8_t>(edge ? b / 2 : b), 255});
    }
  return px;
}

std::string stored(const std::string& path) { return ".\\" + path; }

// An effect of one node over a 2-cell sheet of one colour, 20 frames long, growing from 100 %
// to 200 %; with a target flash the target is tinted red, fading back to its own colour.
Rom::Effect& addEffect(testing_support::FixtureGame& game, const std::string& name, uint8_t r, uint8_t g, uint8_t b,
                       bool targetFlash) {
  auto& source = game.addRecord<Rom::EffectSource>(name + " sheet");
  source.path = stored("res/effect/" + name + ".png");
  source.xDiv = 2;
  game.addFile("res/effect/" + name + ".png", testing_support::pngBytes(64, 32, framed(64, 32, r, g, b)));
  auto& fx = game.addRecord<Rom::Effect>(name);
  fx.graphic = source.guId;
  fx.nodeNum = 1;
  for (int f = 0; f <= 1; ++f) {
    Rom::Effect::Frame* frame = fx.getFrameByTiming(f * 20, true);
    Rom::Effect::NodeDef* node = frame->getNode(0, true);
    node->cell = Rom::Effect::CellDef{static_cast<std::uint8_t>(f), 0};
    node->color = Rom::Effect::ColorDef{};
    Rom::Effect::PosScaleDef pos;
    pos.scaleX = pos.scaleY = 100 + 100 * f;
    pos.interpolate = Rom::Effect::InterpolateType::LINEAR;
    node->posScale = pos;
    // Red at the start, blended back to white by the end.
    if (targetFlash)
      frame->targetFlash = Rom::Effect::FlashDef{f == 0 ? Rom::Effect::ColorDef{255, 60, 60, 255, true}
                                                        : Rom::Effect::ColorDef{255, 255, 255, 255, true}};
  }
  fx.numTiming = static_cast<std::int32_t>(fx.timeline.size());
  return fx;
}

template <class T>
T& addSound(testing_support::FixtureGame& game, const std::string& name, const std::string& path, int samples) {
  auto& rec = game.addRecord<T>(name);
  rec.path = stored(path);
  game.addFile(path, testing_support::wavBytes(1, 44100, std::vector<int16_t>(static_cast<size_t>(samples), 2000)));
  return rec;
}

TEST(PlayerScreen, EffectsTintAndMusicShowInTheStateAndThePicture) {
  testing_support::TempDir dir;
  testing_support::FixtureGame game;
  Rom::Map& room = game.addMap("Room", 10, 8);
  for (int x = 0; x < 10; ++x)
    for (int z = 0; z < 8; ++z) room.setTerrainHeight(x, z, 1);
  auto& floor = game.addRecord<Rom::MapChip>("Stone");
  floor.path = stored("res/map/stone.png");
  floor.walkable = true;
  game.addFile("res/map/stone.png", testing_support::pngBytes(48, 48, framed(48, 48, 150, 150, 140)));
  room.chipList.set(0, floor.guId);
  room.chipListRev.set(floor.guId, 0);
  game.settings().startX = 2;
  game.settings().startY = 3;

  // The lamp: a pale figure on every frame of its sheet.
  std::vector<uint8_t> sheet(144 * 192 * 4, 0);
  for (int y = 0; y < 192; ++y)
    for (int x = 0; x < 144; ++x) {
      if (x % 48 < 14 || x % 48 >= 34 || y % 48 < 6) continue;
      uint8_t* p = &sheet[(static_cast<size_t>(y) * 144 + static_cast<size_t>(x)) * 4];
      p[0] = 230, p[1] = 230, p[2] = 200, p[3] = 255;
    }
  auto& look = game.addCharacter("Lamp", "res/chr/lamp.png", testing_support::pngBytes(144, 192, sheet));
  look.animationFrame = 3;
  look.path = stored(look.path);

  Rom::Effect& spark = addEffect(game, "Spark", 250, 220, 60, true);
  Rom::Effect& burst = addEffect(game, "Burst", 60, 200, 250, false);
  auto& town = addSound<Rom::Bgm>(game, "Town", "res/bgm/town.wav", 441000);
  auto& fanfare = addSound<Rom::Bgm>(game, "Fanfare", "res/bgm/fanfare.wav", 441000);

  ScriptBuilder lamp(Rom::Script::Trigger::AUTO);
  lamp.add("PLAYBGM", town.guId, 80, 100)
      .add("WAIT", 10, 0)
      .add("EFFECT", 0, spark.guId, 1)  // on this event, waiting
      .add("EFFECT", 2, burst.guId, 0)  // on the screen, not waiting
      .add("SCREEN_COLOR", 500, static_cast<int>(0x80FF0000u), 1)
      .add("PLAYJINGLE", fanfare.guId, 100, 100)
      .add("WAIT", 600, 0);
  auto entry = game.addEvent("Lamp", room, 5, 3);
  entry.page(game.addScript(lamp)).graphic = look.guId;
  game.write(dir.path() / "game");

  // Frames picked after one run, against the script: the spark plays from the frame after
  // the 10-frame wait for 22 frames, the burst beside the tint, which takes 30 frames.
  const std::vector<int> at = {20, 40, 80};
  std::string args = "--game " + (dir.path() / "game").string() + " --fixed-dt 0.0166667 --frames 90";
  for (int f : at) args += " --state " + std::to_string(f) + ":" + dir.file("s" + std::to_string(f) + ".json");
  const std::string onEvent = dir.file("event.png"), onScreen = dir.file("screen.png"), tinted = dir.file("tint.png");
  args += " --screenshot 20:" + onEvent + " --screenshot 40:" + onScreen + " --screenshot 80:" + tinted;
  const auto run = testing_support::runTool("orvel-player", args + " /SkipTitle",
                                            "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");

  const JsonValue spark20 = testing_support::readState(dir.file("s20.json"));
  const JsonValue mid = testing_support::readState(dir.file("s40.json"));
  const JsonValue done = testing_support::readState(dir.file("s80.json"));

  // The music plays from the first line on, at 80 %.
  for (const JsonValue* s : {&spark20, &mid}) {
    ASSERT_FALSE((*s)["audio"]["bgm"].isNull());
    EXPECT_EQ((*s)["audio"]["bgm"]["guid"].text, town.guId.ToString());
    EXPECT_NEAR((*s)["audio"]["bgm"]["volume"].number, 0.8, 1e-6);
  }
  // The spark on the event: one entry at the lamp's screen point, the screen still clear.
  ASSERT_EQ(spark20["field"]["effects"].items.size(), 1u);
  EXPECT_EQ(spark20["field"]["effects"][0]["effect"].text, spark.guId.ToString());
  EXPECT_EQ(spark20["field"]["screenColor"][3].number, 0);
  // The burst at the screen's centre while the tint is under way.
  bool burstShown = false;
  for (const JsonValue& e : mid["field"]["effects"].items)
    if (e["effect"].text == burst.guId.ToString()) {
      burstShown = true;
      EXPECT_EQ(e["x"].number, 480);
      EXPECT_EQ(e["y"].number, 270);
    }
  EXPECT_TRUE(burstShown);
  EXPECT_GT(mid["field"]["screenColor"][3].number, 0);
  EXPECT_LT(mid["field"]["screenColor"][3].number, 128);
  // The tint reached: red 255 premultiplied by alpha 128; the jingle plays with its
  // restorer pending.
  EXPECT_EQ(done["field"]["screenColor"][0].number, 128);
  EXPECT_EQ(done["field"]["screenColor"][1].number, 0);
  EXPECT_EQ(done["field"]["screenColor"][3].number, 128);
  EXPECT_TRUE(done["field"]["effects"].items.empty());
  EXPECT_EQ(done["audio"]["bgm"]["guid"].text, fanfare.guId.ToString());
  ASSERT_EQ(done["audio"]["tasks"].items.size(), 1u);
  EXPECT_EQ(done["audio"]["tasks"][0].text, "Fanfare");

  int w = 0, h = 0;
  for (const auto& [shot, golden] :
       {std::pair{onEvent, "effect_on_event"}, std::pair{onScreen, "effect_on_screen"}, std::pair{tinted, "tint"}}) {
    SCOPED_TRACE(golden);
    std::vector<uint8_t> px = testing_support::readPng(shot, w, h);
    ASSERT_EQ(w, 960);
    testing_support::expectGolden(px, w, h, std::string("tests/script/golden/screen_") + golden + ".png");
  }
}

}  // namespace
