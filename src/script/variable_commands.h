#pragma once
// The commands that read and change the play state's numbers: the variable command with its
// value sources and operators, switches, money and items.
#include <functional>

#include "script/command_table.h"
#include "services/input.h"

namespace Orvel::Script {

// Where the variable command reads the outside world: the device's local date and time and
// the logical keys. Tests put fixed ones in.
struct VariableSources {
  struct LocalTime {
    int year = 0;
    int month = 0;    // 1..12
    int day = 0;      // 1..31
    int weekday = 0;  // 0..6 from Sunday
    int hour = 0;
    int minute = 0;
    int second = 0;
  };
  std::function<LocalTime()> now;
  std::function<bool(Engine::Input::StateType, Engine::Input::KeyStates)> keyTest;

  // The system clock and Input::KeyTest.
  static VariableSources standard();
};

void addVariableCommands(CommandTable& table, VariableSources sources = VariableSources::standard());

}  // namespace Orvel::Script
