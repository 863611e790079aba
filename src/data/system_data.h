#pragma once
// The flags, counters and player options of one play: switches, variables, text
// variables, event-local values, availabilities, volumes, message speed, cursor memory,
// control type, the hero's speed step, the battle-camera flags and the play time.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "data/game_data_item.h"
#include "data/guid.h"
#include "data/ordered_map.h"

namespace Orvel::Common::GameData {

class SystemData : public IGameDataItem {
 public:
  enum class MessageSpeed : std::int32_t { IMMEDIATE = 0, FAST = 1, NORMAL = 2, SLOW = 3 };
  enum class CursorPosition : std::int32_t { KEEP = 0, NOT_KEEP = 1 };
  enum class ControlType : std::int32_t { KEYBOARD_AND_GAMEPAD = 0, MOUSE_TOUCH = 1 };

  static constexpr int MAX_SWITCH = 1000;
  static constexpr int MAX_VARIABLE = 1000;
  static constexpr int MAX_LOCAL_VARIABLE = 10;
  static constexpr int MAX_STRING_VARIABLE = 256;
  // Event-local indices: LOCAL_INDEX_BASE .. LOCAL_INDEX_BASE + MAX_LOCAL_VARIABLE - 1.
  static constexpr int LOCAL_INDEX_BASE = 65536;
  static constexpr int BATTLE_CAMERA_SITUATION_START = 0;
  static constexpr int BATTLE_CAMERA_SITUATION_ATTACK = 1;
  static constexpr int BATTLE_CAMERA_SITUATION_SKILL = 2;
  static constexpr int BATTLE_CAMERA_SITUATION_ITEM = 3;
  static constexpr int BATTLE_CAMERA_SITUATION_RESULT = 4;
  static constexpr int BATTLE_CAMERA_SITUATION_COUNT = 5;

  using LocalKey = std::pair<Guid, std::int32_t>;  // (event GUID, full index)

  SystemData();

  void SetSwitch(int index, bool value, const Guid& eventGuid);
  void SetVariable(int index, int value, const Guid& eventGuid);
  bool GetSwitch(int index, const Guid& eventGuid) const;
  int GetVariable(int index, const Guid& eventGuid) const;

  void save(BinaryWriter& writer) const override;
  void load(Catalog& catalog, BinaryReader& reader) override;
  void describe(FieldSink& sink) const override;

  void adjustVolume();
  void restoreDefaults();
  void copyConfigFrom(const SystemData& old);
  void update(float elapsed) { playTime += elapsed; }
  int getHour() const { return wholeSeconds() / 3600; }
  int getMinute() const { return wholeSeconds() / 60 - (wholeSeconds() / 3600) * 60; }
  int getSecond() const { return (wholeSeconds() % 3600) - 60 * getMinute(); }
  std::string GetPlayTime() const;

  // The default volumes, copied from the project settings once the catalog is loaded.
  static inline int sDefaultBgmVolume = 0;
  static inline int sDefaultSeVolume = 0;
  static void reset() { sDefaultBgmVolume = sDefaultSeVolume = 0; }

  OrderedMap<LocalKey, bool> LocalSwitches;
  OrderedMap<LocalKey, std::int32_t> LocalVariables;
  std::vector<bool> Switches;
  std::vector<std::int32_t> Variables;
  std::vector<std::string> StrVariables;  // an unset text variable is the empty text
  bool menuAvailable = true;
  bool encountAvailable = true;
  bool saveAvailable = true;
  bool dashAvailable = true;
  int bgmVolume = 0;
  int seVolume = 0;
  float playTime = 0;
  std::array<bool, BATTLE_CAMERA_SITUATION_COUNT> BattleCameraEnabled{};
  MessageSpeed messageSpeed = MessageSpeed::FAST;
  CursorPosition cursorPosition = CursorPosition::KEEP;
  ControlType controlType = ControlType::KEYBOARD_AND_GAMEPAD;
  int moveSpeed = -1;

 private:
  // The play time in whole seconds; a time beyond the int range (or not a number) is
  // held at the range's edge instead of overflowing.
  int wholeSeconds() const;
  static bool isLocal(int index) { return index >= LOCAL_INDEX_BASE && index < LOCAL_INDEX_BASE + MAX_LOCAL_VARIABLE; }
};

}  // namespace Orvel::Common::GameData
