#pragma once
// What the frame loop asks of the scenes it owns. The logo and title screens, the field and
// the battle test implement these; GameMain makes them through its SceneMakers, so a scene
// whose maker is missing is simply absent: a change to it draws nothing.
#include <memory>
#include <optional>
#include <vector>

#include "app/common_window.h"
#include "data/battle_bg_settings.h"
#include "data/guid.h"
#include "data/map.h"
#include "data/start_settings.h"
#include "xna/point.h"

namespace Orvel::Engine {

class VrCameraData;

class LogoScene {
 public:
  virtual ~LogoScene() = default;
  virtual void Update() = 0;
  virtual void Draw() = 0;
  virtual void finalize() = 0;
};

class TitleScene {
 public:
  virtual ~TitleScene() = default;
  virtual void initialize() = 0;
  virtual void Update() = 0;
  virtual void Draw() = 0;
};

// The field's main menu as the frame sees it.
class MenuController {
 public:
  virtual ~MenuController() = default;
  virtual bool isVisible() const = 0;
  virtual void goToClose() = 0;
  // The drawing set the menu windows share; none until the menu has built it.
  virtual std::shared_ptr<CommonWindow::ParamSet> res() const { return nullptr; }
};

// The field scene as the frame sees it.
class MapScene {
 public:
  // One map change: the target map, where and how the hero stands, the saved events,
  // camera and screen sprites, the locks and the music.
  struct ChangeMapParams {
    Common::Guid guid;
    int x = 0;
    int y = 0;
    bool createHero = true;
    std::optional<std::vector<Common::GameData::Event>> eventStates;
    float height = -1;  // -1: the ground height of the cell
    std::shared_ptr<const Common::CameraSettings> camera;
    std::optional<std::vector<Common::GameData::Sprite>> spriteStates;
    int dir = -1;
    bool playerLock = false;
    bool cameraLockByEvent = false;
    bool cameraLock = false;
    bool cameraModeLock = false;
    Common::BgmPlaySettings bgmStatus;
    Common::BgmPlaySettings bgsStatus;
  };
  // What a map change takes for every field its caller does not set.
  static const ChangeMapParams defaultParams;

  // The hero as the save reads it: ground position (x, z), height y, direction.
  struct HeroPosition {
    float x = 0;
    float y = 0;
    float z = 0;
    int mDirection = 0;
  };

  virtual ~MapScene() = default;
  virtual void Update() = 0;
  virtual void Draw() = 0;
  // Resets the hero, the live map, the menu, the shop and every map character.
  virtual void Reset() = 0;
  // Destroys the live map (its record stays in the catalog).
  virtual void DestroyMap() = 0;
  // Starts the map change, a step routine advanced once per frame.
  virtual void ChangeMap(const ChangeMapParams& params) = 0;
  // Uses only the GUID: takes the map and its battle settings at once and prepares the
  // battle driver to its end.
  virtual void ChangeMapTiny(const ChangeMapParams& params) = 0;

  // What the save reads of the field. The map record is null and the hero absent until a
  // map has been taken.
  virtual const Common::Rom::Map* map() const = 0;
  virtual std::optional<HeroPosition> hero() const = 0;
  virtual std::vector<Common::GameData::Event> saveEventState() const = 0;
  virtual std::unique_ptr<Common::CameraSettings> saveCameraSettings() const = 0;
  virtual std::vector<Common::GameData::Sprite> saveSpriteState() const = 0;
  virtual bool isPlayerLockedByEvent() const = 0;
  // Null while the field has no main menu.
  virtual MenuController* menuWindow() = 0;
  // Shows or hides the pointer cursor of the field's engine.
  virtual void setCursorVisibility(bool visible) = 0;

  // What the named-key controller reads of the field.
  virtual bool mapFixCamera() const = 0;
  virtual bool mapFixCameraMode() const = 0;
  virtual bool hasMapEngine() const = 0;
  virtual bool isMessageWindowVisible() const = 0;
  virtual bool isChoicesWindowVisible() const = 0;
  virtual bool isBattle() const = 0;
  virtual int playerLocked() const = 0;
  virtual bool isCursorVisible() const = 0;

  // The offset VR play adds to the field camera; none until the field makes one. Read only
  // while a VR runtime is ready.
  virtual VrCameraData* GetVrCameraData() { return nullptr; }
};

inline const MapScene::ChangeMapParams MapScene::defaultParams{};

class BattleTestScene {
 public:
  virtual ~BattleTestScene() = default;
  virtual void Update() = 0;
  virtual void Draw() = 0;

  // What the test-play command line sets.
  // The battle settings of the test battle: the map's own or one of its areas'. The record
  // stays the catalog's.
  virtual void setBattleSetting(const Common::Rom::Map::BattleSetting* setting) = 0;
  virtual void setLayout(std::vector<xna::Point> layout) = 0;
  virtual void setBattleBg(const Common::Rom::BattleBgSettings& bg) = 0;
  virtual void setBattleMonsters(std::vector<Common::Guid> monsters) = 0;
};

}  // namespace Orvel::Engine
