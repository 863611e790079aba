// The system commands on the headless harness: the save and item screens with their wait and
// their lock count (also for a runner stopped meanwhile), the end of the game, the three
// switches, the script-extension and rewarded-video hooks, and the throw-away flow.
#include <gtest/gtest.h>

#include "script/system_commands.h"
#include "window_doubles.h"

namespace script_test {
namespace {

using Strings = std::vector<std::string>;

class SystemCommandsTest : public WindowCommandTest {};

// Both commands share one contract: the runner waits for as long as the menu reports closing, then
// gives back its locks and goes on to the mark.
TEST_F(SystemCommandsTest, SaveAndItemScreensWaitWhileTheMenuIsClosing) {
  open();
  for (Kind kind : {Kind::SAVE, Kind::ITEMMENU}) {
    recorded.clear();
    menu->screens.clear();
    // Set before play, because the lines already run there: with the flag false the wait would be
    // over before the checks below could see it.
    menu->closing = true;
    auto r = play({cmd(kind), mark()}, character("Sage"));
    EXPECT_EQ(menu->screens, Strings{kind == Kind::SAVE ? "save" : "item"});
    // One command holds two locks, and both must be gone once the wait ends, or the player would
    // stay locked.
    EXPECT_EQ(scene().playerLocked(), 2);
    EXPECT_EQ(scene().excludedScript, r);
    frame();
    EXPECT_TRUE(recorded.empty());
    menu->closing = false;
    frame();
    EXPECT_EQ(recorded, Strings{"1"});
    EXPECT_EQ(scene().playerLocked(), 0);
    EXPECT_EQ(scene().excludedScript, nullptr);
    r->finalize();
  }
}

TEST_F(SystemCommandsTest, MenuScreensRefusedInBattleAndGivenBackWhenStopped) {
  open();
  // In battle the command opens no screen and does not wait, so the mark is already recorded when
  // play returns.
  scene().isBattle_ = true;
  play({cmd(Kind::SAVE), mark()});
  EXPECT_TRUE(menu->screens.empty());
  EXPECT_EQ(recorded, Strings{"1"});
  scene().isBattle_ = false;

  menu->closing = true;
  auto r = play({cmd(Kind::ITEMMENU), mark()});
  EXPECT_EQ(scene().playerLocked(), 2);
  // The closing flag is still true here, so the count can only return to 0 through finalize, not
  // through the normal end of the wait.
  r->finalize();  // stopped while the screen is up
  EXPECT_EQ(scene().playerLocked(), 0);
}

TEST_F(SystemCommandsTest, ExitKeepsTheMutexAndEndsThePlay) {
  open();
  auto r = play({cmd(Kind::EXIT, 0), mark()});
  EXPECT_EQ(scene().reservedScene, MapScene::Scenes::TITLE);
  EXPECT_EQ(scene().excludedScript, r) << "kept";
  EXPECT_FALSE(scene().isGameOver);
  r->finalize();
  // Put back by hand so that the cases below start from NONE and null, and a value left by the
  // first exit cannot be taken for theirs.
  scene().reservedScene = MapScene::Scenes::NONE;
  scene().excludedScript = nullptr;

  struct Case {
    const char* what;
    Command line;
  };
  // EXIT acts only on a single integer attribute: 0 reserves the title, 1 ends the game. A further
  // attribute, a missing one or the text "0" leaves the scene as it was.
  const Case nothing[] = {{"value 2", cmd(Kind::EXIT, 2)},
                          {"two attributes", cmd(Kind::EXIT, 0, 0)},
                          {"none", cmd(Kind::EXIT)},
                          {"a text", cmd(Kind::EXIT, "0")}};
  for (const Case& c : nothing) {
    auto s = play({c.line, mark()});
    EXPECT_EQ(scene().reservedScene, MapScene::Scenes::NONE) << c.what;
    EXPECT_EQ(scene().excludedScript, nullptr) << c.what;
    EXPECT_FALSE(scene().isGameOver) << c.what;
    s->finalize();
  }

  auto g = play({cmd(Kind::EXIT, 1), mark()});
  EXPECT_TRUE(scene().isGameOver);
  EXPECT_EQ(scene().excludedScript, g);
}

TEST_F(SystemCommandsTest, SwitchesHooksAndThrowAway) {
  open();
  // The switches are inverted: 0 makes the feature available and a nonzero value, such as the 7
  // below, takes it away.
  play({cmd(Kind::SW_ENCOUNTING, 1), cmd(Kind::SW_SAVE, 1), cmd(Kind::SW_MENU, 0), mark()});
  EXPECT_FALSE(sys().encountAvailable);
  EXPECT_FALSE(sys().saveAvailable);
  EXPECT_TRUE(sys().menuAvailable);
  play({cmd(Kind::SW_ENCOUNTING, 0), cmd(Kind::SW_SAVE, 0), cmd(Kind::SW_MENU, 7)});
  EXPECT_TRUE(sys().encountAvailable);
  EXPECT_TRUE(sys().saveAvailable);
  EXPECT_FALSE(sys().menuAvailable);

  // The rewarded video does not exist here: the error outcome at once.
  sys().SetSwitch(900, true, Common::Guid());
  // 900 and 901 start on so that their clearing shows, while 902 must be turned on by the command.
  sys().SetSwitch(901, true, Common::Guid());
  recorded.clear();
  play({cmd(Kind::DEBUGFUNC, 0), cmd(Kind::SCRIPT_CS, "scripts/Weather.cs"), mark()});
  // A mark records its place in the script counted from 0, so "2" means both lines before it were
  // passed within play.
  EXPECT_EQ(recorded, Strings{"2"}) << "neither waits";
  EXPECT_FALSE(sys().GetSwitch(900, Common::Guid()));
  EXPECT_FALSE(sys().GetSwitch(901, Common::Guid()));
  EXPECT_TRUE(sys().GetSwitch(902, Common::Guid()));
  // Switched off first, so that a DEBUGFUNC of 1 wrongly giving the outcome again would show.
  sys().SetSwitch(902, false, Common::Guid());
  play({cmd(Kind::DEBUGFUNC, 1)});
  EXPECT_FALSE(sys().GetSwitch(902, Common::Guid()));
  EXPECT_EQ(Orvel::Script::findScriptExtension("Qel.Weather"), nullptr);

  auto trash = put<TrashDouble>(scene().trashWindow);
  recorded.clear();
  play({cmd(Kind::ITEM_THROW_OUT), mark()});
  EXPECT_TRUE(trash->shown.empty()) << "no stack to throw away";
  EXPECT_EQ(recorded, Strings{"1"});
  party().AddItem(item("Rock")->guId, 1);
  recorded.clear();
  auto r = play({cmd(Kind::ITEM_THROW_OUT), mark()});
  ASSERT_EQ(trash->shown.size(), 1u);
  // The window opens with an empty GUID and a count of 0, not with the Rock preselected.
  EXPECT_EQ(trash->shown[0].item, Common::Guid());
  EXPECT_EQ(trash->shown[0].num, 0);
  frame();
  EXPECT_TRUE(recorded.empty());
  // Hiding the window ends the wait, but the runner notices only in the next frame.
  trash->visible = false;
  frame();
  EXPECT_EQ(recorded, Strings{"1"});
}

}  // namespace
}  // namespace script_test
