/*
 * Lays out and paints the title screen: background, logo picture or text, menu items, cursor and
 * version. SetTitleData comes first; until then Update does nothing and Draw stops after the
 * background. Update runs the opening in stages and stores places as fractions of the screen, and
 * Draw turns them into pixels for the render size it is given. A horizontal menu is the exception,
 * placed during Draw because it needs the measured text widths. The pixel positions left by Draw
 * are what the edit grid and getSelectItemPos read afterwards.
 */
#include "app/title_drawer.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "app/app_version.h"
#include "data/catalog.h"
#include "data/picture_resources.h"
#include "data/window.h"
#include "services/graphics.h"
#include "xna/rectangle.h"

namespace Orvel::Title {

using Engine::Graphics;
using Engine::TextDrawer;
using Engine::WindowDrawer;
using H = TextDrawer::HorizontalAlignment;
using V = TextDrawer::VerticalAlignment;

namespace {

using Alignment = TitleDrawer::ContentAlignment;

// The grid cell of an alignment and the point of the cell it names, in cell units from the
// cell's centre; a value that names no member is the top-left cell's centre.
struct Cell {
  int column = 0;
  int row = 0;
  float dx = 0;
  float dy = 0;
  // Tells a real top-left cell from the fallback, which has the same column and row. Callers leave
  // out their alignment shift when it is false.
  bool member = false;
};

Cell cellOf(Alignment a) {
  switch (a) {
    case Alignment::TopLeft:
      return {0, 0, -0.5f, -0.5f, true};
    case Alignment::TopCenter:
      return {1, 0, 0, -0.5f, true};
    case Alignment::TopRight:
      return {2, 0, 0.5f, -0.5f, true};
    case Alignment::MiddleLeft:
      return {0, 1, -0.5f, 0, true};
    case Alignment::MiddleCenter:
      return {1, 1, 0, 0, true};
    case Alignment::MiddleRight:
      return {2, 1, 0.5f, 0, true};
    case Alignment::BottomLeft:
      return {0, 2, -0.5f, 0.5f, true};
    case Alignment::BottomCenter:
      return {1, 2, 0, 0.5f, true};
    case Alignment::BottomRight:
      return {2, 2, 0.5f, 0.5f, true};
  }
  return {};
}

constexpr Alignment kAllAlignments[] = {Alignment::TopLeft,    Alignment::TopCenter,    Alignment::TopRight,
                                        Alignment::MiddleLeft, Alignment::MiddleCenter, Alignment::MiddleRight,
                                        Alignment::BottomLeft, Alignment::BottomCenter, Alignment::BottomRight};

// Truncated toward zero and held to the int range, so that a size that reads as "no image"
// (the int maximum) never overflows a rectangle.
int toInt(float v) {
  // Casting NaN or a value outside the int range is undefined in C++, so these cases are settled
  // before the cast. INT_MAX rounds up to 2147483648 as a float, and the >= test therefore catches
  // that value too.
  if (std::isnan(v)) return 0;
  if (v <= static_cast<float>(INT_MIN)) return INT_MIN;
  if (v >= static_cast<float>(INT_MAX)) return INT_MAX;
  return static_cast<int>(v);
}

// The int maximum in either direction means that there is no image, so it is refused along with
// zero and negative sizes.
bool isImageSize(xna::Point size) { return size.X > 0 && size.Y > 0 && size.X < INT_MAX && size.Y < INT_MAX; }

// The lines of the title text, split at its line breaks.
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    size_t nl = text.find('\n', start);
    std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    // Drops the carriage return of a Windows line break, so "a\r\nb" gives "a" and "b". Empty text
    // still gives one empty line, and a break at the end gives an empty last line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return lines;
}

}  // namespace

TitleDrawer::TitleDrawer() : version(Engine::applicationVersion()) {}

TitleDrawer::~TitleDrawer() { Release(); }

// ---------------------------------------------------------------- the grid

xna::Vector2 TitleDrawer::ToViewportGridRect(ContentAlignment viewAlignment, ContentAlignment gridAlignment,
                                             float viewportScale) {
  // The screen is a grid of three by three cells. The view alignment picks the cell, and the grid
  // alignment picks a point in it, drawn towards the cell's centre by a scale below 1.
  // MiddleCenter with BottomRight at 0.8 gives (1 + 0.5 + 0.4) / 3 = 0.633 on both axes.
  const Cell view = cellOf(viewAlignment), grid = cellOf(gridAlignment);
  return {(static_cast<float>(view.column) + 0.5f + grid.dx * viewportScale) / 3.0f,
          (static_cast<float>(view.row) + 0.5f + grid.dy * viewportScale) / 3.0f};
}

xna::Vector2 TitleDrawer::ToGridRectPosition(ContentAlignment viewAlignment, int width, int height,
                                             ContentAlignment gridAlignment) {
  // The fraction becomes pixels here: the centre of the middle cell on a 1280 by 720 screen is
  // (640, 360).
  const xna::Vector2 v = ToViewportGridRect(viewAlignment, gridAlignment, 1);
  return {v.X * static_cast<float>(width), v.Y * static_cast<float>(height)};
}

// ---------------------------------------------------------------- loading

void TitleDrawer::SetTitleData(const TitleScreen& title, Common::Catalog& catalog) {
  using Common::Resource::Sprite;
  using Common::Rom::Window;
  // Only the address is kept, and Update and Draw read through it later, so the title record must
  // outlive its use here.
  titleScreen = &title;
  auto sprite = [&catalog](const Common::Guid& g) {
    return g.isEmpty() ? nullptr : catalog.getItemFromGuid<Sprite>(g);
  };
  auto window = [&catalog](const Common::Guid& g) {
    return g.isEmpty() ? nullptr : catalog.getItemFromGuid<Window>(g);
  };

  if (const Sprite* bg = sprite(title.titleBackgroundImage))
    backgroundImage.imageId = Graphics::LoadImage(bg->path, 0, 0);

  if (title.titleMode == TitleScreen::TitleMode::Text) {
    // Both sizes stay 1 when the text size matches none of the cases below.
    int mainSize = 1, subSize = 1;
    switch (title.titleTextSize) {
      case TitleScreen::TitleTextSize::Large:
        mainSize = 72, subSize = 48;
        break;
      case TitleScreen::TitleTextSize::Middle:
        mainSize = 48, subSize = 24;
        break;
      case TitleScreen::TitleTextSize::Small:
        mainSize = 24, subSize = 24;
        break;
    }
    // Fonts are made only while no main font is held and the graphics service exists. Without both
    // fonts drawLogoText draws nothing.
    if (!titleLogo.mainTitleFont && Graphics::sInstance) {
      titleLogo.mainTitleFont = Graphics::sInstance->createFont(mainSize);
      titleLogo.subTitleFont = Graphics::sInstance->createFont(subSize);
    }
    if (const Window* frame = window(title.titleTextDisplayWindow))
      titleTextWindowDrawer = std::make_unique<WindowDrawer>(frame, Graphics::LoadImage(frame->path, 0, 0));
  } else if (title.titleMode == TitleScreen::TitleMode::Graphics) {
    if (const Sprite* logo = sprite(title.titleGraphics)) titleLogo.imageId = Graphics::LoadImage(logo->path, 0, 0);
  }
  titleLogo.color = xna::Color::White;

  // The list is rebuilt in a fixed order, and that order decides which anchor each item gets in
  // Update and what the cursor index means. Each item is given the address of this object's
  // selectItemDrawer, so the items depend on it staying in place.
  selectItems.clear();
  const std::pair<SelectItemKind, const std::string*> items[] = {
      {SelectItemKind::NewGame, &title.selectItemNewGameText},
      {SelectItemKind::Continue, &title.selectItemContinueText},
      {SelectItemKind::Option, &title.selectItemOptionText}};
  for (const auto& [kind, text] : items)
    selectItems.push_back(std::make_unique<SelectItem>(kind, *text, &selectItemDrawer));

  if (const Window* frame = window(title.cursorGraphics)) {
    // The cursor and its frame drawer share one image id. Release unloads it through the cursor
    // alone, since unloading it through the drawer as well would free it twice.
    cursor.imageId = Graphics::LoadImage(frame->path, 0, 0);
    cursorDrawer = std::make_unique<WindowDrawer>(frame, cursor.imageId);
  }
}

void TitleDrawer::Release() {
  backgroundImage.Release();
  titleLogo.Release();
  cursor.Release();  // the cursor frame's image with it
  // The text frame's image id is held by its drawer alone, so it has to be unloaded before the
  // drawer is destroyed.
  if (titleTextWindowDrawer && titleTextWindowDrawer->windowImageId >= 0)
    Graphics::UnloadImage(titleTextWindowDrawer->windowImageId);
  titleTextWindowDrawer.reset();
  cursorDrawer.reset();
}

void TitleDrawer::Reset() {
  currentSelectItemIndex = 0;
  // Going back to Wait makes the next Update choose and start the opening again. Images, fonts and
  // items stay loaded.
  animationState = AnimationState::Wait;
}

// ---------------------------------------------------------------- the opening and layout

void TitleDrawer::Update() {
  if (!titleScreen) return;
  switch (animationState) {
    // This stage lasts one update. Draw leaves the logo out while it holds, so the logo is not
    // shown before its opening has been set up.
    case AnimationState::Wait: {
      TitleObjectBase::TitleObjectAnimation opening;
      switch (titleScreen->titleAnimation) {
        case TitleScreen::TitleAnimation::None:
          opening = &TitleDrawer::AnimationNothing;
          break;
        case TitleScreen::TitleAnimation::FadeIn:
          opening = &TitleDrawer::AnimationFadeIn;
          break;
        case TitleScreen::TitleAnimation::PopUp:
          opening = &TitleDrawer::AnimationPopUp;
          break;
        case TitleScreen::TitleAnimation::SlideInFromTop:
          opening = &TitleDrawer::AnimationSlideInFromTop;
          break;
        case TitleScreen::TitleAnimation::SlideInFromBottom:
          opening = &TitleDrawer::AnimationSlideInFromBottom;
          break;
        case TitleScreen::TitleAnimation::SlideInFromLeft:
          opening = &TitleDrawer::AnimationSlideInFromLeft;
          break;
        case TitleScreen::TitleAnimation::SlideInFromRight:
          opening = &TitleDrawer::AnimationSlideInFromRight;
          break;
      }
      if (opening) titleLogo.StartAnimation(opening);
      titleLogo.ResetAnimationValue();
      animationState = AnimationState::TitleLogo;
      break;
    }
    case AnimationState::TitleLogo:
      titleLogo.UpdateAnimation();
      // The stage changes in the same update in which the logo comes to rest; the items get their
      // first animation step in the next one.
      if (!titleLogo.isPlayAnimation) animationState = AnimationState::SelectItem;
      break;
    case AnimationState::SelectItem: {
      for (auto& item : selectItems) item->UpdateAnimation();
      // The cursor waits until no item is moving. Its looping animation starts here, and Draw
      // shows the cursor only from the End stage on.
      if (std::none_of(selectItems.begin(), selectItems.end(), [](const auto& i) { return i->isPlayAnimation; })) {
        cursor.ResetAnimationValue();
        switch (titleScreen->cursorAnimation) {
          case TitleScreen::CursorAnimation::Pan:
            cursor.StartAnimation(&TitleDrawer::AnimationLoopPan);
            break;
          case TitleScreen::CursorAnimation::Blink:
            cursor.StartAnimation(&TitleDrawer::AnimationLoopFade);
            break;
          case TitleScreen::CursorAnimation::Flash:
            cursor.StartAnimation(&TitleDrawer::AnimationLoopFlash);
            break;
        }
        animationState = AnimationState::End;
      }
      break;
    }
    // The opening is over and only the cursor keeps moving. Reset is what starts the sequence
    // again.
    case AnimationState::End:
      cursor.UpdateAnimation();
      break;
  }

  // Using the same alignment for cell and point puts the logo's anchor on the screen edge or
  // middle it is named after: TopLeft gives (0, 0), MiddleCenter (0.5, 0.5) and BottomRight (1,
  // 1).
  if (titleScreen->titleMode == TitleScreen::TitleMode::Graphics ||
      titleScreen->titleMode == TitleScreen::TitleMode::Text)
    titleLogo.viewport = ToViewportGridRect(titleScreen->titleLogoDisplayPosition,
                                            titleScreen->titleLogoDisplayPosition, 1.0f);

  using O = TitleScreen::SelectItemSortOrientation;
  std::array<Alignment, 3> anchors{};
  switch (titleScreen->selectItemSortOrientation) {
    case O::Vertical:
      anchors = {Alignment::TopCenter, Alignment::MiddleCenter, Alignment::BottomCenter};
      break;
    case O::DiagonalRightUp:
      anchors = {Alignment::TopRight, Alignment::MiddleCenter, Alignment::BottomLeft};
      break;
    case O::DiagonalRightDown:
      anchors = {Alignment::TopLeft, Alignment::MiddleCenter, Alignment::BottomRight};
      break;
    case O::Horizontal:
      return;  // laid out while drawing
  }
  // Items take the anchors in list order. A vertical menu in the middle cell gets heights of
  // 0.367, 0.5 and 0.633 of the screen. The anchor is also the text's origin, so the first item
  // hangs down from its point and the last one stands on its point, which keeps both inside the
  // cell.
  for (size_t i = 0; i < selectItems.size() && i < anchors.size(); ++i) {
    selectItems[i]->viewport = ToViewportGridRect(titleScreen->selectItemPosition, anchors[i], 0.8f);
    selectItems[i]->origin = anchors[i];
  }
}

// ---------------------------------------------------------------- drawing

void TitleDrawer::Draw(int renderWidth, int renderHeight, bool drawMenuItem) {
  const float W = static_cast<float>(renderWidth), Hh = static_cast<float>(renderHeight);
  // The ratios map screen units to the render size, and the smaller one scales text so that it
  // fits both ways. A render of 1440 by 720 for a screen of 960 by 540 gives 1.5 and 1.333, so
  // text uses 1.333.
  const float rx = W / static_cast<float>(Graphics::ScreenWidth());
  const float ry = Hh / static_cast<float>(Graphics::ScreenHeight());
  const float s = std::min(rx, ry);

  if (backgroundImage.imageId <= -1) {
    Graphics::DrawFillRect(0, 0, renderWidth, renderHeight, 0, 0, 255, 255, 1);
  } else {
    // The picture is stretched over the whole render area, whatever its own proportions.
    const xna::Point size = backgroundImage.Size();
    Graphics::DrawImage(backgroundImage.imageId, xna::Rectangle(0, 0, renderWidth, renderHeight),
                        xna::Rectangle(0, 0, size.X, size.Y), 1);
  }
  if (!titleScreen) return;
  if (animationState != AnimationState::Wait) drawLogo(renderWidth, renderHeight, rx, ry, s);
  if (!drawMenuItem) return;
  // This must come before the cursor and the items are drawn, because both read the viewport and
  // origin it sets.
  if (titleScreen->selectItemSortOrientation == TitleScreen::SelectItemSortOrientation::Horizontal)
    layoutHorizontal(renderWidth, renderHeight, s);
  // The cursor goes under the item text; drawn later, its frame would cover the words.
  if (animationState == AnimationState::End) drawCursor(renderWidth, renderHeight, s);
  if (animationState == AnimationState::SelectItem || animationState == AnimationState::End) {
    drawItems(renderWidth, renderHeight, s);
    drawVersion();
  }
}

void TitleDrawer::drawLogo(int renderWidth, int renderHeight, float rx, float ry, float s) {
  // The resting place is worked out anew on each draw before the animation is applied, so a moved
  // position from the last draw is not carried on.
  titleLogo.position = xna::Vector2(titleLogo.viewport.X * static_cast<float>(renderWidth),
                                    titleLogo.viewport.Y * static_cast<float>(renderHeight));
  titleLogo.position = titleLogo.CalcPositionAddAnimation(renderWidth, renderHeight);
  if (titleScreen->titleMode == TitleScreen::TitleMode::Graphics) {
    const xna::Point size = titleLogo.Size();
    if (titleLogo.imageId < 0 || !isImageSize(size)) return;
    const float w = static_cast<float>(size.X), h = static_cast<float>(size.Y);
    // The fraction that places the anchor on the screen also tells which point of the picture lies
    // on it. For BottomRight it is (1, 1), so the picture is moved back by its whole size and ends
    // at the corner; for MiddleCenter it is moved back by half.
    const xna::Vector2 v = ToViewportGridRect(titleScreen->titleLogoDisplayPosition,
                                              titleScreen->titleLogoDisplayPosition, 1);
    // Width and height are scaled apart, so the picture follows the screen's proportions, unlike
    // the text, which uses one scale.
    const float kx = rx * titleLogo.animationScale.X, ky = ry * titleLogo.animationScale.Y;
    const xna::Rectangle dest(toInt(titleLogo.position.X - kx * w * v.X), toInt(titleLogo.position.Y - ky * h * v.Y),
                              toInt(kx * w), toInt(ky * h));
    Graphics::DrawImage(titleLogo.imageId, dest, xna::Rectangle(0, 0, size.X, size.Y), titleLogo.color, 1);
  } else if (titleScreen->titleMode == TitleScreen::TitleMode::Text) {
    drawLogoText(rx, ry, s);
  }
}

void TitleDrawer::drawLogoText(float rx, float ry, float s) {
  const VantorGfx::Font* mainFont = titleLogo.mainTitleFont.get();
  const VantorGfx::Font* subFont = titleLogo.subTitleFont.get();
  if (!mainFont || !subFont) return;
  // Text has a single scale, so only the X part of the animation scale is used.
  const float k = s * titleLogo.animationScale.X;
  const xna::Vector2 mainSize = Graphics::MeasureString(*mainFont, titleScreen->TitleMainText()) * k;
  const std::string sub = titleScreen->TitleSubText();
  float tw = mainSize.X, th = mainSize.Y;
  if (!sub.empty()) {
    const xna::Vector2 subSize = Graphics::MeasureString(*subFont, sub) * k;
    tw = std::max(mainSize.X, subSize.X);
    // The second part counts for three quarters of its height, as the lines are set closer than
    // their full height. A main text of 300 by 80 with a sub text of 200 by 40 gives a block of
    // 300 by 110.
    th = mainSize.Y + 0.75f * subSize.Y;
  }
  const Common::Rom::Window* frame = titleTextWindowDrawer ? titleTextWindowDrawer->window : nullptr;
  float bw = tw, bh = th;
  if (titleTextWindowDrawer && frame) {
    // The borders are added around the text, which leaves the inner area as large as the measured
    // block.
    bw += k * static_cast<float>(frame->left + frame->right);
    bh += k * static_cast<float>(frame->top + frame->bottom);
  }

  // The block keeps a tenth of its own size clear of the screen edges it is aligned to.
  const Cell cell = cellOf(titleScreen->titleLogoDisplayPosition);
  float x = titleLogo.position.X, y = titleLogo.position.Y;
  if (cell.member) {
    // One factor each for left, centre and right, or top, middle and bottom. A block 400 wide on a
    // screen of 1280 starts at 0 + 40, at 640 - 200 = 440, or at 1280 - 440 = 840, where it ends
    // 40 short of the edge.
    constexpr float kFactor[] = {0.1f, -0.5f, -1.1f};
    x += bw * kFactor[cell.column];
    y += bh * kFactor[cell.row];
  }
  if (titleTextWindowDrawer) {
    titleTextWindowDrawer->Draw(xna::Vector2(x, y), xna::Vector2(bw, bh), xna::Vector2(k, k), titleLogo.color);
    // The frame is drawn from its outer corner; the text then starts inside the left and top
    // borders.
    if (frame) {
      x += k * static_cast<float>(frame->left);
      y += k * static_cast<float>(frame->top);
    }
  }

  // The logo's alpha fades the text too. The colour channels are scaled by it as well, so at an
  // alpha of 128 a channel of 200 becomes 100. The alpha of the title text colour itself is not
  // used.
  const int A = titleLogo.color.A;
  const xna::Color tc = titleScreen->titleTextColor;
  // Shifted by 8 bits, not divided by 255: an opaque 255 channel gives 254.
  const xna::Color colour(static_cast<uint8_t>((tc.R * A) >> 8), static_cast<uint8_t>((tc.G * A) >> 8),
                          static_cast<uint8_t>((tc.B * A) >> 8), static_cast<uint8_t>(A));
  const xna::Color shadow(0, 0, 0, static_cast<uint8_t>(A / 2));
  using Effect = TitleScreen::TitleTextEffect;
  const std::vector<std::string> lines = splitLines(titleScreen->titleText());
  for (size_t i = 0; i < lines.size(); ++i) {
    // The first line has the main font and every later line the sub font.
    const VantorGfx::Font& font = i == 0 ? *mainFont : *subFont;
    const std::string& line = lines[i];
    const xna::Vector2 size = Graphics::MeasureString(font, line) * k;
    // Lines are aligned within the block, not the screen. In a block 300 wide, a line of 200
    // starts 50 in when centred and 100 in when set right.
    float lx = x;
    if (titleScreen->titleTextPosition == TitleScreen::TitleTextPosition::Center)
      lx = x + (tw - size.X) / 2;
    else if (titleScreen->titleTextPosition == TitleScreen::TitleTextPosition::Right)
      lx = x + (tw - size.X);
    const xna::Vector2 at(lx, y);
    switch (titleScreen->titleTextEffect) {
      case Effect::None:
        Graphics::DrawStringSoloColor(font, line, at, colour, k, 0);
        break;
      case Effect::Shadow:
        // The shadow goes first so that the text lies over it. It is moved right and down by three
        // units scaled to the render size and the text.
        Graphics::DrawStringSoloColor(font, line, at + xna::Vector2(rx, ry) * k * 3, shadow, k, 0);
        Graphics::DrawStringSoloColor(font, line, at, colour, k, 0);
        break;
      case Effect::Outline:
        // An outline over a half-transparent text shows through it: plain while fading.
        if (A == 255)
          Graphics::DrawString(font, line, at, colour, k, 0);
        else
          Graphics::DrawStringSoloColor(font, line, at, colour, k, 0);
        break;
      case Effect::Boild:
        // The bold outline; plain while fading, as the outlined form.
        if (A == 255)
          Graphics::DrawString(font, line, at, colour, k, 0, true, false);
        else
          Graphics::DrawStringSoloColor(font, line, at, colour, k, 0);
        break;
      case Effect::Italic:
        Graphics::DrawStringSoloColor(font, line, at, colour, k, 0, true);
        break;
    }
    y += size.Y * 0.75f;
  }
}

void TitleDrawer::layoutHorizontal(int renderWidth, int renderHeight, float s) {
  const int pad = cursorDrawer ? cursorDrawer->paddingLeft() + cursorDrawer->paddingRight() : 0;
  // The gap has to hold the right padding of one item's cursor frame and the left padding of the
  // next. Two spaces of text are the least it can be.
  const int g = std::max(pad, toInt(s * selectItemDrawer.MeasureString("  ").X));
  float widths = 0;
  for (const auto& item : selectItems) widths += selectItemDrawer.MeasureString(item->itemText).X;
  const int count = static_cast<int>(selectItems.size());
  // There is one gap fewer than there are items: three texts of 300 in total with gaps of 20 make
  // a row of 340.
  const int rowWidth = toInt(s * widths) + g * (count - 1);
  const float W = static_cast<float>(renderWidth), H = static_cast<float>(renderHeight);
  xna::Vector2 p = ToViewportGridRect(titleScreen->selectItemPosition, Alignment::MiddleCenter, 1);
  p = xna::Vector2(p.X * W, p.Y * H);
  const Cell cell = cellOf(titleScreen->selectItemPosition);
  // The row starts at the centre of a left cell, is centred on a middle cell and ends at the
  // centre of a right cell. On a screen of 1280 a row of 340 starts at about 213, 470 or 727.
  if (cell.member && cell.column == 1) p.X -= static_cast<float>(rowWidth) / 2;
  if (cell.member && cell.column == 2) p.X -= static_cast<float>(rowWidth);
  for (auto& item : selectItems) {
    // The place goes back to a fraction so that drawCursor and drawItems treat every menu layout
    // alike. The origin is MiddleLeft because p.X is the left edge of the text.
    item->viewport = xna::Vector2(p.X / W, p.Y / H);
    item->origin = Alignment::MiddleLeft;
    p.X += static_cast<float>(g) + s * selectItemDrawer.MeasureString(item->itemText).X;
  }
}

void TitleDrawer::drawCursor(int renderWidth, int renderHeight, float s) {
  if (!cursorDrawer || cursor.imageId < 0) return;
  // The index may lie outside the list, as when there are no items, and must be checked before it
  // is used.
  if (currentSelectItemIndex < 0 || currentSelectItemIndex >= static_cast<int>(selectItems.size())) return;
  const SelectItem& item = *selectItems[static_cast<size_t>(currentSelectItemIndex)];
  const xna::Vector2 text = selectItemDrawer.MeasureString(item.itemText) * s;
  const float w = text.X, h = text.Y;
  xna::Vector2 c(item.viewport.X * static_cast<float>(renderWidth), item.viewport.Y * static_cast<float>(renderHeight));
  const Cell cell = cellOf(item.origin);
  // Moves from the item's anchor to the top left corner of its text. A text of 200 by 40 centred
  // on (640, 360) gives (540, 340).
  if (cell.member) {
    if (cell.row == 1) c.Y -= h / 2;
    if (cell.row == 2) c.Y -= h;
    if (cell.column == 1) c.X -= w / 2;
    if (cell.column == 2) c.X -= w;
  }
  const float sw = w * cursor.animationScale.X, sh = h * cursor.animationScale.Y;
  const Common::Rom::Window* frame = cursorDrawer->window;
  const float left = frame ? static_cast<float>(frame->left) : 0, top = frame ? static_cast<float>(frame->top) : 0;
  const float right = frame ? static_cast<float>(frame->right) : 0;
  const float bottom = frame ? static_cast<float>(frame->bottom) : 0;
  // At an animation scale of 1 the middle term is zero and the frame starts outside the text by
  // its left and top borders. With borders of 10, a scale of 1 and a text of 200 by 40 at (540,
  // 340), the frame is 220 by 60 at (530, 330).
  cursor.position = c -
                    xna::Vector2(std::trunc((cursor.animationScale.X * sw - sw) * 0.5f),
                                 std::trunc((cursor.animationScale.Y * sh - sh) * 0.5f)) -
                    xna::Vector2(left, top) * s;
  cursorDrawer->Draw(cursor.position, xna::Vector2(sw, sh) + xna::Vector2(left + right, top + bottom) * s,
                     xna::Vector2(s, s), cursor.color);
}

void TitleDrawer::drawItems(int renderWidth, int renderHeight, float s) {
  for (auto& item : selectItems) {
    // Stored on the item as well as used here, because getSelectItemPos and the edit grid read it
    // after the draw.
    item->position = xna::Vector2(item->viewport.X * static_cast<float>(renderWidth),
                                  item->viewport.Y * static_cast<float>(renderHeight));
    const Cell cell = cellOf(item->origin);
    H h = H::Center;
    V v = V::Center;
    if (cell.member) {
      // The origin's column and row become the text alignment, so the item's point is the corner,
      // edge or centre that the layout chose. An origin that names no member leaves the text
      // centred.
      h = cell.column == 0 ? H::Left : cell.column == 1 ? H::Center : H::Right;
      v = cell.row == 0 ? V::Top : cell.row == 1 ? V::Center : V::Bottom;
    }
    const xna::Color colour = item->isSelectable ? titleScreen->selectItemTextColor : xna::Color::Gray;
    if (titleScreen->selectItemTextOutline == TitleScreen::SelectItemTextOutline::Enable)
      selectItemDrawer.DrawString(item->itemText, item->position, h, v, colour, s);
    else if (titleScreen->selectItemTextOutline == TitleScreen::SelectItemTextOutline::Disable)
      selectItemDrawer.DrawStringSoloColor(item->itemText, item->position, h, v, colour, s, 1);
  }
}

void TitleDrawer::drawVersion() {
  // A version of exactly "1.0" is not shown.
  if (version == "1.0") return;
  const std::string text = "Version:" + version;
  const xna::Vector2 base(3, static_cast<float>(Graphics::ScreenHeight()));
  // Two black copies, one unit to the right and one down, go first and leave a dark edge around
  // the white text drawn over them.
  selectItemDrawer.DrawStringSoloColor(text, base + xna::Vector2(1, 0), H::Left, V::Bottom, xna::Color::Black, 0.5f, 1);
  selectItemDrawer.DrawStringSoloColor(text, base + xna::Vector2(0, 1), H::Left, V::Bottom, xna::Color::Black, 0.5f, 1);
  selectItemDrawer.DrawStringSoloColor(text, base, H::Left, V::Bottom, xna::Color::White, 0.5f, 1);
}

void TitleDrawer::DrawEditGridAndPoint(int renderWidth, int renderHeight) {
  const int W = renderWidth, Hh = renderHeight;
  auto square = [](xna::Vector2 at, uint8_t r, uint8_t g, uint8_t b) {
    // The half size is taken off so that the square of 8 is centred on its point.
    Graphics::DrawFillRect(toInt(at.X) - 4, toInt(at.Y) - 4, 8, 8, r, g, b, 255, 1);
  };
  for (int i = 0; i <= 3; ++i) {
    // The clamp keeps the outermost line visible: for a width of 1200 the last one falls on 1200
    // and is drawn at 1199. The inner maximum keeps the clamp's bounds in order when the size is
    // 0.
    Graphics::DrawFillRect(std::clamp(W / 3 * i, 0, std::max(0, W - 1)), 1, 1, Hh - 2, 0, 255, 0, 255, 1);
    Graphics::DrawFillRect(1, std::clamp(Hh / 3 * i, 0, std::max(0, Hh - 1)), W - 2, 1, 0, 255, 0, 255, 1);
  }
  // The squares show the logo, item and cursor positions left by the last Draw, so the overlay
  // belongs after it.
  square(titleLogo.position, 255, 0, 0);
  for (const auto& item : selectItems) square(item->position, 0, 0, 255);
  for (Alignment a : kAllAlignments) {
    const xna::Vector2 p = ToGridRectPosition(a, W, Hh, Alignment::MiddleCenter);
    Graphics::DrawRect(toInt(p.X) - 4, toInt(p.Y) - 4, 9, 9, 0, 255, 0, 255, 1);
  }
  square(cursor.position, 0, 255, 255);
}

// ---------------------------------------------------------------- the cursor

bool TitleDrawer::IsEnableCurrentSelectItem() const {
  if (currentSelectItemIndex < 0 || currentSelectItemIndex >= static_cast<int>(selectItems.size())) return false;
  return selectItems[static_cast<size_t>(currentSelectItemIndex)]->isSelectable;
}

TitleDrawer::SelectItemKind TitleDrawer::CurrentSelectItemKind() const {
  // An index outside the list reads as NewGame, while IsEnableCurrentSelectItem answers false for
  // it; that tells the two cases apart.
  if (currentSelectItemIndex < 0 || currentSelectItemIndex >= static_cast<int>(selectItems.size()))
    return SelectItemKind::NewGame;
  return selectItems[static_cast<size_t>(currentSelectItemIndex)]->selectItemKind;
}

void TitleDrawer::SetSelectItem(SelectItemKind kind) {
  // The cursor stays where it was when no item has this kind. Whether the item can be selected is
  // not checked.
  for (size_t i = 0; i < selectItems.size(); ++i)
    if (selectItems[i]->selectItemKind == kind) {
      currentSelectItemIndex = static_cast<int>(i);
      return;
    }
}

void TitleDrawer::SetSelectItemEnable(SelectItemKind kind, bool enable) {
  for (auto& item : selectItems)
    if (item->selectItemKind == kind) {
      // Turning an item off makes it grey but does not move the cursor away from it.
      item->isSelectable = enable;
      return;
    }
}

void TitleDrawer::MoveCursorPrevItem() {
  const int count = static_cast<int>(selectItems.size());
  // Wraps from the first item to the last, so with three items 0 becomes 2. An empty list gives 0,
  // not -1. Items that are turned off are not skipped.
  currentSelectItemIndex = currentSelectItemIndex <= 0 ? std::max(0, count - 1) : currentSelectItemIndex - 1;
}

void TitleDrawer::MoveCursorNextItem() {
  const int count = static_cast<int>(selectItems.size());
  // Wraps from the last item to the first; an empty list gives 0 here as well.
  currentSelectItemIndex = currentSelectItemIndex >= count - 1 ? 0 : currentSelectItemIndex + 1;
}

void TitleDrawer::ResetCursorAnimation() {
  // Only the cursor's own animation begins again; the stage of the opening and the chosen item are
  // left alone.
  cursor.RestartAnimation();
  cursor.ResetAnimationValue();
}

std::vector<VantorMath::Vector2> TitleDrawer::getSelectItemPos() const {
  std::vector<VantorMath::Vector2> out;
  // These are anchor points in render pixels from the last draw of the items. Which part of the
  // text lies on them depends on each item's origin, so they are not always top left corners.
  for (const auto& item : selectItems) out.emplace_back(item->position.X, item->position.Y);
  return out;
}

std::vector<VantorMath::Vector2> TitleDrawer::getSelectItemSize() const {
  std::vector<VantorMath::Vector2> out;
  // The sizes come in the same order as getSelectItemPos, so equal indexes belong to the same
  // item.
  for (const auto& item : selectItems) {
    const xna::Point size = item->Size();
    out.emplace_back(static_cast<float>(size.X), static_cast<float>(size.Y));
  }
  return out;
}

}  // namespace Orvel::Title
