#pragma once
// The headless script harness: a field scene over the fixture map whose runners are the real
// interpreter, at frame factor 1, with seeded random numbers, the clock that only script
// lines move (1,000 ticks a line), a key feed, and handler doubles for command kinds whose
// family is not built yet. The command tests build on it:
//
//   start();                                  // game, scene (and the map entered)
//   table.set(Kind::MESSAGE, myHandler);      // or recordKind / waitKind doubles
//   auto r = runner(Trigger::AUTO, {line(Kind::WAIT), line(Kind::END)}, character("Sign"));
//   r->Run(); frame();                        // or step() for one ProcScript
//   EXPECT_EQ(recorded, ...); EXPECT_EQ(scene().playerLocked(), 0);
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <initializer_list>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_main.h"
#include "data/character.h"
#include "data/event.h"
#include "data/json_writer.h"
#include "data/script.h"
#include "field/field_fixture.h"
#include "script/battle_event_controller.h"
#include "script/command_table.h"
#include "script/script_runner.h"
#include "script/script_runner_maker.h"
#include "services/input.h"
#include "support/json_value.h"

namespace script_test {

namespace Common = Orvel::Common;
using Orvel::Field::MapCharacter;
using Orvel::Field::MapScene;
using Orvel::Script::CommandTable;
using Orvel::Script::Line;
using Orvel::Script::ScriptRunner;
using Command = Common::Rom::Script::Command;
using Kind = Command::FuncType;
using Keys = Orvel::Engine::Input::KeyStates;
using State = ScriptRunner::ScriptState;
using Trigger = Common::Rom::Script::Trigger;

// A line of that kind with integer attributes.
inline Command line(Kind kind, std::initializer_list<int> ints = {}) {
  Command c(kind);
  for (int v : ints) c.pushAttr(v);
  return c;
}
// A line of a raw kind value (one outside the enumeration, as a damaged file may hold).
inline Command rawLine(int kind) { return Command(static_cast<Kind>(kind)); }
// n lines of a kind.
inline std::vector<Command> lines(Kind kind, int n) { return std::vector<Command>(static_cast<size_t>(n), line(kind)); }

class ScriptHarness : public field_test::FieldTest {
 protected:
  void SetUp() override {
    FieldTest::SetUp();
    Orvel::Script::BattleEventController::reset();
    Orvel::Engine::GameMain::setElapsedTime(1.0f / 60.0f);
    Orvel::Engine::Input::Initialize(nullptr);
  }
  void TearDown() override {
    scene_ = nullptr;
    FieldTest::TearDown();
    Orvel::Engine::Input::reset();
    Orvel::Script::BattleEventController::reset();
  }

  // The game with the fixture map, and a field scene whose runners dispatch through table;
  // with enterMap the scene has changed to the map (hero at (3, 4)).
  MapScene& start(bool enterMap = true) {
    makeGame();
    MapScene::Makers m = field_test::recordingMakers(journal);
    m.startRoutine = [this](Vantor::Coroutine r) { routines.push_back(std::move(r)); };
    m.runner = Orvel::Script::runnerMaker(&table);
    scenes.push_back(std::make_unique<MapScene>(*game, std::move(m)));
    scene_ = scenes.back().get();
    if (enterMap) {
      MapScene::ChangeMapParams p = MapScene::defaultParams;
      p.guid = kMap;
      p.x = 3;
      p.y = 4;
      scene_->ChangeMap(p);
      finishRoutines();
    }
    return *scene_;
  }
  MapScene& scene() { return *scene_; }

  // An event character named name on cell (x, z), with an event record of its own.
  std::shared_ptr<MapCharacter> character(const std::string& name, int x = 0, int z = 0) {
    auto ev = std::make_unique<Common::Rom::Event>();
    ev->guId = Common::Guid::NewGuid();
    ev->name = name;
    auto chr = std::make_shared<MapCharacter>(ev.get());
    chr->setPosition(static_cast<float>(x), static_cast<float>(z));
    events.push_back(std::move(ev));
    return chr;
  }

  const Common::Rom::Script* scriptOf(Trigger trigger, std::vector<Command> code) {
    auto s = std::make_unique<Common::Rom::Script>();
    s->guId = Common::Guid::NewGuid();
    s->trigger = trigger;
    s->commands = std::move(code);
    scripts.push_back(std::move(s));
    return scripts.back().get();
  }

  // A runner of the scene over a new script; registered (at the end of the run order)
  // unless told.
  std::shared_ptr<ScriptRunner> runner(Trigger trigger, std::vector<Command> code,
                                       std::shared_ptr<MapCharacter> chr = nullptr, bool registered = true) {
    auto r = std::make_shared<ScriptRunner>(scene_, std::move(chr), scriptOf(trigger, std::move(code)), &table);
    if (registered) scene_->runnerDic.Add(r->key, r);
    return r;
  }
  bool registered(const std::shared_ptr<ScriptRunner>& r) { return scene_->runnerDic.Item(r->key) == r; }

  // ---- handler doubles ----
  // Lines of kind record "KIND@index" into recorded.
  void recordKind(Kind kind) {
    table.set(kind, [this](ScriptRunner& r, const Command& c) {
      recorded.push_back(Common::enumName(c.type) + "@" + std::to_string(r.cur));
    });
  }
  // Lines of kind record themselves and install a waiter that is true for its first polls
  // polls (0: done at its first poll); each poll is recorded as "poll".
  void waitKind(Kind kind, int polls) {
    table.set(kind, [this, polls](ScriptRunner& r, const Command& c) {
      recorded.push_back(Common::enumName(c.type) + "@" + std::to_string(r.cur));
      auto left = std::make_shared<int>(polls);
      r.waiter = [this, left] {
        recorded.push_back("poll");
        return (*left)-- > 0;
      };
    });
  }

  // ---- the frame ----
  // The keys the next frames see, one entry a frame; the last one stays.
  void feedKeys(std::initializer_list<Keys> keys) { keyFeed.insert(keyFeed.end(), keys); }
  // One field frame with the next keys of the feed.
  void frame() {
    if (!keyFeed.empty()) {
      currentKeys = keyFeed.front();
      keyFeed.pop_front();
    }
    Orvel::Engine::Input::ChangeInput(currentKeys);
    scene_->Update();
  }
  // One script pass alone.
  bool step() { return scene_->ProcScript(true); }

  // What fn wrote to standard output (the lock trace), line by line.
  static std::vector<std::string> stdoutOf(const std::function<void()>& fn) {
    testing::internal::CaptureStdout();
    fn();
    std::istringstream in(testing::internal::GetCapturedStdout());
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }

  // The scene's state report members ("field", "scripts"), the scene run as GameMain's map.
  testing_support::JsonValue stateReport() {
    game->nowScene = Orvel::Engine::GameMain::Scenes::MAP;
    std::unique_ptr<Orvel::Engine::MapScene> saved = std::move(game->mapScene);
    // Lent to the game for the report and taken back.
    for (auto& s : scenes)
      if (s.get() == scene_) game->mapScene = std::move(s);
    Common::JsonWriter w;
    w.beginObject();
    scene_->writeState(w);
    w.endObject();
    for (auto& s : scenes)
      if (!s) s.reset(static_cast<MapScene*>(game->mapScene.release()));
    game->mapScene = std::move(saved);
    return *testing_support::parseJson(w.text());
  }

  CommandTable table = CommandTable::standard();
  std::vector<std::string> recorded;
  std::vector<std::unique_ptr<Common::Rom::Event>> events;
  std::deque<Keys> keyFeed;
  Keys currentKeys = Keys::NONE;

 private:
  MapScene* scene_ = nullptr;
};

}  // namespace script_test
