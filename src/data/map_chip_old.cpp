/*
 * Stores the legacy chip bank's attribute bytes and turns lists of file names into chip and stair
 * entries. The listing functions work on names handed to them: parseLegacyName splits each into
 * number, name and tag start or rejects it, and hasTag then reads the attributes. Rejected names
 * are skipped, so results keep the input order but may be shorter.
 */
#include "data/map_chip_old.h"

#include <optional>

#include "data/file_util.h"
#include "data/map_chip.h"

namespace Orvel::Common::Rom {

namespace {

struct LegacyName {
  std::string name;
  std::int32_t number = 0;
  std::size_t tagsFrom = 0;  // where the attribute tags are searched
};

bool isPng(std::string_view file) {
  // The last dot counts and case doesn't: "1_a.PNG" passes, "1_a.png.bak" doesn't.
  std::size_t dot = file.rfind('.');
  if (dot == std::string_view::npos) return false;
  return FileUtil::toLower(file.substr(dot)) == ".png";
}

// "<number>_<name>[_tags].png"; none when the file does not follow it.
std::optional<LegacyName> parseLegacyName(std::string_view file) {
  if (!isPng(file)) return std::nullopt;
  // "12_grass_sq.png" gives number 12, name "grass" and tagsFrom 3.
  std::size_t p = file.find('_');
  if (p == std::string_view::npos) return std::nullopt;
  std::size_t e = file.find('_', p + 1);
  if (e == std::string_view::npos) e = file.find('.', p + 1);
  if (e == std::string_view::npos) e = file.size();
  LegacyName out;
  out.name = std::string(file.substr(p + 1, e - p - 1));
  if (out.name.empty()) return std::nullopt;
  // A number is required here, so "grass_sq.png" is rejected, where MapChip::getChipInfo would
  // take "grass" as the name.
  if (!parseChipNumber(file.substr(0, p), out.number)) return std::nullopt;
  out.tagsFrom = p + 1;
  return out;
}

bool hasTag(std::string_view file, std::size_t from, std::string_view tag) {
  return file.find(tag, from) != std::string_view::npos;
}

}  // namespace

void MapChipOld::load(BinaryReader& r) {
  ResourceItem::load(r);
  std::int32_t count = r.ReadInt32();
  // At most ATTRIBUTE_COUNT bytes are asked for; a shorter stored list leaves the remaining
  // entries as they were.
  std::vector<std::uint8_t> bytes = r.ReadBytes(std::min(count, ATTRIBUTE_COUNT));
  std::copy(bytes.begin(), bytes.end(), attributes.begin());
  // Surplus bytes are skipped so later reads start in the right place, capped at the end of the
  // data: 8 surplus with 3 left moves by 3.
  if (count > ATTRIBUTE_COUNT) r.Seek(r.Position() + std::min<std::int64_t>(count - ATTRIBUTE_COUNT, r.Remaining()));
}

void MapChipOld::save(BinaryWriter& w) {
  ResourceItem::save(w);
  // The count written is fixed, so a record read with a longer or shorter list is saved at this
  // length.
  w.WriteInt32(ATTRIBUTE_COUNT);
  w.WriteBytes(attributes);
}

void MapChipOld::describe(FieldSink& s) const {
  ResourceItem::describe(s);
  s.beginList("attributes");
  for (std::uint8_t a : attributes) s.integer("", a);
  s.endList();
}

std::vector<ChipItemInfoOld> MapChipOld::getChipPathList() const {
  auto chips = chipsFromListing(path + "\\terrain", {}, 0, ChipItemInfoOld::ChipTypeOld::TERRAIN);
  auto artifacts = chipsFromListing(path + "\\artifact", {}, 100, ChipItemInfoOld::ChipTypeOld::ARTIFACT);
  chips.insert(chips.end(), artifacts.begin(), artifacts.end());
  return chips;
}

std::vector<StairItemInfoOld> MapChipOld::getStairPathList() const { return stairsFromListing(path + "\\stair", {}); }

std::vector<ChipItemInfoOld> MapChipOld::chipsFromListing(std::string_view folder,
                                                          const std::vector<std::string>& fileNames,
                                                          std::int32_t offset, ChipItemInfoOld::ChipTypeOld type) {
  std::vector<ChipItemInfoOld> out;
  for (const auto& file : fileNames) {
    std::optional<LegacyName> n = parseLegacyName(file);
    if (!n) continue;
    ChipItemInfoOld info;
    info.path = std::string(folder) + "\\" + file;
    info.name = n->name;
    // The offset shifts a folder's numbers into their own range: with 100, file number 5 becomes
    // index 105.
    info.index = n->number + offset;
    info.walkable = !hasTag(file, n->tagsFrom, "_uw");
    info.squareShape = hasTag(file, n->tagsFrom, "_sq");
    info.liquid = hasTag(file, n->tagsFrom, "_lq");
    info.wave = hasTag(file, n->tagsFrom, "_wv");
    info.type = type;
    out.push_back(std::move(info));
  }
  return out;
}

std::vector<StairItemInfoOld> MapChipOld::stairsFromListing(std::string_view folder,
                                                            const std::vector<std::string>& fileNames) {
  std::vector<StairItemInfoOld> out;
  for (const auto& file : fileNames) {
    std::optional<LegacyName> n = parseLegacyName(file);
    if (!n) continue;
    StairItemInfoOld info;
    info.path = std::string(folder) + "\\" + file;
    info.name = n->name;
    info.index = n->number;
    // An entry without "_st" is kept, with stair false.
    info.stair = hasTag(file, n->tagsFrom, "_st");
    out.push_back(std::move(info));
  }
  return out;
}

}  // namespace Orvel::Common::Rom
