/*
 * Puts recording scenes behind a GameMain, so a test can check which calls the frame makes and in
 * what order. The makers from recordingMakers bind one Journal by reference, and every scene they
 * build writes into it, so the Journal must outlive the GameMain. FrameTest clears the
 * process-wide singletons before and after a test; catalogWith then publishes a catalog that the
 * test itself has to keep alive. writeGame takes the other route: it serialises a settings record
 * into a folder and leaves no current catalog behind.
 */
#pragma once
// Shared pieces of the application-frame tests: scenes that record what the frame asks of
// them, a small game folder written to disk (an "assets" index, the game font and one
// record file holding the project settings), and a reset of the frame's process-wide state.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app_entry.h"
#include "app/game_main.h"
#include "app/resolution_scaler.h"
#include "binding/render.h"
#include "binding/resource_image.h"
#include "binding/scene_game.h"
#include "binding/scene_util.h"
#include "binding/bill_board.h"
#include "binding/controller.h"
#include "binding/model_data.h"
#include "binding/sprite_batch.h"
#include "binding/static_model_batcher.h"
#include "binding/vantor_entry.h"
#include "data/binary_writer.h"
#include "data/binary_reader.h"
#include "data/catalog.h"
#include "data/file_util.h"
#include "data/game_data_manager.h"
#include "data/resource_item.h"
#include "data/system_data.h"
#include "data/game_settings.h"
#include "data/util_files.h"
#include "host/packaged_resources.h"
#include "host/scene_manager.h"
#include "host/screen.h"
#include "host/texture_store.h"
#include "services/audio.h"
#include "services/graphics.h"
#include "services/input.h"
#include "services/touch.h"
#include "support/temp_dir.h"
#include "support/test_runtime.h"

namespace app_test {

using Orvel::Engine::GameMain;
using Scenes = GameMain::Scenes;
namespace Common = Orvel::Common;

// What each scene was asked to do, in order, with the 60-fps factor seen at each update.
struct Journal {
  // Tests compare this list as a whole or clear it just before the step they check, so the exact
  // wording of an entry is part of what they rely on.
  std::vector<std::string> events;
  std::vector<float> factors;
  void add(const std::string& e) { events.push_back(e); }
  // Matches whole strings: an entry such as "map tiny" followed by a GUID is not counted when
  // asked for "map tiny" alone.
  int count(const std::string& e) const {
    int n = 0;
    for (const auto& x : events) n += x == e;
    return n;
  }
};

class RecordingLogo : public Orvel::Engine::LogoScene {
 public:
  explicit RecordingLogo(Journal& j) : j_(j) {}
  void Update() override {
    j_.add("logo update");
    // The factor is static frame state, so it has to be sampled during the update. Of these scenes
    // only the logo fills the list, which therefore runs in step with the "logo update" entries.
    j_.factors.push_back(GameMain::getRelativeParam60FPS());
  }
  void Draw() override { j_.add("logo draw"); }
  void finalize() override { j_.add("logo finalize"); }

 private:
  Journal& j_;
};

class RecordingTitle : public Orvel::Engine::TitleScene {
 public:
  explicit RecordingTitle(Journal& j) : j_(j) {}
  void initialize() override { j_.add("title initialize"); }
  void Update() override { j_.add("title update"); }
  void Draw() override { j_.add("title draw"); }

 private:
  Journal& j_;
};

// A test opens the menu by setting visible; goToClose clears it at once, so a query later in the
// same frame already sees the menu closed.
class RecordingMenu : public Orvel::Engine::MenuController {
 public:
  explicit RecordingMenu(Journal& j) : j_(j) {}
  bool isVisible() const override { return visible; }
  void goToClose() override {
    j_.add("menu close");
    visible = false;
  }
  std::shared_ptr<Orvel::Engine::CommonWindow::ParamSet> res() const override { return set; }
  bool visible = false;
  std::shared_ptr<Orvel::Engine::CommonWindow::ParamSet> set;  // the menu's drawing set, when it has one

 private:
  Journal& j_;
};

// Commands from the frame go to the journal, while queries are answered from public fields that
// the test sets beforehand. A rebuilt field starts with the defaults again, so those values have
// to be set anew after a reset or load.
class RecordingMap : public Orvel::Engine::MapScene {
 public:
  // The menu gets the same journal, so map and menu calls end up interleaved in one sequence.
  explicit RecordingMap(Journal& j) : j_(j), menu(j) {}
  void Update() override { j_.add("map update"); }
  void Draw() override { j_.add("map draw"); }
  void Reset() override { j_.add("map reset"); }
  void DestroyMap() override { j_.add("map destroy"); }
  void ChangeMap(const ChangeMapParams& p) override {
    // The entry carries just the GUID and the hero flag, for example "map change to <guid> with
    // hero"; the remaining parameters are copied into changes for closer checks.
    j_.add("map change to " + p.guid.ToString() + (p.createHero ? " with hero" : ""));
    changes.push_back(p);
  }
  // Leaves changes alone, so that list holds full map changes and no tiny ones.
  void ChangeMapTiny(const ChangeMapParams& p) override { j_.add("map tiny " + p.guid.ToString()); }
  Orvel::Engine::MenuController* menuWindow() override { return &menu; }
  void setCursorVisibility(bool v) override { j_.add(v ? "cursor shown" : "cursor hidden"); }
  bool mapFixCamera() const override { return fixCamera; }
  bool mapFixCameraMode() const override { return fixCameraMode; }
  // This and the constant answers below describe an idle field. A test that needs one of them to
  // vary has to back it with a member, as fixCamera does.
  bool hasMapEngine() const override { return false; }
  bool isMessageWindowVisible() const override { return false; }
  bool isChoicesWindowVisible() const override { return false; }
  bool isBattle() const override { return false; }
  int playerLocked() const override { return 0; }
  bool isCursorVisible() const override { return false; }
  const Common::Rom::Map* map() const override { return mapRecord; }
  std::optional<HeroPosition> hero() const override { return heroPosition; }
  std::vector<Common::GameData::Event> saveEventState() const override { return events; }
  // Hands out a fresh copy that the caller owns, so later edits to camera do not reach settings
  // that were saved before.
  std::unique_ptr<Common::CameraSettings> saveCameraSettings() const override {
    return std::make_unique<Common::CameraSettings>(camera);
  }
  std::vector<Common::GameData::Sprite> saveSpriteState() const override { return sprites; }
  bool isPlayerLockedByEvent() const override { return playerLockedByEvent; }

 private:
  Journal& j_;

 public:
  RecordingMenu menu;
  // What the save reads.
  const Common::Rom::Map* mapRecord = nullptr;
  // Empty until a test places the hero. DoSave refuses to save unless both this and mapRecord are
  // set.
  std::optional<HeroPosition> heroPosition;
  std::vector<Common::GameData::Event> events;
  Common::CameraSettings camera;
  std::vector<Common::GameData::Sprite> sprites;
  bool playerLockedByEvent = false;
  bool fixCamera = false;
  bool fixCameraMode = false;
  // Every map change asked for.
  std::vector<ChangeMapParams> changes;
};

// Setters keep their arguments instead of writing journal entries, so tests inspect the final
// values. The optionals tell a setter that was not called from one called with an empty or zero
// value.
class RecordingBattleTest : public Orvel::Engine::BattleTestScene {
 public:
  explicit RecordingBattleTest(Journal& j) : j_(j) {}
  void Update() override { j_.add("battle test update"); }
  void Draw() override { j_.add("battle test draw"); }
  void setBattleSetting(const Common::Rom::Map::BattleSetting* s) override {
    setting = s;
    // A null setting is a legal argument, so this flag is what tells "called with null" from "not
    // called".
    settingSet = true;
  }
  void setLayout(std::vector<xna::Point> l) override { layout = std::move(l); }
  void setBattleBg(const Common::Rom::BattleBgSettings& b) override { bg = b; }
  void setBattleMonsters(std::vector<Common::Guid> m) override { monsters = std::move(m); }

  // Not owned: it points into a map record of the test's catalog and dangles once that catalog is
  // replaced.
  const Common::Rom::Map::BattleSetting* setting = nullptr;
  bool settingSet = false;
  std::optional<std::vector<xna::Point>> layout;
  std::optional<Common::Rom::BattleBgSettings> bg;
  std::vector<Common::Guid> monsters;

 private:
  Journal& j_;
};

inline GameMain::SceneMakers recordingMakers(Journal& j, bool withTitle = true) {
  GameMain::SceneMakers m;
  m.logo = [&j](GameMain&) { return std::make_unique<RecordingLogo>(j); };
  // Without a title the maker stays an empty function, so GameMain receives no factory for that
  // scene.
  if (withTitle) m.title = [&j](GameMain&, Common::Catalog&) { return std::make_unique<RecordingTitle>(j); };
  m.map = [&j](GameMain&) { return std::make_unique<RecordingMap>(j); };
  m.battleTest = [&j](GameMain&) { return std::make_unique<RecordingBattleTest>(j); };
  return m;
}

// The frame's process-wide state back to start-up, around every test.
class FrameTest : public ::testing::Test {
 protected:
  // The reset runs before the test as well as after it, so state left by a test outside this
  // fixture cannot leak in.
  void SetUp() override {
    testing_support::testRuntime();
    resetStatics();
  }
  void TearDown() override { resetStatics(); }
  static void resetStatics() {
    // The facades before the host scene: the sounds live on its objects.
    Orvel::Engine::Input::reset();
    Orvel::Engine::Touch::reset();
    Orvel::Engine::Audio::reset();
    ResourceManager::Image::reset();
    Orvel::Engine::Graphics::Destroy();
    Orvel::Engine::Graphics::reset();
    VantorGfx::SpriteBatch::reset();
    VantorGfx::StaticModelBatcher::reset();
    VantorGfx::ModelInstance::reset();
    VantorIO::Controller::reset();
    GameMain::reset();
    Vantor::Entry::reset();
    Orvel::Engine::ResolutionScaler::reset();
    Orvel::Engine::ResolutionScaler::ClearFrameRateList();  // as the watcher's start leaves it
    Orvel::Engine::AppEntry::reset();
    Common::Catalog::reset();
    Common::Rom::ResourceItem::reset();
    Common::BinaryReaderWrapper::reset();
    Common::GameData::SystemData::reset();
    Common::GameDataManager::reset();
    Common::Rom::GameSettings::reset();
    Common::FileUtil::reset();
    BillBoard::reset();
    SceneGame::reset();
    Common::Rom::Map::reset();
    // The folders AppEntry::InitializeDir sets.
    Common::Catalog::sResourceDir = "assets/resources/";
    Common::Catalog::sCommonResourceDir = "assets/resources/samples/common/";
    Common::Catalog::sDlcDir = "assets/resources/samples/";
    SceneUtil::reset();
    VantorGfx::Render::reset();
    Vantor::AppLink::reset();
    host::SceneManager::instance().reset();
    host::setRenderResolution(0, 0);
  }
};

// A catalog holding one project-settings record (and what the caller adds).
inline std::unique_ptr<Common::Catalog> catalogWith(const std::function<void(Common::Rom::GameSettings&)>& edit) {
  auto cat = std::make_unique<Common::Catalog>();
  Common::Rom::GameSettings* gs = cat->getGameSettings();
  edit(*gs);
  // The global pointer does not own the catalog; the returned unique_ptr does. The caller has to
  // hold it for as long as anything reads sInstance, and a second call replaces the published
  // catalog.
  Common::Catalog::sInstance = cat.get();
  return cat;
}

// Dereferencing the parse result is valid because the literal is a well-formed GUID; a typo here
// would dereference an empty result during static initialisation.
inline const Common::Guid kSplash = *Common::Guid::Parse("5a5a5a5a-0000-0000-0000-000000000001");

// A game folder on disk: "assets" lists the files, "font.ttf" is the system's VL Gothic,
// "game.qrm" holds the settings record with the given loading text (and the virtual pad
// off, so that the text is all the first frame shows).
inline void writeGame(const std::filesystem::path& dir, const std::string& nowLoading) {
  Common::Catalog cat;
  Common::Rom::GameSettings* gs = cat.getGameSettings();
  gs->glossary->nowLoading = nowLoading;
  gs->exportSettings.mobile.visibleVirtualPad = false;
  Common::BinaryWriter w;
  cat.save({gs}, w, true);
  std::vector<uint8_t> bytes = w.take();
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before anything else can read it.
  std::ofstream(dir / "game.qrm", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // copy_file without options throws if the target exists, so dir must not hold a font.ttf yet,
  // and the system font must be installed.
  std::filesystem::copy_file(host::kFallbackFontPath, dir / "font.ttf");
  // Each row is tab-separated: "F", the file name, then its folder. The last column is empty
  // because both files lie at the root.
  std::ofstream(dir / "assets") << "F\tgame.qrm\t\nF\tfont.ttf\t\n";
  // The local catalog dies on return, so the global pointer must not be left on it. A test that
  // had published its own catalog has to publish it again afterwards.
  Common::Catalog::sInstance = nullptr;
}

}  // namespace app_test
