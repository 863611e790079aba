/*
 * Turns an effect record's sparse keyframes into the colour, place, angle and chip that each node
 * shows now. For every track the class keeps two pointers into the record's timeline, the key in
 * force and the next one; update moves them forward as nowFrame passes, blends between them into
 * nodes, and draw reads only that result. The calls must run load, initialize, update, draw,
 * because load leaves the tracks empty and update and draw do nothing until initialize has filled
 * them. The record must outlive its use here, since the tracks hold addresses of its frames until
 * finalize drops them.
 */
#include "services/effect_drawer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "data/bgm.h"
#include "data/catalog.h"
#include "data/console_log.h"
#include "data/effect_source.h"
#include "services/audio.h"
#include "services/frame_clock.h"
#include "services/graphics.h"

namespace Orvel::Engine {

using Common::Rom::Effect;

namespace {

// The weight of the next key for a blend position t.
float weight(Effect::InterpolateType type, float t) {
  // At t = 0.5 LINEAR gives 0.5, EASE_IN 0.75, EASE_OUT 0.25, EASE_IN_3X 0.875 and EASE_OUT_3X
  // 0.125. Other types give 0, so the current key holds unchanged until the next one is reached.
  switch (type) {
    case Effect::InterpolateType::LINEAR:
      return t;
    case Effect::InterpolateType::EASE_IN:
      return 1 - (1 - t) * (1 - t);
    case Effect::InterpolateType::EASE_OUT:
      return t * t;
    case Effect::InterpolateType::EASE_IN_3X:
      return 1 - (1 - t) * (1 - t) * (1 - t);
    case Effect::InterpolateType::EASE_OUT_3X:
      return t * t * t;
    default:
      return 0;
  }
}

// The fraction is cut off, not rounded: from 0 to 255 at t = 0.5 gives 127.5 and so 127.
std::uint8_t blendByte(std::uint8_t from, std::uint8_t to, float t) {
  const float v = (1 - t) * static_cast<float>(from) + t * static_cast<float>(to);
  return static_cast<std::uint8_t>(std::clamp(static_cast<int>(v), 0, 255));
}

// Halves go to the even neighbour (the rounding mode every thread starts in).
int blendRound(int from, int to, float w) {
  // With w = 0.5, 1 to 2 gives 1.5 and rounds to 2, while 2 to 3 gives 2.5 and also rounds to 2.
  return static_cast<int>(std::nearbyint(w * static_cast<float>(to) + (1 - w) * static_cast<float>(from)));
}

// The result keeps the interpolate flag of from; only the four channels are blended.
Effect::ColorDef blendColor(const Effect::ColorDef& from, const Effect::ColorDef& to, float t) {
  Effect::ColorDef out = from;
  out.r = blendByte(from.r, to.r, t);
  out.g = blendByte(from.g, to.g, t);
  out.b = blendByte(from.b, to.b, t);
  out.a = blendByte(from.a, to.a, t);
  return out;
}

// The 2D queue blends premultiplied colours: the effect's straight colours are multiplied by
// their alpha on the way, so a node or flash fading toward alpha 0 fades out instead of
// turning into a full-bright additive glow.
Effect::ColorDef premultiplied(const Effect::ColorDef& c) {
  // The product is computed as int, so 255 * 255 does not overflow the byte before the division. A
  // channel of 200 at alpha 128 becomes 100.
  auto times = [a = c.a](std::uint8_t v) { return static_cast<std::uint8_t>(v * a / 255); };
  return Effect::ColorDef{times(c.r), times(c.g), times(c.b), c.a, c.interpolate};
}

// Tells whether the frame holds a key of one particular track for node i. A frame may list the
// node for another track only, so finding the index is not enough.
template <class Member>
bool hasNodeKey(const Effect::Frame& frame, int i, Member member) {
  for (const Effect::NodeDef& key : frame.nodes)
    if (key.index == i && (key.*member).has_value()) return true;
  return false;
}

}  // namespace

EffectDrawer::EffectDrawer() = default;

EffectDrawer::~EffectDrawer() { finalize(); }

// Releasing the previous record first keeps its images and sounds from being lost when the lists
// are filled again.
void EffectDrawer::load(const Effect* effect, const Common::Catalog& catalog) {
  finalize();
  rom = effect;
  if (!rom) return;
  // The order matters: the main graphic becomes image 0 and the extra ones follow from 1, and draw
  // picks an image by that number.
  addSource(rom->graphic, catalog);
  for (const Common::Guid& guid : rom->extraGraphic) addSource(guid, catalog);
  // A record whose first frame has no screen flash starts from this transparent black, so nothing
  // covers the screen until a flash key comes into play.
  screenColor = DEFAULT_SCREENFLASH_COLORDEF = Effect::ColorDef{0, 0, 0, 0, false};
  for (const Effect::Frame& frame : rom->timeline) {
    if (frame.se.isEmpty()) continue;
    seTimingList.push_back({frame.timing, Audio::LoadSound(catalog.getItemFromGuid<Common::Rom::Se>(frame.se))});
  }
  // update consumes the playing copy from the front, while seTimingList stays whole for rewinding
  // and for unloading the sounds.
  seTimingListForPlay = seTimingList;
}

// Adds exactly one entry even when the catalog has no such source, so that the numbers of the
// images after it do not shift.
void EffectDrawer::addSource(const Common::Guid& guid, const Common::Catalog& catalog) {
  Image image;
  if (const auto* source = catalog.getItemFromGuid<Common::Rom::EffectSource>(guid)) {
    image.source = source;
    // A sheet of no columns or rows would divide by zero; it is read as one cell across
    // (or down) so its image still shows.
    int xDiv = source->xDiv, yDiv = source->yDiv;
    if (xDiv < 1 || yDiv < 1) {
      Common::ConsoleLog::writeLine("Effect source \"" + source->name + "\" (" + source->guId.ToString() + "): xDiv " +
                                    std::to_string(xDiv) + ", yDiv " + std::to_string(yDiv) +
                                    "; a division below 1 counts as 1");
      xDiv = std::max(xDiv, 1);
      yDiv = std::max(yDiv, 1);
    }
    // The clamped divisions are used for loading and for the cell size alike. An image 320 wide
    // with 5 columns has cells 64 wide; a remainder is dropped.
    image.texId = Graphics::LoadImageDiv(source->path, xDiv, yDiv);
    image.sizeX = Graphics::GetImageWidth(image.texId) / xDiv;
    image.sizeY = Graphics::GetImageHeight(image.texId) / yDiv;
  }
  images.push_back(image);
}

// Each track starts with the first frame as its current key, whether or not that frame has a key
// for it; update fills the gap with defaults. The current pointers must not be null, as update
// reads through them unchecked.
void EffectDrawer::initialize() {
  if (!rom || rom->timeline.empty()) return;
  const size_t n = static_cast<size_t>(std::max(rom->nodeNum, 0));
  const Effect::Frame* first = &rom->timeline.front();
  nodes.assign(n, Effect::NodeDef{});
  for (size_t i = 0; i < n; ++i) {
    nodes[i].index = static_cast<std::uint8_t>(i);
    nodes[i].color = Effect::ColorDef{255, 255, 255, 255, false};
    nodes[i].posScale = Effect::PosScaleDef{};
    nodes[i].rotate = Effect::RotateDef{};
  }
  nodesColor.assign(n, first);
  nodesPosScale.assign(n, first);
  nodesRotate.assign(n, first);
  nodesColorNext.assign(n, nullptr);
  nodesPosScaleNext.assign(n, nullptr);
  nodesRotateNext.assign(n, nullptr);
  isEndPlaying = false;
  nowFrame = 0;
  nextFrameIsEnd = false;
  screenFlash = targetFlash = first;
  screenFlashNext = targetFlashNext = nullptr;
  // Gives the nodes the first frame's cells at once, so they can be drawn before the first update.
  for (const Effect::NodeDef& key : first->nodes)
    if (key.index < n) nodes[key.index].cell = key.cell;
  // One pass finds the earliest key of every track. The first frame counts too: its keys are then
  // taken over by the first update whose nowFrame has reached its timing.
  for (const Effect::Frame& frame : rom->timeline) {
    if (!screenFlashNext && frame.screenFlash) screenFlashNext = &frame;
    if (!targetFlashNext && frame.targetFlash) targetFlashNext = &frame;
    for (const Effect::NodeDef& key : frame.nodes) {
      // A key for a node beyond nodeNum is ignored; it would index past the ends of the track
      // lists.
      if (key.index >= n) continue;
      if (!nodesColorNext[key.index] && key.color) nodesColorNext[key.index] = &frame;
      if (!nodesPosScaleNext[key.index] && key.posScale) nodesPosScaleNext[key.index] = &frame;
      if (!nodesRotateNext[key.index] && key.rotate) nodesRotateNext[key.index] = &frame;
    }
  }
  seTimingListForPlay = seTimingList;
  started_ = true;
}

// Finds current by its address, not its timing, so it must point into this record's timeline. The
// test for a key comes before the test for current, which keeps current itself from being
// returned. Null means the track has no further key.
template <class Has>
const Effect::Frame* EffectDrawer::searchNext(const Effect::Frame* current, Has has) const {
  bool passed = false;
  for (const Effect::Frame& frame : rom->timeline) {
    if (passed && has(frame)) return &frame;
    if (&frame == current) passed = true;
  }
  return nullptr;
}

// Searches from the track's current key, so that key must be moved forward before this is called.
// The same holds for the rotation and colour searches.
void EffectDrawer::searchNextPosScale(int i) {
  nodesPosScaleNext[i] = searchNext(
      nodesPosScale[i], [i](const Effect::Frame& f) { return hasNodeKey(f, i, &Effect::NodeDef::posScale); });
}

void EffectDrawer::searchNextRotate(int i) {
  nodesRotateNext[i] = searchNext(nodesRotate[i],
                                  [i](const Effect::Frame& f) { return hasNodeKey(f, i, &Effect::NodeDef::rotate); });
}

void EffectDrawer::searchNextColor(int i) {
  nodesColorNext[i] = searchNext(nodesColor[i],
                                 [i](const Effect::Frame& f) { return hasNodeKey(f, i, &Effect::NodeDef::color); });
}

float EffectDrawer::blendT(const Effect::Frame* current, const Effect::Frame* next) const {
  const float span = static_cast<float>(next->timing - current->timing);
  // A zero span (a timeline starting after frame 0, before its first frame is reached)
  // shows the current key. Before the current key's own frame the blend holds at it too,
  // rather than running backwards past it.
  if (span <= 0) return 0;
  // With keys at 10 and 20, nowFrame 15 gives 0.5; nowFrame 25 is held at 1.
  return std::clamp((nowFrame - static_cast<float>(current->timing)) / span, 0.0f, 1.0f);
}

// The next key decides whether there is a fade: without its interpolate flag the current colour
// stays until that key is reached and then changes at once.
Effect::ColorDef EffectDrawer::flashColor(const Effect::Frame* current, const Effect::Frame* next,
                                          std::optional<Effect::FlashDef> Effect::Frame::*flash,
                                          const Effect::ColorDef& fallback) const {
  Effect::ColorDef color = (current->*flash) ? (current->*flash)->color : fallback;
  if (next && (next->*flash) && (next->*flash)->color.interpolate)
    color = blendColor(color, (next->*flash)->color, blendT(current, next));
  return color;
}

void EffectDrawer::update(bool playSE, float elapsed) {
  // Everything below is worked out for nowFrame as it stands on entry, and time moves on only at
  // the end. After the call the nodes therefore show the moment before the advance.
  if (!rom || rom->timeline.empty() || !started_) return;
  // 1. At most one sound effect per step.
  if (!seTimingListForPlay.empty() && nowFrame >= static_cast<float>(seTimingListForPlay.front().timing)) {
    // A muted effect still drops its entry, so the sound is not played late if playSE turns true
    // afterwards.
    if (playSE) Audio::PlaySound(seTimingListForPlay.front().id, 0, 1, 1);
    seTimingListForPlay.erase(seTimingListForPlay.begin());
  }
  // 2, 3. The flashes.
  if (screenFlashNext && nowFrame >= static_cast<float>(screenFlashNext->timing)) {
    // The key is taken over before the colour is computed, so the blend starts from the key just
    // reached. A track moves by at most one key per step; after a long step it catches up over the
    // following ones.
    screenFlash = screenFlashNext;
    screenFlashNext = searchNext(screenFlash, [](const Effect::Frame& f) { return f.screenFlash.has_value(); });
  }
  screenColor = flashColor(screenFlash, screenFlashNext, &Effect::Frame::screenFlash, DEFAULT_SCREENFLASH_COLORDEF);
  if (targetFlashNext && nowFrame >= static_cast<float>(targetFlashNext->timing)) {
    targetFlash = targetFlashNext;
    targetFlashNext = searchNext(targetFlash, [](const Effect::Frame& f) { return f.targetFlash.has_value(); });
  }
  targetColor = flashColor(targetFlash, targetFlashNext, &Effect::Frame::targetFlash, DEFAULT_COLORDEF);
  // 4. The nodes.
  for (int i = 0; i < static_cast<int>(nodes.size()); ++i) {
    if (nodesPosScaleNext[i] && nowFrame >= static_cast<float>(nodesPosScaleNext[i]->timing)) {
      nodesPosScale[i] = nodesPosScaleNext[i];
      searchNextPosScale(i);
    }
    if (nodesRotateNext[i] && nowFrame >= static_cast<float>(nodesRotateNext[i]->timing)) {
      nodesRotate[i] = nodesRotateNext[i];
      searchNextRotate(i);
    }
    if (nodesColorNext[i] && nowFrame >= static_cast<float>(nodesColorNext[i]->timing)) {
      nodesColor[i] = nodesColorNext[i];
      searchNextColor(i);
    }
    const auto index = static_cast<std::uint8_t>(i);
    const Effect::NodeDef colorKey = nodesColor[i]->getNodeForEngine(index);
    const Effect::NodeDef posKey = nodesPosScale[i]->getNodeForEngine(index);
    const Effect::NodeDef rotKey = nodesRotate[i]->getNodeForEngine(index);
    Effect::NodeDef& node = nodes[i];
    // The defaults stand in where the current frame has no key for the track. They also ensure
    // that the three optionals hold a value, which the blends below and draw rely on.
    node.color = colorKey.color.value_or(DEFAULT_COLORDEF);
    node.posScale = posKey.posScale.value_or(DEFAULT_POSSCALEDEF);
    node.rotate = rotKey.rotate.value_or(DEFAULT_ROTATEDEF);

    if (const Effect::Frame* next = nodesColorNext[i]) {
      const Effect::NodeDef nextKey = next->getNodeForEngine(index);
      if (nextKey.color && nextKey.color->interpolate)
        node.color = blendColor(*node.color, *nextKey.color, blendT(nodesColor[i], next));
    }
    if (const Effect::Frame* next = nodesPosScaleNext[i]) {
      // Position has no on/off flag like colour; its interpolation type alone decides, and it is
      // the type stored in the next key.
      const Effect::PosScaleDef to = next->getNodeForEngine(index).posScale.value_or(DEFAULT_POSSCALEDEF);
      const float w = weight(to.interpolate, blendT(nodesPosScale[i], next));
      Effect::PosScaleDef& p = *node.posScale;
      // p was set afresh from the current key above, so blending in place does not build up from
      // step to step. With x going from 0 to 10, EASE_OUT at t = 0.5 gives weight 0.25, so 2.5,
      // rounded to 2.
      p.x = blendRound(p.x, to.x, w);
      p.y = blendRound(p.y, to.y, w);
      p.scaleX = blendRound(p.scaleX, to.scaleX, w);
      p.scaleY = blendRound(p.scaleY, to.scaleY, w);
    }
    if (const Effect::Frame* next = nodesRotateNext[i]) {
      const Effect::RotateDef to = next->getNodeForEngine(index).rotate.value_or(DEFAULT_ROTATEDEF);
      const float w = weight(to.interpolate, blendT(nodesRotate[i], next));
      // Angles are cut toward zero, not rounded, and blended as plain numbers without taking the
      // shorter way round: 350 to 10 passes through 180 at the halfway point.
      node.rotate->angle = static_cast<int>(w * static_cast<float>(to.angle) +
                                            (1 - w) * static_cast<float>(node.rotate->angle));
    }
  }
  searchNextCell();
  // 5. Advance; the end is reported one step after the step that passed the last frame.
  nowFrame += elapsed == -1 ? FrameClock::getRelativeParam60FPS() : elapsed;
  // This is tested before the flag is set below, which gives the delay of one step. With the last
  // frame at 10 and steps of 1, the step from 10 to 11 sets the flag and the step from 11 raises
  // isEndPlaying.
  if (nextFrameIsEnd) {
    nextFrameIsEnd = false;
    isEndPlaying = true;
  }
  if (nowFrame > static_cast<float>(rom->timeline.back().timing)) nextFrameIsEnd = true;
}

// Cells switch without blending. The latest frame at or before nowFrame supplies them, and a node
// it gives no cell keeps the one it has. Stopping at the first later frame requires a timeline
// sorted by timing.
void EffectDrawer::searchNextCell() {
  const Effect::Frame* last = nullptr;
  for (const Effect::Frame& frame : rom->timeline) {
    if (static_cast<float>(frame.timing) > nowFrame) break;
    last = &frame;
  }
  if (!last) return;
  for (const Effect::NodeDef& key : last->nodes)
    if (key.cell && key.index < nodes.size()) nodes[key.index].cell = key.cell;
}

void EffectDrawer::draw(int targetX, int targetY, bool withFlash) {
  if (!rom || !started_) return;
  if (withFlash) {
    const Effect::ColorDef f = premultiplied(screenColor);
    Graphics::DrawFillRect(0, 0, Graphics::ViewportWidth() * 5, Graphics::ViewportHeight() * 5, f.r, f.g, f.b, f.a, 1);
  }
  for (const Effect::NodeDef& node : nodes) {
    if (!node.cell) continue;
    // srcX carries two numbers: the image above the low six bits, the column within them. A value
    // of 70 means image 1, column 6.
    const size_t imageNo = node.cell->srcX >> 6;
    if (imageNo >= images.size()) continue;
    const Image& image = images[imageNo];
    const Effect::PosScaleDef& p = *node.posScale;
    // Scales are percentages: a cell 64 wide at scaleX 150 is drawn 96 wide.
    const int w = static_cast<int>(static_cast<float>(image.sizeX) * static_cast<float>(p.scaleX) / 100.0f);
    const int h = static_cast<int>(static_cast<float>(image.sizeY) * static_cast<float>(p.scaleY) / 100.0f);
    const Effect::ColorDef c = premultiplied(*node.color);
    // Taking off half the scaled size puts the chip's middle on the node's position, so a node
    // grows and shrinks around its centre.
    Graphics::DrawChipImage(image.texId, targetX + p.x - w / 2, targetY + p.y - h / 2, w, h, node.cell->srcX & 63,
                            node.cell->srcY, c.r, c.g, c.b, c.a, static_cast<float>(node.rotate->angle), 1);
  }
}

void EffectDrawer::drawFlash() {
  const Effect::ColorDef f = premultiplied(screenColor);
  Graphics::DrawFillRect(0, 0, Graphics::ViewportWidth(), Graphics::ViewportHeight(), f.r, f.g, f.b, f.a, 1);
}

// The tint is handed on with straight colours, not multiplied by its alpha as the screen flash is
// when drawn.
xna::Color EffectDrawer::getNowTargetColor() {
  tmpColor = xna::Color(targetColor.r, targetColor.g, targetColor.b, targetColor.a);
  return tmpColor;
}

std::vector<EffectDrawer::NodeState> EffectDrawer::getAvailableNodePosList() const {
  std::vector<NodeState> out;
  if (!rom) return out;
  // update has already advanced nowFrame, so with steps of 1 the frame last shown lies at nowFrame
  // - 1: at 6 it is the one with timing 5. Only an exact match counts; with a fractional nowFrame
  // hasPosScale stays false for every node.
  const Effect::Frame* before = nullptr;
  for (const Effect::Frame& frame : rom->timeline) {
    if (static_cast<float>(frame.timing) >= nowFrame) break;
    if (static_cast<float>(frame.timing) == nowFrame - 1) {
      before = &frame;
      break;
    }
  }
  for (const Effect::NodeDef& node : nodes) {
    if (!node.cell) continue;
    const Effect::PosScaleDef& p = *node.posScale;
    out.push_back({node.index, p.x, p.y, p.scaleX, p.scaleY,
                   before != nullptr && hasNodeKey(*before, node.index, &Effect::NodeDef::posScale)});
  }
  return out;
}

// Can be called repeatedly, since the lists are emptied after their contents are given back.
void EffectDrawer::finalize() {
  rom = nullptr;
  for (const Image& image : images) Graphics::UnloadImage(image.texId);
  images.clear();
  // Goes through the full list, not the playing copy, from which update has removed the entries
  // already passed. Each loaded id is thus given back once per load.
  for (const SeTiming& se : seTimingList)
    if (se.id != -1) Audio::UnloadSound(se.id);
  seTimingList.clear();
  seTimingListForPlay.clear();
  // The tracks point into the forgotten record: a loaded record plays only once rewound.
  started_ = false;
  nodes.clear();
  nodesColor.clear(), nodesPosScale.clear(), nodesRotate.clear();
  nodesColorNext.clear(), nodesPosScaleNext.clear(), nodesRotateNext.clear();
  screenFlash = targetFlash = screenFlashNext = targetFlashNext = nullptr;
}

}  // namespace Orvel::Engine
