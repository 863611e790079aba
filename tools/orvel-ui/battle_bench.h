#pragma once
// The bench's battle pieces, updated and drawn as the 2D battle view does: status panels
// (battle-panel), party faces (battle-face) and damage popups (battle-popup). One battle
// viewer, its resources loaded as for a battle, draws them; the popups run on its list, each
// over a combatant of its own at the point given, or over another popup's.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench_script.h"

namespace Orvel::Common {
class Catalog;
class JsonWriter;
}  // namespace Orvel::Common
namespace Orvel::Engine {
class GameMain;
}
namespace Orvel::BattleView {
class BattleViewer;
}

namespace orvel_ui {

class BattleBench {
 public:
  BattleBench(Orvel::Engine::GameMain& game, Orvel::Common::Catalog& catalog);
  ~BattleBench();

  // The kinds it runs, their keys and the check of their values (empty when good; none
  // when the key is not one of its own).
  static bool handles(const std::string& kind);
  static std::optional<std::string> checkValue(const std::string& kind, const std::string& key,
                                               const std::string& value);

  void run(const BenchCommand& cmd);
  void update();
  // The faces and panels in the order made, then the popups.
  void draw();
  // "battle": {"view": {"popups": [...]}} as the driver reports its viewer's popups, the
  // targets named by the popups that made them.
  void writeState(Orvel::Common::JsonWriter& json) const;

 private:
  struct Piece;
  struct Target;
  Orvel::Engine::GameMain& game_;
  Orvel::Common::Catalog& catalog_;
  std::unique_ptr<Orvel::BattleView::BattleViewer> viewer_;
  std::vector<std::unique_ptr<Piece>> pieces_;
  std::vector<std::unique_ptr<Target>> targets_;
};

}  // namespace orvel_ui
