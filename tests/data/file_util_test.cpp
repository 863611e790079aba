// The packaged file system over an index text and in-memory resources.
#include "data/file_util.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "data/console_log.h"
#include "data/resource_name.h"
#include "data/util_files.h"
#include "statics_guard.h"

using namespace Orvel::Common;
using Opt = FileUtil::SearchOption;

namespace {

// Each test fills resources, calls index() to build fs from a listing, then queries fs.
// FileUtil::language is static and would leak from one test into the next, so it is cleared on
// both sides of a test.
class FileUtilTest : public fixture::CatalogStatics {
 protected:
  void SetUp() override {
    fixture::CatalogStatics::SetUp();
    FileUtil::language.reset();
  }
  void TearDown() override {
    FileUtil::language.reset();
    // The base class is torn down last, mirroring SetUp, where it is set up first.
    fixture::CatalogStatics::TearDown();
  }
  void index(const std::string& text) {
    // The file system looks for its listing under the name "assets"; without that resource
    // initialize returns false.
    resources.add("assets", text);
    ConsoleLog::Capture capture;
    // ASSERT_TRUE leaves only this helper when it fails. The calling test carries on, with log
    // still holding the lines of the previous call.
    ASSERT_TRUE(fs.initialize(resources));
    log = capture.lines();
  }
  host::MemoryResources resources;
  FileUtil fs;
  std::vector<std::string> log;
};

TEST_F(FileUtilTest, IndexLines) {
  index(
      "F\tres/Bgm/Town.OGG\tres/Bgm/\t120\t4410\n"
      "D\tres/map\n"
      "F\tres/a.png\tres/\tabc\n"
      "F\n"
      "F\tres/broken.png\n"
      "\n");
  const auto& entries = fs.getEntryList();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].t, FileUtil::AssetEntry::EntryType::FILE);
  // Stored paths are lower-cased and get the resource root in front, so later lookups compare
  // against this form.
  EXPECT_EQ(entries[0].path, "assets/resources/res/bgm/town.ogg");
  EXPECT_EQ(entries[0].dir, "assets/resources/res/bgm/");
  EXPECT_EQ(entries[0].name, "town.ogg");
  EXPECT_EQ(entries[0].extras, (std::vector<std::int32_t>{120, 4410}));
  EXPECT_EQ(entries[1].t, FileUtil::AssetEntry::EntryType::DIRECTORY);
  EXPECT_EQ(entries[1].path, "assets/resources/res/map");
  // A directory line carries no folder field, so its folder comes from its own path: res/map gives
  // res/.
  EXPECT_EQ(entries[1].dir, "assets/resources/res/");
  EXPECT_EQ(entries[1].name, "map");
  // A line without number fields has no list at all, which differs from the next entry, where
  // "abc" is present but reads as 0.
  EXPECT_FALSE(entries[1].extras.has_value());
  EXPECT_EQ(entries[2].extras, (std::vector<std::int32_t>{0}));
  // The file line without its folder field, then each listed file the package lacks.
  EXPECT_EQ(log,
            (std::vector<std::string>{"Index \"assets\" line 5: a file line without its folder field is skipped.",
                                      "assets/resources/res/bgm/town.ogg: listed in the index but not in the package.",
                                      "assets/resources/res/a.png: listed in the index but not in the package."}));
  EXPECT_EQ(fs.missingFiles(),
            (std::vector<std::string>{"assets/resources/res/bgm/town.ogg", "assets/resources/res/a.png"}));

  // exists does not add the resource root, so a path relative to the game folder is not found,
  // even though the same file is listed.
  EXPECT_FALSE(fs.exists(".\\res\\bgm\\Town.ogg"));
  // The answer comes from the index: the package lacks this file, yet it exists. The path is
  // folded before the lookup, so letter case and "./x/../" make no difference.
  EXPECT_TRUE(fs.exists("assets/resources/res/bgm/TOWN.ogg"));
  EXPECT_TRUE(fs.exists("assets/resources/res/./x/../bgm/town.ogg"));
  EXPECT_FALSE(fs.exists("assets/resources/res/map"));
  EXPECT_TRUE(fs.dirExists("assets/resources/res/map"));
  // A trailing slash is not trimmed here, so the path no longer equals the stored one.
  EXPECT_FALSE(fs.dirExists("assets/resources/res/map/"));
  EXPECT_EQ(fs.getDirectories("assets/resources/res"), std::vector<std::string>{"assets/resources/res/map"});
  ASSERT_NE(fs.getExtras("assets/resources/res/bgm/town.ogg"), nullptr);
  // A directory line has no numbers, so null is returned and callers must test the pointer.
  EXPECT_EQ(fs.getExtras("assets/resources/res/map"), nullptr);
  EXPECT_TRUE(fs.isContainsFileName("town.ogg"));
  // The name is compared as given. Callers have to lower-case it first, because the stored names
  // are lower case.
  EXPECT_FALSE(fs.isContainsFileName("Town.ogg"));
}

// Desktop editors write CRLF line ends and a byte-order mark: the index reads the same.
TEST_F(FileUtilTest, CrlfAndByteOrderMarkReadAsPlainLines) {
  const std::string lf = "D\tres\nF\tres/Town.ogg\tres/\t120\t4410\nF\tres/a.png\tres/\n";
  std::string crlf = "\xEF\xBB\xBF";
  for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  // Both listed files are put in the package, since a missing one would add a log line and break
  // the check for an empty log.
  resources.add("res/town.ogg", std::string_view("ogg"));
  resources.add("res/a.png", std::string_view("png"));
  index(lf);
  // The entries view the index's own text, so they are kept as copies across the next read.
  struct Entry {
    FileUtil::AssetEntry::EntryType t;
    std::string path, dir, name;
    std::optional<std::vector<std::int32_t>> extras;
  };
  std::vector<Entry> plain;
  for (const auto& e : fs.getEntryList())
    plain.push_back({e.t, std::string(e.path), std::string(e.dir), std::string(e.name), e.extras});
  // The second initialize has to replace the entries of the first; if it appended, the size check
  // below would fail.
  index(crlf);
  // The streamed part runs only when the check fails, so log.front() is not reached on an empty
  // log.
  EXPECT_TRUE(log.empty()) << log.front();
  ASSERT_EQ(fs.getEntryList().size(), plain.size());
  for (std::size_t i = 0; i < plain.size(); ++i) {
    const auto& e = fs.getEntryList()[i];
    EXPECT_EQ(e.t, plain[i].t);
    EXPECT_EQ(e.path, plain[i].path);
    EXPECT_EQ(e.dir, plain[i].dir);
    EXPECT_EQ(e.name, plain[i].name);
    EXPECT_EQ(e.extras, plain[i].extras);
  }
  // Comparing the two readings alone would also pass if both were wrong in the same way, so two
  // values are checked outright.
  EXPECT_EQ(fs.getEntryList()[0].path, "assets/resources/res");
  EXPECT_EQ(fs.getEntryList()[1].extras, (std::vector<std::int32_t>{120, 4410}));
  EXPECT_TRUE(FileUtil::hasReadableLine(crlf));
  // None of these texts yields an entry: a line needs a tab after its type, a file line also needs
  // its folder field, and a byte-order mark alone is no line.
  for (const char* unreadable : {"", "\n\n", "garbage without a tab\r\n", "F\tonly-two-fields\r\n", "\xEF\xBB\xBF"})
    EXPECT_FALSE(FileUtil::hasReadableLine(unreadable)) << unreadable;
}

TEST_F(FileUtilTest, MissingIndexIsReported) {
  // The index() helper asserts success, so this test captures the log itself.
  ConsoleLog::Capture capture;
  EXPECT_FALSE(fs.initialize(resources));
  EXPECT_EQ(capture.lines().size(), 1u);
  // After a failed initialize the object can still be queried and simply finds nothing.
  EXPECT_FALSE(fs.exists("assets/resources/x"));
}

TEST(FileUtilPaths, FoldingAndForms) {
  // In a/b/../c/./d the ".." cancels b and the "." disappears, which leaves a/c/d. An empty
  // element, as in a//b, is kept. Backslashes become slashes, but letter case stays.
  struct Case {
    const char* in;
    const char* folded;
  } cases[] = {
      {"a/b/../c/./d", "a/c/d"},
      {"a//b", "a//b"},
      {".\\res\\Chr\\Hero.PNG", "res/Chr/Hero.PNG"},
      {"../../x", "x"},  // never above the root
      {"a/..", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FileUtil::removeRelativePathElement(c.in), c.folded) << c.in;
  // Only A to Z are lowered, so the two bytes of the non-ASCII letter pass through unchanged. The
  // literal is split because B and C are hex digits and would otherwise be read as part of the
  // \x84 escape.
  EXPECT_EQ(FileUtil::toLower("Res/\xC3\x84"
                              "BC"),
            "res/\xC3\x84"
            "bc");
  // The fold that keeps the last folder's fold gives the plain fold, in any order of calls:
  // the same folder again, a last element that moves the folder, another folder.
  const char* sequence[] = {".\\res\\Chr\\Hero.PNG",
                            ".\\res\\Chr\\Mage.PNG",
                            ".\\res\\Chr\\..",
                            ".\\res\\Chr\\.",
                            ".\\res\\Chr\\",
                            "../../x/y",
                            "../../x/Z",
                            "a/../b",
                            "a/../C",
                            "noFolder",
                            "/lead",
                            "Res/Chr/Hero.PNG"};
  // The folder kept by foldPathInFolder outlives each call, so the order of this loop is part of
  // the test: the first lowered path comes right after an unlowered one, and its result must not
  // reuse that spelling.
  for (bool lower : {false, true}) {
    for (const char* path : sequence) {
      std::string plain, kept;
      FileUtil::foldPath(plain, path, lower);
      FileUtil::foldPathInFolder(kept, path, lower);
      EXPECT_EQ(kept, plain) << path << (lower ? " lowered" : "");
    }
  }
  // Unlike the plain fold, the directory form also lowers the case and ends in a slash.
  EXPECT_EQ(FileUtil::removeRelativePathElementForDir("Res\\Map"), "res/map/");
  EXPECT_EQ(FileUtil::getFileName("a\\b\\Hero.PNG"), "Hero.PNG");
  // Only the last extension is cut, so hero.tar.gz keeps its .tar.
  EXPECT_EQ(FileUtil::getFileNameWithoutExtension("a/b/hero.tar.gz"), "hero.tar");
  EXPECT_EQ(FileUtil::getFileNameWithoutExtension("a/b/hero"), "hero");
}

TEST_F(FileUtilTest, FullPathAndDirName) {
  // The root is put in front only when the path does not already start with it. That test ignores
  // case, as the next line shows, and the path's own spelling is kept.
  EXPECT_EQ(FileUtil::GetFullPath(".\\res\\Bgm\\Town.ogg"), "assets/resources/res/Bgm/Town.ogg");
  EXPECT_EQ(FileUtil::GetFullPath("Assets/Resources/res/x.png"), "Assets/Resources/res/x.png");
  // The folder name comes back lower-cased and without a trailing slash.
  EXPECT_EQ(FileUtil::getDirName(".\\res\\Bgm\\Town.ogg"), "assets/resources/res/bgm");

  // The folder from the path's own fold is the folder of the path under the root, whatever
  // the root and whatever the path's ".." elements do.
  const char* roots[] = {"assets/resources/",
                         "Assets/Res/",
                         "assets/./resources/",
                         "assets\\resources\\",
                         "assets//resources/",
                         "assets/resources",
                         ""};
  const char* paths[] = {".\\res\\Bgm\\Town.ogg",
                         "Assets/Resources/res/X.png",
                         "..\\x.png",
                         "a\\..\\..\\b\\c.png",
                         "a/..",
                         "a/../",
                         ".\\",
                         "",
                         "x/../y/Z.png",
                         "a//b/c.png",
                         "/lead/x.png",
                         "res\\Chr\\..",
                         "noFolder.png"};
  for (const char* root : roots) {
    // The root is a static read by the path functions, so every root is tried with every path, and
    // the usual value has to be put back after the loops.
    Catalog::sResourceDir = root;
    for (const char* path : paths) {
      std::string fold, fromFold, plain;
      // The fold alone loses information: ..\x.png and x.png both fold to x.png, yet under a root
      // their folders can differ. climbed carries that difference into getDirNameOfFold.
      bool climbed = false;
      FileUtil::foldPathInFolder(fold, path, false, &climbed);
      FileUtil::getDirNameOfFold(fromFold, path, fold, climbed);
      // getDirNameInto works from the path itself and gives the reference answer for the shortcut.
      FileUtil::getDirNameInto(plain, path);
      EXPECT_EQ(fromFold, plain) << "root \"" << root << "\", path \"" << path << "\"";
    }
  }
  Catalog::sResourceDir = "assets/resources/";
}

TEST_F(FileUtilTest, PatternsAndListings) {
  index(
      "D\tres\n"
      "F\tres/a.png\tres/\n"
      "F\tres/a.png.bak\tres/\n"
      "F\tres/hero.png\tres/\n"
      "D\tres/chr\n"
      "F\tres/chr/hero.png\tres/chr/\n"
      "D\tres/chr/texture\n"
      "D\tres/texture\n"
      "D\tres/mytexture\n"
      "D\tres/map\n"
      "F\tres/map/m.png\tres/map/\n"
      "D\tres/map_bg\n"
      "F\tres/map_bg/b.png\tres/map_bg/\n");
  // The pattern must cover the whole name, which rules out a.png.bak, and the top-level option
  // rules out chr/hero.png.
  EXPECT_EQ(fs.getFiles("assets/resources/res", "*.png", Opt::TopDirectoryOnly),
            (std::vector<std::string>{"assets/resources/res/a.png", "assets/resources/res/hero.png"}));
  auto all = fs.getFiles("assets/resources/res", "*.png", Opt::AllDirectories);
  // The five are a.png, hero.png, chr/hero.png, map/m.png and map_bg/b.png.
  EXPECT_EQ(all.size(), 5u);
  // Results follow the order of the index lines, so the top-level file comes before the one in
  // chr.
  EXPECT_EQ(fs.getFiles("assets/resources/res", "h?ro.png", Opt::AllDirectories),
            (std::vector<std::string>{"assets/resources/res/hero.png", "assets/resources/res/chr/hero.png"}));
  // Without a pattern each file directly in the folder is returned. A trailing slash is accepted
  // here, unlike in dirExists.
  EXPECT_EQ(fs.getFiles("assets/resources/res/"),
            (std::vector<std::string>{"assets/resources/res/a.png", "assets/resources/res/a.png.bak",
                                      "assets/resources/res/hero.png"}));
  // mytexture is left out because a pattern without wildcards must equal the whole name.
  EXPECT_EQ(fs.getDirectories("assets/resources/res", "texture", Opt::AllDirectories),
            (std::vector<std::string>{"assets/resources/res/chr/texture", "assets/resources/res/texture"}));
  EXPECT_EQ(fs.getDirectories("assets/resources/res", "texture", Opt::TopDirectoryOnly),
            std::vector<std::string>{"assets/resources/res/texture"});
  // map_bg/b.png must not appear: its folder merely starts with the same letters as map.
  EXPECT_EQ(fs.getFileSystemEntries("assets/resources/res/map"),
            std::vector<std::string>{"assets/resources/res/map/m.png"});
}

TEST(FileUtilPatterns, WholeNameMatch) {
  struct Case {
    const char* name;
    const char* pattern;
    bool match;
  } cases[] = {
      {"a.png", "*.png", true},
      {"a.png.bak", "*.png", false},
      {"hero.png", "h?ro.png", true},
      {"xhero.png.old", "h?ro.png", false},
      {"hero_walk.png", "hero_*.png", true},
      {"hero.png", "hero_*.png", false},
      {"\xE3\x81\x82.png", "?.png", true},  // one character, not one byte
      {"A.png", "a.png", false},
      {"", "*", true},
      {"abc", "a*b*c*", true},
  };
  // A "*" may match nothing, so "a*b*c*" accepts "abc" with each star empty, while "hero_*.png"
  // rejects hero.png for want of the underscore. Both ends are anchored and letter case counts, so
  // callers pass names already in the stored form.
  for (const auto& c : cases)
    EXPECT_EQ(FileUtil::matchesPattern(c.name, c.pattern), c.match) << c.name << " " << c.pattern;
}

TEST_F(FileUtilTest, LanguageCopiesOfRecordFiles) {
  // The language folder needs its own index; without one, initialize clears the language, as the
  // end of this test shows.
  resources.add("japanese/assets", "");
  resources.add("japanese/hero.qrm", "JP");
  resources.add("hero.qrm", "EN");
  resources.add("item.qrm", "EN-ITEM");
  resources.add("japanese/a.png", "JP-PNG");
  resources.add("a.png", "PNG");
  FileUtil::language = "Japanese";
  // The folder field is empty but present, so this still counts as a complete file line.
  index("F\tHero.qrm\t\n");
  auto text = [](const std::optional<std::vector<std::uint8_t>>& b) {
    return b ? std::string(b->begin(), b->end()) : std::string("<none>");
  };
  EXPECT_EQ(FileUtil::language, "Japanese");
  EXPECT_EQ(text(fs.getFileStream("assets/resources/Hero.qrm")), "JP");
  // No Japanese copy exists, so the common file is read. The file is not listed in the index
  // either, so reading a stream does not depend on being listed.
  EXPECT_EQ(text(fs.getFileStream("assets/resources/Item.qrm")), "EN-ITEM");
  // A Japanese copy of the picture exists but is passed over, because only record files are
  // replaced by language copies.
  EXPECT_EQ(text(fs.getFileStream("assets/resources/a.png")), "PNG");

  host::MemoryResources plain;
  plain.add("assets", "");
  FileUtil other;
  other.initialize(plain);
  // language is shared by every FileUtil, so initializing this second object clears it for fs as
  // well.
  EXPECT_FALSE(FileUtil::language.has_value());  // the game has no Japanese index
}

TEST_F(FileUtilTest, TextAndXml) {
  resources.add("bom.txt", std::string("\xEF\xBB\xBFhi"));
  // FF FE marks little-endian UTF-16, so each ASCII letter is followed by a zero byte.
  resources.add("utf16.txt", std::vector<std::uint8_t>{0xFF, 0xFE, 'h', 0, 'i', 0});
  resources.add("samples/p/dlcinfo.xml", "<dlc><title>T</title></dlc>");
  resources.add("samples/p/bad.xml", "<dlc><title>T</dlc>");
  index("");
  EXPECT_EQ(fs.getStreamReader("assets/resources/bom.txt"), "hi");
  EXPECT_EQ(fs.getStreamReader("assets/resources/utf16.txt"), "hi");
  auto doc = fs.getXmlReader("assets/resources/samples/p/dlcinfo.xml");
  // The next line dereferences doc, so a null has to end the test here.
  ASSERT_NE(doc, nullptr);
  EXPECT_STREQ(doc->child("dlc").child("title").text().get(), "T");
  // The capture starts after the good file was read, and the count is taken before the absent file
  // is tried, so the one line belongs to the malformed XML.
  ConsoleLog::Capture capture;
  EXPECT_EQ(fs.getXmlReader("assets/resources/samples/p/bad.xml"), nullptr);
  EXPECT_EQ(capture.lines().size(), 1u);
  EXPECT_EQ(fs.getXmlReader("assets/resources/samples/p/none.xml"), nullptr);
}

TEST_F(FileUtilTest, PackInformationFileAndFallbackSearch) {
  resources.add("assets",
                "D\tp1\nF\tp1/dlcinfo_jp.xml\tp1/\nD\tp2\nF\tp2/dlcinfo.xml\tp2/\nF\tp2/dlcinfo_en.xml\tp2/\n"
                "D\tres\nD\tres/bgm\nD\tres/bgm/sub\nF\tres/bgm/sub/Town.ogg\tres/bgm/sub/\n"
                "D\tres/bgm_x\nF\tres/bgm_x/other.ogg\tres/bgm_x/\n");
  // The Util functions search the shared Util::file, not the fixture's fs, so that object is the
  // one to initialize.
  ASSERT_TRUE(Util::file.initialize(resources));
  EXPECT_EQ(Util::getDLCInfoPath("assets/resources/p1", false), "assets/resources/p1/dlcinfo_jp.xml");
  // p2 holds both a plain and an _en file. With false the language file wins, with true the plain
  // one does, and p1 shows that a _jp file is accepted when it is the only one.
  EXPECT_EQ(Util::getDLCInfoPath("assets/resources/p2", false), "assets/resources/p2/dlcinfo_en.xml");
  EXPECT_EQ(Util::getDLCInfoPath("assets/resources/p2", true), "assets/resources/p2/dlcinfo.xml");
  EXPECT_EQ(Util::getDLCInfoPath("assets/resources/p3", false), std::nullopt);

  // The search goes down into subfolders, and as the "sub" case below shows, it finds folders as
  // well as files.
  EXPECT_EQ(Util::searchFile("assets/resources/res/bgm", "town.ogg"), "assets/resources/res/bgm/sub/town.ogg");
  EXPECT_EQ(Util::searchFile("assets/resources/res/bgm", "other.ogg"), std::nullopt);  // a sibling folder
  EXPECT_EQ(Util::searchFile("assets/resources/res/none", "town.ogg"), std::nullopt);
  EXPECT_EQ(Util::searchFile("assets/resources/res", "sub"), "assets/resources/res/bgm/sub");
  // Util::file outlives the test. Initializing it from empty resources fails for lack of an index
  // and leaves no entries for later tests.
  Util::file.initialize(host::MemoryResources());
}

// A resource record's name questions, answered by one lookup at the path where its first
// entry usually is, agree with the name index's answer in every arrangement of lines.
TEST_F(FileUtilTest, NameFoundAtItsExpectedPathAsByTheNameIndex) {
  struct Case {
    const char* what;
    const char* lines;
    const char* name;    // standard lower case
    const char* folder;  // searched; the expected path is this, "/" and the name
    // named and found are separate answers: with an unlisted folder the name is known, yet the
    // search gives nothing. In the last case the index keeps the bytes C3 84, because only A to Z
    // are lowered, so a question for C3 A4 does not match.
    bool named;
    std::optional<std::string> found;
  } cases[] = {
      {"the first of its name, in the folder", "D\tres/bgm\nF\tres/bgm/Town.OGG\tres/bgm/\n", "town.ogg", "res/bgm",
       true, "assets/resources/res/bgm/town.ogg"},
      {"an earlier one in a subfolder is found first",
       "D\tres/bgm\nD\tres/bgm/sub\nF\tres/bgm/sub/town.ogg\tres/bgm/sub/\nF\tres/bgm/town.ogg\tres/bgm/\n", "town.ogg",
       "res/bgm", true, "assets/resources/res/bgm/sub/town.ogg"},
      {"an earlier one outside the folder is passed over",
       "D\tres/bgm\nF\tres/se/town.ogg\tres/se/\nF\tres/bgm/town.ogg\tres/bgm/\n", "town.ogg", "res/bgm", true,
       "assets/resources/res/bgm/town.ogg"},
      {"listed twice, the second time as a folder", "D\tres/bgm\nF\tres/bgm/town.ogg\tres/bgm/\nD\tres/bgm/town.ogg\n",
       "town.ogg", "res/bgm", true, "assets/resources/res/bgm/town.ogg"},
      {"a folder", "D\tres/face\nD\tres/face/solo\n", "solo", "res/face", true, "assets/resources/res/face/solo"},
      {"a folder field that takes in part of the name", "D\tres/bgm\nF\tres/bgm/town.ogg\tres/\n", "town.ogg",
       "res/bgm", false, std::nullopt},
      {"the folder is not listed", "F\tres/bgm/town.ogg\tres/bgm/\n", "town.ogg", "res/bgm", true, std::nullopt},
      {"a name that lower-casing changes beyond A to Z", "D\tres/bgm\nF\tres/bgm/\xC3\x84.ogg\tres/bgm/\n",
       "\xC3\xA4.ogg", "res/bgm", false, std::nullopt},
  };
  for (const auto& c : cases) {
    // Fresh resources keep the listing of the previous case out of this one.
    resources = host::MemoryResources();
    index(c.lines);
    const std::string folder = std::string("assets/resources/") + c.folder;
    // The path handed over is only a guess at where the entry is. When an earlier line has the
    // same name elsewhere, the result must still be that earlier entry, which the comparison of
    // first checks.
    const FileUtil::NameEntries atPath = fs.findName(c.name, folder + "/" + c.name);
    const FileUtil::NameEntries byName = fs.findName(c.name);
    EXPECT_EQ(atPath.namedExactly, c.named) << c.what;
    EXPECT_EQ(byName.namedExactly, c.named) << c.what;
    EXPECT_EQ(atPath.first, byName.first) << c.what;
    // Without an exactly named entry there is nothing to search the folder with, so found is not
    // compared.
    if (!c.named) continue;
    EXPECT_EQ(fs.searchFoldedFolder(folder, atPath), c.found) << c.what;
    EXPECT_EQ(fs.searchFoldedFolder(folder, byName), c.found) << c.what;
  }
}

TEST_F(FileUtilTest, ResourceNames) {
  struct Case {
    const char* path;
    bool removeExtension;
    const char* name;
  } cases[] = {
      {"./res/Chr/Hero.PNG", true, "res/chr/hero"},
      {"assets/resources/samples/common/res/a.png", true, "samples/common/res/a"},
      {"dir.png/icon.png", true, "dir/icon"},
      {"a/../b", false, "a/.b"},
      {".\\res\\Map\\A.QRM", false, "res/map/a.qrm"},
      {"res/noext", true, "res/noext"},
  };
  // The conversion works on text and does not fold elements: in "a/../b" the characters "./" are
  // taken out, which leaves "a/.b". In "dir.png/icon.png" the extension goes from both places,
  // giving "dir/icon".
  for (const auto& c : cases) EXPECT_EQ(pathConvertToHostResource(c.path, c.removeExtension), c.name) << c.path;
  EXPECT_EQ(GetPathWithoutExtension("dir.png/icon.png"), "dir/icon");
  // The dot belongs to the folder and the last element has no extension, so the path stays as it
  // is.
  EXPECT_EQ(GetPathWithoutExtension("a.b/c"), "a.b/c");
}

}  // namespace
