#include "battleview/battle_viewer.h"

#include "battleview/choice_window_drawing.h"

#include "data/catalog.h"
#include "data/effect.h"
#include "data/game_settings.h"
#include "data/window.h"
#include "services/graphics.h"

namespace Orvel::BattleView {

BattleViewer::BattleViewer(Engine::GameMain* owner) : Battle::BattleViewer(owner) {}

void BattleViewer::LoadResourceData(Common::Catalog* catalog, const Common::Rom::GameSettings* gameSettings) {
  Battle::BattleViewer::LoadResourceData(catalog, gameSettings);
  const Common::Rom::Window* frame = catalog && gameSettings ? catalog->getItemFromGuid<Common::Rom::Window>(
                                                                   gameSettings->systemGraphics.battleMessage)
                                                             : nullptr;
  windowDrawer = std::make_unique<Engine::WindowDrawer>(frame,
                                                        frame ? Engine::Graphics::LoadImage(frame->path, 0, 0) : -1);
  textDrawer = std::make_unique<Engine::TextDrawer>(1);
  damageNumberImageId = Engine::Graphics::LoadImageDiv("./res/battle/battle_number.png", 1, 10);
  serifImageId = Engine::Graphics::LoadImage("./res/battle/battle_needle.png", 0, 0);
  listFrames_.load(catalog, gameSettings);
  for (Battle::ChoiceWindowDrawer* w :
       {&battleCommandChoiceWindowDrawer, &skillSelectWindowDrawer, &itemSelectWindowDrawer})
    w->Release();
  battleCommandChoiceWindowDrawer = makeCommandListWindow(game, listFrames_, textDrawer.get(), false);
  skillSelectWindowDrawer = makeSkillListWindow(game, listFrames_, textDrawer.get(), gameSettings);
  itemSelectWindowDrawer = makeItemListWindow(game, listFrames_, textDrawer.get(), gameSettings);
  for (int i = 0; i < TemplateCount; ++i) {
    templates[i] = std::make_unique<Engine::EffectDrawer>();
    const auto* rom = catalog ? catalog->getItemFromName<Common::Rom::Effect>(kTemplateNames[i]) : nullptr;
    if (catalog) templates[i]->load(rom, *catalog);
  }
  for (auto& t : templates) t->initialize();
}

void BattleViewer::BattleStart(const PlayerList& playerData, const EnemyList& enemyMonsterData) {
  refreshLayout(playerData, enemyMonsterData);
  Battle::BattleViewer::BattleStart(playerData, enemyMonsterData);
}

void BattleViewer::Update(const PlayerList&, const EnemyList&) {
  blinker.update();
  choiceWindowCursolColor.update();
  for (Engine::TweenBase<xna::Vector2>* t :
       {static_cast<Engine::TweenBase<xna::Vector2>*>(&tweenBattleCommandWindowScale)})
    if (t->IsPlayTween) t->Update();
  if (openingMonsterScaleTweener.IsPlayTween) openingMonsterScaleTweener.Update();
  if (openingColorTweener.IsPlayTween) openingColorTweener.Update();
  stepEffectsAndFades();
}

void BattleViewer::releaseViewResources() { listFrames_.release(); }

xna::Rectangle BattleViewer::MessageWindowRect() {
  const int w = Engine::Graphics::ScreenWidth(), h = Engine::Graphics::ScreenHeight();
  const int side = static_cast<int>(StatusWindowSize.X);
  return {side, 8, w - 2 * side, static_cast<int>(static_cast<float>(h) * 0.1f)};
}

void BattleViewer::CommandWindowRect(xna::Vector2 basePosition, xna::Vector2 scale, int entryCount,
                                     xna::Vector2& position, xna::Vector2& size) {
  const float h = entryCount > 5 ? 310.0f : 260.0f;
  position = xna::Vector2(basePosition.X, basePosition.Y + (h / 2) * (1 - scale.Y));
  size = xna::Vector2(230 * scale.X, h * scale.Y);
}

xna::Point BattleViewer::PointerPosition(xna::Vector2 listPosition, xna::Vector2 listSize, int width, int height,
                                         bool reverse) {
  const int y = static_cast<int>(listPosition.Y) + static_cast<int>(listSize.Y * 0.5f) - height / 2;
  if (reverse) return {static_cast<int>(listPosition.X) + static_cast<int>(listSize.X), y};
  return {static_cast<int>(listPosition.X) - width, y};
}

void BattleViewer::drawMessageWindow(bool tinted) {
  const xna::Rectangle r = MessageWindowRect();
  const xna::Vector2 at(static_cast<float>(r.X), static_cast<float>(r.Y));
  const xna::Vector2 size(static_cast<float>(r.Width), static_cast<float>(r.Height));
  if (windowDrawer) {
    if (tinted)
      windowDrawer->Draw(at, size, xna::Color(255, 255, 255, 255));
    else
      windowDrawer->Draw(at, size);
  }
  if (textDrawer)
    textDrawer->DrawString(displayMessageText, at, size, Engine::TextDrawer::HorizontalAlignment::Center,
                           Engine::TextDrawer::VerticalAlignment::Center, xna::Color(255, 255, 255, 255), 1.0f);
}

void BattleViewer::drawListWindow(Battle::ChoiceWindowDrawer& window) {
  window.CursorColor = choiceWindowCursolColor.getColor();
  const xna::Rectangle r = ListWindowRect();
  drawChoiceWindow(window, xna::Vector2(static_cast<float>(r.X), static_cast<float>(r.Y)),
                   xna::Vector2(static_cast<float>(r.Width), static_cast<float>(r.Height)),
                   Battle::ChoiceWindowDrawer::HeaderStyle::None,
                   Battle::ChoiceWindowDrawer::FooterStyle::InfoDescription, false);
}

void BattleViewer::DrawWindows(const PlayerList& playerData) {
  Battle::BattleViewer::DrawWindows(playerData);
  using Battle::WindowType;
  if (displayWindow != WindowType::PlayerCommandWindow) {
    Draw_Tiny(playerData);
    return;
  }
  Battle::ChoiceWindowDrawer& list = battleCommandChoiceWindowDrawer;
  list.CursorColor = choiceWindowCursolColor.getColor();
  xna::Vector2 position, size;
  CommandWindowRect(CommandWindowBasePosition, tweenBattleCommandWindowScale.CurrentValue, list.ChoiceItemCount(),
                    position, size);
  drawChoiceWindow(list, position, size, Battle::ChoiceWindowDrawer::HeaderStyle::None,
                   Battle::ChoiceWindowDrawer::FooterStyle::None, false);
  const int w = Engine::Graphics::GetImageWidth(serifImageId), h = Engine::Graphics::GetImageHeight(serifImageId);
  const xna::Point at = PointerPosition(position, size, w, h, BallonImageReverse);
  const xna::Rectangle src(0, 0, w, h);
  if (BallonImageReverse)
    Engine::Graphics::DrawImage(serifImageId, xna::Rectangle(at.X, at.Y, w, h), src, 0);
  else
    Engine::Graphics::DrawImage(serifImageId, xna::Rectangle(at.X + w, at.Y, -w, h), src, 0);
}

void BattleViewer::Draw_Tiny(const PlayerList&) {
  using Battle::WindowType;
  switch (displayWindow) {
    case WindowType::MessageWindow:
      drawMessageWindow(true);
      break;
    case WindowType::SkillListWindow:
      drawListWindow(skillSelectWindowDrawer);
      break;
    case WindowType::ItemListWindow:
      drawListWindow(itemSelectWindowDrawer);
      break;
    case WindowType::CommandTargetPlayerListWindow:
    case WindowType::CommandTargetMonsterListWindow:
      drawMessageWindow(false);
      break;
    case WindowType::None:
    case WindowType::PlayerCommandWindow:
      break;
  }
}

}  // namespace Orvel::BattleView
