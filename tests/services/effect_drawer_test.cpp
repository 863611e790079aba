// The effect player over small hand-made effects: the end reported one step late, sound
// timings, blends and their rounding, cells and image numbers, the flash in the queue, and
// what a missing source or sound leaves.
#include "services/effect_drawer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "binding/scene_util.h"
#include "binding/sound.h"
#include "data/bgm.h"
#include "data/console_log.h"
#include "data/effect_source.h"
#include "drawer_fixture.h"
#include "host/audio_clip_library.h"
#include "host/audio_mixer.h"
#include "host/scene_manager.h"
#include "services/audio.h"
#include "support/wav_bytes.h"

namespace {

using drawer_test::DrawerTest;
using Orvel::Common::Guid;
using Orvel::Engine::Audio;
using Orvel::Engine::EffectDrawer;
using Orvel::Engine::Graphics;
namespace Rom = Orvel::Common::Rom;
using Effect = Rom::Effect;
using IT = Effect::InterpolateType;

// Writes n in decimal and pads it with zeros to the twelve characters of the last group, so
// guid(10) ends in 000000000010. The parse result is dereferenced unchecked, so n must not be
// negative: a minus sign is no hex digit.
Guid guid(int n) {
  return *Guid::Parse("e0f10000-0000-0000-0000-" + std::string(12 - std::to_string(n).size(), '0') + std::to_string(n));
}

// Sets no track at all, so that each helper below adds just the one it needs. The index is
// narrowed to a byte and must stay within 0 to 255.
Effect::NodeDef key(int index) {
  Effect::NodeDef k;
  k.index = static_cast<std::uint8_t>(index);
  return k;
}
// The cell comes with a position key at 100 percent, because a node without a first position key
// gets scale 0 and would not be drawn.
Effect::NodeDef cellKey(int index, int srcX, int srcY) {
  Effect::NodeDef k = key(index);
  k.cell = Effect::CellDef{static_cast<std::uint8_t>(srcX), static_cast<std::uint8_t>(srcY)};
  k.posScale = Effect::PosScaleDef{0, 0, 100, 100, IT::NONE};
  return k;
}
// Carries no cell, so a node made only of these keys can be checked for its blended values but
// queues nothing.
Effect::NodeDef posKey(int index, int x, IT type = IT::LINEAR) {
  Effect::NodeDef k = key(index);
  k.posScale = Effect::PosScaleDef{x, 0, 100, 100, type};
  return k;
}
Effect::NodeDef rotKey(int index, int angle, IT type) {
  Effect::NodeDef k = key(index);
  k.rotate = Effect::RotateDef{angle, type, 0, 0};
  return k;
}
// Puts one value into all four channels, alpha included, so a test can compare r and a against the
// same expected number.
Effect::NodeDef colorKey(int index, int v, bool interpolate) {
  Effect::NodeDef k = key(index);
  const auto b = static_cast<std::uint8_t>(v);
  k.color = Effect::ColorDef{b, b, b, b, interpolate};
  return k;
}
// Called without nodes it gives an empty frame, which tests use to carry a sound or a flash, or
// just to make the timeline longer.
Effect::Frame frame(int timing, std::vector<Effect::NodeDef> nodes = {}) {
  Effect::Frame f;
  f.timing = timing;
  f.nodes = std::move(nodes);
  return f;
}

// A 64 x 32 sheet of 8 x 4 cells (8 x 8 pixels), a second 32 x 32 sheet and a short sound.
class EffectDrawerTest : public DrawerTest {
 protected:
  void addImages() override {
    addImage("res/fx/sheet.png", image(64, 32));
    addImage("res/fx/other.png", image(32, 32));
    addImage("res/se/hit.wav", testing_support::wavBytes(1, 44100, std::vector<int16_t>(44100, 1000)));
  }
  // The mixer, the scene and the clip reader are set up before Audio starts, and Audio before any
  // test loads an effect. The reader captures this fixture and serves sounds from its own
  // resources, so TearDown has to take it out again.
  void SetUp() override {
    DrawerTest::SetUp();
    host::AudioMixer::setShared(&mixer);
    host::SceneManager::instance().reset();
    SceneUtil::Initialize();
    VantorAudio::Sound::sRefDic.clear();
    host::AudioClipLibrary::shared().clear();
    host::AudioClipLibrary::shared().setReader([this](const std::string& name) { return resources.readBytes(name); });
    Audio::Initialize();
    sheet = addSource(1, "sheet.png", 8, 4);
    other = addSource(2, "other.png", 1, 1);
    // Two sound records share one file but have different guids, which lets a test tell their ids
    // apart.
    for (int n : {10, 11}) {
      auto se = std::make_unique<Rom::Se>();
      se->guId = guid(n);
      se->path = "assets/resources/res/se/hit.wav";
      catalog.addItem(std::move(se), Orvel::Common::Catalog::OVERWRITE_RULES::ALWAYS);
    }
    // The defaults for every test: image 0 is the 8 x 4 sheet and there are two nodes. Each test
    // adds its own timeline before start().
    effect.graphic = guid(1);
    effect.nodeNum = 2;
  }
  // The drawer gives back its images and sounds first, while Audio and the graphics core still
  // exist. The shared mixer and reader are then unset, because both refer to members that die with
  // the fixture.
  void TearDown() override {
    drawer.finalize();
    Audio::reset();
    host::SceneManager::instance().reset();
    SceneUtil::reset();
    host::AudioClipLibrary::shared().clear();
    host::AudioClipLibrary::shared().setReader({});
    host::AudioMixer::setShared(nullptr);
    DrawerTest::TearDown();
  }
  // The catalog takes ownership of the record; the returned pointer is only borrowed and is
  // compared with the source an image slot holds.
  Rom::EffectSource* addSource(int n, const std::string& file, int xDiv, int yDiv) {
    auto s = std::make_unique<Rom::EffectSource>();
    s->guId = guid(n);
    s->name = file;
    s->path = "assets/resources/res/fx/" + file;
    s->xDiv = static_cast<std::uint8_t>(xDiv);
    s->yDiv = static_cast<std::uint8_t>(yDiv);
    return static_cast<Rom::EffectSource*>(
        catalog.addItem(std::move(s), Orvel::Common::Catalog::OVERWRITE_RULES::ALWAYS));
  }
  // Both calls are needed, in this order: load fetches images and sounds, and initialize rewinds
  // to the start. A drawer that is loaded but not rewound plays nothing, as the finalize test
  // shows.
  void start() {
    drawer.load(&effect, catalog);
    drawer.initialize();
  }
  // The pending sound timings.
  std::vector<int> pending() const {
    std::vector<int> out;
    for (const auto& s : drawer.seTimingListForPlay) out.push_back(s.timing);
    return out;
  }

  // Members are destroyed in reverse order, so the drawer goes before the effect and the catalog
  // it was loaded from.
  host::AudioMixer mixer;
  Orvel::Common::Catalog catalog;
  Rom::EffectSource* sheet = nullptr;
  Rom::EffectSource* other = nullptr;
  Effect effect;
  EffectDrawer drawer;
};

// Frame 0 is both the first and the last frame. If the end were reported in the step that reaches
// it, a caller that stops on isEndPlaying would never show this effect.
TEST_F(EffectDrawerTest, AOneFrameEffectArmsTheEndInTheFirstStepAndReportsItInTheSecond) {
  effect.timeline = {frame(0, {cellKey(0, 0, 0)})};
  start();
  EXPECT_FALSE(drawer.isEndPlaying);
  drawer.update(true, 1);
  EXPECT_TRUE(drawer.nextFrameIsEnd);
  EXPECT_FALSE(drawer.isEndPlaying);
  EXPECT_TRUE(drawer.nodes[0].cell.has_value());  // frame 0 was shown
  drawer.update(true, 1);
  EXPECT_TRUE(drawer.isEndPlaying);
}

TEST_F(EffectDrawerTest, SoundsStartOnePerStepAndARewindPlaysThemAgain) {
  // Frame 9 has no sound. It keeps the timeline running, so that two steps of 3 stay short of the
  // end.
  effect.timeline = {frame(0), frame(1), frame(9)};
  effect.timeline[0].se = guid(10);
  effect.timeline[1].se = guid(11);
  start();
  ASSERT_EQ(drawer.seTimingList.size(), 2u);
  const int first = drawer.seTimingList[0].id, second = drawer.seTimingList[1].id;
  ASSERT_NE(first, -1);
  ASSERT_NE(second, first);
  // A step of 3 from frame 0 passes the timings 0 and 1 together. The second one stays pending and
  // starts in the next step.
  drawer.update(true, 3);  // both due; only the first starts
  EXPECT_TRUE(Audio::IsSePlaying(first));
  EXPECT_FALSE(Audio::IsSePlaying(second));
  EXPECT_EQ(pending(), std::vector<int>{1});
  drawer.update(true, 3);
  EXPECT_TRUE(Audio::IsSePlaying(second));
  EXPECT_TRUE(pending().empty());

  // Silences what the first half started; otherwise the last two checks would see old sounds
  // instead of the effect of update(false).
  Audio::StopAllSound();
  drawer.initialize();
  EXPECT_EQ(pending(), (std::vector<int>{0, 1}));
  drawer.update(false, 3);  // consumed without a sound
  drawer.update(false, 3);
  EXPECT_TRUE(pending().empty());
  EXPECT_FALSE(Audio::IsSePlaying(first));
  EXPECT_FALSE(Audio::IsSePlaying(second));
}

TEST_F(EffectDrawerTest, ANodeWithoutAFirstKeyIsInvisibleAndHasNoCell) {
  // Node 1 gets its first key only at frame 10, so at frame 5 it has nothing to show. Scale 0 in
  // both directions hides it.
  effect.timeline = {frame(0, {cellKey(0, 0, 0)}), frame(10, {cellKey(1, 2, 1)})};
  start();
  drawer.update(true, 5);
  EXPECT_EQ(drawer.nodes[1].posScale->scaleX, 0);
  EXPECT_EQ(drawer.nodes[1].posScale->scaleY, 0);
  EXPECT_FALSE(drawer.nodes[1].cell.has_value());
  clear();
  drawer.draw(100, 100, false);
  EXPECT_EQ(calls().size(), 1u);  // node 0 only
}

// The type belongs to the second key, the one being approached; the first key is always LINEAR.
// NoneHolds therefore shows that the arriving key decides how the blend runs.
struct BlendCase {
  const char* name;
  int from, to;
  IT type;
  float at;  // frame between keys at 0 and 10
  int expected;
};

class PosBlend : public EffectDrawerTest, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(PosBlend, PositionRoundsHalvesToEven) {
  const BlendCase& c = GetParam();
  effect.timeline = {frame(0, {posKey(0, c.from)}), frame(10, {posKey(0, c.to, c.type)})};
  start();
  drawer.update(true, c.at);  // promote the first key
  // A step shows the frame it starts at and then advances. The first step shows frame 0 and moves
  // to c.at; this one, of length 0, shows the blend there without moving on.
  drawer.update(true, 0);
  EXPECT_EQ(drawer.nodes[0].posScale->x, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, PosBlend,
                         ::testing::Values(BlendCase{"LinearMidpoint", 0, 10, IT::LINEAR, 5, 5},
                                           BlendCase{"HalfDown", 0, 5, IT::LINEAR, 5, 2},
                                           BlendCase{"HalfUp", 0, 7, IT::LINEAR, 5, 4},
                                           BlendCase{"EaseOutQuarter", 0, 100, IT::EASE_OUT, 5, 25},
                                           BlendCase{"EaseInThreeQuarters", 0, 100, IT::EASE_IN, 5, 75},
                                           BlendCase{"NoneHolds", 0, 100, IT::NONE, 5, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The two tracks share their keys but blend apart: rotation eases out, 90 x 0.25, while colour
// runs linearly, 255 x 0.5 = 127.5, cut to 127. Position blends round instead, so the two must not
// be given one common conversion.
TEST_F(EffectDrawerTest, RotationTruncatesAndColourBlendsLinearly) {
  Effect::NodeDef start0 = rotKey(0, 0, IT::NONE);
  start0.color = colorKey(0, 0, false).color;
  Effect::NodeDef end0 = rotKey(0, 90, IT::EASE_OUT);
  end0.color = colorKey(0, 255, true).color;
  effect.timeline = {frame(0, {start0}), frame(10, {end0})};
  start();
  drawer.update(true, 5);
  drawer.update(true, 0);
  EXPECT_EQ(drawer.nodes[0].rotate->angle, 22);  // 22.5 truncated
  EXPECT_EQ(drawer.nodes[0].color->r, 127);
  EXPECT_EQ(drawer.nodes[0].color->a, 127);
}

TEST_F(EffectDrawerTest, ATimelineStartingLateShowsItsFirstKeys) {
  effect.timeline = {frame(5, {posKey(0, 40)}), frame(15, {posKey(0, 80)})};
  start();
  drawer.update(true, 1);  // before frame 5: current and next are the same frame
  EXPECT_EQ(drawer.nodes[0].posScale->x, 40);
}

TEST_F(EffectDrawerTest, TheCellByteSelectsImageAndColumnAndTheChipIsCentred) {
  // The unknown guid keeps its place in the list. Dropping it would shift the later images and
  // make the cell bytes select the wrong one.
  effect.extraGraphic = {guid(9), guid(2)};  // image 1 missing, image 2 the 32 x 32 sheet
  // The top two bits of the byte are the image and the low six the column: 0x85 is image 2, column
  // 5, and 0x41 is image 1, column 1.
  effect.timeline = {frame(0, {cellKey(0, 0x85, 0), cellKey(1, 0x41, 0)})};
  start();
  ASSERT_EQ(drawer.images.size(), 3u);
  EXPECT_EQ(drawer.images[1].source, nullptr);
  EXPECT_EQ(drawer.images[1].texId, 0);
  EXPECT_EQ(drawer.images[2].source, other);
  EXPECT_EQ(drawer.images[0].sizeX, 8);
  EXPECT_EQ(drawer.images[0].sizeY, 8);
  drawer.update(true, 1);
  clear();
  drawer.draw(100, 50, false);
  ASSERT_EQ(calls().size(), 1u);  // node 1 points at the missing image
  EXPECT_EQ(calls()[0].tex, textureOf(drawer.images[2].texId));
  // Centred on the target; column 5 of 32-pixel chips (the facade insets the source a little).
  const drawer_test::Piece p = pieces(32, 32)[0];
  // The chip is 32 wide and high, so its corner is 100 - 16 = 84 and 50 - 16 = 34.
  EXPECT_EQ((std::vector<int>{p.dx, p.dy, p.dw, p.dh}), (std::vector<int>{84, 34, 32, 32}));
  // Column 5 starts at 160, past the 32 pixels of this sheet, and is still passed on unclamped.
  // The division drops the small inset.
  EXPECT_EQ(p.sx / 32, 5);
  EXPECT_EQ(p.sy / 32, 0);
}

TEST_F(EffectDrawerTest, ATransparentFlashIsStillQueuedFirst) {
  effect.timeline = {frame(0, {cellKey(0, 1, 0)})};
  start();
  drawer.update(true, 1);
  EXPECT_EQ(drawer.screenColor.a, 0);
  clear();
  drawer.draw(0, 0, true);
  ASSERT_EQ(calls().size(), 2u);
  // The flash is made five times the viewport in each direction and is queued before the nodes, so
  // they are drawn over it.
  EXPECT_EQ(calls()[0].dest.width, Graphics::ViewportWidth() * 5);
  EXPECT_EQ(calls()[0].dest.height, Graphics::ViewportHeight() * 5);
  EXPECT_EQ(calls()[0].col.a, 0);
  EXPECT_EQ(calls()[1].tex, textureOf(drawer.images[0].texId));
}

TEST_F(EffectDrawerTest, ScreenAndTargetFlashesBlendAndFallBack) {
  effect.timeline = {frame(0), frame(10)};
  effect.timeline[0].screenFlash = Effect::FlashDef{{0, 0, 0, 0, false}};
  effect.timeline[1].screenFlash = Effect::FlashDef{{200, 100, 50, 255, true}};
  start();
  // Halfway between the flashes red is 100 and alpha 127.5, cut to 127. The step of 0 then shows
  // the state at frame 5.
  drawer.update(true, 5);
  drawer.update(true, 0);
  EXPECT_EQ(drawer.screenColor.r, 100);
  EXPECT_EQ(drawer.screenColor.a, 127);
  // The queue blends premultiplied colours: (100, 50, 25) x 127 / 255, truncated.
  clear();
  drawer.drawFlash();
  ASSERT_EQ(calls().size(), 1u);
  // Worked out per channel: 100 x 127 / 255 = 49.8, 50 x 127 / 255 = 24.9 and 25 x 127 / 255 =
  // 12.45, giving 49, 24 and 12. Rounding instead of truncating would give 50 and 25.
  EXPECT_FLOAT_EQ(calls()[0].col.r, 49 / 255.0f);
  EXPECT_FLOAT_EQ(calls()[0].col.g, 24 / 255.0f);
  EXPECT_FLOAT_EQ(calls()[0].col.b, 12 / 255.0f);
  EXPECT_FLOAT_EQ(calls()[0].col.a, 127 / 255.0f);
  const auto tint = drawer.getNowTargetColor();  // no target flash: opaque white
  EXPECT_EQ(tint.R, 255);
  EXPECT_EQ(tint.A, 255);
}

TEST_F(EffectDrawerTest, AMissingSoundStaysAsANoSoundTimingAndAZeroDivisionCountsAsOne) {
  Rom::EffectSource* flat = addSource(3, "other.png", 0, 0);
  effect.graphic = flat->guId;
  effect.timeline = {frame(0), frame(4)};
  effect.timeline[0].se = guid(77);
  // The capture has to exist before start(), as the message comes while the effect is loaded. The
  // single line names the picture, so the missing sound adds none of its own.
  Orvel::Common::ConsoleLog::Capture log;
  start();
  ASSERT_EQ(drawer.seTimingList.size(), 1u);
  EXPECT_EQ(drawer.seTimingList[0].id, -1);
  EXPECT_EQ(drawer.images[0].sizeX, 32);
  EXPECT_EQ(drawer.images[0].sizeY, 32);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find("other.png"), std::string::npos);
  drawer.update(true, 1);  // plays nothing, consumes the timing
  EXPECT_TRUE(pending().empty());
}

TEST_F(EffectDrawerTest, FinalizeGivesBackImagesAndSoundsAndLeavesTheDrawerIdle) {
  effect.timeline = {frame(0, {cellKey(0, 0, 0)})};
  effect.timeline[0].se = guid(10);
  start();
  // Both ids are noted before finalize, so that afterwards the graphics core and Audio can be
  // asked whether they still know them.
  const int tex = drawer.images[0].texId;
  const int se = drawer.seTimingList[0].id;
  drawer.finalize();
  EXPECT_EQ(Graphics::sInstance->find(tex), nullptr);
  EXPECT_EQ(Audio::sInstance->mSoundDictionary.count(se), 0u);
  clear();
  drawer.update(true, 1);
  drawer.draw(0, 0, true);
  EXPECT_TRUE(calls().empty());
  // Loaded again but not rewound: nothing plays from the old tracks.
  drawer.load(&effect, catalog);
  drawer.update(true, 1);
  drawer.draw(0, 0, true);
  EXPECT_TRUE(calls().empty());
}

TEST_F(EffectDrawerTest, NodePositionsListNodesWithCellsAndTheKeysOfTheFrameBefore) {
  // Node 1 never gets a key and so has no cell, which keeps it out of the list. The empty frame 3
  // keeps the effect running at frame 2.
  effect.timeline = {frame(0, {cellKey(0, 0, 0)}), frame(1, {posKey(0, 6)}), frame(3)};
  start();
  drawer.update(true, 1);
  drawer.update(true, 1);  // nowFrame 2: frame 1 is the frame before
  const auto list = drawer.getAvailableNodePosList();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].index, 0);
  EXPECT_EQ(list[0].x, 6);
  EXPECT_TRUE(list[0].hasPosScale);
}

}  // namespace
