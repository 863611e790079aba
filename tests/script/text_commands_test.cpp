// The text commands on the headless harness: text variables and hero names by assignment
// (sources by attribute kind, the three operations, indexes outside the table) and through
// the name input window (its set-up, the wait, an empty input, and a runner stopped in the
// middle giving the lock count and the window back).
#include <gtest/gtest.h>

#include <climits>

#include "battle_host_double.h"
#include "command_fixture.h"
#include "script/text_commands.h"

namespace script_test {
namespace {

using Strings = std::vector<std::string>;

// A name input that shows what it was given and finishes when told.
class InputDouble : public Orvel::Field::StandIn::InputStringWindow {
 public:
  void Move(float x, float y) override { moved = {x, y}; }
  void Show() override { visible = true; }
  void Hide() override { visible = false; }
  void LoadStrings(const std::vector<std::string>& t) override { table = t; }
  void SetStringLength(int n) override { length = n; }
  void SetInputString(const std::string& t) override { text = t; }
  bool haveFinisedInputing() const override { return finished; }
  std::string GetInputString() const override { return text; }
  bool isVisible() const override { return visible; }

  std::pair<float, float> moved;
  bool visible = false;
  bool finished = false;
  Strings table;
  int length = 0;
  std::string text;
};

class TextCommandsTest : public CommandTest {
 protected:
  std::string& text(int i) { return sys().StrVariables[static_cast<std::size_t>(i)]; }
  InputDouble& input() {
    auto w = std::make_unique<InputDouble>();
    InputDouble* raw = w.get();
    scene().inputStringWindow = std::move(w);
    return *raw;
  }
  // A name-input line: target, maximum length 8, placement height 1, four layout texts.
  template <class T>
  static Command nameInput(Kind kind, T target) {
    return cmd(kind, target, 8, 1, "A", "B", "C", "D");
  }
};

TEST_F(TextCommandsTest, StringVariableSourcesAndOperations) {
  begin();
  hero("Ann");
  const Common::Guid ann = heroGuids[0];
  text(3) = "abc";
  text(4) = "zz";
  struct Case {
    const char* what;
    Command line;
    std::string expected;
  };
  const Case cases[] = {
      {"prefix", cmd(Kind::STRING_VARIABLE, 3, "x", 1), "xabc"},
      {"append", cmd(Kind::STRING_VARIABLE, 3, "x", 2), "abcx"},
      {"assign", cmd(Kind::STRING_VARIABLE, 3, "x", 0), "x"},
      {"another operation", cmd(Kind::STRING_VARIABLE, 3, "x", 3), "abc"},
      {"from a text variable", cmd(Kind::STRING_VARIABLE, 3, 4, 2), "abczz"},
      {"from a hero's name", cmd(Kind::STRING_VARIABLE, 3, ann, 0), "Ann"},
      {"no source", cmd(Kind::STRING_VARIABLE, 3), ""},
      {"a source index past the table", cmd(Kind::STRING_VARIABLE, 3, 256, 2), "abc"},
      {"a negative source index", cmd(Kind::STRING_VARIABLE, 3, INT_MIN, 0), ""},
  };
  for (const Case& c : cases) {
    text(3) = "abc";
    play({Command(c.line)});
    EXPECT_EQ(text(3), c.expected) << c.what;
  }
  // Targets past the table are dropped (and touch nothing else).
  const auto before = sys().StrVariables;
  play({cmd(Kind::STRING_VARIABLE, 256, "x", 0), cmd(Kind::STRING_VARIABLE, INT_MAX, "x", 0)});
  EXPECT_EQ(sys().StrVariables, before);
  EXPECT_EQ(sys().StrVariables.size(), 256u);
}

TEST_F(TextCommandsTest, ANegativeTargetRenamesTheHero) {
  begin();
  hero("Ann");
  const Common::Guid ann = heroGuids[0];
  text(2) = "Sir ";
  play({cmd(Kind::STRING_VARIABLE, -1, 2, 1, ann)});
  EXPECT_EQ(party().getHeroName(ann), "Sir Ann");
  play({cmd(Kind::STRING_VARIABLE, -1, " II", 2, ann)});
  EXPECT_EQ(party().getHeroName(ann), "Sir Ann II");
  play({cmd(Kind::STRING_VARIABLE, -5, "x", 7, ann)});
  EXPECT_EQ(party().getHeroName(ann), "Sir Ann II");
}

TEST_F(TextCommandsTest, NameInputSetsUpTheWindowWaitsAndRenames) {
  begin();
  hero("Ann");
  const Common::Guid ann = heroGuids[0];
  InputDouble& w = input();
  const int locked = scene().playerLocked();
  auto r = play({nameInput(Kind::CHANGE_HERO_NAME, ann), mark()});
  EXPECT_EQ(w.table, (Strings{"A", "B", "C", "D"}));
  EXPECT_EQ(w.length, 8);
  EXPECT_EQ(w.text, "Ann");
  EXPECT_TRUE(w.visible);
  EXPECT_EQ(w.moved, (std::pair<float, float>{480.0f, 170.0f}));
  // The runner's own count and the input's.
  EXPECT_EQ(scene().playerLocked(), locked + 2);
  EXPECT_EQ(scene().excludedScript, nullptr);
  frame();
  EXPECT_TRUE(recorded.empty());
  w.text = "Bea";
  w.finished = true;
  frame();
  EXPECT_EQ(recorded, (Strings{"1"}));
  EXPECT_EQ(party().getHeroName(ann), "Bea");
  EXPECT_FALSE(w.visible);
  EXPECT_EQ(scene().playerLocked(), locked);
  EXPECT_TRUE(r->finalizerQueue.empty());
}

TEST_F(TextCommandsTest, AnEmptyInputLeavesTheTextVariable) {
  begin();
  InputDouble& w = input();
  text(5) = "old";
  w.finished = true;
  play({nameInput(Kind::CHANGE_STRING_VARIABLE, 5)}, nullptr, 2);
  EXPECT_EQ(w.text, "");
  EXPECT_EQ(text(5), "old");
  w.text = "new";
  play({cmd(Kind::CHANGE_STRING_VARIABLE, 5, 8, 1, "A", "B", "C")});  // six: passed over
  EXPECT_EQ(text(5), "old");
  // The window starts from the empty text; the player's input lands.
  w.text = "new";
  auto r = runner(Trigger::AUTO, {nameInput(Kind::CHANGE_STRING_VARIABLE, 5)}, character("Ev"));
  r->Run();
  w.finished = false;
  frame();
  EXPECT_EQ(w.text, "");
  w.text = "new";
  w.finished = true;
  frame();
  EXPECT_EQ(text(5), "new");
  // An index past the table: the input is dropped.
  const auto before = sys().StrVariables;
  for (int index : {256, 300, -1}) {
    play({nameInput(Kind::CHANGE_STRING_VARIABLE, index)});
    w.text = "zzz";
    frame();
    EXPECT_EQ(sys().StrVariables, before) << index;
  }
  EXPECT_EQ(scene().playerLocked(), 0);
}

TEST_F(TextCommandsTest, ANameInputStoppedByAMapTransferGivesTheLockAndTheWindowBack) {
  begin();
  hero("Ann");
  InputDouble& w = input();
  const int locked = scene().playerLocked();
  auto r = play({nameInput(Kind::CHANGE_HERO_NAME, heroGuids[0])});
  ASSERT_TRUE(w.visible);
  ASSERT_EQ(scene().playerLocked(), locked + 2);
  MapScene::ChangeMapParams p = MapScene::defaultParams;
  p.guid = kMap;
  scene().ChangeMap(p);
  finishRoutines();
  EXPECT_FALSE(w.visible);
  EXPECT_EQ(scene().playerLocked(), locked);
  EXPECT_EQ(party().getHeroName(heroGuids[0]), "Ann");
  // Finishing afterwards runs nothing twice.
  w.finished = true;
  frame();
  EXPECT_EQ(scene().playerLocked(), locked);
}

// A battle host whose renaming is its own.
class RenamingHost : public BattleHostDouble {
 public:
  using BattleHostDouble::BattleHostDouble;
  void setHeroName(const Common::Guid& hero, const std::string& name) override {
    renamed.push_back(name);
    MapScene::setHeroName(hero, name);
  }
  Strings renamed;
};

TEST_F(TextCommandsTest, InABattleTheHostRenames) {
  begin();
  hero("Ann");
  RenamingHost host(field_test::recordingMakers(journal));
  host.owner = game.get();
  auto r = std::make_shared<ScriptRunner>(
      &host, nullptr, scriptOf(Trigger::BATTLE_START, {cmd(Kind::STRING_VARIABLE, -1, "!", 2, heroGuids[0])}), &table);
  r->Run();
  r->Update();
  EXPECT_EQ(host.renamed, (Strings{"Ann!"}));
  EXPECT_EQ(party().getHeroName(heroGuids[0]), "Ann!");
}

}  // namespace
}  // namespace script_test
