#pragma once
// A GUID from its text form, for tests that name records by fixed GUIDs.
#include "data/guid.h"

namespace fixture {

inline Orvel::Common::Guid G(const char* text) { return *Orvel::Common::Guid::Parse(text); }

}  // namespace fixture
