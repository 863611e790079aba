#pragma once
// A hero combatant: the hero's play state, its face images, its layout slot and status
// panel records.
#include <array>
#include <optional>

#include "battle/battle_character_base.h"
#include "battle/battle_status_data.h"
#include "services/tween.h"
#include "xna/color.h"

namespace Orvel::Common::Rom {
class Face;
}

namespace Orvel::Battle {

class BattlePlayerData : public BattleCharacterBase {
 public:
  enum class StatusWindowState { Wait = 0, Active = 1 };
  // Face.FaceType: FACE_NORMAL, expression 1, FACE_ANGER, FACE_SORROW.
  static constexpr int FACE_NORMAL = 0;
  static constexpr int FACE_SMILE = 1;
  static constexpr int FACE_ANGER = 2;
  static constexpr int FACE_SORROW = 3;
  static constexpr int RegisterBattleCommandCountMax = 5;

  BattlePlayerData();
  ~BattlePlayerData() override = default;

  // Copies the battle stats from the hero's play state (the party names the hero).
  void SetParameters(const Common::GameData::Hero& p, bool isHpMpMax, bool isParameterMax,
                     const Common::GameData::Party& party);
  // Loads the face's five references (the four expressions and the normal face once more);
  // none gives -1 entries. The old face goes first.
  void setFaceImage(Common::Rom::Face* face);
  // Gives back every reference the current face took, whichever emotion is shown.
  void disposeFace();
  void ChangeEmotion(int emotion);
  void calcHeroLayout(int index);
  bool IsCommandSelectable() const;

  void Update() override;
  std::string getDigest() const override;
  void ExecuteCommandStart() override;
  void ExecuteCommandEnd() override;
  void CommandReactionStart() override;
  bool isMovableToForward() const override;
  void CommandReactionEnd() override;

  // ---- fields, in declaration order ----
  Common::GameData::Hero* player = nullptr;
  int commandSelectedCount = 0;
  int characterImageId = -1;
  int viewIndex = 0;
  std::optional<std::array<int, 4>> characterEmotionPatternImageId;
  bool isCharacterImageReverse = false;
  xna::Color characterImageColor = xna::Color::White;
  xna::Vector2 statusWindowDrawPosition;
  xna::Vector2 commandSelectWindowBasePosition;
  xna::Vector2 characterImagePosition;
  xna::Vector2 characterImageSize;
  Engine::TweenVector2 characterImageTween;
  Engine::TweenVector2 characterImageEffectTween;
  StatusWindowState statusWindowState = StatusWindowState::Wait;
  StatusData battleStatusData;
  StatusData startStatusData;
  StatusData nextStatusData;
  xna::Vector2 RelativePosition{30, 0};
  bool forceSetCommand = false;
  Common::Guid currentFace;

 private:
  // The references of the face now set: the four expressions, then the normal face again.
  std::array<int, 5> faceRefs_{-1, -1, -1, -1, -1};
};

// The command window's base point of layout slot index: x 210 (even) or 520 (odd), y 10
// (slots 0 and 1) or 280.
xna::Vector2 heroCommandWindowBase(int index);

}  // namespace Orvel::Battle
