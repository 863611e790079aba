// A golden picture of the drawers in the demo game's window art: a stretched and a tiled
// frame with outlined and plain text, a mirrored frame and three gauges, drawn headless in
// a real frame of the host. A few pixels are pinned by hand from the art's own colours (the
// unscaled corners are copied 1:1 and blended over black). ORVEL_REGEN_GOLDEN=1 rewrites it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "art.h"
#include "data/window.h"
#include "drawer_fixture.h"
#include "services/gauge_drawer.h"
#include "services/text_drawer.h"
#include "services/window_drawer.h"
#include "support/sprite_frame.h"

namespace {

using demo_game::FrameStyle;
using demo_game::Rgba;
using Orvel::Common::Rom::Window;
using Orvel::Engine::GaugeDrawer;
using Orvel::Engine::Graphics;
using Orvel::Engine::TextDrawer;
using Orvel::Engine::WindowDrawer;
using testing_support::expectPixel;
using H = TextDrawer::HorizontalAlignment;
using V = TextDrawer::VerticalAlignment;

// A pixel of the art drawn over what is below (premultiplied "over").
std::vector<int> over(Rgba top, std::vector<int> below) {
  const float a = static_cast<float>(top.a) / 255.0f;
  auto ch = [&](uint8_t c, int b) { return static_cast<int>(std::lround(c * a + static_cast<float>(b) * (1 - a))); };
  return {ch(top.r, below[0]), ch(top.g, below[1]), ch(top.b, below[2])};
}

class DrawerGoldenTest : public drawer_test::DrawerTest {
 protected:
  void addImages() override {
    for (auto [name, style] : {std::pair{"blue", FrameStyle::Blue}, std::pair{"dark", FrameStyle::Dark},
                               std::pair{"highlight", FrameStyle::Highlight}})
      addImage(std::string("res/window/frame_") + name + ".png", demo_game::windowFrame(style).png());
  }
  static Window record(Window::FillType fill) {
    Window w;
    w.fillType = fill;
    w.left = w.right = w.top = w.bottom = demo_game::kFrameEdge;
    return w;
  }
};

TEST_F(DrawerGoldenTest, FramesTextAndGaugesInTheDemoArt) {
  const Window stretch = record(Window::FillType::FILL_STREATCH);
  const Window repeat = record(Window::FillType::FILL_REPEAT);
  const int blue = Graphics::LoadImage("res/window/frame_blue.png");
  const int dark = Graphics::LoadImage("res/window/frame_dark.png");
  const int highlight = Graphics::LoadImage("res/window/frame_highlight.png");
  ASSERT_EQ(Graphics::GetImageWidth(blue), demo_game::kFrameSize);

  testing_support::Picture p = testing_support::spriteFrame(960, 540, [&] {
    TextDrawer text(0);
    WindowDrawer message(&stretch, blue), tiled(&repeat, dark), bar(&stretch, dark), fill(&stretch, highlight),
        full(&stretch, blue);
    const xna::Color white = xna::Color::White, gold(255, 220, 120);

    // A stretched frame: a centred outlined heading, plain lines split to the inner width
    // and a line cut with the ellipsis.
    message.Draw(xna::Vector2(40, 40), xna::Vector2(420, 210));
    const int inner = 420 - message.paddingLeft() - message.paddingRight();
    text.DrawString("Window frames", xna::Vector2(52, 52), inner, H::Center, gold, 1.0f);
    float y = 88;
    for (const std::string& line :
         text.SplitString("Plain text split into lines that fit the inner width of the frame.", inner, 1.0f)) {
      text.DrawStringSoloColor(line, xna::Vector2(52, y), white, 1);
      y += 28;
    }
    text.DrawString(text.GetContentText("An outlined line far too long for the frame", inner, 1.0f),
                    xna::Vector2(52, y + 8), white, 1);

    // A tiled frame with text aligned in its area.
    tiled.Draw(xna::Vector2(500, 40), xna::Vector2(420, 210));
    text.DrawString("Tiled fill", xna::Vector2(512, 52), xna::Vector2(396, 186), H::Right, V::Top, white, 1.0f);
    text.DrawString("centred", xna::Vector2(512, 52), xna::Vector2(396, 186), H::Center, V::Center, gold, 1.5f);
    text.DrawStringSoloColor("plain, bottom left", xna::Vector2(512, 52), xna::Vector2(396, 186), H::Left, V::Bottom,
                             xna::Color(180, 200, 255), 0.75f);

    // A mirrored frame: each piece flipped left to right in its own place.
    message.Draw(xna::Vector2(500, 300), xna::Vector2(-420, 100));
    text.DrawString("Mirrored", xna::Vector2(710, 350), H::Center, V::Center, white, 1.0f);

    // Gauges: at 0.6, full (the full-gauge frame), and the tinted form at 0.35.
    GaugeDrawer gauge(&bar, &fill, &full);
    text.DrawString("HP", xna::Vector2(40, 300), white, 1);
    gauge.Draw(xna::Vector2(100, 300), xna::Vector2(360, 24), 0.6f,
               GaugeDrawer::GaugeOrientetion::HorizonalLeftToRight);
    gauge.Draw(xna::Vector2(100, 340), xna::Vector2(360, 24), 1.0f,
               GaugeDrawer::GaugeOrientetion::HorizonalLeftToRight);
    gauge.Draw(xna::Vector2(100, 380), xna::Vector2(360, 24), 0.35f,
               GaugeDrawer::GaugeOrientetion::HorizonalRightToLeft, xna::Color(120, 255, 120));
  });
  testing_support::expectGolden(p.px, p.w, p.h, "tests/services/golden/drawers.png");

  const demo_game::Canvas blueArt = demo_game::windowFrame(FrameStyle::Blue);
  const demo_game::Canvas darkArt = demo_game::windowFrame(FrameStyle::Dark);
  const demo_game::Canvas highlightArt = demo_game::windowFrame(FrameStyle::Highlight);
  const std::vector<int> black = {0, 0, 0};
  // Outside every frame: the black of the screen.
  expectPixel(p, 20, 20, black);
  expectPixel(p, 480, 150, black);
  // The stretched frame's top-left corner, copied 1:1.
  expectPixel(p, 40 + 3, 40 + 5, over(blueArt.at(3, 5), black));
  // The tiled frame's bottom-right corner.
  expectPixel(p, 500 + 420 - 12 + 4, 40 + 210 - 12 + 7, over(darkArt.at(48 - 12 + 4, 48 - 12 + 7), black));
  // The mirrored frame's top-left corner shows the art's top-left corner flipped.
  expectPixel(p, 500 + 2, 300 + 6, over(blueArt.at(12 - 1 - 2, 6), black));
  // A gauge 24 high has corners only in height: the fill's top-left corner over the bar's.
  expectPixel(p, 100 + 5, 300 + 5, over(highlightArt.at(5, 5), over(darkArt.at(5, 5), black)));
  // The full gauge fills with the blue frame; its top-right corner ends at the bar's.
  expectPixel(p, 100 + 360 - 12 + 6, 340 + 4,
              over(blueArt.at(48 - 12 + 6, 4), over(darkArt.at(48 - 12 + 6, 4), black)));
  // Past the 0.6 fill (at 216 of 360) only the bar's bottom edge shows.
  expectPixel(p, 100 + 300, 300 + 24 - 2, over(darkArt.at(24, 48 - 2), black));
}

}  // namespace
