#pragma once
// The title screen's settings: title text or graphic and how it comes in, background,
// music, the three menu entries and their layout, the cursor, the splash image. Stored as
// a nested chunk of the project settings; its own GUID and name are not stored.
#include <string>
#include <string_view>

#include "data/game_settings.h"
#include "xna/color.h"

namespace Orvel::Common::Rom {

class GameSettings::TitleScreen : public RomItem {
 public:
  // Single bits; 0 (no member) is what a fresh record holds.
  enum class ContentAlignment : std::int32_t {
    TopLeft = 1,
    TopCenter = 2,
    TopRight = 4,
    MiddleLeft = 16,
    MiddleCenter = 32,
    MiddleRight = 64,
    BottomLeft = 256,
    BottomCenter = 512,
    BottomRight = 1024
  };
  enum class TitleAnimation : std::int32_t {
    None = 0,
    FadeIn = 1,
    PopUp = 2,
    SlideInFromTop = 3,
    SlideInFromBottom = 4,
    SlideInFromLeft = 5,
    SlideInFromRight = 6
  };
  enum class TitleMode : std::int32_t { Graphics = 0, Text = 1 };
  enum class TitleTextPosition : std::int32_t { Left = 0, Center = 1, Right = 2 };
  enum class TitleTextSize : std::int32_t { Large = 0, Middle = 1, Small = 2 };
  enum class TitleTextEffect : std::int32_t { None = 0, Shadow = 1, Outline = 2, Boild = 3, Italic = 4 };
  enum class SelectItemSortOrientation : std::int32_t {
    Vertical = 0,
    Horizontal = 1,
    DiagonalRightUp = 2,
    DiagonalRightDown = 3
  };
  enum class SelectItemTextOutline : std::int32_t { Enable = 0, Disable = 1 };
  enum class CursorAnimation : std::int32_t { Flash = 0, Blink = 1, Pan = 2 };

  // owner: the settings record whose name and subtitle the title texts show.
  explicit TitleScreen(GameSettings* owner = nullptr);

  void load(BinaryReader& reader) override;
  void save(BinaryWriter& writer) override;
  void describe(FieldSink& sink) const override;

  // "#RRGGBB" (either letter case; characters after the seventh ignored) with alpha 255;
  // anything else is opaque white.
  static xna::Color convertFromOldColor(std::string_view text);
  // "#RRGGBB" in upper-case digits; alpha is not stored.
  static void saveColorToString(xna::Color color, BinaryWriter& writer);
  static std::string colorToString(xna::Color color);

  // The game name; its subtitle; both, on two lines ("\r\n") when there is a subtitle.
  std::string TitleMainText() const;
  std::string TitleSubText() const;
  std::string titleText() const;

  ContentAlignment titleLogoDisplayPosition{};
  TitleAnimation titleAnimation = TitleAnimation::None;
  TitleMode titleMode = TitleMode::Graphics;
  Guid titleGraphics;
  xna::Color titleTextColor;  // transparent black until loaded
  TitleTextPosition titleTextPosition = TitleTextPosition::Left;
  TitleTextSize titleTextSize = TitleTextSize::Large;
  TitleTextEffect titleTextEffect = TitleTextEffect::None;
  Guid titleTextDisplayWindow;
  Guid titleBackgroundImage;
  Guid bgm;
  Guid bgs;
  std::string selectItemNewGameText;
  std::string selectItemContinueText;
  std::string selectItemOptionText;
  SelectItemSortOrientation selectItemSortOrientation = SelectItemSortOrientation::Vertical;
  ContentAlignment selectItemPosition{};
  xna::Color selectItemTextColor;
  SelectItemTextOutline selectItemTextOutline = SelectItemTextOutline::Enable;
  CursorAnimation cursorAnimation = CursorAnimation::Flash;
  Guid cursorGraphics;
  GameSettings* gs = nullptr;  // the owning record (not owned)
  Guid splashImage;
  // The built-in splash image, taken when the stored chunk has none.
  const Guid DEFAULT_SPLASH_GUID = *Guid::Parse("24920c6f-8426-4cfa-bc8b-f79518e982d6");
};

}  // namespace Orvel::Common::Rom
