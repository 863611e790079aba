#include "host/log.h"

#include <cstdio>

namespace host {

namespace {
bool gLogEnabled = false;
}

void setLogEnabled(bool enabled) { gLogEnabled = enabled; }
bool logEnabled() { return gLogEnabled; }

void log(std::string_view line) {
  if (!gLogEnabled) return;
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
}

}  // namespace host
