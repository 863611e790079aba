#pragma once
// Runs the built record tool ("orvel-rom dump") and writes the files it is given.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/tool_run.h"

namespace fixture {

using testing_support::ToolRun;

inline ToolRun dump(const std::string& args) { return testing_support::runTool("orvel-rom", "dump " + args); }

// What the tool prints for a record file or a game folder in JSON form.
inline std::string dumpJson(const std::string& path) { return dump("--json " + path).out; }

inline void write(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void write(const std::filesystem::path& path, const std::string& text) {
  write(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

}  // namespace fixture
