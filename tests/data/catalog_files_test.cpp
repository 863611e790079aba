// The file set of a game and its content packs, read through the packaged file system.
#include <gtest/gtest.h>

#include "data/catalog.h"
#include "data/console_log.h"
#include "data/map.h"
#include "data/util_files.h"
#include "fixture_bytes.h"
#include "fixture_guid.h"
#include "statics_guard.h"

using namespace Orvel::Common;
using fixture::Bytes;
using fixture::G;

namespace {

// Shared by records in different files, to show which of them the catalog keeps when GUIDs clash.
constexpr const char* kG = "33333333-0000-0000-0000-000000000001";

// Builds a whole record file: the file header with a default container, then each payload under
// its signature, in the order given. That order decides which record is registered first.
std::vector<std::uint8_t> fileOf(std::initializer_list<std::pair<std::int16_t, Bytes>> records) {
  Bytes f = Bytes::file(Bytes::container());
  for (const auto& [sig, payload] : records) f.record(sig, payload);
  return f.b;
}

// A resource record is the common base part followed by its path, so the path has to be appended
// last.
Bytes resource(const char* guid, const char* name, const char* path) {
  Bytes b = Bytes::base(guid, name);
  b.str(path);
  return b;
}

class CatalogFiles : public fixture::CatalogStatics {
 protected:
  // Puts an empty package in place of the test's own before the base class restores its state,
  // since Util::file is shared and would otherwise carry this test's index into the next one.
  void TearDown() override {
    Util::file.initialize(host::MemoryResources());
    fixture::CatalogStatics::TearDown();
  }
  // Stores the index under "assets" and opens the file system on it. Index lines are
  // tab-separated: F with a file name and its folder, or D with a folder. Files may be added to
  // resources after this call and a load still finds them. ASSERT_TRUE returns from this helper
  // alone, so a failure here does not stop the calling test.
  void start(const std::string& index) {
    resources.add("assets", index);
    ASSERT_TRUE(Util::file.initialize(resources));
  }
  host::MemoryResources resources;
};

// A.qrm and B.qrm hold a record with the same GUID, and A is listed first, so its tombstone stays
// and B's resource is dropped. A second tombstone in A hides the resource "hidden" from the system
// file, which works only because the game's files are read before those in samples/common. Index
// names are in mixed case and the stored ones in lower case, and they still match.
TEST_F(CatalogFiles, FileSetOrderAndTombstones) {
  start(
      "F\tA.qrm\t\nF\tB.qrm\t\nF\tnotes.txt\t\nD\tmap\nF\tmap/Map_001.qrm\tmap/\n"
      "D\tsamples\nD\tsamples/common\nF\tsamples/common/Sys.qrm\tsamples/common/\n"
      "F\tsamples/common/z.png\tsamples/common/\n");
  resources.add("a.qrm",
                fileOf({{Catalog::SIGNATURE_IGNORE, Bytes::base(kG, "from A")},
                        {Catalog::SIGNATURE_IGNORE, Bytes::base("33333333-0000-0000-0000-000000000005", "tomb")}}));
  resources.add("b.qrm", fileOf({{Catalog::SIGNATURE_RESOURCE, resource(kG, "from B", "x.png")}}));
  resources.add("map/map_001.qrm",
                fileOf({{Catalog::SIGNATURE_MAP, Bytes::base("33333333-0000-0000-0000-000000000002", "field")}}));
  resources.add(
      "samples/common/sys.qrm",
      fileOf({{Catalog::SIGNATURE_MAP, Bytes::base("33333333-0000-0000-0000-000000000003", "system map")},
              {Catalog::SIGNATURE_RESOURCE, resource("33333333-0000-0000-0000-000000000005", "hidden", "y.png")},
              {Catalog::SIGNATURE_RESOURCE, resource("33333333-0000-0000-0000-000000000006", "shared", "z.png")}}));
  // Three record files of the game report a text each and the final report is empty, which makes
  // four. Neither notes.txt nor the system file appears.
  std::vector<std::string> progress;
  Catalog::sProgressListener = [&](int, int, const std::string& text) {
    progress.push_back(text);
    return true;
  };
  Catalog cat;
  ConsoleLog::Capture capture;
  EXPECT_EQ(cat.load(false, std::nullopt), 0);
  EXPECT_EQ(Catalog::sInstance, &cat);
  // First listed wins; the game's tombstone hides the system record with its GUID.
  EXPECT_EQ(cat.getItemFromGuid(G(kG), true)->name, "from A");
  EXPECT_EQ(cat.getItemFromGuid(G("33333333-0000-0000-0000-000000000005")), nullptr);
  // From here on this local hides the fixture member of the same name, so no further file can be
  // added through it. B's resource and "hidden" have both lost to tombstones, which leaves
  // "shared" alone.
  auto resources = cat.getFilteredItemList<Rom::ResourceItem>(true);
  ASSERT_EQ(resources.size(), 1u);
  EXPECT_EQ(resources[0]->name, "shared");
  EXPECT_EQ(resources[0]->source, ResourceSource::RES_SYSTEM);
  // Passing true leaves out the read-only system map; passing false counts it beside the game's
  // own map.
  EXPECT_EQ(cat.getFilteredItemList<Rom::Map>(true).size(), 1u);
  EXPECT_EQ(cat.getFilteredItemList<Rom::Map>(false).size(), 2u);
  ASSERT_EQ(progress.size(), 4u);
  EXPECT_EQ(progress[0], "assets/resources/a.qrm(0/20)");
  EXPECT_EQ(progress[2], "assets/resources/map/map_001.qrm(2/20)");
  EXPECT_EQ(progress[3], "");  // the final (1, 1) report
  // Loading switches this shared mode to mark system records and has to switch it back, or records
  // loaded later would be marked as system ones too.
  EXPECT_EQ(Rom::ResourceItem::sCurrentSourceMode, ResourceSource::RES_USER);
  EXPECT_EQ(Catalog::sRomVersion, 9);
}

TEST_F(CatalogFiles, DeleteAndIgnoreThenRestoreTheSystemRecord) {
  start("D\tsamples\nD\tsamples/common\nF\tsamples/common/Sys.qrm\tsamples/common/\n");
  resources.add("samples/common/sys.qrm", fileOf({{Catalog::SIGNATURE_MAP, Bytes::base(kG, "system map")}}));
  Catalog cat;
  ConsoleLog::Capture quiet;
  cat.load(false, std::nullopt);
  auto* map = cat.getItemFromGuid<Rom::Map>(G(kG));
  ASSERT_NE(map, nullptr);
  // Deleting a system record is not enough, as the next load would bring it back. A tombstone with
  // the same GUID and name takes its place. The map pointer must not be used after this call,
  // since the catalog owned that record.
  cat.deleteAndIgnoreItem(map);
  EXPECT_EQ(cat.getItemFromGuid(G(kG)), nullptr);
  auto* tomb = cat.getItemFromGuid(G(kG), true);
  ASSERT_NE(tomb, nullptr);
  EXPECT_EQ(tomb->name, "system map");
  // Takes the bare file name, not the path. The file's record replaces the tombstone with its
  // GUID, so the plain lookup finds the map again, still read-only.
  cat.restoreSystemResources("Sys.qrm");
  auto* restored = cat.getItemFromGuid<Rom::Map>(G(kG));
  ASSERT_NE(restored, nullptr);
  EXPECT_TRUE(restored->isReadOnly());
  EXPECT_EQ(Rom::ResourceItem::sCurrentSourceMode, ResourceSource::RES_USER);
}

TEST_F(CatalogFiles, FileListedButNotPackagedIsReportedOnceAndSkipped) {
  resources.add("assets", "F\tGone.qrm\t\n");
  {
    // The inner scope ends this capture before the next one starts, which keeps the line logged on
    // opening the package apart from those logged by the load. start() is not used, because the
    // capture has to be active during initialize.
    ConsoleLog::Capture capture;
    ASSERT_TRUE(Util::file.initialize(resources));
    EXPECT_EQ(capture.lines(),
              std::vector<std::string>{"assets/resources/gone.qrm: listed in the index but not in the package."});
  }
  Catalog cat;
  ConsoleLog::Capture capture;
  // A listed file that is absent does not count as a failed load: the result is still 0 and the
  // catalog remains usable.
  EXPECT_EQ(cat.load(false, std::nullopt), 0);
  // Not reported again; the game then lacks its settings file.
  EXPECT_EQ(capture.lines(), std::vector<std::string>{"assets/resources/GameSettings.qrm: not in the index; the "
                                                      "game starts on the default settings."});
}

// Here the settings file exists but cannot be read as records. The log says so in other words than
// for a file missing from the index, and the load still returns 0 with default settings available.
TEST_F(CatalogFiles, UnreadableSettingsAreNamedAndTheDefaultsUsed) {
  resources.add("GameSettings.qrm", std::string_view("garbage, not a record file"));
  start("F\tGameSettings.qrm\t\n");
  Catalog cat;
  ConsoleLog::Capture capture;
  EXPECT_EQ(cat.load(false, std::nullopt), 0);
  EXPECT_EQ(capture.lines(), std::vector<std::string>{"assets/resources/GameSettings.qrm: holds no readable settings "
                                                      "record; the game starts on the default settings."});
  EXPECT_NE(cat.getGameSettings(), nullptr);
}

TEST_F(CatalogFiles, TruncatedRecordNamesTheFileTheRecordAndTheOffset) {
  // One whole record, then a file cut three bytes into the next record's header.
  Rom::Map map;
  map.guId = G(kG);
  // The payload comes from Map's own save, so the first record is whole and valid and any
  // complaint in the log must come from the cut header after it.
  BinaryWriter whole;
  map.save(whole);
  Bytes payload;
  payload.b = whole.take();
  Bytes f = Bytes::file(Bytes::container());
  f.record(Catalog::getSignatureFromType(typeid(Rom::Map)).value(), payload);
  // Taken before the extra bytes go in, so it is the offset at which the second record's header
  // starts, the one the message must name. Records count from zero there, which makes that record
  // number 1.
  std::size_t cutAt = f.b.size();
  f.b.insert(f.b.end(), {1, 0, 0});
  resources.add("Cut.qrm", f.b);
  start("F\tCut.qrm\t\n");
  Catalog cat;
  ConsoleLog::Capture capture;
  cat.load(false, std::nullopt);
  const std::string kEnd = "Unable to read beyond the end of the stream.";
  // The container has no missing-record list (its own line), then the cut header.
  EXPECT_EQ(capture.lines(), (std::vector<std::string>{kEnd, kEnd,
                                                       "assets/resources/cut.qrm: Record 1 at offset " +
                                                           std::to_string(cutAt) + ": the file ends inside its header.",
                                                       "assets/resources/GameSettings.qrm: not in the index; the "
                                                       "game starts on the default settings."}));
  // The record read before the cut stays registered; a damaged tail does not throw away the whole
  // file.
  EXPECT_NE(cat.getItemFromGuid(G(kG)), nullptr);
}

// Two of the folders make it into the list. p1 does, under the last title found in its file. p2
// does as well: dlcinfo_en.xml may lack a GUID, and the entry then has an empty one. Left out are
// basic, p3 for having no GUID in a plain dlcinfo.xml, p4 for repeating p1's GUID, p5 for an
// unreadable one, p6 for having no title and p7 for having no info file.
TEST_F(CatalogFiles, ContentPacks) {
  start(
      "D\tsamples\n"
      "D\tsamples/basic\nF\tsamples/basic/dlcinfo.xml\tsamples/basic/\n"
      "D\tsamples/p1\nF\tsamples/p1/dlcinfo.xml\tsamples/p1/\n"
      "D\tsamples/p2\nF\tsamples/p2/dlcinfo_en.xml\tsamples/p2/\n"
      "D\tsamples/p3\nF\tsamples/p3/dlcinfo.xml\tsamples/p3/\n"
      "D\tsamples/p4\nF\tsamples/p4/dlcinfo.xml\tsamples/p4/\n"
      "D\tsamples/p5\nF\tsamples/p5/dlcinfo.xml\tsamples/p5/\n"
      "D\tsamples/p6\nF\tsamples/p6/dlcinfo.xml\tsamples/p6/\n"
      "D\tsamples/p7\n");
  resources.add("samples/basic/dlcinfo.xml",
                "<i><guid>44444444-0000-0000-0000-000000000009</guid><title>B</title></i>");
  resources.add(
      "samples/p1/dlcinfo.xml",
      "<i><guid>44444444-0000-0000-0000-000000000001</guid><title>First</title><x><title>Second</title></x></i>");
  resources.add("samples/p2/dlcinfo_en.xml", "<i><title>No guid</title></i>");
  resources.add("samples/p3/dlcinfo.xml", "<i><title>No guid either</title></i>");
  resources.add("samples/p4/dlcinfo.xml", "<i><guid>44444444-0000-0000-0000-000000000001</guid><title>Dup</title></i>");
  resources.add("samples/p5/dlcinfo.xml", "<i><guid>not a guid</guid><title>Bad</title></i>");
  resources.add("samples/p6/dlcinfo.xml", "<i><guid>44444444-0000-0000-0000-000000000006</guid></i>");
  ConsoleLog::Capture capture;
  Catalog::createDlcList(false);
  ASSERT_EQ(Catalog::sDlcDictionary.size(), 2u);
  EXPECT_EQ(Catalog::sDlcDictionary[0].name, "Second");
  EXPECT_EQ(Catalog::sDlcDictionary[0].path, "assets/resources/samples/p1");
  EXPECT_EQ(Catalog::sDlcDictionary[0].guid, G("44444444-0000-0000-0000-000000000001"));
  // None of the info files says anything about export, so these are the defaults: allowed, with no
  // list of exceptions.
  EXPECT_TRUE(Catalog::sDlcDictionary[0].allowExport);
  EXPECT_FALSE(Catalog::sDlcDictionary[0].disallowExportGuidList.has_value());
  EXPECT_EQ(Catalog::sDlcDictionary[1].name, "No guid");
  EXPECT_TRUE(Catalog::sDlcDictionary[1].guid.isEmpty());
  EXPECT_EQ(capture.lines().size(), 1u);  // the unreadable guid
}

}  // namespace

// What a file-set load leaves, in a form two loads can be compared by.
struct LoadOutcome {
  // Each record is reduced to text, in list order, so two outcomes differ if the same records were
  // registered in another order.
  std::vector<std::string> records, missing, log;
  // The first is the shared Catalog::sRomVersion after the load, the second the catalog's own
  // copy. Both are kept because threads could leave one right and the other wrong.
  std::int32_t romVersionAfter = 0, catalogRomVersion = 0, lastUsedSwitch = 0;
  std::string settings;
  // The defaulted comparison covers every member, so a field added here is checked without further
  // code.
  friend bool operator==(const LoadOutcome&, const LoadOutcome&) = default;
};

// Runs one complete load in a catalog of its own and copies out what it left as text and numbers,
// because the catalog and its records are gone when the function returns.
LoadOutcome loadWith(int threads, std::int32_t versionBefore) {
  // Has to be set before each load. The previous load left its own version in the static, and
  // B.qrm is read under whatever stands there.
  Catalog::sRomVersion = versionBefore;
  Catalog cat;
  cat.loadThreads = threads;
  ConsoleLog::Capture capture;
  cat.load(false, std::nullopt);
  LoadOutcome out;
  for (const auto& item : cat.getFullList())
    out.records.push_back(std::string(Catalog::getTypeOf(*item)->name) + " " + item->guId.ToString() + " " +
                          item->name);
  for (const auto& res : cat.getMissingItemList()) out.missing.push_back(res->guId.ToString() + " " + res->name);
  out.log = capture.lines();
  out.romVersionAfter = Catalog::sRomVersion;
  out.catalogRomVersion = cat.romVersion;
  out.lastUsedSwitch = cat.lastUsedSwitch;
  // Asked for last, since a catalog without settings creates and registers a default record on
  // this call, and that must not slip into the records collected above.
  out.settings = cat.getGameSettings()->name;
  return out;
}

// Loads the same files with different thread counts and demands equal outcomes. The files are
// chosen so that order shows: A is no record file, B depends on the version left before it, C and
// D name the same missing resource, D ends inside a header, and both C and E hold settings.
TEST_F(CatalogFiles, AnyThreadCountGivesTheSameCatalogLogAndMissingList) {
  start(
      "F\tA.qrm\t\nF\tB.qrm\t\nF\tC.qrm\t\nF\tD.qrm\t\nF\tE.qrm\t\nD\tres\nF\tres/here.png\tres/\n"
      "D\tmap\nF\tmap/Map_001.qrm\tmap/\n");
  const char* kSettings = "33333333-0000-0000-0000-0000000000aa";
  const char* kMissing = "33333333-0000-0000-0000-0000000000bb";
  resources.add("a.qrm", std::string_view("ORVEX not a record file"));
  // No version in the container: its records are read under the version before the file.
  Bytes empty;
  empty.raw("ORVEL").i32(0).i16(1);
  // Name first and GUID second, the layout for versions below 6. Under version 9 the reader
  // expects the GUID first, so it takes part of this text for one.
  empty.record(Catalog::SIGNATURE_IGNORE, Bytes().str("old order").guid(kG));
  resources.add("b.qrm", empty.b);
  // The resource's path is not in the index, so the record goes to the missing list instead of the
  // catalog. D repeats its GUID, and the list keeps only this first entry.
  resources.add("c.qrm", fileOf({{Catalog::SIGNATURE_SETTINGS, Bytes::base(kSettings, "C settings")},
                                 {Catalog::SIGNATURE_IGNORE, Bytes::base(kG, "C's copy")},
                                 {Catalog::SIGNATURE_RESOURCE, resource(kMissing, "gone", "res\\none.png")}}));
  // Its container carries other numbers than those of its neighbours, so a result taken from the
  // wrong file would show up in the version or the last used switch.
  Bytes d = Bytes::file(Bytes::container(7, 42));
  d.record(Catalog::SIGNATURE_RESOURCE, resource(kMissing, "gone again", "res\\none.png"));
  // Backslash and capitals differ from the indexed res/here.png, and the resource is still found.
  d.record(Catalog::SIGNATURE_RESOURCE, resource("33333333-0000-0000-0000-0000000000cc", "found", "res\\HERE.png"));
  d.b.insert(d.b.end(), {9, 0});  // cut inside the next record's header
  resources.add("d.qrm", d.b);
  resources.add("e.qrm",
                fileOf({{Catalog::SIGNATURE_SETTINGS, Bytes::base("33333333-0000-0000-0000-0000000000dd", "E")}}));
  resources.add("map/map_001.qrm",
                fileOf({{Catalog::SIGNATURE_MAP, Bytes::base("33333333-0000-0000-0000-0000000000ee", "m")}}));

  // Read one after the other, B takes the version before it: below 6 the name comes first
  // and B holds G; at 9 B's bytes read as another GUID, and C's copy of G is the one kept.
  const std::string found = "ResourceItem 33333333-0000-0000-0000-0000000000cc found";
  // With 5, B's tombstone takes the GUID and C's copy is dropped, which leaves five records: the
  // tombstone, C's settings, "found", E's settings and the map. With 9, B's record lands under
  // another GUID, C's copy is kept as well, and there are six.
  for (std::int32_t before : {5, 9}) {
    LoadOutcome one = loadWith(1, before);
    if (before == 5) {
      ASSERT_EQ(one.records.size(), 5u);
      EXPECT_EQ(one.records[0], "IgnoreItem " + std::string(kG) + " old order");
      EXPECT_EQ(one.records[2], found);
    } else {
      ASSERT_EQ(one.records.size(), 6u);
      EXPECT_EQ(one.records[2], "IgnoreItem " + std::string(kG) + " C's copy");
      EXPECT_EQ(one.records[3], found);
    }
    EXPECT_EQ(one.missing, std::vector<std::string>{std::string(kMissing) + " gone"});
    // E's settings are registered too, under a GUID of their own, but the first settings record in
    // file order is the one in use.
    EXPECT_EQ(one.settings, "C settings");
    EXPECT_EQ(one.romVersionAfter, 9);
    EXPECT_EQ(one.catalogRomVersion, 9);  // from the last container read
    EXPECT_EQ(one.lastUsedSwitch, 0);
    EXPECT_FALSE(one.log.empty());
    // The single-threaded outcome is the reference. Files may be read in parallel, but registering
    // records, logging and carrying the version from file to file must give the result of reading
    // them in order.
    for (int threads : {2, 4, 0}) EXPECT_TRUE(loadWith(threads, before) == one) << threads << " threads, " << before;
  }
}
