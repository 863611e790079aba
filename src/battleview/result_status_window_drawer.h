#pragma once
// One hero's small panel on the victory result screen: the frame, the name, the level (with
// the level reached while the count-up has raised it) and the experience gauge. The result
// screen fills one StatusData per hero; the frame and the gauge are its own.
#include <memory>
#include <string>

#include "services/gauge_drawer.h"
#include "services/text_drawer.h"
#include "services/window_drawer.h"
#include "xna/color.h"
#include "xna/vector2.h"

namespace Orvel::BattleView {

class ResultStatusWindowDrawer {
 public:
  struct StatusData {
    std::string Name;
    int CurrentLevel = 0;  // at the start of the result
    int NextLevel = 0;     // reached so far; CurrentLevel until the first level-up
    float GaugeParcent = 0;
  };

  // Both drawers are the caller's and outlive this one.
  ResultStatusWindowDrawer(Engine::WindowDrawer* windowDrawer, Engine::GaugeDrawer* gaugeDrawer);

  // The frame at the position and size tinted with the colour (a negative width mirrors each
  // piece of the frame in the same rectangle), then the contents.
  void Draw(const StatusData& statusData, xna::Vector2 windowPosition, xna::Vector2 windowSize, xna::Color color);
  // The contents only.
  void Draw(const StatusData& statusData, xna::Vector2 windowPosition);
  // Nothing: the drawers and images belong to their creator.
  void Release() {}
  // The level text: the current level, followed by " → " once a level was gained.
  static std::string LevelText(const StatusData& statusData);

  Engine::WindowDrawer* windowDrawer = nullptr;
  Engine::GaugeDrawer* gaugeDrawer = nullptr;
  std::unique_ptr<Engine::TextDrawer> textDrawer;
  std::string LevelLabelText = "Lv";
  std::string ExpLabelText = "EXP";
};

}  // namespace Orvel::BattleView
