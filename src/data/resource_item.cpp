/*
 * Turns the path text of an asset record into a resolved data path, and back into text when the
 * record is written. load takes the source from the thread's current mode, lets a "dlc:" or "sys:"
 * prefix override it and hands the rest to setPath, which picks the root by source and finishes in
 * resolveInPackage. Source and pack GUID must therefore be settled before setPath runs.
 */
#include "data/resource_item.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "data/catalog.h"
#include "data/console_log.h"
#include "data/resource_path.h"

namespace Orvel::Common::Rom {

namespace {

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

}  // namespace

void ResourceItem::load(BinaryReader& reader) {
  source = sCurrentSourceMode;
  RomItem::load(reader);
  std::string stored = reader.ReadString();
  if (startsWith(stored, DLC_PREFIX)) {
    // "dlc:" + 36-character GUID + "|" + path. Anything shorter or not of that shape is
    // damaged data: the record keeps what was read so far and no path.
    constexpr std::size_t guidAt = DLC_PREFIX.size();
    // 4 prefix characters and 36 of GUID put the separator at index 40 and the path at 41.
    constexpr std::size_t separatorAt = guidAt + Catalog::GUID_STR_SIZE;
    std::optional<Guid> pack;
    // The size is tested first because substr throws when its start lies past the end.
    if (stored.size() > separatorAt && stored.substr(separatorAt, DLC_SEPARATER.size()) == DLC_SEPARATER)
      pack = Guid::Parse(std::string_view(stored).substr(guidAt, Catalog::GUID_STR_SIZE));
    if (!pack) {
      throw FormatError(kindName() + " \"" + name + "\": the stored path \"" + stored +
                        "\" starts with \"dlc:\" but is not \"dlc:\" + a pack GUID + \"|\" + a path.");
    }
    source = ResourceSource::RES_DLC;
    dlcGuid = *pack;
    stored = stored.substr(separatorAt + DLC_SEPARATER.size());
  } else if (startsWith(stored, SYS_PREFIX)) {
    source = ResourceSource::RES_SYSTEM_CUSTOMIZED;
    stored = stored.substr(SYS_PREFIX.size());
  }
  setPath(stored);
}

// The prefixed forms use relatedPath, since path already carries the root that load would add
// again.
std::string ResourceItem::storedPath() const {
  switch (source) {
    case ResourceSource::RES_DLC:
      return std::string(DLC_PREFIX) + dlcGuid.ToString() + std::string(DLC_SEPARATER) + relatedPath;
    case ResourceSource::RES_SYSTEM_CUSTOMIZED:
      return std::string(SYS_PREFIX) + relatedPath;
    default:
      return path;
  }
}

void ResourceItem::save(BinaryWriter& writer) {
  RomItem::save(writer);
  writer.WriteString(storedPath());
}

void ResourceItem::setPath(const std::string& newPath) {
  std::string p = newPath;
  // "a.png" becomes ".\a.png"; text that already starts this way is left alone, so saving and
  // reloading does not stack prefixes.
  if (!startsWith(p, ".\\")) {
    p = ".\\" + p;
    ConsoleLog::writeLine(p);
  }
  switch (source) {
    case ResourceSource::RES_SYSTEM:
    case ResourceSource::RES_SYSTEM_CUSTOMIZED:
      relatedPath = p;
      p = Catalog::sCommonResourceDir.value_or("") + p;
      break;
    case ResourceSource::RES_DLC:
      // A pack GUID parsed by load wins; an empty one takes the pack being read.
      if (dlcGuid.isEmpty()) dlcGuid = sCurrentSourceGuid;
      relatedPath = p;
      if (const Catalog::DlcInfo* pack = Catalog::findDlc(dlcGuid)) {
        p = pack->path + "/" + relatedPath;
      } else {
        // The pack is not installed: the path is taken as one of the game's own.
        dlcGuid = Guid();
        source = ResourceSource::RES_USER;
      }
      break;
    case ResourceSource::RES_USER:
      break;  // relative: the file system resolves it against the game's folder
  }
  // path is assigned first because resolveInPackage reads it and may replace it.
  path = std::move(p);
  resolveInPackage(*this);
}

std::string ResourceItem::kindName() const {
  // typeid on the dereferenced object yields the derived class, so a Resource::Monster is named
  // "Monster".
  const char* mangled = typeid(*this).name();
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string full = status == 0 && demangled != nullptr ? demangled : mangled;
  // __cxa_demangle allocates with malloc; free also accepts the null of a failed call.
  std::free(demangled);
  std::size_t cut = full.rfind("::");
  return cut == std::string::npos ? full : full.substr(cut + 2);
}

void ResourceItem::describe(FieldSink& sink) const {
  sink.text("path", path);
  sink.integer("source", static_cast<int>(source));
  sink.text("relatedPath", relatedPath);
  sink.guid("dlcGuid", dlcGuid);
}

std::string pathExtension(std::string_view path) {
  std::size_t slash = path.find_last_of("/\\");
  std::size_t dot = path.rfind('.');
  // A dot before the last slash belongs to a folder: "v1.2/hero" has no extension.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
  return std::string(path.substr(dot));
}

std::string changeExtension(std::string_view path, std::string_view ext) {
  std::string ownExt = pathExtension(path);
  return std::string(path.substr(0, path.size() - ownExt.size())) + std::string(ext);
}

}  // namespace Orvel::Common::Rom
