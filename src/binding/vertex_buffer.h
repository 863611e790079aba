#pragma once
// The binding's vertex layouts and the buffer that carries terrain and sea geometry.
#include <memory>
#include <vector>

#include "binding/color.h"
#include "binding/vector2.h"
#include "binding/vector3.h"

namespace VantorGfx {

class VertexBuffer;

// What a buffer's owner does for it (the draw state that made meshes from it). The two keep
// each other informed when either goes away, so neither reaches a freed partner.
class VertexBufferOwner {
 public:
  virtual void removeVertexBuffer(VertexBuffer* vb) = 0;

 protected:
  ~VertexBufferOwner();
  void adoptBuffer(VertexBuffer* vb);
  void forgetBuffer(VertexBuffer* vb);

 private:
  friend class VertexBuffer;
  std::vector<VertexBuffer*> ownedBuffers_;
};

struct VertexPositionTextureColor {
  Color color;
  VantorMath::Vector3 pos;
  VantorMath::Vector2 tc;
};

struct VertexPositionNormalTextureColor {
  Color color;
  VantorMath::Vector3 normal;
  VantorMath::Vector3 pos;
  VantorMath::Vector2 tc;
};

struct VertexPositionNormalTexture2Color {
  Color color;
  VantorMath::Vector3 normal;
  VantorMath::Vector3 pos;
  VantorMath::Vector2 tc;
  VantorMath::Vector2 tc2;
};

// Owned by the map code that fills it; normally holds one of the two arrays.
class VertexBuffer {
 public:
  int vtxcount = 0;
  // Null when absent ("none"); an empty array is still an array.
  std::shared_ptr<std::vector<VertexPositionNormalTextureColor>> buf;
  std::shared_ptr<std::vector<VertexPositionNormalTexture2Color>> buf2;
  // The draw state whose terrain list holds meshes made from this buffer, or null.
  VertexBufferOwner* owner = nullptr;
  void setOwner(VertexBufferOwner* o);

  VertexBuffer() = default;
  ~VertexBuffer();
  VertexBuffer(const VertexBuffer&) = delete;
  VertexBuffer& operator=(const VertexBuffer&) = delete;

  void setData(const std::vector<VertexPositionNormalTexture2Color>& op_vlist);
  void setData(std::shared_ptr<std::vector<VertexPositionNormalTextureColor>> vtx);
  // Asks the owner to drop the meshes made from this buffer, then drops buf (buf2 and
  // vtxcount stay).
  void Release();
};

}  // namespace VantorGfx
