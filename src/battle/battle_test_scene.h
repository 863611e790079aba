#pragma once
// The test-play scene that runs battle after battle with a given party, monsters and
// background. It has no battle logic of its own: it borrows the field scene's battle driver,
// toast window, game-over screen, music and battle notifications. Nothing of a test battle's
// outcome reaches the field.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/scenes.h"
#include "app/state_source.h"
#include "data/battle_bg_settings.h"
#include "data/guid.h"
#include "data/map.h"
#include "xna/point.h"

namespace Orvel::Common::Rom {
class Bgm;
class Bgs;
}  // namespace Orvel::Common::Rom

namespace Orvel::Engine {
class GameMain;
}

namespace Orvel::Field {
class BattleSequenceManager;
class MapScene;
}  // namespace Orvel::Field

namespace Orvel::Battle {

class BattleTestScene : public Engine::BattleTestScene, public Engine::StateSource {
 public:
  // Keeps the game's field scene and borrows its driver; writes "battleTest" into the
  // state report while it lives.
  explicit BattleTestScene(Engine::GameMain& owner);
  ~BattleTestScene() override;
  BattleTestScene(const BattleTestScene&) = delete;
  BattleTestScene& operator=(const BattleTestScene&) = delete;

  void Update() override;
  void Draw() override;
  // Stops a running test battle (like an escape) so that the next one follows; nothing
  // between battles.
  void Restart();

  void setBattleSetting(const Common::Rom::Map::BattleSetting* setting) override { BattleSetting = setting; }
  void setLayout(std::vector<xna::Point> points) override { layout = std::move(points); }
  void setBattleBg(const Common::Rom::BattleBgSettings& bg) override { battleBg = bg; }
  void setBattleMonsters(std::vector<Common::Guid> monsters) override { BattleMonsters = std::move(monsters); }

  // While the driver draws its scene or plays its closing effect.
  bool IsBattleScene() const;
  // How many test battles have started.
  int battles() const { return battles_; }

  void writeState(Common::JsonWriter& json) const override;

  // ---- fields, in declaration order ----
  Engine::GameMain* owner = nullptr;
  Field::MapScene* mapScene = nullptr;
  Field::BattleSequenceManager* battleSequenceManager = nullptr;
  const Common::Rom::Bgm* battleBGM = nullptr;
  const Common::Rom::Bgs* battleBGS = nullptr;
  bool isGameover = false;
  std::optional<std::vector<xna::Point>> layout;
  std::optional<Common::Rom::BattleBgSettings> battleBg;
  std::optional<std::vector<Common::Guid>> BattleMonsters;
  const Common::Rom::Map::BattleSetting* BattleSetting = nullptr;

 private:
  // The field scene and driver again when the game made a new field scene (a reset).
  void follow();
  // The next battle's monsters: the test monsters, or the setting's draw.
  std::vector<Common::Guid> nextMonsters();
  // The settings the next battle runs with (the test background's own when one is given).
  const Common::Rom::Map::BattleSetting& nextSettings();
  void startNext();

  bool musicChosen_ = false;
  // Once a due battle found no monster to fight: no battle starts any more.
  bool noMonster_ = false;
  int battles_ = 0;
  // The settings made for a test background; kept while the battle runs with them.
  std::unique_ptr<Common::Rom::Map::BattleSetting> bgSetting_;
  Common::Rom::Map::BattleSetting emptySetting_;
};

// GameMain's maker of the battle-test scene.
std::function<std::unique_ptr<Engine::BattleTestScene>(Engine::GameMain&)> battleTestSceneMaker();

}  // namespace Orvel::Battle
