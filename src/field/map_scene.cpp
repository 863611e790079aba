/*
 * Runs the map scene: it builds the windows, map engine, battle manager and live map, then
 * advances and draws them frame by frame. Update works through pending map and scene changes,
 * steps the script runners, then the characters, the hero, the windows, the battle and the camera;
 * Draw puts the result on screen. Runners live in a registry whose list order decides who steps
 * first, and an exclusive runner can hold the others back. A lock counter shared with the map
 * engine takes control from the player. The windows must exist before initializeMenu and the first
 * frame, because they are used without null tests.
 */
#include "field/map_scene.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

#include "app/app_entry.h"
#include "binding/render.h"
#include "binding/scene_util.h"
#include "binding/vantor_entry.h"
#include "data/catalog.h"
#include "data/character.h"
#include "data/console_log.h"
#include "data/event.h"
#include "data/game_data_manager.h"
#include "data/game_settings.h"
#include "data/glossary.h"
#include "data/party.h"
#include "data/rom_hero.h"
#include "data/system_data.h"
#include "data/window.h"
#include "field/map_character.h"
#include "field/map_engine.h"
#include "field/stand_ins.h"
#include "map/map_data.h"
#include "services/effect_drawer.h"
#include "services/graphics.h"
#include "services/input.h"
#include "services/window_drawer.h"

namespace Orvel::Field {

using Common::ConsoleLog;
using Common::Guid;

// ---- the runner registry ----

bool MapScene::ScriptRunnerDictionary::Add(const Guid& guid, RunnerPtr runner) {
  // The first runner keeps its place; the caller learns from false that its own was not taken.
  if (dic.contains(guid)) {
    ConsoleLog::writeLine("MapScene: a runner for the script " + guid.ToString() +
                          " is already registered; the second is not added");
    return false;
  }
  // The map copies the pointer before the list takes it over by move. Lookup uses the map and
  // stepping the list, so both must hold the same runners.
  dic.emplace(guid, runner);
  list.push_back(std::move(runner));
  return true;
}

void MapScene::ScriptRunnerDictionary::Remove(const Guid& guid) {
  auto it = dic.find(guid);
  if (it == dic.end()) return;
  // The list entry is found through the map entry, so the map entry has to go last.
  auto at = std::find(list.begin(), list.end(), it->second);
  if (at != list.end()) list.erase(at);
  dic.erase(it);
}

void MapScene::ScriptRunnerDictionary::bringToFront(const RunnerPtr& runner) {
  // Changes the stepping order only; the lookup by guid is not touched.
  auto at = std::find(list.begin(), list.end(), runner);
  if (at != list.end()) list.erase(at);
  list.insert(list.begin(), runner);
}

void MapScene::ScriptRunnerDictionary::Clear() {
  dic.clear();
  list.clear();
}

MapScene::RunnerPtr MapScene::ScriptRunnerDictionary::Item(const Guid& guid) const {
  auto it = dic.find(guid);
  return it == dic.end() ? nullptr : it->second;
}

// ---- construction ----

MapScene::MapScene(Engine::GameMain& owner, Makers makers) : makers_(std::move(makers)) {
  this->owner = &owner;
  construct(true);
}

MapScene::MapScene(Makers makers) : makers_(std::move(makers)) {
  // This form works with the running game instance and stops after the menu set-up, without a map
  // engine, live map or battle manager of its own.
  owner = Engine::GameMain::instance();
  construct(false);
}

void MapScene::construct(bool ownerForm) {
  // Without a supplied tick source the scene runs on the wall clock.
  ticks_ = makers_.ticks ? makers_.ticks : std::make_shared<WallClockTicks>();
  makeWindows();
  // screenColor and gameoverColor start transparent, the effect queue empty, the camera at
  // its defaults (pitch -60, field of view 5, distance 70, eye 0.9, zoom 1, identity
  // matrices), gameOverImgId -1 and the fade None: the members' own values.
  m_VrCameraData = std::make_unique<Engine::VrCameraData>();
  // A given seed makes the random sequence repeatable from run to run.
  if (makers_.seed)
    rnd.seed(*makers_.seed);
  else
    rnd.seed(std::random_device{}());
  if (!ownerForm) {
    initializeMenu(false);
    return;
  }
  // A placeholder that stands for "no real runner": ExclusionAllEvents() puts it in the exclusive
  // slot, and ProcParallelScript recognises it there.
  dummyRunner = std::make_shared<StandIn::ScriptRunner>(this, nullptr, nullptr);
  initializeMenu(true);
  mapEngine = std::make_unique<MapEngine>();
  mapEngine->owner = this;
  isGameOver = false;
  isBattle_ = false;
  mUsePerspective = true;
  cameraControlMode = CameraControlMode::NORMAL;
  mOrthoHeight = 15;
  // Without a catalog there is no live map; Update, Draw and Reset therefore test mapDrawer or
  // pass it on as null.
  if (owner && owner->catalog) {
    mapDrawer = std::make_unique<Engine::MapData>(*owner->catalog);
    // The callback holds a bare pointer to the scene, so it must not be called once the scene is
    // gone.
    mapDrawer->mapDrawCallBack.push_back([this](VantorGfx::Render* scn, bool shadow) { Draw(scn, shadow); });
  }
  SetupVrCameraData(false);
  mapEngine->LoadCommonEvents();
  resetCamera(false);
  if (owner) {
    owner->addStateSource(this);
    // Remembered so that the destructor deregisters only a scene that was registered; the other
    // constructor never gets here.
    registered_ = true;
  }
}

void MapScene::makeWindows() {
  auto make = [this](auto& maker, auto& slot, auto standIn) {
    if (maker) slot = maker(*this);
    if (!slot) slot = std::move(standIn);
  };
  make(makers_.menu, menuWindow_, std::make_unique<StandIn::MenuController>());
  make(makers_.message, messageWindow, std::make_unique<StandIn::MessageWindow>());
  make(makers_.choices, choicesWindow, std::make_unique<StandIn::ChoicesWindow>());
  make(makers_.money, moneyWindow, std::make_unique<StandIn::MoneyWindow>());
  make(makers_.shop, shopWindow, std::make_unique<StandIn::ShopWindow>());
  make(makers_.inputString, inputStringWindow, std::make_unique<StandIn::InputStringWindow>());
  make(makers_.trash, trashWindow, std::make_unique<StandIn::ItemTrashController>());
  make(makers_.toast, toastWindow, std::make_unique<StandIn::ToastWindow>());
  make(makers_.sprites, spManager, std::make_unique<StandIn::SpriteManager>());
}

MapScene::RunnerPtr MapScene::makeRunner(CharacterPtr chr, const Common::Rom::Script* script) {
  RunnerPtr runner = makers_.runner ? makers_.runner(*this, chr, script) : nullptr;
  if (!runner) runner = std::make_shared<StandIn::ScriptRunner>(this, std::move(chr), script);
  return runner;
}

MapScene::~MapScene() {
  *alive_ = false;
  if (registered_ && owner) owner->removeStateSource(this);
  // Runs while the members still exist, since the image ids are read from the window resources.
  releaseImages();
}

void MapScene::releaseImages() {
  auto unload = [](int& id) {
    // An id below 0 means that no image is loaded. Setting -1 afterwards makes a second release
    // harmless.
    if (id >= 0) Engine::Graphics::UnloadImage(id);
    id = -1;
  };
  // With the graphics already shut down there is nothing left to unload into, and the ids are left
  // as they are.
  if (!Engine::Graphics::IsInitialized()) return;
  unload(windowResources.message.imageId);
  unload(windowResources.general.imageId);
  unload(windowResources.choices.imageId);
  unload(windowResources.selected.imageId);
  unload(windowResources.selectable.imageId);
  unload(windowResources.pageWaitIconImageId);
  unload(windowResources.scrollIconImageId);
  unload(gameOverImgId);
}

// Gives null for a null pointer and for a scene of another type, so callers must test the result.
MapScene* MapScene::from(Engine::MapScene* scene) { return dynamic_cast<MapScene*>(scene); }

MapScene* MapScene::fromGame(Engine::GameMain* game) { return game ? from(game->mapScene.get()) : nullptr; }

void MapScene::initializeMenu(bool withBattle) {
  Common::Catalog* catalog = owner ? owner->catalog : nullptr;
  Common::Rom::GameSettings* gs = catalog ? catalog->getGameSettings() : nullptr;
  auto frame = [&](const Guid& guid) {
    FieldWindowResources::Frame f;
    // A missing catalog or an empty guid yields a frame without a window, and the loader is not
    // called.
    if (!catalog || guid.isEmpty()) return f;
    f.window = catalog->getItemFromGuid<Common::Rom::Window>(guid);
    if (f.window) f.imageId = Engine::Graphics::LoadImage(f.window->path, 0, 0);
    return f;
  };
  if (gs) {
    windowResources.message = frame(gs->messageWindow);
    windowResources.general = frame(gs->menuWindow);
    windowResources.choices = frame(gs->choicesWindow);
    windowResources.selected = frame(gs->systemGraphics.menuSelected);
    windowResources.selectable = frame(gs->systemGraphics.menuSelectable);
  }
  pageWaitIcon = std::make_unique<Common::Rom::Character>();
  pageWaitIcon->path = ".\\res\\system\\message_wait.png";
  // The resources hold a plain pointer; the scene's own pageWaitIcon keeps the object alive and
  // must not be replaced without updating it.
  windowResources.pageWaitIcon = pageWaitIcon.get();
  windowResources.pageWaitIconImageId = Engine::Graphics::LoadImageDiv(pageWaitIcon->path, 2, 1);
  const auto* scroll = gs && catalog ? catalog->getItemFromGuid<Common::Rom::Character>(gs->scrollIcon) : nullptr;
  if (scroll) {
    windowResources.scrollIcon = scroll;
    // Both division counts are raised to at least 1, so an icon with 0 animation frames is loaded
    // as a single picture.
    windowResources.scrollIconImageId = Engine::Graphics::LoadImageDiv(
        scroll->path, std::max(1, static_cast<int>(scroll->animationFrame)), std::max(1, scroll->getDivY()));
  }
  // Each window takes the scene as its parent and picks its frames from the set.
  for (FieldWindow* w : std::initializer_list<FieldWindow*>{menuWindow_.get(), messageWindow.get(), choicesWindow.get(),
                                                            moneyWindow.get(), shopWindow.get(), toastWindow.get(),
                                                            inputStringWindow.get(), trashWindow.get()})
    w->initialize(*this, windowResources);
  // The sprite manager is not one of the field windows and takes no frames, so it is connected
  // separately.
  spManager->setOwner(this);
  if (!withBattle) return;
  if (makers_.battle) battleSequenceManager = makers_.battle(*this, owner, catalog);
  if (!battleSequenceManager) battleSequenceManager = std::make_unique<BattleSequenceManagerStandIn>(this);
}

void MapScene::Reset() {
  if (hero_) hero_->Reset();
  if (mapDrawer) mapDrawer->Reset();
  if (menuWindow_) menuWindow_->Reset();
  if (shopWindow) shopWindow->Reset();
  // The characters are reset before the list lets go of them, as others may still hold shared
  // pointers to them.
  for (const CharacterPtr& chr : mapCharList) chr->Reset();
  mapCharList.clear();
  if (battleSequenceManager) battleSequenceManager->finalize();
}

void MapScene::DestroyMap() {
  // The live map goes; the record stays in the catalog.
  if (mapDrawer) mapDrawer->Destroy();
}

// ---- the frame ----

void MapScene::Update() {
  // A frame that drew nothing (a loading frame) leaves its effect entries behind; their
  // drawers may be gone by now.
  effectDrawEntries.clear();
  // Nothing advances while loading. A reserved map or scene stays reserved and is handled by the
  // first frame after it.
  if (isLoading || isBattleLoading) return;
  // Cleared once per frame, so if it is true further down, something in this same frame changed
  // the map; the player's movement then skips the frame.
  IsMapChangedFrame = false;
  if (fadeStatus != FadeStatus::None) RunFade();

  // A finished game-over event leaves the registry.
  if (currentScriptRunner && currentScriptRunner->state() != ScriptRunner::ScriptState::Running) {
    runnerDic.Remove(currentScriptRunner->key);
    currentScriptRunner = nullptr;
    // A copy runs: the callback may clear itself.
    if (std::function<void()> end = EndExecEvent) end();
  }

  if (!reservedMap.isEmpty()) {
    // The defaults supply the rest of the parameters; the reservation contributes only the map and
    // the position.
    ChangeMapParams p = defaultParams;
    p.guid = reservedMap;
    p.x = reservedX;
    p.y = reservedY;
    ChangeMap(p);
  }

  // A map change in this frame goes first, and the scene change waits for a later frame.
  if (reservedScene != Scenes::NONE && !IsMapChangedFrame) {
    // Cleared before the change: its nested update of this scene must not change again.
    const Scenes scene = reservedScene;
    reservedScene = Scenes::NONE;
    if (owner) owner->ChangeScene(scene);
    return;
  }

  // During a scroll started by the player, characters and hero both work from the scroll angle, so
  // their directions agree with each other.
  const float yaw = isCameraScrollByInput ? scrollAngleY : yangle;
  const bool isView = cameraControlMode == CameraControlMode::VIEW;
  // While the battle scene is on screen, map scripts and characters stand still. UpdatePlayer
  // below stays outside this test, because it notices the end of the battle.
  if (!battleSequenceManager || !battleSequenceManager->IsDrawingBattleScene()) {
    SceneUtil::changeScene(SceneUtil::SceneType::MAP, false);
    updateMapGeometry();
    Engine::Input::SetVirtualPadEnable();
    bool blocked = false;
    // Game over and an open menu stop the map scripts altogether. blocked then stays false, so the
    // characters' pages are still checked.
    if (!isGameOver && !(menuWindow_ && menuWindow_->isVisible())) blocked = ProcScript(true);
    // A copy: a page re-check may add or remove characters.
    const std::vector<CharacterPtr> characters = mapCharList;
    for (const CharacterPtr& chr : characters) {
      // No page is re-checked while a script is blocking, so an event's page does not switch in
      // the middle of that script.
      if (!blocked && chr->rom && mapEngine) mapEngine->checkAllSheet(chr, false);
      chr->Update(mapDrawer.get(), yaw, isView);
    }
    // Rebuilt after the characters have moved and before the hero moves, because the hero's step
    // reads this map.
    if (mapEngine) mapEngine->updateEventHeightMap();
  }

  if (mapEngine) mapEngine->UpdatePlayer(mapDrawer.get(), yaw);

  UpdateWindows();

  spManager->Update();

  Common::GameData::SystemData* system = owner && owner->data ? owner->data->system.get() : nullptr;
  // An offset other than zero means the hero is between two cells; the menu waits until the step
  // is complete.
  const bool heroMoving = hero_ && (hero_->offsetX != 0 || hero_->offsetZ != 0);
  if (system && system->menuAvailable && playerLocked_ == 0 && !heroMoving && !menuWindow_->isClosing() && !isBattle_ &&
      Engine::Input::KeyTest(Engine::Input::StateType::TRIGGER, Engine::Input::KeyStates::CANCEL))
    menuWindow_->Show();

  if (isBattle_ && battleSequenceManager) battleSequenceManager->Update();
  // The camera keys rest during a battle, but a scroll already under way is still carried on by
  // the next call.
  if (!isBattle_) updateCameraKeys();
  updateCameraScroll();
  if (isGameOver) ProcGameOver();
}

void MapScene::Draw() {
  using Engine::Graphics;
  const auto fillScreen = [this] {
    Graphics::DrawFillRect(0, 0, Graphics::sViewportWidth, Graphics::sViewportHeight, screenColor.R, screenColor.G,
                           screenColor.B, screenColor.A, 0);
  };
  // The loading screen replaces the whole picture: neither map nor windows are drawn under the
  // text.
  if (isLoading || isBattleLoading) {
    fillScreen();
    if (owner) owner->DrawLoadingText();
    return;
  }
  const bool battle2D = owner && owner->IsBattle2D();
  // A 2D battle keeps the map as its background, so the map is drawn even while the battle scene
  // is showing.
  if (mapDrawer && (battle2D || !battleSequenceManager || !battleSequenceManager->IsDrawingBattleScene())) {
    SceneUtil::changeScene(SceneUtil::SceneType::MAP, false);
    Graphics::BeginDraw();
    // Fills pp and vv, which are handed to the renderer further down, so the map is drawn with the
    // camera of this frame.
    createCameraMatrix(pp, vv);
    if (mapEngine) mapEngine->draw();
    // Sprites are drawn in two passes. This one comes before the screen fill and is tinted by it;
    // the second comes after the fill and the battle, just below the game-over picture and the
    // windows.
    spManager->Draw(0, 1000);
    drawnEffects.clear();
    // Draining the queue here makes each entry last one frame. drawnEffects keeps the guid and
    // position of those drawn, replacing the record of the previous frame.
    while (!effectDrawEntries.empty()) {
      EffectDrawEntry e = effectDrawEntries.front();
      effectDrawEntries.pop_front();
      if (!e.efDrawer) continue;
      if (e.efDrawer->rom) drawnEffects.push_back({e.efDrawer->rom->guId, e.x, e.y});
      e.efDrawer->draw(e.x, e.y, true);
    }
    fillScreen();
    Graphics::EndDraw();
    if (VantorGfx::Render* render = VantorGfx::Render::getDefaultRender()) {
      render->setViewMatrix(pp, vv);
      // Called after the view matrix is set and before the map is handed over, so work that
      // depends on the view sees the final camera.
      mapDrawer->afterViewPositionFixProc(render);
      // The live map draws its terrain, objects and, through the map draw callback, the
      // characters.
      render->addDrawable(mapDrawer.get());
    }
  }
  if (battleSequenceManager && isBattle_) battleSequenceManager->Draw();

  Graphics::BeginDraw();
  spManager->Draw(1000, 1024);
  if (isGameOver) DrawGameOver();
  DrawWindows();
  Graphics::EndDraw();

  // The reservation is carried out by a later Update, so this is a finished picture of the old
  // map, windows included.
  if (!reservedMap.isEmpty()) Engine::AppEntry::capture();
}

std::vector<MapScene::NamedWindow> MapScene::windowList() const {
  // The pointers are borrowed: the scene keeps ownership, and they are valid only as long as it
  // holds the windows.
  return {{"messageWindow", messageWindow.get()},
          {"choicesWindow", choicesWindow.get()},
          {"moneyWindow", moneyWindow.get()},
          {"shopWindow", shopWindow.get()},
          {"menuWindow", menuWindow_.get()},
          {"toastWindow", toastWindow.get()},
          {"inputStringWindow", inputStringWindow.get()},
          {"trashWindow", trashWindow.get()}};
}

void MapScene::UpdateWindows() {
  toastWindow->Update();
  // A visible toast freezes the other windows, so a key press meant for it does not reach a menu
  // or message underneath.
  if (toastWindow->isVisible()) return;
  menuWindow_->Update();
  shopWindow->Update();
  choicesWindow->Update();
  // Choices are updated first, so the message window learns in the same frame whether it has to
  // stay open beside them.
  messageWindow->setKeepWindow(choicesWindow->IsActive());
  messageWindow->Update();
  moneyWindow->Update();
  inputStringWindow->Update();
  trashWindow->Update();
}

void MapScene::DrawWindows() {
  // The order of drawing is the stacking order: a later window covers an earlier one, for example
  // the toast covers the menu.
  messageWindow->Draw();
  choicesWindow->Draw();
  moneyWindow->Draw();
  shopWindow->Draw();
  menuWindow_->Draw();
  toastWindow->Draw();
  inputStringWindow->Draw();
  trashWindow->Draw();
}

void MapScene::Draw(VantorGfx::Render* scn, bool isShadowScene) {
  const std::vector<CharacterPtr> characters = mapCharList;
  for (const CharacterPtr& chr : characters) {
    // Billboards are left out of the shadow pass and drawn only in the normal one.
    if (isShadowScene && chr->isBillboard()) continue;
    chr->draw(scn);
  }
}

// ---- script stepping ----

bool MapScene::eligible(const RunnerPtr& runner) const {
  if (!exclusiveRunner) return true;
  // Plain exclusion lets the chosen runner alone continue; the inverse form stops just that one
  // and lets the rest go on.
  return exclusiveInverse ? runner != exclusiveRunner : runner == exclusiveRunner;
}

bool MapScene::ProcScript(bool procSingle) {
  using T = Common::Rom::Script::Trigger;
  SceneUtil::changeScene(SceneUtil::SceneType::MAP, false);
  // A copy: runners that step may add, remove or reorder runners; this frame keeps its order.
  const std::vector<RunnerPtr> order = runnerDic.getList();
  bool blocked = false;
  for (const RunnerPtr& runner : order) {
    // The first pass steps the non-parallel runners in list order. With procSingle, one still
    // running after its step holds back those behind it: if A finishes and B keeps running, C
    // waits for a later frame.
    if (blocked || !eligible(runner) || runner->isParallelTriggers()) continue;
    if (runner->Update()) break;
    if (procSingle && runner->state() == ScriptRunner::ScriptState::Running) blocked = true;
  }
  // Runners of this trigger stop while a script blocks or the player is locked, but they do not
  // ask about the exclusive runner.
  if (!blocked && playerLocked_ == 0)
    for (const RunnerPtr& runner : order)
      if (runner->Trigger() == T::PARALLEL_MV) runner->Update();
  for (const RunnerPtr& runner : order) {
    const T t = runner->Trigger();
    // These run even when the first pass was blocked or the player is locked; only an exclusion
    // can stop them.
    if (eligible(runner) && (t == T::NONE || t == T::PARALLEL)) runner->Update();
  }
  return blocked;
}

void MapScene::ProcParallelScript() {
  using T = Common::Rom::Script::Trigger;
  const std::vector<RunnerPtr> order = runnerDic.getList();
  for (const RunnerPtr& runner : order) {
    // Steps only while the placeholder holds the slot, tested before each runner.
    if (exclusiveRunner != dummyRunner) break;
    const T t = runner->Trigger();
    if (t == T::NONE || t == T::PARALLEL) runner->Update();
  }
}

// ---- runner queries and control ----

MapScene::RunnerPtr MapScene::GetScriptRunner(const Guid& guid) {
  // Searches by the guid of the runner's map character, not by the script guid used as the
  // registry key. With several matches, the front of the list wins.
  for (const RunnerPtr& runner : runnerDic.getList())
    if (runner->mapChr && runner->mapChr->rom && runner->mapChr->rom->guId == guid) return runner;
  return nullptr;
}

MapScene::RunnerPtr MapScene::GetScriptRunner(const MapCharacter* chr) const {
  // The movement runner of a character is passed over, so the result is one that carries its event
  // script. A null chr finds a runner without a character.
  for (const RunnerPtr& runner : runnerDic.getList())
    if (runner->mapChr.get() == chr && runner->Trigger() != Common::Rom::Script::Trigger::PARALLEL_MV) return runner;
  return nullptr;
}

void MapScene::PauseAllScript(const MapCharacter* mapChr, const ScriptRunner* self, bool callByAuto) {
  // Works on a copy, so a runner may change the registry when it is paused. The caller passes
  // itself as self to keep running.
  const std::vector<RunnerPtr> order = runnerDic.getList();
  for (const RunnerPtr& runner : order)
    if (runner->mapChr.get() == mapChr && runner.get() != self) runner->Pause(callByAuto);
}

void MapScene::ResumeAllScript(const MapCharacter* mapChr, bool callByAuto) {
  const std::vector<RunnerPtr> order = runnerDic.getList();
  for (const RunnerPtr& runner : order)
    if (runner->mapChr.get() == mapChr) runner->Resume(callByAuto);
}

void MapScene::ExclusionAllEvents(RunnerPtr scriptRunner, bool inverse) {
  // Passing null lifts the exclusion, since eligible then accepts each runner.
  exclusiveRunner = std::move(scriptRunner);
  exclusiveInverse = inverse;
}

// The construction code does not register the placeholder, so it serves as a marker in the slot
// and not as a script to be stepped.
void MapScene::ExclusionAllEvents() { exclusiveRunner = dummyRunner; }

// ---- the lock word ----

void MapScene::LockControl(int id, const std::string& name) {
  // Locks nest: after two calls it takes two unlocks to give control back. The id and the name
  // only go to the log and are not matched up.
  ++playerLocked_;
  std::cout << "lock   : " << playerLocked_ << " / " << id << " " << name << std::endl;
}

void MapScene::UnlockControl(int id, const std::string& name) {
  // Must be paired with LockControl. Readers compare with 0, so an unlock too many, giving -1,
  // also counts as locked.
  --playerLocked_;
  std::cout << "unlock : " << playerLocked_ << " / " << id << " " << name << std::endl;
}

// ---- small accessors ----

VantorMath::Vector3 MapScene::GetHeroPos() const {
  if (!hero_) return {};
  // The offsets are the part of a step still in progress, so the position glides between cells
  // instead of jumping. One unit is added to the height.
  return {hero_->x + hero_->offsetX, hero_->y + hero_->offsetY + 1, hero_->z + hero_->offsetZ};
}

bool MapScene::GetSpritePos(int spriteid, int& x, int& y) const { return spManager->GetSpritePos(spriteid, x, y); }

void MapScene::SetEffectTargetColor(int index, xna::Color color) { spManager->SetEffectTargetColor(index, color); }

void MapScene::PushEffectDrawEntry(Engine::EffectDrawer* efDrawer, int x, int y) {
  effectDrawEntries.push_back({efDrawer, x, y});
}

void MapScene::setEncountFlag(bool p) {
  // The flag lives in the game's system data, not in the scene; without that data the call does
  // nothing. The two setters below work the same way.
  if (owner && owner->data && owner->data->system) owner->data->system->encountAvailable = p;
}

void MapScene::setMenuAvailable(bool p) {
  if (owner && owner->data && owner->data->system) owner->data->system->menuAvailable = p;
}

void MapScene::setSaveAvailable(bool p) {
  if (owner && owner->data && owner->data->system) owner->data->system->saveAvailable = p;
}

void MapScene::setCursorVisibility(bool visible) {
  if (mapEngine) mapEngine->setCursorVisibility(visible, false);
}

bool MapScene::isCursorVisible() const { return mapEngine && mapEngine->IsCursorVisible(); }

// ---- the script-host operations ----

MapCharacter* MapScene::GetHeroForBattle(const Common::Rom::Hero*) { return hero_.get(); }

void MapScene::SetEffectColor(MapCharacter*, xna::Color) {}

void MapScene::setHeroName(const Guid& hero, const std::string& nextHeroName) {
  if (owner && owner->data && owner->data->party) owner->data->party->setHeroName(hero, nextHeroName);
}

// ---- the window hub ----

int MapScene::PushMessage(const std::string& str, int winAlign, MessageWindow::WindowType winType) {
  return messageWindow->PushMessage(str, winAlign, winType);
}

void MapScene::ShowMoneyWindow(bool flag) {
  if (flag)
    moneyWindow->show();
  else
    moneyWindow->hide();
}

void MapScene::ShowInputWindow(bool show, int height) {
  if (!show) {
    inputStringWindow->Hide();
    return;
  }
  // The height shifts the window down in steps of 100: 0 puts it at 70, 2 at 270. It is moved
  // before it is shown, so it does not appear at its old place.
  inputStringWindow->Move(480, 70 + 100 * static_cast<float>(height));
  inputStringWindow->Show();
}

void MapScene::SetInputData(const std::vector<std::string>& loadStrings, int stringLength,
                            const std::string& defaultInputs) {
  inputStringWindow->LoadStrings(loadStrings);
  inputStringWindow->SetStringLength(stringLength);
  inputStringWindow->SetInputString(defaultInputs);
}

void MapScene::ShowTrashWindow(const Guid& guid, int num) {
  trashWindow->show(
      guid.isEmpty() ? ItemTrashController::Mode::JUST_THROW_AWAY : ItemTrashController::Mode::ADD_NEW_ITEM, guid, num);
}

void MapScene::ShowBattleStartMessage() {
  Common::Rom::GameSettings* gs = owner && owner->catalog ? owner->catalog->getGameSettings() : nullptr;
  // Without settings or a glossary there is no text, and no toast appears. While it is visible,
  // UpdateWindows holds the other windows.
  if (gs && gs->glossary) toastWindow->show(gs->glossary->battle_start);
}

}  // namespace Orvel::Field
