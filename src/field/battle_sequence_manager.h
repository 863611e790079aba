#pragma once
// The battle driver as the field sees it. The field scene owns one and makes it through
// MapScene::Makers; the battle subsystems above the field supply the real one. Until then
// the stand-in's battles end at once.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "binding/color.h"
#include "binding/coroutine.h"
#include "data/guid.h"
#include "data/map.h"
#include "services/vr_camera_data.h"
#include "xna/point.h"

namespace Orvel::Common {
class Catalog;
namespace GameData {
class Party;
}  // namespace GameData
namespace Rom {
class Effect;
}  // namespace Rom
}  // namespace Orvel::Common

namespace Orvel::Field {

class MapScene;

class BattleSequenceManager {
 public:
  enum class BattleResultState {
    Standby = 0,
    NonFinish = 1,
    Win = 2,
    Lose_GameOver = 3,
    Lose_Continue = 4,
    Escape = 5,
    Lose_Advanced_GameOver = 6,
    Escape_ToTitle = 7,
  };
  // Handlers without arguments, each subscribed under a key of its subscriber's choosing
  // (its own address, say): subscribing appends (the same key may be subscribed more than
  // once and then runs once per subscription); unsubscribing removes the last subscription
  // under that key. ReleaseImageData drops every subscription.
  class Notification {
   public:
    using Handler = std::function<void()>;
    void subscribe(const void* key, Handler handler) { handlers_.push_back({key, std::move(handler)}); }
    void unsubscribe(const void* key);
    // Every handler in subscription order (those subscribed meanwhile wait for the next).
    void raise() const;
    void clear() { handlers_.clear(); }
    std::size_t size() const { return handlers_.size(); }
    bool empty() const { return handlers_.empty(); }

   private:
    std::vector<std::pair<const void*, Handler>> handlers_;
  };

  virtual ~BattleSequenceManager() = default;

  // monsterLayout may be empty (no layout).
  virtual void BattleStart(Common::GameData::Party& party, const std::vector<Common::Guid>& monsters,
                           const Common::Rom::Map::BattleSetting& settings, bool escapeAvailable, bool gameoverOnLose,
                           const std::vector<xna::Point>& monsterLayout) = 0;
  virtual void Update() = 0;
  virtual void Draw() = 0;
  virtual void finalize() = 0;
  virtual void ReleaseImageData() = 0;
  // Prepares the 3D stage for the map's own or the given background, one step per advance.
  virtual Vantor::Coroutine prepare() = 0;
  virtual Vantor::Coroutine prepare(const Common::Guid& battleBg) = 0;
  virtual bool isWrongFromCurrentBg(const Common::Guid& battleBg) const = 0;
  virtual void SetupVrCameraData() = 0;
  virtual Engine::VrCameraData* GetVrCameraData() = 0;
  virtual bool IsDrawingBattleScene() const = 0;
  virtual BattleResultState BattleResult() const = 0;
  virtual bool IsPlayingBattleEffect() const = 0;
  virtual int GetExp() const = 0;
  virtual int DropMoney() const = 0;
  // Only the VR drawing reads these two.
  virtual void RegisterTestEffect(const std::string& effectNameKey, const Common::Rom::Effect* effect,
                                  const Common::Catalog& catalog) = 0;
  virtual VantorGfx::Color GetFadeScreenColor() const = 0;

  // Lose_Continue, Escape and Lose_Advanced_GameOver.
  bool isContinuable() const;
  // The name of a result ("Win"), and the result of a name; none for another text.
  static const char* resultName(BattleResultState result);
  static std::optional<BattleResultState> resultFromName(const std::string& name);

  Notification BattleStartEvents;
  Notification BattleResultWinEvents;
  Notification BattleResultLoseGameOverEvents;
  Notification BattleResultEscapeEvents;
};

// The stand-in: no picture, no stage to prepare. BattleStart records its arguments and
// leaves the battle unfinished; the first Update ends it with the chosen result (a lost
// battle becomes Lose_Advanced_GameOver when the game-over settings revive), raises the
// win or escape notification and steps the field's parallel scripts once.
class BattleSequenceManagerStandIn : public BattleSequenceManager {
 public:
  // owner: the field whose parallel scripts the end of a battle steps (may be null).
  explicit BattleSequenceManagerStandIn(MapScene* owner = nullptr) : owner(owner) {}

  void BattleStart(Common::GameData::Party& party, const std::vector<Common::Guid>& monsters,
                   const Common::Rom::Map::BattleSetting& settings, bool escapeAvailable, bool gameoverOnLose,
                   const std::vector<xna::Point>& monsterLayout) override;
  void Update() override;
  void Draw() override {}
  void finalize() override {}
  void ReleaseImageData() override;
  Vantor::Coroutine prepare() override;
  Vantor::Coroutine prepare(const Common::Guid& battleBg) override;
  bool isWrongFromCurrentBg(const Common::Guid&) const override { return false; }
  void SetupVrCameraData() override {}
  Engine::VrCameraData* GetVrCameraData() override { return &vrCameraData; }
  bool IsDrawingBattleScene() const override { return false; }
  BattleResultState BattleResult() const override { return result; }
  bool IsPlayingBattleEffect() const override { return false; }
  int GetExp() const override { return exp; }
  int DropMoney() const override { return money; }
  void RegisterTestEffect(const std::string&, const Common::Rom::Effect*, const Common::Catalog&) override {}
  VantorGfx::Color GetFadeScreenColor() const override { return {0, 0, 0, 0}; }

  // Reads "RESULT[:EXP[:MONEY]]" (a result name, two whole numbers from 0) into the chosen
  // result and amounts; false, with nothing changed, when the text is not of that form.
  bool choose(const std::string& text);

  MapScene* owner = nullptr;
  // What the battle ends with and gives.
  BattleResultState endResult = BattleResultState::Win;
  int exp = 0;
  int money = 0;
  BattleResultState result = BattleResultState::Standby;
  // The arguments of the last BattleStart.
  struct Started {
    Common::GameData::Party* party = nullptr;
    std::vector<Common::Guid> monsters;
    const Common::Rom::Map::BattleSetting* settings = nullptr;
    bool escapeAvailable = false;
    bool gameoverOnLose = false;
    std::vector<xna::Point> monsterLayout;
  } started;
  int battlesStarted = 0;
  Engine::VrCameraData vrCameraData;
};

}  // namespace Orvel::Field
