// One script record payload, read at the record version its first byte picks (0 to 9):
// the reader must finish, bounded, without a fault, and leave only well-nested lines; what
// it read must list, write to text, and write and read back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <sstream>

#include "data/catalog.h"
#include "data/console_log.h"
#include "data/script.h"
#include "null_sink.h"
#include "payload_read.h"

namespace {

using namespace Orvel::Common;

// Every line at the depth of the blocks around it, every block closed.
bool wellNested(const Rom::Script& script) {
  std::size_t open = 0;
  for (const auto& line : script.commands) {
    if (line.isScopeEndedType(true)) {
      if (open == 0) {
        if (!line.isScopedType(true)) return false;  // a closing line without a block
      } else {
        --open;
      }
    }
    if (line.indent != static_cast<std::int32_t>(open)) return false;
    if (line.isScopedType(true)) ++open;
  }
  return open == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  ConsoleLog::Capture quiet;
  Rom::Script script;
  fuzzing::readPayload(script, std::span<const std::uint8_t>(data + 1, size - 1), data[0] % 10);
  if (!wellNested(script)) __builtin_trap();

  fuzzing::NullSink sink;
  script.describe(sink);
  std::ostringstream text;
  TextLineWriter writer(text);
  script.saveToText(writer.callback());

  BinaryWriter out;
  script.save(out);
  Rom::Script again;
  if (!fuzzing::readPayload(again, out.data(), Catalog::ROM_VERSION)) __builtin_trap();
  BinaryWriter out2;
  again.save(out2);
  if (out.data() != out2.data()) __builtin_trap();
  return 0;
}
