/*
 * Turns a chip's file name or its stored flag byte into terrain attributes, and derives the
 * category from the folder. Loading reads the base part first; if bytes remain, the flag byte
 * decides the attributes, otherwise getChipInfo parses the file name. That parser reads path and
 * category, so both have to be in place before it runs. Saving writes the flag byte every time, so
 * a chip loaded from its name is stored with explicit attributes.
 */
#include "data/map_chip.h"

#include <charconv>
#include <limits>

#include "data/file_util.h"

namespace Orvel::Common::Rom {

namespace {

// Bit values of the stored byte, shared by load and save; changing one would alter the meaning of
// records already written. A walkable stair is 1 + 16 = 17.
enum : std::uint8_t {
  FLAG_WALKABLE = 1,
  FLAG_SQUARE = 2,
  FLAG_LIQUID = 4,
  FLAG_WAVE = 8,
  FLAG_STAIR = 16,
  FLAG_SLOPE = 32,
  FLAG_POISON = 64
};

}  // namespace

std::string mapResourceCategory(const ResourceItem& item, const std::string& path) {
  std::string dir = FileUtil::getDirName(path);
  std::size_t slash = dir.rfind('/');
  std::string category = slash == std::string::npos ? dir : dir.substr(slash + 1);
  if (item.isSystemResource()) category += "_sys";
  return category;
}

// value is written only on success, which lets getChipInfo keep its preset 0 when the text is no
// number.
bool parseChipNumber(std::string_view text, std::int32_t& value) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return false;
  // Parsed in 64 bits so that -2147483648 is accepted: its digits exceed the int32 maximum until
  // the sign is applied.
  std::int64_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // Trailing characters fail the parse, so "12a" is no number.
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  if (negative) v = -v;
  if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) return false;
  value = static_cast<std::int32_t>(v);
  return true;
}

MapChip::MapChip() { getChipInfo(); }

void MapChip::setPath(const std::string& newPath) {
  ResourceItem::setPath(newPath);
  category = mapResourceCategory(*this, newPath);
}

void MapChip::load(BinaryReader& r) {
  ResourceItem::load(r);
  // Older chips end after the path and take everything from the file name.
  if (r.Remaining() == 0) {
    getChipInfo();
    return;
  }
  std::uint8_t flags = r.ReadByte();
  walkable = flags & FLAG_WALKABLE;
  squareShape = flags & FLAG_SQUARE;
  liquid = flags & FLAG_LIQUID;
  wave = flags & FLAG_WAVE;
  stair = flags & FLAG_STAIR;
  slope = flags & FLAG_SLOPE;
  poison = flags & FLAG_POISON;
  // type isn't stored; it follows from the two flags.
  type = stair || slope ? ChipType::STAIR_OR_SLOPE : ChipType::TERRAIN;
}

void MapChip::save(BinaryWriter& w) {
  ResourceItem::save(w);
  std::uint8_t flags = 0;
  if (walkable) flags |= FLAG_WALKABLE;
  if (squareShape) flags |= FLAG_SQUARE;
  if (liquid) flags |= FLAG_LIQUID;
  if (wave) flags |= FLAG_WAVE;
  if (stair) flags |= FLAG_STAIR;
  if (slope) flags |= FLAG_SLOPE;
  if (poison) flags |= FLAG_POISON;
  w.WriteByte(flags);
}

void MapChip::getChipInfo() {
  walkable = true;
  const std::string file = FileUtil::getFileName(path);
  std::size_t p = file.find('_');
  // Without a "_" there is nothing to split: the chip stays walkable and its other fields are
  // untouched.
  if (p == std::string::npos) return;
  std::size_t e = file.find('_', p + 1);
  if (e == std::string::npos) e = file.find('.', p + 1);
  // A name without a second separator or an extension runs to its end.
  if (e == std::string::npos) e = file.size();

  // "12_grass_sq.png" is split at 2 and 8 into number 12 and name "grass".
  std::string_view number = std::string_view(file).substr(0, p);
  std::size_t nameStart = p + 1;
  bool numbered = false;
  if (!number.empty()) {
    std::int32_t value = 0;
    numbered = parseChipNumber(number, value);
    _index = value;  // a failed parse leaves 0
  }
  if (!numbered) {
    // No number: the chip's own name is what comes before the first "_".
    e = p;
    nameStart = 0;
  }
  if (category == "artifact") _index += 100;

  std::string chipName = file.substr(nameStart, e - nameStart);
  if (chipName.empty()) return;
  type = ChipType::TERRAIN;
  name = chipName;
  // Tags are plain substrings searched from the name's start, past the number's separator:
  // "12_stone.png" has no "_st", while "12_big_stone.png" has one and counts as a stair.
  auto has = [&](const char* tag) { return file.find(tag, nameStart) != std::string::npos; };
  walkable = !has("_uw");
  squareShape = has("_sq");
  liquid = has("_lq");
  wave = has("_wv");
  stair = has("_st");
  slope = has("_sl");
  if (slope || stair) type = ChipType::STAIR_OR_SLOPE;
}

void MapChip::describe(FieldSink& s) const {
  ResourceItem::describe(s);
  s.integer("type", static_cast<std::int64_t>(type));
  s.text("category", category);
  s.integer("_index", _index);
  s.boolean("squareShape", squareShape);
  s.boolean("walkable", walkable);
  s.boolean("liquid", liquid);
  s.boolean("wave", wave);
  s.boolean("stair", stair);
  s.boolean("slope", slope);
  s.boolean("poison", poison);
}

}  // namespace Orvel::Common::Rom
