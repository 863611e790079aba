/*
 * Turns one cluster of map cells into a flat-shaded triangle list and keeps it in a vertex buffer.
 * When the geometry is marked invalid, updateGeometry has updateInternal walk the cells from their
 * top level down to 1, find which sides are cliffs, and pass 17 positions through the bevelling to
 * the face makers, which append to op_vlist. Those read currentX, currentZ, currentY and
 * currentHeight as shared state, so these must be set before a face is made. The finished vertices
 * also go to the map's cache, from which a new builder can start without building. Looking up the
 * background chip can grow the palette and request a rebuild of the clusters, so a build runs
 * between the owner's beginBuild and endBuild.
 */
#include "map/map_cluster_builder.h"

#include <algorithm>
#include <cmath>

#include "data/map.h"
#include "map/map_data.h"
#include "map/stair_shapes.h"

namespace Orvel::Engine {

using Common::Rom::Map;
using VantorGfx::Color;
using VantorMath::Vector2;
using VantorMath::Vector3;

namespace {

constexpr int N = MapData::TIPS_IN_CLUSTER;
// How far a cliff edge is drawn in toward the cell centre: an eighth of a cell.
constexpr float BEVEL = 0.125f;

// Offsets of the ring positions 1 to 8 from the cell centre (index 0 is the centre).
constexpr float RING_X[9] = {0, -0.5f, 0, 0.5f, 0.5f, 0.5f, 0, -0.5f, -0.5f};
// With RING_X this runs round the cell from the far left corner: 1 is (-0.5, -0.5), 2 the middle
// of the far side, 3 is (0.5, -0.5), and so on to 8, the middle of the left side. Odd positions
// are corners, even ones edge middles, and far means negative z. Doubled, an offset is the step of
// -1, 0 or 1 to the neighbouring cell, which getOcclude relies on.
constexpr float RING_Z[9] = {0, -0.5f, -0.5f, -0.5f, 0, 0.5f, 0.5f, 0.5f, 0};

// Brightness grows by 0.03 per level from 0.7 and stops at 1: height 5 gives 0.85, and heights
// from 10 up give 1.
float grey(float y) { return std::min(0.7f + 0.03f * y, 1.0f); }

// The groups are filled in by position, so their order has to follow the member order of
// CacheVertex; fromCache reads the same members by name.
Map::CacheVertex toCache(const MapClusterBuilder::Vertex& v) {
  return {{v.color.r, v.color.g, v.color.b, v.color.a},
          {v.normal.x, v.normal.y, v.normal.z},
          {v.pos.x, v.pos.y, v.pos.z},
          {v.tc.x, v.tc.y},
          {v.tc2.x, v.tc2.y}};
}

MapClusterBuilder::Vertex fromCache(const Map::CacheVertex& c) {
  MapClusterBuilder::Vertex v;
  v.color = {c.color.X, c.color.Y, c.color.Z, c.color.W};
  v.normal = {c.normal.X, c.normal.Y, c.normal.Z};
  v.pos = {c.pos.X, c.pos.Y, c.pos.Z};
  v.tc = {c.tc.X, c.tc.Y};
  v.tc2 = {c.tc2.X, c.tc2.Y};
  return v;
}

}  // namespace

// A cached vertex list for this cluster is taken over and uploaded at once, and updateGeometry
// then does nothing until geomInvalidate is called. Without a cache entry the flag stays true and
// the first updateGeometry builds the mesh. The owner and the map are held by reference and must
// outlive the builder.
MapClusterBuilder::MapClusterBuilder(int x, int z, MapData& o, Map& dat)
    : op_vlist(std::make_shared<std::vector<Vertex>>()),
      owner(o),
      data(dat),
      ix(x),
      iz(z),
      vb(std::make_unique<VantorGfx::VertexBuffer>()),
      avb(std::make_unique<VantorGfx::VertexBuffer>()) {
  if (auto cached = data.getCache(x, z)) {
    op_vlist->reserve(cached->size());
    for (const auto& c : *cached) op_vlist->push_back(fromCache(c));
    createBuffer();
    geomInvalid = false;
  }
}

// Only the contents go: the buffer objects stay, and a fresh empty list takes the old one's place,
// so vertices() and buffer() can still be called.
void MapClusterBuilder::Dispose() {
  if (vb) vb->Release();
  if (avb) avb->Release();
  op_vlist = std::make_shared<std::vector<Vertex>>();
}

void MapClusterBuilder::updateGeometry() {
  if (!geomInvalid) return;
  owner.beginBuild();
  updateInternal();
  geomInvalid = false;
  // The cache receives its own converted copy, so later changes to op_vlist do not reach it.
  auto stored = std::make_shared<Map::VertexList>();
  stored->reserve(op_vlist->size());
  for (const auto& v : *op_vlist) stored->push_back(toCache(v));
  data.setCache(ix, iz, std::move(stored));
  createBuffer();
  // This comes last because closing the outermost build can run a postponed rebuild, which goes
  // through this same cluster again. By now its list, cache entry and buffer are complete.
  owner.endBuild();
}

void MapClusterBuilder::createBuffer() {
  if (!op_vlist->empty()) vb->setData(*op_vlist);
}

// Gives the world cell in wx and wz even when the result is false. Unless strict is set, a
// repeating map wraps the cell round by one map size, which is enough for neighbours just over the
// edge: on a map 40 wide, local x 8 of cluster 2 is 40 and becomes 0. With strict, such a cell
// stays outside, which is how updateInternal tells real cells from repeated ones.
bool MapClusterBuilder::getWorldPosition(int localx, int localz, int& wx, int& wz, bool strict) const {
  wx = localx + ix * N;
  wz = localz + iz * N;
  if (!strict && data.outsideType == Map::OutsideType::REPEAT) {
    const int w = data.Width(), h = data.Height();
    if (wx < 0) {
      wx += w;
    } else if (wx >= w) {
      wx -= w;
    }
    if (wz < 0) {
      wz += h;
    } else if (wz >= h) {
      wz -= h;
    }
  }
  return !data.outOfData(wx, wz);
}

// Outside the map, MAPCHIP mode counts as ground of height 1; otherwise the height is 0, so border
// cells get walls down to the bottom.
int MapClusterBuilder::getHeightLocal(int x, int z) const {
  int wx = 0, wz = 0;
  if (getWorldPosition(x, z, wx, wz, false)) return data.getTerrainHeight(wx, wz);
  return data.outsideType == Map::OutsideType::MAPCHIP ? 1 : 0;
}

// Outside the map this is the background chip's key in MAPCHIP mode and -1 otherwise;
// updateInternal skips cells with a negative key.
int MapClusterBuilder::getAttribLocal(int x, int z) {
  int wx = 0, wz = 0;
  if (getWorldPosition(x, z, wx, wz, false)) return data.getTerrainAttrib(wx, wz);
  return data.outsideType == Map::OutsideType::MAPCHIP ? getBgChipIndex() : -1;
}

// The first lookup may add the chip to the palette, which repacks the atlas and asks for new
// geometry, so call it inside a build. A key found is kept; -1 is not, and the lookup is tried
// again next time.
int MapClusterBuilder::getBgChipIndex() {
  if (bgChipIndex >= 0) return bgChipIndex;
  bgChipIndex = owner.getChipIndex(owner.getBgChip(), true);
  return bgChipIndex;
}

// Position 0 is the centre, 1 to 8 the ring at height y, and 9 to 16 the same ring one level
// lower. A lower position is thus its upper one plus 8, an offset that the bevelling, the side
// faces and the liquid cap all use.
MapClusterBuilder::Positions MapClusterBuilder::createBaseVertices(int x, float y, int z) const {
  Positions p;
  const float cx = static_cast<float>(x + ix * N) + s_centerOffset;
  const float cz = static_cast<float>(z + iz * N) + s_centerOffset;
  p[0] = {cx, y, cz};
  for (int k = 1; k <= 8; ++k) {
    p[static_cast<size_t>(k)] = {cx + RING_X[k], y, cz + RING_Z[k]};
    p[static_cast<size_t>(k + 8)] = {cx + RING_X[k], y - 1, cz + RING_Z[k]};
  }
  return p;
}

// Draws the cliff edges in by BEVEL, on the upper ring or, with isLow, on the lower one. The type
// is the mask from getEdgeStatus. A lone cliff side, or two opposite ones, moves edge middles;
// where two cliff sides meet, their shared corner moves instead and the middles stay on the
// border. A mask of 0 moves nothing.
void MapClusterBuilder::modifyVertices(Positions& list, int type, bool isLow) {
  const size_t o = isLow ? 8 : 0;
  auto move = [&](size_t k, float dx, float dz) {
    list[k + o].x += dx;
    list[k + o].z += dz;
  };
  switch (type) {
    case EDGE_FAR:
      move(2, 0, BEVEL);
      break;
    case EDGE_NEAR:
      move(6, 0, -BEVEL);
      break;
    case EDGE_FAR_NEAR:
      move(2, 0, BEVEL);
      move(6, 0, -BEVEL);
      break;
    case EDGE_LEFT:
      move(8, BEVEL, 0);
      break;
    case EDGE_LEFT_FAR:
      // For example, left (4) plus far (1) is 5: the corner at (0, 0) of the first cell goes to
      // (0.125, 0.125).
      move(1, BEVEL, BEVEL);
      break;
    case EDGE_LEFT_NEAR:
      move(7, BEVEL, -BEVEL);
      break;
    case EDGE_LEFT_CAPE:
      move(1, BEVEL, BEVEL);
      move(7, BEVEL, -BEVEL);
      break;
    case EDGE_RIGHT:
      move(4, -BEVEL, 0);
      break;
    case EDGE_RIGHT_FAR:
      move(3, -BEVEL, BEVEL);
      break;
    case EDGE_RIGHT_NEAR:
      move(5, -BEVEL, -BEVEL);
      break;
    case EDGE_RIGHT_CAPE:
      move(3, -BEVEL, BEVEL);
      move(5, -BEVEL, -BEVEL);
      break;
    case EDGE_LEFT_RIGHT:
      move(8, BEVEL, 0);
      move(4, -BEVEL, 0);
      break;
    case EDGE_FAR_CAPE:
      move(1, BEVEL, BEVEL);
      move(3, -BEVEL, BEVEL);
      break;
    case EDGE_NEAR_CAPE:
      move(5, -BEVEL, -BEVEL);
      move(7, BEVEL, -BEVEL);
      break;
    case EDGE_ISLAND:
      move(1, BEVEL, BEVEL);
      move(7, BEVEL, -BEVEL);
      move(3, -BEVEL, BEVEL);
      move(5, -BEVEL, -BEVEL);
      break;
    default:
      break;
  }
}

// Adds up one bit per cliff side, so the sum is also the EDGE_ case that modifyVertices switches
// on: left, far and near give 4 + 1 + 2 = 7, EDGE_LEFT_CAPE.
int MapClusterBuilder::getEdgeStatus(int curX, int curZ, int, int, int y) {
  int mask = 0;
  if (isCliff(curX, curZ, -1, 0, y)) mask += EDGE_LEFT;
  if (isCliff(curX, curZ, 1, 0, y)) mask += EDGE_RIGHT;
  if (isCliff(curX, curZ, 0, -1, y)) mask += EDGE_FAR;
  if (isCliff(curX, curZ, 0, 1, y)) mask += EDGE_NEAR;
  return mask;
}

// Tells whether the cell needs a wall at this level toward the given neighbour. A cell of height 3
// beside one of height 1 has cliffs at levels 3 and 2 but not at 1.
bool MapClusterBuilder::isCliff(int curX, int curZ, int ofsx, int ofsz, int height) {
  const int nx = curX + ofsx, nz = curZ + ofsz;
  const int nh = getHeightLocal(nx, nz);
  if (nh == height - 1) {
    // A stair one level down that rises toward this cell meets it without a wall.
    const int stat = owner.getStairStat(nx + ix * N, nz + iz * N);
    auto from = [&](int x, int z) { return ofsx == x && ofsz == z; };
    switch (stat) {
      case 0:
        if (from(0, -1)) return false;
        break;
      case 1:
        if (from(0, 1)) return false;
        break;
      case 2:
        if (from(-1, 0)) return false;
        break;
      case 3:
        if (from(1, 0)) return false;
        break;
      case 8:
        if (from(-1, 0) || from(0, -1)) return false;
        break;
      case 9:
        if (from(1, 0) || from(0, 1)) return false;
        break;
      case 10:
        if (from(-1, 0) || from(0, 1)) return false;
        break;
      case 11:
        if (from(1, 0) || from(0, -1)) return false;
        break;
      default:
        break;
    }
  }
  if (nh < height) return true;
  const int na = getAttribLocal(nx, nz);
  const int ca = getAttribLocal(curX, curZ);
  // A neighbour at least this high still counts as a cliff if it is liquid and this cell is not,
  // so that the bank gets its shaped edge and side. This holds at the neighbour's own level and at
  // the top level of this cell.
  return owner.getTerrainLiquidArea(na) && !owner.getTerrainLiquidArea(ca) && (nh == height || height == currentHeight);
}

// Returns a brightness factor from 0 to 1 for one ring position, lower the more of the surrounding
// cells rise above it. Positions 9 to 16 are treated as 1 to 8, with the caller passing the lower
// level in y. Positions that do not belong to the face asked for give 1.
float MapClusterBuilder::getOcclude(int x, int z, int y, OCCLUDE_NORMAL nrm, int vidx) const {
  if (vidx >= 9 && vidx <= 16) vidx -= 8;
  auto higher = [&](int cx, int cz, int level) { return getHeightLocal(cx, cz) > level ? 1 : 0; };
  if (nrm == TOP) {
    if (vidx < 1 || vidx > 8) return 1.0f;
    const int dx = static_cast<int>(RING_X[vidx] * 2), dz = static_cast<int>(RING_Z[vidx] * 2);
    if (dx != 0 && dz != 0) {
      // A corner touches four cells, an edge middle two. If both side neighbours of a corner are
      // higher and the diagonal one is not, the factor is 1 - 2/4 = 0.5.
      const int n = higher(x + dx, z + dz, y) + higher(x, z + dz, y) + higher(x + dx, z, y) + higher(x, z, y);
      return 1.0f - static_cast<float>(n) / 4.0f;
    }
    const int n = higher(x + dx, z + dz, y) + higher(x, z, y);
    return 1.0f - static_cast<float>(n) / 2.0f;
  }
  int fx = 0, fz = 0, middle = 0;
  switch (nrm) {
    case POSX:
      fx = 1;
      middle = 4;
      break;
    case POSZ:
      fz = 1;
      middle = 6;
      break;
    case NEGX:
      fx = -1;
      middle = 8;
      break;
    case NEGZ:
      fz = -1;
      middle = 2;
      break;
    default:
      return 1.0f;
  }
  // The side's three positions: its middle and the ring corners on either side of it.
  const int before = middle == 2 ? 1 : middle - 1;
  // The ring closes here: the left side has its middle at 8, so its corners are 7 and 1.
  const int after = middle + 1 > 8 ? 1 : middle + 1;
  if (vidx != middle && vidx != before && vidx != after) return 1.0f;
  // The cell in front is tested at two levels, so it counts 0, 1 or 2. For a wall at level 3
  // before a cell of height 2, the top edge counts 0 and stays bright, while the foot, asked with
  // y = 2, counts 1 and its middle drops to 0.5.
  const int f = higher(x + fx, z + fz, y - 1) + higher(x + fx, z + fz, y);
  if (vidx == middle) return 1.0f - 0.5f * static_cast<float>(f);
  const int dx = static_cast<int>(RING_X[vidx] * 2), dz = static_cast<int>(RING_Z[vidx] * 2);
  const int d = higher(x + dx, z + dz, y - 1) + higher(x + dx, z + dz, y);
  return 1.0f - 0.25f * static_cast<float>(d + f);
}

std::array<Color, 9> MapClusterBuilder::getTopFaceColor(int x, int z, int refY) const {
  std::array<Color, 9> c;
  const float g = grey(static_cast<float>(refY));
  for (int k = 0; k < 9; ++k) {
    const float v = g * getOcclude(x, z, refY, TOP, k);
    c[static_cast<size_t>(k)] = {v, v, v, 0};
  }
  return c;
}

Color MapClusterBuilder::getColorByHeight(float height) {
  const float g = grey(height);
  return {g, g, g, 1};
}

// The centre of the cell's texel in the mask texture. All vertices of a top or side face share it,
// so one texel colours the whole cell.
Vector2 MapClusterBuilder::maskCoord() const {
  const float wx = static_cast<float>(currentX + ix * N), wz = static_cast<float>(currentZ + iz * N);
  return {(wx + 0.5f) / MapData::MASKMAPSIZE, (wz + 0.5f) / MapData::MASKMAPSIZE};
}

void MapClusterBuilder::push(const Vector3& pos, const Color& c, Vector2 tc, Vector2 tc2) {
  Vertex v;
  v.color = c;
  v.normal = {0, 1, 0};
  v.pos = pos;
  v.tc = tc;
  v.tc2 = tc2;
  op_vlist->push_back(v);
}

// Draws the cell's top with frame 0 of the chip. Texture coordinates follow the unbevelled ring,
// so a moved edge squeezes the picture slightly instead of cutting it.
void MapClusterBuilder::createTopFace(const Positions& p, int index) {
  const Vector2 tl = owner.getTerrainTexCoordTopLeft(index, 0);
  const Vector2 s = owner.getTerrainTexCoordBottomRight(index, 0) - tl;
  static constexpr float U[9] = {0.5f, 0, 0.5f, 1, 1, 1, 0.5f, 0, 0};
  static constexpr float V[9] = {0.5f, 0, 0, 0, 0.5f, 1, 1, 1, 0.5f};
  const auto colors = getTopFaceColor(currentX, currentZ, currentY);
  const Vector2 mask = maskCoord();
  // Four triangles round the centre join the edge middles, and four more fill the corners, so
  // corners and middles can be bevelled independently.
  static constexpr int TRI[24] = {0, 8, 2, 0, 2, 4, 0, 4, 6, 0, 6, 8, 8, 1, 2, 2, 3, 4, 4, 5, 6, 6, 7, 8};
  for (int k : TRI) push(p[static_cast<size_t>(k)], colors[static_cast<size_t>(k)], tl + s * Vector2{U[k], V[k]}, mask);
}

void MapClusterBuilder::createSideFace(OCCLUDE_NORMAL nrm, const Positions& p, int index) {
  static constexpr int SIDES[5][6] = {
      {0, 0, 0, 0, 0, 0}, {3, 11, 4, 12, 5, 13}, {5, 13, 6, 14, 7, 15}, {7, 15, 8, 16, 1, 9}, {1, 9, 2, 10, 3, 11}};
  if (nrm == TOP) return;
  // Frame 0 is the top, so walls start at frame 1 and count downward: with height 3, level 3 takes
  // frame 1 and level 1 takes frame 3. Depths past the chip's last frame repeat that frame.
  const int depth = currentHeight - currentY + 1;
  const Vector2 tl = owner.getTerrainTexCoordTopLeft(index, depth);
  const Vector2 s = owner.getTerrainTexCoordBottomRight(index, depth) - tl;
  const Vector2 tcs[6] = {
      {tl.x + s.x, tl.y}, {tl.x + s.x, tl.y + s.y}, {tl.x + 0.5f * s.x, tl.y}, {tl.x + 0.5f * s.x, tl.y + s.y},
      {tl.x, tl.y},       {tl.x, tl.y + s.y}};
  const Vector2 mask = maskCoord();
  static constexpr int TRI[12] = {0, 1, 3, 3, 2, 0, 4, 2, 3, 3, 5, 4};
  for (int e : TRI) {
    const int pos = SIDES[nrm][e];
    const Vector3& at = p[static_cast<size_t>(pos)];
    // Upper positions are shaded for this level and lower ones for the level beneath, and the grey
    // comes from each vertex's own height, so a wall darkens toward its foot.
    const float o = getOcclude(currentX, currentZ, pos <= 8 ? currentY : currentY - 1, nrm, pos);
    const float v = grey(at.y) * o;
    push(at, {v, v, v, 0}, tcs[e], mask);
  }
}

// Carries a liquid surface half a cell under a neighbouring bank, filling the gap that the bank's
// drawn-in edge leaves. It needs the base positions before bevelling, so that the cap starts on
// the cell border.
void MapClusterBuilder::createLiquidCap(const Positions& base) {
  const int a = getAttribLocal(currentX, currentZ);
  const Vector2 tl = owner.getTerrainTexCoordTopLeft(a, 0);
  const Vector2 br = owner.getTerrainTexCoordBottomRight(a, 0);
  const Vector2 m = (tl + br) / 2.0f;
  const auto c = getTopFaceColor(currentX, currentZ, currentY);
  Positions copy = base;
  struct Side {
    int dx, dz;              // the neighbour across the side
    int mid;                 // its edge-middle position
    int v1, v3;              // the corners of the cap
    Vector2 t1, t3;          // their coordinates
    int d1x, d1z, d2x, d2z;  // the diagonal neighbours on that side
    OCCLUDE_NORMAL nrm;
  };
  const Side sides[4] = {
      {0, -1, 2, 1, 3, {tl.x, br.y}, {br.x, br.y}, -1, -1, 1, -1, NEGZ},
      {0, 1, 6, 5, 7, {tl.x, tl.y}, {br.x, tl.y}, -1, 1, 1, 1, POSZ},
      {-1, 0, 8, 7, 1, {tl.x, br.y}, {tl.x, tl.y}, -1, 1, -1, -1, NEGX},
      {1, 0, 4, 3, 5, {br.x, tl.y}, {br.x, br.y}, 1, 1, 1, -1, POSX},
  };
  for (int k = 0; k < 4; ++k) {
    const Side& sd = sides[k];
    const int nx = currentX + sd.dx, nz = currentZ + sd.dz;
    const int na = getAttribLocal(nx, nz);
    // Passes over the same chip, other liquids and neighbours below this level, which form no
    // bank. Levels run downward and capped lasts for the whole cell, so a side is capped once, at
    // the highest level that fits: liquid of height 3 beside a bank of height 2 is capped at level
    // 2.
    if (na == a || owner.getTerrainLiquidArea(na) || getHeightLocal(nx, nz) < currentY || capped[k]) continue;
    capped[k] = true;
    const Vector3 shift{0.5f * static_cast<float>(sd.dx), 0, 0.5f * static_cast<float>(sd.dz)};
    copy[static_cast<size_t>(sd.mid)] = copy[static_cast<size_t>(sd.mid)] + shift;
    copy[static_cast<size_t>(sd.mid + 8)] = copy[static_cast<size_t>(sd.mid + 8)] + shift;
    push(base[static_cast<size_t>(sd.v1)], c[static_cast<size_t>(sd.v1)], sd.t1, {0, 0});
    push(base[static_cast<size_t>(sd.mid)] + shift, c[static_cast<size_t>(sd.mid)], m, {0, 0});
    push(base[static_cast<size_t>(sd.v3)], c[static_cast<size_t>(sd.v3)], sd.t3, {0, 0});
    // The wall under the cap is added only where a cell diagonal to this side is below the level,
    // leaving an end of the cap uncovered.
    if (getHeightLocal(currentX + sd.d1x, currentZ + sd.d1z) < currentY ||
        getHeightLocal(currentX + sd.d2x, currentZ + sd.d2z) < currentY)
      createSideFace(sd.nrm, copy, a);
  }
}

// Adds a triangle of background chip from the map border to the centre of a border cell, under its
// bevelled edge. A corner cell gets two. Each side lists its points in an order that makes the
// triangle face up.
void MapClusterBuilder::addWorldEdgeLiquidCap(int x, int z) {
  const int wx = x + ix * N, wz = z + iz * N;
  const float fx = static_cast<float>(wx), fz = static_cast<float>(wz);
  // The height of a liquid surface at level 1: 1 - WATER_TOP_OFFST.
  const float y = 0.9f;
  const Color c = getColorByHeight(static_cast<float>(currentY));
  const int bg = getBgChipIndex();
  const Vector2 tl = owner.getTerrainTexCoordTopLeft(bg, 0);
  const Vector2 br = owner.getTerrainTexCoordBottomRight(bg, 0);
  const Vector2 m = (tl + br) / 2.0f;
  if (wx == 0) {
    push({0, y, fz}, c, tl, {0, 0});
    push({0.5f, y, fz + 0.5f}, c, m, {0, 0});
    push({0, y, fz + 1}, c, {tl.x, br.y}, {0, 0});
  }
  if (wx == data.Width() - 1) {
    push({fx + 1, y, fz}, c, {br.x, tl.y}, {0, 0});
    push({fx + 1, y, fz + 1}, c, m, {0, 0});
    push({fx + 0.5f, y, fz + 0.5f}, c, br, {0, 0});
  }
  if (wz == 0) {
    push({fx, y, 0}, c, tl, {0, 0});
    push({fx + 1, y, 0}, c, m, {0, 0});
    push({fx + 0.5f, y, 0.5f}, c, {br.x, tl.y}, {0, 0});
  }
  if (wz == data.Height() - 1) {
    push({fx, y, fz + 1}, c, {tl.x, br.y}, {0, 0});
    push({fx + 0.5f, y, fz + 0.5f}, c, m, {0, 0});
    push({fx + 1, y, fz + 1}, c, br, {0, 0});
  }
}

bool MapClusterBuilder::createStair(int lx, int lz) {
  int wx = 0, wz = 0;
  if (!getWorldPosition(lx, lz, wx, wz, false)) return false;
  const Map::StairRef* stair = nullptr;
  const int state = owner.getStairStat(wx, wz, &stair);
  if (state == -1 || stair == nullptr) return false;
  if (state > 15) return true;  // handled, drawn as nothing
  // The shapes are stored in one direction and turned about the cell centre by the state's
  // remainder modulo 4. State 0 turns by half a circle, taking corner (0, 0) to (1, 1); state 1
  // leaves the shape as stored.
  static constexpr float TURN[4] = {3.14159265f, 0.0f, 1.57079633f, -1.57079633f};
  const float theta = TURN[((state % 4) + 4) % 4];
  const float c = std::cos(theta), s = std::sin(theta);
  const float h = static_cast<float>(currentHeight);
  const bool steps = owner.isStair(stair->gfxId);
  namespace S = StairShapes;
  const std::vector<S::Face>* shape = nullptr;
  if (state < 0) return false;
  // States 0 to 3 are straight, 4 to 7 ridges and 8 to 15 valleys, each as steps or as a slope.
  if (state <= 3) {
    shape = steps ? &S::STRAIGHT_STAIR : &S::STRAIGHT_SLOPE;
  } else if (state <= 7) {
    shape = steps ? &S::RIDGE_STAIR : &S::RIDGE_SLOPE;
  } else {
    shape = steps ? &S::VALLEY_STAIR : &S::VALLEY_SLOPE;
  }
  const float g = std::min(0.7f + 0.03f * h, 1.0f);
  const Color color{g, g, g, 1};
  const Vector2 mask{511.0f / 512, 511.0f / 512};
  const int minFrames = steps ? 3 : 2;
  auto emit = [&](const S::Corner& k, int frame) {
    Vertex v;
    v.pos = {static_cast<float>(wx) + 0.5f + c * (k.x - 0.5f) - s * (k.z - 0.5f), h + k.y,
             static_cast<float>(wz) + 0.5f + s * (k.x - 0.5f) + c * (k.z - 0.5f)};
    v.color = color;
    // Only a placeholder: updateInternal sets the real normal once all cells are done.
    v.normal = {0, 0, 0};
    v.tc = owner.getStairFrameCoord(stair->gfxId, frame, minFrames, k.u, k.v);
    v.tc2 = mask;
    op_vlist->push_back(v);
  };
  for (const S::Face& f : *shape) {
    const auto& p = f.corners;
    switch (f.kind) {
      case S::FaceKind::QUAD:
        for (int i : {0, 1, 2, 2, 3, 0}) emit(p[static_cast<size_t>(i)], f.frame);
        break;
      case S::FaceKind::TRIANGLE:
        for (int i : {0, 1, 2}) emit(p[static_cast<size_t>(i)], f.frame);
        break;
      case S::FaceKind::FAN:
      case S::FaceKind::REVERSE_FAN:
        // A face of n corners gives n - 2 triangles round corner 0. The reverse fan swaps the last
        // two points, which turns the face the other way.
        for (size_t k = 1; k + 1 < p.size(); ++k) {
          emit(p[0], f.frame);
          emit(f.kind == S::FaceKind::FAN ? p[k] : p[k + 1], f.frame);
          emit(f.kind == S::FaceKind::FAN ? p[k + 1] : p[k], f.frame);
        }
        break;
    }
  }
  return true;
}

void MapClusterBuilder::updateInternal() {
  op_vlist->clear();
  const bool repeat = data.outsideType == Map::OutsideType::REPEAT;
  const bool mapchip = data.outsideType == Map::OutsideType::MAPCHIP;
  for (int lz = 0; lz < N; ++lz) {
    for (int lx = 0; lx < N; ++lx) {
      capped = {false, false, false, false};
      currentZ = lz;
      currentX = lx;
      const int h = getHeightLocal(lx, lz);
      const int a = getAttribLocal(lx, lz);
      // A repeating map has to be tested strictly here: when its size is no multiple of the
      // cluster's, the spare cells would wrap and draw the opposite edge a second time. Otherwise
      // the negative key marks the cells to leave out.
      if (repeat) {
        int wx = 0, wz = 0;
        if (!getWorldPosition(lx, lz, wx, wz, true)) continue;
      } else if (a < 0) {
        continue;
      }
      currentHeight = h;
      if (h < 1) continue;
      for (int i = h; i >= 1; --i) {
        currentY = i;
        const bool liquid = owner.getTerrainLiquidArea(a);
        Positions base = createBaseVertices(
            lx, liquid ? static_cast<float>(i) - WATER_TOP_OFFST : static_cast<float>(i), lz);
        // The upper ring is bevelled for this level and the lower ring for the one below, so the
        // foot of a wall meets the top of the next wall down.
        const int mt = getEdgeStatus(lx, lz, 0, 0, i);
        const int mb = getEdgeStatus(lx, lz, 0, 0, i - 1);
        if (liquid) createLiquidCap(base);
        if (!owner.getTerrainSquareShape(a)) {
          modifyVertices(base, mt, false);
          modifyVertices(base, mb, true);
        }
        // A stair replaces the top face. Testing the level first matters, since createStair
        // appends its mesh as it runs and must do so once per cell.
        if (i == h && !createStair(lx, lz)) createTopFace(base, a);
        if (mt & EDGE_LEFT) createSideFace(NEGX, base, a);
        if (mt & EDGE_RIGHT) createSideFace(POSX, base, a);
        if (mt & EDGE_FAR) createSideFace(NEGZ, base, a);
        if (mt & EDGE_NEAR) createSideFace(POSZ, base, a);
        if (i == 1 && mapchip && !liquid) addWorldEdgeLiquidCap(lx, lz);
      }
    }
  }
  auto& list = *op_vlist;
  for (size_t k = 0; k + 2 < list.size(); k += 3) {
    const Vector3 p0 = list[k].pos, p1 = list[k + 1].pos, p2 = list[k + 2].pos;
    // The factors stand in this order to suit the winding of the faces: the top triangle 0, 8, 2
    // yields a normal with positive y. Triangles share no vertices, so each can hold its own flat
    // normal.
    const Vector3 c = Vector3::crossProduct(p2 - p0, p1 - p0);
    const float len = c.length();
    const Vector3 n = len > 0 ? c / len : Vector3{0, 1, 0};  // a degenerate triangle faces up
    list[k].normal = list[k + 1].normal = list[k + 2].normal = n;
  }
}

}  // namespace Orvel::Engine
