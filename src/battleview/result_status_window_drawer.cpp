/*
 * Draws one hero's result panel at fixed offsets from the window position. The Draw that takes a
 * size and a colour lays the frame down first and then calls the other Draw, so the contents lie
 * on top of it. LevelText builds the white part of the level line, and its measured width decides
 * where the new level goes.
 */
#include "battleview/result_status_window_drawer.h"

namespace Orvel::BattleView {

ResultStatusWindowDrawer::ResultStatusWindowDrawer(Engine::WindowDrawer* windowDrawer, Engine::GaugeDrawer* gaugeDrawer)
    : windowDrawer(windowDrawer), gaugeDrawer(gaugeDrawer), textDrawer(std::make_unique<Engine::TextDrawer>(1)) {}

std::string ResultStatusWindowDrawer::LevelText(const StatusData& statusData) {
  std::string text = std::to_string(statusData.CurrentLevel);
  if (statusData.NextLevel > statusData.CurrentLevel) text += " → ";
  return text;
}

void ResultStatusWindowDrawer::Draw(const StatusData& statusData, xna::Vector2 windowPosition, xna::Vector2 windowSize,
                                    xna::Color color) {
  // Without a frame drawer the contents still appear. They depend on the position alone, so a
  // mirrored frame leaves them in place.
  if (windowDrawer) windowDrawer->Draw(windowPosition, windowSize, color);
  Draw(statusData, windowPosition);
}

void ResultStatusWindowDrawer::Draw(const StatusData& statusData, xna::Vector2 windowPosition) {
  const float x = windowPosition.X, y = windowPosition.Y;
  const xna::Color white = xna::Color::White;
  textDrawer->DrawString(statusData.Name, {x + 8, y}, white, 0.9f, 0);
  textDrawer->DrawString(LevelLabelText, {x + 14, y + 24}, white, 0.85f, 0);
  const std::string level = LevelText(statusData);
  textDrawer->DrawString(level, {x + 62, y + 24}, white, 0.85f, 0);
  if (statusData.NextLevel > statusData.CurrentLevel) {
    // Measured at scale 1, so the green number stands a little apart from the arrow.
    const float w = textDrawer->MeasureString(level).X;
    // Going from level 3 to 4, the white text is "3 → " and this adds the 4.
    textDrawer->DrawString(std::to_string(statusData.NextLevel), {x + 62 + w, y + 24}, xna::Color::LawnGreen, 0.85f, 0);
  }
  textDrawer->DrawString(ExpLabelText, {x + 14, y + 46}, white, 0.85f, 0);
  if (gaugeDrawer)
    gaugeDrawer->Draw({x + 62, y + 50}, {110, 16}, statusData.GaugeParcent,
                      Engine::GaugeDrawer::GaugeOrientetion::HorizonalRightToLeft);
}

}  // namespace Orvel::BattleView
