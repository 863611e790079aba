// Any text as an exported event: the reader must finish without a fault; what it read must
// list, and its text form must read back to the same text (but for the new GUID that the
// first line carries).
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "data/catalog.h"
#include "data/console_log.h"
#include "data/event.h"
#include "null_sink.h"

namespace {

using namespace Orvel::Common;

// The event's text form read from text into catalog, written again without its first line.
std::string throughText(const std::string& text, Catalog& catalog) {
  Catalog::sInstance = &catalog;
  std::istringstream in(text);
  TextLineReader reader(in);
  Rom::Event ev;
  ev.loadFromText(reader);
  fuzzing::NullSink sink;
  ev.describe(sink);
  for (const auto& item : catalog.getFullList()) item->describe(sink);
  std::ostringstream out;
  ev.saveToText(out, &catalog);
  Catalog::sInstance = nullptr;
  std::string written = out.str();
  return written.substr(written.find('\n') + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ConsoleLog::Capture quiet;
  Catalog first;
  std::string once = throughText(std::string(reinterpret_cast<const char*>(data), size), first);
  Catalog second;
  std::string twice = throughText("Guid\n" + once, second);
  if (once != twice) __builtin_trap();
  return 0;
}
