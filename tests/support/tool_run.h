#pragma once
// Runs one of the build's programs: its exit code (-1 when it could not be started or did
// not exit), what it printed on standard output and what on standard error.
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace testing_support {

struct ToolRun {
  int exitCode;
  std::string out;
  std::string err;
};

// program and args as on a command line (a shell's), the program named relative to the
// build folder; env, when given, is put before it (e.g. "HOME= ").
inline ToolRun runTool(const std::string& program, const std::string& args, const std::string& env = {}) {
  ToolRun run{-1, {}, {}};
  char errName[] = "/tmp/orvel-tool-err-XXXXXX";
  int errFd = mkstemp(errName);
  if (errFd < 0) return run;
  close(errFd);
  std::string cmd = env + std::string(ORVEL_BINARY_DIR) + "/" + program + " " + args + " 2>" + errName;
  FILE* pipe = popen(cmd.c_str(), "r");
  if (pipe != nullptr) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) run.out.append(buf, n);
    int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::ifstream err(errName, std::ios::binary);
  run.err.assign(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
  std::remove(errName);
  return run;
}

}  // namespace testing_support
