#pragma once
// The world map: named spots on a grid over a map record, routes between pairs of spots,
// each gated by a switch. The catalog loads it; the queries serve the editing side.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/icon.h"
#include "data/rom_item.h"

namespace Orvel::Common::Rom {

class Field : public RomItem {
 public:
  static constexpr int FIELD_GRID = 24;  // pixels per grid cell

  struct Spot {
    std::int32_t id = 0;
    std::string name;
    Icon::Ref icon;
    std::int32_t x = 0, y = 0;        // grid cell
    std::int32_t switchIndex = -1;    // switch that shows the spot; -1: none
    Guid map;                         // destination map
    std::int32_t entX = 0, entY = 0;  // entry cell on that map
  };

  struct Route {
    std::array<std::int32_t, 2> spotId{0, 0};
    std::int32_t switchIndex = -1;  // -1: none
  };

  // Empties the spots and routes, then reads them. A spot id stored twice keeps its first
  // spot (one log line).
  void load(BinaryReader& reader) override;
  void save(BinaryWriter& writer) override;
  void describe(FieldSink& sink) const override;

  // nextId, then one more.
  std::int32_t getEmptyID() { return nextId++; }
  // The spot with that id; null if none.
  Spot* getSpot(std::int32_t id);
  // The first spot at cell (x, y); null if none.
  Spot* findSpot(int x, int y);
  // The first route joining spots a and b in either order; null if none.
  Route* findRoute(int a, int b);
  // Removes the routes that name a spot that does not exist.
  void consistency();
  // The first route passing within 16 pixels of the point (x, y) in world-map pixels.
  // Routes whose spots do not exist are passed over.
  Route* checkHitRoute(int x, int y);
  // The distance test between the point and the segment A-B (pixels).
  static bool checkHitRouteImpl(std::int64_t x, std::int64_t y, std::int64_t ax, std::int64_t ay, std::int64_t bx,
                                std::int64_t by);

  Guid refMap;  // the map record drawn under the world map
  std::int32_t nextId = 0;
  std::vector<Spot> spots;  // in insertion order, ids unique
  std::vector<Route> routes;
};

}  // namespace Orvel::Common::Rom
