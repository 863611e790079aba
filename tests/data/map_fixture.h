/*
 * Turns a struct of plain values into the bytes of a map record. A test changes the fields it
 * cares about, since the defaults already describe a 2 by 2 map without events, objects or groups,
 * and passes the struct to mapPayload. That function walks the fields in stored order, picks the
 * branches for the version and notes where each row starts. The result holds the bytes and these
 * offsets together, and cutAt uses them to give a shortened copy. Nothing checks the values
 * against each other, so a test can also describe a record that contradicts itself.
 */
#pragma once
// Map record payloads of body versions 1 to 8, written row by row from a plain description
// the way each layout stores it, without the code under test. Each row group's offset is
// noted, so a test can cut the payload inside any of them.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "record_kind_fixture.h"

namespace fixture {

// Fields marked with a version range are written for those versions alone; setting one for another
// version changes nothing in the payload. The same goes for category, written from version 6, and
// ticks, written from version 4.
struct MapSpec {
  struct Battle {
    std::int32_t minSteps = 15, maxSteps = 25, percent = 100;
    std::vector<std::pair<std::int32_t, std::string>> encounts;  // weight, monster GUID
    std::int32_t maxMonsters = 3;
    std::string bg = kNone;
    std::int32_t centerX = 0, centerY = 0;
    bool useDefaultBgm = true;
    std::string bgm = kNone, bgs = kNone;
    std::string guid = "b0000000-0000-0000-0000-000000000001", name;  // chunk form only
  };
  struct Area {
    Battle battle;
    std::array<std::int32_t, 4> rect{0, 0, 0, 0};
    bool enable = true;
  };
  struct Obj {
    std::int32_t x, z, r;
    std::string guid;
  };
  struct Stair {
    std::int32_t x, z, gfxId, stat;
  };
  struct Entry {
    std::int32_t key;
    std::string guid;
  };

  // The structs above can use this constant before its declaration, because default member
  // initializers see the whole enclosing class.
  static inline const std::string kNone = "00000000-0000-0000-0000-000000000000";

  std::int32_t version = 8;
  std::string guid = "a0000000-0000-0000-0000-000000000001", name = "Field";
  std::string category;
  std::int64_t ticks = 0;
  std::vector<std::pair<std::array<std::int32_t, 2>, std::string>> events;  // (x, z), event GUID
  // v <= 6: single step value, encounters (weight, GUID) with a count that may differ.
  std::int32_t oldSteps = 20;
  std::vector<std::pair<std::int32_t, std::string>> oldEncounts;
  std::int32_t oldEncountCount = -1;  // -1: the list's size
  Battle battle;                      // v >= 7
  std::vector<Area> areas;            // v >= 7
  std::int32_t outside = 0;
  std::array<std::int32_t, 4> bgcolor{0, 0, 0, 0};
  std::string chipSet = kNone;
  std::int32_t w = 2, h = 2;
  // Both grids need w * h entries, so a test that changes w or h has to resize them too. Cell (x,
  // z) is at z * w + x: with w = 2, cell (1, 0) is entry 1.
  std::vector<std::int32_t> heights{1, 1, 1, 1}, keys{0, 0, 0, 0};  // z outer, x inner
  std::vector<Obj> objects;
  std::vector<Stair> stairs;
  std::array<std::int32_t, 8> lights{255, 214, 202, 188, 255, 188, 174, 156};  // A R G B twice
  std::string oldBattleBg = kNone;                                             // v <= 6
  std::string bgm = kNone, bgs = kNone;
  std::string oldBattleBgm = kNone, oldBattleBgs = kNone;  // v <= 6
  std::int32_t oldMaxMonsters = 3;                         // v <= 6
  bool fixCamera = false;
  bool oldUseDefaultBgm = true;  // v <= 6
  std::vector<Entry> chips, stairChips;
  bool lightOn = false;
  std::string bgChip = kNone;
  std::int32_t env = 0, legacyBg = 0;
  float shadowX = -1.2f, shadowY = -0.7f;
  std::array<std::int32_t, 4> fog{0, 0, 0, 0};
  bool fixCameraMode = false;
  std::int32_t cameraMode = 0;
  bool withCamera = false;
  std::vector<float> camera;                      // the chunk's floats (9 third-person, 2 first-person)
  std::int32_t oldCenterX = 0, oldCenterY = 0;    // v <= 6
  std::vector<std::vector<std::int32_t>> groups;  // member indices; empty: a zero-length chunk
  std::int32_t bgType = 0;
  std::string skyModel = kNone;
  std::array<float, 3> skyPos{0, 0, 0};
  bool skyFollow = true;
  std::string sceneName;
  bool sceneNameModified = false;
};

// Version 7 stores these bytes bare, and version 8 puts a GUID and a name in front of them.
inline Bytes battleRaw(const MapSpec::Battle& b) {
  Bytes p;
  p.i32(b.minSteps).i32(b.maxSteps).i32(b.percent).i32(static_cast<std::int32_t>(b.encounts.size()));
  for (const auto& [weight, g] : b.encounts) p.i32(weight).guid(g);
  p.i32(b.maxMonsters).guid(b.bg).i32(b.centerX).i32(b.centerY);
  boolean(p, b.useDefaultBgm);
  return p.guid(b.bgm).guid(b.bgs);
}

// Follows the battle bytes of an area in both layouts, which is why it is kept apart from them.
inline Bytes areaTail(const MapSpec::Area& a) {
  Bytes p;
  for (std::int32_t v : a.rect) p.i32(v);
  return boolean(p, a.enable);
}

// Body rows are grouped as the layout table numbers them; at[N] is the offset where row N
// begins (for rows the version has).
struct MapPayload {
  Bytes bytes;
  std::map<int, std::size_t> at;
  // The payload up to the start of row N, plus extra bytes of that row.
  Bytes cutAt(int row, std::size_t extra = 0) const {
    // A row that the version does not have throws std::out_of_range from at.at, as row 9 does for
    // version 8. The row's offset plus extra must not pass the end of the payload. Example:
    // cutAt(16, 4) keeps w and drops h.
    Bytes b;
    b.b.assign(bytes.b.begin(), bytes.b.begin() + static_cast<std::ptrdiff_t>(at.at(row) + extra));
    return b;
  }
};

inline MapPayload mapPayload(const MapSpec& s) {
  MapPayload out;
  Bytes& p = out.bytes;
  const int v = s.version;
  // Notes the current size as the start of row n, so it has to be called before the row's first
  // byte is written.
  auto row = [&](int n) { out.at[n] = p.b.size(); };
  p = Bytes::base(s.guid, s.name);
  row(1);
  p.i32(v);
  row(2);
  if (v >= 6) p.str(s.category);
  row(3);
  if (v >= 4) {
    // The 64-bit value goes out as two ints, low half first: 0x100000002 is written as 2, then 1.
    p.i32(static_cast<std::int32_t>(s.ticks & 0xFFFFFFFF)).i32(static_cast<std::int32_t>(s.ticks >> 32));
  }
  row(4);
  p.i32(static_cast<std::int32_t>(s.events.size()));
  row(5);
  for (const auto& [cell, g] : s.events) p.i32(cell[0]).i32(cell[1]).guid(g);
  if (v <= 6) {
    row(6);
    p.i32(s.oldSteps);
    row(7);
    // A count set by the test wins over the list's size. With a count of 5 and two encounters, the
    // record announces three that do not follow. Any negative count falls back to the size.
    p.i32(s.oldEncountCount >= 0 ? s.oldEncountCount : static_cast<std::int32_t>(s.oldEncounts.size()));
    row(8);
    // The 99 fills an int between weight and GUID that the spec has no field for.
    for (const auto& [weight, g] : s.oldEncounts) p.i32(weight).i32(99).guid(g);
  } else if (v == 7) {
    row(9);
    p.append(battleRaw(s.battle));
    row(10);
    p.i32(static_cast<std::int32_t>(s.areas.size()));
    for (const auto& a : s.areas) p.append(battleRaw(a.battle)).append(areaTail(a));
  } else {
    row(11);
    chunk(p, Bytes::base(s.battle.guid, s.battle.name).append(battleRaw(s.battle)));
    row(12);
    p.i32(static_cast<std::int32_t>(s.areas.size()));
    for (const auto& a : s.areas)
      chunk(p, Bytes::base(a.battle.guid, a.battle.name).append(battleRaw(a.battle)).append(areaTail(a)));
  }
  row(13);
  p.i32(s.outside);
  row(14);
  for (std::int32_t c : s.bgcolor) p.i32(c);
  row(15);
  p.guid(s.chipSet);
  row(16);
  p.i32(s.w).i32(s.h);
  row(17);
  // The whole height grid comes first, then the whole key grid. Up to version 4 a cell is one
  // byte, so larger values lose their high bits: 300 is stored as 44.
  for (const auto* grid : {&s.heights, &s.keys})
    for (std::int32_t c : *grid) {
      if (v <= 4)
        p.u8(static_cast<std::uint8_t>(c));
      else
        p.i16(static_cast<std::int16_t>(c));
    }
  row(18);
  p.i32(static_cast<std::int32_t>(s.objects.size()));
  for (const auto& o : s.objects) {
    p.i32(o.x).i32(o.z);
    if (v >= 2) p.i32(o.r);
    p.guid(o.guid);
  }
  row(19);
  p.i32(static_cast<std::int32_t>(s.stairs.size()));
  for (const auto& st : s.stairs) {
    p.i32(st.x).i32(st.z).i32(st.gfxId);
    if (v >= 3) p.i32(st.stat);
  }
  row(20);
  for (std::int32_t c : s.lights) p.i32(c);
  if (v <= 6) {
    row(21);
    p.guid(s.oldBattleBg);
  }
  row(22);
  p.guid(s.bgm).guid(s.bgs);
  if (v <= 6) {
    row(23);
    p.guid(s.oldBattleBgm).guid(s.oldBattleBgs).i32(s.oldMaxMonsters);
    boolean(p, s.fixCamera);
    boolean(p, s.oldUseDefaultBgm);
  } else {
    row(24);
    boolean(p, s.fixCamera);
  }
  row(25);
  for (const auto* palette : {&s.chips, &s.stairChips}) {
    // Both palettes have the same type, so the address tells that the second one begins here.
    if (palette == &s.stairChips) row(26);
    p.i32(static_cast<std::int32_t>(palette->size()));
    for (const auto& e : *palette) p.i32(e.key).guid(e.guid);
  }
  row(27);
  boolean(p, s.lightOn);
  row(28);
  p.guid(s.bgChip);
  row(29);
  p.i32(s.env);
  row(30);
  p.i32(s.legacyBg);
  row(31);
  f32(p, s.shadowX);
  f32(p, s.shadowY);
  row(32);
  for (std::int32_t c : s.fog) p.i32(c);
  row(33);
  boolean(p, s.fixCameraMode);
  row(34);
  p.i32(s.cameraMode);
  row(35);
  boolean(p, s.withCamera);
  if (s.withCamera) {
    // The number of floats is not compared with cameraMode, so a test can store a chunk too short
    // or too long for its mode.
    Bytes cam;
    for (float f : s.camera) f32(cam, f);
    chunk(p, cam);
  }
  if (v <= 6) {
    row(36);
    p.i32(s.oldCenterX).i32(s.oldCenterY);
  }
  row(37);
  p.i32(static_cast<std::int32_t>(s.groups.size()));
  for (const auto& g : s.groups) {
    Bytes members;
    // A group {4, 7} is stored as 2, 4, 7. An empty group leaves the chunk without even a count.
    if (!g.empty()) {
      members.i32(static_cast<std::int32_t>(g.size()));
      for (std::int32_t i : g) members.i32(i);
    }
    chunk(p, members);
  }
  row(38);
  p.i32(s.bgType);
  row(39);
  p.guid(s.skyModel);
  row(40);
  for (float f : s.skyPos) f32(p, f);
  row(41);
  boolean(p, s.skyFollow);
  row(42);
  p.str(s.sceneName);
  row(43);
  boolean(p, s.sceneNameModified);
  // With this entry cutAt(44) gives the complete payload, and the last row has an end as well as a
  // start.
  out.at[44] = p.b.size();  // the end
  return out;
}

}  // namespace fixture
