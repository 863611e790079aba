/*
 * Reads, writes and lists an effect's binary record, and edits its timeline by index or by timing.
 * Effect stores each frame as a chunk; a frame packs its optional parts and node count into one
 * header word, and a node marks its parts in a flag byte. An empty optional therefore means "not
 * stored", and each load must read the parts in the order its save writes them. The lookups by
 * timing rely on the frames standing in ascending order.
 */
#include "data/effect.h"

#include <algorithm>
#include <string>

#include "data/console_log.h"

namespace Orvel::Common::Rom {

namespace {

// Serves both the flashes and the node colours; the field order must stay the same as in
// readColor.
void writeColor(BinaryWriter& w, const Effect::ColorDef& c) {
  w.WriteByte(c.r);
  w.WriteByte(c.g);
  w.WriteByte(c.b);
  w.WriteByte(c.a);
  w.WriteBoolean(c.interpolate);
}

void readColor(BinaryReader& r, Effect::ColorDef& c) {
  c.r = r.ReadByte();
  c.g = r.ReadByte();
  c.b = r.ReadByte();
  c.a = r.ReadByte();
  c.interpolate = r.ReadBoolean();
}

void describeColor(FieldSink& s, std::string_view name, const Effect::ColorDef& c) {
  s.beginObject(name);
  s.integer("r", c.r);
  s.integer("g", c.g);
  s.integer("b", c.b);
  s.integer("a", c.a);
  s.boolean("interpolate", c.interpolate);
  s.endObject();
}

}  // namespace

// ---------------------------------------------------------------- Effect

void Effect::load(BinaryReader& r) {
  RomItem::load(r);
  graphic = Util::readGuid(r);
  nodeNum = r.ReadInt32();
  // Must be settled before the timeline is read, because the frames are filtered against it: a
  // stored 300 becomes 256 and a stored -3 becomes 0.
  if (nodeNum < 0 || nodeNum > MAX_NODE_NUM) {
    std::int32_t held = std::clamp(nodeNum, 0, MAX_NODE_NUM);
    ConsoleLog::writeLine("Effect " + name + ": node count " + std::to_string(nodeNum) + " is outside 0 to " +
                          std::to_string(MAX_NODE_NUM) + "; " + std::to_string(held) + " is used.");
    nodeNum = held;
  }
  numTiming = r.ReadInt32();

  timeline.clear();
  // Remembers the loss across all frames, so one line is logged per effect however many keys go.
  bool dropped = false;
  readCounted(r, [&](std::int32_t) {
    Frame frame;
    readChunk(r, frame);
    auto outside = [this](const NodeDef& n) { return n.index >= nodeNum; };
    // Keeps the order of the remaining keys. With a node count of 4, indices 0 to 3 stay; with 256
    // a byte index can never be outside.
    auto end = std::remove_if(frame.nodes.begin(), frame.nodes.end(), outside);
    if (end != frame.nodes.end()) {
      dropped = true;
      frame.nodes.erase(end, frame.nodes.end());
    }
    timeline.push_back(std::move(frame));
  });
  if (dropped)
    ConsoleLog::writeLine("Effect " + name + ": keys of nodes at or above the node count " + std::to_string(nodeNum) +
                          " are ignored.");

  extraGraphic.clear();
  readCounted(r, [&](std::int32_t) { extraGraphic.push_back(Util::readGuid(r)); });
  origPos = static_cast<OrigPos>(r.ReadInt32());
}

// Mirrors load: each list is preceded by its count, and the frames are written in their timeline
// order.
void Effect::save(BinaryWriter& w) {
  RomItem::save(w);
  w.WriteGuid(graphic);
  w.WriteInt32(nodeNum);
  w.WriteInt32(numTiming);
  w.WriteInt32(static_cast<std::int32_t>(timeline.size()));
  for (auto& frame : timeline) writeChunk(w, frame);
  w.WriteInt32(static_cast<std::int32_t>(extraGraphic.size()));
  for (const auto& g : extraGraphic) w.WriteGuid(g);
  w.WriteInt32(static_cast<std::int32_t>(origPos));
}

void Effect::describe(FieldSink& s) const {
  s.guid("graphic", graphic);
  s.integer("nodeNum", nodeNum);
  s.integer("numTiming", numTiming);
  s.beginList("timeline");
  for (const auto& frame : timeline) {
    s.beginObject("");
    frame.describe(s);
    s.endObject();
  }
  s.endList();
  s.beginList("extraGraphic");
  for (const auto& g : extraGraphic) s.guid("", g);
  s.endList();
  s.integer("origPos", static_cast<std::int64_t>(origPos));
}

Effect::Frame* Effect::getFrame(int index, bool create) {
  if (index < 0) return nullptr;
  if (static_cast<std::size_t>(index) >= timeline.size()) {
    if (!create) return nullptr;
    while (timeline.size() <= static_cast<std::size_t>(index)) {
      Frame frame;
      // New frames continue one timing after the last: asking for index 2 of an empty timeline
      // creates timings 0, 1 and 2, and after a single frame at 10 it adds 11 and 12.
      frame.timing = timeline.empty() ? 0 : timeline.back().timing + 1;
      timeline.push_back(std::move(frame));
    }
  }
  return &timeline[static_cast<std::size_t>(index)];
}

Effect::Frame* Effect::getFrameByTiming(int timing, bool create) {
  if (timing < 0) return nullptr;
  // Ends as the place to insert. With timings 0, 5 and 9, a search for 7 stops at position 2; when
  // no later timing exists, it is the end of the list.
  std::size_t at = 0;
  for (; at < timeline.size(); ++at) {
    if (timeline[at].timing == timing) return &timeline[at];
    if (timeline[at].timing > timing) break;
  }
  if (!create) return nullptr;
  Frame frame;
  frame.timing = timing;
  // The pointer comes from the iterator insert returns, since inserting can move the whole list
  // and earlier frame pointers with it.
  return &*timeline.insert(timeline.begin() + static_cast<std::ptrdiff_t>(at), std::move(frame));
}

void Effect::setTiming(int index, int value) {
  // Timing 0 belongs to the first frame only.
  if (value == 0 && index != 0) return;
  // A timing that another frame already holds is refused without a message, and nothing changes.
  for (std::size_t i = 0; i < timeline.size(); ++i)
    if (static_cast<int>(i) != index && timeline[i].timing == value) return;
  Frame* frame = getFrame(index, true);
  if (frame == nullptr) return;
  frame->timing = value;
  // The frame may now stand at another index: with timings 0, 5 and 9, setting index 1 to 12 gives
  // 0, 9, 12 and the edited frame is at index 2. Callers must look it up again.
  std::stable_sort(timeline.begin(), timeline.end(),
                   [](const Frame& a, const Frame& b) { return a.timing < b.timing; });
}

// ---------------------------------------------------------------- Frame

void Effect::Frame::load(BinaryReader& r) {
  // Every part is reset first, so loading into a used frame leaves nothing of the old one behind.
  nodes.clear();
  timing = r.ReadInt32();
  // The low 28 bits hold the node count and the bits above them mark the optional parts:
  // 0x40000003 means a sound and three nodes, with no flashes.
  std::int32_t header = r.ReadInt32();
  screenFlash.reset();
  targetFlash.reset();
  se = Guid();
  if (header & USE_SCR_FLASH) {
    screenFlash.emplace();
    screenFlash->load(r);
  }
  if (header & USE_TGT_FLASH) {
    targetFlash.emplace();
    targetFlash->load(r);
  }
  if (header & USE_SE) se = Util::readGuid(r);
  std::int32_t count = header & NODENUM_MASK;
  // The count alone is not relied on: the loop also ends once the reader reports nothing
  // remaining, keeping the nodes read so far.
  for (std::int32_t i = 0; i < count && r.RemainingPresent() > 0; ++i) {
    NodeDef node;
    node.load(r);
    nodes.push_back(node);
  }
}

void Effect::Frame::save(BinaryWriter& w) {
  w.WriteInt32(timing);
  std::int32_t header = static_cast<std::int32_t>(nodes.size()) & NODENUM_MASK;
  if (screenFlash) header |= USE_SCR_FLASH;
  if (targetFlash) header |= USE_TGT_FLASH;
  // An empty sound is not written at all; load gives back an empty Guid when the bit is missing.
  if (!se.isEmpty()) header |= USE_SE;
  w.WriteInt32(header);
  if (screenFlash) screenFlash->save(w);
  if (targetFlash) targetFlash->save(w);
  if (!se.isEmpty()) w.WriteGuid(se);
  for (const auto& node : nodes) node.save(w);
}

void Effect::Frame::describe(FieldSink& s) const {
  s.integer("timing", timing);
  if (screenFlash) describeColor(s, "screenFlash", screenFlash->color);
  if (targetFlash) describeColor(s, "targetFlash", targetFlash->color);
  s.guid("se", se);
  s.beginList("nodes");
  for (const auto& node : nodes) {
    s.beginObject("");
    node.describe(s);
    s.endObject();
  }
  s.endList();
}

Effect::NodeDef* Effect::Frame::getNode(std::uint8_t index, bool create) {
  for (auto& node : nodes)
    if (node.index == index) return &node;
  if (!create) return nullptr;
  NodeDef node;
  node.index = index;
  nodes.push_back(node);
  sort();
  // Looked up again because the sort may have moved the new key. The pointer holds only until the
  // node list changes.
  return getNode(index, false);
}

// Returns a copy, so changing it leaves the frame alone. A stored key comes back as it is,
// possibly without colour or position; only the substitute is sure to have both, and it has no
// cell or rotation.
Effect::NodeDef Effect::Frame::getNodeForEngine(std::uint8_t index) const {
  for (const auto& node : nodes)
    if (node.index == index) return node;
  NodeDef fresh;
  fresh.index = index;
  fresh.color = ColorDef{};
  fresh.posScale = PosScaleDef{};
  return fresh;
}

void Effect::Frame::sort() {
  // Stable, so among keys with the same index the first stays first, and that is the one getNode
  // finds.
  std::stable_sort(nodes.begin(), nodes.end(), [](const NodeDef& a, const NodeDef& b) { return a.index < b.index; });
}

void Effect::Frame::setNode(const NodeDef& node) {
  for (auto& n : nodes) {
    if (n.index == node.index) {
      // The whole key is replaced, including parts that are absent in the new one. The index is
      // unchanged, so no sort is needed.
      n = node;
      return;
    }
  }
}

void Effect::Frame::removeNode(std::uint8_t index) {
  auto it = std::find_if(nodes.begin(), nodes.end(), [index](const NodeDef& n) { return n.index == index; });
  // Only the first match goes; a second key with the same index would stay and be found from then
  // on.
  if (it != nodes.end()) nodes.erase(it);
}

// ---------------------------------------------------------------- parts

void Effect::FlashDef::save(BinaryWriter& w) const { writeColor(w, color); }
void Effect::FlashDef::load(BinaryReader& r) { readColor(r, color); }

void Effect::NodeDef::load(BinaryReader& r) {
  index = r.ReadByte();
  // Each bit announces one part, stored in the order colour, position and scale, cell, rotation.
  // Flags of 5 mean a colour (1) followed by a cell (4).
  std::uint8_t flags = r.ReadByte();
  color.reset();
  posScale.reset();
  cell.reset();
  rotate.reset();
  if (flags & USE_COLOR) {
    color = ColorDef{};
    readColor(r, *color);
  }
  if (flags & USE_POSSCALE) {
    posScale = PosScaleDef{};
    auto& p = *posScale;
    p.x = r.ReadInt32();
    p.y = r.ReadInt32();
    p.scaleX = r.ReadInt32();
    p.scaleY = r.ReadInt32();
    p.interpolate = static_cast<InterpolateType>(r.ReadInt32());
  }
  if (flags & USE_CELL) {
    cell = CellDef{};
    auto& c = *cell;
    c.srcX = r.ReadByte();
    c.srcY = r.ReadByte();
  }
  if (flags & USE_ROTATE) {
    rotate = RotateDef{};
    auto& t = *rotate;
    t.angle = r.ReadInt32();
    // The interpolation stands between the angle and the centre here, while in posScale it comes
    // last.
    t.interpolate = static_cast<InterpolateType>(r.ReadInt32());
    t.centerX = r.ReadInt32();
    t.centerY = r.ReadInt32();
  }
}

void Effect::NodeDef::save(BinaryWriter& w) const {
  w.WriteByte(index);
  // The flags are built from the parts present and written before them, since load needs them to
  // know what follows.
  std::uint8_t flags = 0;
  if (color) flags |= USE_COLOR;
  if (posScale) flags |= USE_POSSCALE;
  if (cell) flags |= USE_CELL;
  if (rotate) flags |= USE_ROTATE;
  w.WriteByte(flags);
  if (color) writeColor(w, *color);
  if (posScale) {
    w.WriteInt32(posScale->x);
    w.WriteInt32(posScale->y);
    w.WriteInt32(posScale->scaleX);
    w.WriteInt32(posScale->scaleY);
    w.WriteInt32(static_cast<std::int32_t>(posScale->interpolate));
  }
  if (cell) {
    w.WriteByte(cell->srcX);
    w.WriteByte(cell->srcY);
  }
  if (rotate) {
    w.WriteInt32(rotate->angle);
    w.WriteInt32(static_cast<std::int32_t>(rotate->interpolate));
    w.WriteInt32(rotate->centerX);
    w.WriteInt32(rotate->centerY);
  }
}

// Absent parts are left out instead of being listed with defaults, so a key without parts shows
// only its index.
void Effect::NodeDef::describe(FieldSink& s) const {
  s.integer("index", index);
  if (color) describeColor(s, "color", *color);
  if (posScale) {
    s.beginObject("posScale");
    s.integer("x", posScale->x);
    s.integer("y", posScale->y);
    s.integer("scaleX", posScale->scaleX);
    s.integer("scaleY", posScale->scaleY);
    s.integer("interpolate", static_cast<std::int64_t>(posScale->interpolate));
    s.endObject();
  }
  if (cell) {
    s.beginObject("cell");
    s.integer("srcX", cell->srcX);
    s.integer("srcY", cell->srcY);
    s.endObject();
  }
  if (rotate) {
    s.beginObject("rotate");
    s.integer("angle", rotate->angle);
    s.integer("interpolate", static_cast<std::int64_t>(rotate->interpolate));
    s.integer("centerX", rotate->centerX);
    s.integer("centerY", rotate->centerY);
    s.endObject();
  }
}

}  // namespace Orvel::Common::Rom
