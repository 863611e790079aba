/*
 * Holds the combatants of one target choice in a grid and moves a selected cell over it. The grid
 * is filled before ResetSelect or SetSelect runs, since both search it; InputUpdate then shifts
 * the cell, and saveSelect records the result. The selection is a pair of indices, not a pointer,
 * so the chosen combatant is looked up in Table whenever it is asked for, and a negative
 * horizontalIndex means that nothing is selected. Remembered targets sit in one table shared by
 * every cursor, from which forgetBattle takes the entries of released combatants.
 */
#include "battle/command_target_selecter.h"

#include <algorithm>

#include "app/game_main.h"
#include "battle/battle_enemy_data.h"
#include "battle/battle_player_data.h"
#include "battle/battle_sequence_manager.h"
#include "battle/battle_viewer.h"
#include "data/game_data_manager.h"
#include "data/system_data.h"
#include "binding/model_data.h"
#include "binding/render.h"
#include "field/map_billboard.h"
#include "services/audio.h"
#include "services/graphics.h"
#include "services/input.h"

namespace Orvel::Battle {

namespace {

constexpr int N = CommandTargetSelecter::TableSize;

}  // namespace

// The table is built on first use and holds serial numbers instead of pointers, so an entry left
// over from a released combatant matches nothing on the grid but never dangles.
std::map<std::uint64_t, std::uint64_t>& CommandTargetSelecter::recentSelectedTarget() {
  static std::map<std::uint64_t, std::uint64_t> table;
  return table;
}

void CommandTargetSelecter::reset() { recentSelectedTarget().clear(); }

std::size_t CommandTargetSelecter::rememberedCount() { return recentSelectedTarget().size(); }

// Reads Serial through the pointers, so it has to run while the released combatants still exist.
// Null entries are skipped.
void CommandTargetSelecter::forgetBattle(const std::vector<BattleCharacterBase*>& released) {
  auto& table = recentSelectedTarget();
  for (const BattleCharacterBase* c : released) {
    if (!c) continue;
    table.erase(c->Serial);
    // The erase above drops what this combatant chose; this one drops the choices that point at
    // it. With 5 to 9 and 7 to 9 stored, releasing 9 removes both.
    std::erase_if(table, [c](const auto& entry) { return entry.second == c->Serial; });
  }
}

void CommandTargetSelecter::Clear() {
  for (auto& row : Table) row.fill(nullptr);
}

bool CommandTargetSelecter::is2D() const { return !owner || owner->IsBattle2D(); }

bool CommandTargetSelecter::isKeep() const {
  // Without the player's options the cursor keeps its place, as the list windows do.
  if (!owner || !owner->data || !owner->data->system) return true;
  return owner->data->system->cursorPosition == Common::GameData::SystemData::CursorPosition::KEEP;
}

// Coordinates outside the grid are ignored. A combatant put into a cell that is already taken
// replaces the one there.
void CommandTargetSelecter::put(int row, int column, BattleCharacterBase* c) {
  if (row < 0 || row >= N || column < 0 || column >= N) return;
  Table[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = c;
}

// The bounds are tested before the cell is read, so callers may pass any index, a negative one
// included.
bool CommandTargetSelecter::occupied(int row, int column) const {
  return row >= 0 && row < N && column >= 0 && column < N &&
         Table[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] != nullptr;
}

void CommandTargetSelecter::AddPlayer(BattlePlayerData* player) {
  if (!player) return;
  const int i = player->viewIndex;
  if (i < 0 || i > 3) return;
  // In 2D the four heroes take the corners of a 3 x 3 block: viewIndex 0 to 3 give (row 0, column
  // 0), (0, 2), (2, 0) and (2, 2). Otherwise they stand side by side in row 0, columns 0 to 3.
  if (is2D())
    put(i < 2 ? 0 : 2, i % 2 == 0 ? 0 : 2, player);
  else
    put(0, i, player);
}

void CommandTargetSelecter::AddMonster(BattleEnemyData* monster) {
  if (!monster) return;
  using A = BattleEnemyData::MonsterArrangementType;
  int row = 0, column = 0;
  switch (monster->arrangmentType) {
    case A::BackLeft:
      row = 0, column = 0;
      break;
    case A::BackCenter:
      row = 0, column = 1;
      break;
    case A::BackRight:
      row = 0, column = 2;
      break;
    case A::MiddleLeft:
      row = 1, column = 0;
      break;
    case A::MiddleCenter:
      row = 1, column = 1;
      break;
    case A::MiddleRight:
      row = 1, column = 2;
      break;
    case A::ForwardLeft:
      row = 2, column = 0;
      break;
    case A::ForwardCenter:
      row = 2, column = 1;
      break;
    case A::ForwardRight:
      row = 2, column = 2;
      break;
    case A::Manual:
      // A place beyond the grid's reach takes the nearest cell on its edge, so the monster
      // can still be chosen.
      row = std::clamp(monster->pos.Y, -4, 4) + 4;
      // Adding 4 maps -4..4 onto 0..8: an X of 2 gives column 6, and an X of 7 is first held to 4
      // and gives column 8.
      column = std::clamp(monster->pos.X, -4, 4) + 4;
      break;
    // An arrangement without a case places nothing instead of falling back to cell (0, 0).
    default:
      return;
  }
  put(row, column, monster);
}

// Leaves both outputs untouched when the grid is empty, which ResetSelect uses to keep its (0, 0).
bool CommandTargetSelecter::searchFirst(int& vertical, int& horizontal) const {
  for (int column = 0; column < N; ++column)
    for (int row = N - 1; row >= 0; --row)
      if (occupied(row, column)) {
        vertical = row;
        horizontal = column;
        return true;
      }
  return false;
}

bool CommandTargetSelecter::GetTableIndex(const BattleCharacterBase* inCh, int& vertical, int& horizontal) const {
  // Empty cells hold null, so a null argument would otherwise match the first empty one.
  if (!inCh) return false;
  for (int column = 0; column < N; ++column)
    for (int row = N - 1; row >= 0; --row)
      if (Table[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] == inCh) {
        vertical = row;
        horizontal = column;
        return true;
      }
  return false;
}

bool CommandTargetSelecter::SetSelect(const BattleCharacterBase* character) {
  int v = 0, h = 0;
  if (!GetTableIndex(character, v, h)) return false;
  verticalIndex = v;
  horizontalIndex = h;
  return true;
}

// Stores chr even when it is null; saveSelect then has nobody to remember a target for.
void CommandTargetSelecter::ResetSelect(BattleCharacterBase* chr) {
  lastChr = chr;
  if (chr && isKeep()) {
    const auto& table = recentSelectedTarget();
    // The remembered serial is looked up among the combatants now on the grid, so a target that is
    // not a candidate this time falls through to the default cell.
    if (auto found = table.find(chr->Serial); found != table.end())
      for (BattleCharacterBase* c : All())
        if (c->Serial == found->second && SetSelect(c)) return;
  }
  verticalIndex = 0;
  horizontalIndex = 0;
  searchFirst(verticalIndex, horizontalIndex);
}

// With no combatant selected it returns before lastChr is cleared, so a later call can still
// record the choice. After a successful save a second call does nothing.
void CommandTargetSelecter::saveSelect() {
  if (!lastChr) return;
  BattleCharacterBase* chosen = CurrentSelectCharacter();
  if (!chosen) return;
  recentSelectedTarget()[lastChr->Serial] = chosen->Serial;
  lastChr = nullptr;
}

BattleCharacterBase* CommandTargetSelecter::GetCharacter(int horizontal, int vertical) const {
  // The first test concerns the cursor's own selection, not the argument: after
  // ClearCurrentSelectCharacter every cell reads as empty here.
  if (horizontalIndex < 0 || !occupied(vertical, horizontal)) return nullptr;
  return Table[static_cast<std::size_t>(vertical)][static_cast<std::size_t>(horizontal)];
}

BattleCharacterBase* CommandTargetSelecter::CurrentSelectCharacter() const {
  return GetCharacter(horizontalIndex, verticalIndex);
}

std::vector<BattleCharacterBase*> CommandTargetSelecter::All() const {
  std::vector<BattleCharacterBase*> all;
  for (const auto& row : Table)
    for (BattleCharacterBase* c : row)
      if (c) all.push_back(c);
  return all;
}

// The driver's own system sound comes first; without a viewer or driver the engine plays the
// owner's select sound, or -1 when there is no owner.
void CommandTargetSelecter::playSelectSound() const {
  if (battleViewer && battleViewer->owner) {
    battleViewer->owner->playSystemSound(BattleSequenceManager::SystemSound::select);
    return;
  }
  Engine::Audio::PlaySound(owner ? owner->se.select : -1, 0, 1, 1);
}

BattleCharacterBase* CommandTargetSelecter::touchedCharacter() {
  if (is2D() || !battleViewer || !Engine::Input::IsPrimaryPointerDown()) return nullptr;
  // Each model gets its hit box once, a small one about the model's feet.
  for (BattleCharacterBase* c : All())
    if (VantorGfx::ModelInstance* model = battleViewer->searchFromActors(c).model)
      model->addBoxTrigger({0, 0.01f, 0}, {0.01f, 0.02f, 0.01f});
  const auto* hit = VantorGfx::Render::hitFromMainCamera();
  // The billboards' test takes the pointer in screen pixels, y up from the bottom.
  const VantorMath::Vector2 touch = Engine::InputCore::getTouchPos(0);
  // On a screen 720 pixels high a touch y of 100 becomes 620.
  const VantorMath::Vector3 point{touch.x, static_cast<float>(Engine::Graphics::ScreenHeight()) - touch.y, 0};
  for (const auto& row : Table)
    for (BattleCharacterBase* c : row) {
      if (!c) continue;
      const BattleViewer::StageActor actor = battleViewer->searchFromActors(c);
      // A billboard is tested only for an actor without a model. The first hit in row order wins,
      // even if several combatants lie under the pointer.
      if (actor.model ? actor.model->isHit(hit) : actor.billboard && actor.billboard->isHit(point, {2, 2, 2})) return c;
    }
  return nullptr;
}

// Works on the copies H and V and writes them back at the end, so several keys held in one frame
// add up to one move and one sound. A tap is handled last and overrides the keys.
bool CommandTargetSelecter::InputUpdate() {
  using Key = Engine::Input::KeyStates;
  const auto held = [](Key key) { return Engine::Input::KeyTest(Engine::Input::StateType::REPEAT, key); };
  const int h = horizontalIndex;
  const int v = std::clamp(verticalIndex, 0, N - 1);
  int H = h, V = v;
  bool moved = false;
  bool result = false;

  // Every scan stays within the grid; with nothing selected only RIGHT moves, from column 0.
  if (held(Key::LEFT) && h > 0) {
    bool found = false;
    // The same row is searched first; failing that, the nearest column to the left with anyone in
    // it, from row 0 down. From (2, 4) with (2, 1) and (0, 3) occupied, the cursor goes to (2, 1).
    for (int c = std::min(H, N) - 1; c >= 0 && !found; --c)
      if (occupied(v, c)) H = c, found = true;
    for (int c = std::min(h, N) - 1; c >= 0 && !found; --c)
      for (int r = 0; r < N && !found; ++r)
        if (occupied(r, c)) H = c, V = r, found = true;
    // Only a find is a move: a LEFT on the leftmost occupied cell stays silent.
    moved = found;
  }
  // Starts from where LEFT ended. Once LEFT has moved the cursor, the search through other rows is
  // skipped and just the current row is tried.
  if (held(Key::RIGHT) && h < N) {
    bool found = false;
    for (int c = std::max(H + 1, 0); c < N && !found; ++c)
      if (occupied(V, c)) H = c, found = true;
    for (int c = std::max(H + 1, 0); c < N && !found && !moved; ++c)
      for (int r = 0; r < N && !found; ++r)
        if (occupied(r, c)) H = c, V = r, found = true;
  }
  // The same two steps with rows and columns exchanged: the current column first, then the nearest
  // row above with anyone in it, from column 0.
  if (held(Key::UP) && h >= 0 && H >= 0 && v > 0) {
    bool found = false;
    for (int r = V - 1; r >= 0 && !found; --r)
      if (occupied(r, H)) V = r, found = true;
    for (int r = V - 1; r >= 0 && !found && !moved; --r)
      for (int c = 0; c < N && !found; ++c)
        if (occupied(r, c)) V = r, H = c, found = true;
  }
  if (held(Key::DOWN) && h >= 0 && H >= 0 && v < N) {
    bool found = false;
    for (int r = V + 1; r < N && !found; ++r)
      if (occupied(r, H)) V = r, found = true;
    for (int r = V + 1; r < N && !found && !moved; ++r)
      for (int c = 0; c < N && !found; ++c)
        if (occupied(r, c)) V = r, H = c, found = true;
  }
  if (BattleCharacterBase* hit = touchedCharacter()) {
    int tv = 0, th = 0;
    if (GetTableIndex(hit, tv, th)) {
      // Compared with the selection at the start of the frame, so a first tap on another combatant
      // moves the cursor and a second one returns true.
      result = tv == v && th == h;
      V = tv;
      H = th;
    }
  }
  if (H == h && V == v && !moved) return result;
  horizontalIndex = H;
  verticalIndex = V;
  playSelectSound();
  return result;
}

}  // namespace Orvel::Battle
