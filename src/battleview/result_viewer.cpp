/*
 * Runs the victory result as a state machine that Update advances once per call, with
 * resultFrameCount as the timer of the current state. LoadResourceData prepares images and page
 * size, SetResultData turns the battle's outcome into per-hero records and a merged drop list, and
 * Start opens the window. From there updateItems and updateAddExp do the work of their states and
 * choose the next one, looping through the page, full-bag and level-up states until End. The
 * count-up changes only the records here, while the drops really go into the party's bag.
 * ReleaseResourceData gives the images back and detaches the records from the combatants.
 */
#include "battleview/result_viewer.h"

#include <algorithm>
#include <cmath>

#include "app/game_main.h"
#include "battle/battle_field.h"
#include "battle/battle_player_data.h"
#include "battle/battle_sequence_manager.h"
#include "data/catalog.h"
#include "data/game_data_hero.h"
#include "data/game_settings.h"
#include "data/glossary.h"
#include "data/icon.h"
#include "data/item.h"
#include "data/json_writer.h"
#include "data/party.h"
#include "data/rom_hero.h"
#include "data/skill.h"
#include "data/util_formula.h"
#include "services/frame_clock.h"
#include "services/graphics.h"
#include "services/input.h"
#include "services/touch.h"

namespace Orvel::BattleView {

using Engine::Graphics;
using Engine::Input;
using Hero = Common::GameData::Hero;

namespace {

const Common::Rom::GameSettings::Glossary* glossaryOf(const Common::Rom::GameSettings* gs) {
  return gs && gs->glossary ? gs->glossary.get() : nullptr;
}

// A missing glossary counts as a blank text. The answer both hides the level-up panels and helps
// decide whether the count-up is skipped.
bool levelUpTextBlank(const Common::Rom::GameSettings* gs) {
  const auto* g = glossaryOf(gs);
  return !g || Common::Util::stringIsNullOrWhiteSpace(g->battle_levelup);
}

// A play-state copy that AddExp may change: level, experience, stats and skills.
std::unique_ptr<Hero> copyOf(const Hero& h) {
  // Works on a separate Hero so that trying out AddExp leaves the real one untouched. A field that
  // AddExp comes to depend on has to be copied here too, or the forecast of skills will differ
  // from what the field gives.
  auto c = std::make_unique<Hero>();
  c->rom = h.rom;
  c->level = h.level;
  c->maxHitpoint = h.maxHitpoint;
  c->maxMagicpoint = h.maxMagicpoint;
  c->hitpoint = h.hitpoint;
  c->magicpoint = h.magicpoint;
  c->power = h.power;
  c->vitality = h.vitality;
  c->magic = h.magic;
  c->speed = h.speed;
  c->exp = h.exp;
  c->statusAilments = h.statusAilments;
  c->skills = h.skills;
  return c;
}

}  // namespace

const char* resultStateNameOf(int i) {
  // Indexed by the value of ResultState, so the order must follow the enum and a new state needs
  // both a name here and a higher bound below.
  static const char* const names[] = {"StartWait",    "WindowOpen", "Exp",
                                      "Money",        "Item",       "InventoryMax",
                                      "ItemNextPage", "AddExp",     "LevelUpWindowOpen",
                                      "LevelUp",      "LearnSkill", "LevelUpWindowClose",
                                      "End"};
  return i >= 0 && i <= 12 ? names[i] : "?";
}

// ---- the per-hero record ----

int ResultViewer::CharacterLevelUpData::growthRate() const {
  // The combatant, its hero or the hero's record may be absent, for instance after
  // ReleaseResourceData has cleared player. The rate is then 0.
  return player && player->player && player->player->rom ? player->player->rom->levelGrowthRate : 0;
}

// The table is read through the play state's clamped reader: a growth rate or a level
// outside the table reads its nearest row or column.
int ResultViewer::CharacterLevelUpData::CurrentLevelNeedTotalExp() const {
  // Level 1 starts at 0 experience and has no column, so the start of level L is in column L - 2:
  // level 5 reads column 3.
  const int level = CurrentLevel();
  return level < 2 ? 0 : Common::GameData::Party::expAt(growthRate(), level - 2);
}

// The width of the current level, not a total: for level 5 it is column 4 minus column 3.
// CurrentExp is measured from the same start, so the two can be compared directly.
int ResultViewer::CharacterLevelUpData::NextLevelNeedExp() const {
  return Common::GameData::Party::expAt(growthRate(), CurrentLevel() - 1) - CurrentLevelNeedTotalExp();
}

bool ResultViewer::CharacterLevelUpData::IsLevelMax() const {
  return CurrentLevel() >= Common::GameData::Party::EXP_COLUMNS;
}

// ---- life ----

ResultViewer::ResultViewer(Engine::GameMain* owner)
    : owner(owner), textDrawer(std::make_unique<Engine::TextDrawer>(1)) {}

// The images go back with ReleaseResourceData at the battle's release, as the view's do.
ResultViewer::~ResultViewer() = default;

// The owner decides when there is one. Without it the settings do, and with no settings either the
// 2D form is taken.
bool ResultViewer::is2D() const {
  if (owner) return owner->IsBattle2D();
  return !gameSettings || gameSettings->battleType == Common::Rom::GameSettings::BattleType::CLASSIC;
}

void ResultViewer::LoadResourceData(Common::Catalog* newCatalog) {
  // A battle started again without a release gives back the last battle's images first.
  ReleaseResourceData();
  catalog = newCatalog;
  gameSettings = catalog ? catalog->getGameSettings() : nullptr;
  // Records each successful load in loadedImages_, which is how ReleaseResourceData finds the
  // images of the frames. A negative id is a failed load and is not recorded.
  const auto load = [this](const std::string& path) {
    const int id = Graphics::LoadImage(path, 0, 0);
    if (id >= 0) loadedImages_.push_back(id);
    return id;
  };
  const auto named = [this](const char* name) {
    return catalog ? catalog->getItemFromName<Common::Rom::Window>(name) : nullptr;
  };
  // A window record missing from the catalog still yields a drawer, with a null record and image
  // -1, so the pointers are set in either case.
  const auto frame = [&](const char* name) {
    const Common::Rom::Window* w = named(name);
    return std::make_unique<Engine::WindowDrawer>(w, w ? load(w->path) : -1);
  };
  resultWindowDrawer = frame("battle_skilllist");
  resultButtonDrawer = frame("battle_unselected");
  resultCursolDrawer = frame("battle_selected");

  // The three gauge drawers are given the address of this member, so it is filled in before they
  // are made and must stay in place as long as they are used.
  gaugeWindow_ = Common::Rom::Window();
  gaugeWindow_.top = gaugeWindow_.bottom = gaugeWindow_.left = gaugeWindow_.right = 8;
  gaugeBase_ = std::make_unique<Engine::WindowDrawer>(&gaugeWindow_, load("./res/battle/exp_panel.png"));
  gaugeFill_ = std::make_unique<Engine::WindowDrawer>(&gaugeWindow_, load("./res/battle/exp_bar.png"));
  gaugeMax_ = std::make_unique<Engine::WindowDrawer>(&gaugeWindow_, load("./res/battle/exp_bar_max.png"));
  gaugeDrawer_ = std::make_unique<Engine::GaugeDrawer>(gaugeBase_.get(), gaugeFill_.get(), gaugeMax_.get());

  statusWindow_ = Common::Rom::Window();
  statusFrame_ = std::make_unique<Engine::WindowDrawer>(&statusWindow_, load("./res/battle/battle_status_bg.png"));
  // Takes bare pointers to the frame and the gauge, so it has to be rebuilt whenever those two are
  // replaced, as happens here on each load.
  resultStatusWindowDrawer = std::make_unique<ResultStatusWindowDrawer>(statusFrame_.get(), gaugeDrawer_.get());

  // Both panels take the message window's frame layout with their own image.
  const Common::Rom::Window* message = named("battle_message");
  levelupWindowDrawer = std::make_unique<Engine::WindowDrawer>(message, load("./res/battle/lv_panel.png"));
  learnSkillWindowDrawer = std::make_unique<Engine::WindowDrawer>(message, load("./res/battle/skill_panel.png"));

  // This image and the 3D one bypass the load helper. They are held in their own ids and released
  // through those, so adding them to loadedImages_ would unload them twice.
  if (gameSettings && catalog)
    if (const auto* sheet = catalog->getItemFromGuid<Common::Rom::Icon>(gameSettings->newItemIcon.guId))
      systemIconImageId = Graphics::LoadImage(sheet->path, 0, 0);
  if (const auto* g = glossaryOf(gameSettings)) {
    resultStatusWindowDrawer->LevelLabelText = g->battle_lv;
    resultStatusWindowDrawer->ExpLabelText = g->battle_exp;
  }
  // The form fixes how many distinct items make up a page, which updateItems and the page count in
  // writeState both rely on.
  if (is2D()) {
    ItemPageDisplayCount = 6;
  } else {
    ItemPageDisplayCount = 12;
    result3dImageId = Graphics::LoadImage("./res/battle/result.png", 0, 0);
  }
}

void ResultViewer::ReleaseResourceData() {
  // Setting each id to -1 after the unload makes a second call harmless, which matters because
  // LoadResourceData begins with one.
  for (int* id : {&systemIconImageId, &result3dImageId}) {
    if (*id >= 0) Graphics::UnloadImage(*id);
    *id = -1;
  }
  for (const auto& [item, id] : itemIconTable) Graphics::UnloadImage(id);
  itemIconTable.clear();
  // The frames and panels loaded their images too: given back with the rest, so that a
  // battle leaves no reference behind.
  for (int id : loadedImages_) Graphics::UnloadImage(id);
  loadedImages_.clear();
  // The drawers themselves survive, so their image ids are cleared to keep them from naming images
  // that have just been unloaded.
  for (Engine::WindowDrawer* d :
       {resultWindowDrawer.get(), resultButtonDrawer.get(), resultCursolDrawer.get(), gaugeBase_.get(),
        gaugeFill_.get(), gaugeMax_.get(), statusFrame_.get(), levelupWindowDrawer.get(), learnSkillWindowDrawer.get()})
    if (d) d->windowImageId = -1;
  // The battle frees its combatants right after this; the summary's lines stay for the state
  // report but no longer name them.
  for (CharacterLevelUpData& r : characterLevelUpData) r.player = nullptr;
}

// ---- the result ----

std::vector<std::pair<int, const Common::Rom::Skill*>> ResultViewer::skillsGained(const Hero& hero) const {
  std::vector<std::pair<int, const Common::Rom::Skill*>> out;
  // With no experience to give, nothing can be learnt, and the copies below need both the catalog
  // and the hero's record.
  if (!catalog || !hero.rom || exp <= 0) return out;
  auto final = copyOf(hero);
  // The whole gain is applied to one copy first. That gives the final level and the complete set
  // of new skills, and the walk below only has to date them.
  final->AddExp(exp, *catalog);
  std::vector<const Common::Rom::Skill*> gained;
  for (const Common::Rom::Skill* s : final->skills)
    if (std::find(hero.skills.begin(), hero.skills.end(), s) == hero.skills.end()) gained.push_back(s);
  if (gained.empty()) return out;
  // The level that brings each: the first level whose own walk (the same AddExp on a copy
  // set to that level's start) learns it. The walk up to a level is a prefix of the walk up
  // to a higher one, so every gained skill is found by the final level.
  const int rate = hero.rom->levelGrowthRate;
  // A hero at level 3 who ends at 5 is tried at 4 and then 5. The loop stops early once every
  // gained skill has its level.
  for (int level = std::max(hero.level, 1) + 1; level <= final->level && !gained.empty(); ++level) {
    auto at = copyOf(hero);
    // For level 4 this reads column 2, the start of that level. The larger of the two values is
    // taken so that the copy never has less experience than the hero already has.
    at->exp = std::max(hero.exp, Common::GameData::Party::expAt(rate, level - 2));
    // Adding 0 leaves the experience as set above and still lets AddExp carry out the level-ups it
    // implies.
    at->AddExp(0, *catalog);
    for (auto it = gained.begin(); it != gained.end();) {
      if (std::find(at->skills.begin(), at->skills.end(), *it) != at->skills.end()) {
        out.emplace_back(level, *it);
        // erase returns the next element, so the iterator advances only in the other branch.
        it = gained.erase(it);
      } else {
        ++it;
      }
    }
  }
  // Whatever is left came with the final level.
  for (const Common::Rom::Skill* s : gained) out.emplace_back(final->level, s);
  // The search produced the skills by level. This puts them in the order in which the final copy
  // holds them, and the stable sort keeps equal entries as they were.
  std::stable_sort(out.begin(), out.end(), [&](const auto& a, const auto& b) {
    const auto pa = std::find(final->skills.begin(), final->skills.end(), a.second);
    const auto pb = std::find(final->skills.begin(), final->skills.end(), b.second);
    return pa < pb;
  });
  return out;
}

void ResultViewer::SetResultData(const std::vector<Battle::BattlePlayerData*>& partyPlayer, int gainedExp,
                                 int gainedMoney, const std::vector<const Common::Rom::Item*>& items,
                                 Common::GameData::Party* p) {
  // The base comes first because skillsGained below reads exp, which is a field of the base.
  Battle::ResultViewer::SetResultData(partyPlayer, gainedExp, gainedMoney, items, p);
  characterLevelUpData.clear();
  resultStatusDrawPosition.clear();
  resultStatusWindowSize.clear();
  for (Battle::BattlePlayerData* combatant : partyPlayer) {
    // A null combatant is skipped for the records, positions and sizes alike, which keeps the
    // three vectors parallel by index.
    if (!combatant) continue;
    const Hero* h = combatant->player;
    CharacterLevelUpData record;
    record.player = combatant;
    record.resultStatus.Name = combatant->Name;
    // Both levels start equal, so no arrow is shown until the first level-up. A combatant without
    // a hero gets level 0 and is turned away by IsAddExp.
    record.resultStatus.CurrentLevel = record.resultStatus.NextLevel = h ? h->level : 0;
    record.startLevel = h ? h->level : 0;
    record.totalExp = h ? h->exp : 0;
    if (h) record.gainedSkills = skillsGained(*h);
    characterLevelUpData.push_back(std::move(record));
    resultStatusDrawPosition.push_back(combatant->statusWindowDrawPosition);
    xna::Vector2 size = Battle::BattleViewer::StatusWindowSize;
    // The negative width is what mirrors the status frame for a reversed character.
    if (combatant->isCharacterImageReverse) size.X = -size.X;
    resultStatusWindowSize.push_back(size);
  }
  dropItemCountTable.clear();
  for (const Common::Rom::Item* item : items) {
    if (!item) continue;
    // Merges equal items in the order first seen: potion, herb, potion becomes potion 2, herb 1.
    // Paging therefore counts distinct items and not single drops.
    auto it = std::find_if(dropItemCountTable.begin(), dropItemCountTable.end(),
                           [item](const auto& e) { return e.first == item; });
    if (it == dropItemCountTable.end())
      dropItemCountTable.emplace_back(item, 1);
    else
      ++it->second;
  }
  dropItemAdded.assign(dropItemCountTable.size(), false);
  dropItemFirstGetTable.clear();
  for (const auto& [item, count] : dropItemCountTable) {
    // Must be worked out before updateItems adds anything to the bag, since by then the item would
    // no longer count as new.
    dropItemFirstGetTable[item] = !(p && p->itemDict.contains(item->guId));
    // Icons stay in the table from one result to the next until the release, so an item already
    // there is not loaded again and its id is not overwritten.
    if (itemIconTable.count(item) == 0 && catalog)
      if (const auto* sheet = catalog->getItemFromGuid<Common::Rom::Icon>(item->icon.guId))
        itemIconTable[item] = Graphics::LoadImage(sheet->path, 0, 0);
  }
  itemNewIconAnimationFrameCount = 0;
  resultFrameCount = 0;
  isItemNewIconVisible = false;
  countupExp = 0;
  itemPageCount = 1;
  processedDropItemIndex = 0;
  alphaForProcessDropItem = 1;
  trashEntry_.reset();
}

void ResultViewer::Start() {
  // Leaves the flags without a value, so that no block counts as shown until the window is open
  // and Title gives them one.
  resultWindowInfo.reset();
  clickedCloseButton = false;
  resultWindowSizeTweener.Begin(xna::Vector2(0, 0), ResultWindowSize, 15, 1, Engine::TweenStyle::Liner);
  resultFrameCount = 0;
  ChangeResultState(ResultState::WindowOpen);
}

void ResultViewer::ChangeResultState(ResultState nextResultState) {
  // Restarting the count on every change gives each state its own wait. Assigning resultState
  // directly would let a state inherit the time of the one before.
  resultFrameCount = 0;
  resultState = nextResultState;
}

bool ResultViewer::IsAddExp(const CharacterLevelUpData& record) const {
  if (record.IsLevelMax() || !record.player || !record.player->player) return false;
  // Membership goes by the identity of the hero object and not by its name. With no party set, the
  // membership test is left out.
  const Hero* h = record.player->player;
  // A guest fighting without being a member gains nothing from the field.
  if (party && std::none_of(party->members.begin(), party->members.end(),
                            [h](const std::unique_ptr<Hero>& m) { return m.get() == h; }))
    return false;
  return h->hitpoint > 0;
}

void ResultViewer::clickCloseButton(xna::Vector2 touchPos, xna::Vector2 pos, xna::Vector2 size) {
  if (touchPos.X > pos.X && touchPos.Y > pos.Y && touchPos.X < pos.X + size.X && touchPos.Y < pos.Y + size.Y)
    clickedCloseButton = true;
}

void ResultViewer::ButtonRect(xna::Vector2 windowPosition, xna::Vector2& pos, xna::Vector2& size) {
  // With the window at 560 by 440, the button starts 140 right and 385 down from its corner and
  // measures 280 by 44.
  pos = windowPosition + xna::Vector2(0.25f * ResultWindowSize.X, 0.875f * ResultWindowSize.Y);
  size = xna::Vector2(0.5f * ResultWindowSize.X, 0.1f * ResultWindowSize.Y);
}

float ResultViewer::ItemTextScale(float measuredWidth) {
  // An empty name measures 0: drawn at scale 1, not divided by zero.
  if (!(measuredWidth > 0)) return 1.0f;
  // A name 856 wide is drawn at 0.5, while one 214 wide stays at 1 and is not stretched.
  return std::min(1.0f, 428.0f / measuredWidth);
}

// The decide key, or in the 2D form a tap strictly inside the button (onButton: whether the
// tap counts there).
bool ResultViewer::decidePressed(bool onButton) {
  // The key works in both forms and ignores onButton, which restricts taps only.
  if (Input::KeyTest(Input::StateType::TRIGGER, Input::KeyStates::DECIDE)) return true;
  if (!onButton || !is2D()) return false;
  const Engine::TouchState touch = Engine::Touch::GetState();
  if (touch.Gesture != Engine::GestureType::Tap) return false;
  xna::Vector2 pos, size;
  // The window is centred, so half its full size is taken off the screen's centre to get its top
  // left corner.
  ButtonRect(xna::Vector2(Graphics::ScreenWidth() / 2.0f, Graphics::ScreenHeight() / 2.0f) - ResultWindowSize / 2.0f,
             pos, size);
  const xna::Vector2 at = touch.TouchCurrentPosition;
  return at.X > pos.X && at.Y > pos.Y && at.X < pos.X + size.X && at.Y < pos.Y + size.Y;
}

void ResultViewer::Update() {
  resultFrameCount += Engine::FrameClock::getRelativeParam60FPS();
  if (resultWindowSizeTweener.IsPlayTween) resultWindowSizeTweener.Update();
  if (levelupWindowSizeTweener.IsPlayTween) levelupWindowSizeTweener.Update();
  // Does nothing while the flags have no value, so a block cannot be marked as shown before Title.
  const auto setFlag = [this](int flag) {
    if (resultWindowInfo) *resultWindowInfo |= flag;
  };
  switch (resultState) {
    case ResultState::WindowOpen:
      resultWindowSizeTweener.Update();
      if (!resultWindowSizeTweener.IsPlayTween) {
        // Assigned and not merged in, because this is what gives the optional its value for the
        // flags that follow.
        resultWindowInfo = Title;
        ChangeResultState(ResultState::Exp);
      }
      break;
    case ResultState::Exp:
      if (resultFrameCount >= 10) {
        setFlag(Exp);
        ChangeResultState(ResultState::Money);
      }
      break;
    case ResultState::Money:
      if (resultFrameCount >= 10) {
        setFlag(Money);
        // Set back only here, on the first entry to Item. Later returns from InventoryMax or
        // ItemNextPage must go on from the entry reached.
        processedDropItemIndex = 0;
        ChangeResultState(ResultState::Item);
      }
      break;
    case ResultState::Item:
      // Each return to Item waits again, and updateItems then always moves to another state, so it
      // runs once per visit.
      if (resultFrameCount >= 10) {
        setFlag(Item);
        updateItems();
      }
      break;
    case ResultState::InventoryMax:
      // Holds the result while the throw-away window is up. Without a driver there is no such
      // window and the state passes at once.
      if (!driver || !driver->field().IsTrashVisible()) {
        // The bag held none of this item when it was handed over, so finding some now means the
        // flow made room for it.
        if (trashEntry_ && party)
          dropItemAdded[*trashEntry_] = party->GetItemNum(dropItemCountTable[*trashEntry_].first->guId, false) > 0;
        trashEntry_.reset();
        ChangeResultState(ResultState::Item);
      }
      break;
    case ResultState::ItemNextPage:
      blinkNewIcon();
      if (decidePressed(true)) {
        // Raising the page count lifts the limit in updateItems: with 6 per page, page 2 allows
        // entries 6 to 11.
        ++itemPageCount;
        if (resultWindowInfo) *resultWindowInfo &= ~NextButton;
        ChangeResultState(ResultState::Item);
      }
      break;
    case ResultState::AddExp:
      updateAddExp();
      break;
    case ResultState::LevelUpWindowOpen:
      // The texts are switched on only when the panels have finished growing.
      if (!levelupWindowSizeTweener.IsPlayTween) {
        for (CharacterLevelUpData& r : characterLevelUpData) r.onLevelUpText = true;
        ChangeResultState(ResultState::LevelUp);
      }
      break;
    case ResultState::LevelUp:
      if (resultFrameCount >= 120 || Input::KeyTest(Input::StateType::TRIGGER, Input::KeyStates::DECIDE)) {
        for (CharacterLevelUpData& r : characterLevelUpData) r.onLevelUpText = false;
        levelupWindowSizeTweener.Begin(0.0f, 15, 1, Engine::TweenStyle::Liner);
        ChangeResultState(ResultState::LevelUpWindowClose);
      }
      break;
    case ResultState::LevelUpWindowClose:
      // The panel flags last until the shrinking is over, then the count-up resumes from the
      // countupExp it had reached.
      if (!levelupWindowSizeTweener.IsPlayTween) {
        for (CharacterLevelUpData& r : characterLevelUpData) r.onLevelUpEffect = false;
        ChangeResultState(ResultState::AddExp);
      }
      break;
    case ResultState::End: {
      blinkNewIcon();
      cursolColor.update();
      xna::Vector2 pos, size;
      ButtonRect(
          xna::Vector2(Graphics::ScreenWidth() / 2.0f, Graphics::ScreenHeight() / 2.0f) - ResultWindowSize / 2.0f, pos,
          size);
      const Engine::TouchState touch = Engine::Touch::GetState();
      // A tap only sets clickedCloseButton. The state stays End, and acting on the flag is left to
      // others.
      if (is2D() && touch.Gesture == Engine::GestureType::Tap) clickCloseButton(touch.TouchCurrentPosition, pos, size);
      break;
    }
    default:  // StartWait, LearnSkill
      break;
  }
  // Runs after the state's own work, so the gauges already include the experience counted in this
  // call.
  for (CharacterLevelUpData& r : characterLevelUpData) {
    if (r.IsLevelMax()) {
      r.resultStatus.GaugeParcent = 1;
      continue;
    }
    const int need = r.NextLevelNeedExp();
    const double share = need != 0 ? static_cast<double>(r.CurrentExp()) / need : 0.0;
    // Rounded down to hundredths, so 199 of 200 gives 0.99 and the gauge does not look full before
    // the level is reached.
    r.resultStatus.GaugeParcent = static_cast<float>(std::floor(share * 100) / 100);
  }
  const float a = alphaForProcessDropItem;
  // While the throw-away flow is open the value falls by a tenth per call, 1, 0.9, 0.81, down to
  // 0.25. Otherwise the gap to 1 shrinks by a tenth per call, so 0.25 becomes 0.325. The steps
  // follow calls, not elapsed time.
  alphaForProcessDropItem = resultState == ResultState::InventoryMax ? std::max(0.25f, a * 0.9f) : 1 - 0.9f * (1 - a);
}

void ResultViewer::updateItems() {
  const int distinct = static_cast<int>(dropItemCountTable.size());
  // Handles the rest of the current page in one call. With 8 distinct items and 6 per page, the
  // first page takes entries 0 to 5 and the second 6 and 7.
  while (processedDropItemIndex < itemPageCount * ItemPageDisplayCount && processedDropItemIndex < distinct) {
    const std::size_t index = static_cast<std::size_t>(processedDropItemIndex);
    const auto& [item, count] = dropItemCountTable[index];
    // Advanced before the item is handled, so that after the throw-away flow the loop goes on with
    // the next item and does not offer this one again.
    ++processedDropItemIndex;
    // Without a party the entries are passed over and stay marked as not added.
    if (!party) continue;
    // An item the party already holds needs no empty place; a new one does.
    if (party->GetItemNum(item->guId, false) > 0 || party->checkInventoryEmptyNum() > 0) {
      party->AddItem(item->guId, count);
      dropItemAdded[index] = true;
      continue;
    }
    if (driver) driver->field().ShowTrashWindow(item->guId, count);
    // Remembered so that InventoryMax can settle whether this entry was added once the flow has
    // closed.
    trashEntry_ = index;
    ChangeResultState(ResultState::InventoryMax);
    return;
  }
  if (itemPageCount * ItemPageDisplayCount < distinct) {
    if (resultWindowInfo) *resultWindowInfo |= NextButton;
    ChangeResultState(ResultState::ItemNextPage);
    return;
  }
  // A modern battle without a level-up text and without victory music skips the count-up
  // (the field still gives the experience).
  if (gameSettings && gameSettings->battleType == Common::Rom::GameSettings::BattleType::MODERN &&
      levelUpTextBlank(gameSettings) && gameSettings->battleWinBgm.isEmpty()) {
    ChangeResultState(ResultState::End);
    return;
  }
  ChangeResultState(ResultState::AddExp);
}

void ResultViewer::updateAddExp() {
  std::vector<CharacterLevelUpData*> gaining;
  // Gathered anew on each call, because a hero who has just reached the top level must drop out
  // while the others go on.
  for (CharacterLevelUpData& r : characterLevelUpData)
    if (IsAddExp(r)) gaining.push_back(&r);
  if (countupExp >= exp || gaining.empty()) {
    if (resultWindowInfo) *resultWindowInfo |= CloseButton;
    cursolColor.setColor(xna::Color(255, 255, 255, 255), xna::Color(255, 255, 255, 0), 30);
    ChangeResultState(ResultState::End);
    return;
  }
  // Up to 100 experience is counted one point per call. Larger gains use bigger steps so that the
  // count does not take too long.
  int s = 1;
  if (exp > 100) {
    s = static_cast<int>(static_cast<float>(exp) * 0.05f);
    s = std::min(s, exp - countupExp);
    // Negative means not set yet, so the first hero's values are taken as they are.
    float m = -1;
    int missing = -1;
    for (const CharacterLevelUpData* r : gaining) {
      const float share = static_cast<float>(r->NextLevelNeedExp()) * 0.05f;
      if (m < 0 || share < m) m = share;
      const int left = r->CurrentLevelNeedTotalExp() + r->NextLevelNeedExp() - r->totalExp;
      if (missing < 0 || left < missing) missing = left;
    }
    // The smallest limit wins: a twentieth of the whole gain, what is left of it, a twentieth of
    // the shortest level, and the distance to the nearest level-up. With 1000 to give, a level of
    // 400 and 12 missing, these are 50, 1000, 20 and 12, so the step is 12 and that hero lands
    // exactly on the level.
    s = std::min({s, static_cast<int>(m), missing});
    // A level of 10 has a twentieth of 0.5, which is cut to 0. The floor of 1 keeps the count
    // moving.
    if (s <= 1) s = 1;
  }
  countupExp += s;
  bool levelled = false;
  const bool panels = !levelUpTextBlank(gameSettings);
  for (CharacterLevelUpData* r : gaining) {
    r->totalExp += s;
    if (r->CurrentExp() < r->NextLevelNeedExp()) continue;
    levelled = true;
    // Blank text only keeps the panels hidden. The sound and the level-up states still follow.
    r->onLevelUpEffect = panels;
    r->onLevelUpText = false;
    // Raises CurrentLevel, so the skill loop below already compares with the new level.
    ++r->upLevel;
    r->resultStatus.NextLevel = r->startLevel + r->upLevel;
    r->learnSkills.clear();
    std::vector<Common::Guid> listed;
    for (const auto& [level, skill] : r->gainedSkills) {
      // Also admits skills of lower levels that have not been named yet, while those shown at an
      // earlier level-up stay out.
      if (level > r->CurrentLevel() || r->displayedSkills.count(skill->guId)) continue;
      r->learnSkills.push_back(skill->name);
      listed.push_back(skill->guId);
    }
    // Inserted after the loop and not during it, so two gained skills with the same guid would
    // both be named.
    r->displayedSkills.insert(listed.begin(), listed.end());
    r->player->ChangeEmotion(Battle::BattlePlayerData::FACE_SMILE);
  }
  // Without a level-up the state stays AddExp and the next call counts the next step.
  if (!levelled) return;
  // One animation and one sound serve all heroes who levelled in this step.
  levelupWindowSizeTweener.Begin(0.0f, 1.0f, 15, 1, Engine::TweenStyle::Liner);
  if (driver) driver->playSystemSound(Battle::BattleSequenceManager::SystemSound::levelup);
  ChangeResultState(ResultState::LevelUpWindowOpen);
}

void ResultViewer::blinkNewIcon() {
  itemNewIconAnimationFrameCount += Engine::FrameClock::getRelativeParam60FPS();
  if (itemNewIconAnimationFrameCount >= 30) {
    itemNewIconAnimationFrameCount = 0;
    isItemNewIconVisible = !isItemNewIconVisible;
  }
}

// ---- the state report ----

void ResultViewer::writeState(Common::JsonWriter& json) const {
  json.beginObject();
  json.key("state");
  json.string(resultStateName(resultState));
  json.key("flags");
  // Null tells a window that has not finished opening from one with flags.
  if (resultWindowInfo)
    json.integer(*resultWindowInfo);
  else
    json.null();
  json.key("exp");
  json.integer(exp);
  json.key("countupExp");
  json.integer(countupExp);
  json.key("money");
  json.integer(money);
  json.key("page");
  json.integer(itemPageCount);
  json.key("pages");
  const int distinct = static_cast<int>(dropItemCountTable.size());
  // Rounds up: 13 items at 6 per page give 3 pages. An empty list still reports 1.
  json.integer(std::max(1, (distinct + ItemPageDisplayCount - 1) / ItemPageDisplayCount));
  json.key("alpha");
  json.number(alphaForProcessDropItem);
  json.key("items");
  json.beginArray();
  for (std::size_t i = 0; i < dropItemCountTable.size(); ++i) {
    const auto& [item, count] = dropItemCountTable[i];
    json.beginObject();
    json.key("guid");
    json.string(item->guId.ToString());
    json.key("name");
    json.string(item->name);
    json.key("count");
    json.integer(count);
    json.key("new");
    const auto isNew = dropItemFirstGetTable.find(item);
    json.boolean(isNew != dropItemFirstGetTable.end() && isNew->second);
    json.key("added");
    json.boolean(i < dropItemAdded.size() && dropItemAdded[i]);
    json.endObject();
  }
  json.endArray();
  json.key("heroes");
  json.beginArray();
  for (const CharacterLevelUpData& r : characterLevelUpData) {
    json.beginObject();
    json.key("name");
    json.string(r.resultStatus.Name);
    json.key("startLevel");
    json.integer(r.startLevel);
    json.key("level");
    json.integer(r.CurrentLevel());
    json.key("totalExp");
    json.integer(r.totalExp);
    json.key("gauge");
    json.number(r.resultStatus.GaugeParcent);
    json.key("addExp");
    // False for every hero once ReleaseResourceData has cleared player, while names and levels can
    // still be reported.
    json.boolean(IsAddExp(r));
    json.key("learnSkills");
    json.beginArray();
    for (const std::string& s : r.learnSkills) json.string(s);
    json.endArray();
    json.key("panel");
    json.boolean(r.onLevelUpEffect);
    json.key("text");
    json.boolean(r.onLevelUpText);
    json.endObject();
  }
  json.endArray();
  json.endObject();
}

}  // namespace Orvel::BattleView
