// Reading and writing whole record files.
#include <gtest/gtest.h>

#include "data/catalog.h"
#include "data/console_log.h"
#include "data/game_settings.h"
#include "fixture_bytes.h"
#include "statics_guard.h"

using namespace Orvel::Common;
using fixture::Bytes;
using Rules = Catalog::OVERWRITE_RULES;

namespace {

constexpr const char* kG = "00112233-4455-6677-8899-aabbccddeeff";
constexpr const char* kA = "aaaaaaaa-0000-0000-0000-000000000001";
constexpr const char* kB = "bbbbbbbb-0000-0000-0000-000000000002";
const std::string kEnd = "Unable to read beyond the end of the stream.";

class RecordFile : public fixture::CatalogStatics {
 protected:
  // The load uses NEVER as its overwrite rule. The capture lives for this call alone, so log is
  // replaced, not extended, by each read.
  int read(const Bytes& file) {
    ConsoleLog::Capture capture;
    int result = catalog.load(file.b, Rules::NEVER);
    log = capture.lines();
    return result;
  }
  const Rom::RomItem* byGuid(const char* text) { return catalog.getItemFromGuid(*Guid::Parse(text), true); }

  Catalog catalog;
  std::vector<std::string> log;
};

// The worked example: one tombstone with an empty name.
Bytes workedExample() {
  Bytes f;
  // In order: ORVEL, container length 6, int16 1, then the six container bytes, version 9 and a
  // last used switch of 0. The record follows: payload length 0x11 = 17, signature 0x1200, sixteen
  // GUID bytes and a name length of 0. The first three GUID groups are little-endian, so 33 22 11
  // 00 reads as 00112233.
  for (int v : {0x4F, 0x52, 0x56, 0x45, 0x4C, 0x06, 0x00, 0x00, 0x00, 0x01, 0x00, 0x09, 0x00, 0x00,
                0x00, 0x00, 0x00, 0x11, 0x00, 0x00, 0x00, 0x00, 0x12, 0x33, 0x22, 0x11, 0x00, 0x55,
                0x44, 0x77, 0x66, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 0x00})
    f.u8(static_cast<std::uint8_t>(v));
  return f;
}

TEST_F(RecordFile, WorkedExampleReadsOneTombstoneWithOneLogLine) {
  EXPECT_EQ(read(workedExample()), 0);
  // The container ends after six bytes, so the attempt to read the missing-record count runs out
  // of data. That is logged but is no failure: load still returns 0.
  EXPECT_EQ(log, std::vector<std::string>{kEnd});
  ASSERT_EQ(catalog.getFullList().size(), 1u);
  const auto* item = catalog.getFullList()[0].get();
  EXPECT_EQ(typeid(*item), typeid(Rom::IgnoreItem));
  EXPECT_EQ(item->guId.ToString(), kG);
  EXPECT_EQ(item->name, "");
  EXPECT_EQ(Catalog::sRomVersion, 9);
}

TEST_F(RecordFile, WriterProducesTheWorkedExample) {
  Rom::IgnoreItem tomb;
  tomb.guId = *Guid::Parse(kG);
  BinaryWriter w;
  EXPECT_EQ(catalog.save({&tomb}, w, false), 0);
  EXPECT_EQ(w.data(), workedExample().b);
}

TEST_F(RecordFile, RejectedFiles) {
  Bytes wrongMagic;
  wrongMagic.raw("ORVEX").i32(6).i16(1).append(Bytes::container());
  Bytes fourBytes;
  fourBytes.raw("ORVE");
  for (const Bytes* f : {&wrongMagic, &fourBytes}) {
    // 3 differs from the 9 that a good load leaves behind, so a rejected file that touched the
    // static would show.
    Catalog::sRomVersion = 3;
    EXPECT_EQ(read(*f), -1);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(Catalog::sRomVersion, 3);  // untouched
    EXPECT_TRUE(catalog.getFullList().empty());
  }
}

TEST_F(RecordFile, NewerVersionIsRejectedWithoutReadingRecords) {
  // Version 10 is one above the 9 that the writer stores. The refused number must not stay in
  // sRomVersion, because that static can decide how a later record is laid out.
  Bytes f = Bytes::file(Bytes::container(10));
  f.record(Catalog::SIGNATURE_IGNORE, Bytes::base(kA, "a"));
  EXPECT_EQ(read(f), -1);
  EXPECT_TRUE(catalog.getFullList().empty());
  EXPECT_EQ(Catalog::sRomVersion, 9);
}

TEST_F(RecordFile, ContainerWithoutRecords) {
  EXPECT_EQ(read(Bytes::file(Bytes::container(9, 42))), 0);
  EXPECT_EQ(log, std::vector<std::string>{kEnd});
  EXPECT_TRUE(catalog.getFullList().empty());
  EXPECT_EQ(catalog.lastUsedSwitch, 42);
}

TEST_F(RecordFile, MissingRecordListIsReadAndKeptNowhere) {
  Bytes c = Bytes::container();
  // A count of 1 and one entry of GUID, name and path. With the list present the container does
  // not run out, so no end-of-data line is logged here.
  c.i32(1).guid(kB).str("lost").str("res/lost.png");
  Bytes f = Bytes::file(c);
  f.record(Catalog::SIGNATURE_IGNORE, Bytes::base(kA, "a"));
  EXPECT_EQ(read(f), 0);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(catalog.getFullList().size(), 1u);
  EXPECT_EQ(catalog.getRemovedRomInfo(*Guid::Parse(kB)), nullptr);
}

TEST_F(RecordFile, EmptyContainerKeepsThePreviousVersion) {
  // Version 5 from before: the record is read name first.
  Bytes payload;
  payload.str("old").guid(kA);
  Bytes f;
  // A container of length 0 holds no version, so the 5 left in the static picks the layout for the
  // record. Once the load is over the static is back at 9.
  f.raw("ORVEL").i32(0).i16(1).record(Catalog::SIGNATURE_IGNORE, payload);
  Catalog::sRomVersion = 5;
  EXPECT_EQ(read(f), 0);
  EXPECT_EQ(log, std::vector<std::string>{kEnd});
  ASSERT_NE(byGuid(kA), nullptr);
  EXPECT_EQ(byGuid(kA)->name, "old");
  EXPECT_EQ(Catalog::sRomVersion, 9);
}

TEST_F(RecordFile, Version5ReadsNameFirstAndSavesGuidFirst) {
  Bytes payload;
  payload.str("tomb").guid(kA);
  Bytes f = Bytes::file(Bytes::container(5));
  f.record(Catalog::SIGNATURE_IGNORE, payload);
  EXPECT_EQ(read(f), 0);
  auto* item = catalog.getItemFromGuid(*Guid::Parse(kA), true);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->name, "tomb");
  EXPECT_EQ(catalog.romVersion, 5);
  BinaryWriter w;
  // Loading keeps the file's version in romVersion, but saving writes version 9, and with it the
  // GUID before the name.
  catalog.save(w);
  Bytes expected = Bytes::file(Bytes::container(9));
  expected.record(Catalog::SIGNATURE_IGNORE, Bytes::base(kA, "tomb"));
  EXPECT_EQ(w.data(), expected.b);
}

TEST_F(RecordFile, UnregisteredSignaturesAreSkipped) {
  for (std::int16_t sig : {Catalog::SIGNATURE_SYSTEM_IMG, Catalog::SIGNATURE_ROOT, std::int16_t{0x7777}}) {
    Catalog c;
    Bytes f = Bytes::file(Bytes::container());
    f.record(Catalog::SIGNATURE_IGNORE, Bytes::base(kA, "a"));
    // The declared payload length is what lets the reader step over a kind it can't create.
    // Finding b intact shows that it landed exactly on the next header.
    f.record(sig, Bytes::base(kG, "skipped"));
    f.record(Catalog::SIGNATURE_IGNORE, Bytes::base(kB, "b"));
    ConsoleLog::Capture capture;
    EXPECT_EQ(c.load(f.b, Rules::NEVER), 0);
    ASSERT_EQ(c.getFullList().size(), 2u) << sig;
    EXPECT_EQ(c.getFullList()[0]->name, "a");
    EXPECT_EQ(c.getFullList()[1]->name, "b");
  }
}

TEST_F(RecordFile, FilesThatEndEarly) {
  struct Case {
    const char* what;
    std::size_t cut;       // bytes removed from the end
    std::size_t records;   // records added
    std::string lastName;  // name of the last record added
    std::size_t logLines;  // the container's missing count, plus a cut header
  };
  // Two tombstones "a" and "bbbb": the second payload is 16 + 5 bytes. A payload cut short
  // reads on in zeros up to its declared length.
  Bytes f = Bytes::file(Bytes::container());
  f.record(Catalog::SIGNATURE_IGNORE, Bytes::base(kA, "a"));
  f.record(Catalog::SIGNATURE_IGNORE, Bytes::base(kB, "bbbb"));
  // The payload of bbbb is 16 GUID bytes, a length byte of 4 and four letters. Cutting 2 leaves bb
  // and two zeros, which need the sized string constructor. Cutting 5 takes the letters and the
  // length byte, so the length reads as 0 and the name is blank. Cutting 24 removes the payload
  // and three header bytes, so no second record is created.
  const Case cases[] = {
      {"cut in the last payload's name", 2, 2, std::string("bb\0\0", 4), 1},
      {"cut just after the last GUID", 5, 2, "", 1},
      {"cut inside the record header", 21 + 3, 1, "a", 2},  // 3 of the 6 header bytes left
  };
  for (const auto& c : cases) {
    Catalog cat;
    Bytes cut = f;
    cut.b.resize(f.b.size() - c.cut);
    ConsoleLog::Capture capture;
    EXPECT_EQ(cat.load(cut.b, Rules::NEVER), 0) << c.what;
    EXPECT_EQ(capture.lines(), std::vector<std::string>(c.logLines, kEnd)) << c.what;
    ASSERT_EQ(cat.getFullList().size(), c.records) << c.what;
    EXPECT_EQ(cat.getFullList().back()->name, c.lastName) << c.what;
  }
}

TEST_F(RecordFile, HugeDeclaredLengthFinishesAtOnce) {
  // 100 bytes in all; the record claims 0x7FFFFFF0 payload bytes.
  Bytes f = Bytes::file(Bytes::container());
  f.i32(0x7FFFFFF0).i16(Catalog::SIGNATURE_IGNORE).guid(kA).str("x");
  while (f.b.size() < 100) f.u8(0x41);
  EXPECT_EQ(read(f), 0);
  ASSERT_EQ(catalog.getFullList().size(), 1u);
  EXPECT_EQ(catalog.getFullList()[0]->name, "x");
  // A forged string length inside a huge record: bounded, ends as end of data.
  Bytes g = Bytes::file(Bytes::container());
  // The five bytes after the GUID are a length in groups of seven bits, lowest first: F0 FF FF FF
  // 07 gives 0x7FFFFFF0. The GUID was read before that, so the record is still added.
  g.i32(0x7FFFFFF0).i16(Catalog::SIGNATURE_IGNORE).guid(kB).u8(0xF0).u8(0xFF).u8(0xFF).u8(0xFF).u8(0x07);
  Catalog other;
  ConsoleLog::Capture capture;
  EXPECT_EQ(other.load(g.b, Rules::NEVER), 0);
  EXPECT_EQ(capture.lines(), (std::vector<std::string>{kEnd, kEnd}));
  EXPECT_NE(other.getItemFromGuid(*Guid::Parse(kB), true), nullptr);
}

TEST_F(RecordFile, NegativeLengthsEndTheFileAndKeepEarlierRecords) {
  Bytes f = Bytes::file(Bytes::container());
  f.record(Catalog::SIGNATURE_IGNORE, Bytes::base(kA, "a"));
  // With -8 as the length there is no telling where the next record starts, so reading stops and b
  // is never reached.
  f.i32(-8).i16(Catalog::SIGNATURE_IGNORE);
  f.record(Catalog::SIGNATURE_IGNORE, Bytes::base(kB, "b"));
  EXPECT_EQ(read(f), 0);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_NE(log[1].find("negative length"), std::string::npos) << log[1];
  ASSERT_EQ(catalog.getFullList().size(), 1u);
  EXPECT_EQ(catalog.getFullList()[0]->name, "a");

  Bytes g;
  g.raw("ORVEL").i32(-1).i16(1).append(Bytes::container()).record(Catalog::SIGNATURE_IGNORE, Bytes::base(kB, "b"));
  Catalog other;
  ConsoleLog::Capture capture;
  EXPECT_EQ(other.load(g.b, Rules::NEVER), 0);
  EXPECT_EQ(capture.lines().size(), 1u);
  EXPECT_TRUE(other.getFullList().empty());
  EXPECT_EQ(Catalog::sRomVersion, 9);
}

TEST_F(RecordFile, FormatErrorKeepsTheFieldsRead) {
  Bytes payload;
  // The length prefix of a string takes at most five bytes. The fifth here still has its high bit
  // set, which is the format error. The record keeps its GUID, and the next one is found through
  // the declared payload length.
  payload.guid(kA).u8(0x80).u8(0x80).u8(0x80).u8(0x80).u8(0x80).u8(0x01);
  Bytes f = Bytes::file(Bytes::container());
  f.record(Catalog::SIGNATURE_IGNORE, payload);
  f.record(Catalog::SIGNATURE_IGNORE, Bytes::base(kB, "b"));
  EXPECT_EQ(read(f), 0);
  EXPECT_EQ(log.size(), 2u);
  EXPECT_NE(byGuid(kA), nullptr);
  EXPECT_NE(byGuid(kB), nullptr);
}

TEST_F(RecordFile, SettingsRecordBecomesTheGameSettings) {
  Bytes f = Bytes::file(Bytes::container());
  f.record(Catalog::SIGNATURE_SETTINGS, Bytes::base(kA, "Game"));
  read(f);
  auto* settings = catalog.getGameSettings();
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->guId.ToString(), kA);
  EXPECT_EQ(catalog.getFullList().size(), 1u);
}

TEST_F(RecordFile, WriterSkipsNullAndUnregisteredRecords) {
  struct Unlisted : Rom::IgnoreItem {};  // a subclass is not its parent's kind
  Unlisted unlisted;
  Rom::IgnoreItem tomb;
  tomb.guId = *Guid::Parse(kA);
  BinaryWriter w;
  ConsoleLog::Capture capture;
  // The null and the unlisted record each cost one log line and write no bytes, so the file equals
  // one that holds just the tombstone.
  catalog.save({nullptr, &unlisted, &tomb}, w, false);
  ASSERT_EQ(capture.lines().size(), 2u);
  EXPECT_EQ(capture.lines()[0], "不正なROMデータがあります");
  EXPECT_EQ(capture.lines()[1].rfind("カテゴリ ", 0), 0u);
  Bytes expected = Bytes::file(Bytes::container());
  expected.record(Catalog::SIGNATURE_IGNORE, Bytes::base(kA, ""));
  EXPECT_EQ(w.data(), expected.b);
}

}  // namespace
