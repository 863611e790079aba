#pragma once
// Resumable step routines of the game, advanced by the host once per frame:
//
//   Vantor::Coroutine fade() {
//     for (int i = 0; i < 10; ++i) co_await Vantor::NextFrame{};
//     co_await Vantor::WaitForEndOfFrame{};
//   }
#include "host/step_routine.h"

namespace Vantor {

using Coroutine = host::StepRoutine;
using NextFrame = host::NextFrame;
using WaitForEndOfFrame = host::EndOfFrame;

}  // namespace Vantor
