#pragma once
// Base of the asset-reference records: a record that stands for one asset file or folder.
// Its stored path is resolved against the game's data, the shared system resources or a
// content pack while the catalog reads it, and a record whose file cannot be found fails
// with FileNotFoundError, which the catalog turns into an entry of its missing list.
#include <string>
#include <string_view>
#include <vector>

#include "data/rom_item.h"

namespace Orvel::Common {

enum class ResourceSource { RES_USER = 0, RES_SYSTEM = 1, RES_DLC = 2, RES_SYSTEM_CUSTOMIZED = 3 };

namespace Rom {

class ResourceItem : public RomItem {
 public:
  enum class ErrorType {
    NONE = 0,
    INVALID_MAPCHIP = 1,
    PATH_NOT_FOUND = 2,
    INVALID_MODEL_FORMAT = 3,
    TEXTURE_NOT_FOUND = 4,
    INVALID_ICON = 5
  };
  enum class PreferredLanguage { NONE = 0, JAPANESE = 1, ENGLISH = 2 };
  // The editing side's classification; nothing in the player reads it.
  enum class ResourceType {
    RES_NONE = 0,
    RES_IMAGE = 1,
    RES_SOUND = 2,
    RES_MODEL = 3,
    RES_FOLDER_IMAGE = 4,
    RES_FOLDER_MODEL = 5,
    RES_ROM = 6,
    RES_FOLDER_FACE = 7,
    RES_MODEL_AND_PARTICLE = 8
  };
  enum class SoundType { SOUND_WAV = 0, SOUND_OGG = 1 };

  static constexpr std::string_view DLC_PREFIX = "dlc:";
  static constexpr std::string_view DLC_SEPARATER = "|";
  static constexpr std::string_view SYS_PREFIX = "sys:";

  // The source that a record read now receives; the catalog sets it around each file, on
  // the thread that parses the file.
  static inline thread_local ResourceSource sCurrentSourceMode = ResourceSource::RES_USER;
  static inline PreferredLanguage sPreferredLanguage = PreferredLanguage::NONE;
  // The content pack whose records are being read.
  static inline Guid sCurrentSourceGuid;
  // Puts the reading statics back as the program starts.
  static void reset() {
    sCurrentSourceMode = ResourceSource::RES_USER;
    sPreferredLanguage = PreferredLanguage::NONE;
    sCurrentSourceGuid = Guid();
  }

  // Base part, stored path (parsed for its "dlc:" and "sys:" forms), then setPath.
  void load(BinaryReader& reader) override;
  void save(BinaryWriter& writer) override;
  // Resolves the path against the record's source and tests it in the packaged file
  // system; throws FileNotFoundError when the file cannot be found.
  virtual void setPath(const std::string& newPath);
  virtual std::vector<std::string> getRelatedFiles() const { return {path}; }
  virtual ErrorType verify() { return ErrorType::NONE; }
  virtual std::vector<std::string> getPathList() const { return {path}; }

  bool isSystemResource() const {
    return source == ResourceSource::RES_SYSTEM || source == ResourceSource::RES_SYSTEM_CUSTOMIZED;
  }
  void setToModified() {
    if (source == ResourceSource::RES_SYSTEM) source = ResourceSource::RES_SYSTEM_CUSTOMIZED;
  }
  // The stored path form: "dlc:" + pack + "|" + relatedPath, "sys:" + relatedPath, or path.
  std::string storedPath() const;
  void describe(FieldSink& sink) const override;
  // The class name without its namespace (for example "Bgm"), as log lines name the kind.
  std::string kindName() const;

  Guid dlcGuid;
  std::string relatedPath;  // system and pack records: the path as stored, with ".\\" in front
  std::string path;         // the resolved data path handed to the loaders
  ResourceSource source = ResourceSource::RES_USER;
};

// The extension of a path's last element, from its last "." ("" when there is none).
std::string pathExtension(std::string_view path);
// The path with its extension replaced by ext (appended when it has none).
std::string changeExtension(std::string_view path, std::string_view ext);

}  // namespace Rom
}  // namespace Orvel::Common
