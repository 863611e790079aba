#pragma once
// Model resources: item models and map background models, each with a ".def" side file.
#include "data/resource_item.h"

namespace Orvel::Common {

namespace Resource {
class Item : public Rom::ResourceItem {
 public:
  // The model and its side file.
  std::vector<std::string> getRelatedFiles() const override { return {path, Rom::changeExtension(path, ".def")}; }
};
}  // namespace Resource

namespace Rom {
class MapBackground : public ResourceItem {
 public:
  std::vector<std::string> getRelatedFiles() const override { return {path, changeExtension(path, ".def")}; }
  ErrorType verify() override { return ErrorType::NONE; }
};
}  // namespace Rom

}  // namespace Orvel::Common
