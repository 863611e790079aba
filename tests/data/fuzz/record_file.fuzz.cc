// Any bytes as one record file: the reader must finish, bounded, without a fault; what it
// read must list, save and read back.
#include <cstddef>
#include <cstdint>

#include "data/catalog.h"
#include "data/console_log.h"

namespace {

class NullSink : public Orvel::Common::FieldSink {
 public:
  void integer(std::string_view, std::int64_t) override {}
  void number(std::string_view, double) override {}
  void boolean(std::string_view, bool) override {}
  void text(std::string_view, std::string_view) override {}
  void guid(std::string_view, const Orvel::Common::Guid&) override {}
  void beginObject(std::string_view) override {}
  void endObject() override {}
  void beginList(std::string_view) override {}
  void endList() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace Orvel::Common;
  ConsoleLog::Capture quiet;
  Catalog::sRomVersion = 9;
  Catalog catalog;
  catalog.load(std::span<const std::uint8_t>(data, size), Catalog::OVERWRITE_RULES::NEVER);
  NullSink sink;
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
