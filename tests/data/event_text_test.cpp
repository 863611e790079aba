// The text form of events and scripts: the writer's lines, the reader's keys, the depth
// rule and what the reader does with lines it cannot use.
#include <gtest/gtest.h>

#include <sstream>

#include "data/catalog.h"
#include "data/console_log.h"
#include "data/event.h"
#include "fixture_guid.h"
#include "statics_guard.h"

using namespace Orvel::Common;
using fixture::G;
using Ev = Rom::Event;
using F = Rom::Script::Command::FuncType;

namespace {

constexpr const char* kGraphic = "43560000-0000-0000-0000-000000000001";
constexpr const char* kItem = "10240000-0000-0000-0000-000000000001";

class EventText : public fixture::CatalogStatics {
 protected:
  void SetUp() override {
    CatalogStatics::SetUp();
    // Saving and loading text take no catalog argument and reach the scripts through this static.
    // It is set after the base SetUp, so nothing done there can replace it.
    Catalog::sInstance = &catalog;
  }
  // Reads an event from text into catalog (its scripts too).
  Ev read(const std::string& text, bool* templateSeen = nullptr) {
    std::istringstream in(text);
    TextLineReader reader(in);
    Ev ev;
    // Collects the console lines written during the load. Each call of read replaces log, so a
    // test sees the lines of its latest read.
    ConsoleLog::Capture capture;
    // True when the reader stopped at a template definition line, false when the text simply
    // ended.
    bool seen = ev.loadFromText(reader);
    log = capture.lines();
    if (templateSeen != nullptr) *templateSeen = seen;
    return ev;
  }
  Catalog catalog;
  std::vector<std::string> log;
};

// A page with every field set, two conditions and a script.
Ev guard(Catalog& catalog) {
  Ev ev;
  ev.name = "Guard";
  // The script is created together with the page, and s refers to the page inside ev, so the
  // assignments below change the event itself.
  Ev::Sheet& s = ev.addNewSheet(catalog, "p1", Rom::Script::Trigger::TALK);
  s.priority = Ev::Priority::OVER;
  s.graphic = G(kGraphic);
  s.graphicMotion = "walk";
  s.direction = 2;
  s.fixDirection = true;
  s.collidable = false;
  s.moveSpeed = -1;
  s.moveTiming = 2;
  s.moveType = Ev::MoveType::RANDOM;
  s.movingLimitRight = 1;
  s.movingLimitLeft = 2;
  s.movingLimitUp = 3;
  s.movingLimitDown = 4;
  // Type, comparison and reference keep their defaults, which the writer prints as
  // COND_TYPE_SWITCH and EQUAL, with no line for the empty reference.
  Ev::Condition c;
  c.index = 5;
  c.option = 1;
  s.condList.push_back(c);
  // The same object is reused, so every field that should differ in the second condition is set
  // again.
  c.type = Ev::Condition::Type::COND_TYPE_ITEM;
  c.cond = Rom::Script::Command::ConditionType::GREATER;
  c.index = 0;
  c.option = 3;
  c.refGuid = G(kItem);
  s.condList.push_back(c);
  auto* script = catalog.getItemFromGuid<Rom::Script>(s.script);
  script->ignoreHeight = true;
  script->commands.emplace_back(F::IFSWITCH, 0).pushAttr(5);
  script->commands.back().pushAttr(0);
  // The text has no line for the depth, so a reader has to work out the 1 from the enclosing
  // IFSWITCH. The CR LF is there to show that it becomes a literal \n in the text.
  script->commands.emplace_back(F::MESSAGE, 1).pushAttr("Hello\r\nworld");
  script->commands.back().pushAttr(G(kItem));
  script->commands.emplace_back(F::ENDIF, 0);
  return ev;
}

TEST_F(EventText, WriterLines) {
  Ev ev = guard(catalog);
  std::ostringstream out;
  ev.saveToText(out);
  std::string text = out.str();
  ASSERT_EQ(text.rfind("Guid\t", 0), 0u);
  auto newGuid = Guid::Parse(text.substr(5, 36));
  ASSERT_TRUE(newGuid);
  // Each saved event gets a new GUID in its text, not its own, so this line cannot be compared
  // with a fixed string.
  EXPECT_NE(*newGuid, ev.guId);
  // The first line is "Guid" and a tab (5 characters), the GUID (36) and a line feed, so the fixed
  // part starts at 42.
  EXPECT_EQ(text.substr(42),
            "イベント名\tGuard\n"
            "シート\tp1\n"
            "\tグラフィック\t43560000-0000-0000-0000-000000000001\n"
            "\tモーション\twalk\n"
            "\t向き\t2\n"
            "\t向き固定\tTrue\n"
            "\t衝突判定\tFalse\n"
            "\t移動速度\t-1\n"
            "\t移動頻度\t2\n"
            "\t移動タイプ\tRANDOM\n"
            "\t移動制限右\t1\n"
            "\t移動制限左\t2\n"
            "\t移動制限上\t3\n"
            "\t移動制限下\t4\n"
            "\t条件\tCOND_TYPE_SWITCH\n"
            "\t\t比較演算子\tEQUAL\n"
            "\t\tインデックス\t5\n"
            "\t\tオプション\t1\n"
            "\t条件終了\n"
            "\t条件\tCOND_TYPE_ITEM\n"
            "\t\t比較演算子\tGREATER\n"
            "\t\tインデックス\t0\n"
            "\t\tオプション\t3\n"
            "\t\tGuid参照\t10240000-0000-0000-0000-000000000001\n"
            "\t条件終了\n"
            "\tスクリプト\n"
            "\t\t開始条件\tTALK\n"
            "\t\t高さ無視\tTrue\n"
            "\t\t判定拡張\tFalse\n"
            "\t\tコマンド\tIFSWITCH\n"
            "\t\t\t整数\t5\n"
            "\t\t\t整数\t0\n"
            "\t\tコマンド終了\n"
            "\t\tコマンド\tMESSAGE\n"
            "\t\t\t文字列\tHello\\nworld\n"
            "\t\t\tGuid\t10240000-0000-0000-0000-000000000001\n"
            "\t\tコマンド終了\n"
            "\t\tコマンド\tENDIF\n"
            "\t\tコマンド終了\n"
            "\tスクリプト終了\n"
            "シート終了\n");
}

TEST_F(EventText, RoundTrip) {
  Ev ev = guard(catalog);
  // Kept so that the original script can still be found after the loaded copy has joined it in the
  // same catalog.
  Guid oldScript = ev.sheetList[0].script;
  std::ostringstream out;
  ev.saveToText(out);
  Ev back = read(out.str());
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(back.name, "Guard");
  ASSERT_EQ(back.sheetList.size(), 1u);
  const Ev::Sheet& s = back.sheetList[0];
  const Ev::Sheet& o = ev.sheetList[0];
  EXPECT_EQ(s.name, "p1");
  EXPECT_EQ(s.priority, Ev::Priority::UNDER);  // not part of the text
  EXPECT_EQ(s.graphic, o.graphic);
  EXPECT_EQ(s.graphicMotion, "walk");
  EXPECT_EQ(s.direction, 2);
  EXPECT_TRUE(s.fixDirection);
  EXPECT_FALSE(s.collidable);
  EXPECT_EQ(s.moveSpeed, -1);
  EXPECT_EQ(s.moveTiming, 2);
  EXPECT_EQ(s.moveType, Ev::MoveType::RANDOM);
  EXPECT_EQ(s.getMovingLimits(), o.getMovingLimits());
  ASSERT_EQ(s.condList.size(), 2u);
  EXPECT_EQ(s.condList[1].type, Ev::Condition::Type::COND_TYPE_ITEM);
  EXPECT_EQ(s.condList[1].cond, Rom::Script::Command::ConditionType::GREATER);
  EXPECT_EQ(s.condList[1].option, 3);
  EXPECT_EQ(s.condList[1].refGuid, G(kItem));
  EXPECT_EQ(s.condList[0].refGuid, Guid());

  // A new script in the catalog with the same lines; the line break back as CR LF.
  EXPECT_NE(s.script, oldScript);
  auto* script = catalog.getItemFromGuid<Rom::Script>(s.script);
  ASSERT_NE(script, nullptr);
  auto* original = catalog.getItemFromGuid<Rom::Script>(oldScript);
  BinaryWriter a, b;
  // The loaded script has a GUID of its own, which would make the saved bytes differ. With the
  // GUIDs made equal, the comparison covers whatever else a script saves.
  script->guId = original->guId;
  script->save(a);
  original->save(b);
  EXPECT_EQ(a.data(), b.data());
  EXPECT_EQ(Rom::Script::Attr::GetString(script->commands[1].attr(0)), "Hello\r\nworld");
}

TEST_F(EventText, ReaderKeepsTheEventsOwnGuidAndStopsAtATemplate) {
  bool templateSeen = false;
  std::istringstream in("Guid\t11111111-0000-0000-0000-000000000000\nイベント名\tA\nテンプレート定義\nイベント名\tB\n");
  // Built here rather than through read(), because the test goes on using the reader to see where
  // the load stopped.
  TextLineReader reader(in);
  Ev ev;
  Guid own = ev.guId;
  templateSeen = ev.loadFromText(reader);
  EXPECT_TRUE(templateSeen);
  // The Guid line of the text is passed over, so loading does not change the identity of the
  // event.
  EXPECT_EQ(ev.guId, own);
  EXPECT_EQ(ev.name, "A");
  std::string rest;
  // The template line itself has been consumed; the next line is the one after it, and its name B
  // did not reach the event.
  ASSERT_TRUE(reader.readLine(rest));
  EXPECT_EQ(rest, "イベント名\tB");

  read("イベント名\tA\n", &templateSeen);
  EXPECT_FALSE(templateSeen);
}

TEST_F(EventText, LinesTheReaderCannotUse) {
  Ev ev = read(
      "\xEF\xBB\xBF"
      "\n"
      "イベント名\tOdd\r\n"
      "シート\n"
      "\t\t\n"
      "\tインデックス\t9\n"     // a condition line outside a condition
      "\t条件\tNO_SUCH_TYPE\n"  // unknown type: the default
      "\t\t比較演算子\tLOWER\n"
      "\t\tインデックス\tseven\n"   // not a number: 0
      "\t\tGuid参照\tnot-a-guid\n"  // not a GUID: empty
      "\t条件終了\n"
      "\t移動タイプ\tSIDEWAYS\n"  // unknown: the default
      "\t向き\t 3 \n"
      "\t向き固定\ttrue\n"
      "\tモーション\n"  // no value: unchanged
      "\tスクリプト\n"
      "\t\t整数\t1\n"  // before any command
      "\t\t開始条件\tWHENEVER\n"
      "\t\tコマンド\tNO_SUCH_KIND\n"
      "\t\t\t整数\t1\n"
      "\t\tコマンド終了\n"
      "\t\tコマンド\tELSE\n"  // depth below 0 is 0
      "\t\tコマンド終了\n"
      "\t\tコマンド\tENDIF\n"
      "\t\tコマンド終了\n"
      "\t\tコマンド\tENDIF\n"
      "\t\tコマンド終了\n"
      "\t\tコマンド\tLOOP\n"
      "\t\t\t文字列\n"  // no value: the empty text
      "\t\t\t文字列\ta\\nb\\\\nc\n"
      "\t\t\tGuid\tbad\n"
      "\t\tコマンド終了\n"
      "\t\tコマンド\tWAIT\n"
      "\t\t\t整数\t2147483648\n"  // out of range: 0
      "\t\t\t整数\t-12\n"
      "\t\tコマンド終了\n"
      "\tスクリプト終了\n"
      "シート終了\n");
  // The byte order mark, the empty line and the CR at the line end have all been dropped.
  EXPECT_EQ(ev.name, "Odd");
  ASSERT_EQ(ev.sheetList.size(), 1u);
  const Ev::Sheet& s = ev.sheetList[0];
  EXPECT_EQ(s.name, "");
  // Only the one opened condition exists; the stray index line before it created nothing.
  ASSERT_EQ(s.condList.size(), 1u);
  EXPECT_EQ(s.condList[0].type, Ev::Condition::Type::COND_TYPE_SWITCH);
  EXPECT_EQ(s.condList[0].cond, Rom::Script::Command::ConditionType::LOWER);
  EXPECT_EQ(s.condList[0].index, 0);
  EXPECT_EQ(s.condList[0].refGuid, Guid());
  EXPECT_EQ(s.moveType, Ev::MoveType::NONE);
  // The spaces around the number are ignored.
  EXPECT_EQ(s.direction, 3);
  // A lower-case true is accepted, although the writer prints True.
  EXPECT_TRUE(s.fixDirection);
  EXPECT_EQ(s.graphicMotion, "");
  // Only the unknown command is reported. The other unusable values fall back to their defaults
  // without a message.
  EXPECT_EQ(log,
            (std::vector<std::string>{"Script text: unknown command kind \"NO_SUCH_KIND\"; the command is skipped."}));

  auto* script = catalog.getItemFromGuid<Rom::Script>(s.script);
  ASSERT_NE(script, nullptr);
  EXPECT_EQ(script->trigger, Rom::Script::Trigger::NONE);
  std::vector<F> types;
  std::vector<int> indents;
  for (const auto& c : script->commands) {
    types.push_back(c.type);
    indents.push_back(c.indent);
  }
  // NO_SUCH_KIND is gone along with its attribute line, and the attribute that came before any
  // command was dropped too.
  EXPECT_EQ(types, (std::vector<F>{F::ELSE, F::ENDIF, F::ENDIF, F::LOOP, F::WAIT}));
  // ELSE and the two ENDIFs have no open block and would step below 0, so they stay at 0. LOOP
  // then opens a block, which puts WAIT at 1.
  EXPECT_EQ(indents, (std::vector<int>{0, 0, 0, 0, 1}));
  const auto& loop = script->commands[3];
  ASSERT_EQ(loop.attrList.size(), 3u);
  EXPECT_EQ(loop.attrList[0]->GetString(), "");
  // A backslash followed by n becomes CR LF, and the backslash itself cannot be escaped: of the
  // two in the text, the first stays and the second forms the line break.
  EXPECT_EQ(loop.attrList[1]->GetString(), "a\r\nb\\\r\nc");
  EXPECT_EQ(loop.attrList[2]->GetGuid(), Guid());
  // 2147483648 is one above the largest 32-bit integer and gives 0, not the nearest valid value.
  EXPECT_EQ(script->commands[4].attrList[0]->GetInt(), 0);
  EXPECT_EQ(script->commands[4].attrList[1]->GetInt(), -12);
}

TEST_F(EventText, DepthRule) {
  // The lines have no leading tabs, so the structure comes from the keys alone and not from the
  // indentation.
  Ev ev = read(
      "シート\tp\n"
      "スクリプト\n"
      "コマンド\tCHOICES\nコマンド終了\n"
      "コマンド\tBRANCH\nコマンド終了\n"
      "コマンド\tLOOP\nコマンド終了\n"
      "コマンド\tMESSAGE\nコマンド終了\n"
      "コマンド\tENDLOOP\nコマンド終了\n"
      "コマンド\tBRANCH\nコマンド終了\n"
      "コマンド\tIF\nコマンド終了\n"
      "コマンド\tELSE\nコマンド終了\n"
      "コマンド\tENDIF\nコマンド終了\n"
      "コマンド\tENDIF\nコマンド終了\n"
      "コマンド\tMESSAGE\nコマンド終了\n"
      "スクリプト終了\n"
      "シート終了\n");
  auto* script = catalog.getItemFromGuid<Rom::Script>(ev.sheetList.at(0).script);
  ASSERT_NE(script, nullptr);
  std::vector<int> indents;
  for (const auto& c : script->commands) indents.push_back(c.indent);
  // BRANCH and ELSE stand level with the command that opened their block, and what follows is one
  // deeper. CHOICES and BRANCH are at 0, LOOP at 1 and its MESSAGE at 2; ENDLOOP returns to 1 and
  // the next BRANCH to 0. The first ENDIF closes the IF at 1, the second closes the choices at 0.
  EXPECT_EQ(indents, (std::vector<int>{0, 0, 1, 2, 1, 0, 1, 1, 1, 0, 0}));
}

TEST_F(EventText, APageWithoutItsScriptRecordHasNoScriptBlock) {
  Ev ev;
  // The GUID belongs to no script in the catalog, so the writer finds nothing to print and leaves
  // out the block.
  ev.sheetList.emplace_back().script = G(kItem);
  std::ostringstream out;
  ev.saveToText(out);
  EXPECT_EQ(out.str().find("スクリプト"), std::string::npos);
  Ev back = read(out.str());
  ASSERT_EQ(back.sheetList.size(), 1u);
  EXPECT_EQ(back.sheetList[0].script, Guid());

  // Without a catalog to write into, a page read from text keeps no script.
  Ev withScript = guard(catalog);
  std::ostringstream out2;
  withScript.saveToText(out2);
  // Cleared only after the text is written, since the writer needs the catalog to find the script.
  // The text therefore has a script block, but the reader has nowhere to store the script.
  Catalog::sInstance = nullptr;
  back = read(out2.str());
  // at() throws if the page is missing, which fails the test instead of reading past the end.
  EXPECT_EQ(back.sheetList.at(0).script, Guid());
}

}  // namespace
