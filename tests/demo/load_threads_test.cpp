// A game folder's record files are parsed on several threads and added in file order: the
// record tool's whole dump (records, fields, log lines, missing records, packs) is the same
// with one thread and with several, for the demo game and for the catalog benchmark's set.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "record_set.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"

namespace {

std::string dumpWith(int threads, const std::filesystem::path& game) {
  testing_support::ToolRun run = testing_support::runTool(
      "orvel-rom", "dump --json --threads " + std::to_string(threads) + " " + game.string());
  EXPECT_EQ(run.exitCode, 0);
  return run.out;
}

// Equal texts, or where the first difference lies (the dumps are too long to print).
::testing::AssertionResult sameDump(const std::string& one, const std::string& several) {
  if (one == several) return ::testing::AssertionSuccess();
  std::size_t at = 0;
  while (at < one.size() && at < several.size() && one[at] == several[at]) ++at;
  std::size_t from = at < 200 ? 0 : at - 200;
  return ::testing::AssertionFailure() << "the dumps differ from byte " << at << " (sizes " << one.size() << " and "
                                       << several.size() << ")\none thread: ..." << one.substr(from, 400)
                                       << "\nseveral:    ..." << several.substr(from, 400);
}

void expectSameWithAnyThreadCount(const std::filesystem::path& game, std::size_t minRecords) {
  std::string one = dumpWith(1, game);
  ASSERT_EQ(one.rfind("{\"result\":0,", 0), 0u) << one.substr(0, 400);
  std::size_t records = 0;
  for (std::size_t at = one.find("{\"signature\":"); at != std::string::npos; at = one.find("{\"signature\":", at + 1))
    ++records;
  EXPECT_GE(records, minRecords);
  for (int threads : {3, 0}) EXPECT_TRUE(sameDump(one, dumpWith(threads, game))) << threads << " threads";
}

TEST(LoadThreads, DemoGameDumpsTheSame) {
  expectSameWithAnyThreadCount(std::filesystem::path(ORVEL_BINARY_DIR) / "demo-game", 50);
}

TEST(LoadThreads, BenchmarkSetDumpsTheSame) {
  bench::RecordSetShape shape;
#if defined(__SANITIZE_ADDRESS__)
  shape.targetBytes = 4u << 20;  // the same generator, a twelfth of the records: sanitized runs are slow
#endif
  bench::RecordSet set = bench::makeRecordSet(shape);
  testing_support::TempDir dir;
  for (const auto& [name, bytes] : set.files)
    std::ofstream(dir.path() / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  std::ofstream(dir.path() / "assets", std::ios::binary) << set.index;
  expectSameWithAnyThreadCount(dir.path(), set.records);
}

}  // namespace
