// Event records: the layouts of record versions 2 to 9, the template table, the first-page
// properties, the moving limits and new pages.
#include "data/event.h"

#include "record_kind_fixture.h"

using namespace Orvel::Common;
using fixture::Bytes;
using fixture::G;
using Ev = Rom::Event;

namespace {

constexpr const char* kEvent = "17920000-0000-0000-0000-000000000001";
constexpr const char* kScriptA = "18080000-0000-0000-0000-00000000000a";
constexpr const char* kScriptB = "18080000-0000-0000-0000-00000000000b";
constexpr const char* kGraphic = "43560000-0000-0000-0000-000000000001";
constexpr const char* kItem = "10240000-0000-0000-0000-000000000001";
constexpr const char* kTemplate = "99990000-0000-0000-0000-000000000001";
constexpr const char* kNoGuid = "00000000-0000-0000-0000-000000000000";

// The order of the two base fields depends on the version: from 6 on the GUID comes first, before
// that the name does.
Bytes base(std::int16_t version, const char* name) {
  Bytes p;
  if (version >= 6) {
    p.guid(kEvent).str(name);
  } else {
    p.str(name).guid(kEvent);
  }
  return p;
}

// One page payload as the given version stores it; distinct values per field.
Bytes pagePayload(std::int16_t version, const char* name, const char* script, int seed) {
  Bytes p;
  p.i32(2);
  // Each condition is stored as type, comparison, index, option and a GUID reference. The seed
  // shifts only this index, giving 7 on the first page and 8 on the second, so pages that were
  // swapped or read twice would be noticed.
  p.i32(1).i32(4).i32(7 + seed).i32(-3).guid(kNoGuid);  // variable 7 > -3
  p.i32(3).i32(2).i32(0).i32(5).guid(kItem);            // item count >= 5
  // Direction and priority are both stored as 2; as a priority that is OVER.
  p.str(name).guid(kGraphic).i32(2).i32(2);
  fixture::boolean(p, false);
  p.i32(-2);
  fixture::boolean(p, true);
  // Move type 1 is RANDOM, followed by the move timing -1 and the script.
  p.i32(1).i32(-1).guid(script);
  if (version >= 7) p.str("walk");
  // The order is right, left, up, down. -1 stands for a limit that is not set, and 300 lies above
  // the maximum of 255 on purpose.
  if (version >= 9) p.i32(3).i32(-1).i32(0).i32(300);
  return p;
}

// A whole event of versions 3 to 9: two pages, the template fields.
Bytes eventPayload(std::int16_t version, const char* templateGuid = kTemplate) {
  Bytes p = base(version, "Guard");
  p.i32(2);
  for (int i = 0; i < 2; ++i) {
    Bytes page = pagePayload(version, i == 0 ? "first" : "second", i == 0 ? kScriptA : kScriptB, i);
    // From version 9 each page is a chunk of its own; in older versions the pages follow one
    // another directly.
    if (version >= 9) {
      fixture::chunk(p, page);
    } else {
      p.append(page);
    }
  }
  // The default direction is 0 because a fresh event has 1, so a value that was never read would
  // show.
  p.guid(templateGuid).str("size=3").i32(0);
  return p;
}

class EventRecord : public fixture::RecordKind {};

TEST_F(EventRecord, PagesOfVersions3To9) {
  // The versions lie around the layout changes: GUID first from 6, motion from 7, chunked pages
  // and limits from 9.
  for (std::int16_t v : {3, 6, 7, 8, 9}) {
    // Adds the version to every failure message inside the loop.
    SCOPED_TRACE(v);
    auto* ev = readOne<Ev>(Catalog::SIGNATURE_EVENT, eventPayload(v), v);
    ASSERT_NE(ev, nullptr);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(ev->guId, G(kEvent));
    EXPECT_EQ(ev->name, "Guard");
    ASSERT_EQ(ev->sheetList.size(), 2u);
    const Ev::Sheet& s = ev->sheetList[0];
    ASSERT_EQ(s.condList.size(), 2u);
    EXPECT_EQ(s.condList[0].type, Ev::Condition::Type::COND_TYPE_VARIABLE);
    EXPECT_EQ(s.condList[0].cond, Rom::Script::Command::ConditionType::GREATER);
    EXPECT_EQ(s.condList[0].index, 7);
    EXPECT_EQ(s.condList[0].option, -3);
    EXPECT_EQ(s.condList[1].type, Ev::Condition::Type::COND_TYPE_ITEM);
    EXPECT_EQ(s.condList[1].refGuid, G(kItem));
    EXPECT_EQ(ev->sheetList[1].condList[0].index, 8);
    EXPECT_EQ(s.name, "first");
    EXPECT_EQ(s.graphic, G(kGraphic));
    EXPECT_EQ(s.direction, 2);
    EXPECT_EQ(s.priority, Ev::Priority::OVER);
    EXPECT_FALSE(s.collidable);
    EXPECT_EQ(s.moveSpeed, -2);
    EXPECT_TRUE(s.fixDirection);
    EXPECT_EQ(s.moveType, Ev::MoveType::RANDOM);
    EXPECT_EQ(s.moveTiming, -1);
    EXPECT_EQ(s.script, G(kScriptA));
    EXPECT_EQ(ev->sheetList[1].script, G(kScriptB));
    EXPECT_EQ(ev->sheetList[1].name, "second");
    // The motion from version 7, the limits from version 9.
    EXPECT_EQ(s.graphicMotion, v >= 7 ? "walk" : "");
    if (v >= 9) {
      // The unset left limit, -1, is reported as 255, while 300 comes through unchanged: reading
      // does not clamp.
      EXPECT_EQ(s.getMovingLimits(), (std::vector<std::int32_t>{3, 255, 0, 300}));
    } else {
      EXPECT_EQ(s.getMovingLimits(), (std::vector<std::int32_t>{255, 255, 255, 255}));
      // getMovingLimits hides the difference between unset and 255, so the raw field is checked as
      // well.
      EXPECT_EQ(s.movingLimitRight, -1);
    }
    EXPECT_EQ(ev->templateType, G(kTemplate));
    EXPECT_EQ(ev->templateInfo, "size=3");
    EXPECT_EQ(ev->defaultDirection, 0);
  }
}

TEST_F(EventRecord, Version2SpreadsTheTrailingSettingsOverEveryPage) {
  Bytes p = base(2, "Old");
  p.i32(77).i32(2);                        // unused, then the priority of every page
  p.i32(2).guid(kScriptA).guid(kScriptB);  // pages: only their scripts
  fixture::boolean(p, false);              // collidable
  p.i32(3);                                // speed
  fixture::boolean(p, true);               // fixed direction
  p.i32(2).i32(99);                        // move type, unused
  auto* ev = readOne<Ev>(Catalog::SIGNATURE_EVENT, p, 2);
  ASSERT_NE(ev, nullptr);
  EXPECT_TRUE(log.empty());
  ASSERT_EQ(ev->sheetList.size(), 2u);
  for (const auto& s : ev->sheetList) {
    // Version 2 stores no page names; every page takes the name of the event.
    EXPECT_EQ(s.name, "Old");
    EXPECT_EQ(s.graphic, Guid());
    // The payload has no direction either, and the pages get 1 here, not the -1 of a newly made
    // page.
    EXPECT_EQ(s.direction, 1);
    EXPECT_EQ(s.priority, Ev::Priority::OVER);
    EXPECT_FALSE(s.collidable);
    EXPECT_EQ(s.moveSpeed, 3);
    EXPECT_TRUE(s.fixDirection);
    EXPECT_EQ(s.moveType, Ev::MoveType::FOLLOW);
    EXPECT_EQ(s.moveTiming, 0);
    EXPECT_TRUE(s.condList.empty());
  }
  EXPECT_EQ(ev->sheetList[0].script, G(kScriptA));
  EXPECT_EQ(ev->sheetList[1].script, G(kScriptB));
  EXPECT_EQ(ev->templateType, Guid());
  EXPECT_EQ(ev->templateInfo, "");
  // The record ends without template fields, so these three keep the values of a fresh event.
  EXPECT_EQ(ev->defaultDirection, 1);
}

TEST_F(EventRecord, ReadingPublishesTheEvent) {
  // A known value first, so that a name left over from an earlier read cannot make the test pass.
  BinaryReaderWrapper::currentEventName = "before";
  auto* ev = readOne<Ev>(Catalog::SIGNATURE_EVENT, eventPayload(9));
  ASSERT_NE(ev, nullptr);
  EXPECT_EQ(BinaryReaderWrapper::currentEventName, "Guard");
  EXPECT_EQ(BinaryReaderWrapper::currentEventGuid, G(kEvent));
}

// The template GUID is looked up in guidConverter while the event is read, and a match is replaced
// by its newer counterpart. Two of the eight entries are followed through a whole read.
TEST_F(EventRecord, TemplatesOfTheOldTableAreConverted) {
  auto* ev = readOne<Ev>(Catalog::SIGNATURE_EVENT, eventPayload(9, "62f2400c-2930-4ad5-821d-3dcc317b2785"));
  ASSERT_NE(ev, nullptr);
  EXPECT_EQ(ev->templateType, G("ce458271-858e-4522-bb70-20b87e375393"));
  ev = readOne<Ev>(Catalog::SIGNATURE_EVENT, eventPayload(9, "ccb9714e-728c-4f60-a597-2dc4e961d3a8"));
  EXPECT_EQ(ev->templateType, G("bab4d731-52cd-4b4d-ac88-3d1a7e8102b7"));
  Ev e;
  EXPECT_EQ(e.guidConverter.size(), 8u);
  // A GUID outside the table comes back unchanged, and so does an empty one.
  EXPECT_EQ(e.convertGuid(G(kTemplate)), G(kTemplate));
  EXPECT_EQ(e.convertGuid(Guid()), Guid());
}

TEST_F(EventRecord, Version9RoundTrip) {
  auto* ev = readOne<Ev>(Catalog::SIGNATURE_EVENT, eventPayload(9));
  ASSERT_NE(ev, nullptr);
  std::vector<std::uint8_t> bytes = payloadOf(*ev);
  // The writer uses the version 9 layout, so a version 9 payload must come back byte for byte,
  // even with the limit of 300.
  EXPECT_EQ(bytes, eventPayload(9).b);
  auto* back = roundTrip(*ev);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(payloadOf(*back), bytes);

  // An older record is written in the current layout.
  ev = readOne<Ev>(Catalog::SIGNATURE_EVENT, eventPayload(6), 6);
  back = roundTrip(*ev);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->sheetList[1].script, G(kScriptB));
  // Version 6 has no limits. The unset -1 has to survive writing and reading and must not turn
  // into the 255 that getMovingLimits reports.
  EXPECT_EQ(back->sheetList[0].movingLimitDown, -1);
}

TEST_F(EventRecord, StoredCountsDoNotSizeAnything) {
  Bytes p = base(9, "many");
  // The count claims over two billion pages while three follow. Reading ends with the data and
  // keeps the three complete pages.
  p.i32(0x7FFFFFFF);
  for (int i = 0; i < 3; ++i) fixture::chunk(p, pagePayload(9, "p", kScriptA, i));
  auto* ev = readOne<Ev>(Catalog::SIGNATURE_EVENT, p);
  ASSERT_NE(ev, nullptr);
  EXPECT_EQ(ev->sheetList.size(), 3u);

  Bytes q = base(8, "conds");
  // One page with a huge condition count but a single condition: type 0, comparison 0, index 1,
  // option 2 and a GUID. The data ends inside the page, so the whole page is left out.
  q.i32(1).i32(0x7FFFFFFF).i32(0).i32(0).i32(1).i32(2).guid(kNoGuid);
  ev = readOne<Ev>(Catalog::SIGNATURE_EVENT, q, 8);
  ASSERT_NE(ev, nullptr);
  EXPECT_TRUE(ev->sheetList.empty());  // the page ended inside its conditions
  EXPECT_EQ(log, (std::vector<std::string>{kEnd}));

  Bytes r = base(9, "negative");
  // A negative page count means no pages. The template fields follow at once, and a default
  // direction of 2 shows that nothing was skipped.
  r.i32(-5).guid(kTemplate).str("").i32(2);
  ev = readOne<Ev>(Catalog::SIGNATURE_EVENT, r);
  ASSERT_NE(ev, nullptr);
  EXPECT_TRUE(ev->sheetList.empty());
  EXPECT_EQ(ev->defaultDirection, 2);
}

TEST(EventProperties, ReadFromTheFirstPage) {
  Ev ev;
  // With no pages the graphic and the motion are empty and the direction falls back to
  // defaultDirection.
  EXPECT_EQ(ev.Graphic(), Guid());
  EXPECT_EQ(ev.Motion(), "");
  EXPECT_EQ(ev.Direction(), 1);
  ev.defaultDirection = 3;
  EXPECT_EQ(ev.Direction(), 3);
  ev.sheetList.resize(2);
  // The second page has a direction of its own, but only the first page is asked, and its
  // direction is still -1.
  ev.sheetList[1].direction = 0;
  EXPECT_EQ(ev.Direction(), 3);  // the first page leaves it unset
  ev.sheetList[0].direction = 2;
  ev.sheetList[0].graphic = G(kGraphic);
  ev.sheetList[0].graphicMotion = "run";
  EXPECT_EQ(ev.Direction(), 2);
  EXPECT_EQ(ev.Graphic(), G(kGraphic));
  EXPECT_EQ(ev.Motion(), "run");
}

TEST(EventSheet, DefaultsAndMovingLimits) {
  Ev::Sheet s;
  // A new page gets a GUID of its own at once.
  EXPECT_FALSE(s.guId.isEmpty());
  EXPECT_EQ(s.name, "");
  EXPECT_EQ(s.direction, -1);
  EXPECT_EQ(s.priority, Ev::Priority::UNDER);
  EXPECT_TRUE(s.collidable);
  EXPECT_EQ(s.moveType, Ev::MoveType::NONE);
  EXPECT_FALSE(s.isUsingMovingLimit());

  s.movingLimitLeft = 3;
  s.movingLimitDown = 0;
  // Listed as right, left, up, down; the two that are still -1 appear as 255.
  EXPECT_EQ(s.getMovingLimits(), (std::vector<std::int32_t>{255, 3, 255, 0}));
  // Two limits out of four do not count as using them; after the next line all four are set.
  EXPECT_FALSE(s.isUsingMovingLimit());
  s.movingLimitRight = s.movingLimitUp = 1;
  EXPECT_TRUE(s.isUsingMovingLimit());

  s.movingLimitRight = 300;
  s.movingLimitLeft = -5;
  s.movingLimitUp = -1;
  s.movingLimitDown = 255;
  // Clamps to 0 to 255 but leaves -1 alone: 300 becomes 255, -5 becomes 0, and -1 and 255 stay.
  s.clampMovingLimit();
  EXPECT_EQ((std::vector<std::int32_t>{s.movingLimitRight, s.movingLimitLeft, s.movingLimitUp, s.movingLimitDown}),
            (std::vector<std::int32_t>{255, 0, -1, 255}));
  EXPECT_FALSE(s.isAllMovingLimitMax());
  s.movingLimitLeft = s.movingLimitUp = 255;
  EXPECT_TRUE(s.isAllMovingLimitMax());
  s.resetMovingLimit();
  EXPECT_EQ(s.getMovingLimits(), (std::vector<std::int32_t>{255, 255, 255, 255}));
  // After a reset the limits again read as 255 but are unset, and unset does not count as the
  // maximum.
  EXPECT_FALSE(s.isAllMovingLimitMax());

  // -1 passes through as the mark for unset, whereas -2 is an ordinary value below the range and
  // becomes 0.
  for (auto [in, out] : std::vector<std::pair<int, int>>{{256, 255}, {255, 255}, {0, 0}, {-1, -1}, {-2, 0}})
    EXPECT_EQ(Ev::Sheet::clampMovingLimit(in), out) << in;
}

TEST(EventSheet, NewPageRunsANewScript) {
  Catalog catalog;
  Ev ev;
  // Creates a script with the given trigger in the catalog; the page holds only its GUID, so the
  // script has to be fetched from there.
  Ev::Sheet& s = ev.addNewSheet(catalog, "talk", Rom::Script::Trigger::TALK);
  EXPECT_EQ(s.name, "talk");
  // Pages made here start with EQUAL, unlike a plain Sheet, which starts with UNDER.
  EXPECT_EQ(s.priority, Ev::Priority::EQUAL);
  EXPECT_EQ(s.direction, -1);
  auto* script = catalog.getItemFromGuid<Rom::Script>(s.script);
  ASSERT_NE(script, nullptr);
  EXPECT_EQ(script->trigger, Rom::Script::Trigger::TALK);
  EXPECT_TRUE(script->commands.empty());
  EXPECT_EQ(ev.sheetList.size(), 1u);
}

}  // namespace
