// Camera settings chunks, the world map record and its queries.
#include <gtest/gtest.h>

#include <cstring>

#include "data/battle_bg_settings.h"
#include "data/camera_settings.h"
#include "data/catalog.h"
#include "data/console_log.h"
#include "data/field.h"
#include "fixture_bytes.h"
#include "flat_sink.h"
#include "statics_guard.h"

using namespace Orvel::Common;
using fixture::Bytes;
using Rom::Field;
using Rom::ThirdPersonCameraSettings;

namespace {

// Copies the bit pattern of the float into an integer, so the bytes are those of the float itself
// and not of its value rounded to an integer.
Bytes& f32(Bytes& b, float v) {
  std::uint32_t bits;
  std::memcpy(&bits, &v, 4);
  return b.i32(static_cast<std::int32_t>(bits));
}

Bytes floats(std::initializer_list<float> values) {
  Bytes b;
  for (float v : values) f32(b, v);
  return b;
}

// Puts the payload's byte count in front of it as an int32, the frame that readChunk expects, and
// loads the item from that. The item can therefore tell from the chunk's size which fields are
// there.
template <class T>
void loadChunk(T& item, const Bytes& payload) {
  Bytes framed;
  framed.i32(static_cast<std::int32_t>(payload.b.size())).append(payload);
  BinaryReaderWrapper r(framed.b);
  Rom::RomItem::readChunk(r, item);
}

// The chunk has no version field, so its size tells the layouts apart: eight floats are old data,
// nine include eyeHeight. In old data an x of -1 means unset and turns into -10000, while in
// nine-float data -1 is a real coordinate and stays.
TEST(CameraSettings, ThirdPersonChunkWithAndWithoutEyeHeight) {
  struct Case {
    const char* what;
    Bytes payload;
    float x, eyeHeight;
  } cases[] = {
      {"old data, x -1: unset", floats({-30, 10, 1, 50, 7, -1, 4, 2}), -10000, 0.5f},
      {"old data, x 3 kept", floats({-30, 10, 1, 50, 7, 3, 4, 2}), 3, 0.5f},
      {"current data", floats({-30, 10, 1, 50, 7, -1, 4, 2, 1.25f}), -1, 1.25f},
  };
  for (auto& c : cases) {
    ThirdPersonCameraSettings cam;
    loadChunk(cam, c.payload);
    EXPECT_EQ(cam.xAngle, -30) << c.what;
    EXPECT_EQ(cam.yAngle, 10) << c.what;
    EXPECT_EQ(cam.zAngle, 1) << c.what;
    EXPECT_EQ(cam.distance, 50) << c.what;
    EXPECT_EQ(cam.fov, 7) << c.what;
    EXPECT_EQ(cam.x, c.x) << c.what;
    EXPECT_EQ(cam.y, 4) << c.what;
    EXPECT_EQ(cam.height, 2) << c.what;
    EXPECT_EQ(cam.eyeHeight, c.eyeHeight) << c.what;
  }
  // A short chunk keeps the creation values for its missing tail.
  ThirdPersonCameraSettings cut;
  // The capture collects the one line that the short chunk logs. Fields beyond the two floats
  // present keep their defaults, and the missing x ends as -10000, the same value a new object
  // has.
  ConsoleLog::Capture quiet;
  loadChunk(cut, floats({-10, 20}));
  EXPECT_EQ(cut.xAngle, -10);
  EXPECT_EQ(cut.yAngle, 20);
  EXPECT_EQ(cut.distance, 70);
  EXPECT_EQ(cut.x, -10000);
  EXPECT_EQ(quiet.lines().size(), 1u);

  ThirdPersonCameraSettings fresh;
  EXPECT_EQ(fixture::flatten(fresh),
            (std::vector<std::string>{"xAngle=-48.000000", "yAngle=0.000000", "zAngle=0.000000", "distance=70.000000",
                                      "fov=3.500000", "x=-10000.000000", "y=0.000000", "height=0.000000",
                                      "eyeHeight=0.500000"}));
  // save writes the nine floats in load order, without the length in front; whoever stores the
  // chunk has to add that.
  BinaryWriter w;
  fresh.save(w);
  EXPECT_EQ(w.data(), floats({-48, 0, 0, 70, 3.5f, -10000, 0, 0, 0.5f}).b);
}

TEST(CameraSettings, CopyAndCompare) {
  ThirdPersonCameraSettings a, b;
  a.xAngle = 1, a.yAngle = 2, a.zAngle = 3, a.distance = 4, a.fov = 5, a.x = 6, a.y = 7, a.height = 8, a.eyeHeight = 9;
  // eyeHeight is set to a value of its own first, because copyFrom takes over the other eight
  // fields and leaves this one alone.
  b.eyeHeight = 0.25f;
  b.copyFrom(&a);
  EXPECT_EQ(std::tie(b.xAngle, b.yAngle, b.zAngle, b.distance, b.fov, b.x, b.y, b.height),
            std::tie(a.xAngle, a.yAngle, a.zAngle, a.distance, a.fov, a.x, a.y, a.height));
  EXPECT_EQ(b.eyeHeight, 0.25f);
  // Copying from null changes nothing: xAngle still has the 1 from the copy before.
  b.copyFrom(static_cast<const ThirdPersonCameraSettings*>(nullptr));
  EXPECT_EQ(b.xAngle, 1);

  ThirdPersonCameraSettings c = a;
  // eyeHeight differs here too, 1 against 9, and compare still reports a match. Distance does
  // count, as the change from 4 to 4.5 shows.
  c.zAngle = 99, c.x = -5, c.y = 12, c.height = 3, c.eyeHeight = 1;
  EXPECT_TRUE(a.compare(c));  // z angle and the look-at point take no part
  c.distance = 4.5f;
  EXPECT_FALSE(a.compare(c));

  Rom::FirstPersonCameraSettings fp;
  EXPECT_EQ(fp.fov, 30);
  EXPECT_EQ(fp.eyeHeight, 0.9f);
  // A first-person chunk holds two floats, fov and then eyeHeight.
  loadChunk(fp, floats({45, 1.5f}));
  Rom::FirstPersonCameraSettings other;
  EXPECT_FALSE(fp.compare(other));
  other.fov = 45, other.eyeHeight = 1.5f;
  EXPECT_TRUE(fp.compare(other));
}

// Sets just the id and the cell, which is all the query tests below depend on.
Field::Spot at(int id, int x, int y) {
  Field::Spot s;
  s.id = id;
  s.x = x;
  s.y = y;
  return s;
}

// A spot as the format lays it out.
Bytes& spot(Bytes& b, int id, const char* name, int x, int y, int sw = -1) {
  // The two bytes after the first GUID are the icon's column and row. The field order has to match
  // what Field::load reads, since nothing in the bytes marks where a field starts.
  b.i32(id).str(name).guid("00000000-0000-0000-0000-0000000000c1").u8(2).u8(1);
  b.i32(x).i32(y).i32(sw).guid("00000000-0000-0000-0000-0000000000c2").i32(5).i32(6);
  return b;
}

using WorldMap = fixture::CatalogStatics;

TEST_F(WorldMap, RecordPayload) {
  Bytes p = Bytes::base("00000000-0000-0000-0000-0000000000c0", "world");
  p.guid("00000000-0000-0000-0000-0000000000c3").i32(7);
  // The count covers all three stored spots, the damaged one included. The loader has to read that
  // spot in full before leaving it out, or the route list after it would be read from the wrong
  // place.
  p.i32(3);
  spot(p, 4, "Town", 1, 2, 12);
  spot(p, 9, "Cave", 10, 0);
  spot(p, 4, "Again", 3, 3);  // damaged: the id is taken
  // Two routes, each made of two spot ids and a switch index. The second names spot 1, which this
  // map lacks, and loading keeps it all the same; dropping such routes is the work of
  // consistency().
  p.i32(2).i32(4).i32(9).i32(-1).i32(9).i32(1).i32(30);

  Bytes f = Bytes::file(Bytes::container());
  f.record(Catalog::SIGNATURE_FIELD, p);
  Catalog cat;
  ConsoleLog::Capture log;
  ASSERT_EQ(cat.load(f.b, Catalog::OVERWRITE_RULES::NEVER), 0);
  auto* field = cat.getItemFromGuid<Field>(*Guid::Parse("00000000-0000-0000-0000-0000000000c0"));
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->refMap, *Guid::Parse("00000000-0000-0000-0000-0000000000c3"));
  EXPECT_EQ(field->nextId, 7);
  ASSERT_EQ(field->spots.size(), 2u);
  const Field::Spot& town = field->spots[0];
  EXPECT_EQ(town.id, 4);
  EXPECT_EQ(town.name, "Town");
  // Icon cell (2, 1) on a grid of 32-pixel cells starts at 2 * 32 = 64 and 1 * 32 = 32.
  EXPECT_EQ(town.icon.getRect(), xna::Rectangle(64, 32, 32, 32));
  EXPECT_EQ(std::tie(town.x, town.y, town.switchIndex, town.entX, town.entY), std::make_tuple(1, 2, 12, 5, 6));
  EXPECT_EQ(town.map, *Guid::Parse("00000000-0000-0000-0000-0000000000c2"));
  ASSERT_EQ(field->routes.size(), 2u);
  EXPECT_EQ(field->routes[1].spotId, (std::array<std::int32_t, 2>{9, 1}));
  EXPECT_EQ(field->routes[1].switchIndex, 30);
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_EQ(log.lines()[1], "World map \"world\": spot id 4 is stored twice; the later spot \"Again\" is left out.");

  // Round trip, and a second read into the same record replaces what it held.
  BinaryWriter w;
  field->save(w);
  std::vector<std::uint8_t> bytes = w.take();
  Field copy;
  // Loading replaces the spots and routes already held. If it appended instead, the second read
  // would leave four routes, and its spots would clash with the ids from the first.
  BinaryReaderWrapper r(bytes);
  copy.load(r);
  EXPECT_EQ(fixture::flatten(copy), fixture::flatten(*field));
  BinaryReaderWrapper again(bytes);
  copy.load(again);
  EXPECT_EQ(copy.spots.size(), 2u);
  EXPECT_EQ(copy.routes.size(), 2u);
}

TEST_F(WorldMap, PayloadEndingEarly) {
  Bytes p = Bytes::base("00000000-0000-0000-0000-0000000000c0", "world");
  p.guid("00000000-0000-0000-0000-0000000000c3").i32(3).i32(2);
  spot(p, 1, "Town", 1, 2);
  p.i32(2).str("Cut");  // the second spot ends after its name
  Field f;
  BinaryReaderWrapper r(p.b);
  // The exception leaves what was read before it in place: nextId and the first whole spot. The
  // second spot is added only once it is complete, so no half-filled one appears in the list.
  EXPECT_THROW(f.load(r), EndOfStreamError);
  EXPECT_EQ(f.nextId, 3);
  ASSERT_EQ(f.spots.size(), 1u);
  EXPECT_EQ(f.spots[0].name, "Town");
  EXPECT_TRUE(f.routes.empty());
}

TEST(WorldMapQueries, SpotsAndRoutes) {
  Field f;
  f.nextId = 7;
  // getEmptyID hands out the current nextId and then raises it, so two calls in a row give
  // different ids.
  EXPECT_EQ(f.getEmptyID(), 7);
  EXPECT_EQ(f.nextId, 8);

  f.spots = {at(1, 0, 0), at(2, 10, 0), at(3, 10, 0)};
  EXPECT_EQ(f.findSpot(10, 0)->id, 2);  // the first at that cell
  EXPECT_EQ(f.findSpot(5, 5), nullptr);

  // A route has no direction for findRoute. Asking for 3 to 5 also matches the route stored as 5
  // to 3, and the first match in the list wins.
  f.routes = {{{5, 3}, -1}, {{3, 5}, 2}};
  ASSERT_NE(f.findRoute(3, 5), nullptr);
  EXPECT_EQ(f.findRoute(3, 5), &f.routes[0]);
  EXPECT_EQ(f.findRoute(3, 4), nullptr);

  // The spots are 1, 2 and 3. Both routes that name 9 go, whether the unknown id stands at the
  // first end or the second.
  f.routes = {{{1, 2}, -1}, {{2, 9}, -1}, {{9, 1}, -1}};
  f.consistency();
  ASSERT_EQ(f.routes.size(), 1u);
  EXPECT_EQ(f.routes[0].spotId, (std::array<std::int32_t, 2>{1, 2}));
}

// Spot positions are cells while the hit test works in pixels: the spot at cell 10 lies at pixel
// 240, so a cell is 24 pixels wide. Halfway along, a point 15 pixels off the line hits and one 16
// off misses.
TEST(WorldMapQueries, RouteHitTest) {
  Field f;
  f.spots = {at(1, 0, 0), at(2, 10, 0)};
  f.routes = {{{1, 2}, -1}};
  struct Case {
    int x, y;
    bool hit;
  } cases[] = {
      {120, 10, true},                 // 10 from the reference point (120, 0)
      {120, 20, false},                // outside the box
      {120, 15, true},  {0, 0, true},  // on A
      {5, 0, true},                    // t = 5/240: reference point (5, 0)
      {-10, 0, false},                 // inside the box, but the reference point is (9, 0), 19 away
      {-16, 0, false},                 // on the box edge
      {256, 0, false},
  };
  for (const auto& c : cases) EXPECT_EQ(f.checkHitRoute(c.x, c.y) != nullptr, c.hit) << c.x << "," << c.y;
  EXPECT_FALSE(Field::checkHitRouteImpl(120, 16, 0, 0, 240, 0));
  // Both ends are the same point, so the route has no length to divide by; a click on that point
  // still counts as a hit.
  EXPECT_TRUE(Field::checkHitRouteImpl(5, 5, 5, 5, 5, 5));  // both ends on the point

  // A route naming a missing spot is passed over, not followed.
  f.routes = {{{1, 7}, -1}, {{1, 2}, -1}};
  EXPECT_EQ(f.checkHitRoute(120, 10), &f.routes[1]);
}

TEST(BattleBackground, Settings) {
  Rom::BattleBgSettings s;
  EXPECT_EQ(s.bgRom, nullptr);
  EXPECT_EQ(s.centerX, 0);
  EXPECT_EQ(s.centerY, 0);
}

}  // namespace
