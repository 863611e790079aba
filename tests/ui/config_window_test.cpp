// The options screen: the rows from the play's options, left and right without wrapping and
// silent at the ends, the master volumes heard at once while the options change only by
// Apply, restoring the defaults, and the touch areas: the arrows as held keys, the gauges'
// ends giving 0 and 100.
#include "ui/config_window.h"

#include "binding/controller.h"
#include "binding/host_input.h"
#include "host/input_state.h"
#include "support/sdl_events.h"
#include "ui_fixture.h"

namespace ui_test {
namespace {

using Orvel::Common::GameData::SystemData;
using Orvel::UI::ConfigWindow;

class ConfigWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    auto& g = *settings.glossary;
    g.bgm = "Music";
    g.se = "Sound";
    g.message_speed = "Text speed";
    g.cursor_position = "Cursor";
    g.restore_defaults = "Defaults";
    g.message_moment = "Instant";
    g.message_fast = "Fast";
    g.message_normal = "Normal";
    g.message_slow = "Slow";
    g.config_memory = "Keep";
    g.config_not_memory = "Reset";
    SystemData& s = options();
    s.bgmVolume = 80;
    s.seVolume = 60;
    s.messageSpeed = SystemData::MessageSpeed::NORMAL;
    s.cursorPosition = SystemData::CursorPosition::NOT_KEEP;
  }
  void TearDown() override {
    VantorIO::useHostInput(nullptr);
    VantorIO::Controller::reset();
    SystemData::reset();
    WindowTest::TearDown();
  }
  SystemData& options() { return *game->data->system; }
  // The title's rectangle; the frame's 12-pixel edges leave 912 x 462 inside, rows 49 high
  // every 65 pixels, contents from (28, 29) on the screen.
  void open() {
    w.Initialize(pset, 484, 260, 936, 486);
    w.Show();
    for (int i = 0; i < 9; ++i) w.Update();
    ASSERT_EQ(w.windowState, CommonWindow::WindowState::SHOW_WINDOW);
    sounds();
  }
  void step(Keys keys) {
    press(keys);
    w.Update();
    release();
  }
  void touch(Uint32 type, float x, float y) {
    in.setClock(++frame_, 0);
    in.handleEvent(testing_support::scriptTouchEvent(type, 1, x, y));
    w.editValuesByTouch({x, y});
  }

  ConfigWindow w;
  host::InputState in;
  int frame_ = 0;
};

TEST_F(ConfigWindowTest, RowsLabelsAndLayoutFromThePlaysOptions) {
  open();
  EXPECT_EQ(w.strs, (std::vector<std::string>{"Music", "Sound", "Text speed", "Cursor", "Defaults"}));
  EXPECT_EQ(w.settings, (std::array<int, 4>{80, 60, 2, 1}));
  EXPECT_EQ(w.maxIndexes, (std::array<int, 4>{100, 100, 3, 1}));
  EXPECT_EQ(w.maxItems, 5);
  EXPECT_EQ(w.itemHeight, 49);  // 462 / 8, less (48 + 20) / 8
  EXPECT_EQ(w.itemOffset, 16);
  EXPECT_EQ(w.valueAreaLeft(), 364);  // the 24-pixel arrow + 340
  EXPECT_EQ(w.valueAreaWidth(), 504);
  EXPECT_TRUE(w.disableLeftAndRight);
}

TEST_F(ConfigWindowTest, LeftAndRightStopAtTheEndsSilentlyAndOnlyApplyWritesTheOptions) {
  options().bgmVolume = 99;
  options().messageSpeed = SystemData::MessageSpeed::SLOW;
  open();
  struct Case {
    int row;
    Keys key;
    int value;
    const char* sound;
  } const cases[] = {
      {0, Keys::RIGHT, 100, "select"}, {0, Keys::RIGHT, 100, ""},  // the music at 100
      {2, Keys::RIGHT, 3, ""},         {2, Keys::LEFT, 2, "select"}, {2, Keys::LEFT, 1, "select"},
      {2, Keys::LEFT, 0, "select"},    {2, Keys::LEFT, 0, ""},  // no wrap at either end
      {3, Keys::LEFT, 0, "select"},    {3, Keys::LEFT, 0, ""},       {3, Keys::RIGHT, 1, "select"},
      {3, Keys::RIGHT, 1, ""},
  };
  for (const Case& c : cases) {
    w.selected = c.row;
    step(c.key);
    EXPECT_EQ(w.settings[static_cast<size_t>(c.row)], c.value) << "row " << c.row;
    EXPECT_EQ(sounds(), c.sound) << "row " << c.row << " at " << c.value;
    EXPECT_EQ(w.selected, c.row) << "left and right do not move the cursor";
  }
  EXPECT_FLOAT_EQ(Audio::getMasterBgmVolume(), 1.0f) << "heard at once";
  EXPECT_EQ(options().bgmVolume, 99) << "the options wait for Apply";
  w.Apply();
  EXPECT_EQ(options().bgmVolume, 100);
  EXPECT_EQ(options().messageSpeed, SystemData::MessageSpeed::IMMEDIATE);
  EXPECT_EQ(options().cursorPosition, SystemData::CursorPosition::NOT_KEEP);

  // On the return box the keys change nothing.
  w.selected = 1;
  w.returnSelected = ConfigWindow::RETURN_DOWN;
  step(Keys::LEFT);
  EXPECT_EQ(w.settings[1], 60);
  EXPECT_EQ(sounds(), "");
}

TEST_F(ConfigWindowTest, RestoreDefaultsChangesTheValuesAndTheOptionsAtOnce) {
  SystemData::sDefaultBgmVolume = 70;
  SystemData::sDefaultSeVolume = 50;
  open();
  w.RestoreDefaults();
  EXPECT_EQ(w.settings, (std::array<int, 4>{70, 50, 1, 0}));  // FAST, KEEP
  EXPECT_EQ(options().bgmVolume, 70);
  EXPECT_EQ(options().cursorPosition, SystemData::CursorPosition::KEEP);
  EXPECT_FLOAT_EQ(Audio::getMasterSeVolume(), 0.5f);
  EXPECT_EQ(w.windowState, CommonWindow::WindowState::SHOW_WINDOW);
}

TEST_F(ConfigWindowTest, TouchOnTheGaugesAndTheArrows) {
  VantorIO::useHostInput(&in);
  open();
  // Row 0's value area lies at x 392..896, y 29..78; row 1's at y 94..143.
  struct Case {
    float x, y;
    int row, value;
  } const cases[] = {
      {392, 40, 0, 0},    // the far left end
      {896, 40, 0, 100},  // the far right end: 504 / 504 x 101 is held at 100
      {644, 40, 0, 50},   // the middle: 252 / 504 x 101 = 50.5
      {644, 100, 1, 50},  // row 1 highlighted and set
      {391, 100, 1, 50},  // left of the area: nothing
      {644, 80, 1, 50},   // between the rows: nothing
  };
  for (const Case& c : cases) {
    touch(SDL_FINGERDOWN, c.x, c.y);
    EXPECT_EQ(w.selected, c.row) << c.x << "," << c.y;
    EXPECT_EQ(w.settings[static_cast<size_t>(c.row)], c.value) << c.x << "," << c.y;
    touch(SDL_FINGERUP, c.x, c.y);
  }
  EXPECT_EQ(sounds(), "select") << "a release on a volume row";
  EXPECT_FLOAT_EQ(Audio::getMasterSeVolume(), 0.5f) << "applied on release";

  // Row 1's arrows: y 94 + (49 - 32) / 2 = 102 .. 134; left at x 348..372, right at 916..940.
  touch(SDL_FINGERDOWN, 360, 110);
  EXPECT_TRUE(VantorIO::Controller::repeatTouchLeft);
  EXPECT_FALSE(VantorIO::Controller::repeatTouchRight);
  touch(SDL_FINGERMOTION, 930, 110);
  EXPECT_FALSE(VantorIO::Controller::repeatTouchLeft);
  EXPECT_TRUE(VantorIO::Controller::repeatTouchRight);
  touch(SDL_FINGERUP, 930, 110);
  EXPECT_FALSE(VantorIO::Controller::repeatTouchLeft || VantorIO::Controller::repeatTouchRight);
}

TEST_F(ConfigWindowTest, TheRowsAndTheReturnBoxAreTouchedWhereTheyAreDrawnUnderTheLabels) {
  open();
  // The box: the label column's 320 x 48 at the bottom, on the screen x 28..348, y 443..491.
  w.clickSelect({700, 470});
  EXPECT_EQ(w.returnSelected, ConfigWindow::RETURN_NONE) << "right of the drawn box";
  w.clickSelect({180, 470});
  EXPECT_NE(w.returnSelected, ConfigWindow::RETURN_NONE);
  w.clickSelect({180, 470});
  EXPECT_EQ(w.result, -2);
  // Row 2's label at y 159..208; right of the column the value area is editValuesByTouch's.
  w.result = -1;
  w.clickSelect({180, 180});
  EXPECT_EQ(w.selected, 2);
  EXPECT_EQ(w.returnSelected, ConfigWindow::RETURN_NONE);
  w.clickSelect({700, 245});
  EXPECT_EQ(w.selected, 2);
}

}  // namespace
}  // namespace ui_test
