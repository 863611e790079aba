#pragma once
// Runs one of the build's programs with its error output dropped: its exit code (-1 when
// it could not be started or did not exit) and what it printed.
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace testing_support {

struct ToolRun {
  int exitCode;
  std::string out;
};

// program and args as on a command line, the program named relative to the build folder.
inline ToolRun runTool(const std::string& program, const std::string& args) {
  std::string cmd = std::string(ORVEL_BINARY_DIR) + "/" + program + " " + args + " 2>/dev/null";
  ToolRun run{-1, {}};
  FILE* pipe = popen(cmd.c_str(), "r");
  if (pipe == nullptr) return run;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) run.out.append(buf, n);
  int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace testing_support
