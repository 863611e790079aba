#pragma once
// The terrain of one 16 x 16-cell cluster as one triangle list: stacked cell columns with
// bevelled cliff edges, atlas and mask coordinates, grey shading by height and occlusion,
// liquid and world-edge caps and flat normals.
#include <array>
#include <memory>
#include <vector>

#include "binding/color.h"
#include "binding/vector3.h"
#include "binding/vertex_buffer.h"

namespace Orvel::Common::Rom {
class Map;
}

namespace Orvel::Engine {

class MapData;

class MapClusterBuilder {
 public:
  static constexpr int EDGE_NONE = 0, EDGE_FAR = 1, EDGE_NEAR = 2, EDGE_FAR_NEAR = 3, EDGE_LEFT = 4, EDGE_LEFT_FAR = 5,
                       EDGE_LEFT_NEAR = 6, EDGE_LEFT_CAPE = 7, EDGE_RIGHT = 8, EDGE_RIGHT_FAR = 9, EDGE_RIGHT_NEAR = 10,
                       EDGE_RIGHT_CAPE = 11, EDGE_LEFT_RIGHT = 12, EDGE_FAR_CAPE = 13, EDGE_NEAR_CAPE = 14,
                       EDGE_ISLAND = 15;
  static constexpr float s_centerOffset = 0.5f;
  static constexpr float WATER_TOP_OFFST = 0.1f;
  enum OCCLUDE_NORMAL { TOP = 0, POSX = 1, POSZ = 2, NEGX = 3, NEGZ = 4 };
  using Vertex = VantorGfx::VertexPositionNormalTexture2Color;
  using Positions = std::array<VantorMath::Vector3, 17>;

  MapClusterBuilder(int x, int z, MapData& owner, Common::Rom::Map& dat);
  MapClusterBuilder(const MapClusterBuilder&) = delete;
  MapClusterBuilder& operator=(const MapClusterBuilder&) = delete;

  void Dispose();
  void geomInvalidate() { geomInvalid = true; }
  bool isGeomInvalid() const { return geomInvalid; }
  void updateGeometry();
  void createBuffer();
  bool getWorldPosition(int localx, int localz, int& wx, int& wz, bool strict) const;
  int getHeightLocal(int x, int z) const;
  int getAttribLocal(int x, int z);
  int getBgChipIndex();
  Positions createBaseVertices(int x, float y, int z) const;
  static void modifyVertices(Positions& list, int type, bool isLow);
  int getEdgeStatus(int curX, int curZ, int x, int z, int y);
  bool isCliff(int curX, int curZ, int ofsx, int ofsz, int height);
  float getOcclude(int x, int z, int y, OCCLUDE_NORMAL nrm, int vidx) const;
  std::array<VantorGfx::Color, 9> getTopFaceColor(int x, int z, int refY) const;
  static VantorGfx::Color getColorByHeight(float height);
  void createTopFace(const Positions& positionlist, int index);
  void createSideFace(OCCLUDE_NORMAL nrm, const Positions& positionlist, int index);
  void createLiquidCap(const Positions& list);
  void addWorldEdgeLiquidCap(int x, int z);
  // Appends a stair or slope cell's mesh; false when the cell takes the ordinary top face.
  bool createStair(int lx, int lz);
  void updateInternal();

  const std::vector<Vertex>& vertices() const { return *op_vlist; }
  const VantorGfx::VertexBuffer* buffer() const { return vb.get(); }
  // The buffers a drawing pass hands to its draw state (the second one stays empty).
  VantorGfx::VertexBuffer* opaqueBuffer() const { return vb.get(); }
  VantorGfx::VertexBuffer* alphaBuffer() const { return avb.get(); }
  int clusterX() const { return ix; }
  int clusterZ() const { return iz; }

 private:
  VantorMath::Vector2 maskCoord() const;
  void push(const VantorMath::Vector3& pos, const VantorGfx::Color& c, VantorMath::Vector2 tc, VantorMath::Vector2 tc2);

  std::shared_ptr<std::vector<Vertex>> op_vlist;
  MapData& owner;
  Common::Rom::Map& data;
  int ix = 0, iz = 0;
  int currentX = 0, currentZ = 0, currentY = 0, currentHeight = 0;
  std::array<bool, 4> capped{};
  std::unique_ptr<VantorGfx::VertexBuffer> vb;
  std::unique_ptr<VantorGfx::VertexBuffer> avb;
  bool geomInvalid = true;
  int bgChipIndex = -1;
};

}  // namespace Orvel::Engine
