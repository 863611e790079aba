// The catalog's file set and the content-pack registry, read through the packaged file system.
#include <pugixml.hpp>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "data/catalog.h"
#include "data/console_log.h"
#include "data/util_files.h"
#include "host/packaged_resources.h"

namespace Orvel::Common {

namespace {

constexpr const char* kRecordPattern = "*.qrm";

std::vector<std::string> recordFilesIn(const std::string& dir) {
  return Util::file.getFiles(dir, kRecordPattern, FileUtil::SearchOption::TopDirectoryOnly);
}

std::string lastElement(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::vector<Catalog::FileJob> Catalog::listFileSet(const std::string& dir, bool withMapFolder, ResourceSource source,
                                                   bool reportEach) const {
  std::vector<std::string> files = recordFilesIn(dir);
  if (withMapFolder && Util::file.dirExists(dir + "map")) {
    std::vector<std::string> maps = recordFilesIn(dir + "map\\");
    files.insert(files.end(), maps.begin(), maps.end());
  }
  std::vector<FileJob> jobs;
  jobs.reserve(files.size());
  for (std::string& path : files) jobs.push_back({std::move(path), source, reportEach});
  return jobs;
}

// Reads one file of the set on the calling thread, under the reading state that reading
// the set one file after the other would give it.
Catalog::ParsedFile Catalog::readJob(const FileJob& job, std::int32_t startVersion, bool freshState) {
  sRomVersion = startVersion;
  Rom::ResourceItem::sCurrentSourceMode = job.source;
  if (freshState) {
    // Each file starts with no current record: a file's scripts quote the events of their
    // own file, whichever thread read the one before.
    BinaryReaderWrapper::currentGuid = Guid();
    BinaryReaderWrapper::currentEventGuid = Guid();
    BinaryReaderWrapper::currentEventName.clear();
  }
  std::optional<std::vector<std::uint8_t>> bytes = Util::getFileStream(job.path);
  if (!bytes) {
    ParsedFile missing;
    missing.result = RESULT_ERROR;
    // A file the package lacks was reported when the index was read.
    const auto& lacking = Util::file.missingFiles();
    if (std::find(lacking.begin(), lacking.end(), job.path) == lacking.end())
      missing.log.push_back(job.path + ": listed in the index but cannot be read; skipped.");
    return missing;
  }
  return readFile(*bytes, job.path);
}

// Files are parsed on a few threads, each with its own reading state and nothing shared
// but the read-only file system and set-up, and added here in the set's order as each is
// done; the catalog comes out as reading them one after the other gives it.
void Catalog::readFileSet(const std::vector<FileJob>& jobs) {
  // Translating texts through a word list follows the records across files: one thread.
  const bool freshState = BinaryReaderWrapper::dictType == BinaryReaderWrapper::DictionaryType::NOT_USE;
  std::size_t threads = loadThreads > 0 ? static_cast<std::size_t>(loadThreads)
                                        : std::max(1u, std::thread::hardware_concurrency());
  if (!freshState) threads = 1;
  threads = std::min(threads, jobs.size());

  // A file whose container holds no version reads its records under the version the file
  // before it left: 9 after any file that had the magic, else the one this load found.
  const std::int32_t versionAtStart = sRomVersion;
  bool headerSeen = false;
  auto startVersion = [&] { return headerSeen ? std::int32_t{ROM_VERSION} : versionAtStart; };

  std::vector<ParsedFile> parsed(jobs.size());
  std::vector<char> done(jobs.size(), 0);
  std::mutex mutex;
  std::condition_variable ready;
  std::atomic<std::size_t> next{0};
  std::vector<std::jthread> pool;
  if (threads > 1) {
    // The parsing threads assume the usual start, 9; the rare file that read under another
    // version is read again below.
    for (std::size_t t = 0; t < threads; ++t) {
      pool.emplace_back([&] {
        for (std::size_t i; (i = next.fetch_add(1)) < jobs.size();) {
          ParsedFile file;
          try {
            file = readJob(jobs[i], ROM_VERSION, true);
          } catch (...) {
            file.failure = std::current_exception();  // passed on when the file is added
          }
          std::lock_guard lock(mutex);
          parsed[i] = std::move(file);
          done[i] = 1;
          ready.notify_all();
        }
      });
    }
  }

  const ResourceSource callerSource = Rom::ResourceItem::sCurrentSourceMode;
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    ParsedFile file;
    if (threads > 1) {
      std::unique_lock lock(mutex);
      ready.wait(lock, [&] { return done[i] != 0; });
      file = std::move(parsed[i]);
      lock.unlock();
      if (file.versionFromStart && startVersion() != ROM_VERSION) file = readJob(jobs[i], startVersion(), true);
    } else {
      file = readJob(jobs[i], startVersion(), freshState);
    }
    headerSeen = headerSeen || file.headerRead;
    if (file.headerRead) {
      BinaryReaderWrapper::currentGuid = file.lastGuid;
      BinaryReaderWrapper::currentEventGuid = file.lastEventGuid;
      BinaryReaderWrapper::currentEventName = file.lastEventName;
    }
    try {
      addFile(file, OVERWRITE_RULES::NEVER);
    } catch (...) {
      next = jobs.size();  // the threads stop after their current file
      throw;
    }
    if (jobs[i].reportProgress) reportProgress(jobs[i].path);
  }
  sRomVersion = startVersion();
  Rom::ResourceItem::sCurrentSourceMode = callerSource;
}

int Catalog::load(bool autoAddNewResource, const std::optional<std::string>& useBackup) {
  (void)autoAddNewResource;  // adding new resource files is the editor's; the player passes false
  currentProgress = 0;
  sInstance = this;
  BinaryReaderWrapper::init();
  Rom::ResourceItem::sCurrentSourceMode = ResourceSource::RES_USER;

  // The game's files (its folder, then its map folder), then the shared system resources.
  std::string savedDir = sResourceDir;
  if (useBackup) sResourceDir = *useBackup + "/";
  std::vector<FileJob> jobs = listFileSet(sResourceDir, true, ResourceSource::RES_USER, true);
  maxProgress = static_cast<std::int32_t>(jobs.size()) + 17;
  if (useBackup) {
    // Paths of the game's records resolve against the backup folder until its files are read.
    readFileSet(jobs);
    jobs.clear();
  }
  sResourceDir = savedDir;

  if (sCommonResourceDir) {
    for (FileJob& job : listFileSet(*sCommonResourceDir, false, ResourceSource::RES_SYSTEM, false))
      jobs.push_back(std::move(job));
    std::string battleDir = *sCommonResourceDir + "\\..\\3dbattle";
    if (host::deviceDirectoryExists(battleDir))
      for (FileJob& job : listFileSet(battleDir, false, ResourceSource::RES_SYSTEM, false))
        jobs.push_back(std::move(job));
  }
  readFileSet(jobs);
  Rom::ResourceItem::sCurrentSourceMode = ResourceSource::RES_USER;

  // The game still starts (on the default settings getGameSettings makes), but a game
  // maker should learn that its settings were not read.
  if (findFirstItem<Rom::GameSettings>() == nullptr) {
    std::string path = sResourceDir + "GameSettings" + std::string(ROM_EXTENSION);
    std::string problem = !Util::file.exists(path)     ? "not in the index"
                          : !Util::getFileStream(path) ? "not in the package"
                                                       : "holds no readable settings record";
    ConsoleLog::writeLine(path + ": " + problem + "; the game starts on the default settings.");
  }

  BinaryReaderWrapper::SetToUseDictionary(BinaryReaderWrapper::DictionaryType::NOT_USE, std::optional<std::string>());
  if (sProgressListener) sProgressListener(1, 1, "");
  return RESULT_NOERROR;
}

void Catalog::restoreSystemResources(const std::string& fileName) {
  if (!sCommonResourceDir) return;
  std::string path = *sCommonResourceDir + fileName;
  auto bytes = Util::getFileStream(path);
  if (!bytes) {
    ConsoleLog::writeLine(path + ": not in the package; nothing restored.");
    return;
  }
  Rom::ResourceItem::sCurrentSourceMode = ResourceSource::RES_SYSTEM;
  load(*bytes, OVERWRITE_RULES::EQUAL_TO_IGNOREITEM, path);
  Rom::ResourceItem::sCurrentSourceMode = ResourceSource::RES_USER;
}

void Catalog::createDlcList(bool jpPreferred) {
  sDlcDictionary.clear();
  if (!sDlcDir) return;
  for (const std::string& folder : Util::file.getDirectories(*sDlcDir)) {
    std::string folderName = lastElement(folder);
    if (folderName == "basic" || folderName == "common") continue;
    std::optional<std::string> infoPath = Util::getDLCInfoPath(folder, jpPreferred);
    if (!infoPath) continue;
    auto doc = Util::file.getXmlReader(*infoPath);
    if (!doc) continue;

    Guid guid;
    bool guidUnreadable = false;
    std::optional<std::string> title;
    // Document order, every depth; the last occurrence of each element wins.
    struct Elements : pugi::xml_tree_walker {
      std::vector<pugi::xml_node> ordered;
      bool for_each(pugi::xml_node& node) override {
        if (node.type() == pugi::node_element) ordered.push_back(node);
        return true;
      }
    } elements;
    doc->traverse(elements);
    for (const pugi::xml_node& n : elements.ordered) {
      std::string_view elementName = n.name();
      if (elementName == "guid") {
        if (auto parsed = Guid::Parse(n.text().get())) {
          guid = *parsed;
          guidUnreadable = false;
        } else {
          guidUnreadable = true;
        }
      } else if (elementName == "title") {
        title = n.text().get();
      }
    }

    DlcInfo info;
    info.path = folder;
    std::string settingsPath = folder + "/" + "GameSettings.qrm";
    if (host::deviceFileExists(settingsPath)) {
      if (auto bytes = Util::file.getFileStream(settingsPath)) {
        Catalog packCatalog;
        packCatalog.load(*bytes, OVERWRITE_RULES::NEVER, settingsPath);
        Rom::GameSettings* settings = packCatalog.getGameSettings();
        info.allowExport = settings->allowExport;
        info.disallowExportGuidList = settings->notAllowExportResources;
      }
    }
    if (!title) continue;
    if (guidUnreadable) {
      ConsoleLog::writeLine(*infoPath + ": the pack's guid is not a GUID; the pack is skipped.");
      continue;
    }
    if (findDlc(guid) != nullptr) continue;
    info.guid = guid;
    info.name = *title;
    sDlcDictionary.push_back(std::move(info));
  }
}

}  // namespace Orvel::Common
