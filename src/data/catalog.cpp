/*
 * Turns record files into a catalog of owned records and writes such files back. Reading has two
 * halves: readFile parses the bytes into a ParsedFile without touching the catalog's tables, and
 * addFile then logs, registers and sets aside what it holds. itemList owns the records in order,
 * itemDic finds them by GUID through plain pointers, and gameSettings points at one of them, so
 * code that frees or replaces a record must keep all three in step. Records whose asset file is
 * missing live in separate tables.
 */
#include "data/catalog.h"

#include <cxxabi.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>

#include "data/console_log.h"
#include "data/event.h"
#include "data/script.h"
#include "host/log.h"

namespace Orvel::Common {

namespace {

// A block whose declared length runs past the data reads as the data followed by zeros.
// The zero tail is bounded (at most the bytes present, or 256), so a forged length never
// makes a reader run longer than a small multiple of the file's own size; a well-formed
// file never reaches past its data, so it reads the same.
constexpr std::int64_t kMinZeroTail = 256;

ByteView boundedView(const BinaryReader& reader, std::int64_t n) {
  ByteView v = reader.view(n);
  std::int64_t missing = n - v.present;
  // With 100 bytes present, a declared 1,000,000 becomes 356 (100 + 256); with 4,000 present it
  // becomes 8,000. A block that is wholly there has nothing missing and keeps its length.
  v.length = v.present + std::min(missing, std::max(v.present, kMinZeroTail));
  return v;
}

std::string prefixed(std::string_view fileName, const std::string& line) {
  if (fileName.empty()) return line;
  return std::string(fileName) + ": " + line;
}

std::string fullClassName(const Rom::RomItem& item) {
  const char* mangled = typeid(item).name();
  int status = 0;
  // The demangled name is allocated with malloc and must be freed here. On failure the result is
  // null, which free accepts, and the mangled name is used.
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && demangled != nullptr ? demangled : mangled;
  std::free(demangled);
  for (std::size_t p; (p = name.find("::")) != std::string::npos;) name.replace(p, 2, ".");
  return name;
}

// Built on first use and then shared. The map points at the entries of recordTypes(), so they must
// outlive it; if two entries had one signature, the first would win.
const std::unordered_map<std::int16_t, const RecordType*>& bySignature() {
  static const auto map = [] {
    std::unordered_map<std::int16_t, const RecordType*> m;
    for (const auto& t : recordTypes()) m.emplace(t.signature, &t);
    return m;
  }();
  return map;
}

// Keyed by the exact class: a class derived from a registered one is not found unless it has an
// entry of its own.
const std::unordered_map<std::type_index, const RecordType*>& byClass() {
  static const auto map = [] {
    std::unordered_map<std::type_index, const RecordType*> m;
    for (const auto& t : recordTypes()) m.emplace(t.type, &t);
    return m;
  }();
  return map;
}

// Exactly a tombstone (not a class derived from it).
bool isTombstone(const Rom::RomItem& item) { return typeid(item) == typeid(Rom::IgnoreItem); }

// Same file, letter case aside: both made absolute and folded, then upper-cased.
std::string comparablePath(std::string_view path) {
  std::string p(path);
  // Done first, because where a backslash is an ordinary file name character it would not split
  // the path.
  std::replace(p.begin(), p.end(), '\\', '/');
  std::error_code ec;
  std::filesystem::path abs = std::filesystem::absolute(std::filesystem::path(p), ec);
  // Folding "." and ".." is purely textual, so links are not followed. From /game, both
  // "res\a.png" and "./res/A.png" end up as /GAME/RES/A.PNG. If no absolute path can be made, the
  // relative one is compared.
  std::string s = (ec ? std::filesystem::path(p) : abs).lexically_normal().generic_string();
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

Catalog::Catalog() = default;

Catalog::~Catalog() {
  // Another catalog may have become the instance meanwhile; its registration must survive.
  if (sInstance == this) sInstance = nullptr;
}

// ---------------------------------------------------------------- reading one file

int Catalog::load(std::span<const std::uint8_t> file, OVERWRITE_RULES overwrite, std::string_view fileName) {
  ParsedFile parsed = readFile(file, fileName);
  return addFile(parsed, overwrite);
}

// Reads with the calling thread's reading state and touches nothing else shared: the
// records, the log lines and what the catalog takes from the file are handed back.
Catalog::ParsedFile Catalog::readFile(std::span<const std::uint8_t> file, std::string_view fileName) {
  ParsedFile out;
  ConsoleLog::Capture log;
  host::LogCapture hostLog;
  // The normal exits go through here, so logs and the last record's identity are handed back even
  // after an error. It moves out away, so nothing may use out afterwards.
  auto finish = [&](int result) {
    out.result = result;
    out.log = log.take();
    out.hostLog = std::move(hostLog.lines());
    out.lastGuid = BinaryReaderWrapper::currentGuid;
    out.lastEventGuid = BinaryReaderWrapper::currentEventGuid;
    out.lastEventName = BinaryReaderWrapper::currentEventName;
    return std::move(out);
  };
  try {
    BinaryReaderWrapper reader(file);
    std::vector<std::uint8_t> magic = reader.ReadBytes(static_cast<std::int32_t>(ROM_HEADER.size()));
    // ReadBytes returns fewer bytes at the end of the data instead of throwing, so the size is
    // checked before the contents. An empty or short file therefore gives RESULT_ERROR.
    if (magic.size() != ROM_HEADER.size() || std::memcmp(magic.data(), ROM_HEADER.data(), magic.size()) != 0) {
      return finish(RESULT_ERROR);
    }
    out.headerRead = true;

    // System container. Files without a missing-record list run out of data at its count:
    // that is logged and the records follow.
    try {
      std::int32_t length = reader.ReadInt32();
      reader.ReadInt16();  // tag, ignored
      std::int64_t start = reader.Position();
      if (length < 0) {
        ConsoleLog::writeLine(prefixed(fileName, "The system container has a negative length (" +
                                                     std::to_string(length) + "); the file is skipped."));
        resetCurrentRomVersion();
        return finish(RESULT_NOERROR);
      }
      BinaryReaderWrapper container(boundedView(reader, length));
      // The outer reader moves on before the container is parsed, so an error inside it still
      // leaves the reader at the first record.
      reader.Seek(std::min<std::int64_t>(start + length, reader.Length()));
      sRomVersion = container.ReadInt16();
      // Stored before the next read: a container that ends after its two version bytes still
      // passes on its version, while lastUsedSwitch stays unset and addFile leaves the catalog's
      // value alone.
      out.romVersion = sRomVersion;
      out.lastUsedSwitch = container.ReadInt32();
      loadMissingRomList(container);
    } catch (const EndOfStreamError& e) {
      ConsoleLog::writeLine(e.what());
    } catch (const std::exception& e) {
      ConsoleLog::writeLine(prefixed(fileName, std::string("System container: ") + e.what()));
    }
    // True when no version could be read; the records are then parsed under the sRomVersion in
    // force when reading began.
    out.versionFromStart = !out.romVersion;

    // A version above ROM_VERSION is refused before any record is parsed; an equal or lower one
    // goes on.
    if (sRomVersion > ROM_VERSION) {
      resetCurrentRomVersion();
      return finish(RESULT_ERROR);
    }

    int index = 0;
    while (reader.Position() < reader.Length()) {
      std::int64_t headerAt = reader.Position();
      std::int32_t length = 0;
      std::int16_t signature = 0;
      try {
        length = reader.ReadInt32();
        signature = reader.ReadInt16();
      } catch (const EndOfStreamError& e) {
        ConsoleLog::writeLine(e.what());
        if (!fileName.empty())
          ConsoleLog::writeLine(prefixed(fileName, "Record " + std::to_string(index) + " at offset " +
                                                       std::to_string(headerAt) +
                                                       ": the file ends inside its header."));
        break;
      }
      // Only a line about the record names it, so the text is made only then.
      auto where = [&, at = index++] {
        // The number was fixed when the lambda was made, so records of unknown type and one with a
        // negative length are counted too.
        return "Record " + std::to_string(at) + " (signature " + std::to_string(signature) + ") at offset " +
               std::to_string(headerAt);
      };
      if (length < 0) {
        ConsoleLog::writeLine(prefixed(fileName, where() + " has a negative length (" + std::to_string(length) +
                                                     "); the rest of the file is skipped."));
        break;
      }
      std::int64_t payloadAt = reader.Position();
      BinaryReaderWrapper payload(boundedView(reader, length));
      // Moving on before the payload is parsed means that a load that reads 36 of 40 bytes, or
      // fails halfway, still leaves the reader at byte 40. A position past the end simply ends the
      // loop.
      reader.Seek(payloadAt + length);  // the declared length alone decides where the next record starts

      const RecordType* type = getTypeFromSignature(signature);
      // Unknown signatures are passed over without a log line, as the reader already stands at the
      // next header.
      if (type == nullptr) continue;
      std::unique_ptr<Rom::RomItem> item = createItem(type);
      bool keep = true;
      bool missing = false;
      bool stop = false;
      try {
        // The handlers run from the specific types to std::exception, which would otherwise catch
        // them all. Truncated or malformed fields keep the partly read record and go on; a
        // negative length or an unexpected error drops the record and ends the file.
        item->load(payload);
      } catch (const EndOfStreamError& e) {
        ConsoleLog::writeLine(e.what());
        if (!fileName.empty())
          ConsoleLog::writeLine(prefixed(
              fileName, where() + ": its data ends at byte " +
                            std::to_string(std::min<std::int64_t>(payloadAt + payload.Position(), reader.Length())) +
                            "; the record keeps what was read."));
      } catch (const FormatError& e) {
        ConsoleLog::writeLine(e.what());
      } catch (const FileNotFoundError& e) {
        ConsoleLog::writeLine(item->name + " : " + e.what());
        // addFile casts records marked missing to ResourceItem without a check, so other kinds are
        // dropped here.
        keep = dynamic_cast<Rom::ResourceItem*>(item.get()) != nullptr;
        missing = true;
      } catch (const InvalidLengthError& e) {
        keep = false;
        stop = true;
        ConsoleLog::writeLine(prefixed(fileName, where() + ": " + e.what() + " The rest of the file is skipped."));
      } catch (const std::exception& e) {
        keep = false;
        stop = true;
        ConsoleLog::writeLine(
            prefixed(fileName, where() + " could not be read (" + e.what() + "); the rest of the file is skipped."));
      }
      if (keep) {
        // Copied first, because the move in the next line empties item.
        Guid guid = item->guId;
        out.records.push_back({std::move(item), guid, missing});
      }
      if (stop) break;
    }
    // Reached when the record loop ends, even early by a break, but not after a refused header or
    // version. It lets addFile look for the game settings.
    out.takesSettings = true;
    resetCurrentRomVersion();
  } catch (...) {
    // Kept rather than thrown, so that addFile can first register the records read before the
    // failure and then rethrow it to its own caller.
    out.failure = std::current_exception();
  }
  return finish(RESULT_NOERROR);
}

// Adds what one file gave, as reading it here would have: its lines are logged, its
// records registered and its resource records whose files are missing set aside.
int Catalog::addFile(ParsedFile& parsed, OVERWRITE_RULES overwrite) {
  for (const std::string& line : parsed.log) ConsoleLog::writeLine(line);
  for (const std::string& line : parsed.hostLog) host::log(line);
  if (parsed.romVersion) romVersion = *parsed.romVersion;
  if (parsed.lastUsedSwitch) lastUsedSwitch = *parsed.lastUsedSwitch;
  // Room for the file's records at once (a count of records read, never one from the file).
  if (std::size_t wanted = itemList.size() + parsed.records.size(); wanted > itemList.capacity())
    itemList.reserve(std::max(wanted, itemList.capacity() * 2));
  // With a capacity of 1024 the test trips above 896 entries.
  if (std::size_t wanted = itemDic.size() + parsed.records.size(); wanted > itemDic.capacity() * 7 / 8)
    itemDic.reserve(std::max(wanted, itemDic.size() * 2));  // grows by doubling, not once per file
  for (ParsedFile::Record& record : parsed.records) {
    if (!record.missing) {
      addItemWithGuid(std::move(record.item), record.guid, overwrite);
      continue;
    }
    auto* res = static_cast<Rom::ResourceItem*>(record.item.get());
    // The first missing record with a GUID stays; a later one is still owned by parsed.records and
    // is freed when that is cleared below.
    if (missingItemDic.contains(record.guid)) continue;
    // Gives up ownership, since both missing-record tables keep this pointer and clearing
    // parsed.records would otherwise free the object under them.
    record.item.release();
    missingItemDic.emplace(record.guid, res);
    missingItemList.emplace_back(res);
  }
  parsed.records.clear();
  // Comes after the loop, so the records before the failure are in the catalog when the caller
  // sees the exception.
  if (parsed.failure) std::rethrow_exception(parsed.failure);
  // The first settings record in list order wins over whichever one the loop may have set. If
  // there is none, gameSettings stays as it is.
  if (parsed.takesSettings)
    if (auto* first = findFirstItem<Rom::GameSettings>()) gameSettings = first;
  return parsed.result;
}

void Catalog::loadSystemContainer(BinaryReader& reader) {
  sRomVersion = reader.ReadInt16();
  romVersion = sRomVersion;
  lastUsedSwitch = reader.ReadInt32();
}

void Catalog::loadMissingRomList(BinaryReaderWrapper& reader) {
  std::int32_t count = reader.ReadInt32();
  // The entries are read just to step over them; nothing is stored. A count larger than the data
  // ends in the EndOfStreamError of a string read, since readGuid gives an empty GUID instead of
  // throwing. The field order must match saveMissingRomList.
  for (std::int32_t i = 0; i < count; ++i) {
    Util::readGuid(reader);
    reader.ReadString();
    reader.ReadString();
  }
}

void Catalog::reportProgress(const std::string& path) {
  // Without a listener the counter does not advance either.
  if (!sProgressListener) return;
  // The counter is reported before it is raised: at 0 of 5 the text ends in "(0/5)".
  sProgressListener(currentProgress, maxProgress,
                    path + "(" + std::to_string(currentProgress) + "/" + std::to_string(maxProgress) + ")");
  ++currentProgress;
}

// ---------------------------------------------------------------- the signature table

std::unique_ptr<Rom::RomItem> Catalog::createItem(const RecordType* type) {
  if (type == nullptr) {
    ConsoleLog::writeLine("未対応のカテゴリのアイテムを追加しようとしました");
    return nullptr;
  }
  return type->create();
}

std::optional<std::int16_t> Catalog::getSignatureFromType(std::type_index type) {
  auto it = byClass().find(type);
  if (it == byClass().end()) return std::nullopt;
  return it->second->signature;
}

const RecordType* Catalog::getTypeFromSignature(std::int16_t signature) {
  auto it = bySignature().find(signature);
  return it == bySignature().end() ? nullptr : it->second;
}

const RecordType* Catalog::getTypeOf(const Rom::RomItem& item) {
  auto it = byClass().find(std::type_index(typeid(item)));
  return it == byClass().end() ? nullptr : it->second;
}

const RecordType* Catalog::getType(BinaryReader& reader) { return getTypeFromSignature(reader.ReadInt16()); }

void Catalog::writeType(BinaryWriter& writer, const RecordType& currentCategory) {
  writer.WriteInt16(currentCategory.signature);
}

std::string Catalog::getRomFileName(const RecordType& type) {
  return std::string(type.shortName) + std::string(ROM_EXTENSION);
}

// ---------------------------------------------------------------- writing

int Catalog::save(const std::vector<Rom::RomItem*>& romList, BinaryWriter& stream, bool writeMissingRomList) {
  stream.WriteBytes(std::span(reinterpret_cast<const std::uint8_t*>(ROM_HEADER.data()), ROM_HEADER.size()));
  // The block length precedes its bytes, so the container is built in a buffer of its own and then
  // copied. The length leaves out the six header bytes: without a missing-record list it is 6, two
  // for the version and four for the switch.
  BinaryWriter container;
  saveSystemContainer(container);
  if (writeMissingRomList) saveMissingRomList(container);
  stream.WriteInt32(static_cast<std::int32_t>(container.Length()));
  stream.WriteInt16(SIGNATURE_ROOT);
  stream.WriteBytes(container.data());
  for (Rom::RomItem* rom : romList) {
    // Null entries and classes without a signature are logged and left out; the result is still
    // RESULT_NOERROR.
    if (rom == nullptr) {
      ConsoleLog::writeLine("不正なROMデータがあります");
      continue;
    }
    const RecordType* type = getTypeOf(*rom);
    if (type == nullptr) {
      ConsoleLog::writeLine("カテゴリ " + fullClassName(*rom) + " は未対応です。");
      continue;
    }
    BinaryWriter payload;
    rom->save(payload);
    stream.WriteInt32(static_cast<std::int32_t>(payload.Length()));
    stream.WriteInt16(type->signature);
    stream.WriteBytes(payload.data());
  }
  return RESULT_NOERROR;
}

int Catalog::save(BinaryWriter& stream) {
  std::vector<Rom::RomItem*> all;
  all.reserve(itemList.size());
  for (const auto& item : itemList) all.push_back(item.get());
  // Since the missing-record list is left out, reading such a file back logs one end-of-data line
  // for its container.
  return save(all, stream, false);
}

void Catalog::saveSystemContainer(BinaryWriter& writer) {
  // The constant, not the romVersion taken from a loaded file: saving stamps the records with the
  // current version.
  writer.WriteInt16(ROM_VERSION);
  writer.WriteInt32(lastUsedSwitch);
}

void Catalog::saveMissingRomList(BinaryWriter& writer) {
  writer.WriteInt32(static_cast<std::int32_t>(missingItemList.size()));
  for (const auto& res : missingItemList) {
    writer.WriteGuid(res->guId);
    writer.WriteString(res->name);
    writer.WriteString(res->path);
  }
}

// ---------------------------------------------------------------- adding and removing

Rom::RomItem* Catalog::addItem(std::unique_ptr<Rom::RomItem> item, OVERWRITE_RULES overwrite) {
  if (item == nullptr) return nullptr;
  // Copied beforehand, because item may already be moved from when the other arguments are
  // evaluated.
  Guid guid = item->guId;
  return addItemWithGuid(std::move(item), guid, overwrite);
}

Rom::RomItem* Catalog::addItemWithGuid(std::unique_ptr<Rom::RomItem> item, const Guid& guid,
                                       OVERWRITE_RULES overwrite) {
  // item is owned here, so each refusal that returns null also destroys the record. Callers must
  // not go on using a raw pointer to it.
  if (item == nullptr || guid.isEmpty()) return nullptr;
  Rom::RomItem* added = item.get();
  auto [slot, fresh] = itemDic.try_emplace(guid, added);
  if (!fresh) {
    // An occupied GUID gives way under ALWAYS, or under EQUAL_TO_IGNOREITEM if a tombstone holds
    // it. Otherwise the present record stays.
    bool replace = overwrite == OVERWRITE_RULES::ALWAYS ||
                   (overwrite == OVERWRITE_RULES::EQUAL_TO_IGNOREITEM && isTombstone(*slot->second));
    if (!replace) return nullptr;
    Rom::RomItem* old = slot->second;
    // The entry is redirected before the old record is freed, so itemDic never points at a dead
    // object. The new record goes to the end of itemList, not to the old one's place.
    slot->second = added;
    removeFromList(old);
    // removeFromList has just cleared gameSettings if the old record was the current one, so the
    // replacement takes over here.
    if (auto* settings = dynamic_cast<Rom::GameSettings*>(added)) gameSettings = settings;
  }
  itemList.push_back(std::move(item));
  return added;
}

// Frees the record but does not touch itemDic; callers must have erased or redirected its entry
// first.
void Catalog::removeFromList(const Rom::RomItem* item) {
  if (item == gameSettings) gameSettings = nullptr;
  auto it = std::find_if(itemList.begin(), itemList.end(), [&](const auto& p) { return p.get() == item; });
  if (it != itemList.end()) itemList.erase(it);
}

void Catalog::deleteItem(const Rom::RomItem* item) {
  // Removal goes by GUID, so it takes out whatever record is registered under it, even if that is
  // a different object.
  if (item != nullptr) deleteItem(item->guId);
}

void Catalog::deleteItem(const Guid& guid) {
  // guid may be a reference into the very record being deleted, so it must not be read once
  // removeFromList has run.
  auto found = itemDic.find(guid);
  if (found == itemDic.end()) return;
  Rom::RomItem* old = found->second;
  itemDic.erase(found);
  removeFromList(old);
}

void Catalog::deleteAndIgnoreItem(const Rom::RomItem* rom) {
  if (rom == nullptr) return;
  // Built before the deletion, which may free rom together with its name and GUID. The GUID is
  // then vacant, so NEVER is enough to register the tombstone.
  auto tomb = std::make_unique<Rom::IgnoreItem>(rom->name);
  tomb->guId = rom->guId;
  deleteItem(rom);
  addItem(std::move(tomb), OVERWRITE_RULES::NEVER);
}

void Catalog::appendItem(const Rom::RomItem* oldItem, std::unique_ptr<Rom::RomItem> newItem) {
  // The new record lands at the end of the list. A null oldItem just adds; if another record
  // already holds the new GUID, the new one is discarded.
  deleteItem(oldItem);
  addItem(std::move(newItem), OVERWRITE_RULES::NEVER);
}

void Catalog::clear(bool userResOnly) {
  // The full clear empties the record tables but leaves the missing-record tables and the version
  // as they are.
  if (!userResOnly) {
    itemDic.clear();
    itemList.clear();
    gameSettings = nullptr;
    return;
  }
  std::vector<std::unique_ptr<Rom::RomItem>> kept;
  for (auto& item : itemList) {
    auto* res = dynamic_cast<Rom::ResourceItem*>(item.get());
    // Records that are not resources and system resources are kept in their order; the other
    // resources stay in itemList until it is overwritten.
    if (res == nullptr || res->source == ResourceSource::RES_SYSTEM) {
      kept.push_back(std::move(item));
    } else if (item.get() == gameSettings) {
      gameSettings = nullptr;
    }
  }
  // This frees the dropped records, so itemDic holds stale pointers until it is rebuilt right
  // below.
  itemList = std::move(kept);
  itemDic.clear();
  for (const auto& item : itemList) itemDic.try_emplace(item->guId, item.get());
}

// Moves the listed records to the end in the given order, while the others keep theirs: A B C D
// with the order C, A becomes B D C A. The objects themselves stay where they are, so pointers in
// itemDic remain valid.
void Catalog::reorder(const std::vector<const Rom::RomItem*>& order) {
  std::vector<std::unique_ptr<Rom::RomItem>> taken;
  for (const Rom::RomItem* wanted : order) {
    auto it = std::find_if(itemList.begin(), itemList.end(), [&](const auto& p) { return p.get() == wanted; });
    if (it == itemList.end()) continue;  // not ours (or listed twice): nothing to move
    taken.push_back(std::move(*it));
    itemList.erase(it);
  }
  for (auto& item : taken) itemList.push_back(std::move(item));
}

void Catalog::sortRecords(std::vector<Rom::RomItem*> list) {
  auto signatureOf = [](const Rom::RomItem* item) {
    const RecordType* t = getTypeOf(*item);
    return t != nullptr ? static_cast<int>(t->signature) : -1;
  };
  // Higher signatures come first, then names in ascending byte order; a class without a signature
  // counts as -1. Equal records keep the order of the list passed in. Entries must not be null, as
  // they are dereferenced.
  std::stable_sort(list.begin(), list.end(), [&](const Rom::RomItem* a, const Rom::RomItem* b) {
    int sa = signatureOf(a), sb = signatureOf(b);
    if (sa != sb) return sa > sb;
    return a->name < b->name;
  });
  reorder(std::vector<const Rom::RomItem*>(list.begin(), list.end()));
}

// ---------------------------------------------------------------- queries

Rom::RomItem* Catalog::getItemFromGuid(const Guid& guId, bool includeIgnoreItem) const {
  auto it = itemDic.find(guId);
  if (it == itemDic.end()) return nullptr;
  // A deleted record's tombstone looks like an absent record unless the caller asks for it.
  if (!includeIgnoreItem && isTombstone(*it->second)) return nullptr;
  return it->second;
}

Rom::ResourceItem* Catalog::getItemFromPath(std::string_view path) const {
  if (path.empty()) return nullptr;
  std::string wanted = comparablePath(path);
  // A linear scan that normalizes each candidate path it meets; when several resources share a
  // path, the first in list order is returned.
  for (const auto& item : itemList) {
    auto* res = dynamic_cast<Rom::ResourceItem*>(item.get());
    if (res == nullptr) continue;
    for (const std::string& p : res->getPathList()) {
      if (!p.empty() && comparablePath(p) == wanted) return res;
    }
  }
  return nullptr;
}

Rom::RomItem* Catalog::getItemFromIndex(int idx) const {
  // The sign is tested before the cast, which would turn -1 into a huge index.
  if (idx < 0 || static_cast<std::size_t>(idx) >= itemList.size()) return nullptr;
  return itemList[static_cast<std::size_t>(idx)].get();
}

Rom::GameSettings* Catalog::getGameSettings() {
  // Tries the cached pointer, then the list, and finally creates a record, so this query can add
  // to the catalog.
  if (gameSettings != nullptr) return gameSettings;
  auto list = getFilteredItemList<Rom::GameSettings>(true);
  if (!list.empty()) {
    gameSettings = list.front();
    return gameSettings;
  }
  auto created = std::make_unique<Rom::GameSettings>();
  gameSettings = created.get();
  // This addition must not be refused: addItemWithGuid frees a record whose GUID is empty or
  // taken, and gameSettings already points at this one.
  addItem(std::move(created), OVERWRITE_RULES::NEVER);
  return gameSettings;
}

std::vector<Catalog::DlcInfo> Catalog::getUsingDlcInfoList() {
  std::vector<DlcInfo> out;
  for (const Guid& g : getGameSettings()->dlcList) {
    const DlcInfo* info = findDlc(g);
    // GUIDs without a dictionary entry are skipped and repeats dropped; the order of dlcList is
    // kept.
    if (info != nullptr && std::find(out.begin(), out.end(), *info) == out.end()) out.push_back(*info);
  }
  return out;
}

std::vector<Rom::RomItem*> Catalog::getEventRomList(const Guid& evRef) const {
  std::vector<Rom::RomItem*> out;
  auto* ev = getItemFromGuid<Rom::Event>(evRef);
  if (ev == nullptr) return out;
  out.push_back(ev);
  // Scripts follow the event in sheet order. A sheet whose script is not found is skipped, and a
  // script used by two sheets appears twice.
  for (const auto& sheet : ev->sheetList) {
    if (auto* script = getItemFromGuid<Rom::Script>(sheet.script)) out.push_back(script);
  }
  return out;
}

Rom::ResourceItem* Catalog::getRemovedRomInfo(const Guid& guid) const {
  auto it = missingItemDic.find(guid);
  return it == missingItemDic.end() ? nullptr : it->second;
}

const Catalog::DlcInfo* Catalog::findDlc(const Guid& guid) {
  for (const auto& info : sDlcDictionary)
    if (info.guid == guid) return &info;
  return nullptr;
}

}  // namespace Orvel::Common
