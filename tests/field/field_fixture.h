#pragma once
// Shared pieces of the field tests: a journal that the recording stand-ins write to, runners
// whose step result and state the test sets, windows, sprites and a battle driver that log
// every call, and a game owner holding a small catalog and the play data of a new game.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/game_main.h"
#include "binding/vantor_entry.h"
#include "data/catalog.h"
#include "data/console_log.h"
#include "data/event.h"
#include "data/game_data_manager.h"
#include "data/game_settings.h"
#include "data/map.h"
#include "data/script.h"
#include "data/start_settings.h"
#include "data/system_data.h"
#include "field/battle_sequence_manager.h"
#include "field/field_windows.h"
#include "field/map_character.h"
#include "field/map_engine.h"
#include "field/map_scene.h"
#include "field/script_runner.h"
#include "field/sprite_manager.h"
#include "field/stand_ins.h"
#include "services/graphics.h"

namespace field_test {

namespace Common = Orvel::Common;
using Orvel::Field::MapCharacter;
using Orvel::Field::MapScene;
using Orvel::Field::ScriptRunner;
using Trigger = Common::Rom::Script::Trigger;

struct Journal {
  std::vector<std::string> events;
  void add(const std::string& e) { events.push_back(e); }
};

// A runner whose steps the test scripts: each Update logs "<name> step" and answers
// `finishes`; its state is what the test sets (Running unless told).
class RecordingRunner : public ScriptRunner {
 public:
  RecordingRunner(Journal& j, std::string name, MapScene* owner, std::shared_ptr<MapCharacter> chr,
                  const Common::Rom::Script* script)
      : ScriptRunner(owner, std::move(chr), script), j_(j), name_(std::move(name)) {}
  bool Update() override {
    j_.add(name_ + " step");
    if (onStep) onStep();
    return finishes;
  }
  bool Run() override { return false; }
  void finalize() override { j_.add(name_ + " finalize"); }
  void Pause(bool) override { j_.add(name_ + " pause"); }
  void Resume(bool) override { j_.add(name_ + " resume"); }
  void save(Common::GameData::Event&) const override {}
  void load(const Common::GameData::Event&) override {}
  ScriptState state() const override { return runState; }

  bool finishes = false;
  ScriptState runState = ScriptState::Running;
  std::function<void()> onStep;

 private:
  Journal& j_;
  std::string name_;
};

template <class Base>
class RecordingWindow : public Base {
 public:
  RecordingWindow(Journal& j, std::string name) : j_(j), name_(std::move(name)) {}
  void initialize(MapScene&, const Orvel::Field::FieldWindowResources&) override { j_.add(name_ + " initialize"); }
  void Update() override { j_.add(name_ + " update"); }
  void Draw() override { j_.add(name_ + " draw"); }
  bool isVisible() const override { return visible; }
  bool visible = false;

 protected:
  Journal& j_;
  std::string name_;
};

class RecordingMessage : public RecordingWindow<Orvel::Field::StandIn::MessageWindow> {
 public:
  using RecordingWindow::RecordingWindow;
  void setKeepWindow(bool keep) override { j_.add(name_ + (keep ? " keep" : " no keep")); }
};

class RecordingMenu : public RecordingWindow<Orvel::Field::StandIn::MenuController> {
 public:
  using RecordingWindow::RecordingWindow;
  void Show() override { j_.add(name_ + " show"); }
  void RefreshPartyChr() override { j_.add(name_ + " refresh"); }
};

class RecordingSprites : public Orvel::Field::StandIn::SpriteManager {
 public:
  explicit RecordingSprites(Journal& j) : j_(j) {}
  void Update() override { j_.add("sprites update"); }
  void Draw(int min, int max) override { j_.add("sprites draw " + std::to_string(min) + "-" + std::to_string(max)); }
  void Clear() override { j_.add("sprites clear"); }

 private:
  Journal& j_;
};

class RecordingBattle : public Orvel::Field::BattleSequenceManagerStandIn {
 public:
  explicit RecordingBattle(Journal& j) : j_(j) {}
  void Update() override { j_.add("battle update"); }
  void Draw() override { j_.add("battle draw"); }
  void finalize() override { j_.add("battle finalize"); }
  // The stage takes prepareFrames frames, so a map change spans frames.
  Vantor::Coroutine prepare() override {
    for (int i = 0; i < prepareFrames; ++i) co_await Vantor::NextFrame{};
  }
  int prepareFrames = 2;

 private:
  Journal& j_;
};

// Makers whose windows, sprites and battle driver log into j.
inline MapScene::Makers recordingMakers(Journal& j) {
  using namespace Orvel::Field;
  MapScene::Makers m;
  m.menu = [&j](MapScene&) { return std::make_unique<RecordingMenu>(j, "menu"); };
  m.message = [&j](MapScene&) { return std::make_unique<RecordingMessage>(j, "message"); };
  m.choices = [&j](MapScene&) { return std::make_unique<RecordingWindow<StandIn::ChoicesWindow>>(j, "choices"); };
  m.money = [&j](MapScene&) { return std::make_unique<RecordingWindow<StandIn::MoneyWindow>>(j, "money"); };
  m.shop = [&j](MapScene&) { return std::make_unique<RecordingWindow<StandIn::ShopWindow>>(j, "shop"); };
  m.inputString = [&j](MapScene&) { return std::make_unique<RecordingWindow<StandIn::InputStringWindow>>(j, "input"); };
  m.trash = [&j](MapScene&) { return std::make_unique<RecordingWindow<StandIn::ItemTrashController>>(j, "trash"); };
  m.toast = [&j](MapScene&) { return std::make_unique<RecordingWindow<StandIn::ToastWindow>>(j, "toast"); };
  m.sprites = [&j](MapScene&) { return std::make_unique<RecordingSprites>(j); };
  m.battle = [&j](MapScene&, Orvel::Engine::GameMain*, Common::Catalog*) {
    return std::make_unique<RecordingBattle>(j);
  };
  m.ticks = std::make_shared<ScriptTicks>();
  m.seed = 1;
  return m;
}

// The statics the field and the frame touch, back to start-up around every test.
class FieldTest : public ::testing::Test {
 protected:
  void SetUp() override { resetStatics(); }
  void TearDown() override {
    scenes.clear();
    game.reset();
    resetStatics();
  }
  static void resetStatics() {
    Orvel::Engine::GameMain::reset();
    Orvel::Field::ScriptRunner::reset();
    Orvel::Field::MapEngine::reset();
    Common::Catalog::reset();
    Common::Rom::Map::reset();
    Common::GameData::SystemData::reset();
    Common::GameDataManager::reset();
    Common::Rom::GameSettings::reset();
    Vantor::Entry::reset();
  }

  // A game owner with a catalog of the project settings and, unless told, one map, and the
  // play data of a new game that starts on it at (3, 4) facing left.
  void makeGame(bool withMap = true) {
    catalog = std::make_unique<Common::Catalog>();
    Common::Catalog::sInstance = catalog.get();
    if (withMap) {
      auto m = std::make_unique<Common::Rom::Map>();
      m->guId = kMap;
      m->name = "Field";
      map = m.get();
      catalog->addItem(std::move(m), Common::Catalog::OVERWRITE_RULES::ALWAYS);
      catalog->getGameSettings()->startMap = kMap;
    }
    game = std::make_unique<Orvel::Engine::GameMain>();
    game->catalog = catalog.get();
    game->data = std::make_unique<Common::GameDataManager>();
    game->data->inititalize(*catalog);
  }

  // A field scene of the game, with recording makers; map changes are kept to be stepped.
  MapScene& makeScene() {
    MapScene::Makers m = recordingMakers(journal);
    m.startRoutine = [this](Vantor::Coroutine r) { routines.push_back(std::move(r)); };
    scenes.push_back(std::make_unique<MapScene>(*game, std::move(m)));
    return *scenes.back();
  }

  // A script record of that trigger, kept by the test.
  const Common::Rom::Script* script(Trigger trigger) {
    auto s = std::make_unique<Common::Rom::Script>();
    s->guId = Common::Guid::NewGuid();
    s->trigger = trigger;
    scripts.push_back(std::move(s));
    return scripts.back().get();
  }

  // A recording runner of that trigger, registered under its script's GUID.
  std::shared_ptr<RecordingRunner> addRunner(MapScene& scene, const std::string& name, Trigger trigger,
                                             std::shared_ptr<MapCharacter> chr = nullptr) {
    auto r = std::make_shared<RecordingRunner>(journal, name, &scene, std::move(chr), script(trigger));
    scene.runnerDic.Add(r->key, r);
    return r;
  }

  // Runs every kept map change to its end (at most n frames).
  void finishRoutines(int n = 100) {
    for (int i = 0; i < n && !routines.empty(); ++i)
      std::erase_if(routines, [](Vantor::Coroutine& r) { return !r.step(); });
  }

  inline static const Common::Guid kMap = *Common::Guid::Parse("10000000-0000-0000-0000-0000000000aa");
  Journal journal;
  std::unique_ptr<Common::Catalog> catalog;
  Common::Rom::Map* map = nullptr;
  std::unique_ptr<Orvel::Engine::GameMain> game;
  std::vector<std::unique_ptr<MapScene>> scenes;
  std::vector<std::unique_ptr<Common::Rom::Script>> scripts;
  std::vector<Vantor::Coroutine> routines;
};

}  // namespace field_test
