/*
 * Resolves the input state on each call: an installed one wins over the current runtime's, and a
 * shared idle one is the last resort.
 */
#include "binding/host_input.h"

#include "host/input_state.h"
#include "host/runtime.h"

namespace VantorIO {

namespace {
host::InputState* sInstalled = nullptr;
}

host::InputState& hostInput() {
  if (sInstalled) return *sInstalled;
  if (host::Runtime* rt = host::Runtime::current()) return rt->input();
  static host::InputState idle;
  return idle;
}

// The pointer is not owned, so the state must live until another or null is installed.
void useHostInput(host::InputState* state) { sInstalled = state; }

}  // namespace VantorIO
