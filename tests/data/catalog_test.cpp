// Registering records and looking them up.
#include <gtest/gtest.h>

#include "data/catalog.h"
#include "data/console_log.h"
#include "data/event.h"
#include "data/script.h"
#include "fixture_bytes.h"
#include "fixture_guid.h"
#include "statics_guard.h"

using namespace Orvel::Common;
using fixture::Bytes;
using fixture::G;
using Rules = Catalog::OVERWRITE_RULES;

namespace {

// The contested GUID: tests register two records under it to see which one the catalog answers
// with.
constexpr const char* kG = "11111111-0000-0000-0000-000000000001";

// Makes a record of the wanted type with a fixed GUID and name. The pointer is handed to addItem,
// which takes ownership, so tests hold on to the plain pointer that addItem returns.
template <class T>
std::unique_ptr<T> record(const char* guid, std::string name = {}) {
  auto r = std::make_unique<T>();
  r->guId = G(guid);
  r->name = std::move(name);
  return r;
}

using CatalogTest = fixture::CatalogStatics;

// A clash is decided by GUID alone, not by type: a resource can replace a map. NEVER keeps the old
// record even if it is a tombstone, EQUAL_TO_IGNOREITEM lets the new one replace a tombstone but
// not a real record, and ALWAYS replaces both.
TEST_F(CatalogTest, AddItemRules) {
  struct Case {
    const char* what;
    bool tombstoneFirst;
    Rules rule;
    bool replaced;
  } cases[] = {
      {"tombstone kept out with NEVER", true, Rules::NEVER, false},
      {"tombstone replaced with EQUAL_TO_IGNOREITEM", true, Rules::EQUAL_TO_IGNOREITEM, true},
      {"tombstone replaced with ALWAYS", true, Rules::ALWAYS, true},
      {"record kept with EQUAL_TO_IGNOREITEM", false, Rules::EQUAL_TO_IGNOREITEM, false},
      {"record replaced with ALWAYS", false, Rules::ALWAYS, true},
  };
  for (const auto& c : cases) {
    Catalog cat;
    cat.addItem(record<Rom::ResourceItem>("22222222-0000-0000-0000-000000000002", "other"), Rules::NEVER);
    if (c.tombstoneFirst)
      cat.addItem(record<Rom::IgnoreItem>(kG, "old"), Rules::NEVER);
    else
      cat.addItem(record<Rom::Map>(kG, "old"), Rules::NEVER);
    // Null means the new record was refused, so callers have to check the result before using it.
    // Either way the list still holds two records, one for each GUID.
    Rom::RomItem* added = cat.addItem(record<Rom::ResourceItem>(kG, "new"), c.rule);
    EXPECT_EQ(added != nullptr, c.replaced) << c.what;
    ASSERT_EQ(cat.getFullList().size(), 2u) << c.what;
    EXPECT_EQ(cat.getItemFromGuid(G(kG), true)->name, c.replaced ? "new" : "old") << c.what;
    // A replacing record goes to the end, not into the old one's place.
    EXPECT_EQ(cat.getFullList().back()->name, c.replaced ? "new" : "old") << c.what;
  }
}

TEST_F(CatalogTest, EmptyGuidIsNeverRegistered) {
  Catalog cat;
  auto r = std::make_unique<Rom::IgnoreItem>();
  // Set explicitly, so the test does not depend on what the constructor puts there. ALWAYS is the
  // most permissive rule, and even that does not let an empty GUID in.
  r->guId = Guid();
  EXPECT_EQ(cat.addItem(std::move(r), Rules::ALWAYS), nullptr);
  EXPECT_TRUE(cat.getFullList().empty());
}

// The tombstone is registered first and NEVER keeps the system record out. Plain lookups then act
// as if the GUID were unknown; passing true is what reveals the tombstone. Asking for it by type
// is not enough and gives null as well.
TEST_F(CatalogTest, TombstoneHidesTheSystemRecord) {
  Catalog cat;
  cat.addItem(record<Rom::IgnoreItem>(kG, "gone"), Rules::NEVER);
  cat.addItem(record<Rom::ResourceItem>(kG, "system"), Rules::NEVER);
  EXPECT_EQ(cat.getItemFromGuid(G(kG)), nullptr);
  ASSERT_NE(cat.getItemFromGuid(G(kG), true), nullptr);
  EXPECT_EQ(typeid(*cat.getItemFromGuid(G(kG), true)), typeid(Rom::IgnoreItem));
  EXPECT_TRUE(cat.getFilteredItemList<Rom::ResourceItem>(true).empty());
  EXPECT_EQ(cat.getItemFromGuid<Rom::IgnoreItem>(G(kG)), nullptr);
}

TEST_F(CatalogTest, TypedLookups) {
  Catalog cat;
  cat.addItem(record<Rom::Map>("00000000-0000-0000-0000-00000000000a", "Town"), Rules::NEVER);
  cat.addItem(record<Rom::ResourceItem>("00000000-0000-0000-0000-00000000000b", "Town"), Rules::NEVER);
  cat.addItem(record<Rom::ResourceItem>("00000000-0000-0000-0000-00000000000c", "Town"), Rules::NEVER);
  EXPECT_EQ(cat.getItemFromGuid<Rom::ResourceItem>(G("00000000-0000-0000-0000-00000000000a")), nullptr);
  EXPECT_NE(cat.getItemFromGuid<Rom::Map>(G("00000000-0000-0000-0000-00000000000a")), nullptr);
  // The map comes first in the list and has the same name, but the typed search passes over it and
  // returns the first resource. Names must match in letter case, unlike paths.
  auto* first = cat.getItemFromName<Rom::ResourceItem>("Town");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->guId, G("00000000-0000-0000-0000-00000000000b"));
  EXPECT_EQ(cat.getItemFromName<Rom::ResourceItem>("town"), nullptr);
  EXPECT_EQ(cat.findFirstItem<Rom::ResourceItem>(), first);
  EXPECT_EQ(cat.getFilteredItemList<Rom::RomItem>(false).size(), 3u);
  // Indexes follow the order of registration, and one outside the list gives null, not an error.
  EXPECT_EQ(cat.getItemFromIndex(2)->guId, G("00000000-0000-0000-0000-00000000000c"));
  EXPECT_EQ(cat.getItemFromIndex(3), nullptr);
  EXPECT_EQ(cat.getItemFromIndex(-1), nullptr);
}

TEST_F(CatalogTest, ReadOnlyMapsOfTheSystemResources) {
  Bytes f = Bytes::file(Bytes::container());
  f.record(Catalog::SIGNATURE_MAP, Bytes::base("00000000-0000-0000-0000-0000000000a1", "sys map"));
  Bytes g = Bytes::file(Bytes::container());
  g.record(Catalog::SIGNATURE_MAP, Bytes::base("00000000-0000-0000-0000-0000000000a2", "game map"));
  Catalog cat;
  ConsoleLog::Capture quiet;
  // A record takes its source from this static while it is being read, so the mode has to be set
  // before the load. It is set back before the second file, which would otherwise count as system
  // data too.
  Rom::ResourceItem::sCurrentSourceMode = ResourceSource::RES_SYSTEM;
  cat.load(f.b, Rules::NEVER);
  Rom::ResourceItem::sCurrentSourceMode = ResourceSource::RES_USER;
  cat.load(g.b, Rules::NEVER);
  auto userMaps = cat.getFilteredItemList<Rom::Map>(true);
  ASSERT_EQ(userMaps.size(), 1u);
  EXPECT_EQ(userMaps[0]->name, "game map");
  EXPECT_EQ(cat.getFilteredItemList<Rom::Map>(false).size(), 2u);
  // The text filter "!ReadOnly" picks out the same single map as passing true.
  EXPECT_EQ(cat.getFilteredItemList<Rom::Map>("!ReadOnly").size(), 1u);

  Rom::Map map;
  // Events are numbered in the order they were added, starting at zero, and getEvent gives null on
  // both sides of that range.
  for (const char* g : {"00000000-0000-0000-0000-0000000000e1", "00000000-0000-0000-0000-0000000000e2"}) {
    auto ev = std::make_unique<Rom::Map::EventRef>();
    ev->guId = G(g);
    map.addEvent(std::move(ev));
  }
  ASSERT_NE(map.getEvent(1), nullptr);
  EXPECT_EQ(map.getEvent(1)->guId, G("00000000-0000-0000-0000-0000000000e2"));
  EXPECT_EQ(map.getEvent(2), nullptr);
  EXPECT_EQ(map.getEvent(-1), nullptr);
}

TEST_F(CatalogTest, SettingsRecord) {
  Catalog cat;
  // A plain first add does not make it the settings; the first request finds it.
  auto* first = cat.addItem(record<Rom::GameSettings>("00000000-0000-0000-0000-000000000051"), Rules::NEVER);
  // Same GUID with ALWAYS, so the second record takes the place of the first. getGameSettings must
  // answer with the one now registered.
  auto* replacement = cat.addItem(record<Rom::GameSettings>("00000000-0000-0000-0000-000000000051"), Rules::ALWAYS);
  EXPECT_NE(first, replacement);
  EXPECT_EQ(cat.getGameSettings(), replacement);

  Catalog empty;
  // With no settings registered, the first request creates a default record and adds it to the
  // list. The second request returns that same record, so asking again does not pile up defaults.
  auto* made = empty.getGameSettings();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(empty.getGameSettings(), made);
  ASSERT_EQ(empty.getFullList().size(), 1u);
  EXPECT_EQ(empty.getFullList()[0].get(), made);
}

TEST_F(CatalogTest, ItemFromPathIgnoresLetterCase) {
  Catalog cat;
  auto res = record<Rom::ResourceItem>("00000000-0000-0000-0000-000000000061", "town");
  res->path = "assets/resources/res/Bgm/Town.ogg";
  auto* added = cat.addItem(std::move(res), Rules::NEVER);
  // The stored path and the request differ in capitals, and the next request also uses backslashes
  // and a "." folder. All of that is evened out before comparing, but the extension still counts:
  // town.wav does not find town.ogg.
  EXPECT_EQ(cat.getItemFromPath("ASSETS/resources/res/bgm/town.OGG"), added);
  EXPECT_EQ(cat.getItemFromPath("assets\\resources\\res\\.\\bgm\\town.ogg"), added);
  EXPECT_EQ(cat.getItemFromPath("assets/resources/res/bgm/town.wav"), nullptr);
  EXPECT_EQ(cat.getItemFromPath(""), nullptr);
}

TEST_F(CatalogTest, CopyAndSaveOfTheBasePart) {
  Rom::IgnoreItem src("tomb");
  Rom::IgnoreItem copy;
  copy.copyFrom(nullptr);
  Guid before = copy.guId;
  EXPECT_EQ(copy.guId, before);
  // A copy made through the stored layout would depend on this version, and 0 would select an old
  // one. The copy must come out right anyway and leave the static as it was.
  Catalog::sRomVersion = 0;  // before any file read: the copy still uses the current layout
  copy.copyFrom(&src);
  EXPECT_EQ(copy.guId, src.guId);
  EXPECT_EQ(copy.name, "tomb");
  EXPECT_EQ(Catalog::sRomVersion, 0);

  Rom::IgnoreItem unnamed;
  BinaryWriter w;
  unnamed.save(w);
  // 16 bytes of GUID and one byte for the length of the name, which is zero for an unnamed record.
  ASSERT_EQ(w.data().size(), 17u);
  EXPECT_EQ(w.data()[16], 0);
}

TEST_F(CatalogTest, DeleteAppendAndClear) {
  Catalog cat;
  auto* settings = cat.addItem(record<Rom::GameSettings>("00000000-0000-0000-0000-000000000071"), Rules::NEVER);
  EXPECT_EQ(cat.getGameSettings(), settings);
  cat.deleteItem(G("00000000-0000-0000-0000-000000000071"));
  EXPECT_TRUE(cat.getFullList().empty());
  // This call also registers the new default, which is why it is one of the two records counted
  // after clear(true).
  EXPECT_NE(cat.getGameSettings(), nullptr);  // a fresh default, not the deleted one

  auto user = record<Rom::ResourceItem>("00000000-0000-0000-0000-000000000072");
  auto sys = record<Rom::ResourceItem>("00000000-0000-0000-0000-000000000073");
  sys->source = ResourceSource::RES_SYSTEM;
  cat.addItem(std::move(user), Rules::NEVER);
  cat.addItem(std::move(sys), Rules::NEVER);
  // Clearing with true removes the game's own resource and keeps the settings and what came from
  // the system. Clearing with false empties the list entirely.
  cat.clear(true);
  EXPECT_EQ(cat.getFullList().size(), 2u);  // the settings and the system resource
  EXPECT_EQ(cat.getItemFromGuid(G("00000000-0000-0000-0000-000000000072")), nullptr);
  cat.clear(false);
  EXPECT_TRUE(cat.getFullList().empty());
}

TEST_F(CatalogTest, EventRomListAndPacksInUse) {
  Catalog cat;
  auto ev = record<Rom::Event>("00000000-0000-0000-0000-000000000081", "ev");
  // One sheet points to a registered script and the other to a GUID nobody has. The list starts
  // with the event itself, followed by the scripts that were found, so the unknown one is skipped
  // without leaving a null entry.
  ev->sheetList.resize(2);
  ev->sheetList[0].script = G("00000000-0000-0000-0000-000000000082");
  ev->sheetList[1].script = G("00000000-0000-0000-0000-000000000099");
  cat.addItem(std::move(ev), Rules::NEVER);
  cat.addItem(record<Rom::Script>("00000000-0000-0000-0000-000000000082", "page 1"), Rules::NEVER);
  auto list = cat.getEventRomList(G("00000000-0000-0000-0000-000000000081"));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1]->name, "page 1");
  // The GUID exists but belongs to a script, and anything other than an event gives an empty list.
  EXPECT_TRUE(cat.getEventRomList(G("00000000-0000-0000-0000-000000000082")).empty());

  Catalog::sDlcDictionary = {
      {G("00000000-0000-0000-0000-0000000000d1"), "assets/resources/samples/pack", "Pack", true, {}}};
  // The settings name a known pack twice and an unknown one in between. The result holds the known
  // pack once.
  cat.getGameSettings()->dlcList = {G("00000000-0000-0000-0000-0000000000d1"),
                                    G("00000000-0000-0000-0000-0000000000d2"),
                                    G("00000000-0000-0000-0000-0000000000d1")};
  auto packs = cat.getUsingDlcInfoList();
  ASSERT_EQ(packs.size(), 1u);
  EXPECT_EQ(packs[0].name, "Pack");
}

TEST_F(CatalogTest, SortAndReorder) {
  Catalog cat;
  auto* mapB = cat.addItem(record<Rom::Map>("00000000-0000-0000-0000-0000000000f1", "b"), Rules::NEVER);
  auto* tomb = cat.addItem(record<Rom::IgnoreItem>("00000000-0000-0000-0000-0000000000f2", "t"), Rules::NEVER);
  auto* mapA = cat.addItem(record<Rom::Map>("00000000-0000-0000-0000-0000000000f3", "a"), Rules::NEVER);
  auto* res = cat.addItem(record<Rom::ResourceItem>("00000000-0000-0000-0000-0000000000f4", "r"), Rules::NEVER);
  // Reads the list anew on each call, so the same helper shows the order after sort and again
  // after reorder.
  auto order = [&] {
    std::vector<const Rom::RomItem*> out;
    for (const auto& item : cat.getFullList()) out.push_back(item.get());
    return out;
  };
  // Higher signatures first, then by name; the sorted records move to the end.
  cat.sort<Rom::RomItem>();
  EXPECT_EQ(order(), (std::vector<const Rom::RomItem*>{tomb, res, mapA, mapB}));
  // The named records move to the end in the order given, and the rest keep their order: res and
  // mapA stay in front, then mapB, then tomb.
  cat.reorder({mapB, tomb});
  EXPECT_EQ(order(), (std::vector<const Rom::RomItem*>{res, mapA, mapB, tomb}));
}

TEST_F(CatalogTest, SignatureTable) {
  // Pins the size of the table, so adding or removing a record type means changing this number as
  // well.
  EXPECT_EQ(recordTypes().size(), 31u);
  EXPECT_EQ(Catalog::getSignatureFromType<Rom::IgnoreItem>(), Catalog::SIGNATURE_IGNORE);
  EXPECT_EQ(Catalog::getSignatureFromType<Rom::GameSettings>(), Catalog::SIGNATURE_SETTINGS);
  // The lookup goes by exact type. A class derived from Map has no signature of its own and does
  // not inherit Map's.
  struct Derived : Rom::Map {};
  EXPECT_FALSE(Catalog::getSignatureFromType<Derived>().has_value());
  for (std::int16_t unregistered : {Catalog::SIGNATURE_ROOT, Catalog::SIGNATURE_SYSTEM_IMG, Catalog::SIGNATURE_MAPITEM})
    EXPECT_EQ(Catalog::getTypeFromSignature(unregistered), nullptr);
  // For every type in the table, an item created from the entry must lead back to that same entry;
  // the pointers are compared, not just the names.
  for (const auto& t : recordTypes()) {
    auto item = Catalog::createItem(&t);
    ASSERT_NE(item, nullptr) << t.name;
    EXPECT_EQ(Catalog::getTypeOf(*item), &t) << t.name;
  }
  ConsoleLog::Capture capture;
  // A null type is reported in the log and gives no item. It is also what getTypeFromSignature
  // returns for an unregistered signature, so the two calls can be chained.
  EXPECT_EQ(Catalog::createItem(nullptr), nullptr);
  EXPECT_EQ(capture.lines(), std::vector<std::string>{"未対応のカテゴリのアイテムを追加しようとしました"});
  EXPECT_EQ(Catalog::getRomFileName(*Catalog::getTypeFromSignature(Catalog::SIGNATURE_HERO)), "Hero.qrm");
}

}  // namespace
