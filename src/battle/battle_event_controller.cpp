/*
 * Runs event scripts during a battle on a scene host separate from the field's. init() turns the
 * game settings' battle events into characters with pages; update() steps their scripts and,
 * unless one blocks, checks again which page of each event holds. The battle driver starts scripts
 * by trigger and polls isBusy(), which also advances status changes, member changes and queued
 * actions, so the polling itself keeps the battle moving. A script that ends the battle goes
 * through reserve(), whose result the driver picks up later. term() finalizes the host's own
 * scripts and hands borrowed ones back to the field.
 */
#include "battle/battle_event_controller.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "app/game_main.h"
#include "battle/battle_member_change.h"
#include "battle/battle_observer.h"
#include "battle/battle_player_data.h"
#include "battle/battle_script_services.h"
#include "field/page_conditions.h"
#include "battle/battle_sequence_manager.h"
#include "battle/battle_view_3d.h"
#include "data/catalog.h"
#include "data/event.h"
#include "data/game_data_manager.h"
#include "data/game_settings.h"
#include "data/json_writer.h"
#include "data/party.h"
#include "data/rom_hero.h"
#include "data/system_data.h"
#include "field/map_character.h"
#include "field/map_engine.h"
#include "field/stand_ins.h"
#include "services/effect_drawer.h"
#include "script/script_runner_maker.h"
#include "services/graphics.h"

namespace Orvel::Battle {

using Common::Guid;
using Common::Rom::Event;
using Trigger = Common::Rom::Script::Trigger;
using RemoveTrigger = Field::ScriptRunner::RemoveTrigger;
using RunState = Field::ScriptRunner::ScriptState;

// Gives null for a viewer that is not the 3D one, or for no viewer; the methods here that need the
// stage test for that.
BattleView3D* BattleView3D::of(BattleViewer* viewer) { return dynamic_cast<BattleView3D*>(viewer); }

namespace {

// Scripts with these triggers run as soon as their page becomes active; the rest wait for start().
bool startsAtOnce(Trigger t) {
  return t == Trigger::AUTO || t == Trigger::AUTO_REPEAT || t == Trigger::PARALLEL || t == Trigger::PARALLEL_MV ||
         t == Trigger::BATTLE_PARALLEL;
}

// The page's script GUID, or none for an index that is not a page.
const Guid* pageScript(const Event& event, int page) {
  // Page -1 stands for no active page and ends here too, so callers may pass an old page without
  // testing it.
  if (page < 0 || page >= static_cast<int>(event.sheetList.size())) return nullptr;
  return &event.sheetList[static_cast<std::size_t>(page)].script;
}

}  // namespace

// ---- construction ----

BattleEventController::BattleEventController(Field::MapScene::Makers makers)
    : Field::MapScene([&makers] {
        // The host makes no battle of its own and has no main menu.
        makers.battle = nullptr;
        makers.menu = nullptr;
        // The lambda clears the two makers before the base class receives them; the constructor
        // body would run too late for that.
        return std::move(makers);
      }()) {
  isBattle_ = true;
  // The player character scripts see during the battle: never drawn, never on a map.
  hero_ = std::make_shared<Field::MapCharacter>();
}

BattleEventController::~BattleEventController() { term(); }

std::unique_ptr<BattleEventHost> BattleEventController::make(BattleSequenceManager& battle) {
  // The battle's windows and runners come from the field's own makers; an owner that is no map
  // scene leaves them at their defaults.
  const Field::MapScene* field = Field::MapScene::fromGame(battle.owner);
  Field::MapScene::Makers makers = field ? field->makers() : Field::MapScene::Makers{};
  // Battle events always run on the interpreter, even where the field has no runner maker.
  if (!makers.runner) makers.runner = Script::runnerMaker();
  return std::make_unique<BattleEventController>(std::move(makers));
}

void BattleEventController::init(BattleSequenceManager& battle, Common::GameDataManager* data,
                                 Common::Catalog* catalog) {
  // Set before the event loop: the page conditions read battle and data, and startPageScript()
  // looks scripts up in catalog.
  this->battle = &battle;
  this->data = data;
  this->catalog = catalog;
  // Made before the loop because checkAllSheet() can already create a runner there and run it.
  scriptServices = std::make_unique<BattleScriptServices>(battle, data, catalog, &actionQueue);
  const Common::Rom::GameSettings* gs = catalog ? catalog->getGameSettings() : nullptr;
  if (gs)
    for (const Guid& guid : gs->battleEvents) {
      const Event* event = catalog->getItemFromGuid<Event>(guid);
      if (!event) continue;
      auto chr = std::make_shared<Field::MapCharacter>(event);
      chr->isCommonEvent = true;
      // Applies scripts but no graphic: these common events are not placed on the stage.
      checkAllSheet(chr, true, true, false);
      dummyChrs.push_back(std::move(chr));
    }
  memberChanges = std::make_unique<BattleMemberChange>(battle, catalog);
  // Makes initBattleFieldPlacedEvents() fetch the stage's list on a coming update().
  extras = nullptr;
}

BattleView3D* BattleEventController::stage() const {
  return battle ? BattleView3D::of(battle->battleViewer.get()) : nullptr;
}

// ---- page logic ----

int BattleEventController::getBattlePhaseForCondition() const {
  // Phase 0 is before Wait, 1 runs from Wait through PlayerChallengeEscape, and 2 is anything
  // later. The limits rest on the order of the BattleState members, so a member added or moved
  // there can shift a page condition.
  const int state = battle ? static_cast<int>(battle->battleState) : 0;
  if (state < static_cast<int>(BattleState::Wait)) return 0;
  if (state <= static_cast<int>(BattleState::PlayerChallengeEscape)) return 1;
  return 2;
}

bool BattleEventController::isFighting() const {
  if (!battle) return false;
  const BattleState s = battle->battleState;
  // A failed escape and a monster's escape lead back into the checks of the running battle, so
  // they still count as fighting.
  return s <= BattleState::PlayerChallengeEscape || s == BattleState::PlayerEscapeFail ||
         s == BattleState::MonsterEscape;
}

// The page must be a valid index and chr.rom must be set; checkAllSheet() sees to both.
bool BattleEventController::sheetHolds(const Field::MapCharacter& chr, int page) const {
  return Field::pageConditionsHold(chr.rom->sheetList[static_cast<std::size_t>(page)], chr.rom->guId,
                                   data ? data->system.get() : nullptr, data ? data->party.get() : nullptr,
                                   getBattlePhaseForCondition());
}

Guid BattleEventController::randomKey() {
  // From the scene's seeded numbers, so a replayed battle keys its runners alike.
  std::array<std::uint8_t, Guid::kSize> bytes{};
  const std::uint64_t a = rnd();
  const std::uint64_t b = rnd();
  // Spreads each draw over eight bytes, lowest first: a first draw of 0x0102 puts 0x02 in byte 0
  // and 0x01 in byte 1, and the second draw fills bytes 8 to 15.
  for (int i = 0; i < 8; ++i) {
    bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(a >> (8 * i));
    bytes[static_cast<std::size_t>(8 + i)] = static_cast<std::uint8_t>(b >> (8 * i));
  }
  // Sets the version 4 and variant bits of a random GUID. A byte 7 of 0xAB becomes 0x4B, and a
  // byte 8 of 0xFF becomes 0xBF.
  bytes[7] = static_cast<std::uint8_t>((bytes[7] & 0x0f) | 0x40);
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3f) | 0x80);
  return Guid(std::span<const std::uint8_t, Guid::kSize>(bytes));
}

// Takes an old page's script out of service. A running script is not cut off: it stays in
// runnerDic, marked with the moment at which it may be removed. One that is not running is
// finalized and removed at once.
void BattleEventController::retirePageRunner(const Event& event, int page, RemoveTrigger running) {
  const Guid* script = pageScript(event, page);
  if (!script) return;
  RunnerPtr runner = runnerDic.Item(*script);
  if (!runner) return;
  if (runner->state() == RunState::Running) {
    runner->removeTrigger = running;
    return;
  }
  runner->finalize();
  runnerDic.Remove(*script);
}

// Needs a valid page index, since the result of pageScript() is used without a test. A page with
// no script, or one without commands, gets no runner.
void BattleEventController::startPageScript(const CharacterPtr& mapChr, int page) {
  const Guid& guid = *pageScript(*mapChr->rom, page);
  const Common::Rom::Script* script = catalog && !guid.isEmpty() ? catalog->getItemFromGuid<Common::Rom::Script>(guid)
                                                                 : nullptr;
  if (!script) return;
  // Taken over before the test for commands, so a script with no commands still sets the
  // character's area.
  mapChr->expand = script->expandArea;
  if (script->commands.empty()) return;
  RunnerPtr runner = makeRunner(mapChr, script);
  // An older runner of this script (another event's page, or this one's still finishing)
  // goes on under a key of its own.
  if (RunnerPtr old = runnerDic.Item(guid)) {
    // The runner's own key and its key in runnerDic change together, which frees the script's GUID
    // for the new runner.
    old->key = randomKey();
    runnerDic.Remove(guid);
    runnerDic.Add(old->key, old);
  }
  runnerDic.Add(guid, runner);
  if (startsAtOnce(script->trigger)) runner->Run();
}

// Finds the page whose conditions hold now and, if it differs from the current one, swaps graphic
// and script as the flags ask.
void BattleEventController::checkAllSheet(const CharacterPtr& mapChr, bool inInitialize, bool applyScript,
                                          bool applyGraphic) {
  if (!mapChr || !mapChr->rom) return;
  const Event& event = *mapChr->rom;
  int active = -1;
  const int sheets = static_cast<int>(event.sheetList.size());
  // The last page that holds wins: with pages 0 and 2 holding and page 1 not, active becomes 2.
  // With none holding it stays -1.
  for (int i = 0; i < sheets; ++i)
    if (sheetHolds(*mapChr, i)) active = i;
  const int old = mapChr->currentPage;
  // An unchanged page leaves its script and graphic alone, so calling this each frame does not
  // restart them.
  if (active == old) return;
  auto runnerTrigger = [&](int page) {
    const Guid* script = pageScript(event, page);
    RunnerPtr r = script ? runnerDic.Item(*script) : nullptr;
    return r ? r->Trigger() : Trigger::NONE;
  };
  if (active < 0) {
    if (old >= 0) {
      if (applyGraphic) changeCharacterGraphic(*mapChr, nullptr);
      if (applyScript) {
        // With no page left, both parallel kinds stop after their current line, while other
        // scripts run to their end. On a change to another page, below, PARALLEL alone stops
        // early.
        const Trigger t = runnerTrigger(old);
        retirePageRunner(event, old,
                         t == Trigger::PARALLEL || t == Trigger::PARALLEL_MV ? RemoveTrigger::ON_COMPLETE_CURRENT_LINE
                                                                             : RemoveTrigger::ON_EXIT);
      }
    }
  } else {
    const Event::Sheet& sheet = event.sheetList[static_cast<std::size_t>(active)];
    if (applyGraphic) {
      changeCharacterGraphic(*mapChr,
                             catalog ? catalog->getItemFromGuid<Common::Rom::ResourceItem>(sheet.graphic) : nullptr);
      mapChr->playMotion(sheet.graphicMotion, inInitialize ? 0.0f : 0.2f, false, false);
      mapChr->setDirection(sheet.direction, old < 0, false);
    }
    if (applyScript) {
      if (old >= 0)
        retirePageRunner(
            event, old,
            runnerTrigger(old) == Trigger::PARALLEL ? RemoveTrigger::ON_COMPLETE_CURRENT_LINE : RemoveTrigger::ON_EXIT);
      // Comes after the old page is retired, because both pages may name the same script and share
      // one key in runnerDic.
      startPageScript(mapChr, active);
    }
  }
  // Written last, so currentPage still names the old page while the new page's script is started.
  mapChr->currentPage = active;
}

void BattleEventController::changeCharacterGraphic(Field::MapCharacter& mapChr,
                                                   const Common::Rom::ResourceItem* image) {
  BattleView3D* view = stage();
  // Setting the graphic already shown does nothing, and neither does a call without a 3D stage.
  if (!view || mapChr.getGraphic() == image) return;
  mapChr.ChangeGraphic(image, view->stageDrawer());
}

void BattleEventController::initBattleFieldPlacedEvents() {
  // Called on each update() but does its work once: while the stage has no list yet, extras stays
  // null and the next frame tries again.
  if (extras) return;
  BattleView3D* view = stage();
  if (!view) return;
  extras = view->extras();
  if (!extras) return;
  const std::vector<CharacterPtr> placed = *extras;
  // The reverse of the common events: placed events get their graphic here, but their page scripts
  // are not started.
  for (const CharacterPtr& chr : placed) checkAllSheet(chr, true, false, true);
}

// ---- the frame ----

void BattleEventController::update() {
  // Entries a frame left undrawn may name drawers that are gone by now.
  effectDrawEntries.clear();
  initBattleFieldPlacedEvents();
  if (BattleView3D* view = stage()) {
    const xna::Vector2 centre = view->centerOfField();
    // Puts the unseen hero on the middle of a cell at the field's centre: a centre of 10, 8 gives
    // x 10.5 and z 8.5. The stage's camera is then copied into the scene's own fields, which
    // applyCameraToBattle() sends the other way.
    hero_->x = centre.X + 0.5f;
    hero_->z = centre.Y + 0.5f;
    hero_->y = -1.0f;
    const Common::Rom::ThirdPersonCameraSettings now = view->nowParam();
    xangle = now.xAngle;
    yangle = now.yAngle;
    dist = now.distance;
    fovy = now.fov;
    map_ = view->stageMap();
  }
  shopWindow->Update();
  choicesWindow->Update();
  // Uses the state the choices window has just reached, so the message window knows within the
  // same frame whether to stay open.
  messageWindow->setKeepWindow(choicesWindow->IsActive());
  messageWindow->Update();
  moneyWindow->Update();
  toastWindow->Update();
  inputStringWindow->Update();
  trashWindow->Update();
  spManager->Update();
  // A blocking script skips the page checks, so pages do not change until it finishes or gives
  // way.
  if (procScript()) return;
  const std::vector<CharacterPtr> events = dummyChrs;
  for (const CharacterPtr& chr : events) checkAllSheet(chr, false, true, false);
  if (extras) {
    const std::vector<CharacterPtr> placed = *extras;
    for (const CharacterPtr& chr : placed) checkAllSheet(chr, false, false, true);
  }
}

bool BattleEventController::procScript() {
  // A copy: runners that step may add, remove or reorder runners.
  std::vector<RunnerPtr> runners = runnerDic.getList();
  // Runners borrowed from the field are stepped after the host's own, and once each even if they
  // are in both lists.
  for (const RunnerPtr& r : mapRunnerBorrowed)
    if (std::find(runners.begin(), runners.end(), r) == runners.end()) runners.push_back(r);
  bool blocked = false;
  for (const RunnerPtr& r : runners) {
    if (r->isParallelTriggers()) continue;
    // With exclusiveInverse off, the exclusive runner alone may step in this pass; with it on, the
    // others may and that one waits.
    if (exclusiveRunner && (r == exclusiveRunner ? exclusiveInverse : !exclusiveInverse)) continue;
    // A true result ends the pass without blocking. A runner still running afterwards blocks those
    // behind it, while a finished one lets the next step in the same frame.
    if (r->Update()) break;
    if (r->state() == RunState::Running) {
      blocked = true;
      break;
    }
  }
  // Parallel scripts step even when the pass above is blocked or an exclusive runner is set.
  for (const RunnerPtr& r : runners)
    if (r->isParallelTriggers()) r->Update();
  return blocked;
}

void BattleEventController::start(Trigger trigger) {
  if (BattleObserver* o = battle ? battle->observer() : nullptr) o->onEventTrigger(trigger);
  // A copy, because bringToFront() reorders runnerDic inside the loop.
  const std::vector<RunnerPtr> runners = runnerDic.getList();
  for (const RunnerPtr& r : runners) {
    // Scripts already running move ahead of those started now, so procScript() goes on with them
    // first.
    if (r->state() == RunState::Running) runnerDic.bringToFront(r);
    if (r->Trigger() == trigger) r->Run();
  }
}

void BattleEventController::start(const Guid& commonExec) {
  RunnerPtr r = GetScriptRunner(commonExec);
  if (!r) return;
  r->Run();
  // A runner is borrowed once however often it is started; its owner is this host until term()
  // gives it back.
  if (std::find(mapRunnerBorrowed.begin(), mapRunnerBorrowed.end(), r) != mapRunnerBorrowed.end()) return;
  mapRunnerBorrowed.push_back(r);
  r->owner = this;
}

// Not a plain query: a call advances status changes and member changes and may run queued actions.
// Code that just wants to look should work the answer out itself, as writeEventState() does.
bool BattleEventController::isBusy() {
  const bool answer = busyAnswer();
  if (BattleObserver* o = battle ? battle->observer() : nullptr) o->onEventsBusy(answer);
  return answer;
}

bool BattleEventController::busyAnswer() {
  bool busy = false;
  if (battle) {
    // Goes through the whole party without stopping at the first busy hero, so their changes
    // advance together; the shared tweener then moves once per call, not once per hero.
    for (BattlePlayerData* p : battle->playerData)
      if (battle->UpdateBattleStatusData(p)) busy = true;
    if (busy) battle->statusUpdateTweener.Update();
  }
  if (procMemberChange()) busy = true;
  if (battle && battle->battleState == BattleState::Wait && !actionQueue.empty()) {
    // The queue is emptied before its commands run, so one added meanwhile waits for a later call.
    // Commands of a type other than BTL_ACTION are dropped here.
    const std::vector<Command> queued = std::move(actionQueue);
    actionQueue.clear();
    for (const Command& c : queued)
      if (c.type == Command::FuncType::BTL_ACTION) procSetAction(c);
  }
  for (const RunnerPtr& r : runnerDic.getList())
    if (!r->isParallelTriggers() && r->state() == RunState::Running) return true;
  // A borrowed script counts as busy even if it is parallel, unlike the host's own above.
  for (const RunnerPtr& r : mapRunnerBorrowed)
    if (r->state() == RunState::Running) return true;
  return busy;
}

void BattleEventController::Draw() {
  using Engine::Graphics;
  Graphics::BeginDraw();
  // The order sets what covers what: this range of spManager, the effects, the screen colour, the
  // upper range of spManager, then the windows.
  spManager->Draw(0, 1000);
  drawnEffects.clear();
  // Empties the queue while drawing, so an effect has to be queued again to show in the next
  // frame.
  while (!effectDrawEntries.empty()) {
    const EffectDrawEntry e = effectDrawEntries.front();
    effectDrawEntries.pop_front();
    if (!e.efDrawer) continue;
    if (e.efDrawer->rom) drawnEffects.push_back({e.efDrawer->rom->guId, e.x, e.y});
    e.efDrawer->draw(e.x, e.y, true);
  }
  Graphics::DrawFillRect(0, 0, Graphics::sViewportWidth, Graphics::sViewportHeight, screenColor.R, screenColor.G,
                         screenColor.B, screenColor.A, 1);
  spManager->Draw(1000, 1024);
  messageWindow->Draw();
  choicesWindow->Draw();
  moneyWindow->Draw();
  shopWindow->Draw();
  toastWindow->Draw();
  inputStringWindow->Draw();
  trashWindow->Draw();
  Graphics::EndDraw();
}

// ---- outcomes ----

void BattleEventController::reserve(BattleResultState result) {
  // Stored whether or not the battle is still being fought; a later reservation replaces an
  // earlier one.
  reservedResult_ = result;
  // Once the battle is over (its end events, its result screen, its closing fades) the
  // outcome is only recorded: the driver picks it up at its next check, and sending it
  // back to the finish check would start the end events again.
  if (!isFighting()) return;
  // A direct write: the state's frame count goes on.
  battle->battleState = BattleState::BattleFinishCheck1;
  // The command menu closes, so it takes no keys under the end sequence.
  if (battle->battleCommandState != SelectBattleCommandState::None) {
    battle->battleCommandState = SelectBattleCommandState::None;
    battle->battleViewer->CloseWindow();
  }
}

void BattleEventController::checkForceBattleFinish(BattleResultState& result) const {
  // A reserved outcome overrides the one passed in; NonFinish means nothing is reserved and leaves
  // it as it is.
  if (reservedResult_ != BattleResultState::NonFinish) result = reservedResult_;
}

// Reduces the outcome to 1 for a win, 2 for a loss and 3 for an escape, a return to the title
// included. NonFinish keeps the previous number.
void BattleEventController::setBattleResult(BattleResultState result) {
  switch (result) {
    case BattleResultState::Win:
      lastBattleResult = 1;
      break;
    case BattleResultState::Lose_GameOver:
    case BattleResultState::Lose_Continue:
    case BattleResultState::Lose_Advanced_GameOver:
      lastBattleResult = 2;
      break;
    case BattleResultState::Escape:
    case BattleResultState::Escape_ToTitle:
      lastBattleResult = 3;
      break;
    default:
      break;
  }
}

// While this holds, updateBattleEnd() does not let the player close the result screen.
bool BattleEventController::isLocked() const { return playerLocked_ >= PLAYER_LOCK_BY_EVENT; }

// ---- the end of the battle ----

void BattleEventController::term() {
  // The host's own runners are finalized, while borrowed ones are only handed back and may run on
  // in the field.
  const std::vector<RunnerPtr> runners = runnerDic.getList();
  for (const RunnerPtr& r : runners) r->finalize();
  runnerDic.Clear();
  for (const CharacterPtr& chr : dummyChrs) chr->Reset(false);
  dummyChrs.clear();
  Field::MapScene* field = Field::MapScene::fromGame(owner);
  for (const RunnerPtr& r : mapRunnerBorrowed) {
    // A runner that runs on past the battle takes its lock count back to the field.
    if (auto* s = dynamic_cast<Script::ScriptRunner*>(r.get())) s->moveLockCount(field);
    r->owner = field;
  }
  mapRunnerBorrowed.clear();
  // The host outlives the battle until the next one; its windows and their images go with
  // the battle's (stand-ins, which hold nothing, take their places).
  releaseImages();
  messageWindow = std::make_unique<Field::StandIn::MessageWindow>();
  choicesWindow = std::make_unique<Field::StandIn::ChoicesWindow>();
  moneyWindow = std::make_unique<Field::StandIn::MoneyWindow>();
  shopWindow = std::make_unique<Field::StandIn::ShopWindow>();
  inputStringWindow = std::make_unique<Field::StandIn::InputStringWindow>();
  trashWindow = std::make_unique<Field::StandIn::ItemTrashController>();
  toastWindow = std::make_unique<Field::StandIn::ToastWindow>();
}

// ---- the field's script-host operations ----

void BattleEventController::ShakeValue(VantorMath::Vector2 value) {
  if (BattleView3D* view = stage()) view->setShakeValue(value);
  mShakeVal = value;
}

void BattleEventController::GetCharacterScreenPos(const Field::MapCharacter* chr, int& x, int& y, EffectPosType pos) {
  BattleView3D* view = stage();
  if (!view || !chr) {
    // With no stage or no character the position lies far off the screen, so callers get
    // coordinates in any case.
    x = y = 10000;
    return;
  }
  VantorMath::Matrix4 p, v;
  view->createCameraMatrix(p, v, view->nowParam(), Engine::GameMain::getScreenAspect());
  Field::MapScene::GetCharacterScreenPos(chr, x, y, p, v, pos);
}

// Finds the stage character of a hero. Without a 3D stage it is the unseen hero_; a hero who is
// not found, or none asked for, gives the first party member on the stage, or null if there is
// none.
Field::MapCharacter* BattleEventController::GetHeroForBattle(const Common::Rom::Hero* rom) {
  BattleView3D* view = stage();
  if (!view) return hero_.get();
  const std::vector<BattleView3D::Actor> actors = view->friends();
  if (rom)
    for (const BattleView3D::Actor& a : actors) {
      const auto* p = dynamic_cast<const BattlePlayerData*>(a.battler);
      if (p && p->player && p->player->rom == rom) return a.mapChr;
    }
  return actors.empty() ? nullptr : actors.front().mapChr;
}

Field::MapScene::RunnerPtr BattleEventController::GetScriptRunner(const Guid& guid) {
  Field::MapScene* field = Field::MapScene::fromGame(owner);
  // Looks in the field's scripts, not the battle's; the test against this keeps the host from
  // searching itself.
  if (!field || field == this) return nullptr;
  // The qualified name calls the base version directly, without virtual dispatch.
  return field->Field::MapScene::GetScriptRunner(guid);
}

// Does not leave the battle here: the outcome is reserved and the driver carries it out.
void BattleEventController::DoGameOver() { reserve(BattleResultState::Lose_GameOver); }

void BattleEventController::ReservationChangeScene(Scenes scene) {
  // Requests for other scenes are ignored during a battle.
  if (scene == Scenes::TITLE) reserve(BattleResultState::Escape_ToTitle);
}

void BattleEventController::applyCameraToBattle() {
  BattleView3D* view = stage();
  if (!view) return;
  Common::Rom::ThirdPersonCameraSettings s;
  // The camera settings use x and y for the ground and keep height apart, so the scene's z goes to
  // y and its y to height.
  s.x = lookAtTarget.x;
  s.y = lookAtTarget.z;
  s.height = lookAtTarget.y;
  s.xAngle = xangle;
  s.yAngle = yangle;
  s.distance = dist;
  s.fov = fovy;
  view->pushCamera(s, 0, BattleView3D::CameraTween::EASE_OUT, "");
}

void BattleEventController::SetEffectColor(Field::MapCharacter* selfChr, xna::Color color) {
  if (BattleView3D* view = stage()) view->setOverRidedColor(selfChr, color);
}

void BattleEventController::setHeroName(const Guid& hero, const std::string& nextHeroName) {
  Field::MapScene::setHeroName(hero, nextHeroName);
  if (!battle) return;
  // The combatants hold a name of their own, which would otherwise keep the old text until the
  // battle ends.
  for (BattlePlayerData* p : battle->playerData)
    if (p->player && p->player->rom && p->player->rom->guId == hero) p->Name = nextHeroName;
}

// ---- the state report ----

void BattleEventController::writeEventState(Common::JsonWriter& json) const {
  json.beginObject();
  json.key("phase");
  json.integer(getBattlePhaseForCondition());
  // Worked out without isBusy(), so writing the report does not move the battle on. Status changes
  // still in progress are therefore not counted.
  bool busy = memberChanges && !memberChanges->memberChangeQueue.empty();
  for (const RunnerPtr& r : runnerDic.getList())
    if (!r->isParallelTriggers() && r->state() == RunState::Running) busy = true;
  for (const RunnerPtr& r : mapRunnerBorrowed)
    if (r->state() == RunState::Running) busy = true;
  json.key("busy");
  json.boolean(busy);
  json.key("reservedResult");
  json.string(battleResultName(reservedResult_));
  json.key("uiVisible");
  json.boolean(battleUiVisibility_);
  json.key("lock");
  json.integer(playerLocked_);
  json.key("pages");
  json.beginArray();
  for (const CharacterPtr& chr : dummyChrs) {
    json.beginObject();
    json.key("event");
    json.string(chr->rom ? chr->rom->name : "");
    json.key("page");
    json.integer(chr->currentPage);
    json.endObject();
  }
  json.endArray();
  json.key("actions");
  json.integer(static_cast<std::int64_t>(actionQueue.size()));
  json.key("memberChanges");
  if (memberChanges) {
    memberChanges->writeState(json);
  } else {
    // An empty array keeps the key's value the same kind when there is no member change object.
    json.beginArray();
    json.endArray();
  }
  json.key("scripts");
  json.beginArray();
  for (const RunnerPtr& r : runnerDic.getList()) r->writeState(json);
  for (const RunnerPtr& r : mapRunnerBorrowed) r->writeState(json);
  json.endArray();
  json.key("lastBattleResult");
  json.integer(lastBattleResult);
  json.key("lastSkillTargetIndex");
  json.integer(lastSkillTargetIndex);
  json.endObject();
}

}  // namespace Orvel::Battle
