#pragma once
// What the frame loop asks of the scenes it owns. The logo and title screens, the field and
// the battle test implement these; GameMain makes them through its SceneMakers, so a scene
// whose maker is missing is simply absent: a change to it draws nothing.
#include <vector>

#include "data/battle_bg_settings.h"
#include "data/guid.h"
#include "xna/point.h"

namespace Orvel::Common {
class StartSettings;
}

namespace Orvel::Engine {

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
};

// The field scene as the frame sees it.
class MapScene {
 public:
  virtual ~MapScene() = default;
  virtual void Update() = 0;
  virtual void Draw() = 0;
  // Resets the hero, the live map, the menu, the shop and every map character.
  virtual void Reset() = 0;
  // Starts the map change that places the hero, the events, the camera, the screen
  // sprites, the locks and the music as the resume state gives them.
  virtual void ChangeMap(const Common::StartSettings& start) = 0;
  // Starts the map change to a map with the default parameters.
  virtual void ChangeMapTo(const Common::Guid& map) = 0;
  // Takes the map and its battle settings at once and prepares the battle driver to its end.
  virtual void ChangeMapTiny(const Common::Guid& map) = 0;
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
};

class BattleTestScene {
 public:
  virtual ~BattleTestScene() = default;
  virtual void Update() = 0;
  virtual void Draw() = 0;

  // What the test-play command line sets.
  // The map's own battle settings, then those of each listed area the map has (in order).
  virtual void useBattleSettingsOf(const Common::Guid& map, const std::vector<Common::Guid>& areas) = 0;
  virtual void setLayout(std::vector<xna::Point> layout) = 0;
  virtual void setBattleBg(const Common::Rom::BattleBgSettings& bg) = 0;
  virtual void setBattleMonsters(std::vector<Common::Guid> monsters) = 0;
};

}  // namespace Orvel::Engine
