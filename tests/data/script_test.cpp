// Script records: attribute-kind words, lines read in place, the block repair and its
// notes, early ends, the attribute accessors.
#include "data/script.h"

#include "script_fixture.h"

using namespace Orvel::Common;
using fixture::AttrValue;
using fixture::Bytes;
using fixture::G;
using fixture::GuidText;
using fixture::StoredLine;
using Cmd = Rom::Script::Command;
using F = Cmd::FuncType;

namespace {

// Checks how script records are read, repaired and written, using payloads whose kind words are
// packed by separate fixture code. Each line stores a kind, an indent, words of two-bit attribute
// kinds and then the values. After reading, the block structure is corrected: indents are
// recomputed, stray ends dropped and open blocks closed, with notes in the log for some of these.
// Tests of the notes read an event first, because its name appears in them. The last tests work on
// commands directly, without a file.
constexpr const char* kScript = "18080000-0000-0000-0000-000000000001";
constexpr const char* kEvent = "17920000-0000-0000-0000-000000000001";
constexpr const char* kRef = "abcdef01-2345-6789-abcd-ef0123456789";

// These are the stored numbers as plain integers. The expectations use the FuncType names instead,
// so a change to the enum's numbering makes the tests fail.
constexpr int IF = 0, LOOP = 1, WAIT = 9, MESSAGE = 29, CHOICES = 30, SHOP = 37, INN = 38, ELSE = 71, ENDIF = 72,
              ENDLOOP = 73, BRANCH = 74;

// An event record of the current layout without pages: reading it names the event.
Bytes eventPayload(const char* name) {
  Bytes p = Bytes::base(kEvent, name);
  p.i32(0).guid("00000000-0000-0000-0000-000000000000").str("").i32(1);
  return p;
}

// Entry i of both lists describes command i. Keeping types and indents apart lets a failure show
// whether the repair chose the wrong line or just the wrong indent.
struct Kinds {
  std::vector<F> types;
  std::vector<int> indents;
};
Kinds kindsOf(const Rom::Script& s) {
  Kinds k;
  for (const auto& c : s.commands) {
    k.types.push_back(c.type);
    k.indents.push_back(c.indent);
  }
  return k;
}

class ScriptRecord : public fixture::RecordKind {
 protected:
  // The version is used twice and must agree: it selects the order of name and GUID in the
  // payload, and it tells the reader which layout to expect.
  Rom::Script* read(const std::vector<StoredLine>& lines, std::int16_t version = 9) {
    return readOne<Rom::Script>(Catalog::SIGNATURE_SCRIPT,
                                fixture::scriptPayload(kScript, "s", 2, lines, true, false, version), version);
  }
  // The event first, so the repair notes name it.
  Rom::Script* readAfterEvent(const char* eventName, const std::vector<StoredLine>& lines) {
    Bytes f = Bytes::file(Bytes::container());
    // The event has to come before the script, since the notes are produced while the script is
    // read and need the name by then.
    f.record(Catalog::SIGNATURE_EVENT, eventPayload(eventName));
    f.record(Catalog::SIGNATURE_SCRIPT, fixture::scriptPayload(kScript, "s", 2, lines, true));
    readFile<Rom::RomItem>(f);
    // The file holds two records, so the script is picked out by its GUID.
    return catalog->getItemFromGuid<Rom::Script>(G(kScript));
  }
};

// The two flags differ from each other, so reading them in the wrong order fails. Trigger 6 must
// come out as PARALLEL.
TEST_F(ScriptRecord, HeaderFieldsAndFlagsInStoredOrder) {
  Bytes p = fixture::scriptPayload(kScript, "Talk", 6, {{MESSAGE, 0, {std::string("Hi")}}}, false, true);
  auto* s = readOne<Rom::Script>(Catalog::SIGNATURE_SCRIPT, p);
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(s->guId, G(kScript));
  EXPECT_EQ(s->name, "Talk");
  EXPECT_EQ(s->trigger, Rom::Script::Trigger::PARALLEL);
  EXPECT_FALSE(s->ignoreHeight);
  EXPECT_TRUE(s->expandArea);
  ASSERT_EQ(s->commands.size(), 1u);
  EXPECT_EQ(s->commands[0].type, F::MESSAGE);
  EXPECT_EQ(Rom::Script::Attr::GetString(s->commands[0].attr(0)), "Hi");
}

// The words are given as literals here, not computed by the fixture, so a mistake shared by the
// fixture and the reader would still be noticed.
TEST_F(ScriptRecord, TypeWordsOfTheWorkedExamples) {
  // 0x39: the groups 1, 2, 3 from the lowest are an integer, a GUID and a text, in order.
  Bytes a = Bytes::base(kScript, "");
  a.i32(0).i32(1);
  fixture::scriptLine(a, MESSAGE, 0, {0x39}, {7, GuidText{kRef}, std::string("x")});
  fixture::boolean(fixture::boolean(a, false), false);
  auto* s = readOne<Rom::Script>(Catalog::SIGNATURE_SCRIPT, a);
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->commands.size(), 1u);
  const Cmd& line = s->commands[0];
  ASSERT_EQ(line.attrList.size(), 3u);
  EXPECT_EQ(line.attrList[0]->type(), Rom::Script::Attr::ATTR_INT);
  EXPECT_EQ(line.attrList[0]->GetInt(), 7);
  EXPECT_EQ(line.attrList[1]->GetGuid(), G(kRef));
  EXPECT_EQ(line.attrList[2]->GetString(), "x");

  // 0x45555555 then 0x1: fifteen integers, the first of them in the second word.
  std::vector<AttrValue> fifteen;
  // The first word is the continuation mark 0x40000000 plus fourteen groups of 1, which describe
  // attributes 1 to 14. The second word describes attribute 0. The values themselves still follow
  // in plain order, 100 to 114.
  for (int i = 0; i < 15; ++i) fifteen.push_back(100 + i);
  Bytes b = Bytes::base(kScript, "");
  b.i32(0).i32(1);
  fixture::scriptLine(b, WAIT, 0, {0x45555555u, 0x1u}, fifteen);
  fixture::boolean(fixture::boolean(b, false), false);
  s = readOne<Rom::Script>(Catalog::SIGNATURE_SCRIPT, b);
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->commands[0].attrList.size(), 15u);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(s->commands[0].attrList[static_cast<std::size_t>(i)]->GetInt(), 100 + i) << i;

  // The writer packs the same line into the same words.
  EXPECT_EQ(payloadOf(*s), b.b);
}

// The lengths lie on both sides of each point where another word starts: 14 and 15, 29 and 30, 44
// and 45. Kinds alternate, so a group assigned to the wrong attribute reads a value of the wrong
// kind.
TEST_F(ScriptRecord, LinesOfEveryWordCountReadInPlaceAndWriteTheSameBytes) {
  for (int n : {0, 1, 14, 15, 16, 29, 30, 44, 45}) {
    std::vector<AttrValue> attrs;
    for (int i = 0; i < n; ++i) {
      switch (i % 3) {
        case 0:
          attrs.emplace_back(i * 11 - 5);
          break;
        case 1:
          attrs.emplace_back(GuidText{i % 2 == 0 ? kRef : kEvent});
          break;
        default:
          // The text length equals the index, so neighbouring texts differ and a misplaced one is
          // recognised.
          attrs.emplace_back(std::string(static_cast<std::size_t>(i), 'a'));
      }
    }
    SCOPED_TRACE(n);
    std::size_t words = fixture::kindWords(attrs).size();
    // The first word takes 14 attributes and each further one 15, so the rest is divided by 15 and
    // rounded up; adding 14 before the division does the rounding. For 29 this gives 1 + 29 / 15 =
    // 2, for 30 it gives 1 + 30 / 15 = 3.
    EXPECT_EQ(words, n <= 14 ? 1u : 1u + (static_cast<std::size_t>(n) - 14 + 14) / 15);
    Bytes p = fixture::scriptPayload(kScript, "", 0, {{MESSAGE, 0, attrs}});
    auto* s = readOne<Rom::Script>(Catalog::SIGNATURE_SCRIPT, p);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(log.empty());
    ASSERT_EQ(s->commands.size(), 1u);
    const Cmd& line = s->commands[0];
    ASSERT_EQ(line.attrList.size(), static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      const auto* a = line.attr(static_cast<std::size_t>(i));
      // The kind number is the variant's index plus one: 1 for an integer, 2 for a GUID, 3 for a
      // text. Zero is left for an empty group.
      EXPECT_EQ(a->type(), fixture::kindOf(attrs[static_cast<std::size_t>(i)])) << i;
      const AttrValue& want = attrs[static_cast<std::size_t>(i)];
      if (auto* v = std::get_if<std::int32_t>(&want)) {
        EXPECT_EQ(a->GetInt(), *v);
      } else if (auto* g = std::get_if<GuidText>(&want)) {
        EXPECT_EQ(a->GetGuid(), G(g->text));
      } else {
        EXPECT_EQ(a->GetString(), std::get<std::string>(want));
      }
    }
    EXPECT_EQ(payloadOf(*s), p.b);
  }
}

TEST_F(ScriptRecord, WordCountsOfTheEdgeLengths) {
  // 0, 14, 15, 29 and 30 attributes take 1, 1, 2, 2 and 3 words.
  for (auto [n, words] : std::vector<std::pair<int, std::size_t>>{{0, 1}, {14, 1}, {15, 2}, {29, 2}, {30, 3}}) {
    Cmd line(F::WAIT);
    for (int i = 0; i < n; ++i) line.pushAttr(i);
    BinaryWriter w;
    line.save(w);
    // Kind and indent take 8 bytes, and each word and each integer takes 4. With 15 attributes
    // that is 8 + 8 + 60 = 76 bytes. A line without attributes still writes one word, giving 12.
    EXPECT_EQ(w.Length(), 8 + 4 * static_cast<std::int64_t>(words) + 4 * n) << n;
  }
}

TEST_F(ScriptRecord, AnEmptyGroupMakesNoAttribute) {
  // Groups 1, 0, 3: an integer and a text.
  Bytes p = Bytes::base(kScript, "");
  // 0x31 is 11 00 01 in binary. No value is stored for the middle group, so the text follows the
  // integer directly and becomes attribute 1, not 2.
  p.i32(0).i32(1).i32(MESSAGE).i32(0).i32(0x31).i32(4).str("t");
  fixture::boolean(fixture::boolean(p, false), false);
  auto* s = readOne<Rom::Script>(Catalog::SIGNATURE_SCRIPT, p);
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->commands[0].attrList.size(), 2u);
  EXPECT_EQ(s->commands[0].attrList[0]->GetInt(), 4);
  EXPECT_EQ(s->commands[0].attrList[1]->GetString(), "t");
  EXPECT_TRUE(log.empty());
}

// The message was stored at indent 0 although it stands inside the IF. It moves to 1, and the note
// gives the event name, the line's index and its kind.
TEST_F(ScriptRecord, APlainLineInsideABlockIsReindentedWithOneNote) {
  auto* s = readAfterEvent("Guard", {{IF, 0}, {MESSAGE, 0}, {ENDIF, 0}});
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(kindsOf(*s).indents, (std::vector<int>{0, 1, 0}));
  EXPECT_EQ(log, (std::vector<std::string>{"Wrong line : Guard / 1 MESSAGE"}));
}

// Each case gives the stored lines and the exact types, indents and notes expected after the
// repair. Closing lines that the repair adds leave no note, nor does dropping a stray ENDIF.
TEST_F(ScriptRecord, RepairCases) {
  struct Case {
    const char* what;
    std::vector<StoredLine> stored;
    std::vector<F> types;
    std::vector<int> indents;
    std::vector<std::string> log;
  };
  // The index in a note counts the lines kept so far, not the stored ones: after the dropped
  // ENDIF, WAIT is stored third but noted as 1. Closing lines take the indent of their block, so
  // LOOP 0, IF 1, CHOICES 2 end with ENDIF 2, ENDIF 1, ENDLOOP 0. A BRANCH continues the block of
  // its CHOICES, so the two share one ENDIF. A kind without a name appears in the note as its
  // number.
  const std::vector<Case> cases = {
      {"well nested lines are kept as stored",
       {{LOOP, 0}, {IF, 1}, {MESSAGE, 2}, {ELSE, 1}, {MESSAGE, 2}, {ENDIF, 1}, {ENDLOOP, 0}},
       {F::LOOP, F::IF, F::MESSAGE, F::ELSE, F::MESSAGE, F::ENDIF, F::ENDLOOP},
       {0, 1, 2, 1, 2, 1, 0},
       {}},
      {"an ENDIF without a block is dropped and the next line still read",
       {{ENDIF, 0}, {MESSAGE, 0}, {WAIT, 3}},
       {F::MESSAGE, F::WAIT},
       {0, 0},
       {"Wrong line : ev / 1 WAIT"}},
      {"an open LOOP gets its ENDLOOP at its indent",
       {{MESSAGE, 0}, {LOOP, 0}, {WAIT, 1}},
       {F::MESSAGE, F::LOOP, F::WAIT, F::ENDLOOP},
       {0, 0, 1, 0},
       {}},
      {"open blocks are closed innermost first",
       {{LOOP, 0}, {IF, 1}, {CHOICES, 2}, {BRANCH, 2}},
       {F::LOOP, F::IF, F::CHOICES, F::BRANCH, F::ENDIF, F::ENDIF, F::ENDLOOP},
       {0, 1, 2, 2, 2, 1, 0},
       {}},
      {"a branch without a block is noted and opens one",
       {{ELSE, 0}, {MESSAGE, 1}},
       {F::ELSE, F::MESSAGE, F::ENDIF},
       {0, 1, 0},
       {"Indent mismatched : ev / 0 ELSE"}},
      {"a branch line takes the indent of the block it splits",
       {{IF, 0}, {ELSE, 2}, {ENDIF, 0}},
       {F::IF, F::ELSE, F::ENDIF},
       {0, 0, 0},
       {"Wrong line : ev / 1 ELSE"}},
      {"a kind outside the table keeps its number",
       {{IF, 0}, {500, 0}},
       {F::IF, static_cast<F>(500), F::ENDIF},
       {0, 1, 0},
       {"Wrong line : ev / 1 500"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto* s = readAfterEvent("ev", c.stored);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(kindsOf(*s).types, c.types);
    EXPECT_EQ(kindsOf(*s).indents, c.indents);
    // The whole log is compared, so an extra note fails as well as a missing one.
    EXPECT_EQ(log, c.log);
    EXPECT_TRUE(s->ignoreHeight);  // the flags after the lines: exactly the stored count was read
  }
}

// The five stored lines become nine. INN sits inside an IF at indent 1, so its added ELSE and
// ENDIF are at 1 as well, ahead of the stored ENDIF at 0.
TEST_F(ScriptRecord, OldShopsAndInnsGetTheirBranchLines) {
  // Version 4 stored SHOP and INN without a block: ELSE and ENDIF follow them at their indent.
  auto* s = read({{SHOP, 0, {std::string("goods")}}, {MESSAGE, 0}, {IF, 0}, {INN, 1}, {ENDIF, 0}}, 4);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(kindsOf(*s).types,
            (std::vector<F>{F::SHOP, F::ELSE, F::ENDIF, F::MESSAGE, F::IF, F::INN, F::ELSE, F::ENDIF, F::ENDIF}));
  EXPECT_EQ(kindsOf(*s).indents, (std::vector<int>{0, 0, 0, 0, 0, 1, 1, 1, 0}));
  // The added ELSE starts empty; the text of the SHOP is not carried over to it.
  EXPECT_TRUE(s->commands[1].attrList.empty());
  EXPECT_TRUE(log.empty());

  // From version 5 on they carry their own block; nothing is added.
  s = read({{SHOP, 0}, {ELSE, 0}, {ENDIF, 0}}, 5);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(kindsOf(*s).types, (std::vector<F>{F::SHOP, F::ELSE, F::ENDIF}));
  EXPECT_TRUE(log.empty());
}

// Three lines are announced but the third breaks off. It is discarded whole, the two complete ones
// stay, and the blocks they opened are closed at indents 1 and 0.
TEST_F(ScriptRecord, DataEndingInsideALineKeepsTheCompleteLinesClosed) {
  Bytes p = Bytes::base(kScript, "cut");
  p.i32(1).i32(3);
  fixture::scriptLine(p, LOOP, 0);
  fixture::scriptLine(p, IF, 1, {5});
  // Word 3 announces one text, but a single byte follows where its length should be.
  p.i32(MESSAGE).i32(2).i32(3).u8(9);  // a text attribute announced, its length cut
  auto* s = readOne<Rom::Script>(Catalog::SIGNATURE_SCRIPT, p);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->name, "cut");
  EXPECT_EQ(kindsOf(*s).types, (std::vector<F>{F::LOOP, F::IF, F::ENDIF, F::ENDLOOP}));
  EXPECT_EQ(kindsOf(*s).indents, (std::vector<int>{0, 1, 1, 0}));
  EXPECT_EQ(log, (std::vector<std::string>{kEnd}));
  // The flags come after the lines, so they were not reached and ignoreHeight keeps its
  // construction value.
  EXPECT_FALSE(s->ignoreHeight);
}

// Three kinds of bad count are tried: far too many lines, a negative number of lines, and kind
// words that do not end. In each the reader must finish with whatever the data holds.
TEST_F(ScriptRecord, StoredCountsDoNotSizeAnything) {
  // 0x7FFFFFFF lines in about 100 bytes: the lines end with the data.
  Bytes p = Bytes::base(kScript, "");
  p.i32(0).i32(0x7FFFFFFF);
  while (p.b.size() < 100) fixture::scriptLine(p, MESSAGE, 0);
  auto* s = readOne<Rom::Script>(Catalog::SIGNATURE_SCRIPT, p);
  ASSERT_NE(s, nullptr);
  // A line without attributes takes 12 bytes for kind, indent and one word, so about 100 bytes
  // have room for at most 8.
  EXPECT_LE(s->commands.size(), 100u / 12u);
  EXPECT_FALSE(log.empty());

  // A negative count reads as no lines; the flags follow.
  Bytes q = Bytes::base(kScript, "");
  q.i32(0).i32(-3);
  fixture::boolean(fixture::boolean(q, true), true);
  s = readOne<Rom::Script>(Catalog::SIGNATURE_SCRIPT, q);
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->commands.empty());
  EXPECT_TRUE(s->ignoreHeight);
  EXPECT_TRUE(s->expandArea);

  // Continuation marks without end: the words end with the data.
  Bytes r = Bytes::base(kScript, "");
  r.i32(0).i32(1).i32(MESSAGE).i32(0);
  // Each word has the continuation mark and no attribute groups, so the reader keeps looking for a
  // last word until the data runs out. The line is not complete and is not kept.
  for (int i = 0; i < 20; ++i) r.i32(0x40000000);
  s = readOne<Rom::Script>(Catalog::SIGNATURE_SCRIPT, r);
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->commands.empty());
}

TEST_F(ScriptRecord, RoundTripKeepsEveryLine) {
  Rom::Script s;
  s.name = "round";
  s.trigger = Rom::Script::Trigger::BATTLE_END;
  s.ignoreHeight = true;
  // This is a reference into the command list, so the attributes are pushed before the next
  // emplace_back, which may move the elements.
  Cmd& a = s.commands.emplace_back(F::IFSWITCH, 0);
  a.pushAttr(5);
  a.pushAttr(G(kRef));
  // The line break inside the text must come back unchanged, both characters of it.
  a.pushAttr("on\r\nthe line");
  // The ENDIF closes the IFSWITCH. Without it the repair would add one on reading and the two
  // payloads would differ.
  s.commands.emplace_back(F::ENDIF, 0);
  auto* back = roundTrip(s);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(payloadOf(*back), payloadOf(s));
  EXPECT_TRUE(log.empty());
}

// Floats are kept as integers in thousandths: 1500 reads as 1.5, and -2.5 is stored as -2500. An
// accessor asked about another kind gives its neutral value, such as 0 for the integer of a GUID.
TEST(ScriptAttr, AccessorsAnswerForTheirOwnKindAndForNone) {
  Cmd line;
  line.pushAttr(1500);
  line.pushAttr(0.0015);
  line.pushAttr(-2.5f);
  line.pushAttr(0xFFFFFFFFu);
  line.pushAttr(true);
  line.pushAttr(G(kRef));
  // The cast selects the text overload; a null pointer there still makes a text attribute, with
  // empty content.
  line.pushAttr(static_cast<const char*>(nullptr));
  using A = Rom::Script::Attr;
  EXPECT_EQ(A::GetFloat(line.attr(0)), 1.5f);
  // 0.0015 is 1.5 thousandths, and the fraction is cut off, not rounded up to 2.
  EXPECT_EQ(A::GetInt(line.attr(1)), 1);
  EXPECT_EQ(A::GetInt(line.attr(2)), -2500);
  EXPECT_EQ(A::GetInt(line.attr(3)), -1);
  EXPECT_TRUE(A::GetBool(line.attr(4)));
  EXPECT_EQ(A::GetGuid(line.attr(0)), Guid());
  EXPECT_EQ(A::GetString(line.attr(0)), "");
  EXPECT_EQ(A::GetInt(line.attr(5)), 0);
  EXPECT_EQ(A::GetGuid(line.attr(5)), G(kRef));
  EXPECT_EQ(line.attr(6)->type(), A::ATTR_STRING);
  EXPECT_EQ(A::GetString(line.attr(6)), "");
  // Past the end there is no attribute: every accessor gives its neutral value.
  EXPECT_EQ(line.attr(7), nullptr);
  EXPECT_EQ(A::GetInt(line.attr(7)), 0);
  EXPECT_FALSE(A::GetBool(line.attr(7)));
  EXPECT_EQ(A::GetFloat(line.attr(7)), 0.0f);
  EXPECT_EQ(A::GetGuid(line.attr(7)), Guid());
  EXPECT_EQ(A::GetString(line.attr(7)), "");
}

TEST(ScriptCommand, BlockClasses) {
  // Packs the five answers into one string so that each kind is checked in a single comparison.
  // Small s and e are the answers for the argument false, capitals those for true, and a dash
  // means no.
  auto cls = [](F t) {
    Cmd c(t);
    return std::string(c.isIfType() ? "i" : "-") + (c.isScopedType(false) ? "s" : "-") +
           (c.isScopedType(true) ? "S" : "-") + (c.isScopeEndedType(false) ? "e" : "-") +
           (c.isScopeEndedType(true) ? "E" : "-");
  };
  for (F t : {F::IF, F::SHOP, F::INN, F::IFSWITCH, F::IFVARIABLE, F::IFITEM, F::IFMONEY, F::IFPARTY, F::BOSSBATTLE,
              F::IF_STRING_VARIABLE, F::IF_INVENTORY_EMPTY, F::BTL_IFBATTLE, F::BTL_IFMONSTER})
    EXPECT_EQ(cls(t), "isS--") << enumName(t);
  EXPECT_EQ(cls(F::LOOP), "-sS--");
  EXPECT_EQ(cls(F::CHOICES), "-sS--");
  // ELSE and BRANCH end one part of a block and open the next, so they count as both opening and
  // ending, but just when the argument is true.
  EXPECT_EQ(cls(F::ELSE), "--S-E");
  EXPECT_EQ(cls(F::BRANCH), "--S-E");
  EXPECT_EQ(cls(F::ENDIF), "---eE");
  EXPECT_EQ(cls(F::ENDLOOP), "---eE");
  EXPECT_EQ(cls(F::MESSAGE), "-----");
  // BATTLE opens no block, unlike BOSSBATTLE in the list above.
  EXPECT_EQ(cls(F::BATTLE), "-----");
}

TEST(ScriptCommand, NamesAndToolData) {
  EXPECT_EQ(enumName(F::_UNLOCK), "_UNLOCK");
  EXPECT_EQ(enumName(F::ITEMMENU), "ITEMMENU");
  EXPECT_EQ(enumFromName<F>("ROUTE_MOVE"), F::ROUTE_MOVE);
  // Names are matched with their exact case, and an unknown one gives no value instead of a
  // default kind.
  EXPECT_EQ(enumFromName<F>("route_move"), std::nullopt);
  EXPECT_EQ(enumName(Cmd::IfHeroSourceType::Defense), "Defense");
  EXPECT_EQ(enumName(Cmd::VarSourceType::POS_TYPE_PLAYER), "POS_TYPE_PLAYER");
  EXPECT_EQ(enumName(Rom::Script::Trigger::BATTLE_END), "BATTLE_END");
  EXPECT_EQ(EnumNames<F>::names().size(), 136u);

  // The commands are equal in content, so the different addresses show that tool data belongs to
  // the individual command, while asking twice for the same one returns the same entry.
  Cmd a, b;
  Cmd::ToolData* first = &Cmd::getStruct(a);
  EXPECT_EQ(&Cmd::getStruct(a), first);
  EXPECT_NE(&Cmd::getStruct(b), first);
  // Clearing is a static call without a command, because the table is shared by all of them. The
  // pointer taken above is not used after this.
  Cmd::clearToolDataTable();
}

}  // namespace
