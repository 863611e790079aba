#pragma once
// The tools write JSON with the data layer's writer, which the player shares.
#include "data/json_writer.h"

namespace orvel_tools {

using JsonFieldSink = Orvel::Common::JsonFieldSink;
using JsonWriter = Orvel::Common::JsonWriter;

}  // namespace orvel_tools
