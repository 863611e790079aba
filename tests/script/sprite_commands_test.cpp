// The screen sprites on the script harness, with the graphics facade over a package holding a
// 40 x 20 picture: moves and their frame counts, the fades of the hide and picture commands,
// the save records and their load, text sprites kept or rebuilt, what each kind queues to
// draw, the sprite commands' position modes and colours, slots outside the table, and the
// state report.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "binding/sprite_batch.h"
#include "command_fixture.h"
#include "data/face.h"
#include "data/picture_resources.h"
#include "data/util_files.h"
#include "host/packaged_resources.h"
#include "host/texture_store.h"
#include "script/sprite_manager.h"
#include "services/graphics.h"
#include "services/text_drawer.h"
#include "support/png_bytes.h"
#include "support/sprite_frame.h"
#include "support/test_runtime.h"

namespace script_test {
namespace {

using Orvel::Engine::GameMain;
using Orvel::Engine::Graphics;
using Orvel::Script::SpriteManager;
using VantorGfx::SpriteBatch;
using Sprite = Common::GameData::Sprite;
using Color = xna::Color;

// A colour attribute: red in the high byte, alpha in the low one.
int packed(int r, int g, int b, int a) {
  return static_cast<int>((static_cast<std::uint32_t>(r) << 24) | (static_cast<std::uint32_t>(g) << 16) |
                          (static_cast<std::uint32_t>(b) << 8) | static_cast<std::uint32_t>(a));
}

std::vector<int> bytes(Color c) { return {c.R, c.G, c.B, c.A}; }
std::vector<int> bytes(const VantorGfx::Color& c) {
  return {static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255)),
          static_cast<int>(std::lround(c.b * 255)), static_cast<int>(std::lround(c.a * 255))};
}
std::vector<float> rect(const SpriteBatch::Rect& r) { return {r.x, r.y, r.width, r.height}; }

class SpriteTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    testing_support::testRuntime();
    Common::Catalog::sResourceDir = "assets/resources/";
    resources.add("res/pic/star.png", testing_support::pngBytes(40, 20, std::vector<uint8_t>(40 * 20 * 4, 255)));
    resources.add("res/face/hana_normal.png",
                  testing_support::pngBytes(30, 30, std::vector<uint8_t>(30 * 30 * 4, 255)));
    resources.add("res/face/hana_smile.png", testing_support::pngBytes(50, 50, std::vector<uint8_t>(50 * 50 * 4, 255)));
    resources.add("assets",
                  std::string("D\tres\nD\tres/pic\nD\tres/face\nF\tres/pic/star.png\tres/pic/\n"
                              "F\tres/face/hana_normal.png\tres/face/\nF\tres/face/hana_smile.png\tres/face/\n"));
    ASSERT_TRUE(Common::Util::file.initialize(resources));
    host::TextureStore::instance().setResources(&resources);
    Graphics::reset();
    Graphics::Initialize(std::nullopt, false, false);
    SpriteBatch::drawCalls.clear();
    begin();
    scene().spManager = Orvel::Script::spriteManagerMaker()(scene());
    sm = SpriteManager::of(&scene());
    ASSERT_NE(sm, nullptr);
    star = addPicture("Star", "res/pic/star.png");
  }
  void TearDown() override {
    sm = nullptr;
    CommandTest::TearDown();
    Graphics::Destroy();
    Graphics::reset();
    SpriteBatch::drawCalls.clear();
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
  // The sprite queue of one draw of the slots in [min, max).
  std::vector<SpriteBatch::DrawCall> drawn(int min = 0, int max = 1024) {
    SpriteBatch::drawCalls.clear();
    sm->Draw(min, max);
    return SpriteBatch::drawCalls;
  }
  // Updates until the slot stops moving; the number of updates (at most limit).
  int updatesUntilStill(int slot, int limit = 1000) {
    int n = 0;
    while (sm->isMoving(slot) && n < limit) {
      sm->Update();
      ++n;
    }
    return n;
  }
  static void setFactor(float factor) { GameMain::setElapsedTime(factor / 60.0f); }
  // Frames until the runner's script has ended.
  void finish(const std::shared_ptr<ScriptRunner>& r) {
    for (int i = 0; i < 100 && r->state() == State::Running; ++i) frame();
    ASSERT_NE(r->state(), State::Running);
  }

  host::MemoryResources resources;
  SpriteManager* sm = nullptr;
  Common::Guid star;
};

// ---- moves ----

TEST_F(SpriteTest, AMoveOfZeroFramesIsThereAtOnce) {
  sm->ShowPicture(3, star, 100, Color(255, 255, 255, 255), 0, 10, 20, false);
  sm->Move(3, 200, 0, Color(255, 0, 0, 128), 50, 60);
  const SpriteManager::SpriteDef& sp = *sm->sprite(3);
  EXPECT_FALSE(sm->isMoving(3));
  EXPECT_EQ(sp.nowX, 50);
  EXPECT_EQ(sp.nowY, 60);
  EXPECT_EQ(sp.nowScaleX, 2.0f);
  EXPECT_EQ(bytes(sp.nowColor), (std::vector<int>{255, 0, 0, 128}));
}

TEST_F(SpriteTest, AMoveTakesAtMostThreeFramesAStep) {
  // At 15 frames a second (factor 4) a 30-frame move still takes 10 steps; at factor 1, 30.
  for (const auto& [factor, steps] : {std::pair{4.0f, 10}, std::pair{1.0f, 30}, std::pair{2.0f, 15}}) {
    setFactor(factor);
    sm->ShowPicture(1, star, 100, Color(0, 0, 0, 0), 0, 0, 0, false);
    sm->Move(1, 100, 30, Color(255, 255, 255, 255), 300, 0);
    EXPECT_EQ(updatesUntilStill(1), steps) << factor;
    EXPECT_EQ(sm->sprite(1)->nowX, 300) << factor;
  }
}

TEST_F(SpriteTest, AMoveBlendsPositionScaleAndColourTruncated) {
  sm->ShowPicture(1, star, 100, Color(0, 0, 0, 0), 0, 10, -10, false);
  sm->Move(1, 200, 3, Color(100, 200, 255, 255), 0, 0);
  sm->Update();  // a third of the way
  const SpriteManager::SpriteDef& sp = *sm->sprite(1);
  EXPECT_EQ(sp.nowX, 6);   // 10 x 2/3 = 6.67
  EXPECT_EQ(sp.nowY, -6);  // toward zero
  EXPECT_NEAR(sp.nowScaleX, 4.0f / 3, 1e-5);
  EXPECT_EQ(bytes(sp.nowColor), (std::vector<int>{33, 66, 85, 85}));
  // A hidden sprite does not advance; a move shows it again.
  sm->Hide(1);
  sm->Update();
  EXPECT_EQ(sp.nowX, 6);
  EXPECT_FALSE(sm->isMoving(1));
  sm->Move(1, 100, 0, Color(0, 0, 0, 0));
  EXPECT_TRUE(sm->isVisible(1));
  EXPECT_EQ(sp.nowX, 6);
}

TEST_F(SpriteTest, GetScaleOf53Reads52) {
  sm->ShowPicture(0, star, 53, Color(255, 255, 255, 255), 0, false);
  int x = 0, y = 0;
  sm->GetScale(0, x, y);
  EXPECT_EQ(x, 52);
  EXPECT_EQ(y, 52);
}

// ---- the hide and move commands ----

TEST_F(SpriteTest, SpHideFadesKeepingOrShrinkingTheZoom) {
  struct Case {
    std::vector<int> attrs;
    int midZoom, endZoom;
  };
  for (const Case& c : {Case{{7, 1, 0}, 150, 150}, Case{{7, 1}, 125, 100}, Case{{7, 1, 1}, 125, 100}}) {
    sm->ShowPicture(7, star, 150, Color(255, 255, 255, 255), 0, 100, 100, false);
    Command hide(Kind::SPHIDE);
    for (int a : c.attrs) hide.pushAttr(a);
    auto r = play({hide, mark()});
    for (int i = 1; i < 15; ++i) frame();  // 15 of the 30 frames
    int zx = 0, zy = 0;
    sm->GetScale(7, zx, zy);
    EXPECT_EQ(zx, c.midZoom) << c.attrs.size();
    EXPECT_TRUE(sm->isVisible(7));
    EXPECT_EQ(sm->GetColor(7).A, 127);
    EXPECT_TRUE(recorded.empty());
    for (int i = 0; i < 16; ++i) frame();
    sm->GetScale(7, zx, zy);
    EXPECT_EQ(zx, c.endZoom);
    EXPECT_FALSE(sm->isVisible(7));
    EXPECT_EQ(recorded, std::vector<std::string>{"1"});
    recorded.clear();
  }
  // Without the fade: hidden at once, no waiting; the sprite stays in its slot.
  sm->ShowPicture(7, star, 150, Color(255, 255, 255, 255), 0, false);
  play({cmd(Kind::SPHIDE, 7, 0), mark()});
  EXPECT_FALSE(sm->isVisible(7));
  EXPECT_NE(sm->sprite(7), nullptr);
  EXPECT_EQ(recorded, std::vector<std::string>{"1"});
}

TEST_F(SpriteTest, SpMoveTakesItsTargetDurationAndWaitFlagByMode) {
  sys().SetVariable(4, 321, Common::Guid());
  sys().SetVariable(5, -12, Common::Guid());
  const int red = packed(255, 0, 0, 255);
  struct Case {
    Command line;
    int x, y, zoomX, zoomY;
    bool waits;
  };
  const Case cases[] = {
      // In place, 30 frames, the wait flag absent: waits.
      {cmd(Kind::SPMOVE, 2, 200, 30, 0, red, 0), 10, 20, 200, 200, true},
      {cmd(Kind::SPMOVE, 2, 200, 30, 0, red, 0, 0), 10, 20, 200, 200, false},
      // To (50, 60), 500 ms = 30 frames, vertical zoom 300, no waiting.
      {cmd(Kind::SPMOVE, 2, 200, 500, 1, red, 1, 50, 60, 300, 0), 50, 60, 200, 300, false},
      // To the variables 4 and 5.
      {cmd(Kind::SPMOVE, 2, 100, 30, 0, red, 2, 4, 5), 321, -12, 100, 100, true},
      // Any other mode: to (0, 0), attribute 6 the vertical zoom, 7 the wait flag.
      {cmd(Kind::SPMOVE, 2, 100, 30, 0, red, 9, 50, 0), 0, 0, 100, 50, false},
  };
  for (const Case& c : cases) {
    sm->ShowPicture(2, star, 100, Color(255, 255, 255, 255), 0, 10, 20, false);
    auto r = play({c.line, mark()});
    EXPECT_EQ(r->waiting(), c.waits) << c.line.attrList.size();
    EXPECT_EQ(recorded.empty(), c.waits);
    const int steps = updatesUntilStill(2);
    EXPECT_EQ(steps, 29);  // the frame of the line made the first step
    const SpriteManager::SpriteDef& sp = *sm->sprite(2);
    EXPECT_EQ(sp.nowX, c.x);
    EXPECT_EQ(sp.nowY, c.y);
    int zx = 0, zy = 0;
    sm->GetScale(2, zx, zy);
    EXPECT_EQ(zx, c.zoomX);
    EXPECT_EQ(zy, c.zoomY);
    EXPECT_EQ(bytes(sp.nowColor), (std::vector<int>{255, 0, 0, 255}));
    frame();
    EXPECT_EQ(recorded, std::vector<std::string>{"1"});
    recorded.clear();
  }
}

TEST_F(SpriteTest, SpMoveInMillisecondsKeepsTheFraction) {
  // 25 ms are 1.5 frames: two steps, the second a half.
  sm->ShowPicture(2, star, 100, Color(255, 255, 255, 255), 0, 0, 0, false);
  play({cmd(Kind::SPMOVE, 2, 100, 25, 1, packed(255, 255, 255, 255), 1, 30, 0, 100, 0)});
  EXPECT_EQ(sm->sprite(2)->endFrame, 1.5f);
  EXPECT_EQ(sm->sprite(2)->nowX, 20);
  sm->Update();
  EXPECT_EQ(sm->sprite(2)->nowX, 30);
}

// ---- pictures ----

TEST_F(SpriteTest, SpPictureByModeWithFadeAndVerticalZoom) {
  sys().SetVariable(8, 70, Common::Guid());
  sys().SetVariable(9, 80, Common::Guid());
  const int tint = packed(10, 20, 30, 200);
  struct Case {
    Command line;
    bool shown;
    int x, y, zoomY, option;
    bool centerBase, waits;
  };
  const Case cases[] = {
      {cmd(Kind::SPPICTURE, 4, star, 150, tint, 1, 100, 110, 0), true, 100, 110, 150, 0, false, false},
      {cmd(Kind::SPPICTURE, 4, star, 150, tint, 2, 8, 9, 3, 0, 50), true, 70, 80, 50, 3, false, false},
      {cmd(Kind::SPPICTURE, 4, star, 150, tint, 1, 100, 110, 0, 1), true, 100, 110, 150, 0, false, true},
      {cmd(Kind::SPPICTURE, 4, star, 150, tint, 7), true, 0, 0, 150, 0, false, false},
      {cmd(Kind::SPPICTURE, 4, star, 150, tint, 7, 1, 60), true, 0, 0, 60, 0, false, true},
      // Mode 0: centred on the slot's place, type -2; with fewer than six attributes nothing.
      {cmd(Kind::SPPICTURE, 4, star, 150, tint, 0, 0), true, 0, 0, 150, -2, true, false},
      {cmd(Kind::SPPICTURE, 4, star, 150, tint, 0), false, 0, 0, 0, 0, false, false},
      // A type of -2 in the positioned modes: nothing.
      {cmd(Kind::SPPICTURE, 4, star, 150, tint, 1, 100, 110, -2), false, 0, 0, 0, 0, false, false},
  };
  for (const Case& c : cases) {
    sm->Clear();
    auto r = play({c.line});
    const SpriteManager::SpriteDef* sp = sm->sprite(4);
    ASSERT_EQ(sp != nullptr, c.shown) << c.line.attrList.size();
    EXPECT_EQ(r->waiting(), c.waits);
    if (sp) {
      EXPECT_EQ(sp->nowX, c.x);
      EXPECT_EQ(sp->nowY, c.y);
      EXPECT_EQ(sp->option, c.option);
      EXPECT_EQ(sp->centerBase, c.centerBase);
      EXPECT_EQ(sp->sizeX, 40);
      EXPECT_EQ(sp->sizeY, 20);
      EXPECT_EQ(sm->GetImageGuid(4), star);
      // Faded in from transparent black over 30 frames (one step made), or shown in the colour.
      EXPECT_EQ(sp->nowColor.A, c.waits ? 6 : 200);
      EXPECT_EQ(updatesUntilStill(4), c.waits ? 29 : 0);
      int zx = 0, zy = 0;
      sm->GetScale(4, zx, zy);
      EXPECT_EQ(zx, 150);
      EXPECT_EQ(zy, c.zoomY);
      EXPECT_EQ(bytes(sp->nowColor), (std::vector<int>{10, 20, 30, 200}));
    }
    finish(r);
  }
}

TEST_F(SpriteTest, APictureOfAFaceOrOfNothing) {
  auto rec = std::make_unique<Common::Rom::Face>();
  rec->guId = Common::Guid::NewGuid();
  rec->filePathArray = std::array<std::string, 4>{"res/face/hana_normal.png", "res/face/hana_smile.png",
                                                  "res/face/hana_normal.png", "res/face/hana_normal.png"};
  const Common::Guid hana = rec->guId;
  catalog->addItem(std::move(rec), Common::Catalog::OVERWRITE_RULES::ALWAYS);
  // A negative expression is the normal face; 1 the smile.
  sm->ShowPicture(0, hana, 100, Color(255, 255, 255, 255), -2, false);
  EXPECT_EQ(sm->sprite(0)->option, 0);
  EXPECT_EQ(sm->sprite(0)->sizeX, 30);
  sm->ShowPicture(0, hana, 100, Color(255, 255, 255, 255), 1, false);
  EXPECT_EQ(sm->sprite(0)->sizeX, 50);
  // A GUID of no picture: size 0, draws nothing, still in its slot and saved with its GUID.
  const Common::Guid nothing = Common::Guid::NewGuid();
  sm->ShowPicture(1, nothing, 100, Color(255, 255, 255, 255), 0, 5, 5, false);
  EXPECT_EQ(sm->sprite(1)->sizeX, 0);
  EXPECT_TRUE(drawn(1, 2).empty());
  ASSERT_EQ(sm->save().size(), 2u);
  EXPECT_EQ(sm->save()[1].guid, nothing);
}

TEST_F(SpriteTest, APictureIsDrawnZoomedAroundItsCentreAndTinted) {
  // 40 x 20 at zoom 200 from (100, 50): without centerBase it grows around the centre of the
  // unscaled image (120, 60); with it (100, 50) is the centre.
  sm->ShowPicture(0, star, 200, Color(200, 100, 50, 255), 0, 100, 50, false);
  sm->ShowPicture(1, star, 200, Color(200, 100, 50, 255), 0, 100, 50, true);
  sm->SetEffectTargetColor(1, Color(128, 255, 0, 255));
  auto calls = drawn();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(rect(calls[0].dest), (std::vector<float>{80, 40, 80, 40}));
  EXPECT_EQ(bytes(calls[0].col), (std::vector<int>{200, 100, 50, 255}));
  EXPECT_EQ(rect(calls[1].dest), (std::vector<float>{60, 30, 80, 40}));
  // 200 x 128 / 255 = 100.4.
  EXPECT_EQ(bytes(calls[1].col), (std::vector<int>{100, 100, 0, 255}));
  // Hidden sprites and slots outside the range are not drawn.
  sm->Hide(0);
  EXPECT_EQ(drawn().size(), 1u);
  EXPECT_TRUE(drawn(2, 1024).empty());
}

TEST_F(SpriteTest, ARectangleIsSizedByItsZoomInPixels) {
  // Zooms 30000 x 10000: 300 x 100 pixels around (480, 270); colour times the sprite's / 255.
  sm->ShowRect(SpriteManager::TELOP_SPRITE_BG, 30000, 10000, Color(200, 100, 50, 255), Color(255, 128, 0, 128), 480,
               270);
  auto calls = drawn(1000, 1024);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(rect(calls[0].dest), (std::vector<float>{330, 220, 300, 100}));
  EXPECT_EQ(bytes(calls[0].col), (std::vector<int>{200, 50, 0, 128}));
  EXPECT_TRUE(drawn(0, 1000).empty());
}

// A picture, a text and a rectangle, each zoomed and tinted, as the host draws them.
TEST_F(SpriteTest, TheThreeKindsZoomedAndTinted) {
  ASSERT_TRUE(testing_support::testRuntime().isOpen());
  sm->ShowPicture(0, star, 300, 200, Color(255, 140, 40, 255), 0, 160, 140, false);
  sm->SetEffectTargetColor(0, Color(255, 255, 128, 255));
  sm->ShowText(1, "Zoomed text\nline two", 200, Color(255, 0, 0, 160), 480, 330, 2);
  sm->ShowRect(SpriteManager::TELOP_SPRITE_BG, 40000, 6000, Color(40, 200, 255, 255), Color(255, 255, 255, 180), 700,
               150);
  const testing_support::Picture pic = testing_support::spriteFrame(960, 540, [this] {
    sm->Draw(0, 1000);
    sm->Draw(1000, 1024);
  });
  // The picture: 120 x 40 from (120, 130) in its colour times the effect tint, blue
  // 40 x 128 / 255 = 20.
  testing_support::expectPixel(pic, 180, 150, {255, 140, 20});
  testing_support::expectPixel(pic, 115, 150, {0, 0, 0});
  // The rectangle: 400 x 60 around (700, 150); its colour is not premultiplied, so over
  // black its alpha of 180 adds all of it.
  testing_support::expectPixel(pic, 700, 150, {40, 200, 255});
  testing_support::expectPixel(pic, 495, 150, {0, 0, 0});
  testing_support::expectGolden(pic.px, pic.w, pic.h, "tests/script/golden/sprites_three_kinds.png");
}

// ---- texts ----

TEST_F(SpriteTest, TheSameTextKeepsItsSpriteAnotherBuildsOneInItsPlace) {
  sm->ShowText(5, "Hello", 100, Color(255, 255, 255, 255), 40, 50, 0);
  const SpriteManager::SpriteDef* first = sm->sprite(5);
  sm->ShowText(5, "Hello", 200, Color(1, 2, 3, 4), 2);
  EXPECT_EQ(sm->sprite(5), first);
  auto* text = dynamic_cast<const SpriteManager::TextSprite*>(first);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->alignment, SpriteManager::Alignment::Center);
  EXPECT_EQ(text->nowScaleX, 2.0f);
  EXPECT_EQ(bytes(text->nowColor), (std::vector<int>{1, 2, 3, 4}));
  sm->ShowText(5, "Bye", 100, Color(255, 255, 255, 255), 0);
  EXPECT_NE(sm->sprite(5), first);
  EXPECT_EQ(sm->sprite(5)->nowX, 40);
  EXPECT_EQ(sm->sprite(5)->nowY, 50);
  // The low byte of the alignment only.
  sm->ShowText(5, "Bye", 100, Color(255, 255, 255, 255), 0x101);
  EXPECT_EQ(dynamic_cast<const SpriteManager::TextSprite*>(sm->sprite(5))->Align(), 1);
}

TEST_F(SpriteTest, ACentredTextIsCentredLineByLineAndByItsUnscaledHeight) {
  Orvel::Engine::TextDrawer measure(1);
  const xna::Vector2 wide = measure.MeasureString("Wide line"), narrow = measure.MeasureString("ab");
  ASSERT_GT(wide.X, narrow.X);
  sm->ShowText(6, "Wide line\nab", 200, Color(255, 255, 255, 128), 480, 300, 2);
  const SpriteManager::SpriteDef& sp = *sm->sprite(6);
  EXPECT_EQ(sp.sizeX, static_cast<int>(wide.X));
  EXPECT_EQ(sp.sizeY, static_cast<int>(wide.Y) + static_cast<int>(narrow.Y));
  auto calls = drawn();
  ASSERT_FALSE(calls.empty());
  // The lines' left edges (the outline passes shift a text by a pixel or two).
  float lineLeft[2] = {1e9f, 1e9f};
  const float top = static_cast<float>(300 - sp.sizeY / 2);
  float alpha[2] = {0, 0};
  for (const auto& c : calls) {
    ASSERT_EQ(c.type, SpriteBatch::DrawCall::CallType::TEXT);
    const int line = c.text == "ab" ? 1 : 0;
    lineLeft[line] = std::min(lineLeft[line], c.dest.x);
    alpha[line] = std::max(alpha[line], c.style.textColor.a);
  }
  // Of the colour only the alpha: the text pass itself is at 128 / 255.
  EXPECT_FLOAT_EQ(alpha[0], 128.0f / 255);
  EXPECT_FLOAT_EQ(alpha[1], 128.0f / 255);
  const int wideScaled = static_cast<int>(wide.X * 2), narrowScaled = static_cast<int>(narrow.X * 2);
  EXPECT_NEAR(lineLeft[0], static_cast<float>(480 - wideScaled / 2), 2);
  EXPECT_NEAR(lineLeft[1], static_cast<float>(480 - narrowScaled / 2), 2);
  float tops[2] = {1e9f, 1e9f};
  for (const auto& c : calls) {
    float& t = tops[c.text == "ab" ? 1 : 0];
    t = std::min(t, c.dest.y);
  }
  const float firstTop = tops[0], secondTop = tops[1];
  EXPECT_NEAR(firstTop, top, 2);
  EXPECT_NEAR(secondTop, top + static_cast<float>(static_cast<int>(wide.Y * 2)), 2);
}

TEST_F(SpriteTest, SpTextByModeExpandsTheText) {
  sys().SetVariable(3, 77, Common::Guid());
  play({cmd(Kind::SPTEXT, 9, std::string("Gold \\v[3]"), 100, packed(255, 255, 255, 255), 1, 12, 34, 1)});
  auto* text = dynamic_cast<const SpriteManager::TextSprite*>(sm->sprite(9));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->Text(), GameMain::replaceForFormat("Gold \\v[3]"));
  EXPECT_EQ(text->nowX, 12);
  EXPECT_EQ(text->nowY, 34);
  EXPECT_EQ(text->Align(), 1);
  sys().SetVariable(6, 500, Common::Guid());
  sys().SetVariable(7, 400, Common::Guid());
  play({cmd(Kind::SPTEXT, 9, std::string("Other"), 100, packed(255, 255, 255, 255), 2, 6, 7, 0)});
  EXPECT_EQ(sm->sprite(9)->nowX, 500);
  EXPECT_EQ(sm->sprite(9)->nowY, 400);
  play({cmd(Kind::SPTEXT, 9, std::string("In place"), 100, packed(255, 255, 255, 255), 0, 2)});
  EXPECT_EQ(sm->sprite(9)->nowX, 500);
  EXPECT_EQ(dynamic_cast<const SpriteManager::TextSprite*>(sm->sprite(9))->Text(), "In place");
  // Any other mode, or a line too short for its mode: nothing.
  play({cmd(Kind::SPTEXT, 10, std::string("x"), 100, packed(255, 255, 255, 255), 3, 0, 0, 0),
        cmd(Kind::SPTEXT, 11, std::string("x"), 100, packed(255, 255, 255, 255), 1, 5)});
  EXPECT_EQ(sm->sprite(10), nullptr);
  EXPECT_EQ(sm->sprite(11), nullptr);
}

// ---- save and load ----

TEST_F(SpriteTest, ASaveDuringAMoveHoldsItsEndValuesAndSkipsTheSystemSlots) {
  sm->ShowPicture(2, star, 100, Color(255, 255, 255, 255), 0, 0, 0, false);
  sm->Move(2, 50, 60, Color(10, 20, 30, 40), 300, 200);
  for (int i = 0; i < 10; ++i) sm->Update();
  ASSERT_TRUE(sm->isMoving(2));
  sm->ShowText(999, "Last", 150, Color(255, 255, 255, 255), 7, 8, 2);
  sm->Hide(999);
  for (int i : {1000, 1020, 1023}) sm->ShowText(i, "System", 100, Color(255, 255, 255, 255), 0);
  const std::vector<Sprite> saved = sm->save();
  ASSERT_EQ(saved.size(), 2u);
  const Sprite& pic = saved[0];
  EXPECT_EQ(pic.index, 2);
  EXPECT_EQ(pic.type, Sprite::SpriteType::PICTURE);
  EXPECT_EQ(pic.guid, star);
  EXPECT_EQ(pic.x, 300);
  EXPECT_EQ(pic.y, 200);
  EXPECT_EQ(pic.zoomX, 50);
  EXPECT_EQ(pic.zoomY, 50);
  EXPECT_EQ(pic.color, Color(10, 20, 30, 40).PackedValue());
  EXPECT_EQ(pic.align, 0);
  EXPECT_TRUE(pic.visible);
  const Sprite& text = saved[1];
  EXPECT_EQ(text.index, 999);
  EXPECT_EQ(text.type, Sprite::SpriteType::TEXT);
  EXPECT_EQ(text.text, "Last");
  EXPECT_EQ(text.align, 2);
  EXPECT_EQ(text.zoomX, 150);
  EXPECT_FALSE(text.visible);

  // Loaded into an empty table: at the end of the move, the text hidden.
  sm->Clear();
  sm->load(saved);
  const SpriteManager::SpriteDef& p = *sm->sprite(2);
  EXPECT_EQ(p.nowX, 300);
  EXPECT_EQ(p.nowY, 200);
  EXPECT_EQ(p.nowScaleX, 0.5f);
  EXPECT_EQ(bytes(p.nowColor), (std::vector<int>{10, 20, 30, 40}));
  EXPECT_FALSE(sm->isMoving(2));
  EXPECT_FALSE(p.centerBase);
  EXPECT_EQ(p.sizeX, 40);
  ASSERT_NE(dynamic_cast<const SpriteManager::TextSprite*>(sm->sprite(999)), nullptr);
  EXPECT_FALSE(sm->isVisible(999));
  EXPECT_EQ(sm->sprite(999)->nowX, 7);
  EXPECT_EQ(sm->save().size(), 2u);
  // Records of other kinds, and of slots outside the table, are skipped.
  Sprite rectRecord;
  rectRecord.index = 3;
  rectRecord.type = Sprite::SpriteType::RECT;
  Sprite outside;
  outside.index = 4096;
  outside.type = Sprite::SpriteType::TEXT;
  outside.text = "x";
  sm->load({rectRecord, outside});
  EXPECT_EQ(sm->sprite(3), nullptr);
  EXPECT_EQ(sm->save().size(), 2u);
}

TEST_F(SpriteTest, ReshowingThePictureKeepsItsImageLoaded) {
  sm->ShowPicture(0, star, 100, Color(255, 255, 255, 255), 0, false);
  const int id = dynamic_cast<const SpriteManager::PictureSprite*>(sm->sprite(0))->imgId;
  sm->ShowPicture(0, star, 100, Color(255, 255, 255, 255), 0, false);
  EXPECT_EQ(dynamic_cast<const SpriteManager::PictureSprite*>(sm->sprite(0))->imgId, id);
  EXPECT_EQ(Graphics::GetImageWidth(id), 40);
  // Cleared: the last count goes and the image with it.
  sm->Clear();
  EXPECT_EQ(sm->sprite(0), nullptr);
  EXPECT_EQ(Graphics::sInstance->find(id), nullptr);
}

// ---- slots outside the table ----

TEST_F(SpriteTest, SlotsOutsideTheTableDoNothingAndReadNeutral) {
  for (int slot : {-1, 1024, 5000, -100000}) {
    sm->ShowPicture(slot, star, 100, Color(255, 255, 255, 255), 0, 1, 2, false);
    sm->ShowText(slot, "x", 100, Color(255, 255, 255, 255), 1, 2, 0);
    sm->ShowRect(slot, 100, 100, Color(255, 255, 255, 255), Color(255, 255, 255, 255), 0, 0);
    sm->Move(slot, 100, 10, Color(255, 255, 255, 255), 1, 1);
    sm->Hide(slot);
    sm->Update(slot);
    sm->SetPosition(slot, 1, 1);
    sm->SetEffectTargetColor(slot, Color(255, 0, 0, 255));
    EXPECT_EQ(sm->sprite(slot), nullptr);
    EXPECT_FALSE(sm->isMoving(slot));
    EXPECT_FALSE(sm->isVisible(slot));
    int x = 9, y = 9;
    EXPECT_FALSE(sm->GetPosition(slot, x, y));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    sm->GetScale(slot, x, y);
    EXPECT_EQ(x + y, 0);
    sm->GetSpSize(slot, x, y);
    EXPECT_EQ(x + y, 0);
    EXPECT_EQ(bytes(sm->GetColor(slot)), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_TRUE(sm->GetImageGuid(slot).isEmpty());
    // The commands: nothing shown, no wait.
    auto r = play({cmd(Kind::SPPICTURE, slot, star, 100, packed(255, 255, 255, 255), 1, 0, 0, 0, 1),
                   cmd(Kind::SPTEXT, slot, std::string("x"), 100, packed(255, 255, 255, 255), 1, 0, 0, 0),
                   cmd(Kind::SPMOVE, slot, 100, 30, 0, packed(255, 255, 255, 255), 0), cmd(Kind::SPHIDE, slot, 1),
                   mark()});
    EXPECT_EQ(recorded, std::vector<std::string>{"4"}) << slot;
    recorded.clear();
  }
  EXPECT_TRUE(sm->save().empty());
  // A command line without its attributes does nothing.
  play({cmd(Kind::SPHIDE), cmd(Kind::SPMOVE, 1, 100), cmd(Kind::SPPICTURE, 1, star), cmd(Kind::SPTEXT, 1), mark()});
  EXPECT_EQ(recorded, std::vector<std::string>{"4"});
  EXPECT_TRUE(sm->save().empty());
}

// ---- position and the state report ----

TEST_F(SpriteTest, TheStateReportListsEveryNonEmptySlot) {
  sm->ShowPicture(2, star, 150, Color(1, 2, 3, 4), 0, 10, 20, false);
  sm->Move(2, 150, 30, Color(1, 2, 3, 4), 100, 20);
  sm->ShowText(1021, "Caption", 100, Color(255, 255, 255, 255), 5, 6, 2);
  int x = 0, y = 0;
  EXPECT_TRUE(scene().GetSpritePos(2, x, y));
  EXPECT_EQ(x, 30);  // 10 + 40 / 2
  EXPECT_EQ(y, 30);
  const testing_support::JsonValue state = stateReport();
  const testing_support::JsonValue& list = state["sprites"];
  ASSERT_EQ(list.items.size(), 2u);
  const testing_support::JsonValue& pic = list[0];
  EXPECT_EQ(pic["index"].number, 2);
  EXPECT_EQ(pic["type"].text, "PICTURE");
  EXPECT_TRUE(pic["visible"].boolean);
  EXPECT_EQ(pic["x"].number, 10);
  EXPECT_EQ(pic["y"].number, 20);
  EXPECT_EQ(pic["zoomX"].number, 150);
  EXPECT_EQ(pic["zoomY"].number, 150);
  ASSERT_EQ(pic["color"].items.size(), 4u);
  EXPECT_EQ(pic["color"][3].number, 4);
  EXPECT_EQ(pic["guid"].text, star.ToString());
  EXPECT_EQ(pic["text"].text, "");
  EXPECT_EQ(pic["align"].number, 0);
  EXPECT_TRUE(pic["moving"].boolean);
  const testing_support::JsonValue& caption = list[1];
  EXPECT_EQ(caption["index"].number, 1021);
  EXPECT_EQ(caption["type"].text, "TEXT");
  EXPECT_EQ(caption["text"].text, "Caption");
  EXPECT_EQ(caption["align"].number, 2);
  EXPECT_FALSE(caption["moving"].boolean);
}

TEST_F(SpriteTest, AMapChangeClearsTheTable) {
  sm->ShowPicture(2, star, 100, Color(255, 255, 255, 255), 0, false);
  MapScene::ChangeMapParams p = MapScene::defaultParams;
  p.guid = kMap;
  scene().ChangeMap(p);
  finishRoutines();
  EXPECT_EQ(sm->sprite(2), nullptr);
}

}  // namespace
}  // namespace script_test
