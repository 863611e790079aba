#pragma once
// The host log channel: off unless the player was started with --log, then standard error.
#include <string_view>

namespace host {

void setLogEnabled(bool enabled);
bool logEnabled();
void log(std::string_view line);

}  // namespace host
