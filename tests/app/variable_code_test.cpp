// The text variables of messages: the codes found by hand, their seven selectors over the
// play data and the catalog, and the doubled-backslash round trip.
#include "app/variable_code.h"

#include <gtest/gtest.h>

#include "app/game_main.h"
#include "app_fixture.h"
#include "data/game_data_manager.h"
#include "data/party.h"
#include "data/rom_hero.h"
#include "data/system_data.h"

namespace app_test {
namespace {

using Orvel::Engine::VariableCode;

class TextVariables : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    catalog = catalogWith([](Common::Rom::GameSettings& gs) {
      gs.variableNames[5] = "gold";
      gs.variableNames[6] = "gold";  // a repeated name: the first one counts
      gs.variableNames[7] = std::nullopt;
      gs.strVariableNames[2] = "who";
      gs.strVariableNames[3] = "who";
    });
    const char* names[] = {"Aria", "Bram", "Cyd", "Dana", "Eno"};
    for (int i = 0; i < 5; ++i) {
      auto hero = std::make_unique<Common::Rom::Hero>();
      hero->guId = *Common::Guid::Parse("20000000-0000-0000-0000-00000000000" + std::to_string(i + 1));
      hero->name = names[i];
      heroes.push_back(hero->guId);
      catalog->addItem(std::move(hero), Common::Catalog::OVERWRITE_RULES::NEVER);
    }
    game = std::make_unique<GameMain>();
    game->initialize();
    Common::GameData::SystemData& sys = *game->data->system;
    sys.SetVariable(0, 7, Common::Guid());
    sys.SetVariable(1, 11, Common::Guid());
    sys.SetVariable(3, 42, Common::Guid());
    sys.SetVariable(5, 500, Common::Guid());
    sys.SetVariable(6, 600, Common::Guid());
    sys.SetVariable(999, 9, Common::Guid());
    sys.SetVariable(65536, 65, Common::Guid());
    sys.SetVariable(65545, 75, Common::Guid());
    sys.StrVariables[1] = "x\ty";
    sys.StrVariables[2] = "Mia";
    sys.StrVariables[255] = "last";
    game->data->party->setHeroName(heroes[1], "Bramwell");
  }
  std::unique_ptr<Common::Catalog> catalog;
  std::unique_ptr<GameMain> game;
  std::vector<Common::Guid> heroes;
};

TEST_F(TextVariables, EveryCodeExpandsAsWritten) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      // v and Variable; letters are case-sensitive.
      {R"(\v[3])", "42"},
      {R"(\Variable[3])", "42"},
      {R"(\V[3])", R"(\V[3])"},
      {R"(\variable[3])", R"(\variable[3])"},
      {R"(HP \v[3]/\v[999].)", "HP 42/9."},
      // Doubled backslashes pass through; a third one still starts a code.
      {R"(\\v[3])", R"(\\v[3])"},
      {R"(\\\v[3])", R"(\\42)"},
      {R"(\\\\v[3])", R"(\\\\v[3])"},
      {"a\tb", R"(a\\b)"},
      {"\t\\v[3]", R"(\\42)"},
      // Numbers: blanks and a sign allowed; anything else, overflow included, is 0.
      {R"(\v[])", "7"},
      {R"(\v[abc])", "7"},
      {R"(\v[3x])", "7"},
      {R"(\v[ +3 ])", "42"},
      {"\\v[\t3\r]", "42"},
      {R"(\v[- 3])", "7"},
      {R"(\v[+-3])", "7"},
      {R"(\v[2147483651])", "7"},
      {R"(\v[99999999999999999999])", "7"},
      {R"(\v[-2147483648])", "0"},
      {R"(\v[1000])", "0"},
      {R"(\v[-5])", "0"},
      {R"(\v[65536])", "65"},
      {R"(\v[65545])", "75"},
      {R"(\v[65546])", "0"},
      {R"(\v[65535])", "0"},
      // The argument: the shortest run up to "]", which may hold "[", never a line break.
      {R"(\v[3]])", "42]"},
      {R"(\v[\v[1]])", "7]"},
      {R"(\v[[3])", "7"},
      {"\\v[3\n]", "\\v[3\n]"},
      {"\\v[\n\\v[3]", "\\v[\n42"},
      {R"(\v[3)", R"(\v[3)"},
      {R"(\v3])", R"(\v3])"},
      {R"(\)", R"(\)"},
      {R"(\x[3] \v[3])", R"(\x[3] 42)"},
      // Names of numeric variables: the first one that holds the name.
      {R"(\#[gold])", "500"},
      {R"(\#[Gold])", "0"},
      {R"(\#[])", "0"},
      // Text variables by number and by name; a TAB in a value comes out as two backslashes.
      {R"(\s[2])", "Mia"},
      {R"(\s[255])", "last"},
      {R"(\s[256])", ""},
      {R"(\s[-1])", ""},
      {R"(\s[0])", ""},
      {R"(\s[1])", R"(x\\y)"},
      {R"(\$[who])", "Mia"},
      {R"(\$[nobody])", ""},
      // Heroes by catalog index (the party plays no part) and by record name.
      {R"(\h[0])", "Aria"},
      {R"(\h[1])", "Bramwell"},
      {R"(\h[4])", "Eno"},
      {R"(\h[99])", "Eno"},
      {R"(\h[-1])", ""},
      {R"(\H[Bram])", "Bramwell"},
      {R"(\H[Bramwell])", ""},
      {R"(\H[Cyd])", "Cyd"},
      // Text around the codes is kept as it is, multi-byte characters included.
      {"", ""},
      {"héros \\h[2] → \\v[3]", "héros Cyd → 42"},
  };
  for (const Case& c : cases) EXPECT_EQ(GameMain::replaceForFormat(c.in), c.out) << c.in;
}

TEST_F(TextVariables, TheHeroListCanBeEmpty) {
  for (const Common::Guid& g : heroes) catalog->deleteItem(g);
  EXPECT_EQ(GameMain::replaceForFormat(R"([\h[0]][\H[Aria]])"), "[][]");
}

TEST_F(TextVariables, TheSpareEvaluatorsReadTheLastBracketsOfTheWholeMatch) {
  std::optional<VariableCode> code = VariableCode::find(R"(say \v[\v[1]] now)");
  ASSERT_TRUE(code);
  EXPECT_EQ(code->whole, R"(\v[\v[1])");
  EXPECT_EQ(code->selector, "v");
  EXPECT_EQ(code->argument, R"(\v[1)");
  EXPECT_EQ(code->position, 4u);
  EXPECT_EQ(GameMain::variableEvaluator(*code), "7");
  EXPECT_EQ(GameMain::multiEvaluator(*code), "11");
  EXPECT_EQ(GameMain::heroEvaluator(*code), "Bramwell");
  // A match without its groups answers the empty text.
  VariableCode bare;
  bare.whole = R"(\v[3])";
  bare.hasGroups = false;
  EXPECT_EQ(GameMain::variableEvaluator(bare), "");
  EXPECT_EQ(GameMain::multiEvaluator(bare), "42");
}

TEST_F(TextVariables, WithoutAGameNumbersReadZeroAndTextsAreEmpty) {
  game.reset();
  EXPECT_EQ(GameMain::replaceForFormat(R"(\v[3] \s[2] \h[0] \#[gold])"), "0   0");
}

// A long text full of codes that never close, or of nested openings, is read in one pass
// without recursion (a regular-expression engine may exhaust the stack here).
TEST(VariableCodeScan, LongTextsOfOpenCodesComeBackUnchanged) {
  std::string open;
  for (int i = 0; i < 200000; ++i) open += "\\v[";
  EXPECT_EQ(VariableCode::expand(open, [](const VariableCode&) { return std::string("X"); }), open);
  std::string longArgument = "\\v[" + std::string(1 << 20, 'a') + "]";
  int calls = 0;
  EXPECT_EQ(VariableCode::expand(longArgument,
                                 [&](const VariableCode& c) {
                                   ++calls;
                                   EXPECT_EQ(c.argument.size(), 1u << 20);
                                   return std::string("X");
                                 }),
            "X");
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace app_test
