/*
 * Turns a named pad part into a tinted, scaled draw from one of two strip images. The strips sit
 * in a shared static list that GetData indexes by File value; getChip joins a part's fixed table
 * row with its loaded strip, and getSize and draw both work from that result. Image ids come from
 * the facade in force when initialize runs, so setGraphics belongs before it. Until the strips are
 * loaded, draw does nothing.
 */
#include "binding/resource_image.h"

#include <algorithm>
#include <cmath>

#include "binding/chip_graphics.h"
#include "binding/pad_chip_graphics.h"

namespace ResourceManager {

namespace {

ChipGraphics* sGraphics = nullptr;

struct PartRow {
  Image::File file;
  int column;
  int cellsWide, cellsHigh;
  float scaleX, scaleY;
  VantorMath::Vector4 color;
};

// Channels run from 0 to 255 and w is the opacity, so 102 draws the pad at 102 / 255 = 40 percent.
constexpr VantorMath::Vector4 kPadColor(255, 255, 255, 102);
constexpr float kB = 0.75f;  // the common scale of the second strip

// Columns and widths count cells, not pixels. The second strip's widths 4 + 2 + 2 + 2 + 1 + 1 fill
// the 12 columns that initialize divides it into, so widening a part shifts those after it.
PartRow row(Image::Parts p) {
  using F = Image::File;
  switch (p) {
    case Image::Parts::STICK:
      return {F::VRCtrlParts, 0, 1, 1, 1, 1, kPadColor};
    case Image::Parts::CHECK:
      return {F::VRCtrlParts, 1, 1, 1, 1, 1, kPadColor};
    case Image::Parts::MENU:
      return {F::VRCtrlParts, 2, 1, 1, 1, 1, kPadColor};
    case Image::Parts::CAMERA:
      return {F::VRCtrlParts, 3, 1, 1, 1, 1, kPadColor};
    case Image::Parts::STICK_CENTER:
      return {F::VRCtrlParts, 4, 1, 1, 1, 1, kPadColor};
    case Image::Parts::DASH:
      return {F::VRCtrlParts, 5, 1, 1, 1, 1, kPadColor};
    case Image::Parts::SLIDER:
      return {F::VRCtrlPartsB, 0, 4, 1, kB * 0.8f, kB, kPadColor};
    case Image::Parts::SLIDER_CENTER:
      return {F::VRCtrlPartsB, 4, 2, 1, kB, kB, kPadColor};
    case Image::Parts::FPS:
      return {F::VRCtrlPartsB, 6, 2, 1, kB, kB, kPadColor};
    case Image::Parts::RESET:
      return {F::VRCtrlPartsB, 8, 2, 1, kB, kB, kPadColor};
    case Image::Parts::MINUS:
      return {F::VRCtrlPartsB, 10, 1, 1, kB, kB, kPadColor};
    case Image::Parts::PLUS:
      return {F::VRCtrlPartsB, 11, 1, 1, kB, kB, kPadColor};
    case Image::Parts::None:
      break;
  }
  return {F::None, 0, 1, 1, 1, 1, VantorMath::Vector4(255, 255, 255, 255)};
}

// Clamping comes before the cast because converting an out-of-range float to uint8_t is undefined;
// 300 gives 255 and 80.9 gives 80.
uint8_t toByte(float v) { return static_cast<uint8_t>(std::clamp(std::trunc(v), 0.0f, 255.0f)); }

}  // namespace

void Image::setGraphics(ChipGraphics* graphics) { sGraphics = graphics; }

void Image::reset() {
  sData.clear();
  sGraphics = nullptr;
}

ChipGraphics& Image::graphics() { return sGraphics ? *sGraphics : PadChipGraphics::instance(); }

bool Image::Data::Load(const std::string& inFileName, int inDivX, int inDivY) {
  // Releases the previous image first, so loading again does not leave its id behind.
  Unload();
  mId = graphics().LoadImageDiv(inFileName, inDivX, inDivY);
  if (mId < 0) return false;
  mSize = VantorMath::Vector2(static_cast<float>(graphics().GetDivWidth(mId)),
                              static_cast<float>(graphics().GetDivHeight(mId)));
  return true;
}

void Image::Data::Unload() {
  if (mId >= 0) {
    graphics().UnloadImage(mId);
    mId = -1;
  }
}

void Image::initialize() {
  if (!sData.empty()) return;
  // Fills index 0 for File::None, which puts the first strip loaded at index 1.
  sData.push_back(std::make_unique<Data>());
  auto a = std::make_unique<Data>();
  if (a->Load("VRCtrlParts.png", 6, 1)) sData.push_back(std::move(a));
  auto b = std::make_unique<Data>();
  if (b->Load("VRCtrlPartsB.png", 12, 1)) sData.push_back(std::move(b));
}

void Image::finalize() {
  for (size_t i = 1; i < sData.size(); ++i) sData[i]->Unload();
}

Image::Data* Image::GetData(File inFile) {
  size_t i = static_cast<size_t>(inFile);
  return i < sData.size() ? sData[i].get() : nullptr;
}

void Image::getChip(Parts inParts, Data*& outData, VantorMath::Vector2& outPos, VantorMath::Vector2& outSize,
                    VantorMath::Vector2& outScale, VantorMath::Vector4& outColor) {
  PartRow r = row(inParts);
  outData = r.file == File::None ? nullptr : GetData(r.file);
  outPos = VantorMath::Vector2(static_cast<float>(r.column), 0);
  outSize = VantorMath::Vector2(static_cast<float>(r.cellsWide), static_cast<float>(r.cellsHigh));
  outScale = VantorMath::Vector2(r.scaleX, r.scaleY);
  outColor = r.color;
}

// With a 64 x 64 cell, SLIDER is 64 * 4 * 0.6 = 153.6 wide and 64 * 1 * 0.75 = 48 high; draw cuts
// the fraction off, this keeps it.
VantorMath::Vector2 Image::getSize(Parts inParts) {
  Data* data = nullptr;
  VantorMath::Vector2 pos, size, scale;
  VantorMath::Vector4 color;
  getChip(inParts, data, pos, size, scale, color);
  if (!data) return {};
  return data->Size() * size * scale;
}

VantorMath::Vector4 Image::getColor(Parts inParts) { return row(inParts).color; }

void Image::draw(Parts inParts, VantorMath::Vector3 inPos, float inAngle,
                 const std::optional<VantorMath::Vector4>& inColor) {
  if (inParts == Parts::None) return;
  Data* data = nullptr;
  VantorMath::Vector2 pos, size, scale;
  VantorMath::Vector4 def;
  getChip(inParts, data, pos, size, scale, def);
  if (!data) return;  // the strip never loaded
  // A caller's colour replaces the default whole, opacity included; the two are not multiplied.
  VantorMath::Vector4 c = inColor ? *inColor : def;
  VantorMath::Vector2 dest = data->Size() * size * scale;
  // The colour is premultiplied by opacity: red 200 at opacity 102 goes out as 102 * 200 / 255 =
  // 80.
  graphics().DrawChipImage(data->Id(), static_cast<int>(std::trunc(inPos.x)), static_cast<int>(std::trunc(inPos.y)),
                           static_cast<int>(std::trunc(dest.x)), static_cast<int>(std::trunc(dest.y)),
                           static_cast<int>(pos.x), 0, toByte(c.w * c.x / 255), toByte(c.w * c.y / 255),
                           toByte(c.w * c.z / 255), toByte(c.w), static_cast<int>(std::trunc(inAngle)),
                           static_cast<int>(std::trunc(inPos.z)), static_cast<int>(size.x), static_cast<int>(size.y));
}

}  // namespace ResourceManager
