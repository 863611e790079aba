// Any text as the asset index: building it and answering every kind of query on what it
// holds must finish without a fault.
#include <cstddef>
#include <cstdint>
#include <string>

#include "data/console_log.h"
#include "data/file_util.h"
#include "data/util_files.h"
#include "host/packaged_resources.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace Orvel::Common;
  ConsoleLog::Capture quiet;
  host::MemoryResources resources;
  resources.add("assets", std::vector<std::uint8_t>(data, data + size));
  FileUtil& fs = Util::file;  // the fallback search reads the program's one file system
  fs.initialize(resources);
  std::size_t n = 0;
  for (const auto& e : fs.getEntryList()) {
    if (++n > 64) break;  // a sample is enough; each query is a scan
    fs.exists(e.path);
    fs.dirExists(e.path);
    fs.getExtras(e.path);
    fs.isContainsFileName(e.name);
    fs.getFiles(e.dir);
    fs.getFiles(e.dir, "*.qrm", FileUtil::SearchOption::AllDirectories);
    fs.getFiles(e.dir, e.name, FileUtil::SearchOption::TopDirectoryOnly);
    fs.getDirectories(e.path);
    fs.getDirectories(e.dir, e.name, FileUtil::SearchOption::AllDirectories);
    fs.getFileSystemEntries(e.dir);
    FileUtil::getFileNameWithoutExtension(e.path);
    fs.getFileStream(e.path);
    Util::searchFile(e.dir, e.name);
    Util::getDLCInfoPath(e.path, false);
  }
  static const host::MemoryResources kNone;
  fs.initialize(kNone);  // the resources above go out of scope
  return 0;
}
