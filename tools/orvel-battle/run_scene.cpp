/*
 * Plays one battle frame by frame from the run's options and leaves a JSON report, or an error
 * line, in the shared RunResult. Update first calls start, which sets up party, monsters and
 * stage, then begin, then drives the battle; the driver's observer callbacks record turns,
 * actions, menus and draws. Draw compares the view with the last frame, collects output and
 * decides when to end. An action stays open until a later event closes it. Both fail and stop set
 * done, after which Update and Draw do nothing.
 */
#include "run_scene.h"

#include <algorithm>

#include "battle/battle_report.h"
#include "battle/battle_script_services.h"
#include "data/enum_names.h"
#include "data/event.h"
#include "field/map_character.h"
#include "data/catalog.h"
#include "data/effect.h"
#include "data/game_data_manager.h"
#include "data/game_settings.h"
#include "data/item.h"
#include "data/json_writer.h"
#include "data/party.h"
#include "data/rom_hero.h"
#include "data/rom_monster.h"
#include "field/map_scene.h"
#include "host/runtime.h"
#include "services/graphics.h"
#include "services/input.h"

namespace orvel_battle {

using namespace Orvel;
using Battle::BattleSequenceManager;

RunScene::RunScene(Engine::GameMain& game, Common::Catalog& catalog, const RunOptions& options, RunResult& result,
                   std::stringstream& captured)
    : game_(game), catalog_(catalog), options_(options), result_(result), captured_(captured) {}

// The field scene (and its driver) may go before this scene: the driver forgets its
// observer when the run ends, not here.
RunScene::~RunScene() = default;

// The first error stays: once done is set, later calls return at once. start calls this before a
// driver is known, and there may be no current Runtime, hence both null tests. Clearing the
// observer stops the driver's callbacks into this scene.
void RunScene::fail(const std::string& error) {
  if (result_.done) return;
  result_.error = error;
  result_.done = true;
  if (driver_) driver_->setObserver(nullptr);
  if (host::Runtime* runtime = host::Runtime::current()) runtime->requestQuit();
}

// The entry is kept as finished JSON text, which stop writes out unchanged. The turn is 0 until
// begin has set started_, so whatever is logged from inside BattleStart also counts as turn 0.
void RunScene::addLog(const char* kind, const std::string& text) {
  Common::JsonWriter json;
  json.beginObject();
  json.key("frame");
  json.integer(frame_);
  json.key("turn");
  json.integer(driver_ && started_ ? driver_->turn() : 0);
  json.key("kind");
  json.string(kind);
  json.key("text");
  json.string(text);
  json.endObject();
  log_.push_back(json.text());
}

// Empties the shared stream into the log. str("") drops the text and clear() resets the state
// flags, so later writes are accepted again. Text without a closing newline becomes an entry of
// its own. The captured lines of one call come before the host lines, whichever were written
// first.
void RunScene::takeOutput() {
  std::string line;
  std::string text = captured_.str();
  captured_.str("");
  captured_.clear();
  std::istringstream in(text);
  while (std::getline(in, line)) addLog("trace", line);
  for (const std::string& l : hostLines_.take()) addLog("host", l);
}

// False means fail has already recorded the reason. True means the battle has begun or its stage
// is still loading, in which case Update calls begin later.
bool RunScene::start() {
  auto* scene = Field::MapScene::fromGame(&game_);
  driver_ = scene ? dynamic_cast<BattleSequenceManager*>(scene->battleSequenceManager.get()) : nullptr;
  if (!driver_ || !game_.data || !game_.data->party) {
    fail("the game has no field scene with a battle driver");
    return false;
  }
  Common::GameData::Party& party = *game_.data->party;
  if (!options_.heroes.empty()) {
    party.members.clear();
    for (const HeroOption& given : options_.heroes) {
      auto* rom = findRecord<Common::Rom::Hero>(catalog_, given.ref);
      if (!rom) {
        fail("--hero '" + given.text + "': no hero of that GUID or name");
        return false;
      }
      if (party.members.size() >= static_cast<std::size_t>(Common::GameData::Party::MAX_PARTY)) {
        fail("--hero '" + given.text + "': a party has at most 4 heroes");
        return false;
      }
      auto hero = Common::GameData::Party::createHeroFromRom(catalog_, *rom);
      // The level goes first so that the given hp, mp and ailments have the last word over
      // whatever SetLevel sets. They are stored as given, with no check against a maximum here.
      if (given.level) hero->SetLevel(*given.level, catalog_);
      if (given.hp) hero->hitpoint = *given.hp;
      if (given.mp) hero->magicpoint = *given.mp;
      if (given.ailments) hero->statusAilments = *given.ailments;
      party.members.push_back(std::move(hero));
    }
  }
  for (const ItemOption& given : options_.items) {
    auto* item = findRecord<Common::Rom::Item>(catalog_, given.ref);
    if (!item) {
      fail("--item '" + given.text + "': no item of that GUID or name");
      return false;
    }
    party.AddItem(item->guId, given.num.value_or(1));
  }
  std::vector<Common::Guid> monsters;
  if (!options_.map.empty()) {
    // The field's encounter draw (MapEngine::GetEncountMonsters) is not built yet.
    fail("--map: the field's random encounters are not built yet; give the monsters with --monster");
    return false;
  }
  for (const MonsterOption& given : options_.monsters) {
    auto* rom = findRecord<Common::Rom::Monster>(catalog_, given.ref);
    if (!rom) {
      fail("--monster '" + given.text + "': no monster of that GUID or name");
      return false;
    }
    monsters.push_back(rom->guId);
  }
  Common::Rom::Map::BattleSetting setting;
  if (options_.bg) {
    auto guid = Common::Guid::Parse(*options_.bg);
    if (!guid) {
      fail("--bg '" + *options_.bg + "': not a GUID");
      return false;
    }
    setting.battleBg = *guid;
    setting.battleBgCenterX = options_.bgX;
    setting.battleBgCenterY = options_.bgY;
  }
  // The counts have to be taken before prepare and BattleStart can load anything, because
  // imagesHeldSinceStart subtracts them at the end.
  if (Engine::Graphics::sInstance)
    for (const auto& [id, def] : Engine::Graphics::sInstance->mTextureDictionary)
      imagesBefore_.emplace_back(id, def.refCount);
  monsters_ = std::move(monsters);
  setting_ = setting;
  // The stage is a live map: it loads one step a frame before the battle, as the field
  // loads it. On the 2D screen there is none.
  const Common::Guid bg = Common::Rom::Map::getBattleBg(catalog_, setting_);
  if (driver_->isWrongFromCurrentBg(bg)) {
    // The load can be finished at once, and then begin follows in this same frame. Otherwise
    // stageLoad_ stays set and Update steps it once a frame; the count starts at 1 for the frame
    // that started it.
    stageLoad_.emplace(driver_->prepare(bg));
    stageLoadFrames_ = 1;
    if (!stageLoad_->done()) return true;
  }
  begin();
  return true;
}

// The observer and the forced rolls must be in place before BattleStart, or callbacks and draws
// made inside it would miss them. The Turn pushed here collects whatever arrives before the first
// onTurnStart. Resetting stageLoad_ lets Update go past its loading branch in the next frame.
void RunScene::begin() {
  stageLoad_.reset();
  driver_->setObserver(this);
  for (double v : options_.rolls) driver_->battleRandom.force(v);
  turns_.push_back(Turn{});
  driver_->BattleStart(*game_.data->party, monsters_, setting_, !options_.noEscape, !options_.noGameover,
                       options_.layout);
  started_ = true;
}

void RunScene::Update() {
  if (result_.done) return;
  ++frame_;
  if (stageLoad_) {
    // A false from step is taken as the end of loading, and the battle begins in that frame. start
    // in frame 1 and steps in frames 2, 3 and 4, the last returning false, make the count 4.
    ++stageLoadFrames_;
    if (!stageLoad_->step()) begin();
    return;
  }
  // start runs once: afterwards started_, stageLoad_ or result_.done is set, and each of them
  // keeps this branch from being taken again. Its result is therefore not needed here.
  if (!started_) {
    // The first frame starts the battle, as the battle-test scene's first update does.
    start();
    return;
  }
  // The result screen turns its pages and closes on DECIDE: pressed every other frame while
  // it shows, but not while the field's throw-away flow is open (--input drives that) nor
  // under --hold-result. The flow is the field's own, advanced before the battle as the
  // field does.
  auto* scene = Field::MapScene::fromGame(&game_);
  const bool trash = scene && scene->IsTrashVisible();
  if (driver_->battleState == Battle::BattleState::Result && frame_ % 2 == 0 && !trash && !options_.holdResult)
    Engine::Input::ChangeInput(Engine::Input::KeyStates::DECIDE);
  if (trash) scene->trashWindow->Update();
  if (driver_->IsDrawingBattleScene() || driver_->IsPlayingBattleEffect()) driver_->Update();
}

void RunScene::Draw() {
  if (result_.done || !driver_ || !started_) return;
  if (driver_->IsDrawingBattleScene() || driver_->IsPlayingBattleEffect()) driver_->Draw();
  if (auto* scene = Field::MapScene::fromGame(&game_); scene && scene->IsTrashVisible()) {
    Engine::Graphics::BeginDraw();
    scene->trashWindow->Draw();
    Engine::Graphics::EndDraw();
  }
  // Watching and collecting come before the tests below, so the report of a stopping frame
  // contains that frame's changes and output. The errors are tested before the regular ends, so a
  // roll or tape that did not fit is not hidden by a finished battle.
  watchTimeline();
  watchRunners();
  takeOutput();
  if (const auto& misfit = driver_->battleRandom.misfit()) return fail("--rolls: " + *misfit);
  if (driver_->tape() && driver_->tape()->tooManyOpenings())
    return fail("--tape: a hero's menu opened more than 16 times in one turn");
  if (driver_->tape() && driver_->tape()->refusal())
    return fail("--tape " + options_.tapePath + ": " + *driver_->tape()->refusal());
  const int turn = driver_->turn();
  // The order settles which reason is reported when several hold in one frame: outcome, turns,
  // state, frames. A decided battle still waits for its effect to finish playing.
  if (driver_->BattleResult() != Battle::BattleResultState::NonFinish && !driver_->IsPlayingBattleEffect())
    return stop("outcome");
  // With --max-turns 3 the run goes on through turn 3 and stops when turn() becomes 4.
  if (options_.maxTurns && turn > *options_.maxTurns) return stop("turns");
  if (options_.untilState && driver_->battleState == *options_.untilState &&
      (!options_.untilTurn || *options_.untilTurn == turn))
    return stop("state");
  if (frame_ >= options_.maxFrames) return stop("frames");
}

std::string RunScene::battlersJson() const {
  Common::JsonWriter json;
  Battle::writeBattlers(json, *driver_);
  return json.text();
}

void RunScene::onCombatantsMade(BattleSequenceManager& driver) {
  // Options and enemies are paired by index, and the loop ends at the shorter list. The value is
  // written as given; monsters without hp= keep the driver's value.
  for (std::size_t i = 0; i < options_.monsters.size() && i < driver.enemyMonsterData.size(); ++i)
    if (options_.monsters[i].hp) driver.enemyMonsterData[i]->HitPoint = *options_.monsters[i].hp;
}

void RunScene::onBattleStart(BattleSequenceManager&) { battlersAtStart_ = battlersJson(); }

// closeAction must come first: it files the open action under turns_.back(), which is still the
// old turn. The battlers as they stand now become that turn's end, and only then is the new turn
// added. At the first call the old turn is the one begin pushed.
void RunScene::onTurnStart(BattleSequenceManager&, int turn) {
  closeAction();
  if (!turns_.empty()) turns_.back().end = battlersJson();
  Turn t;
  t.number = turn;
  turns_.push_back(std::move(t));
}

namespace {

// The driver's recoveries of the moment, as [{key, ailment}].
std::string recoveriesJson(BattleSequenceManager& driver) {
  Common::JsonWriter json;
  json.beginArray();
  for (const Battle::RecoveryStatusInfo& r : driver.recoveryStatusInfo) {
    json.beginObject();
    json.key("key");
    json.string(driver.keyOf(r.character));
    json.key("ailment");
    json.string(Battle::ailmentName(r.status));
    json.endObject();
  }
  json.endArray();
  return json.text();
}

}  // namespace

void RunScene::onRecoveriesRolled(BattleSequenceManager& driver) {
  if (turns_.empty()) turns_.push_back(Turn{});
  turns_.back().recoveries = recoveriesJson(driver);
}

// commands has one entry for each character of createBattleCharacterList, while order lists the
// keys of battleEntryCharacters in sequence. A second call in the same turn overwrites both.
void RunScene::onActingOrder(BattleSequenceManager& driver) {
  if (turns_.empty()) turns_.push_back(Turn{});
  Common::JsonWriter commands;
  commands.beginArray();
  for (const Battle::BattleCharacterBase* c : driver.createBattleCharacterList())
    Battle::writeCommand(commands, driver, *c);
  commands.endArray();
  turns_.back().commands = commands.text();
  Common::JsonWriter order;
  order.beginArray();
  for (const Battle::BattleCharacterBase* c : driver.battleEntryCharacters) order.string(driver.keyOf(c));
  order.endArray();
  turns_.back().order = order.text();
}

// Takes a picture of the action while the driver still holds it: targets, popups and counts are
// turned into text now, since they belong to this moment. The hits are kept as they are and
// written by closeAction. The previous action is closed first, so at most one is open.
void RunScene::onAction(BattleSequenceManager& driver, Battle::BattleCharacterBase* actor) {
  closeAction();
  OpenAction a;
  a.actor = actor;
  a.key = driver.keyOf(actor);
  a.command = Battle::battleCommandTypeName(actor->selectedBattleCommandType);
  for (const Battle::BattleCharacterBase* t : actor->targetCharacter) a.targets.push_back(driver.keyOf(t));
  Common::JsonWriter retarget;
  Battle::writeReTarget(retarget, driver);
  a.retarget = retarget.text();
  // If the skill targeting did not run, both texts stay empty and closeAction leaves the friend
  // and enemy keys out. If it ran, even an empty list yields array text, so the keys appear.
  if (const auto& skillTargets = driver.lastSkillTargets(); skillTargets.ran) {
    auto keys = [&driver](const std::vector<Battle::BattleCharacterBase*>& list) {
      Common::JsonWriter json;
      json.beginArray();
      for (const Battle::BattleCharacterBase* c : list) json.string(driver.keyOf(c));
      json.endArray();
      return json.text();
    };
    a.friendTargets = keys(skillTargets.friends);
    a.enemyTargets = keys(skillTargets.enemies);
  }
  a.hits = driver.lastHits();
  a.message = driver.actionMessage();
  if (actor->selectedSkill) a.skill = actor->selectedSkill->name;
  if (actor->selectedItem.item) a.item = actor->selectedItem.item->name;
  a.recoveries = recoveriesJson(driver);
  // The action's popups, as the view was just given them.
  Common::JsonWriter popups;
  popups.beginArray();
  for (const Battle::BattleDamageTextInfo& p : driver.battleViewer->damageTextList) {
    popups.beginObject();
    popups.key("target");
    popups.string(driver.keyOf(p.targetCharacter));
    popups.key("type");
    popups.string(Battle::damageTextTypeName(p.type));
    popups.key("text");
    popups.string(p.text);
    popups.endObject();
  }
  popups.endArray();
  a.popups = popups.text();
  if (const auto& counts = driver.lastItemCounts()) {
    Common::JsonWriter count;
    count.beginObject();
    count.key("before");
    count.integer(counts->first);
    count.key("after");
    count.integer(counts->second);
    count.endObject();
    a.itemCount = count.text();
  }
  open_ = std::move(a);
}

// Poison on the actor of the open action is added to that action. Otherwise the open one is closed
// and a bare entry made with only the actor's key, whose command, skill, item and message come out
// as null.
void RunScene::onPoison(BattleSequenceManager& driver, Battle::BattleCharacterBase* actor, int damage) {
  if (!open_ || open_->actor != actor) {
    closeAction();
    OpenAction a;
    a.actor = actor;
    a.key = driver.keyOf(actor);
    open_ = std::move(a);
  }
  // The damage is kept as text so that 0 differs from no poison: "0" is written as damage 0, an
  // empty text as null.
  open_->poisoned = actor;
  // The hit points after the poison are read when the action closes.
  open_->poison = std::to_string(damage);
}

void RunScene::onEscape(BattleSequenceManager&, Battle::BattleCharacterBase*, int chance, int roll, bool escaped) {
  if (!open_) return;
  Common::JsonWriter json;
  json.beginObject();
  json.key("chance");
  json.integer(chance);
  json.key("roll");
  json.integer(roll);
  json.key("success");
  json.boolean(escaped);
  json.endObject();
  open_->escape = json.text();
}

// Does nothing without an open action, so callers need not test first. Plain names are written as
// strings, while fields that already are JSON text go in raw; writing those as strings would quote
// them a second time. An empty text stands for a missing value and becomes null or an empty array.
void RunScene::closeAction() {
  if (!open_ || !driver_) return;
  const OpenAction& a = *open_;
  Common::JsonWriter json;
  json.beginObject();
  json.key("actor");
  json.string(a.key);
  for (const auto& [k, v] :
       {std::pair{"command", &a.command}, {"skill", &a.skill}, {"item", &a.item}, {"message", &a.message}}) {
    json.key(k);
    if (v->empty())
      json.null();
    else
      json.string(*v);
  }
  json.key("targets");
  json.beginArray();
  for (const std::string& t : a.targets) json.string(t);
  json.endArray();
  json.key("retarget");
  json.raw(a.retarget.empty() ? "null" : a.retarget);
  if (!a.friendTargets.empty()) {
    json.key("friend");
    json.raw(a.friendTargets);
    json.key("enemy");
    json.raw(a.enemyTargets);
  }
  json.key("hits");
  json.beginArray();
  // Read when the action closes: after the knock-out check.
  for (const auto& h : a.hits) Battle::writeHit(json, h);
  json.endArray();
  json.key("recoveries");
  json.raw(a.recoveries.empty() ? "[]" : a.recoveries);
  json.key("popups");
  json.raw(a.popups.empty() ? "[]" : a.popups);
  json.key("itemCount");
  json.raw(a.itemCount.empty() ? "null" : a.itemCount);
  json.key("escape");
  json.raw(a.escape.empty() ? "null" : a.escape);
  json.key("poison");
  if (a.poison.empty() || !a.poisoned) {
    json.null();
  } else {
    json.beginObject();
    json.key("damage");
    json.raw(a.poison);
    json.key("hpAfter");
    json.integer(a.poisoned->HitPoint);
    json.endObject();
  }
  json.endObject();
  if (turns_.empty()) turns_.push_back(Turn{});
  turns_.back().actions.push_back(json.text());
  // a refers into open_, so the reset has to wait until the text is stored.
  open_.reset();
}

void RunScene::onMessage(const std::string& text) { addLog("message", text); }

void RunScene::onSound(const char* name) { addLog("sound", name); }

// A draw can come before the first turn starts and then lands in the Turn pushed by begin. Without
// a character, or with one whose key is empty, writeDraw gets nullptr as the key.
void RunScene::onDraw(const Battle::BattleRandom::Draw& d) {
  if (turns_.empty()) turns_.push_back(Turn{});
  Common::JsonWriter json;
  const std::string key = d.who && driver_ ? driver_->keyOf(d.who) : std::string();
  Battle::writeDraw(json, d, key.empty() ? nullptr : &key);
  turns_.back().draws.push_back(json.text());
}

namespace {

// A list window's entries as [{text, enabled, num}] (num: none without a number).
std::string entriesJson(const Battle::ChoiceWindowDrawer& window) {
  Common::JsonWriter json;
  json.beginArray();
  for (const Battle::ChoiceWindowDrawer::ChoiceItemData& e : window.choiceItemList) {
    json.beginObject();
    json.key("text");
    json.string(e.text);
    json.key("enabled");
    json.boolean(e.enable);
    json.key("num");
    if (e.number)
      json.raw(*e.number);
    else
      json.null();
    json.endObject();
  }
  json.endArray();
  return json.text();
}

}  // namespace

// before is the state ahead of the step; the driver already holds the one after it. The first call
// opens the choice and records both, later calls add only the new state: steps from A to B and
// from B to CommandEnd give A, B, CommandEnd. The record goes into the turn at CommandEnd or
// CommandCancel, and the next call opens a new one.
void RunScene::onMenuStep(BattleSequenceManager& driver, Battle::SelectBattleCommandState before) {
  using MS = Battle::SelectBattleCommandState;
  const Battle::BattleViewer& view = *driver.battleViewer;
  if (!menu_) {
    menu_ = MenuChoice{};
    menu_->hero = driver.commandSelectPlayer ? driver.keyOf(driver.commandSelectPlayer) : std::string();
    menu_->states.push_back(Battle::selectBattleCommandStateName(before));
    menu_->commands = entriesJson(view.battleCommandChoiceWindowDrawer);
  }
  const MS now = driver.battleCommandState;
  menu_->states.push_back(Battle::selectBattleCommandStateName(now));
  // Taken again at each step that ends in the list, so its last view counts; a list not visited is
  // written as null.
  if (now == MS::Skill_SelectSkill) menu_->skills = entriesJson(view.skillSelectWindowDrawer);
  if (now == MS::Item_SelectItem) menu_->items = entriesJson(view.itemSelectWindowDrawer);
  if (now != MS::CommandEnd && now != MS::CommandCancel) return;
  Common::JsonWriter json;
  json.beginObject();
  json.key("hero");
  json.string(menu_->hero);
  json.key("states");
  json.beginArray();
  for (const std::string& state : menu_->states) json.string(state);
  json.endArray();
  for (const auto& [k, v] :
       {std::pair{"commands", &menu_->commands}, {"skills", &menu_->skills}, {"items", &menu_->items}}) {
    json.key(k);
    json.raw(v->empty() ? "null" : *v);
  }
  json.endObject();
  if (turns_.empty()) turns_.push_back(Turn{});
  turns_.back().menus.push_back(json.text());
  menu_.reset();
}

// Turns state into events by comparing the view with what was remembered from the last drawn
// frame: window, result screen, popups, fades and effects. Each part writes its changes to
// timeline_ and then stores the new picture; without that the same change would be reported in
// every frame.
void RunScene::watchTimeline() {
  using Battle::WindowType;
  const Battle::BattleViewer& viewer = *driver_->battleViewer;
  // Frame 0 is the driver's first update after BattleStart (the run's second frame).
  const int frame = frame_ - 2;
  // displayMessageText counts only for these three windows. For the others an empty string takes
  // its place, so a text left over from an earlier message does not produce an event. A new text
  // in the same window is a change as well.
  const bool message = viewer.displayWindow == WindowType::MessageWindow ||
                       viewer.displayWindow == WindowType::CommandTargetPlayerListWindow ||
                       viewer.displayWindow == WindowType::CommandTargetMonsterListWindow;
  std::pair<WindowType, std::string> shown{viewer.displayWindow, message ? viewer.displayMessageText : std::string()};
  if (!shownWindow_ || *shownWindow_ != shown) {
    Common::JsonWriter json;
    json.beginObject();
    json.key("frame");
    json.integer(frame);
    json.key("kind");
    json.string("window");
    json.key("window");
    json.string(Battle::windowTypeName(shown.first));
    json.key("text");
    json.string(shown.second);
    json.endObject();
    // The window at the battle's start (none) is no change.
    if (shownWindow_ || shown.first != WindowType::None) timeline_.push_back(json.text());
    shownWindow_ = std::move(shown);
  }
  // Popups leave from anywhere in the list and join at its end (or the whole list is
  // replaced): those of the last frame found again in order stayed.
  std::vector<SeenPopup> now;
  for (const Battle::BattleDamageTextInfo& info : viewer.damageTextList)
    if (info.textInfo) now.push_back({info.targetCharacter, info.type, info.text});
  std::size_t at = 0;
  const auto event = [&](const char* what, const SeenPopup& p) {
    Common::JsonWriter json;
    json.beginObject();
    json.key("frame");
    json.integer(frame);
    json.key("kind");
    json.string("popup");
    json.key("event");
    json.string(what);
    json.key("target");
    json.string(driver_->keyOf(p.target));
    json.key("type");
    json.string(Battle::damageTextTypeName(p.type));
    json.key("text");
    json.string(p.text);
    json.endObject();
    timeline_.push_back(json.text());
  };
  // The result screen's state, from its start.
  if (const std::string name = driver_->resultViewer->stateName(); !name.empty() && name != resultState_) {
    Common::JsonWriter json;
    json.beginObject();
    json.key("frame");
    json.integer(frame);
    json.key("kind");
    json.string("resultScreen");
    json.key("state");
    json.string(name);
    json.endObject();
    timeline_.push_back(json.text());
    resultState_ = name;
  }
  // at walks now while the old list is run through in order. Last frame A, B, C and now B, C, D: A
  // differs from B and ends, B and C match and take at to 2, and D, left over, starts.
  for (const SeenPopup& p : popups_) {
    if (at < now.size() && now[at] == p)
      ++at;
    else
      event("end", p);
  }
  for (std::size_t i = at; i < now.size(); ++i) event("start", now[i]);
  popups_ = std::move(now);

  // A fade is identified by battler and direction together, so one that turns from out to in is
  // reported as the end of "out" and the start of "in". The directions are compared as pointers,
  // not as text, so these two literals must stay their only source.
  std::vector<std::pair<const Battle::BattleCharacterBase*, const char*>> fades;
  for (const Battle::BattleCharacterBase* c : viewer.fadeoutEnemyList) fades.emplace_back(c, "out");
  for (const Battle::BattleCharacterBase* c : viewer.fadeinEnemyList) fades.emplace_back(c, "in");
  const auto fadeEvent = [&](const char* what, const std::pair<const Battle::BattleCharacterBase*, const char*>& f) {
    Common::JsonWriter json;
    json.beginObject();
    json.key("frame");
    json.integer(frame);
    json.key("kind");
    json.string("fade");
    json.key("target");
    json.string(driver_->keyOf(f.first));
    json.key("dir");
    json.string(f.second);
    json.key("event");
    json.string(what);
    json.endObject();
    timeline_.push_back(json.text());
  };
  for (const auto& f : fades_)
    if (std::find(fades.begin(), fades.end(), f) == fades.end()) fadeEvent("end", f);
  for (const auto& f : fades)
    if (std::find(fades_.begin(), fades_.end(), f) == fades_.end()) fadeEvent("start", f);
  fades_ = std::move(fades);

  // An effect starts when it plays after not playing, under another record, or rewound.
  const Engine::EffectDrawer* drawers[] = {viewer.playerEffectDrawer.get(), viewer.monsterEffectDrawer.get()};
  const char* const sides[] = {"player", "monster"};
  for (int i = 0; i < 2; ++i) {
    SeenEffect seen;
    if (drawers[i]) seen = {drawers[i]->rom, drawers[i]->rom && !drawers[i]->isEndPlaying, drawers[i]->nowFrame};
    SeenEffect& was = effects_[i];
    const auto effectEvent = [&](const char* what, const Common::Rom::Effect* rom) {
      Common::JsonWriter json;
      json.beginObject();
      json.key("frame");
      json.integer(frame);
      json.key("kind");
      json.string("effect");
      json.key("side");
      json.string(sides[i]);
      json.key("effect");
      if (rom)
        json.string(rom->name);
      else
        json.null();
      json.key("event");
      json.string(what);
      json.endObject();
      timeline_.push_back(json.text());
    };
    // A restart is told by a changed record or a falling frame: an effect last seen at frame 12
    // and now at 3 gives an end and a start in the same frame, the end under the old record.
    const bool restarted = seen.playing && was.playing && (seen.rom != was.rom || seen.frame < was.frame);
    if (was.playing && (!seen.playing || restarted)) effectEvent("end", was.rom);
    if (seen.playing && (!was.playing || restarted)) effectEvent("start", seen.rom);
    was = seen;
  }
}

// Counts references gained since start recorded the textures. A texture going from 2 to 3 adds 1,
// a new one with 2 adds 2, and one that fell from 3 to 1 adds 0, as max keeps losses from
// cancelling gains elsewhere.
int RunScene::imagesHeldSinceStart() const {
  if (!Engine::Graphics::sInstance) return 0;
  int held = 0;
  for (const auto& [id, def] : Engine::Graphics::sInstance->mTextureDictionary) {
    int before = 0;
    for (const auto& [bid, count] : imagesBefore_)
      if (bid == id) before = count;
    held += std::max(0, def.refCount - before);
  }
  return held;
}

// The open action is closed before the last turn's end is taken, and outcome and state are read
// before ReleaseImageData. takeOutput follows the release so that lines written by it still reach
// the log, and imagesHeld, computed later, counts only what the release left behind.
void RunScene::stop(const char* why) {
  BattleSequenceManager& d = *driver_;
  closeAction();
  if (!turns_.empty() && turns_.back().end.empty()) turns_.back().end = battlersJson();
  const Battle::BattleResultState outcome = d.BattleResult();
  const Battle::BattleState state = d.battleState;
  d.ReleaseImageData();
  takeOutput();
  Common::JsonWriter json;
  json.beginObject();
  json.key("seed");
  json.integer(static_cast<std::int64_t>(options_.seed));
  json.key("battleType");
  json.string(game_.IsBattle2D() ? "CLASSIC" : "MODERN");
  json.key("battlers");
  json.raw(battlersAtStart_.empty() ? "[]" : battlersAtStart_);
  json.key("turns");
  json.beginArray();
  for (const Turn& t : turns_) {
    json.beginObject();
    json.key("turn");
    json.integer(t.number);
    for (const auto& [k, v] :
         {std::pair{"recoveries", &t.recoveries}, {"commands", &t.commands}, {"order", &t.order}}) {
      json.key(k);
      json.raw(v->empty() ? "[]" : *v);
    }
    json.key("menus");
    json.beginArray();
    for (const std::string& m : t.menus) json.raw(m);
    json.endArray();
    json.key("actions");
    json.beginArray();
    for (const std::string& action : t.actions) json.raw(action);
    json.endArray();
    json.key("randomDraws");
    json.beginArray();
    for (const std::string& draw : t.draws) json.raw(draw);
    json.endArray();
    json.key("end");
    json.raw(t.end.empty() ? "[]" : t.end);
    json.endObject();
  }
  json.endArray();
  json.key("outcome");
  json.string(Battle::battleResultName(outcome));
  json.key("stopped");
  json.string(why);
  json.key("state");
  json.beginObject();
  json.key("state");
  json.integer(static_cast<int>(state));
  json.key("stateName");
  json.string(Battle::battleStateName(state));
  json.endObject();
  json.key("frames");
  json.integer(frame_);
  json.key("stageLoadFrames");
  json.integer(stageLoadFrames_);
  json.key("rewards");
  Battle::writeRewards(json, d);
  json.key("party");
  if (game_.data && game_.data->party) {
    json.beginObject();
    Common::JsonFieldSink sink(json);
    game_.data->party->describe(sink);
    json.endObject();
  } else {
    json.null();
  }
  json.key("imagesHeld");
  json.integer(imagesHeldSinceStart());
  json.key("log");
  json.beginArray();
  for (const std::string& entry : log_) json.raw(entry);
  json.endArray();
  json.key("timeline");
  json.beginArray();
  for (const std::string& entry : timeline_) json.raw(entry);
  json.endArray();
  json.key("events");
  json.raw(eventsJson());
  json.endObject();
  result_.json = json.text();
  result_.done = true;
  d.setObserver(nullptr);
  if (host::Runtime* runtime = host::Runtime::current()) runtime->requestQuit();
}

// ---------------------------------------------------------------- battle events

void RunScene::beginEventEntry(Common::JsonWriter& json) const {
  // The object is left open: the caller adds its own keys and must call endObject. frame is the
  // run's own count, while the timeline's is 2 lower, so frame 10 here is frame 8 there.
  json.beginObject();
  json.key("frame");
  json.integer(frame_);
  json.key("state");
  json.string(driver_ ? Battle::battleStateName(driver_->battleState) : "");
}

void RunScene::onEventTrigger(Common::Rom::Script::Trigger trigger) {
  Common::JsonWriter json;
  beginEventEntry(json);
  json.key("trigger");
  json.string(Common::enumName(trigger));
  json.endObject();
  triggers_.push_back(json.text());
}

// Only changes are recorded: with the flag at false, reports of true, true, false give two
// entries, true and false.
void RunScene::onEventsBusy(bool busy) {
  if (lastBusy_ == busy) return;
  lastBusy_ = busy;
  Common::JsonWriter json;
  beginEventEntry(json);
  json.key("busy");
  json.boolean(busy);
  json.endObject();
  busy_.push_back(json.text());
}

namespace {

void writeValues(Common::JsonWriter& json, const Battle::BattlerValues& v) {
  json.beginObject();
  json.key("hp");
  json.integer(v.hp);
  json.key("mp");
  json.integer(v.mp);
  json.key("maxHp");
  json.integer(v.maxHp);
  json.key("maxMp");
  json.integer(v.maxMp);
  json.key("ailments");
  json.integer(v.status);
  json.endObject();
}

}  // namespace

void RunScene::onServiceCall(const Battle::ServiceCall& call) {
  Common::JsonWriter json;
  beginEventEntry(json);
  json.key("op");
  json.string(call.op);
  json.key("battler");
  if (call.battler.empty())
    json.null();
  else
    json.string(call.battler);
  json.key("before");
  writeValues(json, call.before);
  json.key("after");
  writeValues(json, call.after);
  json.key("popup");
  if (call.popup) {
    json.beginObject();
    json.key("type");
    json.string(Battle::damageTextTypeName(call.popupType));
    json.key("text");
    json.string(call.popupText);
    json.endObject();
  } else {
    json.null();
  }
  json.endObject();
  services_.push_back(json.text());
}

// Polled after each frame: a runner that starts and ends in one frame is not seen, which a
// battle event cannot do (a runner starts in the state machine, after the host's step).
void RunScene::watchRunners() {
  // Compares the runners now running with running_, those known from earlier frames: first the
  // ones gone are reported as ended, then new ones as started. If battleEvents is no MapScene, now
  // stays empty and the field's runners are not looked at.
  if (!driver_) return;
  auto* host = dynamic_cast<Field::MapScene*>(driver_->battleEvents.get());
  auto* field = Field::MapScene::fromGame(&game_);
  // Each running runner with the scene whose registry holds it.
  std::vector<std::pair<std::shared_ptr<Field::ScriptRunner>, const char*>> now;
  const auto running = [](const auto& r) { return r && r->state() == Field::ScriptRunner::ScriptState::Running; };
  if (host)
    for (const auto& r : host->runnerDic.getList())
      if (running(r)) now.emplace_back(r, "battle");
  // Field runners lent to the battle act on the host.
  if (host && field)
    for (const auto& r : field->runnerDic.getList())
      if (running(r) && r->owner == host) now.emplace_back(r, "field");
  // entry is a run of JSON members without braces. It goes in just before the closing brace, so
  // {"what":"started"} and "owner":"field" join to {"what":"started","owner":"field"}. The text
  // must therefore end in that brace.
  const auto report = [this](const std::string& what, const std::string& entry) {
    Common::JsonWriter json;
    beginEventEntry(json);
    json.key("what");
    json.string(what);
    json.endObject();
    std::string text = json.text();
    text.insert(text.size() - 1, "," + entry);
    runners_.push_back(text);
  };
  // A runner already destroyed locks to null and counts as ended, as does one still alive but not
  // running. The entry saved at its start is used because the runner may be gone. erase returns
  // the next position, so it is advanced only in the other branch.
  for (auto it = running_.begin(); it != running_.end();) {
    auto r = it->runner.lock();
    if (r && std::any_of(now.begin(), now.end(), [&](const auto& n) { return n.first == r; })) {
      ++it;
      continue;
    }
    report("ended", it->entry);
    it = running_.erase(it);
  }
  for (const auto& [r, owner] : now) {
    const bool seen = std::any_of(running_.begin(), running_.end(),
                                  [&r](const SeenRunner& seenRunner) { return seenRunner.runner.lock() == r; });
    if (seen) continue;
    Common::JsonWriter json;
    json.beginObject();
    json.key("event");
    if (r->mapChr && r->mapChr->rom)
      json.string(r->mapChr->rom->name);
    else
      json.null();
    json.key("trigger");
    json.string(Common::enumName(r->Trigger()));
    json.key("owner");
    json.string(owner);
    json.endObject();
    std::string entry = json.text();
    // Cuts off the outer braces, leaving the bare members that report needs.
    entry = entry.substr(1, entry.size() - 2);
    running_.push_back({r, entry});
    report("started", entry);
  }
}

// Joins the recorded lists with the locks as they stand at the moment of the call. The battle lock
// is null unless battleEvents is a MapScene, and the field lock is null when the game has no field
// scene.
std::string RunScene::eventsJson() const {
  Common::JsonWriter json;
  json.beginObject();
  auto* host = driver_ ? dynamic_cast<Field::MapScene*>(driver_->battleEvents.get()) : nullptr;
  json.key("host");
  json.string(host ? "battle" : "null");
  for (const auto& [k, list] :
       {std::pair{"triggers", &triggers_}, {"runners", &runners_}, {"busy", &busy_}, {"services", &services_}}) {
    json.key(k);
    json.beginArray();
    for (const std::string& entry : *list) json.raw(entry);
    json.endArray();
  }
  json.key("locks");
  json.beginObject();
  json.key("field");
  if (auto* field = Field::MapScene::fromGame(&game_))
    json.integer(field->playerLocked());
  else
    json.null();
  json.key("battle");
  if (host)
    json.integer(host->playerLocked());
  else
    json.null();
  json.endObject();
  json.endObject();
  return json.text();
}

}  // namespace orvel_battle
