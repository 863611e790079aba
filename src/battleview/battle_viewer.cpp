#include "battleview/battle_viewer.h"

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

}  // namespace Orvel::BattleView
