/*
 * Builds the endless movement of an event as a script: a loop around ten route moves with optional
 * waits between them. The page's move type and timing are turned into command attributes here, and
 * the finished script goes to the caller.
 */
#include "data/util_script.h"

namespace Orvel::Common::Util {

namespace {
using Command = Rom::Script::Command;
using F = Command::FuncType;

// The frames between two steps by the page's move timing; none for the fastest.
std::int32_t waitFrames(std::int32_t timing) {
  // A higher timing means a shorter wait. Values outside -3 to 3 wait 30 frames, the same as
  // timing 1.
  switch (timing) {
    case -3:
      return 120;
    case -2:
      return 100;
    case -1:
      return 80;
    case 0:
      return 60;
    case 1:
      return 30;
    case 2:
      return 15;
    case 3:
      return 0;
    default:
      return 30;
  }
}
}  // namespace

std::unique_ptr<Rom::Script> createMoveScript(std::int32_t moveType, std::int32_t timing,
                                              std::span<const std::int32_t> movingLimits, const std::string& motion) {
  auto script = std::make_unique<Rom::Script>();
  script->name = "AutoMove";
  script->trigger = Rom::Script::Trigger::PARALLEL_MV;
  script->commands.emplace_back(F::LOOP, 0);

  // The page's RANDOM, FOLLOW and ESCAPE are the route command's 4, 5 and 6.
  const auto pageKind = moveType >= 1 && moveType <= 3 ? static_cast<Command::MoveType>(moveType + 3)
                                                       : Command::MoveType::UP;
  const std::int32_t frames = waitFrames(timing);
  for (int step = 0; step < 10; ++step) {
    Command& move = script->commands.emplace_back(F::ROUTE_MOVE, 1);
    // Steps 0 to 7 use the page's kind, 8 and 9 are random. Attributes are positional: kind, 1,
    // the limits, then the motion.
    move.pushAttr(step < 8 ? pageKind : Command::MoveType::RANDOM);
    move.pushAttr(1);
    for (std::int32_t limit : movingLimits) move.pushAttr(limit);
    move.pushAttr(motion);
    // The fastest timing gets no wait command at all, rather than one of 0 frames.
    if (timing == 3) continue;
    Command& wait = script->commands.emplace_back(F::WAIT, 1);
    wait.pushAttr(frames);
    wait.pushAttr(Command::WaitUnitType::FRAMES);
  }
  // Closes the LOOP added first; both carry 0, while the commands between them carry 1.
  script->commands.emplace_back(F::ENDLOOP, 0);
  return script;
}

}  // namespace Orvel::Common::Util
