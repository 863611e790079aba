#pragma once
// The victory result screen as the driver calls it. This base shows nothing; the battle
// view's result screen derives from it.
namespace Orvel::Common {
class Catalog;
}

namespace Orvel::Battle {

class ResultViewer {
 public:
  virtual ~ResultViewer() = default;
  virtual void LoadResourceData(Common::Catalog*) {}
  virtual void Draw() {}
  virtual void ReleaseResourceData() {}
};

}  // namespace Orvel::Battle
