/*
 * Loads the battle's images and windows, steps the blinkers, tweens and icons once per Update, and
 * paints from that state in Draw and DrawWindows. Drawing also writes state: drawMonster records
 * where each monster landed, and the effects drawn later in the same Draw use that position, so
 * monsters must come first. Which window shows is decided by displayWindow, which also changes how
 * monsters and hero panels are tinted. The status panel drawer is shared by all heroes and borrows
 * its frame from this class, which sets the order in releaseViewResources. The static helpers hold
 * the layout and hop arithmetic and change no members.
 */
#include "battleview/battle_viewer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "battle/battle_character_base.h"
#include "battle/battle_event_host.h"
#include "battle/battle_player_data.h"
#include "battle/battle_sequence_manager.h"
#include "battleview/choice_window_drawing.h"
#include "data/catalog.h"
#include "data/effect.h"
#include "data/game_settings.h"
#include "data/glossary.h"
#include "data/utf8.h"
#include "data/window.h"
#include "services/graphics.h"

namespace Orvel::BattleView {

using Battle::BattleDamageTextInfo;
using Engine::Graphics;

BattleViewer::BattleViewer(Engine::GameMain* owner) : Battle::BattleViewer(owner) {}

BattleViewer::~BattleViewer() = default;

void BattleViewer::LoadResourceData(Common::Catalog* catalog, const Common::Rom::GameSettings* gameSettings) {
  // The catalog and a fresh target cursor.
  Battle::BattleViewer::LoadResourceData(catalog, gameSettings);
  // Kept as a plain pointer because DamageTextColor reads the popup colours long after loading, so
  // the settings must outlive that use.
  gameSettings_ = gameSettings;
  // 1. The message window's frame.
  const Common::Rom::Window* frame = catalog && gameSettings ? catalog->getItemFromGuid<Common::Rom::Window>(
                                                                   gameSettings->systemGraphics.battleMessage)
                                                             : nullptr;
  // Without a catalog, settings or a matching window the drawer is still made, with no frame
  // record and image id -1, so the message window keeps an object to draw through.
  windowDrawer = std::make_unique<Engine::WindowDrawer>(frame,
                                                        frame ? Engine::Graphics::LoadImage(frame->path, 0, 0) : -1);
  // 2. The status panels: their own frame record (no edges, stretched) over the panel image.
  statusWindow_.top = statusWindow_.bottom = statusWindow_.left = statusWindow_.right = 0;
  statusWindow_.fillType = Common::Rom::Window::FillType::FILL_STREATCH;
  statusWindowFrame_ = std::make_unique<Engine::WindowDrawer>(
      &statusWindow_, Graphics::LoadImage("./res/battle/battle_status_bg.png", 0, 0));
  // The panel drawer only borrows this frame, so the frame has to be made first and dropped last.
  battleStatusWindowDrawer = std::make_unique<BattleStatusWindowDrawer>(statusWindowFrame_.get());
  if (gameSettings && gameSettings->glossary) {
    battleStatusWindowDrawer->HPLabelText = gameSettings->glossary->hp;
    battleStatusWindowDrawer->MPLabelText = gameSettings->glossary->mp;
  }
  // 4. to 7. The shared text drawer and the three list windows.
  textDrawer = std::make_unique<Engine::TextDrawer>(1);
  // Loaded before the three windows below are built, since each of them is made from these frames.
  listFrames_.load(catalog, gameSettings);
  for (Battle::ChoiceWindowDrawer* w :
       {&battleCommandChoiceWindowDrawer, &skillSelectWindowDrawer, &itemSelectWindowDrawer})
    w->Release();
  battleCommandChoiceWindowDrawer = makeCommandListWindow(game, listFrames_, textDrawer.get(), false);
  skillSelectWindowDrawer = makeSkillListWindow(game, listFrames_, textDrawer.get(), gameSettings);
  itemSelectWindowDrawer = makeItemListWindow(game, listFrames_, textDrawer.get(), gameSettings);
  // 8. The damage digits and the speech-bubble pointer.
  damageNumberImageId = Engine::Graphics::LoadImageDiv("./res/battle/battle_number.png", 1, 10);
  serifImageId = Engine::Graphics::LoadImage("./res/battle/battle_needle.png", 0, 0);
  // 9. The 17 icon templates, found by name, rewound.
  for (int i = 0; i < TemplateCount; ++i) {
    // Every slot gets a drawer even when there is no catalog or the name is not found, so the loop
    // below can rewind them all without a null check.
    templates[i] = std::make_unique<Engine::EffectDrawer>();
    const auto* rom = catalog ? catalog->getItemFromName<Common::Rom::Effect>(kTemplateNames[i]) : nullptr;
    if (catalog) templates[i]->load(rom, *catalog);
  }
  for (auto& t : templates) t->initialize();
}

void BattleViewer::BattleStart(const PlayerList& playerData, const EnemyList& enemyMonsterData) {
  // Runs before LoadResourceData: the layout reads only the screen size, no image.
  layoutFaultsLogged_ = {};
  refreshLayout(playerData, enemyMonsterData);
  Battle::BattleViewer::BattleStart(playerData, enemyMonsterData);
}

void BattleViewer::Update(const PlayerList& playerData, const EnemyList& enemyMonsterData) {
  // Both blinkers step once per update, not per draw, so every monster, panel and list cursor that
  // reads one within a frame shows the same phase.
  blinker.update();
  choiceWindowCursolColor.update();
  for (Engine::TweenBase<xna::Vector2>* t :
       {static_cast<Engine::TweenBase<xna::Vector2>*>(&tweenBattleCommandWindowScale)})
    if (t->IsPlayTween) t->Update();
  if (openingMonsterScaleTweener.IsPlayTween) openingMonsterScaleTweener.Update();
  if (openingColorTweener.IsPlayTween) openingColorTweener.Update();
  stepEffectsAndFades();
  cycleIcons(playerData, enemyMonsterData);
}

// Works in four passes: collect the distinct current icons, step each once, move on the indexes
// whose icon has ended, then rewind the ended icons. The index pass reads isEndPlaying, so it has
// to run before the rewind.
void BattleViewer::cycleIcons(const PlayerList& playerData, const EnemyList& enemyMonsterData) {
  std::vector<Battle::BattleCharacterBase*> all(playerData.begin(), playerData.end());
  all.insert(all.end(), enemyMonsterData.begin(), enemyMonsterData.end());
  std::erase(all, nullptr);
  const auto lists = [](Battle::BattleCharacterBase& c) {
    return std::array<std::pair<std::vector<EffectDrawerPtr>*, int*>, 3>{
        {{&c.positiveEffectDrawers, &c.positiveEffectIndex},
         {&c.negativeEffectDrawers, &c.negativeEffectIndex},
         {&c.statusEffectDrawers, &c.statusEffectIndex}}};
  };
  // Guards against an empty list, an index outside the list and a null entry; such a list is left
  // alone and its index does not move.
  const auto inside = [](const std::vector<EffectDrawerPtr>& list, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < list.size() && list[index];
  };
  // One icon shared by two lists would otherwise advance twice.
  std::vector<Engine::EffectDrawer*> current;
  for (Battle::BattleCharacterBase* c : all)
    for (auto [list, index] : lists(*c))
      if (inside(*list, *index) && std::find(current.begin(), current.end(), (*list)[*index].get()) == current.end())
        current.push_back((*list)[*index].get());
  for (Engine::EffectDrawer* icon : current) icon->update(true, -1);
  // Goes through the lists again, not the distinct icons, so two lists sharing an icon both move
  // on when it ends. In a list of three, index 2 becomes (2 + 1) % 3 = 0; in a list of one, 0
  // stays 0.
  for (Battle::BattleCharacterBase* c : all)
    for (auto [list, index] : lists(*c))
      if (inside(*list, *index) && (*list)[*index]->isEndPlaying)
        *index = (*index + 1) % static_cast<int>(list->size());
  for (Engine::EffectDrawer* icon : current)
    if (icon->isEndPlaying) {
      // The icon rewound here is the one that just ended, not the one its index now names, so it
      // stands at its beginning when its turn returns. In a list of one that is at once, and the
      // extra update gives it its first step before it is drawn.
      icon->initialize();
      icon->update(true, -1);
    }
}

std::vector<Battle::BattleEnemyData*> BattleViewer::MonsterDrawOrder(const EnemyList& enemyMonsterData) {
  std::vector<Battle::BattleEnemyData*> order;
  // Null entries and fully faded monsters are dropped here, so drawMonster gets only valid
  // monsters with an alpha above 0.
  for (Battle::BattleEnemyData* m : enemyMonsterData)
    if (m && m->imageAlpha > 0) order.push_back(m);
  // Later entries are painted over earlier ones. With arrangement values 1 (selected), 3 and 5 the
  // order is 5, 3, 1: the selection outweighs the arrangement. The stable sort keeps the list
  // order among equals, so overlapping monsters of one row do not swap places between frames.
  std::stable_sort(order.begin(), order.end(), [](const Battle::BattleEnemyData* a, const Battle::BattleEnemyData* b) {
    if (a->IsSelect != b->IsSelect) return !a->IsSelect;
    return static_cast<int>(a->arrangmentType) > static_cast<int>(b->arrangmentType);
  });
  return order;
}

xna::Color BattleViewer::FadeTint(float imageAlpha) {
  if (imageAlpha >= 1) return xna::Color(255, 255, 255, 255);
  // The product is cut, not rounded: 0.5 gives 127.5 and so 127 for each colour part. The alpha
  // must not be negative, since -0.1 would give -25 and wrap to 231 in the byte; MonsterDrawOrder
  // has already dropped such monsters.
  const auto v = static_cast<std::uint8_t>(static_cast<int>(255 * imageAlpha));
  return xna::Color(v, v, v, 0);
}

void BattleViewer::Draw(const PlayerList& playerData, const EnemyList& enemyMonsterData) {
  // Filled in by drawMonster when it meets the selected monster during target choice; it stays
  // null in other states, and then no icon row is drawn.
  Battle::BattleEnemyData* cursorMonster = nullptr;
  const int enemyCount = static_cast<int>(enemyMonsterData.size());
  for (Battle::BattleEnemyData* m : MonsterDrawOrder(enemyMonsterData)) drawMonster(*m, enemyCount, cursorMonster);
  // Forgetting the last monster once nothing is selected means that selecting the same one again
  // counts as a change and sets its status effect anew.
  if (std::none_of(enemyMonsterData.begin(), enemyMonsterData.end(),
                   [](const Battle::BattleEnemyData* m) { return m && m->IsSelect; }))
    prevSelectedMonster = nullptr;
  if (cursorMonster) {
    // Runs only when the cursor moves to another monster, not on each frame it rests there.
    if (cursorMonster != prevSelectedMonster) SetMonsterStatusEffect(cursorMonster);
    prevSelectedMonster = cursorMonster;
    drawIconRow(*cursorMonster);
  }
  // A missing owner or event host counts as visible. Hiding the UI removes the heroes and the
  // party-side effect, while the monsters and their effect are still drawn.
  const bool uiVisible = !owner || !owner->battleEvents || owner->battleEvents->battleUiVisibility();
  if (uiVisible) {
    for (Battle::BattlePlayerData* hero : playerData)
      if (hero) drawHero(*hero);
    drawBattleEffect(*playerEffectDrawer, effectDrawTargetPlayerList);
  }
  drawBattleEffect(*monsterEffectDrawer, effectDrawTargetMonsterList);
}

void BattleViewer::drawHero(Battle::BattlePlayerData& hero) {
  characterFaceImageDrawer.Draw(hero);
  if (!battleStatusWindowDrawer) return;
  const auto current = [](const std::vector<EffectDrawerPtr>& list, int index) -> Engine::EffectDrawer* {
    return index >= 0 && static_cast<std::size_t>(index) < list.size() ? list[index].get() : nullptr;
  };
  BattleStatusWindowDrawer& panel = *battleStatusWindowDrawer;
  // One panel drawer serves all heroes, so all three pointers are overwritten each time, with null
  // where there is no icon; otherwise a hero would show the icons of the one drawn before.
  panel.PositiveEnhanceEffect = current(hero.positiveEffectDrawers, hero.positiveEffectIndex);
  panel.NegativeEnhanceEffect = current(hero.negativeEffectDrawers, hero.negativeEffectIndex);
  panel.StatusAilmentEffect = current(hero.statusEffectDrawers, hero.statusEffectIndex);
  const bool isTarget = std::find(effectDrawTargetPlayerList.begin(), effectDrawTargetPlayerList.end(), &hero) !=
                        effectDrawTargetPlayerList.end();
  // The first match wins: the blinking target cursor, then the flash of an effect, then the normal
  // look. The first two pass a colour and so pick the overload that tints the frame without a
  // highlight; the last passes a bool, which picks the one that turns the frame red for a downed
  // hero.
  if (displayWindow == Battle::WindowType::CommandTargetPlayerListWindow && hero.IsSelect)
    panel.Draw(hero.battleStatusData, hero.statusWindowDrawPosition, StatusWindowSize, blinker.getColor());
  else if (isTarget)
    panel.Draw(hero.battleStatusData, hero.statusWindowDrawPosition, StatusWindowSize,
               playerEffectDrawer->getNowTargetColor());
  else
    panel.Draw(hero.battleStatusData, hero.statusWindowDrawPosition, StatusWindowSize,
               hero.statusWindowState == Battle::BattlePlayerData::StatusWindowState::Active);
}

void BattleViewer::drawMonster(Battle::BattleEnemyData& m, int enemyCount, Battle::BattleEnemyData*& cursorMonster) {
  xna::Color tint = FadeTint(m.imageAlpha);
  float scale = GetMonsterDrawScale(m, enemyCount);
  const bool isTarget = std::find(effectDrawTargetMonsterList.begin(), effectDrawTargetMonsterList.end(), &m) !=
                        effectDrawTargetMonsterList.end();
  bool blink = false;
  // The opening zoom takes precedence over everything in this chain, and both opening tweens must
  // be playing. While it runs, or while the monster is an effect target, the cursor monster is not
  // reported, so it neither blinks nor shows icons.
  if (openingMonsterScaleTweener.IsPlayTween && openingColorTweener.IsPlayTween) {
    scale *= openingMonsterScaleTweener.CurrentValue;
  } else if (isTarget) {
    tint = monsterEffectDrawer->getNowTargetColor();
  } else if (displayWindow == Battle::WindowType::CommandTargetMonsterListWindow) {
    if (m.IsSelect) {
      cursorMonster = &m;
      blink = true;
    } else {
      tint = xna::Color(64, 64, 64, 192);
    }
  }
  // Comes after the chain on purpose: a playing command colour replaces whichever tint was chosen
  // above, though not the blink, which is a second image.
  if (m.commandEffectColor.IsPlayTween) tint = m.commandEffectColor.CurrentValue;
  // Set before the image check so that a monster without an image still has a place for effects;
  // one with an image gets a more exact position at the end.
  m.EffectPosition = GetMonsterDrawPosition(m);
  if (m.imageId < 0) return;
  const xna::Rectangle dest = GetMonsterDrawRect(m, scale);
  const xna::Rectangle src(0, 0, Engine::Graphics::GetImageWidth(m.imageId),
                           Engine::Graphics::GetImageHeight(m.imageId));
  Engine::Graphics::DrawImage(m.imageId, dest, src, tint, 1);
  m.lastDrawRect = dest;
  // The same image is painted a second time in the blinker's colour, over the normally tinted one.
  if (blink) Engine::Graphics::DrawImage(m.imageId, dest, src, blinker.getColor(), 1);
  const bool foot = monsterEffectDrawer->rom &&
                    monsterEffectDrawer->rom->origPos == Common::Rom::Effect::OrigPos::ORIG_FOOT;
  // Taken from the rectangle really drawn, so scaling is included. For a rectangle at (100, 50) of
  // 80 x 120 this is (140, 110), or (140, 170) when the effect is anchored at the foot.
  m.EffectPosition = xna::Vector2(static_cast<float>(dest.X + dest.Width / 2),
                                  static_cast<float>(foot ? dest.Y + dest.Height : dest.Y + dest.Height / 2));
}

xna::Vector2 BattleViewer::IconRowStart(const Battle::BattleEnemyData& m, int iconCount) {
  const float n = static_cast<float>(iconCount);
  const float imageHeight = m.imageId >= 0 ? static_cast<float>(Engine::Graphics::GetImageHeight(m.imageId)) : 0;
  xna::Vector2 at = GetMonsterDrawPosition(m);
  // Half the span between the first and last icon: three icons around X 480 start at 432 and
  // follow at 480 and 528, while a single icon stays at 480.
  at.X -= 48 * (n - 1) * 0.5f;
  // Half an icon plus half the image: from Y 300 an image 200 high gives 300 - 24 - 100 = 176. One
  // 400 high gives 76, which on a 540 high screen is lowered to 108 by the limit below. A monster
  // without an image counts as 0 high.
  at.Y -= 48 * 0.5f + imageHeight * 0.5f;
  const float top = 0.2f * static_cast<float>(Engine::Graphics::ScreenHeight());
  if (at.Y <= top) at.Y = top;
  return at;
}

void BattleViewer::drawIconRow(Battle::BattleEnemyData& m) {
  // The icons are gathered before any is drawn because the starting point depends on how many
  // there are; empty lists and null entries take no place in the row.
  std::vector<Engine::EffectDrawer*> icons;
  const auto current = [&icons](const std::vector<EffectDrawerPtr>& list, int index) {
    if (index >= 0 && static_cast<std::size_t>(index) < list.size() && list[index]) icons.push_back(list[index].get());
  };
  current(m.positiveEffectDrawers, m.positiveEffectIndex);
  current(m.negativeEffectDrawers, m.negativeEffectIndex);
  current(m.statusEffectDrawers, m.statusEffectIndex);
  if (icons.empty()) return;
  xna::Vector2 at = IconRowStart(m, static_cast<int>(icons.size()));
  for (Engine::EffectDrawer* icon : icons) {
    icon->draw(static_cast<int>(at.X), static_cast<int>(at.Y), true);
    at.X += 48;
  }
}

void BattleViewer::drawBattleEffect(Engine::EffectDrawer& effect,
                                    const std::vector<Battle::BattleCharacterBase*>& targets) {
  if (!effect.rom || effect.isEndPlaying) return;
  // An effect anchored to the screen is drawn once in the middle, however many targets it has,
  // even none.
  if (effect.rom->origPos == Common::Rom::Effect::OrigPos::ORIG_SCREEN) {
    effect.draw(Engine::Graphics::ScreenWidth() / 2, Engine::Graphics::ScreenHeight() / 2, true);
    return;
  }
  // Kept outside the loop so that the flash is drawn once and does not build up with the number of
  // targets.
  effect.drawFlash();
  for (const Battle::BattleCharacterBase* t : targets)
    if (t) effect.draw(static_cast<int>(t->EffectPosition.X), static_cast<int>(t->EffectPosition.Y), false);
}

xna::Rectangle BattleViewer::MessageWindowRect() {
  const int w = Engine::Graphics::ScreenWidth(), h = Engine::Graphics::ScreenHeight();
  // A panel's width is left free on both sides, so the message sits between the two columns:
  // panels 200 wide on a 960 screen leave 560. The height is a tenth of the screen, 54 of 540.
  const int side = static_cast<int>(StatusWindowSize.X);
  return {side, 8, w - 2 * side, static_cast<int>(static_cast<float>(h) * 0.1f)};
}

void BattleViewer::CommandWindowRect(xna::Vector2 basePosition, xna::Vector2 scale, int entryCount,
                                     xna::Vector2& position, xna::Vector2& size) {
  const float h = entryCount > 5 ? 310.0f : 260.0f;
  // Moving the top down by half of the missing height keeps the vertical middle still: at scale
  // 0.5 a list of 260 starts 65 lower and is 130 high, so its middle remains 130 below the base. X
  // is not moved, so the width grows to the right from the base position.
  position = xna::Vector2(basePosition.X, basePosition.Y + (h / 2) * (1 - scale.Y));
  size = xna::Vector2(230 * scale.X, h * scale.Y);
}

xna::Point BattleViewer::PointerPosition(xna::Vector2 listPosition, xna::Vector2 listSize, int width, int height,
                                         bool reverse) {
  // Centres the pointer on the list's height. For a list at (100, 50) of 230 x 260 and a pointer
  // of 32 x 40, y is 50 + 130 - 20 = 160, and x is 330 with reverse or 68 without.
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
  // Only the command list and its pointer are drawn below; the other window states go through
  // Draw_Tiny.
  if (displayWindow != WindowType::PlayerCommandWindow) {
    Draw_Tiny(playerData);
    return;
  }
  Battle::ChoiceWindowDrawer& list = battleCommandChoiceWindowDrawer;
  list.CursorColor = choiceWindowCursolColor.getColor();
  xna::Vector2 position, size;
  // The list and its pointer both use this scaled rectangle, so the pointer stays against the edge
  // while the list opens.
  CommandWindowRect(CommandWindowBasePosition, tweenBattleCommandWindowScale.CurrentValue, list.ChoiceItemCount(),
                    position, size);
  drawChoiceWindow(list, position, size, Battle::ChoiceWindowDrawer::HeaderStyle::None,
                   Battle::ChoiceWindowDrawer::FooterStyle::None, false);
  const int w = Engine::Graphics::GetImageWidth(serifImageId), h = Engine::Graphics::GetImageHeight(serifImageId);
  const xna::Point at = PointerPosition(position, size, w, h, BallonImageReverse);
  const xna::Rectangle src(0, 0, w, h);
  // Without reverse the image is mirrored by a negative width, which needs the right edge as its
  // start: at x 68 and width 32 it starts at 100 and covers 68 to 100.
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
    // The command list draws nothing here, because DrawWindows paints it before reaching this
    // method.
    case WindowType::None:
    case WindowType::PlayerCommandWindow:
      break;
  }
}

void BattleViewer::releaseViewResources() {
  listFrames_.release();
  // The panel drawer goes before statusWindowFrame_, which it points to. Its images must be given
  // back by hand through Release, since its destructor does not unload them.
  if (battleStatusWindowDrawer) battleStatusWindowDrawer->Release();
  battleStatusWindowDrawer.reset();
  // The frame holds the only copy of this image id kept here, so the unload has to come before the
  // reset.
  if (statusWindowFrame_ && statusWindowFrame_->windowImageId >= 0)
    Graphics::UnloadImage(statusWindowFrame_->windowImageId);
  statusWindowFrame_.reset();
}

// The whole hop takes 30 timer units: 15 gives phase 2. Timers below 0 or above 30 rest at the
// start or the end.
float BattleViewer::DamageTextPhase(float timer) { return std::clamp(timer / 30 * 4, 0.0f, 4.0f); }

// Four parabola pieces, tested from the last to the first. The height goes 0, 0.75, 1 at phases 0,
// 0.6, 1.2, back to 0 at 2.4, then up to 0.33 at 3.2 and down to 0 at 4. Neighbouring pieces meet
// at the same height, so changing one bound or factor alone makes the text jump.
float BattleViewer::DamageTextHeight(float t) {
  if (t > 3.2f) {
    const float f = (t - 3.2f) / 0.8f;
    return (1 - f * f) * 0.33f;
  }
  if (t > 2.4f) {
    const float f = 1 - (t - 2.4f) / 0.8f;
    return (1 - f * f) * 0.33f;
  }
  if (t > 1.2f) {
    const float f = (t - 1.2f) / 1.2f;
    return 1 - f * f;
  }
  const float f = 1 - t / 1.2f;
  return 1 - f * f;
}

xna::Color BattleViewer::DamageTextColor(BattleDamageTextInfo::TextType type) const {
  const auto index = static_cast<std::size_t>(type);
  // White also covers missing settings and a type beyond the end of the colour list, so the index
  // below is always within range.
  if (type == BattleDamageTextInfo::TextType::Miss || !gameSettings_ || index >= gameSettings_->damageNumColors.size())
    return xna::Color::White;
  return gameSettings_->damageNumColors[index];
}

void BattleViewer::drawDamageText(const BattleDamageTextInfo& info) {
  if (!info.targetCharacter || !info.textInfo) return;
  const xna::Color color = DamageTextColor(info.type);
  const xna::Vector2 start = info.targetCharacter->DamageTextPosition;
  if (info.IsNumberOnlyText) {
    // The digits are centred on the damage point, each 0.8 of a digit's width after the last.
    const float digitWidth = static_cast<float>(Graphics::GetImageWidth(damageNumberImageId));
    const float count = static_cast<float>(info.textInfo->size());
    // Gives the left edge of the first digit. With a digit width of 20, three digits and X 100:
    // 100 - 10 - 32 / 2 = 74, then 90 and 106, so the row spans 74 to 126 around 100.
    float pen = start.X - 0.5f * digitWidth - (0.8f * digitWidth * (count - 1)) * 0.5f;
    for (const BattleDamageTextInfo::CharacterInfo& c : *info.textInfo) {
      const float t = DamageTextPhase(c.timer);
      const float h = DamageTextHeight(t);
      const float y = start.Y - 25 * h;
      // Only "0" to "9" have a row in the digit image; any other number character (a
      // Unicode digit passes the number-only test) is skipped like those below "0".
      if (c.c < U'0' || c.c > U'9') continue;
      // Height 0 occurs both before the hop and after landing. The phase tells them apart: a digit
      // whose timer is still 0 stays hidden, while one that has landed, at phase 4, remains
      // visible. The row of the image is the digit's own value, so "7" takes row 7.
      if (t > 1 || h != 0)
        Graphics::DrawChipImage(damageNumberImageId, static_cast<int>(pen), static_cast<int>(y), 0,
                                static_cast<int>(c.c - U'0'), color.R, color.G, color.B, color.A, 1);
      pen += 0.8f * digitWidth;
    }
    return;
  }
  if (!textDrawer) return;
  // The whole text is measured once for centring, and half of it is subtracted at each draw: with
  // width 60 and X 100 the first character begins at 70.
  const float width = textDrawer->MeasureString(info.text).X;
  float pen = start.X;
  for (const BattleDamageTextInfo::CharacterInfo& c : *info.textInfo) {
    const float y = start.Y - 25 * DamageTextHeight(DamageTextPhase(c.timer));
    std::string glyph;
    // Each stored character is one code point, turned into a UTF-8 string of its own so that it
    // can be drawn at its own height and measured for the next position.
    Common::appendUtf8(glyph, c.c);
    textDrawer->DrawString(glyph, xna::Vector2(pen - width * 0.5f, y), color, 0);
    pen += textDrawer->MeasureString(glyph).X;
  }
}

}  // namespace Orvel::BattleView
