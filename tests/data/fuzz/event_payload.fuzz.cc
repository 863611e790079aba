// One event record payload, read at the record version its first byte picks (0 to 9): the
// reader must finish, bounded, without a fault; what it read must list, and write and read
// back to the same bytes.
#include <cstddef>
#include <cstdint>

#include "data/catalog.h"
#include "data/console_log.h"
#include "data/event.h"
#include "null_sink.h"
#include "payload_read.h"

using namespace Orvel::Common;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  ConsoleLog::Capture quiet;
  Rom::Event ev;
  fuzzing::readPayload(ev, std::span<const std::uint8_t>(data + 1, size - 1), data[0] % 10);
  fuzzing::NullSink sink;
  ev.describe(sink);
  (void)ev.Graphic();
  (void)ev.Direction();
  for (auto& sheet : ev.sheetList) {
    (void)sheet.getMovingLimits();
    sheet.clampMovingLimit();
  }

  BinaryWriter out;
  ev.save(out);
  Rom::Event again;
  if (!fuzzing::readPayload(again, out.data(), Catalog::ROM_VERSION)) __builtin_trap();
  BinaryWriter out2;
  again.save(out2);
  if (out.data() != out2.data()) __builtin_trap();
  return 0;
}
