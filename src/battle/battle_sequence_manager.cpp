/*
 * Builds a battle from a party and a list of monster GUIDs, advances and draws it frame by frame,
 * and gives its images and battlers back at the end. BattleStart fills combatants_, which owns the
 * battlers; playerData, enemyMonsterData, the target records and the view's lists hold plain
 * pointers into it, so they are emptied before it is. Update runs the events, the command choice,
 * the battle state, the battlers and the view in that order, and Draw picks its layers from
 * battleState. The view, result screen, field and event host come from the makers, with a plain
 * default for each, and an optional observer is told of the battle's steps, sounds and messages.
 */
#include "battle/battle_sequence_manager.h"

#include <algorithm>

#include "app/game_main.h"
#include "battle/battle_observer.h"
#include "battle/character_face_image_drawer.h"
#include "data/battle_command.h"
#include "data/catalog.h"
#include "data/composite_format.h"
#include "data/console_log.h"
#include "data/face.h"
#include "data/game_data_manager.h"
#include "data/game_settings.h"
#include "data/glossary.h"
#include "data/icon.h"
#include "data/item.h"
#include "data/picture_resources.h"
#include "data/rom_hero.h"
#include "data/rom_monster.h"
#include "data/skill.h"
#include "services/audio.h"
#include "services/frame_clock.h"
#include "services/graphics.h"

namespace Orvel::Battle {

using Common::Guid;
using StatusAilmentBits = Common::GameData::Hero::StatusAilments;

namespace {

// The owner's answer wins when there is an owner. Without one the game settings decide, and with
// no settings either the battle is 2D.
bool battle2D(Engine::GameMain* owner, Common::Rom::GameSettings* gs) {
  if (owner) return owner->IsBattle2D();
  return !gs || gs->battleType == Common::Rom::GameSettings::BattleType::CLASSIC;
}

}  // namespace

// The makers are moved into makers_, so the body reads the member and not the emptied parameter.
// They are kept because BattleStart needs makers_.events again for each battle.
BattleSequenceManager::BattleSequenceManager(Engine::GameMain* owner, Common::Catalog* catalog, Makers makers)
    : battleRandom(makers.seed), makers_(std::move(makers)) {
  this->owner = owner;
  this->catalog = catalog;
  gameSettings = catalog ? catalog->getGameSettings() : nullptr;
  battleResult = BattleResultState::Standby;
  // The view is chosen once: the 2D screen for CLASSIC, the 3D stage for MODERN.
  if (makers_.viewer) battleViewer = makers_.viewer(owner, battle2D(owner, gameSettings));
  // A maker may be unset or may return null, and both cases end in the default object. After the
  // constructor battleViewer, resultViewer and field_ are therefore set, and the other methods can
  // call the viewers directly.
  if (!battleViewer) battleViewer = std::make_unique<BattleViewer>(owner);
  battleViewer->setOwner(this);
  if (makers_.result) resultViewer = makers_.result(owner);
  if (!resultViewer) resultViewer = std::make_unique<ResultViewer>();
  resultViewer->setDriver(this);
  if (makers_.field) field_ = makers_.field(owner);
  if (!field_) field_ = std::make_unique<GameField>(owner);
}

BattleSequenceManager::~BattleSequenceManager() = default;

// The random source records to the same observer, so a change of observer has to reach both
// places. The driver tests observer_ for null before each call to it.
void BattleSequenceManager::setObserver(BattleObserver* observer) {
  observer_ = observer;
  battleRandom.recorder = observer;
}

// Empties every list and pointer that refers to a battler, then frees the battlers themselves. It
// gives no images back: callers run disposePlayer and disposeEnemy first, because afterwards the
// lists to walk are empty.
void BattleSequenceManager::clearCombatants() {
  playerData.clear();
  enemyMonsterData.clear();
  activeCharacter = nullptr;
  commandSelectPlayer = nullptr;
  battleEntryCharacters.clear();
  recoveryStatusInfo.clear();
  playerBattleCommand.clear();
  madeCommands_.clear();
  // The hits and the target records name combatants about to be freed.
  lastHits_.clear();
  lastReTarget_ = {};
  lastSkillTargets_ = {};
  if (battleViewer) {
    battleViewer->effectDrawTargetPlayerList.clear();
    battleViewer->effectDrawTargetMonsterList.clear();
    battleViewer->fadeoutEnemyList.clear();
    battleViewer->fadeinEnemyList.clear();
    battleViewer->damageTextList.clear();
    battleViewer->prevSelectedMonster = nullptr;
    // The cursor's cells name the combatants about to be freed.
    battleViewer->commandTargetSelector.Clear();
    battleViewer->commandTargetSelector.ClearCurrentSelectCharacter();
    battleViewer->commandTargetSelector.lastChr = nullptr;
  }
  // Nothing asks for these combatants' remembered targets again.
  std::vector<BattleCharacterBase*> released;
  // The addresses are gathered while combatants_ still holds the battlers; once it is cleared
  // there is nothing left to name them by.
  for (const auto& c : combatants_) released.push_back(c.get());
  CommandTargetSelecter::forgetBattle(released);
  combatants_.clear();
}

// Resets the state, replaces the last battle's battlers with new ones, links them, and only then
// hands them to the view, the down check and the event host, each of which works on the finished
// lists. The party is kept by address, so it must live as long as the battle uses it.
void BattleSequenceManager::BattleStart(Common::GameData::Party& party, const std::vector<Guid>& monsters,
                                        const Common::Rom::Map::BattleSetting& settings, bool escapeAvailable,
                                        bool gameoverOnLose, const std::vector<xna::Point>& monsterLayout) {
  // 1.
  this->gameoverOnLose = gameoverOnLose;
  this->escapeAvailable = escapeAvailable;
  battleStateFrameCount = 0;
  battleState = BattleState::StartFlash;
  battleCommandState = SelectBattleCommandState::None;
  battleResult = BattleResultState::NonFinish;
  isPlayingBattleEffect = true;
  // While this is false Update leaves the battle events alone, so they do not run during the
  // opening flash until the scene is switched on.
  isDrawingBattleScene = false;
  // 2. The last battle's combatants go now; their images went with its release, or go now
  // when it was never released (giving back twice does nothing).
  for (BattlePlayerData* p : playerData) disposePlayer(p);
  for (BattleEnemyData* m : enemyMonsterData) disposeEnemy(m);
  clearCombatants();
  recoveryStatusInfo.clear();
  // Set before the heroes are added, because addPlayerData calculates a hero's parameters only
  // when party is set.
  this->party = &party;
  turn_ = 1;
  // 3.
  for (const auto& hero : party.members)
    if (hero) addPlayerData(hero.get());
  // 4. A layout shorter than the monsters places only the monsters it has points for.
  for (std::size_t i = 0; i < monsters.size(); ++i) {
    std::optional<xna::Point> layout;
    if (i < monsterLayout.size()) layout = monsterLayout[i];
    // The -1 asks for the next free number. A GUID that names no monster makes no battler but
    // still uses up its layout point: with three GUIDs and the second unknown, the third monster
    // stands at monsterLayout[2] and gets UniqueID 2.
    addEnemyData(monsters[i], layout, -1);
  }
  // 5.
  buildIconTable();
  // 6.
  commandSelectedMemberCount = 0;
  commandExecuteMemberCount = 0;
  // 7.
  std::vector<BattleCharacterBase*> heroes(playerData.begin(), playerData.end());
  // Built once all battlers exist, as lists of the base type. Each battler's friend list includes
  // the battler itself.
  std::vector<BattleCharacterBase*> foes(enemyMonsterData.begin(), enemyMonsterData.end());
  for (BattlePlayerData* p : playerData) {
    p->friendPartyMember = heroes;
    p->enemyPartyMember = foes;
  }
  for (BattleEnemyData* m : enemyMonsterData) {
    m->friendPartyMember = foes;
    m->enemyPartyMember = heroes;
  }
  // 8.
  playerEscapeFailedCount = 0;
  // The observer is called before the view starts and before the down check, so a hero who enters
  // with 0 HP is not yet marked as down here.
  if (observer_) observer_->onCombatantsMade(*this);
  // 9. The stage's centre (nothing on the 2D screen).
  battleViewer->SetBackGroundCenter(settings.battleBgCenterX, settings.battleBgCenterY);
  // 10.
  battleViewer->BattleStart(playerData, enemyMonsterData);
  battleViewer->LoadResourceData(catalog, gameSettings);
  // 11.
  resultViewer->LoadResourceData(catalog);
  // 12.
  CheckBattleCharacterDown();
  // 13.
  fadeScreenColorTweener.Begin(xna::Color(128, 128, 128, 255), xna::Color(128, 128, 128, 0), 10, 1,
                               Engine::TweenStyle::Liner);
  // 14.
  if (catalog)
    if (const auto* bg = catalog->getItemFromGuid<Common::Rom::BattleBackground>(settings.battleBg)) {
      backGroundImageId = Engine::Graphics::LoadImage(bg->path, 0, 0);
      backGroundStyle = BackGroundStyle::Image;
    }
  // 15.
  if (makers_.events) battleEvents = makers_.events(*this);
  // As with the viewers, a missing or null maker result gives the default host, so battleEvents is
  // set from here on. It is made last so that init finds the battlers, view and background ready.
  if (!battleEvents) battleEvents = std::make_unique<BattleEventHost>();
  battleEvents->init(*this, owner ? owner->data.get() : nullptr, catalog);
  if (observer_) observer_->onBattleStart(*this);
}

// Collects the icon sheets used by the heroes' commands and skills, the party's items and the
// escape and return icons, then loads them. Duplicates are dropped first, so ten items on one
// sheet cost one load. It reads playerData and party, and so runs after the heroes are added.
void BattleSequenceManager::buildIconTable() {
  std::vector<Guid> sheets;
  auto gather = [&sheets](const Guid& g) {
    if (std::find(sheets.begin(), sheets.end(), g) == sheets.end()) sheets.push_back(g);
  };
  for (BattlePlayerData* p : playerData) {
    // A hero without a rom record is passed over entirely, skills included.
    if (!p->player || !p->player->rom) continue;
    for (const Guid& c : p->player->rom->battleCommandList)
      if (const auto* cmd = catalog ? catalog->getItemFromGuid<Common::Rom::BattleCommand>(c) : nullptr)
        gather(cmd->icon.guId);
    for (const Common::Rom::Skill* skill : p->player->skills)
      if (skill) gather(skill->icon.guId);
  }
  if (party)
    for (const auto& stack : party->items)
      if (stack.item) gather(stack.item->icon.guId);
  if (gameSettings) {
    gather(gameSettings->escapeIcon.guId);
    gather(gameSettings->returnIcon.guId);
  }
  iconTable.clear();
  for (const Guid& g : sheets) {
    const auto* icon = catalog ? catalog->getItemFromGuid<Common::Rom::Icon>(g) : nullptr;
    // A sheet with no icon record still gets an entry, with -1 for its image, so a lookup by its
    // GUID finds a key.
    iconTable[g] = icon ? Engine::Graphics::LoadImage(icon->path, 0, 0) : -1;
  }
}

// Makes a hero's battler, gives its ownership to combatants_ and appends it to playerData. Its
// UniqueID comes from the running idNumber, which BattleStart does not reset, while monsters are
// numbered separately; a hero and a monster can thus share a number, and UniqueID alone does not
// identify a battler.
BattlePlayerData* BattleSequenceManager::addPlayerData(Common::GameData::Hero* hero) {
  auto owned = std::make_unique<BattlePlayerData>();
  BattlePlayerData* p = owned.get();
  combatants_.push_back(std::move(owned));
  p->UniqueID = idNumber;
  Common::Rom::Face* face = hero && hero->rom && catalog ? catalog->getItemFromGuid<Common::Rom::Face>(hero->rom->face)
                                                         : nullptr;
  p->setFaceImage(face);
  p->ExecuteCommandTurnCount = 1;
  p->player = hero;
  p->EscapeSuccessBaseParcent = 0;
  p->EscapeSuccessMessage = gameSettings && gameSettings->glossary ? gameSettings->glossary->battle_escape : "";
  p->Status = hero ? hero->statusAilments : 0;
  p->battleStatusData = {};
  p->startStatusData = {};
  p->nextStatusData = {};
  // The list size is taken before the new hero is appended, so it is the hero's 0-based place: 0
  // for the first, 1 for the second. Moving the push_back above this line would shift every layout
  // by one.
  p->calcHeroLayout(static_cast<int>(playerData.size()));
  const Common::DebugSettings* debug = owner ? owner->debugSettings.get() : nullptr;
  if (hero && party) p->SetParameters(*hero, debug && debug->battleHpAndMpMax, debug && debug->battleStatusMax, *party);
  // Taken after SetParameters. Start and end values are equal, so the shown HP and MP have nothing
  // to count at first.
  p->startStatusData.HitPoint = p->nextStatusData.HitPoint = p->HitPoint;
  p->startStatusData.MagicPoint = p->nextStatusData.MagicPoint = p->MagicPoint;
  playerData.push_back(p);
  ++idNumber;
  return p;
}

// Makes a monster's battler, or returns null when the GUID names no monster. A negative index
// numbers it by its place in the list; any other index is used as its UniqueID and replaces the
// monster that has it. Without a layout point the arrangement type keeps its default.
BattleEnemyData* BattleSequenceManager::addEnemyData(const Guid& guid, const std::optional<xna::Point>& layout,
                                                     int index) {
  const auto* monster = catalog ? catalog->getItemFromGuid<Common::Rom::Monster>(guid) : nullptr;
  if (!monster) {
    // Battle events may pass any record; a GUID of no monster makes no combatant.
    Common::ConsoleLog::writeLine("battle: " + guid.ToString() + " names no monster; no combatant is made for it");
    return nullptr;
  }
  auto owned = std::make_unique<BattleEnemyData>();
  BattleEnemyData* m = owned.get();
  combatants_.push_back(std::move(owned));
  if (layout) {
    m->pos = *layout;
    m->arrangmentType = BattleEnemyData::MonsterArrangementType::Manual;
  }
  m->monster = monster;
  // The catalog is not tested here because a monster can only have been found through it.
  m->image = catalog->getItemFromGuid<Common::Rom::ResourceItem>(monster->graphic);
  m->EscapeSuccessBaseParcent = 100;
  m->EscapeSuccessMessage = gameSettings && gameSettings->glossary
                                ? Common::CompositeFormat::format(gameSettings->glossary->battle_enemy_escape,
                                                                  {monster->name})
                                : std::string();
  m->ExecuteCommandTurnCount = 1;
  // Only a monster picture resource is loaded. For a missing graphic or another kind the cast
  // gives null and the image id is -1, which disposeEnemy takes as nothing to unload.
  const auto* picture = dynamic_cast<const Common::Resource::Monster*>(m->image);
  m->imageId = picture ? Engine::Graphics::LoadImage(picture->path, 0, 0) : -1;
  m->imageAlpha = 1;
  m->SetParameters(*monster);
  enemyMonsterData.push_back(m);
  // The monster is already in the list, so the numbers start at 1: with two monsters present, -1
  // gives the new one 3. With index 2 it takes over number 2 but stays at the end of the list, so
  // list position and UniqueID can differ.
  if (index < 0) {
    m->UniqueID = static_cast<int>(enemyMonsterData.size());
  } else {
    // The new monster is in the list already and has no number of its own yet, so it is left out
    // of the search; otherwise it could match and remove itself.
    auto it = std::find_if(enemyMonsterData.begin(), enemyMonsterData.end(),
                           [m, index](const BattleEnemyData* e) { return e != m && e->UniqueID == index; });
    if (it != enemyMonsterData.end()) {
      // Only the images and effect drawers go now. The replaced battler stays in combatants_ until
      // clearCombatants, so pointers to it that are held elsewhere remain valid.
      disposeEnemy(*it);
      enemyMonsterData.erase(it);
    }
    m->UniqueID = index;
  }
  return m;
}

// Gives back the face and the effect drawers but does not free the battler, which belongs to
// combatants_.
void BattleSequenceManager::disposePlayer(BattlePlayerData* player) {
  if (!player) return;
  player->disposeFace();
  player->finalizeEffectDrawers();
}

void BattleSequenceManager::disposeEnemy(BattleEnemyData* enemyMonster) {
  if (!enemyMonster) return;
  // Given back once: a monster disposed when it left is not given back again at the release.
  if (enemyMonster->imageId >= 0) Engine::Graphics::UnloadImage(enemyMonster->imageId);
  enemyMonster->imageId = -1;
  enemyMonster->finalizeEffectDrawers();
}

void BattleSequenceManager::Update() {
  battleStateFrameCount += Engine::FrameClock::getRelativeParam60FPS();
  // The events run before the command choice and the battle state, so what they change is seen by
  // both in the same frame.
  if (isDrawingBattleScene) battleEvents->update();
  if (tape())
    UpdateTapeCommandSelect();
  else
    UpdateCommandSelect();
  UpdateBattleState();
  // The battlers are updated after the state step and the view last, so the view is given the
  // values of this frame and not of the one before.
  for (BattlePlayerData* p : playerData) p->Update();
  for (BattleEnemyData* m : enemyMonsterData) m->Update();
  battleViewer->Update(playerData, enemyMonsterData);
}

void BattleSequenceManager::drawFadeFill() {
  const xna::Color c = fadeScreenColorTweener.CurrentValue;
  Engine::Graphics::DrawFillRect(0, 0, Engine::Graphics::ScreenWidth(), Engine::Graphics::ScreenHeight(), c.R, c.G, c.B,
                                 c.A, 1);
}

// Later layers cover earlier ones: background, battlers, event drawing, then the windows on top.
void BattleSequenceManager::drawFullScene() {
  DrawBackground();
  battleViewer->Draw(playerData, enemyMonsterData);
  if (battleEvents) battleEvents->Draw();
  battleViewer->DrawWindows(playerData);
}

// The drawing state decides the layers between BeginDraw and EndDraw. Where a fade fill is used it
// is drawn last, so that it covers whatever the state shows beneath it.
void BattleSequenceManager::Draw() {
  Engine::Graphics::BeginDraw();
  switch (battleState) {
    case BattleState::StartFlash:
    case BattleState::StartFadeOut:
    case BattleState::FinishFadeIn:
      drawFadeFill();
      break;
    case BattleState::StartFadeIn:
      drawFullScene();
      drawFadeFill();
      break;
    case BattleState::Result:
      DrawBackground();
      resultViewer->Draw();
      break;
    // The battlers and windows are left out here; only the background and the events' drawing lie
    // under the fade.
    case BattleState::SetFinishEffect:
    case BattleState::FinishFadeOut:
      DrawBackground();
      if (battleEvents) battleEvents->Draw();
      drawFadeFill();
      break;
    default:
      drawFullScene();
      break;
  }
  Engine::Graphics::EndDraw();
}

void BattleSequenceManager::DrawBackground() {
  using Engine::Graphics;
  switch (backGroundStyle) {
    case BackGroundStyle::FillColor:
      Graphics::DrawFillRect(0, 0, Graphics::ScreenWidth(), Graphics::ScreenHeight(), backGroundColor.R,
                             backGroundColor.G, backGroundColor.B, backGroundColor.A, 1);
      break;
    case BackGroundStyle::Image: {
      // A negative id means no image is loaded, and nothing is drawn.
      if (backGroundImageId < 0) break;
      const int w = Graphics::GetImageWidth(backGroundImageId);
      const int h = Graphics::GetImageHeight(backGroundImageId);
      // While the opening tween plays, the image is scaled around the screen's centre. On a
      // 960x540 screen an 800x600 image at scale 1.5 gets x = 480 - 600 = -120, y = 270 - 450 =
      // -180 and a size of 1200x900. Afterwards it is drawn from the top left corner at its own
      // size.
      if (openingBackgroundImageScaleTweener.IsPlayTween) {
        const float s = openingBackgroundImageScaleTweener.CurrentValue;
        const xna::Rectangle dest(static_cast<int>(static_cast<float>(Graphics::ScreenWidth() / 2) - s * w * 0.5f),
                                  static_cast<int>(static_cast<float>(Graphics::ScreenHeight() / 2) - s * h * 0.5f),
                                  static_cast<int>(s * w), static_cast<int>(s * h));
        Graphics::DrawImage(backGroundImageId, dest, xna::Rectangle(0, 0, w, h), 1);
      } else {
        Graphics::DrawImage(backGroundImageId, 0, 0, 1);
      }
      break;
    }
    case BackGroundStyle::Model:
      break;
  }
}

// The image id is left as it is. ReleaseImageData goes by the id and not by the style, so an image
// loaded earlier is still unloaded.
void BattleSequenceManager::SetBackGroundColor(xna::Color color) {
  backGroundStyle = BackGroundStyle::FillColor;
  backGroundColor = color;
}

void BattleSequenceManager::SetBackGroundImage(const std::string& path) {
  SetBackGroundImage(Engine::Graphics::LoadImage(path, 0, 0));
}

// The id becomes the driver's to unload, which ReleaseImageData does; a caller that also unloaded
// it would give it back twice.
void BattleSequenceManager::SetBackGroundImage(int imageId) {
  backGroundStyle = BackGroundStyle::Image;
  backGroundImageId = imageId;
}

// Gives the fade colour as 0 to 1 floats, so 128 becomes about 0.502, and a fully transparent
// black outside the fades. The states listed are the ones for which Draw calls drawFadeFill; a new
// fade state belongs in both switches.
VantorGfx::Color BattleSequenceManager::GetFadeScreenColor() const {
  switch (battleState) {
    case BattleState::StartFlash:
    case BattleState::StartFadeOut:
    case BattleState::StartFadeIn:
    case BattleState::SetFinishEffect:
    case BattleState::FinishFadeOut:
    case BattleState::FinishFadeIn: {
      const xna::Color c = fadeScreenColorTweener.CurrentValue;
      return {static_cast<float>(c.R / 255.0), static_cast<float>(c.G / 255.0), static_cast<float>(c.B / 255.0),
              static_cast<float>(c.A / 255.0)};
    }
    default:
      return {0, 0, 0, 0};
  }
}

// The view's own steps: on the 2D screen they end at their first advance.
Vantor::Coroutine BattleSequenceManager::prepare() { return battleViewer->prepare(); }
Vantor::Coroutine BattleSequenceManager::prepare(const Guid& battleBg) { return battleViewer->prepare(battleBg); }
bool BattleSequenceManager::isWrongFromCurrentBg(const Guid& battleBg) const {
  return battleViewer->isWrongFromCurrentBg(battleBg);
}

void BattleSequenceManager::SetupVrCameraData(bool bUpdateInfo) { battleViewer->SetupVrCameraData(bUpdateInfo); }
Engine::VrCameraData* BattleSequenceManager::GetVrCameraData() { return battleViewer->GetVrCameraData(); }

void BattleSequenceManager::finalize() {
  battleViewer->reset();
  battleViewer->finalize();
}

// Ends the event host while the battlers still exist, then gives back the images, and clears the
// battlers last, since the dispose loops walk their lists.
void BattleSequenceManager::ReleaseImageData() {
  if (battleEvents) battleEvents->term();
  for (BattlePlayerData* p : playerData) disposePlayer(p);
  for (BattleEnemyData* m : enemyMonsterData) disposeEnemy(m);
  for (auto& [guid, id] : iconTable) Engine::Graphics::UnloadImage(id);
  if (backGroundImageId >= 0) {
    Engine::Graphics::UnloadImage(backGroundImageId);
    // Marks the image as given back, so a second release does not unload it again and
    // DrawBackground skips it.
    backGroundImageId = -1;
  }
  battleViewer->ReleaseResourceData();
  resultViewer->ReleaseResourceData();
  BattleStartEvents.clear();
  BattleResultWinEvents.clear();
  BattleResultLoseGameOverEvents.clear();
  BattleResultEscapeEvents.clear();
  clearCombatants();
}

// Heroes come first, then monsters, each in list order.
std::vector<BattleCharacterBase*> BattleSequenceManager::createBattleCharacterList() const {
  std::vector<BattleCharacterBase*> all(playerData.begin(), playerData.end());
  all.insert(all.end(), enemyMonsterData.begin(), enemyMonsterData.end());
  return all;
}

// Copies the hero's current values into the snapshot battleStatusData; it does not follow the
// hero, so it has to be called again after a change. The maximums are base plus enhancement, 100
// and 20 giving 120. Only an enhancement above zero sets its icon; a lowered stat shows none.
void BattleSequenceManager::SetBattleStatusData(BattlePlayerData* player) {
  if (!player) return;
  StatusData& d = player->battleStatusData;
  d.Name = player->Name;
  d.HitPoint = player->HitPoint;
  d.MagicPoint = player->MagicPoint;
  d.MaxHitPoint = player->MaxHitPointBase + player->MaxHitPointEnhance;
  d.MaxMagicPoint = player->MaxMagicPointBase + player->MaxMagicPointEnhance;
  d.StatusAilments = player->Status;
  d.ParameterStatus = StatusIconType::None;
  if (player->PowerEnhancement > 0) d.ParameterStatus |= StatusIconType::PowerUp;
  if (player->VitalityEnhancement > 0) d.ParameterStatus |= StatusIconType::VitalityUp;
  if (player->MagicEnhancement > 0) d.ParameterStatus |= StatusIconType::MagicUp;
  if (player->SpeedEnhancement > 0) d.ParameterStatus |= StatusIconType::SpeedUp;
}

// Marks every battler without HP as down, refreshes what is shown of the heroes, and starts the
// fade-out of fallen monsters. The hero snapshots are taken after the marking so that they already
// contain the DOWN ailment, and the face colours are likewise read afterwards.
void BattleSequenceManager::CheckBattleCharacterDown() {
  for (BattlePlayerData* p : playerData)
    if (p->HitPoint <= 0) {
      p->selectedBattleCommandType = BattleCommandType::Nothing_Down;
      p->ChangeEmotion(BattlePlayerData::FACE_SORROW);
      p->SetStatusAilment(StatusAilmentBits::DOWN);
    }
  for (BattlePlayerData* p : playerData) SetBattleStatusData(p);
  for (BattleEnemyData* m : enemyMonsterData)
    if (m->HitPoint <= 0) {
      m->selectedBattleCommandType = BattleCommandType::Nothing_Down;
      // The assignment replaces all other ailments, so the status equals DOWN exactly, as the
      // comparison in the fade loop expects.
      m->Status = StatusAilmentBits::DOWN;
    }
  for (BattlePlayerData* p : playerData) {
    p->characterImageColor = CharacterFaceImageDrawer::GetImageColor(*p);
    battleViewer->SetPlayerStatusEffect(p);
  }
  // Remembers that at least one monster fell, so the defeat sound plays once however many fall
  // together.
  bool faded = false;
  for (BattleEnemyData* m : enemyMonsterData)
    if ((m->HitPoint < 1 || m->Status == StatusAilmentBits::DOWN) && m->imageAlpha > 0) {
      // Replaces the Nothing_Down set above. The loop also takes a monster that has the DOWN
      // status but HP left, which is why HP is set to 0: a monster at -7 and one downed at 30 both
      // end at 0. A monster whose image has already faded to 0 is not added again.
      m->selectedBattleCommandType = BattleCommandType::Cancel;
      m->HitPoint = 0;
      battleViewer->AddFadeOutCharacter(m);
      faded = true;
    }
  if (faded) playSystemSound(SystemSound::defeat);
}

// Stands up heroes whose status is exactly DOWN, then recalculates every hero's parameters with
// the debug maximums. Without debug settings both flags are false and the ordinary values are set.
// The snapshot is taken last so that it shows the new values.
void BattleSequenceManager::ApplyDebugSetting() {
  const Common::DebugSettings* debug = owner ? owner->debugSettings.get() : nullptr;
  for (BattlePlayerData* p : playerData) {
    if (p->Status == StatusAilmentBits::DOWN) {
      p->Status = StatusAilmentBits::NONE;
      p->ChangeEmotion(BattlePlayerData::FACE_NORMAL);
      p->characterImageColor = CharacterFaceImageDrawer::GetImageColor(*p);
    }
    if (p->player && party)
      p->SetParameters(*p->player, debug && debug->battleHpAndMpMax, debug && debug->battleStatusMax, *party);
    SetBattleStatusData(p);
  }
}

// Every draw made here passes its purpose, the battler and the current state along, so a recorder
// can tell draws apart. The draws share one seeded sequence: adding, dropping or reordering one
// changes the results of those after it.
int BattleSequenceManager::Next(int n, RandomPurpose purpose, const BattleCharacterBase* who) {
  return battleRandom.Next(n, purpose, who, static_cast<int>(battleState));
}

double BattleSequenceManager::NextDouble(RandomPurpose purpose, const BattleCharacterBase* who) {
  return battleRandom.NextDouble(purpose, who, static_cast<int>(battleState));
}

void BattleSequenceManager::playSystemSound(SystemSound sound) {
  // This table and ids below are both indexed by the value of SystemSound, so their order must
  // match the enum and each other. A new sound needs an entry in both.
  static constexpr const char* kNames[] = {"decide", "cancel", "select", "escape",
                                           "defeat", "skill",  "item",   "levelup"};
  int id = -1;
  if (owner) {
    const Engine::GameMain::LoadedSe& se = owner->se;
    const int ids[] = {se.decide, se.cancel, se.select, se.escape, se.defeat, se.skill, se.item, se.levelup};
    id = ids[static_cast<int>(sound)];
  }
  // Without an owner the id stays -1, yet the observer is still told the sound's name, so sounds
  // can be followed without a running game.
  Engine::Audio::PlaySound(id, 0, 1, 1);
  if (observer_) observer_->onSound(kNames[static_cast<int>(sound)]);
}

void BattleSequenceManager::notifyMessage(const std::string& text) {
  if (observer_) observer_->onMessage(text);
}

// Heroes are keyed by viewIndex and monsters by UniqueID, for example h0 and m2. The letter keeps
// the two number ranges apart, and a null battler gives an empty key.
std::string BattleSequenceManager::keyOf(const BattleCharacterBase* c) const {
  if (!c) return "";
  if (const auto* p = dynamic_cast<const BattlePlayerData*>(c)) return "h" + std::to_string(p->viewIndex);
  return "m" + std::to_string(c->UniqueID);
}

}  // namespace Orvel::Battle
