// Resource records: stored-path forms, the kinds' own fields, character motion sheets.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "data/bgm.h"
#include "data/catalog.h"
#include "data/character.h"
#include "data/console_log.h"
#include "data/effect_source.h"
#include "data/face.h"
#include "data/icon.h"
#include "data/model_resources.h"
#include "data/picture_resources.h"
#include "data/util_files.h"
#include "data/window.h"
#include "host/log.h"
#include "asset_index.h"
#include "fixture_bytes.h"
#include "fixture_guid.h"
#include "payload_load.h"
#include "statics_guard.h"

using namespace Orvel::Common;
using fixture::Bytes;
using fixture::G;
using fixture::loadFrom;
using Rom::ResourceItem;

namespace {

constexpr const char* kG = "11111111-2222-3333-4444-555555555555";
constexpr const char* kPack = "0a0b0c0d-0000-4000-8000-00000000beef";

// save, then load into a fresh record of the same kind.
template <class T>
std::unique_ptr<T> roundTrip(T& item) {
  // Works on the bare payload, with no file header or length prefix around it. A load that wants
  // more than save wrote throws, and one that leaves bytes over fails the position check.
  BinaryWriter w;
  item.save(w);
  auto copy = std::make_unique<T>();
  std::vector<std::uint8_t> bytes = w.take();
  BinaryReaderWrapper r(bytes);
  copy->load(r);
  EXPECT_EQ(r.Position(), r.Length()) << "the reader consumed exactly what the writer wrote";
  return copy;
}

// The packaged files the tests' records name.
const char* const kFiles[] = {
    "res/a.png",
    "samples/common/res/a.png",
    "samples/pack/res/a.png",
    "res/bgm/town.ogg",
    "res/bgm/loud.OGG",
    "res/bgm/town.wav",
    "res/bgm.ogg/town",
    "res/se/ding.wav",
    "res/w.png",
    "samples/pack/res/t.ogg",
    "samples/common/e.png",
    "samples/common/res/bgm/town.ogg",
    "res/chr/hero.png",
    "res/chr/hero_walk.png",
    "res/chr/hero_attack.png",
    "res/chr/heroine.png",
    "res/chr/other_walk.png",
    "res/face/solo/hero_normal.png",
    "res/face/duo/a.png",
    "res/face/duo/b.png",
    "res/face/full/x_normal.png",
    "res/face/full/x_smile.png",
    "res/face/full/x_anger.png",
    "res/face/full/y_smile.png",
    "res/face/full/x_sorrow.png",
    "res/face/empty/readme.txt",
};

// Gives each test a packaged-file index built from kFiles. Paths in that list are relative to
// assets/resources, so res/a.png is expected back as assets/resources/res/a.png.
class ResourceRecords : public fixture::CatalogStatics {
 protected:
  void SetUp() override {
    fixture::CatalogStatics::SetUp();
    resources.add("assets", fixture::assetIndexText(kFiles));
    ASSERT_TRUE(Util::file.initialize(resources));
  }
  void TearDown() override {
    // Util::file is shared by the whole program, so it is set up again with no resources before
    // the next test. The capture keeps the console output of that step out of the test run.
    ConsoleLog::Capture quiet;
    Util::file.initialize(host::MemoryResources());
    fixture::CatalogStatics::TearDown();
  }
  host::MemoryResources resources;
};

TEST_F(ResourceRecords, StoredPathForms) {
  // A dlc: path names its pack by GUID, and this entry supplies the folder that the path is
  // resolved under. A GUID with no entry here counts as a pack that is not installed: the record
  // falls back to a game path, loses the pack GUID and is written back without the mark.
  Catalog::sDlcDictionary = {{G(kPack), "assets/resources/samples/pack", "Pack", true, {}}};
  std::string packPath = std::string("dlc:") + kPack + "|res\\a.png";
  struct Case {
    const char* what;
    ResourceSource mode;  // the catalog's current source
    std::string stored;
    ResourceSource source;
    const char* path;
    const char* relatedPath;
    const char* dlcGuid;
    std::string writtenBack;
  } cases[] = {
      {"game path: found by the search in its folder", ResourceSource::RES_USER, "res\\a.png", ResourceSource::RES_USER,
       "assets/resources/res/a.png", "", "", "assets/resources/res/a.png"},
      {"system file: under the common folder", ResourceSource::RES_SYSTEM, ".\\res\\a.png", ResourceSource::RES_SYSTEM,
       "assets/resources/samples/common/.\\res\\a.png", ".\\res\\a.png", "",
       "assets/resources/samples/common/.\\res\\a.png"},
      {"sys: mark", ResourceSource::RES_USER, "sys:res\\a.png", ResourceSource::RES_SYSTEM_CUSTOMIZED,
       "assets/resources/samples/common/.\\res\\a.png", ".\\res\\a.png", "", "sys:.\\res\\a.png"},
      {"installed pack", ResourceSource::RES_USER, packPath, ResourceSource::RES_DLC,
       "assets/resources/samples/pack/.\\res\\a.png", ".\\res\\a.png", kPack,
       std::string("dlc:") + kPack + "|.\\res\\a.png"},
      {"pack not installed: a game path", ResourceSource::RES_USER,
       "dlc:00000000-0000-4000-8000-000000000999|res\\a.png", ResourceSource::RES_USER, "assets/resources/res/a.png",
       ".\\res\\a.png", "", "assets/resources/res/a.png"},
  };
  for (const auto& c : cases) {
    // The current source decides for paths that carry no mark. A sys: mark or the GUID of an
    // installed pack overrides it, which is why those cases run under RES_USER and still end with
    // another source.
    ResourceItem::sCurrentSourceMode = c.mode;
    ConsoleLog::Capture log;
    Resource::Sprite item;
    loadFrom(item, Bytes::base(kG, "pic").str(c.stored));
    EXPECT_EQ(item.guId, G(kG)) << c.what;
    EXPECT_EQ(item.source, c.source) << c.what;
    EXPECT_EQ(item.path, c.path) << c.what;
    EXPECT_EQ(item.relatedPath, c.relatedPath) << c.what;
    EXPECT_EQ(item.dlcGuid, *c.dlcGuid ? G(c.dlcGuid) : Guid()) << c.what;
    // System records are written back with their resolved path, customized ones with the sys: mark
    // and the related path, and pack records with dlc:, the GUID, a bar and the related path.
    EXPECT_EQ(item.storedPath(), c.writtenBack) << c.what;
  }
}

TEST_F(ResourceRecords, PathWithoutDotPrefixIsLoggedOnce) {
  ConsoleLog::Capture log;
  Resource::Sprite item;
  // The stored path lacks the leading dot and backslash. They are put in front on loading, and the
  // one line logged is the path after that change.
  loadFrom(item, Bytes::base(kG, "pic").str("res\\a.png"));
  EXPECT_EQ(log.lines(), std::vector<std::string>{".\\res\\a.png"});
  log.clear();
  Resource::Sprite already;
  loadFrom(already, Bytes::base(kG, "pic").str(".\\res\\a.png"));
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(ResourceRecords, MalformedPackPathsAreDamagedDataNotACrash) {
  const char* cases[] = {
      "dlc:",                                              // nothing after the mark
      "dlc:0a0b0c0d-0000-4000-8000",                       // GUID cut short
      "dlc:0a0b0c0d-0000-4000-8000-00000000beefres.png",   // no separator
      "dlc:zzzzzzzz-0000-4000-8000-00000000beef|res.png",  // not a GUID
  };
  Catalog::sDlcDictionary = {{G(kPack), "assets/resources/samples/pack", "Pack", true, {}}};
  for (const char* stored : cases) {
    // The loop byte follows the path in the payload and is 0 here. That isLoop still has its
    // default of true afterwards shows that reading stopped at the bad path, while the GUID and
    // name in front of it were kept.
    Rom::Bgm item;
    try {
      loadFrom(item, Bytes::base(kG, "theme").str(stored).u8(0));
      ADD_FAILURE() << stored << " was accepted";
    } catch (const FormatError& e) {
      // The message has to name the kind, the record and the stored text, so that a damaged entry
      // can be found from the log line alone.
      std::string what = e.what();
      EXPECT_NE(what.find("Bgm \"theme\""), std::string::npos) << what;
      EXPECT_NE(what.find(stored), std::string::npos) << what;
    }
    EXPECT_EQ(item.guId, G(kG)) << stored;
    EXPECT_EQ(item.path, "") << stored;
    EXPECT_TRUE(item.isLoop) << stored;
  }

  // Through the catalog: logged, and the record is kept with what was read.
  Bytes f = Bytes::file(Bytes::container());
  f.record(Catalog::SIGNATURE_BGM, Bytes::base(kG, "theme").str("dlc:bad").u8(0));
  Catalog cat;
  ConsoleLog::Capture log;
  // A damaged path costs one record its remaining fields, not the whole load, so the result is
  // still 0.
  EXPECT_EQ(cat.load(f.b, Catalog::OVERWRITE_RULES::NEVER), 0);
  ASSERT_NE(cat.getItemFromGuid<Rom::Bgm>(G(kG)), nullptr);
  EXPECT_EQ(log.lines().size(), 2u);  // the container's end of data, then the damaged path
}

// Just the extension of the last path part counts, in upper or lower case. Anything else in these
// cases is taken as WAV, including a name with no extension at all.
TEST_F(ResourceRecords, SoundTypeFollowsTheExtension) {
  struct Case {
    const char* stored;
    ResourceItem::SoundType type;
  } cases[] = {
      {"res\\bgm\\town.ogg", ResourceItem::SoundType::SOUND_OGG},
      {"res\\bgm\\town.OGG", ResourceItem::SoundType::SOUND_OGG},
      {"res\\bgm\\town.wav", ResourceItem::SoundType::SOUND_WAV},
      {"res\\bgm.ogg\\town", ResourceItem::SoundType::SOUND_WAV},  // a folder's dot is no extension
  };
  // These stored paths have no leading dot and backslash, so each load would print a line.
  ConsoleLog::Capture quiet;
  for (const auto& c : cases) {
    Rom::Bgm bgm;
    // Music has a loop byte after the path, and 0 means that it does not loop. The payloads of the
    // other two sound kinds end with the path.
    loadFrom(bgm, Bytes::base(kG, "m").str(c.stored).u8(0));
    EXPECT_EQ(bgm.soundType, c.type) << c.stored;
    EXPECT_FALSE(bgm.isLoop) << c.stored;
    Rom::Se se;
    loadFrom(se, Bytes::base(kG, "s").str(c.stored));
    EXPECT_EQ(se.soundType, c.type) << c.stored;
    Rom::Bgs bgs;
    loadFrom(bgs, Bytes::base(kG, "b").str(c.stored));
    EXPECT_EQ(bgs.soundType, c.type) << c.stored;
  }
}

TEST_F(ResourceRecords, KeepMusicRecord) {
  // The record is a single shared object, which the address comparison below checks. It has a
  // fixed GUID ending in 1 and no path, so it names no file to play.
  const Rom::Bgm& keep = Rom::Bgm::sNotChangeItem();
  EXPECT_EQ(keep.guId, G("00000000-0000-0000-0000-000000000001"));
  EXPECT_EQ(keep.path, "");
  EXPECT_TRUE(keep.isLoop);
  EXPECT_EQ(&keep, &Rom::Bgm::sNotChangeItem());
}

TEST_F(ResourceRecords, KindFieldsInStoredOrder) {
  ConsoleLog::Capture quiet;
  Rom::Window win;
  // The borders are stored as top, bottom, left, right and then the fill type, each an int32. Four
  // different values make a swapped pair show up.
  loadFrom(win, Bytes::base(kG, "frame").str(".\\res\\w.png").i32(1).i32(2).i32(3).i32(4).i32(1));
  EXPECT_EQ(win.top, 1);
  EXPECT_EQ(win.bottom, 2);
  EXPECT_EQ(win.left, 3);
  EXPECT_EQ(win.right, 4);
  EXPECT_EQ(win.fillType, Rom::Window::FillType::FILL_REPEAT);

  Rom::EffectSource fx;
  // The two divisions are stored as single bytes, unlike the int32 fields of the window.
  loadFrom(fx, Bytes::base(kG, "fx").str(".\\res\\a.png").u8(5).u8(3));
  EXPECT_EQ(fx.xDiv, 5);
  EXPECT_EQ(fx.yDiv, 3);

  // Ending early: what was read stays, the rest keeps its defaults.
  Rom::Window cut;
  // Two of the five integers are present, so the throw comes while reading left. Fields are
  // assigned as they are read, which is why top and bottom already hold 7 and 8.
  EXPECT_THROW(loadFrom(cut, Bytes::base(kG, "frame").str(".\\res\\w.png").i32(7).i32(8)), EndOfStreamError);
  EXPECT_EQ(cut.top, 7);
  EXPECT_EQ(cut.bottom, 8);
  EXPECT_EQ(cut.left, 0);
  EXPECT_EQ(cut.fillType, Rom::Window::FillType::FILL_STREATCH);
  Rom::EffectSource fresh;
  EXPECT_EQ(fresh.xDiv, 1);
  EXPECT_EQ(fresh.yDiv, 1);
}

TEST_F(ResourceRecords, RoundTrips) {
  ConsoleLog::Capture quiet;
  Catalog::sDlcDictionary = {{G(kPack), "assets/resources/samples/pack", "Pack", true, {}}};

  Rom::Window win;
  win.name = "frame";
  win.setPath("res\\w.png");
  // The values -2 and 300 would not survive being stored as unsigned bytes, so they check the full
  // signed width of the borders.
  win.top = 10, win.bottom = -2, win.left = 300, win.right = 4, win.fillType = Rom::Window::FillType::FILL_REPEAT;
  auto w2 = roundTrip(win);
  EXPECT_EQ(w2->guId, win.guId);
  EXPECT_EQ(w2->name, "frame");
  // A game record is written with its resolved path, which reads back as the same file.
  EXPECT_EQ(FileUtil::removeRelativePathElement(w2->path), win.path);
  EXPECT_EQ(std::tie(w2->top, w2->bottom, w2->left, w2->right, w2->fillType),
            std::tie(win.top, win.bottom, win.left, win.right, win.fillType));

  Rom::Bgm bgm;
  // setPath resolves the path by the record's source and pack GUID, so both must be set before it
  // is called.
  bgm.source = ResourceSource::RES_DLC;
  bgm.dlcGuid = G(kPack);
  bgm.setPath("res\\t.ogg");
  // A new record loops by default, so false is the value that proves the byte is written and read.
  bgm.isLoop = false;
  auto b2 = roundTrip(bgm);
  EXPECT_EQ(b2->source, ResourceSource::RES_DLC);
  EXPECT_EQ(b2->dlcGuid, G(kPack));
  EXPECT_EQ(b2->path, "assets/resources/samples/pack/.\\res\\t.ogg");  // found as it stands
  EXPECT_EQ(b2->relatedPath, ".\\res\\t.ogg");
  EXPECT_FALSE(b2->isLoop);
  EXPECT_EQ(b2->soundType, ResourceItem::SoundType::SOUND_OGG);

  Rom::EffectSource fx;
  fx.source = ResourceSource::RES_SYSTEM_CUSTOMIZED;
  fx.setPath(".\\e.png");
  // 200 does not fit a signed byte: it comes back unchanged only if the division is read as
  // unsigned.
  fx.xDiv = 200, fx.yDiv = 7;
  auto f2 = roundTrip(fx);
  EXPECT_EQ(f2->source, ResourceSource::RES_SYSTEM_CUSTOMIZED);
  EXPECT_EQ(f2->path, fx.path);
  EXPECT_EQ(f2->xDiv, 200);
  EXPECT_EQ(f2->yDiv, 7);
}

TEST_F(ResourceRecords, CharacterWithMotionSheets) {
  ConsoleLog::Capture quiet;
  // A motion sheet has the same layout as the start of a character: GUID, name, path, then frame
  // count, speed, direction type and animation type as int32 values.
  Bytes sub;
  sub.append(Bytes::base("00000000-0000-0000-0000-0000000000a1", "walk"))
      .str(".\\res\\chr\\hero_walk.png")
      .i32(4)
      .i32(250)
      .i32(2)
      .i32(2);
  Bytes payload = Bytes::base(kG, "hero").str(".\\res\\chr\\hero.png").i32(3).i32(100).i32(0).i32(0);
  // The list is a count followed by the sheets, each with its own byte length in front. The
  // character's resolution comes after the list.
  payload.i32(1).i32(static_cast<std::int32_t>(sub.b.size())).append(sub);
  // Stored little-endian, so the bytes form 0x42400000, which is 1.5 times 2 to the 5th, or 48.
  payload.b.insert(payload.b.end(), {0x00, 0x00, 0x40, 0x42});  // 48.0f
  Rom::Character chr;
  loadFrom(chr, payload);
  EXPECT_FALSE(chr.loading);
  EXPECT_EQ(chr.animationFrame, 3);
  EXPECT_EQ(chr.animationSpeed, 100);
  EXPECT_EQ(chr.directionType, Rom::Character2DAnimSet::DirectionType::DIRTYPE_SINGLE);
  EXPECT_EQ(chr.animationType, Rom::Character2DAnimSet::AnimationType::ANIMTYPE_SINGLE);
  // The direction type decides the number of rows: type 0 gives 1 row here, and type 2 gives 8 for
  // the walk sheet below.
  EXPECT_EQ(chr.getDivY(), 1);
  // The stored sheet first, then the one found beside the file (not "heroine", not "other_").
  ASSERT_EQ(chr.subItemList.size(), 2u);
  const auto& walk = *chr.subItemList[0];
  EXPECT_EQ(walk.name, "walk");
  EXPECT_EQ(walk.path, "assets/resources/res/chr/hero_walk.png");
  EXPECT_EQ(walk.animationFrame, 4);
  EXPECT_EQ(walk.animationSpeed, 250);
  EXPECT_EQ(walk.getDivY(), 8);
  EXPECT_EQ(walk.animationType, Rom::Character2DAnimSet::AnimationType::ANIMTYPE_LOOP);
  const auto& attack = *chr.subItemList[1];
  EXPECT_EQ(attack.name, "attack");
  // A found sheet goes through setPath like a stored one (which puts ".\\" in front).
  EXPECT_EQ(FileUtil::removeRelativePathElement(attack.path), "assets/resources/res/chr/hero_attack.png");
  // A found sheet has no stored animation values of its own, so it takes over those of the
  // character: 3 frames, speed 100 and both types 0.
  EXPECT_EQ(std::tie(attack.animationFrame, attack.animationSpeed, attack.directionType, attack.animationType),
            std::tie(chr.animationFrame, chr.animationSpeed, chr.directionType, chr.animationType));
  EXPECT_EQ(chr.resolution, 48.0f);
  EXPECT_EQ(chr.getPathList(), (std::vector<std::string>{"assets/resources/res/chr/hero.png",
                                                         "assets/resources/res/chr/hero_walk.png", attack.path}));

  // 48 is also the default resolution, so a different value is needed to show that this field is
  // written and read.
  chr.resolution = 64;
  auto copy = roundTrip(chr);
  // Both sheets are now stored in the payload, while the load searches the folder again. The two
  // files must be matched with the stored sheets for the count to stay at 2.
  ASSERT_EQ(copy->subItemList.size(), 2u);  // nothing found twice
  for (std::size_t i = 0; i < 2; ++i) {
    const auto& a = *chr.subItemList[i];
    const auto& b = *copy->subItemList[i];
    EXPECT_EQ(b.guId, a.guId);
    EXPECT_EQ(b.name, a.name);
    // The same file can be spelled with or without the dot element in its path, so both sides are
    // reduced before they are compared.
    EXPECT_EQ(FileUtil::removeRelativePathElement(b.path), FileUtil::removeRelativePathElement(a.path));
    EXPECT_EQ(std::tie(b.animationFrame, b.animationSpeed, b.directionType, b.animationType),
              std::tie(a.animationFrame, a.animationSpeed, a.directionType, a.animationType));
  }
  EXPECT_EQ(copy->resolution, 64.0f);
}

TEST_F(ResourceRecords, MotionSheetsFoundBesideANewCharacter) {
  ConsoleLog::Capture quiet;
  Rom::Character chr;
  // Setting the path is enough to start the search. Sheets are files whose name begins with the
  // character's file name and an underscore, and the rest of the name becomes the sheet's name.
  // They come in the order of kFiles, with walk before attack.
  chr.setPath("res\\chr\\hero.png");
  ASSERT_EQ(chr.subItemList.size(), 2u);
  EXPECT_EQ(chr.subItemList[0]->name, "walk");
  EXPECT_EQ(chr.subItemList[1]->name, "attack");

  // System sheets and models are not searched.
  Rom::Character sys;
  // The source must be set first, since setPath does the search and has to know that this is a
  // system record.
  sys.source = ResourceSource::RES_SYSTEM;
  sys.setPath("res\\a.png");
  EXPECT_TRUE(sys.subItemList.empty());
}

TEST_F(ResourceRecords, MissingMotionSheetIsDroppedAlone) {
  ConsoleLog::Capture log;
  Bytes sub;
  // No hero_run.png is in kFiles, so resolving this sheet fails inside the character's own load.
  sub.append(Bytes::base("00000000-0000-0000-0000-0000000000a1", "run")).str(".\\res\\chr\\hero_run.png");
  sub.i32(2).i32(500).i32(1).i32(1);
  Bytes payload = Bytes::base(kG, "hero").str(".\\res\\chr\\hero.png").i32(2).i32(500).i32(1).i32(1);
  payload.i32(1).i32(static_cast<std::int32_t>(sub.b.size())).append(sub);
  payload.b.insert(payload.b.end(), {0x00, 0x00, 0x80, 0x42});  // 64.0f
  Rom::Character chr;
  // The sheet's length prefix lets the reader go on behind it, so neither the character nor its
  // resolution is lost.
  loadFrom(chr, payload);
  EXPECT_EQ(chr.resolution, 64.0f);  // read from after the dropped sheet's chunk
  // The dropped sheet is not counted: these two are walk and attack, found beside the character's
  // file.
  ASSERT_EQ(chr.subItemList.size(), 2u);
  EXPECT_EQ(chr.subItemList[0]->name, "walk");
  ASSERT_FALSE(log.lines().empty());
  EXPECT_EQ(log.lines()[0], "Not Found : .\\res\\chr\\hero_run.png");
}

TEST_F(ResourceRecords, PathResolution) {
  ConsoleLog::Capture quiet;
  // A game record: the search in its folder under the game's data finds the file.
  Rom::Bgm town;
  loadFrom(town, Bytes::base(kG, "town").str("res\\bgm\\town.ogg").u8(1));
  EXPECT_EQ(town.path, "assets/resources/res/bgm/town.ogg");
  EXPECT_EQ(town.soundType, ResourceItem::SoundType::SOUND_OGG);
  Rom::Bgm loud;
  loadFrom(loud, Bytes::base(kG, "loud").str("res\\bgm\\loud.OGG").u8(1));
  // The index lists this file as loud.OGG, but the resolved path carries the extension in lower
  // case.
  EXPECT_EQ(loud.path, "assets/resources/res/bgm/loud.ogg");
  EXPECT_EQ(loud.soundType, ResourceItem::SoundType::SOUND_OGG);

  // The same record from the system folder is found as it stands.
  ResourceItem::sCurrentSourceMode = ResourceSource::RES_SYSTEM;
  Rom::Bgm sys;
  loadFrom(sys, Bytes::base(kG, "town").str("res\\bgm\\town.ogg").u8(1));
  EXPECT_EQ(sys.relatedPath, ".\\res\\bgm\\town.ogg");
  EXPECT_EQ(sys.path, "assets/resources/samples/common/.\\res\\bgm\\town.ogg");
  EXPECT_EQ(sys.storedPath(), sys.path);  // a system record is written with its resolved path

  // A face folder is found like a file.
  ResourceItem::sCurrentSourceMode = ResourceSource::RES_USER;
  Rom::Face face;
  loadFrom(face, Bytes::base(kG, "solo").str(".\\res\\face\\solo"));
  EXPECT_EQ(face.path, "assets/resources/res/face/solo");

  // With the index's say-so skipped, any known file name is taken as it stands.
  Util::file.skipUnexistedFiles = true;
  Rom::Se ding;
  loadFrom(ding, Bytes::base(kG, "ding").str("sound\\ding.wav"));
  // The switch sits on the shared Util::file, so it is turned off as soon as the load is done.
  Util::file.skipUnexistedFiles = false;
  EXPECT_EQ(ding.path, ".\\sound\\ding.wav");
}

TEST_F(ResourceRecords, MissingFiles) {
  struct Case {
    // An unknown file name fails before any folder is searched, so the host log stays blank.
    // town.ogg is known from res/bgm, so the folder in the stored path is searched first, and the
    // miss is reported in two lines.
    const char* what;
    const char* stored;
    std::vector<std::string> hostLines;
  } cases[] = {
      {"name nowhere in the package: at once, no host lines", "res\\bgm\\none.ogg", {}},
      {"name elsewhere, not in the folder: two host lines",
       "res\\se\\town.ogg",
       {"Bgm / .\\res\\se\\town.ogg is not found.", "Dir : assets/resources/res/se / FileName : town.ogg"}},
      {"folder that does not exist",
       "res\\voice\\town.ogg",
       {"Bgm / .\\res\\voice\\town.ogg is not found.", "Dir : assets/resources/res/voice / FileName : town.ogg"}},
  };
  // Host lines go to stderr, apart from the console lines that ConsoleLog captures. Logging is
  // switched on for this loop and off again after it.
  host::setLogEnabled(true);
  for (const auto& c : cases) {
    Rom::Bgm bgm;
    ConsoleLog::Capture quiet;
    testing::internal::CaptureStderr();
    // Loaded directly, a record with a missing file throws. The catalog below catches this for
    // each record and goes on with the next.
    EXPECT_THROW(loadFrom(bgm, Bytes::base(kG, "theme").str(c.stored).u8(0)), FileNotFoundError) << c.what;
    std::string err = testing::internal::GetCapturedStderr();
    std::string expected;
    for (const auto& line : c.hostLines) expected += line + "\n";
    EXPECT_EQ(err, expected) << c.what;
  }
  host::setLogEnabled(false);

  // Through the catalog: set aside in the missing list with one line, not added.
  Bytes f = Bytes::file(Bytes::container());
  f.record(Catalog::SIGNATURE_BGM, Bytes::base(kG, "theme").str("res\\bgm\\none.ogg").u8(0));
  f.record(Catalog::SIGNATURE_BGM, Bytes::base(kG, "again").str("res\\bgm\\none.ogg").u8(0));
  f.record(Catalog::SIGNATURE_SE, Bytes::base("00000000-0000-0000-0000-0000000000e1", "ding").str("res\\se\\ding.wav"));
  Catalog cat;
  ConsoleLog::Capture log;
  EXPECT_EQ(cat.load(f.b, Catalog::OVERWRITE_RULES::NEVER), 0);
  EXPECT_EQ(cat.getItemFromGuid(G(kG)), nullptr);
  ASSERT_EQ(cat.getMissingItemList().size(), 1u);  // the second with that GUID is not listed again
  EXPECT_EQ(cat.getMissingItemList()[0]->name, "theme");
  // The removed-record lookup hands out the entry of the missing list itself, not a copy.
  EXPECT_EQ(cat.getRemovedRomInfo(G(kG)), cat.getMissingItemList()[0].get());
  ASSERT_NE(cat.getItemFromGuid<Rom::Se>(G("00000000-0000-0000-0000-0000000000e1")), nullptr);
  // After the container's line, each music record logs its prefixed path and then the missing
  // file. The second one is reported too, although it is not listed again. The sound effect was
  // found and logs its path alone.
  std::vector<std::string> expected = {"Unable to read beyond the end of the stream.",         ".\\res\\bgm\\none.ogg",
                                       "theme : Bgm file .\\res\\bgm\\none.ogg is not found.", ".\\res\\bgm\\none.ogg",
                                       "again : Bgm file .\\res\\bgm\\none.ogg is not found.", ".\\res\\se\\ding.wav"};
  EXPECT_EQ(log.lines(), expected);
}

TEST_F(ResourceRecords, FaceExpressions) {
  using F = Rom::Face::FaceType;
  struct Case {
    const char* folder;
    std::array<const char*, 4> files;
    bool single;
  } cases[] = {
      {"solo", {"solo/hero_normal.png", "solo/hero_normal.png", "solo/hero_normal.png", "solo/hero_normal.png"}, false},
      {"duo", {"duo/a.png", "duo/a.png", "duo/a.png", "duo/a.png"}, true},
      // y_smile.png comes later in the folder and replaces x_smile.png.
      {"full", {"full/x_normal.png", "full/y_smile.png", "full/x_anger.png", "full/x_sorrow.png"}, false},
      {"empty", {"", "", "", ""}, true},
  };
  // A lone file ending in _normal serves for all four expressions without making the face single.
  // Files with no known ending make it single, and the first one is used throughout. A folder
  // without pictures gives blank paths.
  for (const auto& c : cases) {
    Rom::Face face;
    // The path is set directly, without a load. The array of files is filled on the first call of
    // getFacePath, so it has no value yet.
    face.path = std::string("assets/resources/res/face/") + c.folder;
    EXPECT_FALSE(face.filePathArray.has_value());
    for (int i = 0; i < 4; ++i) {
      std::string want = *c.files[static_cast<std::size_t>(i)]
                             ? std::string("assets/resources/res/face/") + c.files[static_cast<std::size_t>(i)]
                             : "";
      EXPECT_EQ(face.getFacePath(static_cast<F>(i)), want) << c.folder << " " << i;
    }
    EXPECT_EQ(face.isSingle, c.single) << c.folder;
    // There are four expressions, numbered 0 to 3. An index of 4 gives a blank path instead of
    // reading past the array.
    EXPECT_EQ(face.getFacePath(4), "") << c.folder;
    EXPECT_EQ(face.getRelatedFiles().size(), 4u);
  }
}

TEST_F(ResourceRecords, CharacterEndingEarly) {
  ConsoleLog::Capture quiet;
  struct Case {
    const char* what;
    Bytes tail;  // after the four animation integers
    std::size_t subs;
  } cases[] = {
      {"no count", Bytes(), 0},
      {"count, no list", Bytes().i32(2), 0},
      {"count, then a chunk longer than the data", Bytes().i32(1).i32(500).i32(0), 0},
      {"count without resolution", Bytes().i32(0), 0},
  };
  for (auto& c : cases) {
    // The shared part ends with the animation type, and each tail then stops at a different point
    // of the sheet list. In the third case the chunk claims 500 bytes while 4 are left.
    Bytes p = Bytes::base(kG, "hero").str(".\\res\\chr\\hero.png").i32(2).i32(500).i32(1).i32(1).append(c.tail);
    Rom::Character chr;
    EXPECT_THROW(loadFrom(chr, p), EndOfStreamError) << c.what;
    // The loading flag has to be cleared when the load throws as well, not just when it succeeds.
    EXPECT_FALSE(chr.loading) << c.what;
    EXPECT_EQ(chr.path, "assets/resources/res/chr/hero.png") << c.what;
    // None of the sheets beside the file is added when the load breaks off, although kFiles has
    // two for this hero.
    EXPECT_EQ(chr.subItemList.size(), c.subs) << c.what;
    EXPECT_EQ(chr.resolution, 48.0f) << c.what;
  }
  Rom::Character fresh;
  EXPECT_EQ(fresh.getDivY(), 4);
  EXPECT_EQ(fresh.animationFrame, 2);
  EXPECT_EQ(fresh.animationSpeed, 500);
}

TEST_F(ResourceRecords, CharacterDisplayTypeAndRelatedFiles) {
  struct Case {
    const char* path;
    Rom::Character2DAnimSet::DisplayType type;
  } cases[] = {
      {".\\res\\chr\\hero.png", Rom::Character2DAnimSet::DisplayType::BILLBOARD},
      {".\\chr\\hero.fbx", Rom::Character2DAnimSet::DisplayType::MODEL},
      {".\\chr\\hero.FBX", Rom::Character2DAnimSet::DisplayType::MODEL},
      {".\\chr\\fire.ptcl", Rom::Character2DAnimSet::DisplayType::PARTICLE},
      {".\\chr\\hero", Rom::Character2DAnimSet::DisplayType::BILLBOARD},
  };
  for (const auto& c : cases) {
    Rom::Character chr;
    // The path is assigned directly, so no file lookup takes place and the files need not exist.
    // The type follows from the extension, in either case, with BILLBOARD when there is none.
    chr.path = c.path;
    EXPECT_EQ(chr.getDisplayType(), c.type) << c.path;
  }
  Rom::Character model;
  model.path = ".\\chr\\hero.fbx";
  EXPECT_TRUE(model.getRelatedFiles().empty());

  Resource::Item item;
  item.path = "assets/resources/res/item/sword.fbx";
  // An item model brings along a definition file of the same name: .def replaces the extension, or
  // is simply added when the path has none, as for the background below.
  EXPECT_EQ(item.getRelatedFiles(),
            (std::vector<std::string>{"assets/resources/res/item/sword.fbx", "assets/resources/res/item/sword.def"}));
  Rom::MapBackground bg;
  bg.path = ".\\res\\bg\\sky";
  EXPECT_EQ(bg.getRelatedFiles(), (std::vector<std::string>{".\\res\\bg\\sky", ".\\res\\bg\\sky.def"}));
}

TEST_F(ResourceRecords, IconCellReference) {
  Rom::Icon::Ref ref;
  // The reference is 18 bytes: a GUID, then the column and the row of the cell. Cells are 32
  // pixels wide and high, so column 3 and row 2 start at 96, 64.
  Bytes stored = Bytes().guid(kG).u8(3).u8(2);
  BinaryReaderWrapper r(stored.b);
  ref.load(r);
  EXPECT_EQ(ref.guId, G(kG));
  EXPECT_EQ(ref.getRect(), xna::Rectangle(96, 64, 32, 32));
  BinaryWriter w;
  ref.save(w);
  EXPECT_EQ(w.data(), stored.b);

  // Fewer than 16 bytes: the empty GUID, and the cell bytes then run out.
  Rom::Icon::Ref cut;
  Bytes three = Bytes().u8(1).u8(2).u8(3);
  BinaryReaderWrapper shortData(three.b);
  // The short GUID read does not throw by itself but uses up the three bytes, so the exception
  // comes from the first cell byte.
  EXPECT_THROW(cut.load(shortData), EndOfStreamError);
  EXPECT_TRUE(cut.guId.isEmpty());
}

TEST_F(ResourceRecords, RegisteredKinds) {
  struct Case {
    std::int16_t signature;
    std::type_index type;
  } cases[] = {
      {Catalog::SIGNATURE_BGM, typeid(Rom::Bgm)},
      {Catalog::SIGNATURE_SE, typeid(Rom::Se)},
      {Catalog::SIGNATURE_CHARACTER, typeid(Rom::Character)},
      {Catalog::SIGNATURE_ICON, typeid(Rom::Icon)},
      {Catalog::SIGNATURE_MONSTER_IMG, typeid(Resource::Monster)},
      {Catalog::SIGNATURE_SPRITE, typeid(Resource::Sprite)},
      {Catalog::SIGNATURE_WINDOW, typeid(Rom::Window)},
      {Catalog::SIGNATURE_EFFECT_SOURCE, typeid(Rom::EffectSource)},
      {Catalog::SIGNATURE_FACE, typeid(Rom::Face)},
      {Catalog::SIGNATURE_BGS, typeid(Rom::Bgs)},
      {Catalog::SIGNATURE_BATTLE_BG, typeid(Rom::BattleBackground)},
      {Catalog::SIGNATURE_ITEM_MODEL, typeid(Resource::Item)},
      {Catalog::SIGNATURE_MAP_BG, typeid(Rom::MapBackground)},
  };
  // Checks the table in both directions, because reading goes from signature to type and writing
  // from type to signature. A kind registered under the wrong number would fail here.
  for (const auto& c : cases) {
    const RecordType* t = Catalog::getTypeFromSignature(c.signature);
    ASSERT_NE(t, nullptr) << c.signature;
    EXPECT_EQ(t->type, c.type) << c.signature;
    EXPECT_EQ(Catalog::getSignatureFromType(c.type), c.signature);
  }
  // Motion sheets live only inside a character: no signature of their own.
  EXPECT_FALSE(Catalog::getSignatureFromType<Rom::Character2DAnimSet>().has_value());
}

}  // namespace
