#pragma once
// Base of the asset-reference records. The catalog needs the members below (source, path
// list, the missing-file failure); path resolution and the resource kinds build on it.
#include <string>
#include <vector>

#include "data/rom_item.h"

namespace Orvel::Common {

enum class ResourceSource { RES_USER = 0, RES_SYSTEM = 1, RES_DLC = 2, RES_SYSTEM_CUSTOMIZED = 3 };

namespace Rom {

class ResourceItem : public RomItem {
 public:
  // The source that a record read now receives; the catalog sets it around each file.
  static inline ResourceSource sCurrentSourceMode = ResourceSource::RES_USER;
  static inline Guid sCurrentSourceGuid;

  void load(BinaryReader& reader) override;
  void save(BinaryWriter& writer) override;
  virtual void setPath(const std::string& newPath);
  virtual std::vector<std::string> getPathList() const { return {path}; }
  bool isSystemResource() const {
    return source == ResourceSource::RES_SYSTEM || source == ResourceSource::RES_SYSTEM_CUSTOMIZED;
  }
  void describe(FieldSink& sink) const override;

  Guid dlcGuid;
  std::string relatedPath;
  std::string path;
  ResourceSource source = ResourceSource::RES_USER;
};

}  // namespace Rom
}  // namespace Orvel::Common
