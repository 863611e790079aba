/*
 * Keeps the link between a vertex buffer and its owner two-sided: setOwner enters the buffer in
 * the owner's list, and whichever side is destroyed first clears the other's pointer or entry.
 */
#include "binding/vertex_buffer.h"

#include <algorithm>

namespace VantorGfx {

VertexBufferOwner::~VertexBufferOwner() {
  for (VertexBuffer* vb : ownedBuffers_) vb->owner = nullptr;
}

void VertexBufferOwner::adoptBuffer(VertexBuffer* vb) {
  if (std::find(ownedBuffers_.begin(), ownedBuffers_.end(), vb) == ownedBuffers_.end()) ownedBuffers_.push_back(vb);
}

void VertexBufferOwner::forgetBuffer(VertexBuffer* vb) { std::erase(ownedBuffers_, vb); }

void VertexBuffer::setOwner(VertexBufferOwner* o) {
  if (owner == o) return;
  // The old owner must forget the buffer before the pointer changes, or its destructor would later
  // write to a buffer it no longer owns.
  if (owner) owner->forgetBuffer(this);
  owner = o;
  if (owner) owner->adoptBuffer(this);
}

VertexBuffer::~VertexBuffer() {
  if (owner) owner->forgetBuffer(this);
}

void VertexBuffer::setData(const std::vector<VertexPositionNormalTexture2Color>& op_vlist) {
  // Copies the caller's list, while the other overload shares the caller's array.
  buf2 = std::make_shared<std::vector<VertexPositionNormalTexture2Color>>(op_vlist);
  vtxcount = static_cast<int>(buf2->size());
}

void VertexBuffer::setData(std::shared_ptr<std::vector<VertexPositionNormalTextureColor>> vtx) {
  buf = std::move(vtx);
  vtxcount = buf ? static_cast<int>(buf->size()) : 0;
}

void VertexBuffer::Release() {
  if (owner) owner->removeVertexBuffer(this);
  buf.reset();
}

}  // namespace VantorGfx
