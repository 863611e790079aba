/*
 * Reads, writes and lists the title screen's settings. The stream holds a plain run of values
 * without names or tags, so load and save have to visit the same fields in the same order.
 * describe hands the same values to a sink under their names instead. Colors travel as hex text
 * through convertFromOldColor and colorToString, while the title texts are not stored here but
 * taken from the owning settings record through gs.
 */
#include "data/title_screen.h"

namespace Orvel::Common::Rom {

namespace {

// Gives -1 for a character that is no hex digit, which convertFromOldColor tests before using the
// result. 'c' gives 2 + 10 = 12.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

GameSettings::TitleScreen::TitleScreen(GameSettings* owner) : gs(owner) {}

void GameSettings::TitleScreen::load(BinaryReader& r) {
  titleLogoDisplayPosition = readEnum<ContentAlignment>(r);
  titleAnimation = readEnum<TitleAnimation>(r);
  titleMode = readEnum<TitleMode>(r);
  titleGraphics = Util::readGuid(r);
  // The value is dropped, but the read has to stay: it moves the reader on to the color that
  // follows.
  r.ReadString();  // unused text
  titleTextColor = convertFromOldColor(r.ReadString());
  titleTextPosition = readEnum<TitleTextPosition>(r);
  titleTextSize = readEnum<TitleTextSize>(r);
  titleTextEffect = readEnum<TitleTextEffect>(r);
  titleTextDisplayWindow = Util::readGuid(r);
  titleBackgroundImage = Util::readGuid(r);
  bgm = Util::readGuid(r);
  bgs = Util::readGuid(r);
  selectItemNewGameText = r.ReadString();
  selectItemContinueText = r.ReadString();
  selectItemOptionText = r.ReadString();
  selectItemSortOrientation = readEnum<SelectItemSortOrientation>(r);
  selectItemPosition = readEnum<ContentAlignment>(r);
  selectItemTextColor = convertFromOldColor(r.ReadString());
  selectItemTextOutline = readEnum<SelectItemTextOutline>(r);
  cursorAnimation = readEnum<CursorAnimation>(r);
  cursorGraphics = Util::readGuid(r);
  // The default is set before the check, so a chunk that ends after cursorGraphics still gets a
  // splash image. This works only because splashImage is the last field.
  splashImage = DEFAULT_SPLASH_GUID;
  if (r.Remaining() > 0) splashImage = Util::readGuid(r);
}

void GameSettings::TitleScreen::save(BinaryWriter& w) {
  writeEnum(w, titleLogoDisplayPosition);
  writeEnum(w, titleAnimation);
  writeEnum(w, titleMode);
  w.WriteGuid(titleGraphics);
  // Fills the slot of the text that load reads and drops; without it every later field would be
  // read from the wrong place.
  w.WriteString("");
  saveColorToString(titleTextColor, w);
  writeEnum(w, titleTextPosition);
  writeEnum(w, titleTextSize);
  writeEnum(w, titleTextEffect);
  w.WriteGuid(titleTextDisplayWindow);
  w.WriteGuid(titleBackgroundImage);
  w.WriteGuid(bgm);
  w.WriteGuid(bgs);
  w.WriteString(selectItemNewGameText);
  w.WriteString(selectItemContinueText);
  w.WriteString(selectItemOptionText);
  writeEnum(w, selectItemSortOrientation);
  writeEnum(w, selectItemPosition);
  saveColorToString(selectItemTextColor, w);
  writeEnum(w, selectItemTextOutline);
  writeEnum(w, cursorAnimation);
  w.WriteGuid(cursorGraphics);
  // Written without a condition, so a chunk loaded without a splash image holds the default one
  // after the next save.
  w.WriteGuid(splashImage);
}

// Enums go out as their stored numbers and colors as hex text. The dropped text slot of the stream
// has no entry.
void GameSettings::TitleScreen::describe(FieldSink& sink) const {
  sink.integer("titleLogoDisplayPosition", static_cast<std::int32_t>(titleLogoDisplayPosition));
  sink.integer("titleAnimation", static_cast<std::int32_t>(titleAnimation));
  sink.integer("titleMode", static_cast<std::int32_t>(titleMode));
  sink.guid("titleGraphics", titleGraphics);
  sink.text("titleTextColor", colorToString(titleTextColor));
  sink.integer("titleTextPosition", static_cast<std::int32_t>(titleTextPosition));
  sink.integer("titleTextSize", static_cast<std::int32_t>(titleTextSize));
  sink.integer("titleTextEffect", static_cast<std::int32_t>(titleTextEffect));
  sink.guid("titleTextDisplayWindow", titleTextDisplayWindow);
  sink.guid("titleBackgroundImage", titleBackgroundImage);
  sink.guid("bgm", bgm);
  sink.guid("bgs", bgs);
  sink.text("selectItemNewGameText", selectItemNewGameText);
  sink.text("selectItemContinueText", selectItemContinueText);
  sink.text("selectItemOptionText", selectItemOptionText);
  sink.integer("selectItemSortOrientation", static_cast<std::int32_t>(selectItemSortOrientation));
  sink.integer("selectItemPosition", static_cast<std::int32_t>(selectItemPosition));
  sink.text("selectItemTextColor", colorToString(selectItemTextColor));
  sink.integer("selectItemTextOutline", static_cast<std::int32_t>(selectItemTextOutline));
  sink.integer("cursorAnimation", static_cast<std::int32_t>(cursorAnimation));
  sink.guid("cursorGraphics", cursorGraphics);
  sink.guid("splashImage", splashImage);
}

xna::Color GameSettings::TitleScreen::convertFromOldColor(std::string_view text) {
  const xna::Color white(255, 255, 255, 255);
  // Seven characters are the least needed, as the loop below reads up to index 6.
  if (text.size() < 7 || text[0] != '#') return white;
  int channel[3];
  for (int i = 0; i < 3; ++i) {
    // Each channel takes two digits after the '#': i = 0 reads indices 1 and 2, i = 2 reads 5 and
    // 6.
    int hi = hexDigit(text[static_cast<std::size_t>(1 + 2 * i)]);
    int lo = hexDigit(text[static_cast<std::size_t>(2 + 2 * i)]);
    if (hi < 0 || lo < 0) return white;
    // "#FF8000" gives 15 * 16 + 15 = 255, then 8 * 16 + 0 = 128, then 0.
    channel[i] = hi * 16 + lo;
  }
  return xna::Color(channel[0], channel[1], channel[2], 255);
}

std::string GameSettings::TitleScreen::colorToString(xna::Color color) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string s = "#";
  for (std::uint8_t c : {color.R, color.G, color.B}) {
    // The high half of the byte goes first, as convertFromOldColor expects: 128 gives 8 and 0,
    // written "80".
    s += kDigits[c >> 4];
    s += kDigits[c & 0xF];
  }
  return s;
}

// Alpha is lost on the way: a color with alpha 0 comes back from load with alpha 255.
void GameSettings::TitleScreen::saveColorToString(xna::Color color, BinaryWriter& writer) {
  writer.WriteString(colorToString(color));
}

// Without an owner the text is empty, so gs may be null here and in TitleSubText.
std::string GameSettings::TitleScreen::TitleMainText() const { return gs != nullptr ? gs->name : std::string(); }

std::string GameSettings::TitleScreen::TitleSubText() const { return gs != nullptr ? gs->subTitle : std::string(); }

std::string GameSettings::TitleScreen::titleText() const {
  std::string sub = TitleSubText();
  // An empty subtitle leaves the name alone, with no trailing line break.
  return sub.empty() ? TitleMainText() : TitleMainText() + "\r\n" + sub;
}

}  // namespace Orvel::Common::Rom
