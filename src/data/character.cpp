/*
 * Reads, writes and describes animated image records and the characters built on them; a character
 * is one such record plus a list of motion sheets. Loading takes the stored sheets first, then
 * searches for sheets that the list lacks. The load and save methods must handle the same fields
 * in the same order. The path's extension decides the display type, which in turn decides whether
 * sheets are searched for and which files are reported.
 */
#include "data/character.h"

#include "data/console_log.h"
#include "data/resource_path.h"

namespace Orvel::Common::Rom {

namespace {
// Bytes outside a to z pass unchanged, so the result does not depend on the locale.
std::string upperAscii(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}
}  // namespace

// ---------------------------------------------------------------- Character2DAnimSet

void Character2DAnimSet::load(BinaryReader& reader) {
  ResourceItem::load(reader);
  animationFrame = reader.ReadInt32();
  animationSpeed = reader.ReadInt32();
  directionType = static_cast<DirectionType>(reader.ReadInt32());
  animationType = static_cast<AnimationType>(reader.ReadInt32());
}

void Character2DAnimSet::save(BinaryWriter& writer) {
  ResourceItem::save(writer);
  writer.WriteInt32(animationFrame);
  writer.WriteInt32(animationSpeed);
  writer.WriteInt32(static_cast<std::int32_t>(directionType));
  writer.WriteInt32(static_cast<std::int32_t>(animationType));
}

void Character2DAnimSet::describe(FieldSink& sink) const {
  ResourceItem::describe(sink);
  sink.integer("animationFrame", animationFrame);
  sink.integer("animationSpeed", animationSpeed);
  sink.integer("directionType", static_cast<int>(directionType));
  sink.integer("animationType", static_cast<int>(animationType));
}

// Any other value, even a number from a file that matches no enumerator, gives 1, so the result is
// never zero.
int Character2DAnimSet::getDivY() const {
  switch (directionType) {
    case DirectionType::DIRTYPE_8:
      return 8;
    case DirectionType::DIRTYPE_4:
      return 4;
    default:
      return 1;
  }
}

// ---------------------------------------------------------------- Character

void Character::setPath(const std::string& newPath) {
  Character2DAnimSet::setPath(newPath);
  // A search during the base read would run before the stored sheets are in the list and add them
  // a second time.
  if (!loading) searchSubItems();
}

void Character::load(BinaryReader& reader) {
  loading = true;
  try {
    Character2DAnimSet::load(reader);
  } catch (...) {
    // Left set, the flag would stop every later path change from searching.
    loading = false;
    throw;
  }
  loading = false;

  std::int32_t count = reader.ReadInt32();
  // A negative count reads no sheets, and one too large stops when the data runs out.
  for (std::int32_t i = 0; i < count && reader.RemainingPresent() > 0; ++i) {
    auto sub = std::make_unique<Character2DAnimSet>();
    std::int64_t chunkAt = reader.Position();
    try {
      RomItem::readChunk(reader, *sub);
    } catch (const FileNotFoundError&) {
      // Only this motion sheet is dropped; go on after its chunk.
      reader.Seek(chunkAt);
      // The length leaves out its own four bytes: for a chunk at 100 with length 40, reading it
      // moves to 104 and the seek goes to 144.
      std::int32_t n = reader.ReadInt32();
      reader.Seek(reader.Position() + n);
      ConsoleLog::writeLine("Not Found : " + sub->path);
      continue;
    }
    if (reader.Position() > reader.Length()) break;  // a chunk longer than the data: not read
    subItemList.push_back(std::move(sub));
  }
  resolution = reader.ReadSingle();
  // Searching last lets stored sheets keep their own frame and speed values.
  searchSubItems();
}

void Character::save(BinaryWriter& writer) {
  // This changes the sheets in memory too, not just the written data.
  if (source == ResourceSource::RES_SYSTEM_CUSTOMIZED)
    for (auto& sub : subItemList) sub->source = ResourceSource::RES_SYSTEM_CUSTOMIZED;
  Character2DAnimSet::save(writer);
  writer.WriteInt32(static_cast<std::int32_t>(subItemList.size()));
  for (auto& sub : subItemList) RomItem::writeChunk(writer, *sub);
  writer.WriteSingle(resolution);
}

void Character::describe(FieldSink& sink) const {
  Character2DAnimSet::describe(sink);
  sink.beginList("subItemList");
  for (const auto& sub : subItemList) sink.chunk("", *sub);
  sink.endList();
  sink.number("resolution", resolution);
}

Character2DAnimSet::DisplayType Character::getDisplayType() const {
  std::string ext = upperAscii(pathExtension(path));
  // The extension is upper case by now, so ".fbx" matches; an unknown or absent one means a
  // billboard.
  if (ext == ".FBX") return DisplayType::MODEL;
  if (ext == ".PTCL") return DisplayType::PARTICLE;
  return DisplayType::BILLBOARD;
}

std::vector<std::string> Character::getPathList() const {
  std::vector<std::string> out{path};
  for (const auto& sub : subItemList) out.push_back(sub->path);
  return out;
}

std::vector<std::string> Character::getRelatedFiles() const {
  switch (getDisplayType()) {
    case DisplayType::BILLBOARD:
      return getPathList();
    case DisplayType::MODEL:
      return {};
    default:
      // The particle's texture files live on the editor's desktop file system.
      return {path};
  }
}

void Character::searchSubItems() {
  if (isSystemResource() || getDisplayType() != DisplayType::BILLBOARD) return;
  for (const std::string& file : findMotionSheets(*this)) {
    bool known = false;
    // Sheets added earlier in this loop are compared too, so repeated searches add no duplicates.
    for (const auto& sub : subItemList) known = known || samePathIgnoringCase(sub->path, file);
    if (known) continue;
    auto sub = std::make_unique<Character2DAnimSet>();
    sub->name = motionName(*this, file);
    // A found file has no stored record, so it starts with the character's own values.
    sub->source = source;
    sub->animationFrame = animationFrame;
    sub->animationSpeed = animationSpeed;
    sub->animationType = animationType;
    sub->directionType = directionType;
    sub->setPath(file);
    subItemList.push_back(std::move(sub));
  }
}

}  // namespace Orvel::Common::Rom
