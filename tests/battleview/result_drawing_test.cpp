// The result screen's drawing: the hero panel's level texts and gauge, a mirrored panel, the
// item cells' scale and new mark, the 3D rows of three and the level-up panels' heights.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battleview/result_status_window_drawer.h"
#include "battleview/result_viewer.h"
#include "data/window.h"
#include "view_fixture.h"

namespace battle_test {
namespace {

using BattleView::ResultStatusWindowDrawer;
using BattleView::ResultViewer;

// The result screen is drawn through a recording sprite batch, and the tests read positions,
// sizes, colours and texts back from its list of draw calls. The base fixture builds a panel frame
// and a three-image gauge for tests that draw one hero panel directly. The derived fixture runs
// the whole viewer inside a started battle and then sets its state by hand or by updates. Calls
// are picked out by image id, so pictures to be told apart need images of their own. The list is
// emptied before a drawing that is to be measured, or older calls would count too.
class ResultDrawingTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    // Registered before the loads below, under the names without the leading "./". Mark and icons
    // are not loaded here: the catalog records of the derived fixture name them.
    for (const char* name : {"res/battle/panel.png", "res/battle/base.png", "res/battle/fill.png",
                             "res/battle/full.png", "res/battle/mark.png", "res/battle/icons.png"})
      resources.add(name, testing_support::pngBytes(32, 32, std::vector<uint8_t>(32 * 32 * 4, 255)));
    frameImage = Engine::Graphics::LoadImage("./res/battle/panel.png", 0, 0);
    baseImage = Engine::Graphics::LoadImage("./res/battle/base.png", 0, 0);
    fillImage = Engine::Graphics::LoadImage("./res/battle/fill.png", 0, 0);
    fullImage = Engine::Graphics::LoadImage("./res/battle/full.png", 0, 0);
    // Borders of 8 at top and bottom add up to 16, the height at which the hero panel draws its
    // gauge. The frame's record keeps the borders it is constructed with.
    gaugeRecord.top = gaugeRecord.bottom = gaugeRecord.left = gaugeRecord.right = 8;
    frame = std::make_unique<Engine::WindowDrawer>(&frameRecord, frameImage);
    base = std::make_unique<Engine::WindowDrawer>(&gaugeRecord, baseImage);
    fill = std::make_unique<Engine::WindowDrawer>(&gaugeRecord, fillImage);
    full = std::make_unique<Engine::WindowDrawer>(&gaugeRecord, fullImage);
    gauge = std::make_unique<Engine::GaugeDrawer>(base.get(), fill.get(), full.get());
  }
  void TearDown() override {
    // The gauge was built on raw pointers to base, fill and full, so it goes before them. The
    // images are given back while the set-up they were loaded under still stands.
    gauge.reset();
    for (int id : {frameImage, baseImage, fillImage, fullImage}) Engine::Graphics::UnloadImage(id);
    ViewTest::TearDown();
  }
  static std::vector<DrawCall> textCalls() { return texts(); }

  // The drawers hold addresses of these records. Members are destroyed in reverse order, so
  // records declared first outlive the drawers declared after them.
  Common::Rom::Window frameRecord, gaugeRecord;
  int frameImage = -1, baseImage = -1, fillImage = -1, fullImage = -1;
  std::unique_ptr<Engine::WindowDrawer> frame, base, fill, full;
  std::unique_ptr<Engine::GaugeDrawer> gauge;
};

TEST_F(ResultDrawingTest, TheLevelLineShowsTheGainedLevelInGreenPastTheArrow) {
  ResultStatusWindowDrawer d(frame.get(), gauge.get());
  EXPECT_EQ(d.LevelLabelText, "Lv");
  EXPECT_EQ(d.ExpLabelText, "EXP");
  struct Case {
    int current, next;
    std::string white;
    std::string green;  // empty: none
  };
  // Equal levels give one white text and no arrow. A gain of two levels, 5 to 7, shows the final
  // level and not the one between.
  const Case cases[] = {{5, 5, "5", ""}, {5, 6, "5 → ", "6"}, {5, 7, "5 → ", "7"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.white + c.green);
    // Without this the indices below would point into the panel of the case before.
    VantorGfx::SpriteBatch::drawCalls.clear();
    ResultStatusWindowDrawer::StatusData s{"Aria", c.current, c.next, 0.5f};
    d.Draw(s, {100, 200});
    const auto t = textCalls();
    // Name, level label, level text, [green level], exp label.
    ASSERT_EQ(t.size(), c.green.empty() ? 4u : 5u);
    EXPECT_EQ(t[0].text, "Aria");
    // Offsets count from the panel's position (100, 200): the name starts 8 to the right, the
    // level text 62 to the right and 24 down.
    EXPECT_FLOAT_EQ(t[0].dest.x, 108);
    EXPECT_EQ(t[2].text, c.white);
    EXPECT_FLOAT_EQ(t[2].dest.x, 162);
    EXPECT_FLOAT_EQ(t[2].dest.y, 224);
    expectColor(xna::Color::White, t[2].style.textColor, "the level text");
    if (!c.green.empty()) {
      EXPECT_EQ(t[3].text, c.green);
      // Placed by the width at scale 1, though drawn at 0.85.
      EXPECT_FLOAT_EQ(t[3].dest.x, 162 + d.textDrawer->MeasureString(c.white).X);
      expectColor(xna::Color::LawnGreen, t[3].style.textColor, "the gained level");
    }
  }
}

// The gauge swaps pictures at the top: at 1.0 the full image is drawn and the fill image is not,
// at 0.5 the other way round.
TEST_F(ResultDrawingTest, AFullGaugeShowsItsFullFrameAndAMirroredPanelCoversTheSameRectangle) {
  ResultStatusWindowDrawer d(frame.get(), gauge.get());
  ResultStatusWindowDrawer::StatusData s{"Aria", 99, 99, 1.0f};
  d.Draw(s, {100, 200});
  EXPECT_FALSE(callsOf(fullImage).empty()) << "the full-gauge frame";
  EXPECT_TRUE(callsOf(fillImage).empty());
  VantorGfx::SpriteBatch::drawCalls.clear();
  s.GaugeParcent = 0.5f;
  d.Draw(s, {100, 200});
  EXPECT_TRUE(callsOf(fullImage).empty());
  ASSERT_FALSE(callsOf(fillImage).empty());
  // The gauge at (162, 250), 110 x 16, half of it filled.
  float lo = 1e9f, hi = -1e9f;
  // The fill is drawn in pieces, so its extent is the smallest left and the largest right edge:
  // 162 to 217, which is 110 x 0.5 = 55 wide.
  for (const DrawCall& c : callsOf(fillImage)) {
    lo = std::min(lo, c.dest.x);
    hi = std::max(hi, c.dest.x + c.dest.width);
  }
  EXPECT_FLOAT_EQ(lo, 162);
  EXPECT_FLOAT_EQ(hi - lo, 55);

  // Draws the panel at (300, 100) in the given size and returns the frame's left and right edges,
  // whether a piece was mirrored, and the x of the name.
  const auto frameSpan = [&](xna::Vector2 size) {
    VantorGfx::SpriteBatch::drawCalls.clear();
    d.Draw(s, {300, 100}, size, xna::Color::White);
    float l = 1e9f, r = -1e9f;
    bool mirrored = false;
    for (const DrawCall& c : callsOf(frameImage)) {
      // A piece of negative width has its left edge at x + width, so both ends enter the minimum
      // and the maximum.
      l = std::min(l, std::min(c.dest.x, c.dest.x + c.dest.width));
      r = std::max(r, std::max(c.dest.x, c.dest.x + c.dest.width));
      // Mirroring may be expressed in the source or in the destination rectangle; either counts.
      mirrored |= c.src.width < 0 || c.dest.width < 0;
    }
    const auto t = textCalls();
    return std::tuple{l, r, mirrored, t.empty() ? 0.0f : t[0].dest.x};
  };
  const auto [l1, r1, m1, name1] = frameSpan({192, 72});
  // A width of -192 still covers 300 to 492. The sign turns the picture round and does not move
  // the panel to the left of its position.
  const auto [l2, r2, m2, name2] = frameSpan({-192, 72});
  EXPECT_FLOAT_EQ(l1, 300);
  EXPECT_FLOAT_EQ(r1, 492);
  EXPECT_FLOAT_EQ(l2, l1);
  EXPECT_FLOAT_EQ(r2, r1);
  EXPECT_FALSE(m1);
  EXPECT_TRUE(m2) << "each piece mirrored";
  EXPECT_FLOAT_EQ(name2, name1) << "the contents are laid out the same way";
}

// The area is 428 wide: 856 is shrunk to 428 / 856 = 0.5, while 300 fits and is not enlarged. A
// width of 0 gives 1 instead of a division by zero.
TEST_F(ResultDrawingTest, AnItemTextFitsItsAreaAndAnEmptyOneStaysAtScaleOne) {
  EXPECT_FLOAT_EQ(ResultViewer::ItemTextScale(856), 0.5f);
  EXPECT_FLOAT_EQ(ResultViewer::ItemTextScale(300), 1.0f);
  EXPECT_FLOAT_EQ(ResultViewer::ItemTextScale(428), 1.0f);
  EXPECT_FLOAT_EQ(ResultViewer::ItemTextScale(0), 1.0f);
}

// The viewer here is made by the battle driver, which owns it, so the references the helpers hand
// out last as long as the driver does.
class ResultScreenDrawTest : public ResultDrawingTest {
 protected:
  // Makes a battle of one hero against one monster and starts the result screen with the given
  // number of distinct drops, without experience or money.
  ResultViewer& screen(bool modern, int drops) {
    if (modern) {
      settings->battleType = Common::Rom::GameSettings::BattleType::MODERN;
      settings->battleWinBgm = Guid::NewGuid();
    }
    // The panels take the frame layout of the window named "battle_message".
    add<Common::Rom::Window>("battle_message").path = "res/battle/panel.png";
    auto& sheet = add<Common::Rom::Icon>("Icons");
    sheet.path = "res/battle/icons.png";
    auto& marks = add<Common::Rom::Icon>("Marks");
    marks.path = "res/battle/mark.png";
    // The mark lies on a sheet other than the items' icons, so its draw calls can be recognised by
    // image id.
    settings->newItemIcon = {marks.guId, 1, 2};
    auto& rom = addHeroRecord("Aria");
    addMember(rom);
    for (int i = 0; i < drops; ++i) {
      auto& it = add<Common::Rom::Item>("Drop " + std::to_string(i));
      it.icon = {sheet.guId, static_cast<std::uint8_t>(i % 8), 0};
      items.push_back(&it);
    }
    BattleSequenceManager::Makers makers;
    makers.result = [](Engine::GameMain* owner) -> std::unique_ptr<Battle::ResultViewer> {
      return std::make_unique<ResultViewer>(owner);
    };
    makeDriver(std::move(makers));
    start({addMonster("Slime", 10).guId});
    // The cast holds because the maker above put this very type into the driver.
    auto& rv = static_cast<ResultViewer&>(*driver->resultViewer);
    std::vector<Battle::BattlePlayerData*> heroes(driver->playerData.begin(), driver->playerData.end());
    // The rewards go in before Start, which begins the sequence of states over them.
    rv.SetResultData(heroes, 0, 0, items, party.get());
    rv.Start();
    return rv;
  }
  // Where the icons of the items are drawn, in order.
  std::vector<std::pair<float, float>> iconCells(const ResultViewer& rv) {
    std::vector<std::pair<float, float>> out;
    // The drops share one sheet, so the first item's image id finds the icons of them all. At
    // least one drop is needed, as items[0] is read.
    const int id = rv.itemIconTable.at(items[0]);
    for (const DrawCall& c : callsOf(id)) out.emplace_back(c.dest.x, c.dest.y);
    return out;
  }
  std::vector<const Common::Rom::Item*> items;
};

TEST_F(ResultScreenDrawTest, TheThreeDFormPutsTheItemsInRowsOfThree) {
  ResultViewer& rv = screen(true, 4);
  // The blocks are switched on by hand, so no updates are needed to reach the item block.
  rv.resultWindowInfo = ResultViewer::Title | ResultViewer::Item;
  VantorGfx::SpriteBatch::drawCalls.clear();
  rv.Draw();
  // Columns are 280 apart and rows 32: the fourth item wraps from x = 656 back to (96, 128).
  const std::vector<std::pair<float, float>> want = {{96, 96}, {376, 96}, {656, 96}, {96, 128}};
  EXPECT_EQ(iconCells(rv), want);
  EXPECT_EQ(callsOf(rv.result3dImageId).size(), 1u) << "the background";
}

TEST_F(ResultScreenDrawTest, TheNewMarkShowsOnlyInItsBlinkPhasesAndIsNotFaded) {
  ResultViewer& rv = screen(false, 7);
  // Seven drops exceed the page of six, so after 38 updates the screen waits for the page to be
  // turned and the blink can run undisturbed.
  for (int i = 0; i < 38; ++i) rv.Update();
  ASSERT_EQ(rv.resultState, ResultViewer::ResultState::ItemNextPage);
  // Draws without updating, so repeated calls do not move the blink on.
  const auto marks = [&] {
    VantorGfx::SpriteBatch::drawCalls.clear();
    rv.Draw();
    std::vector<DrawCall> out;
    for (const DrawCall& c : callsOf(rv.systemIconImageId)) out.push_back(c);
    return out;
  };
  EXPECT_TRUE(marks().empty()) << "hidden until the first blink";
  for (int i = 0; i < 29; ++i) rv.Update();
  EXPECT_TRUE(marks().empty());
  // The thirtieth update since the wait began turns the mark on.
  rv.Update();
  const auto shown = marks();
  EXPECT_EQ(shown.size(), 6u) << "every new item of the page";
  rv.alphaForProcessDropItem = 0.5f;
  ASSERT_FALSE(marks().empty());
  expectColor(xna::Color::White, marks()[0].col, "the mark is not faded");
  for (int i = 0; i < 30; ++i) rv.Update();
  EXPECT_TRUE(marks().empty()) << "30 frames on, 30 off";
}

TEST_F(ResultScreenDrawTest, LevelUpPanelsHaveNoHeightAtTheStartAndSkillPanelsStackUp) {
  ResultViewer& rv = screen(false, 0);
  // The level-up is written straight into the hero's data, as no experience was won.
  auto& r = rv.characterLevelUpData[0];
  r.onLevelUpEffect = true;
  r.onLevelUpText = true;
  r.learnSkills = {"Spark", "Gale Blade"};
  const xna::Vector2 s = rv.resultStatusDrawPosition[0];
  // Sets how far the panels are open, draws, and returns top and height of the level-up panel
  // first and of the skill panels second.
  const auto heights = [&](float t) {
    rv.levelupWindowSizeTweener.CurrentValue = t;
    VantorGfx::SpriteBatch::drawCalls.clear();
    rv.Draw();
    std::vector<std::pair<float, float>> out;  // top and height of each panel's centre piece
    for (int id : {rv.levelupWindowDrawer->windowImageId, rv.learnSkillWindowDrawer->windowImageId}) {
      float top = 1e9f, bottom = -1e9f;
      for (const DrawCall& c : callsOf(id)) {
        top = std::min(top, c.dest.y);
        bottom = std::max(bottom, c.dest.y + c.dest.height);
      }
      out.emplace_back(top, bottom - top);
    }
    return out;
  };
  rv.levelupWindowSizeTweener.CurrentValue = 0;
  VantorGfx::SpriteBatch::drawCalls.clear();
  rv.Draw();
  // Checked piece by piece: with nothing drawn, the minimum and maximum in heights() would keep
  // their starting values of 1e9.
  for (int id : {rv.levelupWindowDrawer->windowImageId, rv.learnSkillWindowDrawer->windowImageId})
    for (const DrawCall& c : callsOf(id)) EXPECT_LE(c.dest.height, 0.0f) << "no height at t = 0";
  const auto open = heights(1);
  EXPECT_FLOAT_EQ(open[0].first, s.Y - 32) << "the level-up panel on top of the status panel";
  EXPECT_FLOAT_EQ(open[0].second, 32);
  // Two one-line skills: the first ends at the level-up panel's top, the second 40 above.
  EXPECT_FLOAT_EQ(open[1].first, s.Y - 32 - 32 - 40 - 32);
  // With the status panel at Y = 300, the level-up panel spans 268 to 300 and the skills 164 to
  // 268: 32 for each skill and a gap of 40 between them.
  EXPECT_FLOAT_EQ(open[1].second, 32 + 40 + 32);
}

}  // namespace
}  // namespace battle_test
