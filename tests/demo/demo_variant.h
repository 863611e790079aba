#pragma once
// A variant of the bundled demo game for tests of the field and the menus that are not about
// the story: the build tree's game copied into a folder, with its record files written again
// from the builder's content as the test changes it. Without the opening a new game starts
// with the hero free on the start cell; with the four heroes the party is the whole cast.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "content_resources.h"
#include "content_rules.h"
#include "content_story.h"
#include "data/game_settings.h"
#include "data/map.h"
#include "demo_game.h"

namespace demo_variant {

struct Changes {
  bool withoutOpening = true;  // the opening's event is not placed on the Village
  bool fourHeroes = false;     // the party starts as Aria, Bram, Cael and Dessa
};

// Writes the variant into folder (which must not exist yet) and returns its path.
inline std::string write(const std::filesystem::path& folder, Changes changes = {}) {
  namespace fs = std::filesystem;
  using namespace Orvel::Common;
  fs::copy(fs::path(ORVEL_BINARY_DIR) / "demo-game", folder, fs::copy_options::recursive);
  demo_game::Content content = demo_game::makeContent();
  const Guid opening = demo_game::stableGuid(demo_game::story::event("village/opening"));
  for (demo_game::RecordFile& file : content.files) {
    for (auto& record : file.records) {
      if (auto* map = dynamic_cast<Rom::Map*>(record.get()); map && changes.withoutOpening) {
        if (const Rom::Map::EventRef* ref = map->getEvent(opening)) map->removeEvent(ref);
      }
      if (auto* settings = dynamic_cast<Rom::GameSettings*>(record.get()); settings && changes.fourHeroes) {
        settings->party.clear();
        for (const char* hero : demo_game::kHeroIds)
          settings->party.push_back(demo_game::stableGuid(demo_game::rules::hero(hero)));
      }
    }
    const std::vector<std::uint8_t> bytes = demo_game::recordFileBytes(file);
    std::ofstream(folder / file.name, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  return folder.string();
}

}  // namespace demo_variant
