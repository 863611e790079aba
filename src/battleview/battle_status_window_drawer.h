#pragma once
// One hero's status panel in the 2D battle: the frame, the name, the HP and MP gauges with
// their numbers, up to three icons (buff, debuff, ailment) above it, and a blinking
// highlight for the hero whose turn it is. It draws the values of the record it is given;
// the driver keeps and animates those records (Battle::StatusData).
#include <memory>
#include <string>

#include "battle/battle_status_data.h"
#include "data/window.h"
#include "services/blinker.h"
#include "services/effect_drawer.h"
#include "services/gauge_drawer.h"
#include "services/text_drawer.h"
#include "services/window_drawer.h"
#include "xna/color.h"
#include "xna/vector2.h"

namespace Orvel::BattleView {

class BattleStatusWindowDrawer {
 public:
  using StatusData = Battle::StatusData;

  static inline const xna::Color HitPointGaugeColor{150, 150, 240, 255};
  static inline const xna::Color MagicPointGaugeColor{16, 180, 96, 255};

  // frame: the panel frame, owned by the caller and outliving the drawer. Loads the gauge
  // images and the highlight.
  explicit BattleStatusWindowDrawer(Engine::WindowDrawer* frame);
  ~BattleStatusWindowDrawer();
  BattleStatusWindowDrawer(const BattleStatusWindowDrawer&) = delete;
  BattleStatusWindowDrawer& operator=(const BattleStatusWindowDrawer&) = delete;

  // Gives back the three images it loaded (again: nothing).
  void Release();
  // The frame in white (red while the ailments are exactly DOWN), the highlight when lit
  // (one blinker step per lit panel drawn), then the contents.
  void Draw(const StatusData& statusData, xna::Vector2 position, xna::Vector2 size, bool light);
  // The frame tinted with the colour, then the contents.
  void Draw(const StatusData& statusData, xna::Vector2 position, xna::Vector2 size, xna::Color color);

  // ---- fields, in declaration order ----
  Engine::WindowDrawer* windowDrawer = nullptr;
  std::unique_ptr<Engine::TextDrawer> textDrawer;
  std::unique_ptr<Engine::GaugeDrawer> gaugeDrawer;
  int gaugeBaseImageId = -1;
  int gaugeImageId = -1;
  int windowEffectId = -1;
  Engine::Blinker blinker;
  std::string HPLabelText;
  std::string MPLabelText;
  // The icons of the next panel drawn, set by the view before each panel; none: no icon.
  Engine::EffectDrawer* StatusAilmentEffect = nullptr;
  Engine::EffectDrawer* PositiveEnhanceEffect = nullptr;
  Engine::EffectDrawer* NegativeEnhanceEffect = nullptr;
  bool IsActive = false;  // kept for the view; the drawing does not read it

 private:
  void DrawContents(const StatusData& statusData, xna::Vector2 position);

  // The gauge frames' record (edges 3, stretched) and the three frames made from it.
  Common::Rom::Window gaugeWindow_;
  std::unique_ptr<Engine::WindowDrawer> gaugeBaseFrame_;
  std::unique_ptr<Engine::WindowDrawer> gaugeFrame_;
  std::unique_ptr<Engine::WindowDrawer> gaugeMaxFrame_;
};

}  // namespace Orvel::BattleView
