// The README's tables of errors and options, checked against the programs themselves: each
// documented error is run and must give its exit code and its one error line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "support/tool_run.h"

namespace {

namespace fs = std::filesystem;

std::string readme() {
  std::ifstream in(std::string(ORVEL_SOURCE_DIR) + "/README.md");
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::string> cells(const std::string& row) {
  std::vector<std::string> out;
  std::stringstream ss(row);
  std::string cell;
  std::getline(ss, cell, '|');  // before the first bar
  while (std::getline(ss, cell, '|')) {
    std::size_t a = cell.find_first_not_of(' '), b = cell.find_last_not_of(' ');
    cell = a == std::string::npos ? "" : cell.substr(a, b - a + 1);
    if (cell.size() >= 2 && cell.front() == '`' && cell.back() == '`') cell = cell.substr(1, cell.size() - 2);
    out.push_back(cell);
  }
  if (!out.empty() && out.back().empty()) out.pop_back();
  return out;
}

// The rows of the table whose header row starts with header.
std::vector<std::vector<std::string>> table(const std::string& text, const std::string& header) {
  std::vector<std::vector<std::string>> rows;
  std::size_t at = text.find("\n" + header);
  if (at == std::string::npos) return rows;
  std::stringstream ss(text.substr(at + 1));
  std::string line;
  std::getline(ss, line);  // header
  std::getline(ss, line);  // rule
  while (std::getline(ss, line) && line.starts_with("|")) rows.push_back(cells(line));
  return rows;
}

std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
  for (std::size_t p = 0; (p = s.find(from, p)) != std::string::npos; p += to.size()) s.replace(p, from.size(), to);
  return s;
}

class ReadmeErrors : public testing::Test {
 protected:
  void SetUp() override {
    game = dir.path() / "game";
    fs::copy(fs::path(ORVEL_BINARY_DIR) / "demo-game", game, fs::copy_options::recursive);
    fs::remove(game / ".orvel-demo-game");  // a game of the user's own
    fs::create_directories(dir.path() / "empty");
    fs::create_directories(dir.path() / "garbage");
    std::ofstream(dir.path() / "garbage" / "assets", std::ios::binary) << "\x01\x02 not an index\r\n\x7f";
    fs::create_directories(dir.path() / "outside");
    std::ofstream(dir.path() / "secret") << "F\tHero.qrm\t\n";
    fs::create_symlink(dir.path() / "secret", dir.path() / "outside" / "assets");
  }
  std::string substitute(const std::string& s) const {
    std::string out = replaceAll(s, "GAME", game.string());
    out = replaceAll(out, "EMPTY", (dir.path() / "empty").string());
    return replaceAll(out, "TMP", dir.path().string());
  }
  std::string env() const {
    return "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy XDG_DATA_HOME=" + (dir.path() / "data").string() + " ";
  }
  testing_support::TempDir dir;
  fs::path game;
};

TEST_F(ReadmeErrors, EveryDocumentedErrorGivesItsExitCodeAndLine) {
  auto rows = table(readme(), "| program | arguments | exit | error line |");
  ASSERT_GE(rows.size(), 20u);
  for (const auto& row : rows) {
    ASSERT_EQ(row.size(), 4u) << row.at(0);
    const std::string args = substitute(row[1]), line = substitute(row[3]);
    testing_support::ToolRun r = testing_support::runTool(row[0], args, env());
    EXPECT_EQ(r.exitCode, std::stoi(row[2])) << row[0] << " " << args << "\n" << r.err;
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), line) << row[0] << " " << args;
    // The usage follows a wrong option only; every other error is its one line.
    if (row[3].find("unknown option") == std::string::npos)
      EXPECT_EQ(r.err, line + "\n") << row[0] << " " << args;
    else
      EXPECT_NE(r.err.find("usage: " + row[0]), std::string::npos) << r.err;
  }
  // The user's game was left as it was.
  EXPECT_TRUE(fs::exists(game / "assets"));
}

TEST_F(ReadmeErrors, ExitCodeTableAndHelp) {
  auto codes = table(readme(), "| exit code | meaning |");
  ASSERT_EQ(codes.size(), 4u);
  for (std::size_t i = 0; i < codes.size(); ++i) EXPECT_EQ(codes[i][0], std::to_string(i));
  for (const char* program : {"orvel-player", "orvel-rom", "orvel-save", "orvel-demo-game"}) {
    testing_support::ToolRun r = testing_support::runTool(program, "--help", env());
    EXPECT_EQ(r.exitCode, 0) << program;
    EXPECT_TRUE(r.out.starts_with(std::string("usage: ") + program)) << r.out;
    EXPECT_EQ(r.err, "") << program;
  }
  // Every option of the player's table is in its usage, with the same value name.
  testing_support::ToolRun help = testing_support::runTool("orvel-player", "--help", env());
  auto options = table(readme(), "| option | meaning |");
  ASSERT_GE(options.size(), 9u);
  for (const auto& row : options) EXPECT_NE(help.out.find("  " + row[0]), std::string::npos) << row[0];
}

// The game plays with its diagnostics on standard error only: standard output stays free.
TEST_F(ReadmeErrors, PlayerKeepsStandardOutputFree) {
  std::ofstream(game / "assets", std::ios::app) << "F\tres/gone.png\tres/\n";
  testing_support::ToolRun r = testing_support::runTool("orvel-player", "--game " + game.string() + " --frames 3",
                                                        env());
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("orvel-player: assets/resources/res/gone.png: listed in the index but not in the package.\n"),
            std::string::npos)
      << r.err;

  // Without any home there is no save folder: one line, and the game still runs.
  r = testing_support::runTool("orvel-player", "--game " + game.string() + " --frames 3",
                               "env -u HOME -u XDG_DATA_HOME SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("orvel-player: no save folder (neither HOME nor XDG_DATA_HOME is set); games cannot be saved"),
            std::string::npos)
      << r.err;
}

}  // namespace
