#pragma once
// Runs the built record tool ("orvel-rom dump") and writes the files it is given.
#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fixture {

struct ToolRun {
  int exitCode;
  std::string out;
};

inline ToolRun dump(const std::string& args) {
  std::string cmd = std::string(ORVEL_BINARY_DIR) + "/orvel-rom dump " + args + " 2>/dev/null";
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

// What the tool prints for a record file or a game folder in JSON form.
inline std::string dumpJson(const std::string& path) { return dump("--json " + path).out; }

inline void write(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void write(const std::filesystem::path& path, const std::string& text) {
  write(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

}  // namespace fixture
