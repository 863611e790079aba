#pragma once
// The battle event host's world: the battle fixture's catalog and graphics, a game with the
// play data of a new game, the game's field scene (its common events loaded) whose runners
// are the real interpreter over a table the test can extend, and the real driver making the
// real host.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/game_main.h"
#include "battle/battle_event_controller.h"
#include "battle_fixture.h"
#include "data/event.h"
#include "data/game_data_manager.h"
#include "data/script.h"
#include "data/system_data.h"
#include "field/map_character.h"
#include "field/map_engine.h"
#include "field/map_scene.h"
#include "field/tick_source.h"
#include "script/command_table.h"
#include "script/script_runner.h"
#include "script/script_runner_maker.h"
#include "services/input.h"

namespace event_host_test {

using namespace battle_test;
using Battle::BattleEventController;
using Battle::BattleResultState;
using Battle::BattleState;
using Command = Common::Rom::Script::Command;
using Kind = Command::FuncType;
using Trigger = Common::Rom::Script::Trigger;
using Cond = Common::Rom::Event::Condition;

inline Command line(Kind kind, std::initializer_list<int> ints = {}) {
  Command c(kind);
  for (int v : ints) c.pushAttr(v);
  return c;
}

class EventHostTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    Engine::GameMain::reset();
    Field::ScriptRunner::reset();
    Field::MapEngine::reset();
    Script::BattleEventController::reset();
    Engine::GameMain::setElapsedTime(1.0f / 60.0f);
    Engine::Input::Initialize(nullptr);
    Common::Catalog::sInstance = catalog.get();
    game = std::make_unique<Engine::GameMain>();
    game->catalog = catalog.get();
    game->data = std::make_unique<Common::GameDataManager>();
    game->data->inititalize(*catalog);
    // COMMENT lines record "text@event" (the event's name) and go on.
    table.set(Kind::COMMENT, [this](Script::ScriptRunner& r, const Command&) { recorded.push_back(r.lockName()); });
    // BLANK lines hold their script until release() (one line at a time).
    table.set(Kind::BLANK, [this](Script::ScriptRunner& r, const Command&) {
      held = true;
      r.waiter = [this] { return held; };
    });
  }
  void TearDown() override {
    driver.reset();
    if (game) game->mapScene.reset();
    game.reset();
    Engine::Input::reset();
    Script::BattleEventController::reset();
    Engine::GameMain::reset();
    BattleTest::TearDown();
  }

  void release() { held = false; }

  // A hero of the play data's party, from a new record.
  Common::GameData::Hero& hero(const std::string& name, int hp = 20) {
    Common::Rom::Hero& rom = addHeroRecord(name);
    Common::GameData::Party& p = *game->data->party;
    p.members.push_back(Common::GameData::Party::createHeroFromRom(*catalog, rom));
    Common::GameData::Hero& h = *p.members.back();
    h.hitpoint = hp;
    return h;
  }

  const Common::Rom::Script& script(Trigger trigger, std::vector<Command> code) {
    auto& s = add<Common::Rom::Script>("script");
    s.trigger = trigger;
    s.commands = std::move(code);
    return s;
  }

  // An event record with one page per script given (conditions per page).
  Common::Rom::Event& event(const std::string& name, std::vector<const Common::Rom::Script*> pages,
                            std::vector<std::vector<Cond>> conds = {}) {
    auto& ev = add<Common::Rom::Event>(name);
    for (std::size_t i = 0; i < pages.size(); ++i) {
      Common::Rom::Event::Sheet sheet;
      if (pages[i]) sheet.script = pages[i]->guId;
      if (i < conds.size()) sheet.condList = conds[i];
      ev.sheetList.push_back(std::move(sheet));
    }
    return ev;
  }

  // A battle event of one page running that script.
  Common::Rom::Event& battleEvent(const std::string& name, Trigger trigger, std::vector<Command> code,
                                  std::vector<Cond> conds = {}) {
    Common::Rom::Event& ev = event(name, {&script(trigger, std::move(code))}, {std::move(conds)});
    settings->battleEvents.push_back(ev.guId);
    return ev;
  }

  // A common event of the field (made when the field is).
  Common::Rom::Event& commonEvent(const std::string& name, std::vector<Command> code) {
    Common::Rom::Event& ev = event(name, {&script(Trigger::NONE, std::move(code))});
    settings->commonEvents.push_back(ev.guId);
    return ev;
  }

  static Cond phase(int p) {
    Cond c;
    c.type = Cond::Type::COND_TYPE_BATTLE;
    c.option = p;
    return c;
  }
  static Cond switchOn(int index) {
    Cond c;
    c.type = Cond::Type::COND_TYPE_SWITCH;
    c.index = index;
    return c;
  }

  // The game's field scene, with the real interpreter over table.
  Field::MapScene& makeField() {
    Field::MapScene::Makers m;
    m.runner = Script::runnerMaker(&table);
    m.ticks = std::make_shared<Field::ScriptTicks>();
    m.seed = 1;
    game->mapScene = std::make_unique<Field::MapScene>(*game, std::move(m));
    return field();
  }
  Field::MapScene& field() { return *Field::MapScene::fromGame(game.get()); }

  // The real driver of the game, making the real host; the view is the driver's base
  // unless one is given.
  BattleSequenceManager& makeBattleDriver(BattleSequenceManager::Makers makers = {}) {
    if (!game->mapScene) makeField();
    makers.events = &BattleEventController::make;
    makers.seed = 1;
    driver = std::make_unique<BattleSequenceManager>(game.get(), catalog.get(), std::move(makers));
    driver->setObserver(&watcher);
    return *driver;
  }
  void startBattle(const std::vector<Guid>& monsters, bool gameoverOnLose = true) {
    driver->BattleStart(*game->data->party, monsters, {}, true, gameoverOnLose, {});
  }
  BattleEventController& host() { return *dynamic_cast<BattleEventController*>(driver->battleEvents.get()); }

  // One battle frame: the driver's update and draw.
  void frame() {
    driver->Update();
    driver->Draw();
  }
  // Frames until pred holds (false after max frames).
  bool runUntil(const std::function<bool()>& pred, int max = 3000) {
    for (int i = 0; i < max; ++i) {
      if (pred()) return true;
      frame();
    }
    return pred();
  }
  bool runToState(BattleState s, int max = 3000) {
    return runUntil([&] { return driver->battleState == s; }, max);
  }
  // Frames until the battle has ended, decide pressed every other frame on the result screen.
  bool runToEnd(int max = 3000) {
    for (int i = 0; i < max && driver->isPlayingBattleEffect; ++i) {
      const bool press = driver->battleState == BattleState::Result && i % 2 == 0;
      Engine::Input::ChangeInput(press ? Engine::Input::KeyStates::DECIDE : Engine::Input::KeyStates::NONE);
      frame();
    }
    Engine::Input::ChangeInput(Engine::Input::KeyStates::NONE);
    return !driver->isPlayingBattleEffect;
  }
  int count(const std::string& what) const {
    return static_cast<int>(std::count(recorded.begin(), recorded.end(), what));
  }

  Script::CommandTable table = Script::CommandTable::standard();
  std::vector<std::string> recorded;
  bool held = false;
  std::unique_ptr<Engine::GameMain> game;
};

}  // namespace event_host_test
