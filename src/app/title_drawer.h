#pragma once
// The title screen as the project's title settings describe it: a background, the logo as an
// image or as text, the three menu items and a cursor frame around the current one, laid out
// on a 3 x 3 grid of the screen. An opening sequence (the logo's animation, then the items,
// then the cursor's loop) plays once; it and every animation advance only in Update.
//
// Each animated object holds its own step routine: an explicit state machine that one
// UpdateAnimation steps once, counting 60-fps frames by the frame loop's factor.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "binding/font.h"
#include "binding/vector2.h"
#include "data/title_screen.h"
#include "services/text_drawer.h"
#include "services/window_drawer.h"
#include "xna/color.h"
#include "xna/point.h"
#include "xna/vector2.h"

namespace Orvel::Common {
class Catalog;
}

namespace Orvel::Title {

class TitleDrawer {
 public:
  using TitleScreen = Common::Rom::GameSettings::TitleScreen;
  using ContentAlignment = TitleScreen::ContentAlignment;
  using TextDrawer = Engine::TextDrawer;
  using WindowDrawer = Engine::WindowDrawer;

  enum class AnimationState { Wait = 0, TitleLogo = 1, SelectItem = 2, End = 3 };
  enum class SelectItemKind { NewGame = 0, Continue = 1, Option = 2 };

  // A resumable routine: each MoveNext runs one step; false once it has ended, after which
  // further steps do nothing.
  class StepRoutine {
   public:
    virtual ~StepRoutine() = default;
    bool MoveNext() {
      if (ended_) return false;
      ended_ = !step();
      return !ended_;
    }
    bool ended() const { return ended_; }

   protected:
    // One step; false when the routine ends in it.
    virtual bool step() = 0;

   private:
    bool ended_ = false;
  };

  class TitleObjectBase {
   public:
    // Makes a new, not yet stepped routine for an object.
    using TitleObjectAnimation = std::function<std::unique_ptr<StepRoutine>(TitleObjectBase&)>;

    TitleObjectBase() { ResetAnimationValue(); }
    virtual ~TitleObjectBase() = default;
    TitleObjectBase(const TitleObjectBase&) = delete;
    TitleObjectBase& operator=(const TitleObjectBase&) = delete;

    virtual xna::Point Size() const = 0;
    virtual void Release() = 0;

    void StartAnimation(TitleObjectAnimation animation);
    void UpdateAnimation();
    void RestartAnimation();
    void ResetAnimationValue();
    // The drawing position with the slide offset applied: +1 on an axis puts the anchor half
    // a screen before the screen, -1 half a screen past it.
    xna::Vector2 CalcPositionAddAnimation(int screenWidth, int screenHeight) const;

    TitleObjectAnimation CurrentAnimation;
    std::unique_ptr<StepRoutine> AnimationThread;
    xna::Color color = xna::Color::White;
    xna::Vector2 viewport;  // anchor as a fraction of the render size
    xna::Vector2 position;  // anchor in pixels, computed while drawing
    xna::Vector2 animationOffset;
    xna::Vector2 animationScale{1, 1};
    ContentAlignment origin{};  // which point of an item's text lies at its position
    bool isPlayAnimation = false;
    float animationFrameCount = 0;
  };

  class BackgroundImage : public TitleObjectBase {
   public:
    xna::Point Size() const override;
    void Release() override;
    int imageId = -1;
  };

  class TitleLogo : public TitleObjectBase {
   public:
    xna::Point Size() const override;
    void Release() override;
    int imageId = -1;
    std::unique_ptr<VantorGfx::Font> mainTitleFont;
    std::unique_ptr<VantorGfx::Font> subTitleFont;
  };

  class SelectItem : public TitleObjectBase {
   public:
    SelectItem(SelectItemKind kind, std::string text, const TextDrawer* drawer)
        : selectItemKind(kind), itemText(std::move(text)), drawer(drawer) {}
    xna::Point Size() const override;
    void Release() override {}
    SelectItemKind selectItemKind;
    std::string itemText;
    const TextDrawer* drawer;  // the title drawer's
    bool isSelectable = true;
  };

  class Cursor : public TitleObjectBase {
   public:
    xna::Point Size() const override;
    void Release() override;
    int imageId = -1;
  };

  TitleDrawer();
  ~TitleDrawer();
  TitleDrawer(const TitleDrawer&) = delete;
  TitleDrawer& operator=(const TitleDrawer&) = delete;

  // Loads the background, the logo (image, or fonts and frame) and the cursor frame, and
  // makes the three items. A part whose GUID names no record of its kind stays unloaded.
  void SetTitleData(const TitleScreen& title, Common::Catalog& catalog);
  void Update();
  void Draw(int renderWidth, int renderHeight, bool drawMenuItem);
  // Unloads every image and font; the cursor's image, shared with its frame, once.
  void Release();
  void Reset();

  bool IsPlayAnimation() const { return animationState != AnimationState::End; }
  bool IsEnableCurrentSelectItem() const;
  SelectItemKind CurrentSelectItemKind() const;
  void SetSelectItem(SelectItemKind kind);
  void SetSelectItemEnable(SelectItemKind kind, bool enable);
  // One item back or on, wrapping at both ends; disabled items are not skipped.
  void MoveCursorPrevItem();
  void MoveCursorNextItem();
  // The cursor's loop from its beginning, fully shown at once.
  void ResetCursorAnimation();

  // A point of the grid cell named by viewAlignment, moved from the cell's centre toward the
  // side or corner named by gridAlignment by viewportScale half-cells, as a fraction of the
  // screen.
  static xna::Vector2 ToViewportGridRect(ContentAlignment viewAlignment, ContentAlignment gridAlignment,
                                         float viewportScale);
  static xna::Vector2 ToGridRectPosition(ContentAlignment viewAlignment, int width, int height,
                                         ContentAlignment gridAlignment);
  std::vector<VantorMath::Vector2> getSelectItemPos() const;
  std::vector<VantorMath::Vector2> getSelectItemSize() const;
  // The layout overlay: the grid, the logo, item and cursor anchors and every grid point.
  void DrawEditGridAndPoint(int renderWidth, int renderHeight);

  // ---- the step routines ----
  using Action = std::function<void()>;
  // Runs loopProc once a step while the frame count is below animationFrame, then clears
  // the object's isPlayAnimation and runs exitProc (when given).
  static std::unique_ptr<StepRoutine> Animation(TitleObjectBase& object, int animationFrame, Action loopProc,
                                                Action exitProc);
  // Runs loopProc once a step, for ever; it does not reset the frame count itself.
  static std::unique_ptr<StepRoutine> AnimationLoop(TitleObjectBase& object, Action loopProc);
  static std::unique_ptr<StepRoutine> AnimationNothing(TitleObjectBase& object);
  static std::unique_ptr<StepRoutine> AnimationFadeIn(TitleObjectBase& object);
  static std::unique_ptr<StepRoutine> AnimationPopUp(TitleObjectBase& object);
  static std::unique_ptr<StepRoutine> AnimationSlideInFromLeft(TitleObjectBase& object);
  static std::unique_ptr<StepRoutine> AnimationSlideInFromRight(TitleObjectBase& object);
  static std::unique_ptr<StepRoutine> AnimationSlideInFromTop(TitleObjectBase& object);
  static std::unique_ptr<StepRoutine> AnimationSlideInFromBottom(TitleObjectBase& object);
  static std::unique_ptr<StepRoutine> AnimationLoopFade(TitleObjectBase& object);
  static std::unique_ptr<StepRoutine> AnimationLoopFlash(TitleObjectBase& object);
  static std::unique_ptr<StepRoutine> AnimationLoopPan(TitleObjectBase& object);

  const TitleScreen* titleScreen = nullptr;  // the catalog's; none before SetTitleData
  std::unique_ptr<WindowDrawer> titleTextWindowDrawer;
  TextDrawer selectItemDrawer{1};
  std::unique_ptr<WindowDrawer> cursorDrawer;
  int currentSelectItemIndex = 0;
  AnimationState animationState = AnimationState::Wait;
  BackgroundImage backgroundImage;
  TitleLogo titleLogo;
  std::vector<std::unique_ptr<SelectItem>> selectItems;
  Cursor cursor;
  // The player's version; the label is left out for exactly "1.0".
  std::string version;

 private:
  void drawLogo(int renderWidth, int renderHeight, float rx, float ry, float s);
  void drawLogoText(float rx, float ry, float s);
  void layoutHorizontal(int renderWidth, int renderHeight, float s);
  void drawCursor(int renderWidth, int renderHeight, float s);
  void drawItems(int renderWidth, int renderHeight, float s);
  void drawVersion();
};

}  // namespace Orvel::Title
