/*
 * Runs the game's frame: it owns the scenes, the task list and the play data, and passes control
 * to whichever scene nowScene names. initialize picks up the published catalog and must run before
 * the first update, which uses the services it starts. One update polls input, steps the scene,
 * runs the tasks and draws. Once the loading text has been drawn, startStep lets the command line
 * choose the opening scene. ChangeScene nests an update of zero length, so a new scene is drawn at
 * once and not on the next host frame.
 */
#include "app/game_main.h"

#include <algorithm>
#include <cmath>

#include "app/battle_test_arguments.h"
#include "app/resolution_scaler.h"
#include "binding/matrix4.h"
#include "binding/resource_image.h"
#include "binding/sprite_batch.h"
#include "binding/vantor_entry.h"
#include "binding/vr_func.h"
#include "data/bgm.h"
#include "data/catalog.h"
#include "data/console_log.h"
#include "data/game_data_hero.h"
#include "data/game_data_manager.h"
#include "data/item.h"
#include "data/json_writer.h"
#include "data/map.h"
#include "data/party.h"
#include "data/rom_hero.h"
#include "data/game_settings.h"
#include "data/start_settings.h"
#include "data/system_data.h"
#include "data/util_files.h"
#include "data/window.h"
#include "services/audio.h"
#include "services/frame_clock.h"
#include "services/graphics.h"
#include "services/input.h"
#include "services/text_drawer.h"
#include "services/touch.h"
#include "services/vr_drawer.h"
#include "services/window_drawer.h"

namespace VantorBase {

// No entry leaves the task list here; the owner is sent to the title scene instead.
void Task::removeTask(Orvel::Engine::GameMain& owner) { owner.ChangeScene(Orvel::Engine::GameMain::Scenes::TITLE); }

}  // namespace VantorBase

namespace Orvel::Engine {

using Common::Catalog;
using Common::ConsoleLog;

namespace {

// The services' animations step by the frame loop's own 60-fps factor.
class LoopClock : public FrameClock {
 public:
  float relativeParam60FPS() const override { return GameMain::getRelativeParam60FPS(); }
  float lastElapsed() const override { return GameMain::getElapsedTime(); }
};
// FrameClock is handed this object's address, so it must outlive every use; its figures come from
// static functions of GameMain and need no instance.
const LoopClock kLoopClock;

}  // namespace

// The names go into the state report and the log, so renaming one changes what readers of the
// report see. "?" answers a value outside the enumeration.
const char* sceneName(GameMain::Scenes scene) {
  switch (scene) {
    case GameMain::Scenes::NONE:
      return "NONE";
    case GameMain::Scenes::LOGO:
      return "LOGO";
    case GameMain::Scenes::TITLE:
      return "TITLE";
    case GameMain::Scenes::MAP:
      return "MAP";
    case GameMain::Scenes::BATTLE_TEST:
      return "BATTLE_TEST";
  }
  return "?";
}

void GameMain::SpriteDrawer::draw(VantorGfx::Render* render) {
  if (!Graphics::IsInitialized() || !render) return;
  render->setViewMatrix(VantorMath::Matrix4::ortho(0, static_cast<float>(Graphics::ScreenWidth()), 0,
                                                   static_cast<float>(Graphics::ScreenHeight()), -100, 100),
                        VantorMath::Matrix4::identity());
  if (VantorGfx::SpriteBatch* batch = Graphics::getSpriteBatch()) {
    batch->setLayer(10000);
    batch->draw(render);
  }
}

GameMain::GameMain(SceneMakers makers) : makers_(std::move(makers)) {
  controller = std::make_unique<VantorIO::Controller>();
  controller->setGameMain(&state_);
  const std::pair<const char*, int> desktopKeys[] = {{"F1", 112},          {"F2", 113},           {"F3", 114},
                                                     {"F4", 115},          {"F5", 116},           {"ReturnTitle", 67},
                                                     {"ControlLeft", 162}, {"ControlRight", 163}, {"Enter", 13},
                                                     {"AltLeft", 164},     {"AltRight", 165}};
  // The names are what isUp is asked for later, as update does with "F1" and "F2".
  for (const auto& [name, code] : desktopKeys) controller->addInput(name, code, VantorIO::INPUTID::kKEYBOARD_BEGIN, 0);
  sInstance = this;
  FrameClock::install(&kLoopClock);
}

// The controller, Input and Touch are given state_ and can ask through it at a time when no field
// or menu window exists; the answer is then false.
bool GameMain::State::isMenuOpen() const {
  if (!owner_.mapScene) return false;
  MenuController* menu = owner_.mapScene->menuWindow();
  return menu && menu->isVisible();
}

bool GameMain::State::visibleVirtualPad() const {
  Common::Rom::GameSettings* gs = owner_.settings();
  return gs && gs->exportSettings.mobile.visibleVirtualPad;
}

bool GameMain::State::isGridModeSnap() const {
  Common::Rom::GameSettings* gs = owner_.settings();
  return gs && gs->gridMode == Common::Rom::GameSettings::GridMode::SNAP;
}

GameMain::~GameMain() {
  // The battle test goes before the field whose driver it borrows, and both before the
  // state-source list they take themselves off.
  battleTestScene.reset();
  // The field goes next: it takes itself off the state sources and releases what it holds
  // while the services still stand.
  mapScene.reset();
  // These are the images makeMenuParamSet loaded. finalize empties the list, so none is unloaded
  // twice.
  for (int id : menuParamImages_) Graphics::UnloadImage(id);
  // An instance that a newer one has replaced stops here; going on would take the shared services
  // away from its successor.
  if (sInstance != this) return;
  sInstance = nullptr;
  FrameClock::install(nullptr);
  // The key and gesture cores read this owner; the sounds go with the owner that made them.
  Input::reset();
  Touch::reset();
  Audio::reset();
  // The atlas's strips are images of this owner's facade.
  if (&ResourceManager::Image::graphics() == &padGraphics_) {
    ResourceManager::Image::finalize();
    ResourceManager::Image::reset();
  }
}

// Null until initialize has found a catalog, so callers test the result before they read a
// setting.
Common::Rom::GameSettings* GameMain::settings() const { return catalog ? catalog->getGameSettings() : nullptr; }

void GameMain::initialize() {
  // AppEntry::Start fills this static beforehand. A null catalog is tolerated: the settings fall
  // back to defaults, the sound effects are not loaded and the play data is made but not set up
  // from records.
  catalog = Catalog::sInstance;
  Common::GameDataManager::InititalizeAccount();
  Common::Rom::GameSettings* gs = settings();
  Graphics::Initialize(gs ? std::optional<std::string>(gs->gameFont) : std::nullopt, false,
                       gs && gs->gameFontUseOldMethod);
  ResourceManager::Image::setGraphics(&padGraphics_);
  ResourceManager::Image::initialize();
  Audio::Initialize();
  // The settings count in hundredths and the mixer takes fractions, so a volume of 80 becomes 0.8.
  if (gs)
    Audio::setMasterVolume(static_cast<float>(gs->defaultBgmVolume) / 100.0f,
                           static_cast<float>(gs->defaultSeVolume) / 100.0f);
  Input::Initialize(&state_);
  Touch::Initialize(&state_);
  refreshResourcePath();
  if (gs) {
    loadSe(se.decide, gs->seDecide);
    loadSe(se.cancel, gs->seCancel);
    loadSe(se.select, gs->seSelect);
    loadSe(se.buy, gs->seBuy);
    loadSe(se.item, gs->seItem);
    loadSe(se.levelup, gs->seLevelUp);
    loadSe(se.escape, gs->seEscape);
    loadSe(se.defeat, gs->seDefeat);
    loadSe(se.skill, gs->seSkill);
    loadSe(se.textInput, gs->seTextInput);
    loadSe(se.textDelete, gs->seTextDelete);
  }
  if (Graphics::sInstance) loadingFont = Graphics::sInstance->createFont(16);
  debugSettings = std::make_unique<Common::DebugSettings>();
  data = std::make_unique<Common::GameDataManager>();
  if (catalog) data->inititalize(*catalog);
  // Without a maker the scene stays null, which withScene treats as missing.
  if (makers_.logo) logoScene = makers_.logo(*this);
  if (VantorGfx::Render* r = VantorGfx::Render::getDefaultRender())
    r->setViewport(0, 0, Vantor::Entry::getMainWindowWidth(), Vantor::Entry::getMainWindowHeight());
  // The VR layer only with a ready runtime, which this platform never has.
  if (VantorVr::Func::IsReady()) {
    if (VantorGfx::Render* g = VantorGfx::Render::getRender2D())
      g->setViewport(0, 0, Vantor::Entry::getMainWindowWidth(), Vantor::Entry::getMainWindowHeight());
    VrDrawer::Init();
  }
}

void GameMain::refreshResourcePath() {
  // The list is rebuilt from nothing, so a repeated call leaves no folder of a content pack that
  // has gone out of use.
  Graphics::ClearResourceServer();
  Graphics::AddResourceDir("./");
  Graphics::SetCommonResourceDir(Catalog::sCommonResourceDir.value_or(""));
  if (catalog)
    for (const Catalog::DlcInfo& dlc : catalog->getUsingDlcInfoList()) Graphics::AddResourceDir(dlc.path);
}

void GameMain::loadSe(int& id, const Common::Guid& guid) {
  // -1 stands for no sound. It remains when there is no catalog, or when the GUID names nothing or
  // a record of another kind.
  id = -1;
  if (!catalog) return;
  auto* rec = dynamic_cast<Common::Rom::Se*>(catalog->getItemFromGuid(guid));
  if (rec) id = Audio::LoadSound(rec);
}

// Hands f the scene object itself. The type differs from case to case, so f has to be a generic
// lambda. The result tells whether the scene exists; f is not called for NONE or a null scene.
template <class F>
bool GameMain::withScene(Scenes scene, F&& f) {
  auto call = [&f](auto& owned) {
    if (!owned) return false;
    f(*owned);
    return true;
  };
  switch (scene) {
    case Scenes::NONE:
      return false;
    case Scenes::LOGO:
      return call(logoScene);
    case Scenes::TITLE:
      return call(titleScene);
    case Scenes::MAP:
      return call(mapScene);
    case Scenes::BATTLE_TEST:
      return call(battleTestScene);
  }
  return false;
}

void GameMain::update(float elapsed) {
  Graphics::errorCheck("GameMain");
  sLastElapsed = limitElapsed(elapsed);
  // The play time takes the frame time as it came, not the clamped one.
  if (data && data->system) data->system->update(elapsed);
  // Polled ahead of the scene, which thus sees this frame's input. The nested update of a scene
  // change polls once more within the same host frame.
  Input::Update();
  Touch::Update();
  // The desktop keys act only in states that never hold here.
  // The test-play keys, on the map only: F1 saves slot 0; F2 loads it and ends this update
  // at once (no scene update, task run or drawing).
  if (mIsTestPlayMode && nowScene == Scenes::MAP) {
    if (controller->isUp("F1")) DoSave(0);
    if (controller->isUp("F2")) {
      DoLoad(0);
      return;
    }
  }

  if (nowScene == Scenes::NONE)
    startStep();
  else
    withScene(nowScene, [](auto& scene) { scene.Update(); });
  // Running after the scene, a task pushed in the scene's Update already has its first run in this
  // frame.
  runTasks();
  // draw reads nowScene afresh, so a change made by the scene or by a task shows in this same
  // update.
  draw();
}

void GameMain::runTasks() {
  // A task pushed while the copy runs waits for the next run; one cleared still runs now.
  std::vector<TaskEntry> copy = taskList;
  // Walking a copy keeps the loop valid while tasks push, clear, or change the scene, which enters
  // runTasks again from inside.
  for (const TaskEntry& entry : copy) {
    // True keeps the task for the next run; false takes it off the list.
    if ((*entry.task)()) continue;
    // Sought by its shared pointer, as names may repeat and positions may have moved while the
    // task ran. It may also be gone already, having cleared itself.
    auto it = std::find_if(taskList.begin(), taskList.end(),
                           [&entry](const TaskEntry& e) { return e.task == entry.task; });
    if (it != taskList.end()) taskList.erase(it);
  }
}

void GameMain::pushTask(const std::string& name, TaskFn task) {
  // Names are not checked for duplicates: two tasks of one name both run, and clearTask removes
  // both. The shared pointer gives an entry an identity that survives copying.
  taskList.push_back({name, std::make_shared<TaskFn>(std::move(task))});
}

void GameMain::clearTask(const std::string& name) {
  std::erase_if(taskList, [&name](const TaskEntry& e) { return e.name == name; });
}

std::vector<std::string> GameMain::taskNames() const {
  std::vector<std::string> names;
  for (const TaskEntry& e : taskList)
    if (!e.name.empty()) names.push_back(e.name);
  return names;
}

void GameMain::startStep() {
  // The update that draws the loading text for the first time returns here, and the next one goes
  // on, so the text is queued before the reset and the scene start.
  if (!isDrawInitializeLoadingText) return;
  DoReset(true, false);
  // The logo is the default. readCommandLine may replace it, and it may also switch the test-play
  // mode on, so both are set before the call.
  nowScene = Scenes::LOGO;
  mIsTestPlayMode = false;
  readCommandLine();
  Common::Rom::GameSettings* gs = settings();
  // Without a title record or a splash image the logo has nothing to show, and the title comes
  // first.
  if (nowScene == Scenes::LOGO && (!gs || !gs->title || gs->title->splashImage.isEmpty())) {
    if (logoScene) logoScene->finalize();
    nowScene = Scenes::TITLE;
  }
  // ChangeScene initializes a title and draws within this update. It sets nowScene before its
  // nested update, so that update does not come back to startStep.
  ChangeScene(nowScene);
}

void GameMain::readCommandLine() {
  // Words match by prefix and take effect in the order given, so the last one settles the scene:
  // /SkipLogo followed by /BattleTest ends in BATTLE_TEST.
  for (const std::string& arg : Vantor::Entry::getCommandLineArgs()) {
    if (arg.starts_with("/SkipLogo")) {
      if (logoScene) logoScene->finalize();
      mIsTestPlayMode = true;
      nowScene = Scenes::TITLE;
    } else if (arg.starts_with("/SkipTitle")) {
      DoReset(true, true);
      // This word enters its scene at once, whereas the others set nowScene and leave the entry to
      // startStep. The nested update runs before the next line, so F1 and F2 are not read in it
      // unless an earlier word turned test play on.
      ChangeScene(Scenes::MAP);
      mIsTestPlayMode = true;
    } else if (arg.starts_with("/BattleTest")) {
      mIsTestPlayMode = true;
      nowScene = Scenes::BATTLE_TEST;
      if (std::optional<BattleTestArguments> payload = BattleTestArguments::parse(arg)) {
        applyBattleTest(*payload);
      } else if (mapScene) {
        Common::Rom::GameSettings* gs = settings();
        // A bare word has no map of its own, so the field goes to the start map, or gets an empty
        // GUID when there are no settings.
        MapScene::ChangeMapParams params = MapScene::defaultParams;
        params.guid = gs ? gs->startMap : Common::Guid();
        mapScene->ChangeMap(params);
      }
    }
  }
}

// Works in three steps: the field's map, the party, then the battle scene. A step whose target
// does not exist is passed over, so the map and party are set even when there is no battle scene
// to receive the rest.
void GameMain::applyBattleTest(const BattleTestArguments& args) {
  using Common::Guid;
  Common::Rom::GameSettings* gs = settings();
  // The map: one that names no map record gives way to the start map.
  Guid map = args.map.value_or(Guid());
  if (!catalog || !catalog->getItemFromGuid<Common::Rom::Map>(map)) {
    map = gs ? gs->startMap : Guid();
    BattleTestArguments::log("the map \"" + args.mapText + "\" names no map; the start map " + map.ToString() +
                             " is used");
  }
  if (mapScene) {
    MapScene::ChangeMapParams params = MapScene::defaultParams;
    params.guid = map;
    mapScene->ChangeMapTiny(params);
  }
  if (data && data->party && catalog) {
    static constexpr std::pair<std::string_view, int> kSlots[] = {{"Weapon", 0}, {"Shield", 1}, {"Head", 2},
                                                                  {"Armor", 3},  {"Acc1", 4},   {"Acc2", 5}};
    // Cleared even when the payload has no party part, so the heroes of the reset play do not stay
    // in the test.
    data->party->members.clear();
    for (const auto& entry : args.party) {
      Common::GameData::Hero* hero = nullptr;
      // Tokens act on the hero named before them in the same entry, so their order counts.
      // "GUID:h1 Level:10" sets h1 to level 10, while "Level:10 GUID:h1" logs the level as having
      // no hero and leaves h1 at the level AddMember gave it.
      for (const auto& [key, value] : entry) {
        const std::string token = key + ":" + value;
        auto slot = std::find_if(std::begin(kSlots), std::end(kSlots), [&](const auto& s) { return s.first == key; });
        const bool needsHero = key == "Level" || slot != std::end(kSlots);
        // An unknown key is passed over without a log line.
        if (key != "GUID" && !needsHero) continue;
        std::optional<int> level = key == "Level" ? BattleTestArguments::parseInt(value) : std::nullopt;
        std::optional<Guid> g = key == "Level" ? std::nullopt : Guid::Parse(value);
        if (key == "Level" ? !level : !g) {
          BattleTestArguments::log("the party token " + token +
                                   (key == "Level" ? " is not an integer" : " is not a GUID") + "; skipped");
        } else if (key == "GUID") {
          const auto* rom = catalog->getItemFromGuid<Common::Rom::Hero>(*g);
          if (!rom) BattleTestArguments::log("the party token " + token + " names no hero; no hero added");
          // A null result also replaces an earlier hero of the entry, so the tokens after it are
          // reported and not applied to the wrong one.
          hero = data->party->AddMember(rom);
        } else if (!hero) {
          BattleTestArguments::log("the party token " + token + " has no hero before it; skipped");
        } else if (level) {
          hero->SetLevel(*level, *catalog);
        } else {
          // slot is a real match here: the key is neither GUID nor Level, so it passed the
          // needsHero test by being found in kSlots. "Head", for example, writes index 2.
          hero->equipments[static_cast<size_t>(slot->second)] = catalog->getItemFromGuid<Common::Rom::Item>(*g);
        }
      }
      // Done once after all tokens of the entry, because the loop writes the equipment straight
      // into the slots.
      if (hero) hero->refreshEquipmentEffect(true);
    }
  }
  if (!battleTestScene) return;
  // The map's own battle settings, unless an area the payload names is one of the map's.
  const Common::Rom::Map* record = catalog ? catalog->getItemFromGuid<Common::Rom::Map>(map) : nullptr;
  const Common::Rom::Map::BattleSetting* setting = record ? &record->mapBattleSetting : nullptr;
  // The loop goes on after a match, so with several matching areas the last one named wins.
  for (const Guid& area : args.areas) {
    if (!record) break;
    auto it = std::find_if(record->areaBattleSettings.begin(), record->areaBattleSettings.end(),
                           [&](const auto& a) { return a && a->guId == area; });
    if (it != record->areaBattleSettings.end()) setting = it->get();
  }
  // The pointer leads into the catalog's map record and is not a copy; it is null when the map has
  // no record.
  battleTestScene->setBattleSetting(setting);
  // Used only when the battle type is not CLASSIC. The list is cut or filled to the number of
  // monsters: three monsters and two points leave the third at the default point, and surplus
  // points are dropped.
  if (args.layout && !IsBattle2D()) {
    std::vector<xna::Point> layout(args.monsters.size());
    for (size_t i = 0; i < layout.size() && i < args.layout->size(); ++i) layout[i] = (*args.layout)[i];
    battleTestScene->setLayout(std::move(layout));
  }
  if (args.background) {
    Common::Rom::BattleBgSettings bg;
    // Without a readable GUID or a catalog the record is null, but the centre is still passed on.
    bg.bgRom = args.background->guid && catalog ? catalog->getItemFromGuid(*args.background->guid) : nullptr;
    bg.centerX = args.background->centerX;
    bg.centerY = args.background->centerY;
    battleTestScene->setBattleBg(bg);
  }
  // An empty list is not passed on, so the scene's own monsters are not overwritten with none.
  if (!args.monsters.empty()) battleTestScene->setBattleMonsters(args.monsters);
}

void GameMain::ChangeScene(Scenes scene) {
  ResolutionScaler::Up();
  if (scene == Scenes::TITLE) {
    if (mapScene) {
      // The field is kept when the title is shown, so a menu left open on it has to be told to
      // close.
      if (MenuController* menu = mapScene->menuWindow(); menu && menu->isVisible()) menu->goToClose();
      mapScene->setCursorVisibility(true);
    }
    // Of the scenes, just the title is initialized on entry here; the others are entered as they
    // stand.
    if (titleScene) titleScene->initialize();
  }
  // The empty call merely tests that the scene object exists. NONE counts as present, having
  // nothing to draw.
  const bool present = scene == Scenes::NONE || withScene(scene, [](auto&) {});
  // Said once, not again for a second change to the same missing scene.
  if (!present && reportedAbsent_ != scene)
    ConsoleLog::writeLine(std::string("GameMain: the scene ") + sceneName(scene) +
                          " is not available yet; nothing is drawn");
  // Entering an available scene clears the memory, so a later change to the missing one is logged
  // again.
  reportedAbsent_ = present ? std::nullopt : std::optional<Scenes>(scene);
  // Set before the nested update, which picks the scene to step and draw from it.
  nowScene = scene;
  // When this is called from within an update, that outer update still goes on to its remaining
  // steps afterwards, now with the new scene.
  update(0);
}

void GameMain::draw() {
  withScene(nowScene, [](auto& scene) { scene.Draw(); });
  if (VantorVr::Func::IsReady()) DrawVr(nowScene);
  // Done once; setting the flag is what lets startStep proceed.
  if (!isDrawInitializeLoadingText) {
    DrawLoadingText();
    isDrawInitializeLoadingText = true;
  }
  if (VantorGfx::Render* r = VantorGfx::Render::getDefaultRender()) r->addDrawable(&spdrawer);
  Input::Draw();
}

std::string GameMain::stateJson(int frame) const {
  Common::JsonWriter json;
  json.beginObject();
  json.key("scene");
  json.string(sceneName(nowScene));
  json.key("frame");
  json.integer(frame);
  json.key("play");
  if (data) {
    json.beginObject();
    Common::writePlayData(json, *data);
    json.endObject();
  } else {
    json.null();
  }
  writeAudioState(json, taskNames());
  // The sources write into the top-level object while it is still open, in the order they were
  // added, so their keys must differ from one another and from those above.
  for (const StateSource* source : stateSources_) source->writeState(json);
  json.endObject();
  return json.text();
}

void GameMain::addStateSource(const StateSource* source) {
  // A source listed twice would write its keys twice. The pointers are not owned: a source that
  // dies before this object must call removeStateSource first.
  if (source && std::find(stateSources_.begin(), stateSources_.end(), source) == stateSources_.end())
    stateSources_.push_back(source);
}

void GameMain::removeStateSource(const StateSource* source) { std::erase(stateSources_, source); }

void GameMain::DrawLoadingText() {
  if (loadingFont) {
    Common::Rom::GameSettings* gs = settings();
    const std::string text = gs && gs->glossary ? gs->glossary->nowLoading : std::string();
    xna::Vector2 size = Graphics::MeasureString(*loadingFont, text);
    // Set 18 units in from the right edge: on a screen 1280 wide, a text 200 wide starts at 1062.
    // posY lifts the text from its resting height.
    xna::Vector2 pos(static_cast<float>(Graphics::ScreenWidth()) - size.X - 18.0f,
                     static_cast<float>(Graphics::ScreenHeight()) - 0.75f * size.Y - 18.0f - posY);
    Graphics::DrawStringSoloColor(*loadingFont, text, pos, xna::Color::White, 0);
  }
  const int c = cnt;
  cnt = c + 1;
  // The absolute sine makes the text bounce between 0 and JUMP_HEIGHT without dipping below its
  // rest. The new height serves the next call, as this one has already drawn.
  posY = static_cast<float>(std::fabs(std::sin(static_cast<double>(c) / SPEED) * JUMP_HEIGHT));
}

bool GameMain::IsBattle2D() const {
  Common::Rom::GameSettings* gs = settings();
  return gs && gs->battleType == Common::Rom::GameSettings::BattleType::CLASSIC;
}

float GameMain::getScreenAspect() { return Vantor::Entry::getMainWindowAspect(); }

std::shared_ptr<CommonWindow::ParamSet> GameMain::getMenuParamSet() {
  if (mapScene)
    if (MenuController* menu = mapScene->menuWindow())
      if (std::shared_ptr<CommonWindow::ParamSet> res = menu->res()) return res;
  // Made on first need and then kept, so repeated calls share one set and its images are loaded
  // once. The main menu's set takes precedence as soon as it exists.
  if (!menuParamSet_) menuParamSet_ = makeMenuParamSet();
  return menuParamSet_;
}

std::shared_ptr<CommonWindow::ParamSet> GameMain::makeMenuParamSet() {
  using Common::Rom::Window;
  Common::Rom::GameSettings* gs = settings();
  // A GUID that names no frame gives a drawer without a record and image -1.
  auto frame = [this](const Common::Guid& guid) {
    const Window* rec = catalog && !guid.isEmpty() ? catalog->getItemFromGuid<Window>(guid) : nullptr;
    int id = -1;
    // The id is noted for unloading by finalize or the destructor; the drawer is merely given the
    // number.
    if (rec) menuParamImages_.push_back(id = Graphics::LoadImage(rec->path, 0, 0));
    return std::make_shared<WindowDrawer>(rec, id);
  };
  auto set = std::make_shared<CommonWindow::ParamSet>();
  set->gs = gs;
  set->window = frame(gs ? gs->menuWindow : Common::Guid());
  set->selBox = frame(gs ? gs->systemGraphics.menuSelected : Common::Guid());
  set->unselBox = frame(gs ? gs->systemGraphics.menuSelectable : Common::Guid());
  set->textDrawer = std::make_shared<TextDrawer>(1);
  set->partyChars = std::make_shared<std::vector<CommonWindow::ImageInstance>>();
  // The page icons are the windows' own art; a game that has not got them shows none
  // rather than a missing-image line for a picture that no window draws yet.
  const std::string pageIcons = "./res/system/page_icons.png";
  if (Common::Util::file.exists(Graphics::getAvailablePath(pageIcons)))
    menuParamImages_.push_back(set->pageImgId = Graphics::LoadImage(pageIcons, 0, 0));
  return set;
}

void GameMain::setFullScreenMode(bool v) {
  Vantor::Entry::fullScreenMode(v);
  if (mapScene) mapScene->setCursorVisibility(true);
}

VrCameraData* GameMain::GetCurrentVrCameraData() {
  // A field that is kept while another scene is current gives null, so callers have to test the
  // result.
  return nowScene == Scenes::MAP && mapScene ? mapScene->GetVrCameraData() : nullptr;
}

void GameMain::DrawVr(Scenes scene) {
  // The VR runtime is never ready here, so there is no VR layer to show.
  (void)scene;
}

void GameMain::finalize() {
  if (!Graphics::IsInitialized()) return;
  // The field is reset while sound, input and graphics are still up; the services are taken down
  // after it.
  if (mapScene) mapScene->Reset();
  for (int id : menuParamImages_) Graphics::UnloadImage(id);
  // Emptied so that the destructor does not unload the ids again. Dropping the set as well makes
  // getMenuParamSet build a new one instead of returning drawers whose images are gone.
  menuParamImages_.clear();
  menuParamSet_.reset();
  Input::finalize();
  Touch::finalize();
  Audio::Destroy();
  Graphics::Destroy();
  if (loadingFont) loadingFont->Release();
  loadingFont.reset();
  if (controller) controller->Release();
  if (debugDialog) debugDialog->Close();
}

}  // namespace Orvel::Engine
