// The record dump shows the fields of the settings, world-map and resource records.
#include <gtest/gtest.h>

#include <fstream>

#include "data/catalog.h"
#include "data/field.h"
#include "data/game_settings.h"
#include "data/window.h"
#include "fixture_bytes.h"
#include "flat_sink.h"
#include "rom_tool_run.h"
#include "support/temp_dir.h"

using namespace Orvel::Common;
using fixture::Bytes;
using fixture::dumpJson;
using fixture::write;

namespace {

// The literals pin values the dump must show. The loop after them checks only that each named
// settings field is present, so a field that flatten lists but the dump leaves out fails without a
// literal of its own.
TEST(SettingsDump, EveryFieldOfTheseRecords) {
  testing_support::TempDir dir;
  // The index spells the record files in mixed case while they are written below under lower-case
  // names; the test relies on the dump finding them all the same.
  std::string index = "F\tGameSettings.qrm\t\nF\tResourceItem.qrm\t\nD\tres\nF\tres/frame.png\tres/\n";
  write(dir.path() / "assets", std::vector<std::uint8_t>(index.begin(), index.end()));

  Rom::GameSettings settings;
  settings.name = "My game";
  // Only this switch gets a name. The expected array closes right after index 3, so unnamed
  // switches must be left out of the dump.
  settings.switchNames[3] = "door open";
  settings.glossary->moneyName = "Gold";
  Rom::Field world;
  world.name = "world";
  world.spots.push_back({});
  Catalog writer;
  BinaryWriter w1;
  writer.save({&settings, &world}, w1, false);
  write(dir.path() / "gamesettings.qrm", w1.data());

  Bytes res = Bytes::file(Bytes::container());
  // The path is stored with a backslash and without the assets/resources/ prefix that the dump is
  // expected to show.
  res.record(Catalog::SIGNATURE_WINDOW, Bytes::base("00000000-0000-0000-0000-0000000000f1", "frame")
                                            .str("res\\frame.png")
                                            .i32(8)
                                            .i32(8)
                                            .i32(6)
                                            .i32(6)
                                            .i32(1));
  write(dir.path() / "resourceitem.qrm", res.b);

  std::string json = dumpJson(dir.path().string());
  for (const char* expected : {
           "\"name\":\"My game\"",
           "\"switchNames\":[{\"index\":3,\"name\":\"door open\"}]",
           "\"moneyName\":\"Gold\"",
           "\"nowLoading\":\"%%NEED_INITIALIZE%%\"",
           "\"splashImage\":\"00000000-0000-0000-0000-000000000000\"",  // a fresh title screen has none
           "\"damageNumColors\":[{\"R\":255,\"G\":255,\"B\":255,\"A\":255}",
           "\"escapeIcon\":{\"guId\":\"2df74ef4-0b65-4223-9ce8-ae471aa76a5b\",\"x\":6,\"y\":0}",
           "\"spots\":[{\"id\":0,\"name\":\"\"",
           "\"path\":\"assets/resources/res/frame.png\"",
           "\"top\":8,\"bottom\":8,\"left\":6,\"right\":6,\"fillType\":1",
       })
    EXPECT_NE(json.find(expected), std::string::npos) << expected << "\n" << json;

  // Every field the settings record describes appears under its name in its part.
  std::size_t start = json.find("\"type\":\"GameSettings\"");
  // The settings are saved before the world, so their part ends where the Field type appears. In
  // the other order end - start would wrap around and the part would run to the end of the JSON.
  std::size_t end = json.find("\"type\":\"Field\"");
  ASSERT_NE(start, std::string::npos);
  ASSERT_NE(end, std::string::npos);
  std::string part = json.substr(start, end - start);
  std::size_t checked = 0;
  for (const std::string& line : fixture::flatten(settings)) {
    std::string path = line.substr(0, line.find('='));
    // Keeps what follows the last dot: a.b gives b, and a path without a dot stays whole.
    std::string leaf = path.substr(path.rfind('.') == std::string::npos ? 0 : path.rfind('.') + 1);
    if (leaf.front() == '[') continue;  // a list element has no name of its own
    EXPECT_NE(part.find("\"" + leaf + "\":"), std::string::npos) << path;
    ++checked;
  }
  // A short or empty field list would let the loop pass with little compared, so at least 251
  // names must have been looked up.
  EXPECT_GT(checked, 250u);
}

}  // namespace
