/*
 * Keeps the running state of a battle screen and works out where heroes, monsters and popups
 * stand. Update advances the two battle effects and the image fades, while DrawWindows advances
 * the damage popups, so the waits on them need both to be called. The polling methods read the
 * lists and effect players that these steps empty or finish. Combatants are borrowed pointers, and
 * refreshLayout writes positions straight into them.
 */
#include "battle/battle_viewer.h"

#include <algorithm>
#include <cctype>
#include <iostream>
#include <map>

#include "battle/battle_sequence_manager.h"
#include "data/catalog.h"
#include "data/console_log.h"
#include "data/effect.h"
#include "data/utf8.h"
#include "services/frame_clock.h"
#include "services/graphics.h"

namespace Orvel::Battle {

// Indexed by the Template enum, so both orders must match: entry 9, agi_down, belongs to
// SpeedDown.
const std::array<const char*, BattleViewer::TemplateCount> BattleViewer::kTemplateNames = {
    "atk_up",   "def_up",   "mag_up",     "agi_up", "hit_up", "avoid_up",  "atk_down",    "def_down", "mag_down",
    "agi_down", "hit_down", "avoid_down", "Sleep",  "Poison", "Confusion", "Fascination", "Paralysis"};

BattleViewer::BattleViewer(Engine::GameMain* owner) : game(owner) {
  m_VrCameraData = std::make_unique<Engine::VrCameraData>();
  playerEffectDrawer = std::make_unique<Engine::EffectDrawer>();
  monsterEffectDrawer = std::make_unique<Engine::EffectDrawer>();
  blinker.setColor(xna::Color(255, 255, 255, 255), xna::Color(255, 255, 255, 0), 20);
}

BattleViewer::~BattleViewer() = default;

void BattleViewer::LoadResourceData(Common::Catalog* c, const Common::Rom::GameSettings*) {
  catalog = c;
  // The assignment replaces the selector whole, so its links to the game and this viewer are set
  // afterwards.
  commandTargetSelector = CommandTargetSelecter();
  commandTargetSelector.owner = game;
  commandTargetSelector.battleViewer = this;
}

void BattleViewer::BattleStart(const PlayerList&, const EnemyList&) {
  displayWindow = WindowType::None;
  prevSelectedMonster = nullptr;
  displayMessageText.clear();
}

void BattleViewer::Update(const PlayerList&, const EnemyList&) { stepEffectsAndFades(); }

void BattleViewer::Draw(const PlayerList&, const EnemyList&) {}

// Popup timers run here rather than in Update, so popups stay listed while the windows are not
// drawn.
void BattleViewer::DrawWindows(const PlayerList&) { stepDamageTexts(); }

namespace {
Vantor::Coroutine nothingToLoad() { co_return; }
}  // namespace

Vantor::Coroutine BattleViewer::SetBackGround(const Common::Guid&) { return nothingToLoad(); }
Vantor::Coroutine BattleViewer::prepare() { return nothingToLoad(); }
Vantor::Coroutine BattleViewer::prepare(const Common::Guid&) { return nothingToLoad(); }

void BattleViewer::SetupVrCameraData(bool) {}

Engine::VrCameraData* BattleViewer::GetVrCameraData() { return nullptr; }

bool BattleViewer::IsEffectEndPlay() const {
  return playerEffectDrawer->isEndPlaying && monsterEffectDrawer->isEndPlaying;
}

// Alpha changes by 0.025 times the frame factor, so at a factor of 1 a full fade takes about 40
// calls. A character listed twice in one list fades twice as fast.
void BattleViewer::stepEffectsAndFades() {
  const float s = Engine::FrameClock::getRelativeParam60FPS();
  if (!playerEffectDrawer->isEndPlaying) playerEffectDrawer->update(true, -1);
  if (!monsterEffectDrawer->isEndPlaying) monsterEffectDrawer->update(true, -1);
  for (BattleCharacterBase* c : fadeoutEnemyList) {
    c->imageAlpha -= 0.025f * s;
    std::cout << "imageAlpha- : " << c->imageAlpha << " id:" << c->UniqueID << std::endl;
  }
  // Erasing waits until the loop is over, since doing it inside would invalidate the loop's
  // iterators. A fade reaching 0 still ends in this call.
  std::erase_if(fadeoutEnemyList, [](const BattleCharacterBase* c) { return c->imageAlpha <= 0; });
  for (BattleCharacterBase* c : fadeinEnemyList) {
    c->imageAlpha += 0.025f * s;
    std::cout << "imageAlpha+ : " << c->imageAlpha << " id:" << c->UniqueID << std::endl;
  }
  std::erase_if(fadeinEnemyList, [](const BattleCharacterBase* c) { return c->imageAlpha >= 1; });
}

void BattleViewer::SetBattlePlayerEffect(const Common::Guid& effect, BattleCharacterBase* target) {
  SetBattleEffect(*playerEffectDrawer, effect, target);
  effectDrawTargetPlayerList.push_back(target);
}

void BattleViewer::SetBattleMonsterEffect(const Common::Guid& effect, BattleCharacterBase* target) {
  SetBattleEffect(*monsterEffectDrawer, effect, target);
  effectDrawTargetMonsterList.push_back(target);
}

void BattleViewer::SetBattleEffect(Engine::EffectDrawer& effectDrawer, const Common::Guid& effect,
                                   BattleCharacterBase*) {
  // An effect already loaded is just restarted, which spares a reload.
  if (effectDrawer.rom && effectDrawer.rom->guId == effect) {
    effectDrawer.initialize();
    return;
  }
  // Without a catalog, or with an unknown GUID, the record is null. The player is still finalized
  // first, so the previous effect is given up either way.
  const Common::Rom::Effect* rom = catalog ? catalog->getItemFromGuid<Common::Rom::Effect>(effect) : nullptr;
  effectDrawer.finalize();
  if (catalog) effectDrawer.load(rom, *catalog);
  effectDrawer.initialize();
}

// The caller owns the result. It gets a player even when rom is null, as for an empty template
// slot, so the icon lists keep one entry per active state.
BattleViewer::EffectDrawerPtr BattleViewer::CreateEffectDrawer(const Common::Rom::Effect* rom) {
  auto drawer = std::make_unique<Engine::EffectDrawer>();
  if (catalog) drawer->load(rom, *catalog);
  drawer->initialize();
  drawer->update(true, -1);
  return drawer;
}

namespace {

const Common::Rom::Effect* templateRom(const std::array<BattleViewer::EffectDrawerPtr, BattleViewer::TemplateCount>& t,
                                       int i) {
  return t[i] ? t[i]->rom : nullptr;
}

}  // namespace

// The values stand in the order of the Up templates, so the loop index doubles as the template
// offset. With Power at 10 and Speed at 5, i = 0 gives PowerUp and i = 3 gives SpeedUp; a zero
// adds no icon here or in the negative list.
std::vector<BattleViewer::EffectDrawerPtr> BattleViewer::GetPositiveEnhanceEffects(const BattleCharacterBase& c) {
  std::vector<EffectDrawerPtr> out;
  const int values[] = {c.PowerEnhancement, c.VitalityEnhancement,  c.MagicEnhancement,
                        c.SpeedEnhancement, c.DexterityEnhancement, c.EvationEnhancement};
  for (int i = 0; i < 6; ++i)
    if (values[i] > 0) out.push_back(CreateEffectDrawer(templateRom(templates, PowerUp + i)));
  return out;
}

// Works on the Down half of the templates: a negative Speed is i = 3, and PowerDown + 3 is
// SpeedDown.
std::vector<BattleViewer::EffectDrawerPtr> BattleViewer::GetNegativeEnhanceEffects(const BattleCharacterBase& c) {
  std::vector<EffectDrawerPtr> out;
  const int values[] = {c.PowerEnhancement, c.VitalityEnhancement,  c.MagicEnhancement,
                        c.SpeedEnhancement, c.DexterityEnhancement, c.EvationEnhancement};
  for (int i = 0; i < 6; ++i)
    if (values[i] < 0) out.push_back(CreateEffectDrawer(templateRom(templates, PowerDown + i)));
  return out;
}

std::vector<BattleViewer::EffectDrawerPtr> BattleViewer::GetStatusEffect(const BattleCharacterBase& c) {
  std::vector<EffectDrawerPtr> out;
  // Status is a set of bits, so several ailments can hold at once. This table decides the icon
  // order: sleep and poison together put the sleep icon first.
  const std::pair<std::int32_t, int> order[] = {{StatusAilments::SLEEP, SleepStatus},
                                                {StatusAilments::POISON, PoisonStatus},
                                                {StatusAilments::CONFUSION, ConfusionStatus},
                                                {StatusAilments::FASCINATION, FascinationStatus},
                                                {StatusAilments::PARALYSIS, ParalysisStatus}};
  for (const auto& [bit, t] : order)
    if ((c.Status & bit) != 0) out.push_back(CreateEffectDrawer(templateRom(templates, t)));
  return out;
}

namespace {

// The old icon players are finalized while the character still holds them, since the assignments
// below replace them. The indices return to 0 because an old one could lie past the end of a
// shorter new list.
void rebuildIcons(BattleViewer& v, BattleCharacterBase& c) {
  c.finalizeEffectDrawers();
  c.positiveEffectDrawers = v.GetPositiveEnhanceEffects(c);
  c.negativeEffectDrawers = v.GetNegativeEnhanceEffects(c);
  c.statusEffectDrawers = v.GetStatusEffect(c);
  c.positiveEffectIndex = c.negativeEffectIndex = c.statusEffectIndex = 0;
}

}  // namespace

void BattleViewer::SetPlayerStatusEffect(BattlePlayerData* player) {
  if (player) rebuildIcons(*this, *player);
}

void BattleViewer::SetMonsterStatusEffect(BattleEnemyData* monster) {
  if (monster) rebuildIcons(*this, *monster);
}

// Slots are fractions of the screen size: on 1280 x 720, ForwardLeft is (320, 504) and BackLeft
// (512, 288). Any type without a case, Manual among them, yields (0, 0).
xna::Vector2 BattleViewer::GetMonsterDrawPosition(const BattleEnemyData& monster) {
  using T = BattleEnemyData::MonsterArrangementType;
  const float w = static_cast<float>(Engine::Graphics::ScreenWidth());
  const float h = static_cast<float>(Engine::Graphics::ScreenHeight());
  float fx = 0, fy = 0;
  switch (monster.arrangmentType) {
    case T::ForwardLeft:
      fx = 0.25f, fy = 0.7f;
      break;
    case T::ForwardCenter:
      fx = 0.5f, fy = 0.7f;
      break;
    case T::ForwardRight:
      fx = 0.75f, fy = 0.7f;
      break;
    case T::MiddleLeft:
      fx = 0.325f, fy = 0.55f;
      break;
    case T::MiddleCenter:
      fx = 0.5f, fy = 0.55f;
      break;
    case T::MiddleRight:
      fx = 0.675f, fy = 0.55f;
      break;
    case T::BackLeft:
      fx = 0.4f, fy = 0.4f;
      break;
    case T::BackCenter:
      fx = 0.5f, fy = 0.4f;
      break;
    case T::BackRight:
      fx = 0.6f, fy = 0.4f;
      break;
    default:
      return {0, 0};
  }
  return {w * fx, h * fy};
}

// With four or more monsters some slots shrink. The ranges test the enum's underlying numbers, so
// reordering MonsterArrangementType would change which ones do.
float BattleViewer::GetMonsterDrawScale(const BattleEnemyData& monster, int enemyCount) {
  if (enemyCount <= 3) return 1.0f;
  const int t = static_cast<int>(monster.arrangmentType);
  if (t >= 3 && t <= 5) return 0.8f;
  if (t >= 6 && t <= 8) return 0.6f;
  return 1.0f;
}

// The slot point is the centre of the image. A 200 x 100 picture at scale 0.8 in MiddleCenter of a
// 1280 x 720 screen gets the corner (560, 356) and the size 160 x 80.
xna::Rectangle BattleViewer::GetMonsterDrawRect(const BattleEnemyData& monster, float scale) {
  const int w = Engine::Graphics::GetImageWidth(monster.imageId);
  const int h = Engine::Graphics::GetImageHeight(monster.imageId);
  const xna::Vector2 p = GetMonsterDrawPosition(monster);
  return {static_cast<int>(p.X - static_cast<float>(w / 2) * scale),
          static_cast<int>(p.Y - static_cast<float>(h / 2) * scale), static_cast<int>(static_cast<float>(w) * scale),
          static_cast<int>(static_cast<float>(h) * scale)};
}

void BattleViewer::refreshLayout(const PlayerList& playerData, const EnemyList& enemyMonsterData) {
  using T = BattleEnemyData::MonsterArrangementType;
  const int W = Engine::Graphics::ScreenWidth();
  const int H = Engine::Graphics::ScreenHeight();
  // A party longer than four (hand-made or damaged play data) has no row of its own: the
  // fifth hero on share the places of the first four rather than divide by zero.
  if (playerData.size() > 4 && !layoutFaultsLogged_.heroes) {
    layoutFaultsLogged_.heroes = true;
    Common::ConsoleLog::writeLine("battle view: " + std::to_string(playerData.size()) +
                                  " heroes; those after the fourth are placed over the first four");
  }
  for (std::size_t i = 0; i < playerData.size(); ++i) {
    BattlePlayerData* p = playerData[i];
    const int place = static_cast<int>(i % 4);
    // Integer division picks the row: places 0 and 1 divide by 2, places 2 and 3 by 1. With H at
    // 720 the row's bottom edge is 360 or 720, so the status window starts at 288 or 648 and the
    // character image at 88 or 448.
    const int rowBase = H / (2 - place / 2);
    const bool odd = place % 2 != 0;
    const float x = odd ? static_cast<float>(W) - 192 : 0;
    p->statusWindowDrawPosition = {x, static_cast<float>(rowBase - 72)};
    p->characterImageSize = {192, 272};
    p->characterImagePosition = {x, static_cast<float>(rowBase - 272)};
    // Effects and damage text share the centre of the status window, so its position has to be set
    // first.
    p->EffectPosition = p->statusWindowDrawPosition + StatusWindowSize / 2.0f;
    p->DamageTextPosition = p->EffectPosition;
  }
  // Row n - 1 holds exactly n places, so the monster count picks the row directly.
  static const std::vector<std::vector<T>> kSlots = {
      {T::MiddleCenter},
      {T::MiddleLeft, T::MiddleRight},
      {T::ForwardLeft, T::MiddleCenter, T::ForwardRight},
      {T::ForwardLeft, T::MiddleLeft, T::MiddleRight, T::ForwardRight},
      {T::ForwardLeft, T::MiddleLeft, T::BackCenter, T::MiddleRight, T::ForwardRight},
      {T::ForwardLeft, T::MiddleLeft, T::BackLeft, T::BackRight, T::MiddleRight, T::ForwardRight},
      {T::ForwardLeft, T::MiddleLeft, T::BackLeft, T::BackCenter, T::BackRight, T::MiddleRight, T::ForwardRight},
      {T::ForwardLeft, T::MiddleLeft, T::BackLeft, T::BackCenter, T::MiddleCenter, T::BackRight, T::MiddleRight,
       T::ForwardRight},
      {T::ForwardLeft, T::MiddleLeft, T::BackLeft, T::BackCenter, T::MiddleCenter, T::ForwardCenter, T::ForwardRight,
       T::MiddleRight, T::BackRight}};
  const std::size_t n = enemyMonsterData.size();
  // With no monsters the unsigned index below would wrap around.
  if (n == 0) return;
  // Past nine monsters there is no row: the first nine take the nine-monster row and the
  // rest keep their types and places, as after a manually placed monster.
  if (n > kSlots.size() && !layoutFaultsLogged_.monsters) {
    layoutFaultsLogged_.monsters = true;
    Common::ConsoleLog::writeLine("battle view: " + std::to_string(n) +
                                  " monsters; those after the ninth keep their places");
  }
  const std::vector<T>& row = kSlots[std::min(n, kSlots.size()) - 1];
  for (std::size_t i = 0; i < n && i < row.size(); ++i) {
    BattleEnemyData* m = enemyMonsterData[i];
    // A manual monster ends the loop instead of being skipped: if the second of four is Manual,
    // the first gets its slot and the other three keep their type and popup position.
    if (m->arrangmentType == T::Manual) break;
    m->arrangmentType = row[i];
    m->DamageTextPosition = GetMonsterDrawPosition(*m);
  }
}

// Ids go to -1 and the window drawer to null as they are released, so a second call skips them.
// The effect players and templates are finalized but not destroyed, so their pointers stay valid.
void BattleViewer::ReleaseResourceData() {
  releaseViewResources();
  for (ChoiceWindowDrawer* w : {&battleCommandChoiceWindowDrawer, &skillSelectWindowDrawer, &itemSelectWindowDrawer})
    w->Release();
  auto unload = [](int& id) {
    if (id >= 0) Engine::Graphics::UnloadImage(id);
    id = -1;
  };
  if (windowDrawer) {
    int id = windowDrawer->windowImageId;
    unload(id);
    windowDrawer.reset();
  }
  unload(damageNumberImageId);
  unload(serifImageId);
  playerEffectDrawer->finalize();
  monsterEffectDrawer->finalize();
  for (EffectDrawerPtr& t : templates)
    if (t) t->finalize();
}

// Asking for the window already open changes nothing, so repeated calls don't restart the opening
// tween or the cursor's blink.
void BattleViewer::OpenWindow(WindowType windowType) {
  if (windowType == displayWindow) return;
  if (windowType == WindowType::PlayerCommandWindow)
    tweenBattleCommandWindowScale.Begin(xna::Vector2(1, 0.2f), xna::Vector2(1, 1), 7, 1, Engine::TweenStyle::Liner);
  if (windowType == WindowType::PlayerCommandWindow || windowType == WindowType::SkillListWindow ||
      windowType == WindowType::ItemListWindow)
    choiceWindowCursolColor.setColor(xna::Color(255, 255, 255, 255), xna::Color(255, 255, 255, 128), 30);
  displayWindow = windowType;
}

void BattleViewer::SetDisplayMessage(const std::string& text, WindowType windowType) {
  // all_of is true for an empty range, so empty text is caught here too, and the message already
  // shown stays. The parameter is unsigned because isspace is undefined for the negative values
  // UTF-8 bytes can have as plain char.
  if (std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; })) return;
  displayWindow = windowType;
  displayMessageText = text;
  if (owner) owner->notifyMessage(text);
}

namespace {

// Gives each code point its own start time. For "128" the timers begin at -5, -8 and -11, so at a
// frame factor of 1 they reach 40 after 45, 48 and 51 steps; the characters of a Miss start
// together. A second call starts the popup over, and empty text gives an empty list, which ends on
// its first step.
void setUp(BattleDamageTextInfo& info) {
  info.textInfo.emplace();
  int i = 0;
  for (std::size_t at = 0; at < info.text.size(); ++i) {
    const Common::Utf8Step step = Common::decodeUtf8At(info.text, at);
    const float timer = info.type == BattleDamageTextInfo::TextType::Miss ? -5.0f
                                                                          : -5.0f - 3.0f * static_cast<float>(i);
    info.textInfo->push_back({step.codePoint, timer});
    at += step.length;
  }
}

}  // namespace

// Popups added here are ready to run; a list given unprepared to SetDamageTextInfo waits for
// SetupDamageTextAnimation.
void BattleViewer::AddDamageTextInfo(BattleDamageTextInfo info) {
  setUp(info);
  damageTextList.push_back(std::move(info));
}

void BattleViewer::SetupDamageTextAnimation() {
  for (BattleDamageTextInfo& info : damageTextList) setUp(info);
}

// Popups for one combatant queue up in list order. For targets A, B, A the result is true, true,
// false; the third gets its turn once the first has been erased.
std::vector<bool> BattleViewer::shownDamageTexts() const {
  std::vector<bool> shown(damageTextList.size(), false);
  std::vector<const BattleCharacterBase*> targets;
  for (std::size_t i = 0; i < damageTextList.size(); ++i) {
    const BattleDamageTextInfo& info = damageTextList[i];
    // Skipped before its target is noted, so an unprepared popup doesn't hold back a later one
    // that is ready.
    if (!info.textInfo) continue;
    if (std::find(targets.begin(), targets.end(), info.targetCharacter) != targets.end()) continue;
    targets.push_back(info.targetCharacter);
    shown[i] = true;
  }
  return shown;
}

void BattleViewer::stepDamageTexts() {
  if (damageTextList.empty()) return;
  const float s = Engine::FrameClock::getRelativeParam60FPS();
  // Chosen once for the whole step, so a popup waiting behind one that ends now starts on the next
  // call.
  const std::vector<bool> shown = shownDamageTexts();
  std::vector<std::size_t> finished;
  for (std::size_t i = 0; i < damageTextList.size(); ++i) {
    if (!shown[i]) continue;
    BattleDamageTextInfo& info = damageTextList[i];
    // The popup ends when its slowest character reaches 40; earlier ones keep counting past that
    // until then.
    bool done = true;
    for (BattleDamageTextInfo::CharacterInfo& ci : *info.textInfo) {
      ci.timer += s;
      if (ci.timer < 40) done = false;
    }
    drawDamageText(info);
    if (done) finished.push_back(i);
  }
  // The indices are ascending and erased from the back, so removing entry 2 leaves entry 0 where
  // it was.
  for (auto it = finished.rbegin(); it != finished.rend(); ++it)
    damageTextList.erase(damageTextList.begin() + static_cast<std::ptrdiff_t>(*it));
}

}  // namespace Orvel::Battle
