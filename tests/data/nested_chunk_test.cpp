/*
 * Checks how RomItem frames a nested chunk: a 32-bit byte count, then that many bytes. Pair
 * supplies an eight-byte payload whose fields start at -1, so an unread field can be told from a
 * read one. The reading cases then check where the outer reader stands, or which error is thrown.
 */
#include <gtest/gtest.h>

#include "data/console_log.h"
#include "data/rom_item.h"
#include "fixture_bytes.h"

using namespace Orvel::Common;
using fixture::Bytes;

namespace {

struct Pair : IChunk {
  std::int32_t a = -1, b = -1;
  void save(BinaryWriter& w) override {
    w.WriteInt32(a);
    w.WriteInt32(b);
  }
  void load(BinaryReader& r) override {
    a = r.ReadInt32();
    b = r.ReadInt32();
  }
};

TEST(NestedChunk, LongerThanTheDataIsNotParsedAndTheNextReadEnds) {
  Bytes d;
  // The count claims 100 bytes but only 20 follow, so nothing is parsed and the reader is left at
  // the end.
  d.i32(100).i32(7).i32(8);
  while (d.b.size() < 24) d.u8(0);
  BinaryReaderWrapper r(d.b);
  Pair p;
  Rom::RomItem::readChunk(r, p);
  EXPECT_EQ(p.a, -1);
  EXPECT_EQ(p.b, -1);
  EXPECT_THROW(r.ReadInt32(), EndOfStreamError);
}

TEST(NestedChunk, ConsumerReadingTooFarIsLoggedAndTheOuterReaderResumesAfterTheChunk) {
  Bytes d;
  // The chunk covers only a; 99 belongs to the outer stream and must not end up in b.
  d.i32(4).i32(7).i32(99);
  BinaryReaderWrapper r(d.b);
  Pair p;
  ConsoleLog::Capture capture;
  Rom::RomItem::readChunk(r, p);
  EXPECT_EQ(capture.lines(), std::vector<std::string>{"Unable to read beyond the end of the stream."});
  EXPECT_EQ(p.a, 7);
  EXPECT_EQ(p.b, -1);
  EXPECT_EQ(r.ReadInt32(), 99);
}

TEST(NestedChunk, ConsumerReadingTooLittleStillLeavesTheReaderAfterTheChunk) {
  Bytes d;
  // Twelve bytes hold three integers and Pair takes two, so the 3 has to be skipped for 42 to come
  // next.
  d.i32(12).i32(1).i32(2).i32(3).i32(42);
  BinaryReaderWrapper r(d.b);
  Pair p;
  Rom::RomItem::readChunk(r, p);
  EXPECT_EQ(p.b, 2);
  EXPECT_EQ(r.ReadInt32(), 42);
}

TEST(NestedChunk, NegativeLengthIsRefused) {
  Bytes d;
  d.i32(-4).i32(1);
  BinaryReaderWrapper r(d.b);
  Pair p;
  EXPECT_THROW(Rom::RomItem::readChunk(r, p), InvalidLengthError);
}

TEST(NestedChunk, WriteChunkFraming) {
  Pair p;
  p.a = 5;
  p.b = 6;
  BinaryWriter w;
  Rom::RomItem::writeChunk(w, p);
  Bytes expected;
  expected.i32(8).i32(5).i32(6);
  EXPECT_EQ(w.data(), expected.b);
}

}  // namespace
