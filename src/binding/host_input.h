#pragma once
// The host input the binding's controllers read: the running runtime's own state, or one
// that a caller (a test, a tool) installs in its place.
namespace host {
class InputState;
}

namespace VantorIO {

// Never null: without a runtime and without an installed state, an idle state that holds
// nothing down.
host::InputState& hostInput();
// Installs the state that hostInput returns; null goes back to the runtime's.
void useHostInput(host::InputState* state);

}  // namespace VantorIO
