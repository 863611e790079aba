#pragma once
// One hero's full status page: name, basic, detailed and experience values, equipment, the
// hero's description and, left of the window, the large face, which slides and fades when
// left or right switches to the previous or next member. Decide and cancel both close it
// (the result is -2); the owner handles a touch on its return box.
#include "ui/status_digest.h"

namespace Orvel::UI {

class StatusWindow : public StatusDigest {
 public:
  static constexpr float CHANGE_COUNT = 15.0f;
  static constexpr int SEPARATOR_X = 260;

  StatusWindow() { changeCount = -1; }

  void DrawCallback() override;
  void UpdateCallback() override;
  void Show() override;
  void DrawEquipList(xna::Vector2 pos);
  void DrawChr(xna::Vector2 pos, xna::Vector2 size, float delta, int heroIndex, bool offsetToRight);
  // Starts a slide to nextHeroIndex; nothing calls it.
  void DoChangeHero();

  const char* kindName() const override { return "StatusWindow"; }
  void describe(Common::FieldSink& sink) const override;

  int heroIndex = 0;
  int nextHeroIndex = 0;
  int prevHeroIndex = 0;
  float changeCount = -1;  // -1: no slide
  bool moveDirIsRight = false;

 private:
  int memberCount() const;
  void drawDescription();
};

}  // namespace Orvel::UI
