// Effect animation records: frame and node layouts, timeline lookups, node-count limits.
#include "data/effect.h"

#include "record_kind_fixture.h"

using namespace Orvel::Common;
using fixture::Bytes;
using fixture::G;
using Rom::Effect;

namespace {

constexpr const char* kEffect = "10000000-0000-0000-0000-000000000001";
constexpr const char* kGraphic = "20000000-0000-0000-0000-000000000002";
constexpr const char* kSe = "30000000-0000-0000-0000-000000000003";
constexpr const char* kExtra = "40000000-0000-0000-0000-000000000004";

// Writes the fields in stored order: base, graphic, node count, timing count, frame count, the
// frames, the list of extra graphics and origPos. The final 2 reads back as ORIG_SCREEN; being the
// last field, it comes out right only if everything before it was read in place.
Bytes effectPayload(std::int32_t nodeNum, const std::vector<Bytes>& frames) {
  Bytes p = Bytes::base(kEffect, "Fire");
  p.guid(kGraphic).i32(nodeNum).i32(4).i32(static_cast<std::int32_t>(frames.size()));
  for (const auto& f : frames) fixture::chunk(p, f);
  p.i32(1).guid(kExtra).i32(2);
  return p;
}

// A node key with only a cell part.
Bytes cellNode(std::uint8_t index) {
  Bytes n;
  // The bytes are node index, part flags, srcX and srcY, with flag 4 for the cell part. srcX
  // repeats the index, so cellNode(2) must read back with srcX 2.
  n.u8(index).u8(4).u8(index).u8(1);
  return n;
}

using EffectRecord = fixture::RecordKind;

TEST_F(EffectRecord, FrameHeaderSelectsFlashesSoundAndNodeCount) {
  Bytes full;
  // After the timing comes one word with two uses: the low part is the node count, 3, and the
  // three bits of the leading 7 announce the screen flash, the target flash and the sound. The
  // plain frame below stores a bare 2, so its nodes follow at once.
  full.i32(0).i32(0x70000003);
  // Red, green, blue, alpha, then the interpolate flag. The flag is 1 here and 0 in the next
  // flash, so mixing up the two would show.
  full.u8(10).u8(20).u8(30).u8(40).u8(1);  // screen flash
  full.u8(50).u8(60).u8(70).u8(80).u8(0);  // target flash
  full.guid(kSe);
  for (std::uint8_t i : {0, 1, 2}) full.append(cellNode(i));
  Bytes plain;
  // Index 1 is left out on purpose: position in nodes and node index then differ, and nodes[1]
  // must carry index 2.
  plain.i32(6).i32(2).append(cellNode(0)).append(cellNode(2));

  auto* e = readOne<Effect>(Catalog::SIGNATURE_EFFECT, effectPayload(3, {full, plain}));
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(e->graphic, G(kGraphic));
  EXPECT_EQ(e->nodeNum, 3);
  EXPECT_EQ(e->numTiming, 4);
  EXPECT_EQ(e->extraGraphic, std::vector<Guid>{G(kExtra)});
  EXPECT_EQ(e->origPos, Effect::OrigPos::ORIG_SCREEN);
  ASSERT_EQ(e->timeline.size(), 2u);
  const auto& f0 = e->timeline[0];
  // Has to be an assertion that ends the test, since the lines below dereference both flashes.
  ASSERT_TRUE(f0.screenFlash && f0.targetFlash);
  EXPECT_EQ(f0.screenFlash->color.r, 10);
  EXPECT_EQ(f0.screenFlash->color.a, 40);
  EXPECT_TRUE(f0.screenFlash->color.interpolate);
  EXPECT_EQ(f0.targetFlash->color.g, 60);
  EXPECT_FALSE(f0.targetFlash->color.interpolate);
  EXPECT_EQ(f0.se, G(kSe));
  ASSERT_EQ(f0.nodes.size(), 3u);
  EXPECT_EQ(f0.nodes[2].cell->srcX, 2);
  const auto& f1 = e->timeline[1];
  EXPECT_EQ(f1.timing, 6);
  EXPECT_FALSE(f1.screenFlash || f1.targetFlash);
  EXPECT_TRUE(f1.se.isEmpty());
  ASSERT_EQ(f1.nodes.size(), 2u);
  EXPECT_EQ(f1.nodes[1].index, 2);

  // Writing the record again must give the same bytes, which also covers the fields not compared
  // by name above.
  EXPECT_EQ(payloadOf(*e), effectPayload(3, {full, plain}).b);
}

TEST_F(EffectRecord, NodePartFlags) {
  Bytes posRot;
  // 0x0A is 2 + 8, the position-scale and rotation parts. Since 4 is the cell and 0x0F below
  // selects all four, 1 is left for the colour.
  posRot.u8(1).u8(0x0A);
  posRot.i32(-5).i32(7).i32(120).i32(80).i32(3);  // position-scale, EASE_OUT
  posRot.i32(90).i32(1).i32(16).i32(-16);         // rotation, LINEAR
  Bytes all;
  // With all flags set the parts come as colour (1 2 3 4 and its interpolate byte), position-scale
  // (five ints), cell (two bytes) and rotation (angle 7, interpolation 2, centre 8 and 9).
  all.u8(0).u8(0x0F).u8(1).u8(2).u8(3).u8(4).u8(1);
  all.i32(1).i32(2).i32(3).i32(4).i32(0).u8(5).u8(6).i32(7).i32(2).i32(8).i32(9);
  Bytes frame;
  frame.i32(0).i32(2).append(posRot).append(all);

  auto* e = readOne<Effect>(Catalog::SIGNATURE_EFFECT, effectPayload(2, {frame}));
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(log.empty());
  const auto& n = e->timeline[0].nodes[0];
  EXPECT_FALSE(n.color);
  EXPECT_FALSE(n.cell);
  ASSERT_TRUE(n.posScale && n.rotate);
  EXPECT_EQ(n.posScale->x, -5);
  EXPECT_EQ(n.posScale->scaleY, 80);
  EXPECT_EQ(n.posScale->interpolate, Effect::InterpolateType::EASE_OUT);
  EXPECT_EQ(n.rotate->angle, 90);
  EXPECT_EQ(n.rotate->interpolate, Effect::InterpolateType::LINEAR);
  EXPECT_EQ(n.rotate->centerY, -16);
  const auto& m = e->timeline[0].nodes[1];
  ASSERT_TRUE(m.color && m.posScale && m.cell && m.rotate);
  EXPECT_EQ(m.color->b, 3);
  EXPECT_TRUE(m.color->interpolate);
  EXPECT_EQ(m.cell->srcY, 6);
  EXPECT_EQ(m.rotate->centerX, 8);
  EXPECT_EQ(e->origPos, Effect::OrigPos::ORIG_SCREEN);  // every byte consumed in place
  EXPECT_EQ(payloadOf(*e), effectPayload(2, {frame}).b);
}

// A node key stores its index in one byte, 0 to 255, so no more than 256 nodes can be addressed.
// The stored count is held to 0 to 256, and keys whose index is not below the held count are
// dropped: with count 3, key 3 goes while 0 and 1 stay in stored order.
TEST_F(EffectRecord, NodeCountIsHeldToWhatAByteAddresses) {
  struct Case {
    const char* what;
    std::int32_t stored, held;
    std::vector<std::uint8_t> indices, kept;
    // The last case holds the count and drops two keys, yet expects two lines, so dropped keys are
    // not logged one by one.
    std::size_t logLines;
  } cases[] = {
      {"inside: every key kept", 3, 3, {0, 2}, {0, 2}, 0},
      {"key at the count dropped", 3, 3, {0, 3, 1}, {0, 1}, 1},
      {"huge count held to 256", 1000000, 256, {0, 255}, {0, 255}, 1},
      {"negative count held to 0", -4, 0, {0, 1}, {}, 2},
  };
  for (const auto& c : cases) {
    Bytes frame;
    // The frame announces every key written, including those that will be dropped.
    frame.i32(0).i32(static_cast<std::int32_t>(c.indices.size()));
    for (auto i : c.indices) frame.append(cellNode(i));
    auto* e = readOne<Effect>(Catalog::SIGNATURE_EFFECT, effectPayload(c.stored, {frame}));
    ASSERT_NE(e, nullptr) << c.what;
    EXPECT_EQ(e->nodeNum, c.held) << c.what;
    std::vector<std::uint8_t> kept;
    for (const auto& n : e->timeline[0].nodes) kept.push_back(n.index);
    EXPECT_EQ(kept, c.kept) << c.what;
    // The expected numbers are per case, not running totals: each readOne starts with a fresh log.
    EXPECT_EQ(log.size(), c.logLines) << c.what;
    // origPos lies behind the frames, so it shows that dropped keys did not shift the later
    // fields.
    EXPECT_EQ(e->origPos, Effect::OrigPos::ORIG_SCREEN) << c.what;
  }
}

TEST_F(EffectRecord, EmptyRecordAndEarlyEnd) {
  Effect fresh;
  fresh.guId = G(kEffect);
  fresh.name = "Fire";
  Bytes expected = Bytes::base(kEffect, "Fire");
  // After the graphic come node count 1 and zeros for numTiming, the frame count, the extra
  // graphic count and origPos.
  expected.guid("00000000-0000-0000-0000-000000000000").i32(1).i32(0).i32(0).i32(0).i32(0);
  EXPECT_EQ(payloadOf(fresh), expected.b);

  // A frame count beyond the data: the frames present are read, the rest is not.
  Bytes p = Bytes::base(kEffect, "Fire");
  p.guid(kGraphic).i32(2).i32(0).i32(0x7FFFFFFF);
  Bytes frame;
  frame.i32(3).i32(1).append(cellNode(1));
  fixture::chunk(p, frame);
  auto* e = readOne<Effect>(Catalog::SIGNATURE_EFFECT, p);
  ASSERT_NE(e, nullptr);
  // The early end is logged once, and the record is still returned with what had been read.
  EXPECT_EQ(log, std::vector<std::string>{kEnd});
  ASSERT_EQ(e->timeline.size(), 1u);
  EXPECT_EQ(e->timeline[0].timing, 3);
  EXPECT_TRUE(e->extraGraphic.empty());
}

// Lists the frame times in stored order, so one comparison covers both the sorting and the number
// of frames.
std::vector<int> timings(const Effect& e) {
  std::vector<int> t;
  for (const auto& f : e.timeline) t.push_back(f.timing);
  return t;
}

// Relies on the create flag of getFrameByTiming: each time not yet present adds a frame.
Effect withTimings(std::initializer_list<int> ts) {
  Effect e;
  for (int t : ts) e.getFrameByTiming(t, true);
  return e;
}

TEST(EffectTimeline, Lookups) {
  Effect e = withTimings({0, 3, 8});
  EXPECT_EQ(timings(e), (std::vector<int>{0, 3, 8}));
  ASSERT_NE(e.getFrameByTiming(5, true), nullptr);
  EXPECT_EQ(timings(e), (std::vector<int>{0, 3, 5, 8}));
  // The result points at the frame inside timeline, not at a copy.
  EXPECT_EQ(e.getFrameByTiming(3, false), &e.timeline[1]);
  EXPECT_EQ(e.getFrameByTiming(4, false), nullptr);
  EXPECT_EQ(e.getFrameByTiming(-1, true), nullptr);
  EXPECT_EQ(e.getFrameByTiming(9, true)->timing, 9);  // appended at the end

  Effect one = withTimings({10});
  EXPECT_EQ(one.getFrame(1, false), nullptr);
  EXPECT_EQ(one.getFrame(-1, true), nullptr);
  // getFrame goes by position, not by time. Position 2 does not exist yet, so frames are added one
  // tick apart after 10, giving 11 and 12.
  EXPECT_EQ(one.getFrame(2, true)->timing, 12);
  EXPECT_EQ(timings(one), (std::vector<int>{10, 11, 12}));
  Effect empty;
  EXPECT_EQ(empty.getFrame(0, true)->timing, 0);
}

// A refused change leaves the timeline as it was. Position 2 set to 1 turns 0, 3, 8 into 0, 1, 3
// after sorting. Position 4 first needs frames 9 and 10; the latter then becomes 20.
TEST(EffectTimeline, SetTiming) {
  struct Case {
    const char* what;
    int index, value;
    std::vector<int> after;
  } cases[] = {
      {"0 is only for the first frame", 1, 0, {0, 3, 8}},
      {"a timing taken by another frame", 2, 3, {0, 3, 8}},
      {"the first frame may take 0", 0, 0, {0, 3, 8}},
      {"moved and sorted", 2, 1, {0, 1, 3}},
      {"beyond the timeline: frames created first", 4, 20, {0, 3, 8, 9, 20}},
      {"negative index", -1, 4, {0, 3, 8}},
  };
  for (const auto& c : cases) {
    Effect e = withTimings({0, 3, 8});
    e.setTiming(c.index, c.value);
    EXPECT_EQ(timings(e), c.after) << c.what;
  }
}

TEST(EffectTimeline, NodeLookups) {
  Effect::Frame f;
  EXPECT_EQ(f.getNode(4, false), nullptr);
  f.getNode(5, true);
  f.getNode(2, true)->cell.emplace();
  ASSERT_EQ(f.nodes.size(), 2u);
  EXPECT_EQ(f.nodes[0].index, 2);  // kept sorted
  EXPECT_FALSE(f.nodes[1].color);  // a created key has no parts

  // A missing key yields a filled-in value, opaque with red at 255 and scaleX 0, and the frame
  // itself stays unchanged. An existing key, as with 2 below, comes back with its own parts.
  Effect::NodeDef engine = f.getNodeForEngine(4);
  EXPECT_EQ(f.nodes.size(), 2u);  // not added
  EXPECT_EQ(engine.index, 4);
  ASSERT_TRUE(engine.color && engine.posScale);
  EXPECT_EQ(engine.color->r, 255);
  EXPECT_EQ(engine.color->a, 255);
  EXPECT_EQ(engine.posScale->scaleX, 0);
  EXPECT_FALSE(engine.cell || engine.rotate);
  EXPECT_TRUE(f.getNodeForEngine(2).cell.has_value());

  Effect::NodeDef repl;
  repl.index = 5;
  repl.rotate.emplace().angle = 45;
  // setNode finds the key by the index inside the given node and replaces it; it does not insert.
  f.setNode(repl);
  EXPECT_EQ(f.getNode(5, false)->rotate->angle, 45);
  repl.index = 9;
  f.setNode(repl);  // no key 9: nothing
  EXPECT_EQ(f.nodes.size(), 2u);
  f.removeNode(2);
  ASSERT_EQ(f.nodes.size(), 1u);
  EXPECT_EQ(f.nodes[0].index, 5);
}

}  // namespace
