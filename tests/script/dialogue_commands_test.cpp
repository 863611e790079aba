// The dialogue and caption commands on the headless harness with the real screen sprites:
// the portraits' start, speaking and listening states, their mirroring, two dialogues in a
// row keeping them and another line fading them out, a long caption measured piece by
// piece, the scrolling caption sped up by the decide key, and the still caption dismissed
// like a message.
#include <gtest/gtest.h>

#include "binding/sprite_batch.h"
#include "data/picture_resources.h"
#include "data/util_files.h"
#include "host/packaged_resources.h"
#include "host/texture_store.h"
#include "script/dialogue_commands.h"
#include "script/sprite_manager.h"
#include "services/graphics.h"
#include "support/png_bytes.h"
#include "support/test_runtime.h"
#include "window_doubles.h"

namespace script_test {
namespace {

using Orvel::Engine::Graphics;
using Orvel::Script::SpriteManager;
using Color = xna::Color;
using Strings = std::vector<std::string>;

constexpr int LEFT = SpriteManager::DIALOGUE_SPRITE_A;
constexpr int RIGHT = SpriteManager::DIALOGUE_SPRITE_B;
constexpr int BG = SpriteManager::TELOP_SPRITE_BG;
constexpr int TEXT = SpriteManager::TELOP_SPRITE_TEXT;
const Color WHITE{255, 255, 255, 255};
// The tint of the portrait that listens; the one that speaks goes to WHITE. A fade goes to CLEAR,
// which takes the colour channels down along with the alpha.
const Color GREY{191, 191, 191, 255};
const Color CLEAR{0, 0, 0, 0};

// Swaps a real SpriteManager into the scene of the window fixture, so the tests read slot
// positions and colours from it, while messages still go to the double that records them in
// pushed.
class DialogueCommandsTest : public WindowCommandTest {
 protected:
  // The order matters: the pictures and their index are in resources before the file layer and the
  // texture store get it, and the scene is opened before a sprite manager can be made for it. The
  // portraits come last, as catalog records naming paths that must already resolve.
  void SetUp() override {
    WindowCommandTest::SetUp();
    testing_support::testRuntime();
    Common::Catalog::sResourceDir = "assets/resources/";
    resources.add("res/pic/hana.png", testing_support::pngBytes(40, 60, std::vector<uint8_t>(40 * 60 * 4, 255)));
    resources.add("res/pic/kai.png", testing_support::pngBytes(40, 60, std::vector<uint8_t>(40 * 60 * 4, 255)));
    // The index of the packaged files, one tab-separated entry a line: D for a directory, F for a
    // file followed by its directory. A picture added above needs its F line here too.
    resources.add("assets",
                  std::string("D\tres\nD\tres/pic\nF\tres/pic/hana.png\tres/pic/\nF\tres/pic/kai.png\tres/pic/\n"));
    ASSERT_TRUE(Common::Util::file.initialize(resources));
    host::TextureStore::instance().setResources(&resources);
    Graphics::reset();
    Graphics::Initialize(std::nullopt, false, false);
    open();
    scene().spManager = Orvel::Script::spriteManagerMaker()(scene());
    // Borrowed from the scene, which holds the manager; TearDown drops the pointer before the base
    // class takes the scene down.
    sm = SpriteManager::of(&scene());
    ASSERT_NE(sm, nullptr);
    hana = addPicture("Hana", "res/pic/hana.png");
    kai = addPicture("Kai", "res/pic/kai.png");
  }
  // Graphics, the draw call list, the texture store, the file layer and the resource directory are
  // global state that would leak into the next test. The texture store must let go of resources
  // here, because it was given a pointer to a member that dies with the fixture.
  void TearDown() override {
    sm = nullptr;
    WindowCommandTest::TearDown();
    Graphics::Destroy();
    Graphics::reset();
    VantorGfx::SpriteBatch::drawCalls.clear();
    host::TextureStore::instance().setResources(nullptr);
    Common::Util::file.initialize(host::MemoryResources());
    Common::Catalog::sResourceDir = ".\\";
  }
  Common::Guid addPicture(const std::string& name, const std::string& path) {
    auto rec = std::make_unique<Common::Resource::Sprite>();
    rec->guId = Common::Guid::NewGuid();
    rec->name = name;
    rec->path = path;
    const Common::Guid guid = rec->guId;
    catalog->addItem(std::move(rec), Common::Catalog::OVERWRITE_RULES::ALWAYS);
    return guid;
  }
  // Where the slot's move goes: x, y, zoom x, zoom y, colour, frames.
 public:
  // Public so that the stream operator outside the class can name it. Zooms are whole percents,
  // and a negative zoom x means mirrored: an end scale of -1 reads as -100.
  struct Target {
    int x, y, zoomX, zoomY;
    Color color;
    float frames;
    bool operator==(const Target&) const = default;
  };

 protected:
  // Reads the end values of the move, not where the sprite is now, so a test can check a
  // destination in the frame the move starts. An empty slot gives a zeroed Target, which matches
  // no expected one.
  Target target(int slot) {
    const SpriteManager::SpriteDef* sp = sm->sprite(slot);
    if (!sp) return {};
    return {sp->endX,     sp->endY,    static_cast<int>(sp->endScaleX * 100), static_cast<int>(sp->endScaleY * 100),
            sp->endColor, sp->endFrame};
  }
  Color color(int slot) { return sm->GetColor(slot); }

  host::MemoryResources resources;
  SpriteManager* sm = nullptr;
  Common::Guid hana, kai;
};

// Lets a failed comparison print the fields of both targets.
std::ostream& operator<<(std::ostream& o, const DialogueCommandsTest::Target& t) {
  return o << "(" << t.x << "," << t.y << " zoom " << t.zoomX << "x" << t.zoomY << " rgba " << int(t.color.R) << ","
           << int(t.color.G) << "," << int(t.color.B) << "," << int(t.color.A) << " in " << t.frames << ")";
}

// The eighth attribute picks the speaker: 0 the left portrait, 1 the right. The speaker stands 20
// pixels further in and 20 higher than a listener, so the left one moves between (160,292) and
// (180,272), the right one between (800,292) and (780,272).
TEST_F(DialogueCommandsTest, PortraitsStayThroughTwoDialoguesAndFadeAfterAnotherLine) {
  const Common::Guid none;
  auto r = play({cmd(Kind::DIALOGUE, "Hello.", 2, 0, hana, 0, kai, 0, 0),
                 cmd(Kind::DIALOGUE, "Hi there.", 2, 0, hana, 0, kai, 0, 1), cmd(Kind::WAIT, 30, 0), mark()});
  ASSERT_EQ(message->pushed.size(), 1u);
  EXPECT_EQ(message->pushed[0].type, WindowType::DIALOGUE);
  EXPECT_EQ(message->pushed[0].align, 2);
  EXPECT_EQ(scene().excludedScript, r);
  // New pictures come in from the listening place, transparent; the left one speaks, the
  // right one listens, mirrored.
  EXPECT_EQ(target(LEFT), (Target{180, 272, 100, 100, WHITE, 15}));
  EXPECT_EQ(target(RIGHT), (Target{800, 292, -100, 100, GREY, 15}));
  EXPECT_EQ(sm->sprite(LEFT)->startX, 160);
  EXPECT_EQ(sm->sprite(LEFT)->startColor, CLEAR);
  // Longer than the 15 frames of the move, so the colours have arrived.
  frames(20);
  EXPECT_EQ(color(LEFT), WHITE);
  EXPECT_EQ(scene().dialoguePushedRunner, nullptr) << "still on screen";

  message->dismiss();
  frame();  // the second dialogue: the right one speaks now
  // Set once the first dialogue has ended and the next line is a dialogue too; this is what keeps
  // the portraits on screen. The WAIT further down clears it.
  EXPECT_EQ(scene().dialoguePushedRunner, r);
  ASSERT_EQ(message->pushed.size(), 2u);
  EXPECT_EQ(target(LEFT), (Target{160, 292, 100, 100, GREY, 15}));
  EXPECT_EQ(target(RIGHT), (Target{780, 272, -100, 100, WHITE, 15}));
  EXPECT_EQ(sm->sprite(LEFT)->startColor, WHITE) << "a shown portrait keeps its colour";
  frames(20);
  EXPECT_TRUE(sm->isVisible(LEFT));
  EXPECT_EQ(color(RIGHT), WHITE);

  message->dismiss();
  frame();  // the WAIT: both fade out in 15 frames
  EXPECT_EQ(scene().dialoguePushedRunner, nullptr);
  EXPECT_EQ(scene().excludedScript, nullptr);
  // The fade also sends a portrait back to its listening place: the left one is there already, the
  // right one returns from (780,272).
  EXPECT_EQ(target(LEFT), (Target{160, 292, 100, 100, CLEAR, 15}));
  EXPECT_EQ(target(RIGHT), (Target{800, 292, -100, 100, CLEAR, 15}));
  frames(15);
  EXPECT_EQ(color(LEFT).A, 0);
  EXPECT_EQ(color(RIGHT).A, 0);
  EXPECT_TRUE(recorded.empty()) << "the WAIT is still on";
  (void)none;
}

// The right side is named as speaker although it has no picture, so the left portrait takes the
// listener's place and tint. Attributes nine and ten are the mirror flags of left and right; in
// the eight-attribute lines above, only the right one is mirrored.
TEST_F(DialogueCommandsTest, MirroringAndAnEmptySide) {
  const Common::Guid none;
  play({cmd(Kind::DIALOGUE, "Alone.", 0, 0, hana, 0, none, 0, 1, 1, 0)});
  EXPECT_EQ(target(LEFT), (Target{160, 292, -100, 100, GREY, 15})) << "ten attributes: mirrored as told";
  EXPECT_EQ(sm->sprite(RIGHT), nullptr) << "no right portrait";
  message->dismiss();
  frame();
  // Fewer than eight attributes do nothing.
  play({cmd(Kind::DIALOGUE, "Short.", 0, 0, hana, 0, kai, 0)});
  // Still the one message of the first dialogue.
  EXPECT_EQ(message->pushed.size(), 1u);
}

TEST_F(DialogueCommandsTest, LongCaptionIsMeasuredOnePieceAPollAndShownAtTheThird) {
  const std::string text(3000, 'a');
  auto r = play({cmd(Kind::TELOP, text, 2, 0), mark()});  // frame 1: the line
  EXPECT_EQ(sm->sprite(TEXT), nullptr);
  EXPECT_EQ(scene().excludedScript, r);
  frame();  // poll 1
  frame();  // poll 2
  EXPECT_EQ(sm->sprite(TEXT), nullptr);
  frame();  // poll 3
  ASSERT_NE(sm->sprite(TEXT), nullptr);
  EXPECT_TRUE(sm->isVisible(TEXT));
  ASSERT_EQ(message->pushed.size(), 1u) << "a still caption";
  // The still caption pushes an empty window with no frame type, so the player's dismissal reaches
  // it by the same path as a message.
  EXPECT_EQ(message->pushed[0].type, WindowType::NONE);
  EXPECT_EQ(message->pushed[0].align, 2);
  EXPECT_EQ(message->pushed[0].text, "");
}

// The last TELOP attribute, 1, makes the caption scroll. Its centre goes from h + th / 2 to -th /
// 2, which is h + th pixels in 2 * (h + th) frames, half a pixel a frame without the key.
TEST_F(DialogueCommandsTest, ScrollingCaptionRunsFasterWithDecideHeld) {
  const int w = Graphics::ScreenWidth();
  const int h = Graphics::ScreenHeight();
  int total[2] = {0, 0};
  for (bool held : {false, true}) {
    recorded.clear();
    feedKeys({held ? Keys::DECIDE : Keys::NONE});
    auto r = play({cmd(Kind::TELOP, "The End", 0, 1), mark()});
    int sx = 0, sy = 0;
    sm->GetSpSize(TEXT, sx, sy);
    // The caption's height with 20 pixels added to the measured text; start, end and duration all
    // follow from it.
    const int th = sy + 20;
    EXPECT_EQ(target(TEXT), (Target{w / 2, -th / 2, 100, 100, WHITE, static_cast<float>(2 * (h + th))}));
    EXPECT_EQ(sm->sprite(TEXT)->startY, h + th / 2);
    // The band covers the whole screen here, whereas a still caption's band is only as high as its
    // text.
    EXPECT_EQ(target(BG), (Target{w / 2, h / 2, w * 100, h * 100, WHITE, 20}));
    int n = 0;
    while (sm->isMoving(TEXT) && n < 5000) {
      frame();
      ++n;
    }
    // The bool is the index: 0 without the key, 1 with it.
    total[held] = n;
    frame();  // the script sees the text stopped
    EXPECT_EQ(target(BG).color, CLEAR) << "the band fades out";
    EXPECT_TRUE(sm->isVisible(BG));
    frames(21);
    EXPECT_FALSE(sm->isVisible(TEXT));
    EXPECT_FALSE(sm->isVisible(BG));
    EXPECT_EQ(recorded, Strings{"1"});
    EXPECT_EQ(scene().excludedScript, nullptr);
    // Ends this runner before the next round starts its own in the same scene.
    r->finalize();
  }
  EXPECT_GT(total[0], 3 * total[1]);
}

TEST_F(DialogueCommandsTest, StillCaptionWaitsForThePlayer) {
  auto r = play({cmd(Kind::TELOP, "Chapter 1", 0, 0), mark()});
  EXPECT_EQ(target(TEXT).color, WHITE);
  EXPECT_LT(color(TEXT).A, 255) << "fading in";
  int sx = 0, sy = 0;
  sm->GetSpSize(TEXT, sx, sy);
  EXPECT_EQ(target(BG).zoomY, (sy + 20) * 100) << "a band as high as the text";
  // Well past the fade-in: the caption stays up by itself until the message is dismissed.
  frames(40);
  EXPECT_TRUE(sm->isVisible(TEXT));
  EXPECT_EQ(color(TEXT), WHITE);
  message->dismiss();
  frame();
  EXPECT_EQ(target(TEXT).color, CLEAR);
  frames(21);
  EXPECT_FALSE(sm->isVisible(TEXT));
  EXPECT_EQ(recorded, Strings{"1"});
  EXPECT_EQ(scene().excludedScript, nullptr);
  r->finalize();
}

}  // namespace
}  // namespace script_test
