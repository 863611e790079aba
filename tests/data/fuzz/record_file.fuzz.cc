// Any bytes as one record file: the reader must finish, bounded, without a fault; what it
// read must list, save and read back.
#include <cstddef>
#include <cstdint>

#include "data/catalog.h"
#include "data/console_log.h"
#include "null_sink.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace Orvel::Common;
  ConsoleLog::Capture quiet;
  Catalog::sRomVersion = 9;
  Catalog catalog;
  catalog.load(std::span<const std::uint8_t>(data, size), Catalog::OVERWRITE_RULES::NEVER);
  fuzzing::NullSink sink;
  for (const auto& item : catalog.getFullList()) item->describe(sink);

  BinaryWriter out;
  catalog.save(out);
  Catalog again;
  again.load(out.data(), Catalog::OVERWRITE_RULES::NEVER);
  // A resource record cut short before its path was tested is kept; read back whole, its
  // path is tested and it may go to the missing list instead.
  if (again.getFullList().size() + again.getMissingItemList().size() != catalog.getFullList().size()) __builtin_trap();
  return 0;
}
