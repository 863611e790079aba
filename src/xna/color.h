/*
 * Stores a colour as four bytes and converts it from and to integers, float fractions, vectors and
 * a packed 32-bit value. Integer and packed conversions are constexpr and live here, while the
 * float ones are defined out of line. The named colours come from one table macro expanded twice,
 * first inside the class to declare the constants and then after it to define them, so a colour is
 * added or changed in the table alone. Blending and scaling treat alpha like the other channels.
 */
#pragma once
// Colour of the 2D and game side: four bytes R, G, B, A (XNA Framework definitions),
// with the framework's named colours.
#include <cstdint>

#include "xna/vector3.h"
#include "xna/vector4.h"

namespace xna {

// The framework's named colours (web colours; Transparent is transparent black), in its order.
#define ORVEL_XNA_NAMED_COLORS(X)             \
  X(Transparent, 0, 0, 0, 0)                  \
  X(AliceBlue, 240, 248, 255, 255)            \
  X(AntiqueWhite, 250, 235, 215, 255)         \
  X(Aqua, 0, 255, 255, 255)                   \
  X(Aquamarine, 127, 255, 212, 255)           \
  X(Azure, 240, 255, 255, 255)                \
  X(Beige, 245, 245, 220, 255)                \
  X(Bisque, 255, 228, 196, 255)               \
  X(Black, 0, 0, 0, 255)                      \
  X(BlanchedAlmond, 255, 235, 205, 255)       \
  X(Blue, 0, 0, 255, 255)                     \
  X(BlueViolet, 138, 43, 226, 255)            \
  X(Brown, 165, 42, 42, 255)                  \
  X(BurlyWood, 222, 184, 135, 255)            \
  X(CadetBlue, 95, 158, 160, 255)             \
  X(Chartreuse, 127, 255, 0, 255)             \
  X(Chocolate, 210, 105, 30, 255)             \
  X(Coral, 255, 127, 80, 255)                 \
  X(CornflowerBlue, 100, 149, 237, 255)       \
  X(Cornsilk, 255, 248, 220, 255)             \
  X(Crimson, 220, 20, 60, 255)                \
  X(Cyan, 0, 255, 255, 255)                   \
  X(DarkBlue, 0, 0, 139, 255)                 \
  X(DarkCyan, 0, 139, 139, 255)               \
  X(DarkGoldenrod, 184, 134, 11, 255)         \
  X(DarkGray, 169, 169, 169, 255)             \
  X(DarkGreen, 0, 100, 0, 255)                \
  X(DarkKhaki, 189, 183, 107, 255)            \
  X(DarkMagenta, 139, 0, 139, 255)            \
  X(DarkOliveGreen, 85, 107, 47, 255)         \
  X(DarkOrange, 255, 140, 0, 255)             \
  X(DarkOrchid, 153, 50, 204, 255)            \
  X(DarkRed, 139, 0, 0, 255)                  \
  X(DarkSalmon, 233, 150, 122, 255)           \
  X(DarkSeaGreen, 143, 188, 139, 255)         \
  X(DarkSlateBlue, 72, 61, 139, 255)          \
  X(DarkSlateGray, 47, 79, 79, 255)           \
  X(DarkTurquoise, 0, 206, 209, 255)          \
  X(DarkViolet, 148, 0, 211, 255)             \
  X(DeepPink, 255, 20, 147, 255)              \
  X(DeepSkyBlue, 0, 191, 255, 255)            \
  X(DimGray, 105, 105, 105, 255)              \
  X(DodgerBlue, 30, 144, 255, 255)            \
  X(Firebrick, 178, 34, 34, 255)              \
  X(FloralWhite, 255, 250, 240, 255)          \
  X(ForestGreen, 34, 139, 34, 255)            \
  X(Fuchsia, 255, 0, 255, 255)                \
  X(Gainsboro, 220, 220, 220, 255)            \
  X(GhostWhite, 248, 248, 255, 255)           \
  X(Gold, 255, 215, 0, 255)                   \
  X(Goldenrod, 218, 165, 32, 255)             \
  X(Gray, 128, 128, 128, 255)                 \
  X(Green, 0, 128, 0, 255)                    \
  X(GreenYellow, 173, 255, 47, 255)           \
  X(Honeydew, 240, 255, 240, 255)             \
  X(HotPink, 255, 105, 180, 255)              \
  X(IndianRed, 205, 92, 92, 255)              \
  X(Indigo, 75, 0, 130, 255)                  \
  X(Ivory, 255, 255, 240, 255)                \
  X(Khaki, 240, 230, 140, 255)                \
  X(Lavender, 230, 230, 250, 255)             \
  X(LavenderBlush, 255, 240, 245, 255)        \
  X(LawnGreen, 124, 252, 0, 255)              \
  X(LemonChiffon, 255, 250, 205, 255)         \
  X(LightBlue, 173, 216, 230, 255)            \
  X(LightCoral, 240, 128, 128, 255)           \
  X(LightCyan, 224, 255, 255, 255)            \
  X(LightGoldenrodYellow, 250, 250, 210, 255) \
  X(LightGray, 211, 211, 211, 255)            \
  X(LightGreen, 144, 238, 144, 255)           \
  X(LightPink, 255, 182, 193, 255)            \
  X(LightSalmon, 255, 160, 122, 255)          \
  X(LightSeaGreen, 32, 178, 170, 255)         \
  X(LightSkyBlue, 135, 206, 250, 255)         \
  X(LightSlateGray, 119, 136, 153, 255)       \
  X(LightSteelBlue, 176, 196, 222, 255)       \
  X(LightYellow, 255, 255, 224, 255)          \
  X(Lime, 0, 255, 0, 255)                     \
  X(LimeGreen, 50, 205, 50, 255)              \
  X(Linen, 250, 240, 230, 255)                \
  X(Magenta, 255, 0, 255, 255)                \
  X(Maroon, 128, 0, 0, 255)                   \
  X(MediumAquamarine, 102, 205, 170, 255)     \
  X(MediumBlue, 0, 0, 205, 255)               \
  X(MediumOrchid, 186, 85, 211, 255)          \
  X(MediumPurple, 147, 112, 219, 255)         \
  X(MediumSeaGreen, 60, 179, 113, 255)        \
  X(MediumSlateBlue, 123, 104, 238, 255)      \
  X(MediumSpringGreen, 0, 250, 154, 255)      \
  X(MediumTurquoise, 72, 209, 204, 255)       \
  X(MediumVioletRed, 199, 21, 133, 255)       \
  X(MidnightBlue, 25, 25, 112, 255)           \
  X(MintCream, 245, 255, 250, 255)            \
  X(MistyRose, 255, 228, 225, 255)            \
  X(Moccasin, 255, 228, 181, 255)             \
  X(NavajoWhite, 255, 222, 173, 255)          \
  X(Navy, 0, 0, 128, 255)                     \
  X(OldLace, 253, 245, 230, 255)              \
  X(Olive, 128, 128, 0, 255)                  \
  X(OliveDrab, 107, 142, 35, 255)             \
  X(Orange, 255, 165, 0, 255)                 \
  X(OrangeRed, 255, 69, 0, 255)               \
  X(Orchid, 218, 112, 214, 255)               \
  X(PaleGoldenrod, 238, 232, 170, 255)        \
  X(PaleGreen, 152, 251, 152, 255)            \
  X(PaleTurquoise, 175, 238, 238, 255)        \
  X(PaleVioletRed, 219, 112, 147, 255)        \
  X(PapayaWhip, 255, 239, 213, 255)           \
  X(PeachPuff, 255, 218, 185, 255)            \
  X(Peru, 205, 133, 63, 255)                  \
  X(Pink, 255, 192, 203, 255)                 \
  X(Plum, 221, 160, 221, 255)                 \
  X(PowderBlue, 176, 224, 230, 255)           \
  X(Purple, 128, 0, 128, 255)                 \
  X(Red, 255, 0, 0, 255)                      \
  X(RosyBrown, 188, 143, 143, 255)            \
  X(RoyalBlue, 65, 105, 225, 255)             \
  X(SaddleBrown, 139, 69, 19, 255)            \
  X(Salmon, 250, 128, 114, 255)               \
  X(SandyBrown, 244, 164, 96, 255)            \
  X(SeaGreen, 46, 139, 87, 255)               \
  X(SeaShell, 255, 245, 238, 255)             \
  X(Sienna, 160, 82, 45, 255)                 \
  X(Silver, 192, 192, 192, 255)               \
  X(SkyBlue, 135, 206, 235, 255)              \
  X(SlateBlue, 106, 90, 205, 255)             \
  X(SlateGray, 112, 128, 144, 255)            \
  X(Snow, 255, 250, 250, 255)                 \
  X(SpringGreen, 0, 255, 127, 255)            \
  X(SteelBlue, 70, 130, 180, 255)             \
  X(Tan, 210, 180, 140, 255)                  \
  X(Teal, 0, 128, 128, 255)                   \
  X(Thistle, 216, 191, 216, 255)              \
  X(Tomato, 255, 99, 71, 255)                 \
  X(Turquoise, 64, 224, 208, 255)             \
  X(Violet, 238, 130, 238, 255)               \
  X(Wheat, 245, 222, 179, 255)                \
  X(White, 255, 255, 255, 255)                \
  X(WhiteSmoke, 245, 245, 245, 255)           \
  X(Yellow, 255, 255, 0, 255)                 \
  X(YellowGreen, 154, 205, 50, 255)

// The argument type picks the scale: Color(1, 1, 1) is almost black, while Color(1.0f, 1.0f, 1.0f)
// is white. Mixing int and float arguments, as in Color(1, 0.5f, 0), is ambiguous and doesn't
// compile, and so are double literals such as 1.0.
struct Color {
  // All channels start at 0, so a default Color equals Transparent, not Black, whose alpha is 255.
  uint8_t R = 0;
  uint8_t G = 0;
  uint8_t B = 0;
  uint8_t A = 0;

  constexpr Color() = default;
  // Integer channels are clamped to 0..255.
  constexpr Color(int r, int g, int b) : Color(r, g, b, 255) {}
  // Color(300, -5, 128, 255) stores 255, 0, 128, 255. Byte arguments promote to int and so land
  // here too, not in the float overload. It must stay non-explicit: Lerp and Multiply return
  // braced lists of four ints through it.
  constexpr Color(int r, int g, int b, int a) : R(clampByte(r)), G(clampByte(g)), B(clampByte(b)), A(clampByte(a)) {}
  // Float channels 0..1 are scaled to bytes, clamped and rounded to nearest.
  Color(float r, float g, float b);
  // 0.5f scales to 127.5 and is stored as 128, the even neighbour; 2.0f is stored as 255. Alpha is
  // converted on its own and does not multiply the other channels.
  Color(float r, float g, float b, float a);
  // Explicit, so a position or direction vector can't turn into a colour unnoticed. Alpha becomes
  // 255.
  explicit Color(Vector3 rgb);
  // W supplies the alpha.
  explicit Color(Vector4 rgba);

  // Packed as the framework packs it: R in the lowest byte, A in the highest.
  constexpr uint32_t PackedValue() const {
    // Color(1, 2, 3, 4) packs to 0x04030201. Each byte is widened to unsigned first; left alone it
    // would promote to signed int, and an alpha of 128 or more shifted by 24 would reach the sign
    // bit.
    return uint32_t(R) | (uint32_t(G) << 8) | (uint32_t(B) << 16) | (uint32_t(A) << 24);
  }
  static constexpr Color FromPacked(uint32_t packed) {
    Color c;
    // The cast keeps just the low eight bits, so no mask is needed. The bytes are already in
    // range, so the members are set directly without clamping, and packing the result gives the
    // same number back.
    c.R = uint8_t(packed);
    c.G = uint8_t(packed >> 8);
    c.B = uint8_t(packed >> 16);
    c.A = uint8_t(packed >> 24);
    return c;
  }

  // Channels as fractions: byte / 255.
  Vector3 ToVector3() const;
  // Passing the result to the Vector4 constructor restores the same bytes, because rounding to
  // nearest absorbs the small float error of the division.
  Vector4 ToVector4() const;

  // Channel-wise blend; amount is clamped to 0..1 and the blend is done in 16.16 fixed point.
  static Color Lerp(Color value1, Color value2, float amount);
  // Each channel times scale, truncated and clamped to 0..255 (a negative or NaN scale gives 0).
  static Color Multiply(Color value, float scale);

  // Alpha is scaled along with the rest: White * 0.5f gives 127 in all four channels, since
  // Multiply truncates 127.5 where the float constructor would round it to 128.
  friend Color operator*(Color value, float scale) { return Multiply(value, scale); }
  friend Color operator*(float scale, Color value) { return Multiply(value, scale); }
  // All four bytes count, so two fully transparent colours with different R, G or B are not equal.
  friend constexpr bool operator==(Color a, Color b) { return a.PackedValue() == b.PackedValue(); }

// Only a declaration, and the channel values go unused here: Color is incomplete until its closing
// brace, so a constant of its own type can't be initialized inside it.
#define ORVEL_XNA_DECLARE_COLOR(name, r, g, b, a) static const Color name;
  ORVEL_XNA_NAMED_COLORS(ORVEL_XNA_DECLARE_COLOR)
#undef ORVEL_XNA_DECLARE_COLOR

 private:
  // The range is tested while the value is still an int. Narrowing first would wrap 256 round to 0
  // instead of giving 255.
  static constexpr uint8_t clampByte(int v) { return uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v)); }
};

// With the class complete, the values can be given. The inline keyword lets each source file that
// includes this header carry the definition without a clash at link time, and constexpr runs the
// clamping constructor during compilation.
#define ORVEL_XNA_DEFINE_COLOR(name, r, g, b, a) inline constexpr Color Color::name{r, g, b, a};
// The constants are ready before any dynamic initialization, so static objects elsewhere can use
// them at start-up. Some names share a value, such as Aqua with Cyan and Fuchsia with Magenta, so
// a colour can't be mapped back to a single name.
ORVEL_XNA_NAMED_COLORS(ORVEL_XNA_DEFINE_COLOR)
#undef ORVEL_XNA_DEFINE_COLOR

}  // namespace xna
