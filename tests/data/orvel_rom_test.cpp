// The record dump tool, run as a program on files written by the fixture helper.
#include <gtest/gtest.h>

#include <fstream>

#include "fixture_bytes.h"
#include "rom_tool_run.h"
#include "support/temp_dir.h"

using fixture::Bytes;
using fixture::dump;
using fixture::ToolRun;
using fixture::write;

namespace {

TEST(OrvelRom, WorkedExample) {
  testing_support::TempDir dir;
  Bytes f = Bytes::file(Bytes::container());
  // The record holds a guid and an empty name and then ends. Loading still succeeds with result 0;
  // the short read only adds a line to the log.
  f.record(4608, Bytes::base("00112233-4455-6677-8899-aabbccddeeff", ""));
  write(dir.path() / "example.qrm", f.b);
  ToolRun r = dump("--json " + dir.file("example.qrm"));
  EXPECT_EQ(r.exitCode, 0);
  // The whole output is compared, so a change in key order, spacing or the final newline fails
  // here.
  EXPECT_EQ(
      r.out,
      "{\"result\":0,\"romVersion\":9,\"log\":[\"Unable to read beyond the end of the stream.\"],"
      "\"records\":[{\"signature\":4608,\"type\":\"IgnoreItem\",\"guid\":\"00112233-4455-6677-8899-aabbccddeeff\","
      "\"name\":\"\",\"fields\":{}}],\"missing\":[],\"packs\":[]}\n");
}

TEST(OrvelRom, WrongMagicAndHugeLength) {
  testing_support::TempDir dir;
  Bytes bad;
  bad.raw("ORVEX").i32(6).i16(1).append(Bytes::container());
  write(dir.path() / "bad.qrm", bad.b);
  ToolRun r = dump("--json " + dir.file("bad.qrm"));
  // A refused file leaves standard output empty and puts the reason on standard error, so a
  // program reading the JSON does not get half an object.
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "orvel-rom: " + dir.file("bad.qrm") + ": not a record file\n");

  Bytes huge = Bytes::file(Bytes::container());
  // The record header is written by hand to give it a false length: 0x7FFFFFF0 is 2147483632,
  // while the file is padded to about 100 bytes. The reader has to stop at the real end of the
  // data and still return the guid and name that are there.
  huge.i32(0x7FFFFFF0).i16(4608).guid("00112233-4455-6677-8899-aabbccddeeff").str("x");
  while (huge.b.size() < 100) huge.u8(0x41);
  write(dir.path() / "huge.qrm", huge.b);
  r = dump("--json " + dir.file("huge.qrm"));
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out.rfind("{\"result\":0,", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("\"name\":\"x\""), std::string::npos) << r.out;
}

TEST(OrvelRom, GameFolder) {
  testing_support::TempDir dir;
  // Index columns are separated by tabs: F for a file or D for a folder, then the path, and for a
  // file also its folder with a trailing slash, which is empty at the top level.
  write(dir.path() / "assets",
        std::string("F\tGameSettings.qrm\t\nD\tmap\nF\tmap/Map_001.qrm\tmap/\nD\tsamples\nD\tsamples/pack\n"
                    "F\tsamples/pack/dlcinfo.xml\tsamples/pack/\n"));
  Bytes settings = Bytes::file(Bytes::container());
  settings.record(256, Bytes::base("55555555-0000-0000-0000-000000000001", "My game"));
  write(dir.path() / "GameSettings.qrm", settings.b);
  Bytes map = Bytes::file(Bytes::container());
  // 768 is 0x0300, the form in which the text listing below shows the signature.
  map.record(768, Bytes::base("55555555-0000-0000-0000-000000000002", "Town"));
  write(dir.path() / "map" / "Map_001.qrm", map.b);
  write(dir.path() / "samples" / "pack" / "dlcinfo.xml",
        std::string("<dlc><guid>55555555-0000-0000-0000-0000000000aa</guid><title>Extra</title></dlc>"));
  ToolRun r = dump("--json " + dir.path().string());
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(
      r.out.find("\"type\":\"GameSettings\",\"guid\":\"55555555-0000-0000-0000-000000000001\",\"name\":\"My game\""),
      std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("\"type\":\"Map\",\"guid\":\"55555555-0000-0000-0000-000000000002\""), std::string::npos)
      << r.out;
  // The pack's guid and title come from dlcinfo.xml. It says nothing about export, so allowExport
  // true and the null list are what a pack has by default.
  EXPECT_NE(
      r.out.find(
          "\"packs\":[{\"guid\":\"55555555-0000-0000-0000-0000000000aa\",\"path\":\"assets/resources/samples/pack\","
          "\"name\":\"Extra\",\"allowExport\":true,\"disallowExportGuidList\":null}]"),
      std::string::npos)
      << r.out;

  ToolRun text = dump(dir.path().string());
  EXPECT_EQ(text.exitCode, 0);
  EXPECT_NE(text.out.find("0x0300  Map  55555555-0000-0000-0000-000000000002  \"Town\""), std::string::npos)
      << text.out;
}

TEST(OrvelRom, Errors) {
  testing_support::TempDir dir;
  write(dir.path() / "music.ogg", std::string("OggS not a record file"));
  write(dir.path() / "Empty.qrm", std::string());
  // err leaves out the program name and the newline, which the loop adds to both ends before
  // comparing.
  struct Case {
    std::string args, err;
  } cases[] = {
      {dir.file("none.qrm"), dir.file("none.qrm") + ": No such file or directory"},
      {dir.path().string(), "game folder '" + dir.path().string() + "': holds no asset index \"assets\""},
      {dir.file("music.ogg"), dir.file("music.ogg") + ": not a record file"},
      {dir.file("Empty.qrm"), dir.file("Empty.qrm") + ": not a record file"},
      {"/dev/null", "/dev/null: not a regular file"},
      {"/dev/zero", "/dev/zero: not a regular file"},  // would never end
  };
  for (const Case& c : cases) {
    ToolRun r = dump(c.args);
    EXPECT_EQ(r.exitCode, 2) << c.args;
    EXPECT_EQ(r.out, "") << c.args;
    EXPECT_EQ(r.err, "orvel-rom: " + c.err + "\n") << c.args;
  }
  // With no argument at all only the exit code is checked, not the text.
  EXPECT_EQ(dump("").exitCode, 2);
}

// An index with no readable line is no game; a truncated file names itself; files the index
// lists that are not in the folder are listed as missing.
TEST(OrvelRom, DamagedGameFolders) {
  testing_support::TempDir dir;
  // The index file exists here, so the failure comes later than in the missing-index case above
  // and has its own message.
  write(dir.path() / "garbage" / "assets", std::string("\x01\x02 garbage\r\n\x7f"));
  ToolRun r = dump(dir.file("garbage"));
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.err,
            "orvel-rom: game folder '" + dir.file("garbage") + "': the asset index \"assets\" has no readable line\n");

  const auto game = dir.path() / "game";
  write(game / "assets", std::string("F\tHero.qrm\t\nF\tres/gone.png\tres/\n"));
  Bytes hero = Bytes::file(Bytes::container());
  hero.record(4608, Bytes::base("00112233-4455-6677-8899-aabbccddeeff", "x"));
  // A record header takes six bytes, a 32-bit length and a 16-bit signature, and only two are
  // present.
  hero.b.insert(hero.b.end(), {7, 0});  // cut inside the next header
  write(game / "Hero.qrm", hero.b);
  r = dump("--json " + game.string());
  // Damage inside one file does not fail the dump: the code stays 0 and the problems are reported
  // in the JSON.
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.out.find("\"missing\":[{\"type\":\"file\",\"path\":\"assets/resources/res/gone.png\"}]"),
            std::string::npos)
      << r.out;
  // Records count from 0, so the torn one after the hero is Record 1, and its offset is where the
  // two loose bytes start. The path appears in lower case although the index says Hero.qrm.
  EXPECT_NE(r.out.find("\"assets/resources/hero.qrm: Record 1 at offset " + std::to_string(hero.b.size() - 2) +
                       ": the file ends inside its header.\""),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("\"assets/resources/res/gone.png: listed in the index but not in the package.\""),
            std::string::npos)
      << r.out;
}

}  // namespace
