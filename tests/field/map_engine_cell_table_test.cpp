// The map engine's per-cell character table: entries of ordinary, expanded and map-object
// characters, the patch after a grid step, and the queries for the character in the way
// with the one-unit height window.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "data/map_object.h"
#include "field_fixture.h"

namespace field_test {
namespace {

using Orvel::Field::MapEngine;
using Points = std::vector<std::pair<int, int>>;

class CellTableTest : public FieldTest {
 protected:
  // The fixture map at 8 x 8, ground height 0, entered with the hero at (3, 4).
  MapScene& enter() {
    makeGame();
    map->setSize(8, 8);
    for (int x = 0; x < 8; ++x)
      for (int z = 0; z < 8; ++z) map->setTerrainHeight(x, z, 0);
    MapScene& scene = makeScene();
    MapScene::ChangeMapParams p = MapScene::defaultParams;
    p.guid = kMap;
    p.x = 3;
    p.y = 4;
    scene.ChangeMap(p);
    finishRoutines();
    scene_ = &scene;
    return scene;
  }
  // An event character on (x, z) at the hero's height plus dy.
  std::shared_ptr<MapCharacter> add(int x, int z, bool collidable, float dy = 0, bool expand = false) {
    auto& ev = events.emplace_back(std::make_unique<Common::Rom::Event>());
    auto chr = std::make_shared<MapCharacter>(ev.get());
    chr->setPosition(static_cast<float>(x), static_cast<float>(z));
    chr->collidable = collidable;
    chr->expand = expand;
    chr->y = scene_->GetHero()->y + dy;
    scene_->mapCharList.push_back(chr);
    return chr;
  }
  MapEngine& engine() { return *scene_->mapEngine; }
  // The characters of a cell's entries that are in use, in entry order, with their solid flag
  // and height.
  std::vector<std::tuple<MapCharacter*, bool, int>> cell(int x, int z) {
    std::vector<std::tuple<MapCharacter*, bool, int>> out;
    for (const auto& e : engine().eventHeightMap->get(x, z))
      if (!e.isFree()) out.emplace_back(e.chr.lock().get(), e.col, e.h);
    return out;
  }

  MapScene* scene_ = nullptr;
  std::vector<std::unique_ptr<Common::Rom::Event>> events;
};

TEST_F(CellTableTest, OrdinaryAndExpandedCharactersAndAStepsPatch) {
  enter();
  auto solid = add(5, 4, true);
  auto ghost = add(5, 4, false);
  auto wide = add(1, 1, false, 0, true);
  engine().updateEventHeightMap();
  using Cell = std::vector<std::tuple<MapCharacter*, bool, int>>;
  EXPECT_EQ(cell(5, 4), (Cell{{solid.get(), true, 2}, {ghost.get(), false, 0}}));
  EXPECT_EQ(cell(3, 4), (Cell{{scene_->GetHero().get(), true, 2}}));
  for (auto [x, z] : Points{{1, 1}, {0, 1}, {2, 1}, {1, 0}, {1, 2}}) EXPECT_EQ(cell(x, z).size(), 1u) << x << z;
  EXPECT_TRUE(cell(2, 2).empty());
  // Common events and anything off the map stand nowhere.
  add(-1, -1, true);
  add(8, 3, true);
  engine().updateEventHeightMap();
  EXPECT_EQ(engine().eventHeightMap->width(), 8);
  EXPECT_EQ(engine().eventHeightMap->height(), 8);

  // A step right (3) of the solid one: out of its old cell, into its new one.
  solid->x += 1;
  engine().applyCharacterMoveToEventHeightMap(solid.get(), 3);
  EXPECT_EQ(cell(5, 4), (Cell{{ghost.get(), false, 0}}));
  EXPECT_EQ(cell(6, 4), (Cell{{solid.get(), true, 2}}));
  // A map of another size gets a table of its size.
  map->setSize(5, 3);
  engine().updateEventHeightMap();
  EXPECT_EQ(engine().eventHeightMap->width(), 5);
  EXPECT_EQ(engine().eventHeightMap->height(), 3);
}

TEST_F(CellTableTest, TheCharacterInTheWayStandsWithinOneUnitOfTheGround) {
  enter();
  const auto hero = scene_->GetHero();
  struct Row {
    float dy;
    bool collidable;
    bool found;
  };
  // Its extent [y, y + 2) meets [g, g + 1) at the hero's ground height g.
  const Row rows[] = {{0, true, true},     {0.5f, true, true}, {1, true, false},
                      {-1.5f, true, true}, {-2, true, false},  {0, false, false}};
  for (const Row& r : rows) {
    scene_->mapCharList.resize(1);
    auto other = add(4, 4, r.collidable, r.dy);
    engine().updateEventHeightMap();
    EXPECT_EQ(engine().checkCharCollision(hero.get(), 1, 0), r.found ? other.get() : nullptr) << r.dy;
    // Without the height test any character there is found.
    EXPECT_EQ(engine().getOtherChacaterFromMap(hero.get(), 1, 0, true), other.get()) << r.dy;
  }
  // Off the map, or a hero that is not collidable, finds no one.
  EXPECT_EQ(engine().getOtherChacaterFromMap(hero.get(), -4, 0, true), nullptr);
  hero->collidable = false;
  EXPECT_EQ(engine().getOtherChacaterFromMap(hero.get(), 1, 0, true), nullptr);
}

TEST_F(CellTableTest, ATurnedMapObjectCoversItsFootprintAndCollidesFromEveryCellOfIt) {
  enter();
  // Half size 1: a 2 x 2 collision map whose anchor entry (1, 1) is open and entry (0, 1)
  // three high; that is the cell left of the anchor facing down (no turn), and the cell
  // above it facing left (three quarter turns: entry (i, j) reads (j, 2 - i)).
  Common::Rom::MapObject mo;
  mo.heightMapHalfSize = 1;
  mo.collisionMap.reset(2);
  mo.collisionMap.set(0, 1, {3, false});
  auto box = add(4, 2, true);
  box->character = &mo;
  box->setDirection(1, true, true);
  auto blocker = add(2, 2, true);
  auto above = add(4, 0, true);
  engine().updateEventHeightMap();
  using Cell = std::vector<std::tuple<MapCharacter*, bool, int>>;
  EXPECT_EQ(cell(3, 2), (Cell{{box.get(), true, 3}}));
  // The open anchor counts as height 1.
  EXPECT_EQ(cell(4, 2), (Cell{{box.get(), true, 1}}));
  EXPECT_TRUE(cell(4, 1).empty());
  EXPECT_EQ(engine().getPoints(*box), (Points{{-1, 0}}));
  // A step left: its left cell reaches the blocker.
  EXPECT_EQ(engine().checkCharCollision(box.get(), -1, 0), blocker.get());
  EXPECT_EQ(engine().checkCharCollision(box.get(), 0, -1), nullptr);

  box->setDirection(2, true, true);
  engine().updateEventHeightMap();
  EXPECT_TRUE(cell(3, 2).empty());
  EXPECT_EQ(cell(4, 1), (Cell{{box.get(), true, 3}}));
  EXPECT_EQ(engine().getPoints(*box), (Points{{0, -1}}));
  EXPECT_EQ(engine().checkCharCollision(box.get(), -1, 0), nullptr);
  EXPECT_EQ(engine().checkCharCollision(box.get(), 0, -1), above.get());
  // A step of a map object rebuilds the whole table.
  box->z += 1;
  engine().applyCharacterMoveToEventHeightMap(box.get(), 1);
  EXPECT_EQ(cell(4, 2), (Cell{{box.get(), true, 3}}));
  EXPECT_EQ(cell(4, 3), (Cell{{box.get(), true, 1}}));
  EXPECT_TRUE(cell(4, 1).empty());
  // Not collidable: nothing in its way.
  box->collidable = false;
  EXPECT_EQ(engine().checkCharCollision(box.get(), 0, -2), nullptr);
  // A character that is not a map object covers its own cell alone.
  EXPECT_EQ(engine().getPoints(*blocker), (Points{{0, 0}}));
}

TEST_F(CellTableTest, AnExpandedEventIsFoundFromTheNeighbourCells) {
  enter();
  auto wide = add(5, 4, false, 0, true);
  auto plain = add(3, 6, false);
  engine().updateEventHeightMap();
  using List = std::vector<std::shared_ptr<MapCharacter>>;
  // The hero on (3, 4): the cell to its right (4, 4) is next to the expanded one.
  EXPECT_EQ(engine().findEventCharacter(3), (List{wide}));
  EXPECT_EQ(engine().findEventCharacter(2), List{});
  EXPECT_EQ(engine().findEventCharacter(1), List{});
  // The hero itself has no event record and is not listed in its own cell.
  EXPECT_EQ(engine().findEventCharacter(-1), List{});
  scene_->GetHero()->setPosition(3, 5);
  engine().updateEventHeightMap();
  EXPECT_EQ(engine().findEventCharacter(1), (List{plain}));
  EXPECT_EQ(engine().findEventCharacter(7), List{});
}

}  // namespace
}  // namespace field_test
