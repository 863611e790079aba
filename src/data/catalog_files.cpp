// The catalog's file set and the content-pack registry, read through the packaged file system.
#include <pugixml.hpp>

#include <algorithm>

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

void Catalog::readFileSet(const std::string& dir, bool withMapFolder, bool reportEach) {
  std::vector<std::string> files = recordFilesIn(dir);
  if (withMapFolder && Util::file.dirExists(dir + "map")) {
    std::vector<std::string> maps = recordFilesIn(dir + "map\\");
    files.insert(files.end(), maps.begin(), maps.end());
  }
  if (reportEach) maxProgress = static_cast<std::int32_t>(files.size()) + 17;
  for (const std::string& path : files) {
    auto bytes = Util::getFileStream(path);
    if (!bytes) {
      // A file the package lacks was reported when the index was read.
      const auto& missing = Util::file.missingFiles();
      if (std::find(missing.begin(), missing.end(), path) == missing.end())
        ConsoleLog::writeLine(path + ": listed in the index but cannot be read; skipped.");
    } else {
      load(*bytes, OVERWRITE_RULES::NEVER, path);
    }
    if (reportEach) reportProgress(path);
  }
}

int Catalog::load(bool autoAddNewResource, const std::optional<std::string>& useBackup) {
  (void)autoAddNewResource;  // adding new resource files is the editor's; the player passes false
  currentProgress = 0;
  sInstance = this;
  BinaryReaderWrapper::init();
  Rom::ResourceItem::sCurrentSourceMode = ResourceSource::RES_USER;

  std::string savedDir = sResourceDir;
  if (useBackup) sResourceDir = *useBackup + "/";
  readFileSet(sResourceDir, true, true);
  sResourceDir = savedDir;

  if (sCommonResourceDir) {
    Rom::ResourceItem::sCurrentSourceMode = ResourceSource::RES_SYSTEM;
    readFileSet(*sCommonResourceDir, false, false);
    Rom::ResourceItem::sCurrentSourceMode = ResourceSource::RES_USER;

    std::string battleDir = *sCommonResourceDir + "\\..\\3dbattle";
    if (host::deviceDirectoryExists(battleDir)) {
      Rom::ResourceItem::sCurrentSourceMode = ResourceSource::RES_SYSTEM;
      readFileSet(battleDir, false, false);
      Rom::ResourceItem::sCurrentSourceMode = ResourceSource::RES_USER;
    }
  }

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
