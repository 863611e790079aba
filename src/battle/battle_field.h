#pragma once
// The field scene as the battle reaches it (GameMain::mapScene): one small interface, which
// the issues that need more of the field extend.
namespace Orvel::Common {
class Guid;
}
namespace Orvel::Engine {
class GameMain;
}

namespace Orvel::Battle {

class BattleField {
 public:
  virtual ~BattleField() = default;
  virtual bool isToastVisible() const = 0;
  virtual void ProcParallelScript() = 0;
  // The field's throw-away flow for an item that does not fit into the bag (its whole
  // count); the field advances and draws it. None without a field: nothing opens.
  virtual void ShowTrashWindow(const Common::Guid&, int) {}
  virtual bool IsTrashVisible() const { return false; }
  // The field map's character of that event re-chooses its page (before a skill or item
  // starts the event in battle); nothing when none matches.
  virtual void checkAllSheet(const Common::Guid&) {}
};

// The game's field scene, looked up at each call (the field is rebuilt on every reset); a
// game without one has no toast and no runners.
class GameField : public BattleField {
 public:
  explicit GameField(Engine::GameMain* game) : game_(game) {}
  bool isToastVisible() const override;
  void ProcParallelScript() override;
  void ShowTrashWindow(const Common::Guid& item, int count) override;
  bool IsTrashVisible() const override;
  void checkAllSheet(const Common::Guid& eventGuid) override;

 private:
  Engine::GameMain* game_;
};

}  // namespace Orvel::Battle
