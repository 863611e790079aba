/*
 * Paints one hero panel from back to front: the frame, an optional highlight, the icon row, two
 * gauges and then the text. Both Draw overloads differ only in how they paint the frame and end in
 * DrawContents, which reads the record passed in and the three icon pointers, so those must be set
 * before each call. The gauge is built from two images shared by three frames. Release unloads the
 * images and also clears the ids copied into those frames, after which a second call finds nothing
 * to unload.
 */
#include "battleview/battle_status_window_drawer.h"

#include "data/game_data_hero.h"
#include "services/graphics.h"

namespace Orvel::BattleView {

using Engine::Graphics;

namespace {

// A maximum of 0 or less gives an empty gauge instead of a division by zero. 30 of 120 gives 0.25;
// the result is not clamped, so 150 of 100 gives 1.5.
float fraction(int value, int max) { return max > 0 ? static_cast<float>(value) / static_cast<float>(max) : 0.0f; }

}  // namespace

BattleStatusWindowDrawer::BattleStatusWindowDrawer(Engine::WindowDrawer* frame)
    : windowDrawer(frame), textDrawer(std::make_unique<Engine::TextDrawer>(1)) {
  gaugeBaseImageId = Graphics::LoadImage("./res/battle/status_bar_panel.png", 0, 0);
  gaugeImageId = Graphics::LoadImage("./res/battle/status_bar.png", 0, 0);
  gaugeWindow_.top = gaugeWindow_.bottom = gaugeWindow_.left = gaugeWindow_.right = 3;
  gaugeWindow_.fillType = Common::Rom::Window::FillType::FILL_STREATCH;
  gaugeBaseFrame_ = std::make_unique<Engine::WindowDrawer>(&gaugeWindow_, gaugeBaseImageId);
  gaugeFrame_ = std::make_unique<Engine::WindowDrawer>(&gaugeWindow_, gaugeImageId);
  // The value frame and the maximum frame use the same image id, so one unload in Release covers
  // both.
  gaugeMaxFrame_ = std::make_unique<Engine::WindowDrawer>(&gaugeWindow_, gaugeImageId);
  gaugeDrawer = std::make_unique<Engine::GaugeDrawer>(gaugeBaseFrame_.get(), gaugeFrame_.get(), gaugeMaxFrame_.get());
  HPLabelText = "HP";
  MPLabelText = "MP";
  windowEffectId = Graphics::LoadImage("./res/battle/battle_status_bg_effect.png", 0, 0);
  blinker.setColor(xna::Color(255, 255, 255, 255), xna::Color(255, 255, 255, 16), 30);
}

BattleStatusWindowDrawer::~BattleStatusWindowDrawer() = default;

void BattleStatusWindowDrawer::Release() {
  for (int* id : {&gaugeBaseImageId, &gaugeImageId, &windowEffectId}) {
    if (*id >= 0) Graphics::UnloadImage(*id);
    *id = -1;
  }
  // The frames hold their own copies of the ids, which would otherwise still name unloaded images.
  gaugeBaseFrame_->windowImageId = gaugeFrame_->windowImageId = gaugeMaxFrame_->windowImageId = -1;
}

void BattleStatusWindowDrawer::Draw(const StatusData& statusData, xna::Vector2 position, xna::Vector2 size,
                                    bool light) {
  const bool down = statusData.StatusAilments == Common::GameData::Hero::DOWN;
  if (windowDrawer) windowDrawer->Draw(position, size, down ? xna::Color(255, 0, 0, 255) : xna::Color::White);
  if (light) {
    xna::Rectangle dest(static_cast<int>(position.X), static_cast<int>(position.Y), static_cast<int>(size.X),
                        static_cast<int>(size.Y));
    // With a negative width the drawing starts at the right edge and runs left, so X moves there
    // first: X 100 with width -40 becomes 140 and still covers 100 to 140.
    if (dest.Width < 0) dest.X -= dest.Width;
    blinker.update();
    const xna::Rectangle source(0, 0, Graphics::GetImageWidth(windowEffectId),
                                Graphics::GetImageHeight(windowEffectId));
    Graphics::DrawImage(windowEffectId, dest, source, blinker.getColor(), 0);
  }
  DrawContents(statusData, position);
}

void BattleStatusWindowDrawer::Draw(const StatusData& statusData, xna::Vector2 position, xna::Vector2 size,
                                    xna::Color color) {
  if (windowDrawer) windowDrawer->Draw(position, size, color);
  DrawContents(statusData, position);
}

void BattleStatusWindowDrawer::DrawContents(const StatusData& statusData, xna::Vector2 position) {
  const float x = position.X, y = position.Y;
  // iconX advances only past an icon that was drawn, so a missing one leaves no gap: with just a
  // buff and an ailment they sit at x + 24 and x + 72.
  float iconX = x + 24;
  const int iconY = static_cast<int>(y - 24);
  if (PositiveEnhanceEffect) {
    PositiveEnhanceEffect->draw(static_cast<int>(iconX), iconY, false);
    iconX += 48;
  }
  if (NegativeEnhanceEffect) {
    NegativeEnhanceEffect->draw(static_cast<int>(iconX), iconY, false);
    iconX += 48;
  }
  if (StatusAilmentEffect) StatusAilmentEffect->draw(static_cast<int>(iconX), iconY, false);

  using Orientation = Engine::GaugeDrawer::GaugeOrientetion;
  gaugeDrawer->Draw({x + 10, y + 40}, {160, 8}, fraction(statusData.HitPoint, statusData.MaxHitPoint),
                    Orientation::HorizonalLeftToRight, HitPointGaugeColor);
  gaugeDrawer->Draw({x + 10, y + 62}, {160, 8}, fraction(statusData.MagicPoint, statusData.MaxMagicPoint),
                    Orientation::HorizonalLeftToRight, MagicPointGaugeColor);

  const xna::Color white = xna::Color::White;
  textDrawer->DrawString(statusData.Name, {x + 8, y}, white, 0.8f, 0);
  textDrawer->DrawString(HPLabelText, {x + 14, y + 24}, white, 0.75f, 0);
  textDrawer->DrawString(std::to_string(statusData.HitPoint), {x + 110, y + 24}, white, 0.75f, 0);
  textDrawer->DrawString(MPLabelText, {x + 14, y + 46}, white, 0.75f, 0);
  textDrawer->DrawString(std::to_string(statusData.MagicPoint), {x + 110, y + 46}, white, 0.75f, 0);
}

}  // namespace Orvel::BattleView
