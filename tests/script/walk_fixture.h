#pragma once
// The movement and camera tests' fixture: the fixture map made a walkable 10 x 10 room of
// height 1 inside a wall of height 4, entered with the hero on (3, 4), and event characters
// the scene lists (so they turn and walk each frame).
#include <functional>
#include <memory>
#include <string>

#include "command_fixture.h"
#include "field/map_engine.h"

namespace script_test {

class WalkTest : public CommandTest {
 protected:
  // The room entered; COMMENT lines record their index, as with begin().
  MapScene& room() {
    MapScene& s = start(false);
    table.set(Kind::COMMENT, [this](ScriptRunner& r, const Command&) { recorded.push_back(std::to_string(r.cur)); });
    map->setSize(10, 10);
    for (int x = 0; x < 10; ++x)
      for (int z = 0; z < 10; ++z) map->setTerrainHeight(x, z, x == 0 || z == 0 || x == 9 || z == 9 ? 4 : 1);
    MapScene::ChangeMapParams p = MapScene::defaultParams;
    p.guid = kMap;
    p.x = 3;
    p.y = 4;
    s.ChangeMap(p);
    finishRoutines();
    return s;
  }

  // An event character on cell (x, z) that the scene updates, showing a page without
  // conditions (so the frame's page check keeps it); collidable unless told.
  std::shared_ptr<MapCharacter> walker(const std::string& name, int x, int z, bool collidable = true) {
    std::shared_ptr<MapCharacter> chr = character(name, x, z);
    events.back()->sheetList.emplace_back().collidable = collidable;
    chr->y = 1;
    scene().mapCharList.push_back(chr);
    if (scene().mapEngine) {
      scene().mapEngine->checkAllSheet(chr, true);
      scene().mapEngine->updateEventHeightMap();
    }
    return chr;
  }

  MapCharacter& player() { return *scene().GetHero(); }

  // The cell a character stands on.
  static std::pair<int, int> cell(const MapCharacter& c) { return {static_cast<int>(c.x), static_cast<int>(c.z)}; }

  // Frames until done answers true (at most limit); the frames run.
  int framesUntil(const std::function<bool()>& done, int limit = 600) {
    int n = 0;
    while (!done() && n < limit) {
      frame();
      ++n;
    }
    return n;
  }
};

}  // namespace script_test
