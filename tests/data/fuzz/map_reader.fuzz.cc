// Any bytes as one map record payload, read in both header orders: the reader must finish,
// bounded, without a fault; what it read must write at version 8 and read back whole, with
// the same grid size and lists.
#include <cstddef>
#include <cstdint>

#include "data/catalog.h"
#include "data/console_log.h"
#include "data/map.h"

namespace {

using namespace Orvel::Common;
using Rom::Map;

class NullSink : public FieldSink {
 public:
  void integer(std::string_view, std::int64_t) override {}
  void number(std::string_view, double) override {}
  void boolean(std::string_view, bool) override {}
  void text(std::string_view, std::string_view) override {}
  void guid(std::string_view, const Guid&) override {}
  void beginObject(std::string_view) override {}
  void endObject() override {}
  void beginList(std::string_view) override {}
  void endList() override {}
};

// As the catalog reads a payload: the record keeps what was read.
void readInto(Map& map, std::span<const std::uint8_t> bytes) {
  BinaryReaderWrapper reader(bytes);
  try {
    map.load(reader);
  } catch (const std::exception&) {
  }
}

void check(std::span<const std::uint8_t> bytes, std::int32_t containerVersion) {
  Map first;
  {
    Catalog::RomVersionScope scope(containerVersion);
    readInto(first, bytes);
  }
  if (Map::ObjectGroup::currentMap != nullptr) __builtin_trap();
  NullSink sink;
  first.describe(sink);

  BinaryWriter out;
  first.save(out);
  Map again;
  Catalog::RomVersionScope scope(Catalog::ROM_VERSION);
  BinaryReaderWrapper reader(out.data());
  again.load(reader);  // a written map reads whole: no end of data
  if (reader.Position() != reader.Length()) __builtin_trap();
  if (again.Width() != first.Width() || again.Height() != first.Height()) __builtin_trap();
  if (again.events.size() != first.events.size() || again.mapobjects.size() != first.mapobjects.size() ||
      again.stairs.size() != first.stairs.size() || again.groups.size() != first.groups.size() ||
      again.areaBattleSettings.size() != first.areaBattleSettings.size())
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ConsoleLog::Capture quiet;
  std::span<const std::uint8_t> bytes(data, size);
  check(bytes, 9);
  check(bytes, 5);
  Map::reset();
  return 0;
}
