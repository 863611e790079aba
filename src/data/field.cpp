/*
 * Stores the world map's spots and routes and answers which of them lies at a position. Routes
 * name their spots by id, not by pointer, so each use resolves the ids through getSpot and has to
 * cope with null. Loading drops repeated spot ids but keeps routes to absent spots until
 * consistency is called. Spots are searched by grid cell and routes by pixel, with FIELD_GRID
 * converting between the two.
 */
#include "data/field.h"

#include <algorithm>
#include <cmath>

#include "data/console_log.h"

namespace Orvel::Common::Rom {

void Field::load(BinaryReader& r) {
  RomItem::load(r);
  spots.clear();
  routes.clear();
  refMap = Util::readGuid(r);
  nextId = r.ReadInt32();
  readCounted(r, [&](std::int32_t) {
    Spot s;
    s.id = r.ReadInt32();
    s.name = r.ReadString();
    s.icon.load(r);
    s.x = r.ReadInt32();
    s.y = r.ReadInt32();
    s.switchIndex = r.ReadInt32();
    s.map = Util::readGuid(r);
    s.entX = r.ReadInt32();
    s.entY = r.ReadInt32();
    // Checked only after the whole spot has been read, so that the reader stands at the next spot.
    // The return leaves just this callback, and the remaining spots are still read.
    if (getSpot(s.id) != nullptr) {
      ConsoleLog::writeLine("World map \"" + name + "\": spot id " + std::to_string(s.id) +
                            " is stored twice; the later spot \"" + s.name + "\" is left out.");
      return;
    }
    spots.push_back(std::move(s));
  });
  readCounted(r, [&](std::int32_t) {
    Route route;
    route.spotId[0] = r.ReadInt32();
    route.spotId[1] = r.ReadInt32();
    route.switchIndex = r.ReadInt32();
    routes.push_back(route);
  });
}

// Must write the fields in the order load reads them, each list with its count in front.
void Field::save(BinaryWriter& w) {
  RomItem::save(w);
  w.WriteGuid(refMap);
  w.WriteInt32(nextId);
  w.WriteInt32(static_cast<std::int32_t>(spots.size()));
  for (const Spot& s : spots) {
    w.WriteInt32(s.id);
    w.WriteString(s.name);
    s.icon.save(w);
    w.WriteInt32(s.x);
    w.WriteInt32(s.y);
    w.WriteInt32(s.switchIndex);
    w.WriteGuid(s.map);
    w.WriteInt32(s.entX);
    w.WriteInt32(s.entY);
  }
  w.WriteInt32(static_cast<std::int32_t>(routes.size()));
  for (const Route& route : routes) {
    w.WriteInt32(route.spotId[0]);
    w.WriteInt32(route.spotId[1]);
    w.WriteInt32(route.switchIndex);
  }
}

void Field::describe(FieldSink& sink) const {
  sink.guid("refMap", refMap);
  sink.integer("nextId", nextId);
  sink.beginList("spots");
  for (const Spot& s : spots) {
    sink.beginObject("");
    sink.integer("id", s.id);
    sink.text("name", s.name);
    sink.beginObject("icon");
    s.icon.describe(sink);
    sink.endObject();
    sink.integer("x", s.x);
    sink.integer("y", s.y);
    sink.integer("switchIndex", s.switchIndex);
    sink.guid("map", s.map);
    sink.integer("entX", s.entX);
    sink.integer("entY", s.entY);
    sink.endObject();
  }
  sink.endList();
  sink.beginList("routes");
  for (const Route& route : routes) {
    sink.beginObject("");
    sink.integer("spotA", route.spotId[0]);
    sink.integer("spotB", route.spotId[1]);
    sink.integer("switchIndex", route.switchIndex);
    sink.endObject();
  }
  sink.endList();
}

// The pointer goes into the vector and is valid only until spots is changed.
Field::Spot* Field::getSpot(std::int32_t id) {
  for (Spot& s : spots)
    if (s.id == id) return &s;
  return nullptr;
}

Field::Spot* Field::findSpot(int x, int y) {
  for (Spot& s : spots)
    if (s.x == x && s.y == y) return &s;
  return nullptr;
}

Field::Route* Field::findRoute(int a, int b) {
  for (Route& route : routes)
    if ((route.spotId[0] == a && route.spotId[1] == b) || (route.spotId[0] == b && route.spotId[1] == a)) return &route;
  return nullptr;
}

void Field::consistency() {
  // Runs from the back, so that erasing a route moves only routes already checked.
  for (std::size_t i = routes.size(); i-- > 0;) {
    const Route& route = routes[i];
    if (getSpot(route.spotId[0]) == nullptr || getSpot(route.spotId[1]) == nullptr)
      routes.erase(routes.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

Field::Route* Field::checkHitRoute(int x, int y) {
  constexpr std::int64_t margin = 16;
  for (Route& route : routes) {
    const Spot* a = getSpot(route.spotId[0]);
    const Spot* b = getSpot(route.spotId[1]);
    if (a == nullptr || b == nullptr) continue;
    // 64-bit: cells from the data times the grid never overflow.
    std::int64_t minX = std::min<std::int64_t>(a->x, b->x) * FIELD_GRID - margin;
    std::int64_t maxX = std::max<std::int64_t>(a->x, b->x) * FIELD_GRID + margin;
    std::int64_t minY = std::min<std::int64_t>(a->y, b->y) * FIELD_GRID - margin;
    std::int64_t maxY = std::max<std::int64_t>(a->y, b->y) * FIELD_GRID + margin;
    // A cheap box test before the square roots, with its borders excluded. Spots in columns 2 and
    // 5 lie at 48 and 120 pixels, so x must be between 32 and 136. The margin also gives a level
    // or upright route a box with some thickness.
    if (!(minX < x && x < maxX && minY < y && y < maxY)) continue;
    if (checkHitRouteImpl(x, y, std::int64_t{a->x} * FIELD_GRID, std::int64_t{a->y} * FIELD_GRID,
                          std::int64_t{b->x} * FIELD_GRID, std::int64_t{b->y} * FIELD_GRID))
      return &route;
  }
  return nullptr;
}

// Picks a point on A-B by the ratio of the distances to both ends, not by a perpendicular, and
// tests how far it is. With A (0, 0), B (72, 0) and the point (24, 10), dA is 26 and dB about 49,
// so t is about 0.35; the point picked is (24, 0), 10 pixels away, which is a hit.
bool Field::checkHitRouteImpl(std::int64_t x, std::int64_t y, std::int64_t ax, std::int64_t ay, std::int64_t bx,
                              std::int64_t by) {
  auto dist = [](double dx, double dy) { return std::sqrt(dx * dx + dy * dy); };
  double dA = dist(static_cast<double>(x - ax), static_cast<double>(y - ay));
  double dB = dist(static_cast<double>(x - bx), static_cast<double>(y - by));
  // A point on both ends at once (A = B = the point) is on the route.
  double t = dA + dB > 0 ? dA / (dA + dB) : 0;
  // t lies between 0 and 1, so the point picked never leaves the segment. It is cut to whole
  // pixels before the distance is taken.
  double px = std::trunc(static_cast<double>(ax) + t * static_cast<double>(bx - ax));
  double py = std::trunc(static_cast<double>(ay) + t * static_cast<double>(by - ay));
  return dist(static_cast<double>(x) - px, static_cast<double>(y) - py) < 16;
}

}  // namespace Orvel::Common::Rom
