// The title drawer and its objects: the grid and the item anchors, the cursor moves, the
// logo image anchored by its alignment, the text logo's colour and effects, the version
// label, and every step routine at 60 and at 30 frames per second. Expected values are
// worked out by hand from the layout and animation tables; the text is measured in the
// fallback game font (Latin letters 12 pixels wide at the facade's 24-pixel size).
#include "app/title_drawer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/game_main.h"
#include "data/catalog.h"
#include "data/game_settings.h"
#include "data/picture_resources.h"
#include "data/title_screen.h"
#include "data/window.h"
#include "services/drawer_fixture.h"

namespace {

using Orvel::Engine::GameMain;
using Orvel::Engine::Graphics;
using Orvel::Title::TitleDrawer;
using Call = VantorGfx::SpriteBatch::DrawCall;
using TitleScreen = TitleDrawer::TitleScreen;
using A = TitleScreen::ContentAlignment;
using Kind = TitleDrawer::SelectItemKind;
namespace Common = Orvel::Common;

Common::Guid guid(int n) {
  return *Common::Guid::Parse("7171" + std::to_string(1000 + n) + "-0000-0000-0000-000000000000");
}

// The 60-fps factor of a frame rate.
void atFps(int fps) { GameMain::sLastElapsed = 1.0f / static_cast<float>(fps); }

class TitleDrawerTest : public drawer_test::DrawerTest {
 protected:
  void addImages() override {
    addImage("res/logo.png", image(64, 32));
    addImage("res/cursor.png", image(48, 48));
    addImage("res/plate.png", image(48, 48));
  }
  void SetUp() override {
    DrawerTest::SetUp();
    atFps(60);
    addSprite(1, "res/logo.png");
    addWindow(2, "res/cursor.png", 8);
    addWindow(3, "res/plate.png", 10);
    gs.name = "Fixture";
    TitleScreen& t = *gs.title;
    t.selectItemNewGameText = "New";
    t.selectItemContinueText = "Load";
    t.selectItemOptionText = "Opt";
    t.selectItemPosition = A::BottomCenter;
    t.selectItemTextColor = xna::Color(10, 200, 30, 255);
    t.titleTextColor = xna::Color(255, 255, 255, 255);
    t.titleLogoDisplayPosition = A::TopCenter;
    t.cursorGraphics = guid(2);
  }
  void TearDown() override {
    drawer.reset();
    GameMain::reset();
    DrawerTest::TearDown();
  }
  void addSprite(int n, const std::string& path) {
    auto s = std::make_unique<Common::Resource::Sprite>();
    s->guId = guid(n);
    s->path = path;
    catalog.addItem(std::move(s), Common::Catalog::OVERWRITE_RULES::ALWAYS);
  }
  void addWindow(int n, const std::string& path, int edge) {
    auto w = std::make_unique<Common::Rom::Window>();
    w->guId = guid(n);
    w->path = path;
    w->left = w->right = w->top = w->bottom = edge;
    catalog.addItem(std::move(w), Common::Catalog::OVERWRITE_RULES::ALWAYS);
  }
  TitleDrawer& make() {
    drawer = std::make_unique<TitleDrawer>();
    drawer->SetTitleData(*gs.title, catalog);
    return *drawer;
  }
  // Updates until the opening has ended (the cursor's loop started).
  void open() {
    for (int i = 0; i < 400 && drawer->IsPlayAnimation(); ++i) drawer->Update();
    ASSERT_FALSE(drawer->IsPlayAnimation());
  }
  void draw(bool items = true) {
    clear();
    drawer->Draw(960, 540, items);
  }
  static std::vector<const Call*> texts(const std::string& text) {
    std::vector<const Call*> out;
    for (const Call& c : calls())
      if (c.type == Call::CallType::TEXT && c.text == text) out.push_back(&c);
    return out;
  }

  Common::Catalog catalog;
  Common::Rom::GameSettings gs;
  std::unique_ptr<TitleDrawer> drawer;
};

TEST_F(TitleDrawerTest, TheGridPointsOfTheAlignments) {
  struct Case {
    A view, grid;
    float scale, x, y;
  };
  const Case cases[] = {
      {A::MiddleCenter, A::MiddleCenter, 1, 0.5f, 0.5f},
      {A::TopLeft, A::TopLeft, 1, 0, 0},
      {A::BottomRight, A::BottomRight, 1, 1, 1},
      {A::TopLeft, A::MiddleCenter, 1, 1 / 6.0f, 1 / 6.0f},
      {A::BottomCenter, A::TopCenter, 0.8f, 0.5f, 0.7f},
      {A::MiddleRight, A::TopLeft, 1, 2 / 3.0f, 1 / 3.0f},
      {static_cast<A>(0), A::BottomRight, 1, 1 / 3.0f, 1 / 3.0f},  // no member: the top-left cell
      {A::BottomLeft, static_cast<A>(3), 1, 1 / 6.0f, 5 / 6.0f},   // no member: the cell centre
  };
  for (const Case& c : cases) {
    const xna::Vector2 v = TitleDrawer::ToViewportGridRect(c.view, c.grid, c.scale);
    EXPECT_NEAR(v.X, c.x, 1e-6) << static_cast<int>(c.view) << " " << static_cast<int>(c.grid);
    EXPECT_NEAR(v.Y, c.y, 1e-6) << static_cast<int>(c.view) << " " << static_cast<int>(c.grid);
  }
  const xna::Vector2 p = TitleDrawer::ToGridRectPosition(A::BottomCenter, 960, 540, A::BottomRight);
  EXPECT_FLOAT_EQ(p.X, 640);
  EXPECT_FLOAT_EQ(p.Y, 540);
}

TEST_F(TitleDrawerTest, ItemsAreAnchoredByTheSortOrientation) {
  using O = TitleScreen::SelectItemSortOrientation;
  struct Case {
    O orientation;
    A position;
    std::vector<std::pair<float, float>> anchors;
    std::vector<A> origins;
  };
  const Case cases[] = {
      // 0.4 cell above, at and 0.4 cell below the cell centre (480, 450).
      {O::Vertical,
       A::BottomCenter,
       {{480, 378}, {480, 450}, {480, 522}},
       {A::TopCenter, A::MiddleCenter, A::BottomCenter}},
      {O::DiagonalRightUp,
       A::MiddleCenter,
       {{608, 198}, {480, 270}, {352, 342}},
       {A::TopRight, A::MiddleCenter, A::BottomLeft}},
      {O::DiagonalRightDown,
       A::MiddleCenter,
       {{352, 198}, {480, 270}, {608, 342}},
       {A::TopLeft, A::MiddleCenter, A::BottomRight}},
      // One row centred in its cell: widths 36, 48 and 36, gaps of the two-blank width 24
      // (wider than the cursor frame's 8 + 8): 168 wide from 480 - 84.
      {O::Horizontal,
       A::MiddleCenter,
       {{396, 270}, {456, 270}, {528, 270}},
       {A::MiddleLeft, A::MiddleLeft, A::MiddleLeft}},
      // Right-aligned in the right column: from 800 - 168.
      {O::Horizontal,
       A::BottomRight,
       {{632, 450}, {692, 450}, {764, 450}},
       {A::MiddleLeft, A::MiddleLeft, A::MiddleLeft}},
      // Any other orientation: every item at the cell centre.
      {static_cast<O>(7), A::MiddleCenter, {{480, 270}, {480, 270}, {480, 270}}, {A{}, A{}, A{}}},
  };
  for (const Case& c : cases) {
    gs.title->selectItemSortOrientation = c.orientation;
    gs.title->selectItemPosition = c.position;
    make();
    open();
    draw();
    const std::vector<VantorMath::Vector2> pos = drawer->getSelectItemPos();
    ASSERT_EQ(pos.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_NEAR(pos[i].x, c.anchors[i].first, 1e-3) << static_cast<int>(c.orientation) << " item " << i;
      EXPECT_NEAR(pos[i].y, c.anchors[i].second, 1e-3) << static_cast<int>(c.orientation) << " item " << i;
      EXPECT_EQ(drawer->selectItems[i]->origin, c.origins[i]) << static_cast<int>(c.orientation) << " item " << i;
    }
  }
  // An item's size is its measured text, truncated.
  const std::vector<VantorMath::Vector2> sizes = drawer->getSelectItemSize();
  EXPECT_EQ(sizes[1].x, 48);
  EXPECT_EQ(sizes[1].y, static_cast<int>(drawer->selectItemDrawer.MeasureString("Load").Y));
}

TEST_F(TitleDrawerTest, TheCursorWrapsAndRestsOnADisabledItem) {
  make();
  EXPECT_EQ(drawer->CurrentSelectItemKind(), Kind::NewGame);
  drawer->MoveCursorPrevItem();
  EXPECT_EQ(drawer->CurrentSelectItemKind(), Kind::Option);
  drawer->MoveCursorNextItem();
  EXPECT_EQ(drawer->CurrentSelectItemKind(), Kind::NewGame);
  drawer->SetSelectItemEnable(Kind::Continue, false);
  drawer->MoveCursorNextItem();  // not skipped
  EXPECT_EQ(drawer->CurrentSelectItemKind(), Kind::Continue);
  EXPECT_FALSE(drawer->IsEnableCurrentSelectItem());
  drawer->SetSelectItem(Kind::Option);
  EXPECT_EQ(drawer->currentSelectItemIndex, 2);
  EXPECT_TRUE(drawer->IsEnableCurrentSelectItem());
  drawer->currentSelectItemIndex = -3;  // below 0 also goes to the last item
  drawer->MoveCursorPrevItem();
  EXPECT_EQ(drawer->currentSelectItemIndex, 2);
}

TEST_F(TitleDrawerTest, ADisabledItemIsGrayAndTheOthersTakeTheItemColour) {
  make();
  drawer->SetSelectItemEnable(Kind::Continue, false);
  open();
  draw();
  // Outlined: eight outline passes, then the text itself.
  ASSERT_EQ(texts("Load").size(), 9u);
  const VantorGfx::Color gray = texts("Load").back()->style.textColor;
  EXPECT_NEAR(gray.r, 128 / 255.0f, 1e-4);
  EXPECT_NEAR(gray.g, 128 / 255.0f, 1e-4);
  const VantorGfx::Color enabled = texts("New").back()->style.textColor;
  EXPECT_NEAR(enabled.r, 10 / 255.0f, 1e-4);
  EXPECT_NEAR(enabled.g, 200 / 255.0f, 1e-4);
  // Plain text when the outline is switched off.
  gs.title->selectItemTextOutline = TitleScreen::SelectItemTextOutline::Disable;
  draw();
  EXPECT_EQ(texts("Load").size(), 1u);
}

TEST_F(TitleDrawerTest, OnlyTheStateShowsTheLogoItemsAndCursor) {
  gs.title->titleMode = TitleScreen::TitleMode::Graphics;
  gs.title->titleGraphics = guid(1);
  make();
  auto logoDrawn = [this] {
    for (const Call& c : calls())
      if (c.dest.width == 64 && c.dest.height == 32) return true;
    return false;
  };
  draw();  // Wait: the background only, in opaque blue without an image
  ASSERT_EQ(calls().size(), 1u);
  EXPECT_EQ(calls()[0].dest, (VantorGfx::SpriteBatch::Rect{0, 0, 960, 540}));
  EXPECT_NEAR(calls()[0].col.b, 1.0f, 1e-5);
  EXPECT_EQ(calls()[0].col.r, 0.0f);
  drawer->Update();  // TitleLogo (no opening animation: None)
  draw();
  EXPECT_TRUE(logoDrawn());
  EXPECT_TRUE(texts("New").empty());
  drawer->Update();  // SelectItem
  draw();
  EXPECT_FALSE(texts("New").empty());
  EXPECT_TRUE(drawer->IsPlayAnimation());
  const size_t withoutCursor = calls().size();
  drawer->Update();  // End: the cursor frame too, nine pieces around the item
  EXPECT_FALSE(drawer->IsPlayAnimation());
  draw();
  EXPECT_EQ(calls().size(), withoutCursor + 9);
  draw(false);  // the menu left out: background and logo only
  EXPECT_TRUE(logoDrawn());
  EXPECT_TRUE(texts("New").empty());
}

TEST_F(TitleDrawerTest, TheLogoImageTouchesTheEdgesOfItsColumnAndRow) {
  gs.title->titleMode = TitleScreen::TitleMode::Graphics;
  gs.title->titleGraphics = guid(1);
  struct Case {
    A position;
    float x, y;
  };
  const Case cases[] = {{A::TopLeft, 0, 0},         {A::TopCenter, 448, 0},  {A::MiddleCenter, 448, 254},
                        {A::MiddleRight, 896, 254}, {A::BottomLeft, 0, 508}, {A::BottomRight, 896, 508}};
  for (const Case& c : cases) {
    gs.title->titleLogoDisplayPosition = c.position;
    make();
    drawer->Update();
    drawer->Update();
    draw(false);
    ASSERT_EQ(calls().size(), 2u);
    EXPECT_EQ(calls()[1].dest, (VantorGfx::SpriteBatch::Rect{c.x, c.y, 64, 32})) << static_cast<int>(c.position);
  }
  // The pop-up grows the image about its anchor: at half size first, centred on (480, 270).
  gs.title->titleLogoDisplayPosition = A::MiddleCenter;
  gs.title->titleAnimation = TitleScreen::TitleAnimation::PopUp;
  make();
  drawer->Update();
  drawer->Update();
  draw(false);
  EXPECT_EQ(calls()[1].dest, (VantorGfx::SpriteBatch::Rect{464, 262, 32, 16}));
}

TEST_F(TitleDrawerTest, TheTextLogoFadesPlainAndIsOutlinedOnceOpaque) {
  TitleScreen& t = *gs.title;
  t.titleMode = TitleScreen::TitleMode::Text;
  t.titleTextEffect = TitleScreen::TitleTextEffect::Outline;
  t.titleAnimation = TitleScreen::TitleAnimation::FadeIn;
  make();
  drawer->Update();
  for (int step = 1; step <= 30; ++step) drawer->Update();
  draw(false);
  // After 30 steps (t = 29): alpha 123, the integer part of 255 x 29 / 60; plain text.
  ASSERT_EQ(texts("Fixture").size(), 1u);
  const VantorGfx::Color half = texts("Fixture")[0]->style.textColor;
  EXPECT_NEAR(half.a, 123 / 255.0f, 1e-4);
  EXPECT_NEAR(half.r, ((255 * 123) >> 8) / 255.0f, 1e-4);
  for (int step = 31; step <= 61; ++step) drawer->Update();
  EXPECT_EQ(drawer->titleLogo.color, xna::Color::White);
  draw(false);
  ASSERT_EQ(texts("Fixture").size(), 9u);
  // Shifted by 8 bits: a full channel at full alpha gives 254.
  EXPECT_NEAR(texts("Fixture").back()->style.textColor.r, 254 / 255.0f, 1e-4);
  EXPECT_NEAR(texts("Fixture").back()->style.textColor.a, 1.0f, 1e-4);
}

TEST_F(TitleDrawerTest, TheTextLogoBlockWithoutSubtitleIsTheMainTextAlone) {
  TitleScreen& t = *gs.title;
  t.titleMode = TitleScreen::TitleMode::Text;
  t.titleTextSize = TitleScreen::TitleTextSize::Middle;
  make();
  ASSERT_NE(drawer->titleLogo.mainTitleFont, nullptr);
  EXPECT_EQ(drawer->titleLogo.mainTitleFont->fontSize, 48);
  EXPECT_EQ(drawer->titleLogo.subTitleFont->fontSize, 24);
  drawer->Update();
  drawer->Update();
  draw(false);
  const xna::Vector2 main = Graphics::MeasureString(*drawer->titleLogo.mainTitleFont, "Fixture");
  // One line; top centre: the block's top a tenth of its height below the screen's top.
  ASSERT_EQ(texts("Fixture").size(), 1u);
  EXPECT_EQ(calls().size(), 2u);
  EXPECT_EQ(texts("Fixture")[0]->dest.y, std::trunc(0.1f * main.Y));
  EXPECT_EQ(texts("Fixture")[0]->dest.x, std::trunc(480 - 0.5f * main.X));

  // With a subtitle: two lines, the block 0.75 of the subtitle's height taller, the
  // subtitle centred under the main text.
  gs.subTitle = "Sub";
  t.titleTextPosition = TitleScreen::TitleTextPosition::Center;
  make();
  drawer->Update();
  drawer->Update();
  draw(false);
  const xna::Vector2 sub = Graphics::MeasureString(*drawer->titleLogo.subTitleFont, "Sub");
  ASSERT_EQ(texts("Sub").size(), 1u);
  EXPECT_EQ(texts("Fixture")[0]->dest.y, std::trunc(0.1f * (main.Y + 0.75f * sub.Y)));
  EXPECT_EQ(texts("Sub")[0]->dest.y, std::trunc(0.1f * (main.Y + 0.75f * sub.Y) + 0.75f * main.Y));
  EXPECT_EQ(texts("Sub")[0]->dest.x, std::trunc(480 - 0.5f * main.X + (main.X - sub.X) / 2));
}

TEST_F(TitleDrawerTest, TheTextEffects) {
  TitleScreen& t = *gs.title;
  t.titleMode = TitleScreen::TitleMode::Text;
  using E = TitleScreen::TitleTextEffect;
  struct Case {
    E effect;
    size_t calls;
    bool italic;
  };
  // None plain; Shadow the shadow then the text; Outline 8 + 1; Boild the bold outline
  // and the text three times a pixel apart (10 + 3); Italic the slanted text.
  const Case cases[] = {
      {E::None, 1, false}, {E::Shadow, 2, false}, {E::Outline, 9, false}, {E::Boild, 13, false}, {E::Italic, 1, true}};
  for (const Case& c : cases) {
    t.titleTextEffect = c.effect;
    make();
    drawer->Update();
    drawer->Update();
    draw(false);
    ASSERT_EQ(texts("Fixture").size(), c.calls) << static_cast<int>(c.effect);
    EXPECT_EQ(texts("Fixture").back()->style.italic, c.italic) << static_cast<int>(c.effect);
  }
  // The shadow: three pixels right and down, black at half the alpha.
  t.titleTextEffect = E::Shadow;
  make();
  drawer->Update();
  drawer->Update();
  draw(false);
  const Call& shadow = *texts("Fixture")[0];
  const Call& text = *texts("Fixture")[1];
  EXPECT_EQ(shadow.dest.x, text.dest.x + 3);
  EXPECT_EQ(shadow.dest.y, text.dest.y + 3);
  EXPECT_NEAR(shadow.style.textColor.a, 127 / 255.0f, 1e-4);
  EXPECT_EQ(shadow.style.textColor.r, 0);
}

TEST_F(TitleDrawerTest, TheVersionLabelIsLeftOutForOnePointZero) {
  make();
  open();
  drawer->version = "2.3";
  draw();
  const std::vector<const Call*> label = texts("Version:2.3");
  ASSERT_EQ(label.size(), 3u);  // two black copies one pixel right and down, then white
  EXPECT_EQ(label[0]->dest.x, label[2]->dest.x + 1);
  EXPECT_EQ(label[1]->dest.y, label[2]->dest.y + 1);
  EXPECT_EQ(label[0]->style.textColor.r, 0);
  EXPECT_NEAR(label[2]->style.textColor.r, 1, 1e-5);
  EXPECT_EQ(label[2]->dest.x, 3);
  drawer->version = "1.0";
  draw();
  EXPECT_TRUE(texts("Version:1.0").empty());
}

// ---------------------------------------------------------------- step routines

// An object of the drawer's kinds with no image.
struct Probe : TitleDrawer::Cursor {};

// Steps until the routine ends (at most limit steps); the number of steps it took.
int stepsToEnd(TitleDrawer::TitleObjectBase& o, int limit = 1000) {
  for (int n = 1; n <= limit; ++n)
    if (!o.AnimationThread->MoveNext()) return n;
  return -1;
}

TEST(TitleAnimation, NothingClearsThePlayFlagAtItsFirstStep) {
  GameMain::sLastElapsed = 1.0f / 60;
  Probe o;
  o.isPlayAnimation = true;
  o.StartAnimation(&TitleDrawer::AnimationNothing);
  EXPECT_TRUE(o.isPlayAnimation);  // made, not stepped
  o.UpdateAnimation();
  EXPECT_FALSE(o.isPlayAnimation);
  o.UpdateAnimation();
  EXPECT_FALSE(o.isPlayAnimation);
  GameMain::reset();
}

TEST(TitleAnimation, TheTimedBuildingBlockSeesEveryFrameBelowItsLength) {
  GameMain::sLastElapsed = 1.0f / 30;  // two frames a step
  Probe o;
  std::vector<float> seen;
  int exits = 0;
  o.isPlayAnimation = true;
  o.animationFrameCount = 99;  // the first step starts it from 0
  o.AnimationThread = TitleDrawer::Animation(
      o, 7, [&] { seen.push_back(o.animationFrameCount); }, [&] { ++exits; });
  EXPECT_EQ(stepsToEnd(o), 5);
  EXPECT_EQ(seen, (std::vector<float>{0, 2, 4, 6}));
  EXPECT_FALSE(o.isPlayAnimation);
  EXPECT_EQ(exits, 1);
  EXPECT_FALSE(o.AnimationThread->MoveNext());  // ended: later steps do nothing
  EXPECT_EQ(exits, 1);
  // The endless one neither resets the count nor ends.
  o.animationFrameCount = 5;
  seen.clear();
  o.AnimationThread = TitleDrawer::AnimationLoop(o, [&] { seen.push_back(o.animationFrameCount); });
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(o.AnimationThread->MoveNext());
  EXPECT_EQ(seen, (std::vector<float>{5, 7, 9}));
  GameMain::reset();
}

TEST(TitleAnimation, OpeningsEndOnTimeWithExactEndValuesAtSixtyAndThirtyFrames) {
  using Maker = std::unique_ptr<TitleDrawer::StepRoutine> (*)(TitleDrawer::TitleObjectBase&);
  struct Case {
    const char* name;
    Maker make;
    int fps;
    int flagClearedAt;  // the step whose end finds the flag cleared
    xna::Vector2 offsetAtFirstStep;
  };
  // A 60-frame fade: loop steps see t = 0..59, the 61st step ends it (at 30 fps t = 0..58
  // in 30 steps, the 31st ends it). Slides take 90 frames; the pop-up 16 + 6 + 60 frames
  // with the two resets: 17 + 6 + 59 loop steps, then the end, 82 frames after the first.
  const Case cases[] = {
      {"fade", &TitleDrawer::AnimationFadeIn, 60, 61, {0, 0}},
      {"fade", &TitleDrawer::AnimationFadeIn, 30, 31, {0, 0}},
      {"pop-up", &TitleDrawer::AnimationPopUp, 60, 83, {0, 0}},
      {"pop-up", &TitleDrawer::AnimationPopUp, 30, 42, {0, 0}},
      {"left", &TitleDrawer::AnimationSlideInFromLeft, 60, 91, {1, 0}},
      {"right", &TitleDrawer::AnimationSlideInFromRight, 30, 46, {-1, 0}},
      {"top", &TitleDrawer::AnimationSlideInFromTop, 60, 91, {0, 1}},
      {"bottom", &TitleDrawer::AnimationSlideInFromBottom, 30, 46, {0, -1}},
  };
  for (const Case& c : cases) {
    atFps(c.fps);
    Probe o;
    o.StartAnimation(c.make);
    o.UpdateAnimation();
    EXPECT_TRUE(o.isPlayAnimation) << c.name << " " << c.fps;
    EXPECT_EQ(o.animationOffset.X, c.offsetAtFirstStep.X) << c.name;
    EXPECT_EQ(o.animationOffset.Y, c.offsetAtFirstStep.Y) << c.name;
    int step = 1;
    while (o.isPlayAnimation && step < 500) {
      o.UpdateAnimation();
      ++step;
    }
    EXPECT_EQ(step, c.flagClearedAt) << c.name << " " << c.fps;
    EXPECT_FALSE(o.AnimationThread->MoveNext()) << c.name << ": ends at the step after";
    EXPECT_EQ(o.color, xna::Color::White) << c.name;
    EXPECT_EQ(o.animationOffset.X, 0) << c.name;
    EXPECT_EQ(o.animationOffset.Y, 0) << c.name;
    EXPECT_EQ(o.animationScale.X, 1) << c.name;
  }
  GameMain::reset();
}

TEST(TitleAnimation, ThePopUpGrowsPastFullSizeAndSettles) {
  atFps(60);
  Probe o;
  o.StartAnimation(&TitleDrawer::AnimationPopUp);
  o.UpdateAnimation();  // t = 0: half size, invisible
  EXPECT_FLOAT_EQ(o.animationScale.X, 0.5f);
  EXPECT_EQ(o.color.A, 0);
  for (int i = 0; i < 8; ++i) o.UpdateAnimation();  // t = 8
  EXPECT_FLOAT_EQ(o.animationScale.X, 0.85f);
  EXPECT_EQ(o.color.A, 127);
  for (int i = 0; i < 8; ++i) o.UpdateAnimation();  // t = 16: 1.2, white, phase 1 from 0
  EXPECT_NEAR(o.animationScale.X, 1.2f, 1e-6);
  EXPECT_EQ(o.color, xna::Color::White);
  EXPECT_EQ(o.animationFrameCount, 1);
  for (int i = 0; i < 3; ++i) o.UpdateAnimation();  // t = 3 of 6: 1.1
  EXPECT_NEAR(o.animationScale.X, 1.1f, 1e-6);
  for (int i = 0; i < 3; ++i) o.UpdateAnimation();  // t = 6: 1.0, phase 2 from 0
  EXPECT_NEAR(o.animationScale.X, 1.0f, 1e-6);
  EXPECT_EQ(o.animationFrameCount, 1);
  GameMain::reset();
}

TEST(TitleAnimation, CursorLoopsSwapOnTheFirstStepAtOrPastTheirPeriod) {
  struct Sample {
    int step;  // steps taken
    float value;
  };
  struct Case {
    const char* name;
    std::unique_ptr<TitleDrawer::StepRoutine> (*make)(TitleDrawer::TitleObjectBase&);
    int fps;
    bool scale;
    std::vector<Sample> samples;
  };
  const Case cases[] = {
      // 60 frames down, 60 up: t = 30 gives 127; t = 60 swaps to 0 and climbs.
      {"fade", &TitleDrawer::AnimationLoopFade, 60, false, {{1, 255}, {31, 127}, {60, 4}, {61, 0}, {121, 255}}},
      {"fade", &TitleDrawer::AnimationLoopFade, 30, false, {{1, 255}, {16, 127}, {31, 0}, {61, 255}}},
      // 30 frames shown, 30 hidden.
      {"flash", &TitleDrawer::AnimationLoopFlash, 60, false, {{1, 255}, {30, 255}, {31, 0}, {60, 0}, {61, 255}}},
      {"flash", &TitleDrawer::AnimationLoopFlash, 30, false, {{15, 255}, {16, 0}, {31, 255}}},
      // 20 frames growing to 1.2, 20 shrinking.
      {"pan", &TitleDrawer::AnimationLoopPan, 60, true, {{1, 1.0f}, {11, 1.1f}, {21, 1.2f}, {31, 1.1f}, {41, 1.0f}}},
      {"pan", &TitleDrawer::AnimationLoopPan, 30, true, {{6, 1.1f}, {11, 1.2f}, {21, 1.0f}}},
  };
  for (const Case& c : cases) {
    atFps(c.fps);
    Probe o;
    o.StartAnimation(c.make);
    int taken = 0;
    for (const Sample& s : c.samples) {
      while (taken < s.step) {
        o.UpdateAnimation();
        ++taken;
      }
      EXPECT_TRUE(o.isPlayAnimation) << c.name;
      if (c.scale)
        EXPECT_NEAR(o.animationScale.X, s.value, 1e-5) << c.name << " " << c.fps << " step " << s.step;
      else
        EXPECT_EQ(o.color.A, s.value) << c.name << " " << c.fps << " step " << s.step;
    }
  }
  GameMain::reset();
}

TEST_F(TitleDrawerTest, RestartingTheCursorFadeShowsItAtOnceAndFadesDownAgain) {
  gs.title->cursorAnimation = TitleScreen::CursorAnimation::Blink;
  make();
  open();
  for (int i = 0; i < 80; ++i) drawer->Update();  // climbing again from 0
  EXPECT_LT(drawer->cursor.color.A, 255);
  drawer->ResetCursorAnimation();
  EXPECT_EQ(drawer->cursor.color, xna::Color::White);
  drawer->Update();  // the new loop's first step: t = 0
  EXPECT_EQ(drawer->cursor.color.A, 255);
  drawer->Update();  // t = 1, downward: 255 x 59 / 60
  EXPECT_EQ(drawer->cursor.color.A, 250);
}

TEST(TitleObjects, TheSlideOffsetPutsTheAnchorOffScreen) {
  Probe o;
  o.position = xna::Vector2(300, 100);
  struct Case {
    float ox, oy, x, y;
  };
  // +1: the anchor at -W/2 (or above the screen); -1: at 1.5 W (or below it); halfway between.
  const Case cases[] = {{0, 0, 300, 100},  {1, 0, -480, 100}, {-1, 0, 1440, 100},
                        {0, 1, 300, -270}, {0, -1, 300, 810}, {0.5f, -0.5f, -90, 455}};
  for (const Case& c : cases) {
    o.animationOffset = xna::Vector2(c.ox, c.oy);
    const xna::Vector2 p = o.CalcPositionAddAnimation(960, 540);
    EXPECT_FLOAT_EQ(p.X, c.x) << c.ox << " " << c.oy;
    EXPECT_FLOAT_EQ(p.Y, c.y) << c.ox << " " << c.oy;
  }
  // Resetting leaves the play flag alone.
  o.isPlayAnimation = true;
  o.ResetAnimationValue();
  EXPECT_TRUE(o.isPlayAnimation);
  EXPECT_EQ(o.animationOffset.X, 0);
}

}  // namespace
