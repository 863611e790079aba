/*
 * Thin lookups that give windows the sound ids, system data, catalog, party and pointer of the
 * running game. The data lookups go through GameMain::instance() anew on each call and cache
 * nothing, so a replaced game or play data shows at the next call.
 */
#include "ui/window_system.h"

#include "app/game_main.h"
#include "data/game_data_manager.h"
#include "data/system_data.h"
#include "services/audio.h"
#include "services/input.h"

namespace Orvel::UI {

using Engine::GameMain;

void playSystemSound(SystemSound sound) {
  const GameMain* game = GameMain::instance();
  if (!game) return;
  const GameMain::LoadedSe& se = game->se;
  // Stays -1 if the value matches no case, such as a number cast to the enum; PlaySound is still
  // called with it.
  int id = -1;
  switch (sound) {
    case SystemSound::Decide:
      id = se.decide;
      break;
    case SystemSound::Cancel:
      id = se.cancel;
      break;
    case SystemSound::Select:
      id = se.select;
      break;
    case SystemSound::Buy:
      id = se.buy;
      break;
    case SystemSound::Item:
      id = se.item;
      break;
    case SystemSound::LevelUp:
      id = se.levelup;
      break;
    case SystemSound::Escape:
      id = se.escape;
      break;
    case SystemSound::Defeat:
      id = se.defeat;
      break;
    case SystemSound::Skill:
      id = se.skill;
      break;
    case SystemSound::TextInput:
      id = se.textInput;
      break;
    case SystemSound::TextDelete:
      id = se.textDelete;
      break;
  }
  Engine::Audio::PlaySound(id, 0, 1, 1);
}

const Common::GameData::SystemData* systemData() {
  const GameMain* game = GameMain::instance();
  // The game can exist before its data, so both are tested. The pointer is borrowed: don't hold it
  // across a change of play data.
  return game && game->data ? game->data->system.get() : nullptr;
}

Common::Catalog* gameCatalog() {
  const GameMain* game = GameMain::instance();
  return game ? game->catalog : nullptr;
}

Common::GameData::Party* gameParty() {
  const GameMain* game = GameMain::instance();
  return game && game->data ? game->data->party.get() : nullptr;
}

bool resetsCursorOnShow() {
  const Common::GameData::SystemData* system = systemData();
  // Without system data this is false, so cursors stay where they were.
  return system && system->cursorPosition == Common::GameData::SystemData::CursorPosition::NOT_KEEP;
}

bool pointerWentDown() { return Engine::Input::IsPrimaryPointerDown(); }

bool pointerHeld() { return Engine::Input::IsPrimaryPointerHeld(); }

bool pointerReleased() { return Engine::Input::IsPrimaryPointerUp(); }

xna::Vector2 touchPosition() {
  const VantorMath::Vector2 p = Engine::InputCore::getTouchPos(0);
  return {p.x, p.y};
}

}  // namespace Orvel::UI
