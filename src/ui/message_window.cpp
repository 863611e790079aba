/*
 * Turns message text into styled, timed pages and plays them in a window. PushMessage expands the
 * text, parses its backslash codes into parts, wraps wide lines and cuts the result into pages of
 * three lines, which wait in messageQueue. Update takes the front page and steps a sequencer
 * through opening, typing, waiting for the key and closing, while Draw paints the state that
 * Update left. The control lock is held from the opening until the window hides. Initialize has to
 * come before PushMessage, because the wrap width and text colours are fixed when a message is
 * pushed.
 */
#include "ui/message_window.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "app/game_main.h"
#include "binding/texture.h"
#include "data/character.h"
#include "data/field_sink.h"
#include "data/system_data.h"
#include "data/utf8.h"
#include "data/window.h"
#include "field/map_scene.h"
#include "services/graphics.h"
#include "services/input.h"
#include "services/text_drawer.h"
#include "services/window_drawer.h"
#include "ui/window_system.h"

namespace Orvel::UI {

using Engine::GameMain;
using Engine::Graphics;
using Engine::Input;
using Parts = MessageWindow::MessageEntry::MessageParts;
using Entry = MessageWindow::MessageEntry;

namespace {

constexpr int kLockId = 0;
constexpr const char* kLockName = "MessageWindow";
// Clock length of the opening and closing animations. A Close sequence counts one per Update,
// while a page adds the frame-rate relative step.
constexpr float kShowFrame = 12;

// An invalid sequence becomes one U+FFFD and the scan moves on by the length the decoder reports.
std::u32string decode(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const Common::Utf8Step step = Common::decodeUtf8At(s, i);
    out.push_back(step.valid ? step.codePoint : U'\uFFFD');
    i += step.length;
  }
  return out;
}

std::string encode(std::u32string_view s) {
  std::string out;
  for (char32_t c : s) Common::appendUtf8(out, c);
  return out;
}

// Counts decoder steps just as decode does, so an invalid sequence counts as one and indices into
// either form agree.
int cpLength(std::string_view s) {
  int n = 0;
  for (size_t i = 0; i < s.size(); ++n) i += Common::decodeUtf8At(s, i).length;
  return n;
}

// The byte offset of code point n of s (its size when n reaches the end).
size_t cpOffset(std::string_view s, int n) {
  size_t i = 0;
  for (int k = 0; k < n && i < s.size(); ++k) i += Common::decodeUtf8At(s, i).length;
  return i;
}

// start and length count code points and are cut off at the end of s. For "aéb", start 1 and
// length 1 give byte offsets 1 and 3, which is the two-byte é.
std::string cpSub(std::string_view s, int start, int length) {
  const size_t a = cpOffset(s, start);
  const size_t b = a + cpOffset(s.substr(a), length);
  return std::string(s.substr(a, b - a));
}

// Empty input gives one empty string, so callers may read element 0 unchecked. Empty fields are
// kept: "a,,b" gives three.
std::vector<std::string> splitArgs(std::u32string_view args) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    const size_t comma = args.find(U',', start);
    out.push_back(
        encode(args.substr(start, comma == std::u32string_view::npos ? std::u32string_view::npos : comma - start)));
    if (comma == std::u32string_view::npos) break;
    start = comma + 1;
  }
  return out;
}

// The whole input has to be read as base 16, otherwise the result is 0: "ff" gives 255 and "1g"
// gives 0.
int hexPair(std::string_view s) {
  int v = 0;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 16);
  return ec == std::errc() && ptr == s.data() + s.size() ? v : 0;
}

// Outer spaces are dropped and the rest has to be one number that fits an int: " +12 " gives 12,
// "12px" gives none.
std::optional<int> parseInt(const std::string& s) {
  std::string t = s;
  while (!t.empty() && t.front() == ' ') t.erase(t.begin());
  while (!t.empty() && t.back() == ' ') t.pop_back();
  // from_chars does not accept a leading plus sign.
  if (!t.empty() && t.front() == '+') t.erase(t.begin());
  int v = 0;
  auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (t.empty() || ec != std::errc() || ptr != t.data() + t.size()) return std::nullopt;
  return v;
}

std::optional<double> parseFloat(const std::string& s) {
  std::string t = s;
  while (!t.empty() && t.front() == ' ') t.erase(t.begin());
  while (!t.empty() && t.back() == ' ') t.pop_back();
  if (t.empty()) return std::nullopt;
  char* end = nullptr;
  const double v = std::strtod(t.c_str(), &end);
  // strtod also reads "inf" and "nan"; refusing them keeps a NaN out of the end times.
  if (end != t.c_str() + t.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

}  // namespace

const char* messageWindowStateName(MessageWindow::WindowState state) {
  switch (state) {
    case MessageWindow::WindowState::SHOW_WINDOW:
      return "SHOW_WINDOW";
    case MessageWindow::WindowState::SHOW_PAGEMARK:
      return "SHOW_PAGEMARK";
    case MessageWindow::WindowState::HIDE_PAGEMARK:
      return "HIDE_PAGEMARK";
    case MessageWindow::WindowState::HIDE_WINDOW:
      return "HIDE_WINDOW";
  }
  return "?";
}

const char* messageWindowTypeName(MessageWindow::WindowType type) {
  switch (type) {
    case MessageWindow::WindowType::NONE:
      return "NONE";
    case MessageWindow::WindowType::MESSAGE:
      return "MESSAGE";
    case MessageWindow::WindowType::DIALOGUE:
      return "DIALOGUE";
  }
  return "?";
}

// ---- the parts ----

int Parts::length() const { return cpLength(text); }

float Parts::startTime() const { return endTime - speed * static_cast<float>(length()) - (wait ? 60.0f : 0.0f); }

// Copies all but the ruby, so the tail cut off a part in splitByIndex does not repeat the ruby of
// its head.
void Parts::CopyFrom(const MessageParts& other) {
  const std::optional<std::string> keep = ruby;
  *this = other;
  ruby = keep;
}

// ---- the entry ----

Entry Entry::inheriting(const MessageEntry& inherit) {
  // The style carries on to the next page while the running time, text and line start over. Taking
  // the previous id plus one gives the pages of one message consecutive ids.
  Entry e;
  e.currentSett = inherit.currentSett;
  e.currentSett->endTime = 0;
  e.currentSett->text.clear();
  e.currentSett->line = 0;
  e.id = inherit.id + 1;
  e.text = inherit.text;
  e.winVAligh = inherit.winVAligh;
  e.winType = inherit.winType;
  return e;
}

// Collects plain characters in the current settings and stores them as a part when a code or line
// break interrupts the run. Each typed character adds the speed to a running end time, so at speed
// 0.5 the text "ab", a line break and "c" give parts ending at 1.0 and 1.5.
void Entry::separateByCommands(float defaultSpeed, xna::Color defaultColor) {
  // An entry that already has parts is left as it is, so a repeated call does not append the text
  // twice.
  if (!parts.empty()) return;
  Parts& s = *currentSett;
  s.speed = defaultSpeed;
  s.color = defaultColor;
  s.size = 100;
  s.line = 0;
  s.text.clear();
  // Record files carry CR LF: a CR is never shown (before a LF it belongs to the break).
  std::u32string t = decode(text);
  std::erase(t, U'\r');

  // The last call, after the loop, stores even an empty run. A parsed entry therefore has at least
  // one part, and a pause at the end of the text still counts through that part's end time.
  const auto store = [&](std::string partText) {
    Parts p;
    p.CopyFrom(s);
    p.text = std::move(partText);
    parts.push_back(std::move(p));
  };
  // Closes the run before a code is applied, so the new style affects later characters and not
  // those already typed.
  const auto flush = [&] {
    if (!s.text.empty()) store(s.text);
    s.text.clear();
  };
  // A line with no pending text gets a space, so that an empty line still has a part carrying its
  // line number and a height to draw. The space adds nothing to the running time.
  const auto lineFeed = [&] {
    store(s.text.empty() ? std::string(" ") : s.text);
    s.text.clear();
    ++s.line;
  };
  const auto typed = [&](char32_t c) {
    Common::appendUtf8(s.text, c);
    s.endTime += s.speed;
  };

  for (size_t i = 0; i < t.size(); ++i) {
    const char32_t c = t[i];
    if (c == U'\n') {
      lineFeed();
      continue;
    }
    if (c != U'\\') {
      typed(c);
      continue;
    }
    flush();
    // A lone backslash at the end of the text is dropped.
    if (i + 1 >= t.size()) break;
    const char32_t code = t[++i];
    if (code == U'\\') {
      typed(code);
      continue;
    }
    // Stays unset when no bracket follows or the bracket is not closed; an unclosed bracket is
    // then typed as plain text. Codes that take no argument still swallow a closed one.
    std::optional<std::vector<std::string>> args;
    if (i + 1 < t.size() && t[i + 1] == U'[') {
      const size_t close = t.find(U']', i + 2);
      if (close != std::u32string::npos) {
        args = splitArgs(std::u32string_view(t).substr(i + 2, close - (i + 2)));
        i = close;
      }
    }
    switch (code) {
      // The marker covers 60 units of time in which Update can hold the clock. With the running
      // time at 4 it spans 4 to 64; Update holds at 34 and the key jumps to 64.
      case U'!': {
        Parts p;
        p.CopyFrom(s);
        p.text.clear();
        p.wait = true;
        p.endTime = s.endTime + 60;
        parts.push_back(std::move(p));
        s.endTime += 60;
        break;
      }
      case U'<':
        s.speed = defaultSpeed;
        break;
      case U'>':
        // At speed 0 typing takes no time, so the run appears whole; shownText tests for this
        // before it divides by the speed.
        s.speed = 0;
        break;
      case U'^': {
        Parts p;
        p.CopyFrom(s);
        p.text.clear();
        // Phase 2 of Update skips the key press when this marker is the last part of the page.
        p.noWait = true;
        parts.push_back(std::move(p));
        break;
      }
      case U'b':
        s.bold = !s.bold;
        break;
      case U'i':
        s.italic = !s.italic;
        break;
      case U'u':
        s.underline = !s.underline;
        break;
      case U'c':
        // Six bytes are needed and further ones are ignored: "ff8000" gives 255, 128, 0. Without
        // them the colour returns to the default.
        if (args && (*args)[0].size() >= 6) {
          const std::string& a = (*args)[0];
          s.color = xna::Color(hexPair(std::string_view(a).substr(0, 2)), hexPair(std::string_view(a).substr(2, 2)),
                               hexPair(std::string_view(a).substr(4, 2)), 255);
        } else {
          s.color = defaultColor;
        }
        break;
      case U'n':
        lineFeed();
        break;
      case U'r':
        // Two arguments give the base text and its ruby. With one argument the ruby goes to the
        // next character, which is taken literally even if it is a backslash; a line feed is not
        // taken, so it still ends the line.
        if (args && args->size() >= 2) {
          Parts p;
          p.CopyFrom(s);
          p.text = (*args)[0];
          p.ruby = (*args)[1];
          const int n = p.length();
          parts.push_back(std::move(p));
          s.endTime += static_cast<float>(n) * s.speed;
        } else if (args && i + 1 < t.size() && t[i + 1] != U'\n') {
          Parts p;
          p.CopyFrom(s);
          p.text.clear();
          Common::appendUtf8(p.text, t[++i]);
          p.ruby = (*args)[0];
          parts.push_back(std::move(p));
          s.endTime += s.speed;
        }
        break;
      case U'w':
        if (args) {
          // A pause beyond the int range is held at its edge.
          const double frames = std::trunc(parseFloat((*args)[0]).value_or(0) * 60.0);
          s.endTime += static_cast<float>(
              std::clamp(frames, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
        } else {
          s.endTime += 15;
        }
        break;
      case U'z':
        // The size is a percentage, divided by 100 when measuring and drawing; without an argument
        // it returns to 100.
        s.size = args ? parseInt((*args)[0]).value_or(0) : 100;
        break;
      default:
        break;  // an unknown code, with its argument
    }
  }
  // What follows a trailing close-without-key marker is not shown.
  if (parts.empty() || !parts.back().noWait) store(s.text);
  s.text.clear();
}

// Parts are kept in line order, so the last one carries the highest line number.
int Entry::lineCount() const { return parts.empty() ? 0 : parts.back().line + 1; }

std::string Entry::getLine(int line) const {
  std::string out;
  for (const Parts& p : parts)
    if (p.line == line) out += p.text;
  return out;
}

xna::Vector2 Entry::measureString(const Engine::TextDrawer& textDrawer, int line, int startIndex, int length) const {
  return measureString([&textDrawer](const std::string& s) { return textDrawer.MeasureString(s); }, line, startIndex,
                       length);
}

// startIndex and length count code points within the line, across its parts. With parts "abc" and
// "de", start 2 and length 2 measure "c" and "d" separately and add their widths, each scaled by
// its own size. The height is the largest one, without that scaling.
xna::Vector2 Entry::measureString(const Measure& measure, int line, int startIndex, int length) const {
  xna::Vector2 size(0, 0);
  const int end = startIndex + length;
  int at = 0;
  for (const Parts& p : parts) {
    if (p.line != line) continue;
    const int n = p.length();
    const int from = std::max(startIndex, at), to = std::min(end, at + n);
    if (from < to) {
      const xna::Vector2 m = measure(cpSub(p.text, from - at, to - from));
      size.X += m.X * static_cast<float>(p.size) / 100.0f;
      size.Y = std::max(size.Y, m.Y);
    }
    at += n;
  }
  return size;
}

// Moves what follows startIndex on this line to a new line below and shifts the later lines down
// by one. An index at the line's end changes nothing.
void Entry::splitByIndex(int line, int startIndex) {
  int at = 0;
  size_t i = 0;
  for (; i < parts.size(); ++i) {
    Parts& p = parts[i];
    if (p.line != line) continue;
    const int n = p.length();
    if (at == startIndex) break;
    // The index falls inside this part, so it is cut in two. For "abcdef" at speed 1 ending at 6,
    // a cut at 4 leaves "abcd" ending at 4 and "ef" still ending at 6, so the typing runs on
    // without a jump.
    if (at < startIndex && startIndex < at + n) {
      Parts tail;
      tail.CopyFrom(p);
      tail.text = cpSub(p.text, startIndex - at, n - (startIndex - at));
      tail.line = line + 1;
      p.text = cpSub(p.text, 0, startIndex - at);
      p.endTime -= p.speed * static_cast<float>(tail.length());
      // Shift the followers before inserting the tail, which already carries its new line number.
      for (size_t k = i + 1; k < parts.size(); ++k) ++parts[k].line;
      parts.insert(parts.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(tail));
      return;
    }
    at += n;
  }
  // The index fell between two parts, so no text is cut and the parts from there on just move down
  // a line.
  for (size_t k = i; k < parts.size(); ++k)
    if (parts[k].line >= line) ++parts[k].line;
}

std::vector<Entry> Entry::splitByLines(int) const {
  std::vector<Entry> pages;
  Entry page;
  page.id = id;
  page.text = text;
  page.winVAligh = winVAligh;
  page.winType = winType;
  page.currentSett = currentSett;
  float base = 0;
  int previousLine = -1;
  for (const Parts& original : parts) {
    Parts p = original;
    p.line = original.line % 3;
    if (p.line == 0 && previousLine == 2) {
      pages.push_back(page);
      Entry next = inheriting(pages.back());
      next.parts.clear();
      page = std::move(next);
      // The first part of the new page sets its zero point: a part running from 40 to 46 then ends
      // at 6, matching the clock that starts again for each page.
      base = original.startTime();
    }
    p.endTime -= base;
    previousLine = p.line;
    page.parts.push_back(std::move(p));
  }
  pages.push_back(std::move(page));
  return pages;
}

// The first part that has not ended at the current time, or null once all of them have.
const Parts* Entry::getCurrentPart() const {
  for (const Parts& p : parts)
    if (p.endTime > time) return &p;
  return nullptr;
}

// The cast takes back just the const added here for the call; the entry itself is not const.
Parts* Entry::getCurrentPart() { return const_cast<Parts*>(static_cast<const Entry*>(this)->getCurrentPart()); }

bool Entry::isWait() const {
  const Parts* p = getCurrentPart();
  return p && p->wait;
}

// Judges the raw text, of which each page holds the whole message. Update ends the typing of such
// a page at once.
bool Entry::isEmpty() const { return text.empty() || text == "\n" || text == "\r\n"; }

namespace {

// The characters of a part shown at time: all of them once its end has passed or when it
// has no typing time, else those whose time has come.
std::string shownText(const Parts& p, float time) {
  if (time >= p.endTime || p.speed == 0) return p.text;
  // At speed 0.5, a part that started at 4 has n = 2.4 at time 5.2 and shows two characters.
  const float n = (time - p.startTime()) / p.speed;
  if (n <= 0) return std::string();
  // The cap comes before the cast because converting a float outside the int range is undefined.
  return cpSub(p.text, 0, static_cast<int>(std::min(n, 1.0e9f)));
}

}  // namespace

// With drawLine -1 the lines are stacked downwards from pos; otherwise that one line is drawn at
// pos itself. Parts run in time order, so the walk stops at the first one that has not started.
void Entry::drawStringWithCommands(Engine::TextDrawer& textDrawer, xna::Vector2 pos, int drawLine, float scale,
                                   float alpha) const {
  xna::Vector2 pen = pos;
  int curLine = drawLine == -1 ? 0 : drawLine;
  for (const Parts& p : parts) {
    if (drawLine != -1 && p.line != drawLine) continue;
    if (p.startTime() > time) break;
    const std::string shown = shownText(p, time);
    xna::Vector2 m = textDrawer.MeasureString(shown) * scale;
    const float w = m.X * static_cast<float>(p.size) / 100.0f;
    const float h = m.Y * static_cast<float>(p.size) / 100.0f;
    if (p.line != curLine) {
      // A line that starts with nothing shown (a marker) still takes a line's height, so
      // what follows on it does not land on the line above.
      const float advance = shown.empty() ? textDrawer.MeasureString(" ").Y * scale : m.Y;
      pen.X = pos.X;
      pen.Y += advance;
      curLine = p.line;
    }
    xna::Color color = p.color;
    // The colour channels fade along with the alpha: at 0.5 a red of 200 becomes 100 and the alpha
    // 127.
    if (alpha < 1) {
      color.A = static_cast<uint8_t>(alpha * 255);
      color.R = static_cast<uint8_t>(color.R * alpha);
      color.G = static_cast<uint8_t>(color.G * alpha);
      color.B = static_cast<uint8_t>(color.B * alpha);
    }
    // Centres resized text on the height of normal text: with a height of 20, size 50 is 10 high
    // and starts 5 lower, while size 200 starts 10 higher.
    const float top = pen.Y + (m.Y - h) / 2;
    if (!shown.empty())
      textDrawer.DrawString(shown, xna::Vector2(pen.X, top), color, scale * static_cast<float>(p.size) / 100.0f, p.bold,
                            p.italic);
    if (p.underline && w > 0)
      Graphics::DrawFillRect(static_cast<int>(pen.X), static_cast<int>(top + h - 4), static_cast<int>(w), 2, color.R,
                             color.G, color.B, color.A, 0);
    if (p.ruby && !p.ruby->empty() && w > 0) {
      // Ruby is drawn at half scale, and narrower still if it would be wider than its base: a ruby
      // of 60 over a base of 40 goes from scale 0.5 to 0.33. It is centred over the characters
      // shown so far.
      float rubyScale = scale * 0.5f;
      xna::Vector2 r = textDrawer.MeasureString(*p.ruby) * rubyScale;
      if (r.X > w) {
        rubyScale = rubyScale * w / r.X;
        r = textDrawer.MeasureString(*p.ruby) * rubyScale;
      }
      textDrawer.DrawString(*p.ruby, xna::Vector2(pen.X - (r.X - w) / 2, top - r.Y / 2), color, rubyScale, false,
                            false);
    }
    // Bold and italic parts get two extra units so that the next part keeps clear of them.
    pen.X += w + (p.bold || p.italic ? 2.0f : 0.0f);
  }
}

// Follows the same time rules as the drawing but yields plain text, with one line feed where the
// line number changes; describe reports it.
std::string Entry::revealedText() const {
  std::string out;
  int curLine = 0;
  for (const Parts& p : parts) {
    if (p.startTime() > time) break;
    if (p.line != curLine) {
      out += "\n";
      curLine = p.line;
    }
    out += shownText(p, time);
  }
  return out;
}

// ---- the window ----

struct MessageWindow::Sequencer {
  // Page plays one page through the phases below; Close just shrinks the window and ignores the
  // phase.
  enum class Kind { Page, Close };
  Kind kind = Kind::Page;
  // 0 opens the window, 1 types the text, 2 waits under the page mark, and 3 closes or hands over
  // to the next page.
  int phase = 0;
  // Starts again at 0 with each phase. During typing it is the page's time.
  float clock = 0;
  // Set by the first step of the opening, so the lock is requested once there.
  bool started = false;
};

// The field scene's lock word, which the window counts in and out.
class MessageWindow::SceneLock : public ControlLockOwner {
 public:
  explicit SceneLock(Field::MapScene& scene) : scene_(scene) {}
  void LockControl(int id, const std::string& name) override { scene_.LockControl(id, name); }
  void UnlockControl(int id, const std::string& name) override { scene_.UnlockControl(id, name); }

 private:
  // Held by reference, so the scene has to stay alive as long as the lock can be counted in or
  // out.
  Field::MapScene& scene_;
};

MessageWindow::MessageWindow() : textDrawer(std::make_unique<Engine::TextDrawer>(1)) {}

MessageWindow::~MessageWindow() = default;

// The message frame becomes window, which Draw uses for DIALOGUE, and the general frame becomes
// msgWindow, used for MESSAGE. The scene's lock is reached through parent, which is set to the
// adapter owned here.
void MessageWindow::initialize(Field::MapScene& scene, const Field::FieldWindowResources& resources) {
  sceneLock_ = std::make_unique<SceneLock>(scene);
  setParent(sceneLock_.get());
  Initialize(resources.message.window, resources.message.imageId, resources.general.window, resources.general.imageId,
             resources.pageWaitIcon, resources.pageWaitIconImageId);
}

void MessageWindow::Initialize(const Common::Rom::Window* winRes, int winImgId, const Common::Rom::Window* winRes2,
                               int winImgId2, const Common::Rom::Character* pageResource, int pageImageId) {
  window = std::make_unique<Engine::WindowDrawer>(winRes, winImgId);
  msgWindow = std::make_unique<Engine::WindowDrawer>(winRes2, winImgId2);
  // Picks black text on a bright frame and white on a dark one, by the average of nine sample
  // points. Without a record the text is white.
  const auto textColorOf = [](const Common::Rom::Window* rec) {
    if (!rec) return xna::Color(255, 255, 255, 255);
    return getAverageColor(3, rec->path) >= 128 ? xna::Color(0, 0, 0, 255) : xna::Color(255, 255, 255, 255);
  };
  textColor = textColorOf(winRes);
  msgTextColor = textColorOf(winRes2);
  // The margin comes from the first frame alone and serves both window types, for drawing as well
  // as for the wrap width.
  if (winRes)
    textOffset = xna::Vector2(static_cast<float>(winRes->left + TEXT_OFFSET),
                              static_cast<float>(winRes->top + TEXT_OFFSET));
  windowSize = xna::Vector2(WINDOW_WIDTH, WINDOW_HEIGHT);
  pageRes = pageResource;
  pageImgId = pageImageId;
}

// Averages three channels over a grid of resolution by resolution points, giving 0 to 255. A
// resolution or image size that is not positive gives 0, which counts as dark.
int MessageWindow::getAverageColor(int resolution, const std::string& path) {
  if (resolution <= 0) return 0;
  std::unique_ptr<VantorGfx::Texture> tex = VantorGfx::Texture::load(path);
  const int width = tex->getWidth(), height = tex->getHeight();
  tex->Release();
  if (width <= 0 || height <= 0) return 0;
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
  VantorGfx::Texture::getColor(path, pixels);
  double sum = 0;
  for (int i = 1; i <= resolution; ++i)
    for (int j = 1; j <= resolution; ++j) {
      // With width 100 and resolution 3 the step is 100 / 5 = 20, so columns 20, 40 and 60 are
      // read. Dividing by two more than the resolution keeps the samples off the far edge.
      const int x = i * (width / (resolution + 2)), y = j * (height / (resolution + 2));
      const uint32_t v = pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
      sum += static_cast<double>((v >> 24) & 0xff) / 255.0 + static_cast<double>((v >> 16) & 0xff) / 255.0 +
             static_cast<double>((v >> 8) & 0xff) / 255.0;
    }
  return static_cast<int>(sum * 255.0) / resolution / resolution / 3;
}

float MessageWindow::getMessageSpeed() const {
  using Speed = Common::GameData::SystemData::MessageSpeed;
  const Common::GameData::SystemData* system = systemData();
  const Speed speed = system ? system->messageSpeed : Speed::FAST;
  switch (speed) {
    case Speed::IMMEDIATE:
      return 10000.0f;
    case Speed::FAST:
      return 2.0f;
    case Speed::NORMAL:
      return 1.0f;
    case Speed::SLOW:
      return 0.5f;
  }
  return 1.0f;
}

void MessageWindow::prepareEntry(MessageEntry& entry) const {
  xna::Color color(255, 255, 255, 255);
  if (entry.winType == WindowType::MESSAGE) color = msgTextColor;
  if (entry.winType == WindowType::DIALOGUE) color = textColor;
  entry.separateByCommands(1.0f / getMessageSpeed(), color);
}

bool MessageWindow::isWord(char32_t p) {
  if ((p >= U'a' && p <= U'z') || (p >= U'A' && p <= U'Z') || (p >= U'0' && p <= U'9')) return true;
  switch (p) {
    case U'"':
    case U'\'':
    case U'(':
    case U')':
    case U',':
    case U'.':
    case U'<':
    case U'>':
    case U'[':
    case U']':
    case U'{':
    case U'}':
      return true;
    default:
      return false;
  }
}

// The ideographic comma and full stop may not begin a line, so wordEnd keeps them with what
// precedes them.
bool MessageWindow::isNotGoodForPrefix(char32_t p) { return p == U'\u3001' || p == U'\u3002'; }

namespace {

// The end (exclusive) of the word at k of chars: a run of word characters with the one
// character that ends it, or a lone other character; a following U+3001 or U+3002 joins it.
size_t wordEnd(const std::u32string& chars, size_t k) {
  size_t end = k + 1;
  if (MessageWindow::isWord(chars[k])) {
    end = k;
    while (end < chars.size() && MessageWindow::isWord(chars[end])) ++end;
    if (end < chars.size()) ++end;
  }
  if (end < chars.size() && MessageWindow::isNotGoodForPrefix(chars[end])) ++end;
  return end;
}

// Where a line of chars wider than width breaks: before the first candidate whose prefix up
// to its end is wider, never before the first character (a character wider than the width
// stands alone on its line); none when no candidate overflows. fits(a, b) tells whether the
// characters [a, b) fit.
template <typename Fits>
std::optional<size_t> breakIndex(const std::u32string& chars, const Fits& fits) {
  for (size_t k = 0; k < chars.size(); ++k) {
    const size_t end = wordEnd(chars, k);
    // A word that fits a line is moved whole; one that does not is tried character by character.
    // With room for five characters, "aaa bbb" breaks at 4, and "abcdefgh" breaks at 3, the first
    // point from which the remainder fits.
    const size_t candidateEnd = fits(k, end) ? end : k + 1;
    if (fits(0, candidateEnd)) continue;
    // Only a first character wider than the line gets here. Breaking at 1 and not at 0 makes sure
    // the caller's loop moves forward.
    if (k == 0) {
      if (chars.size() > 1) return 1;
      return std::nullopt;
    }
    return k;
  }
  return std::nullopt;
}

}  // namespace

void MessageWindow::wordWrap(MessageEntry& entry, int width) const {
  const Engine::TextDrawer& drawer = *textDrawer;
  wordWrap(entry, width, [&drawer](const std::string& s) { return drawer.MeasureString(s); });
}

void MessageWindow::wordWrap(MessageEntry& entry, int width, const Measure& measure) {
  const float w = static_cast<float>(width);
  // The line count is read again on each pass, because a split adds a line. The remainder lands on
  // the next line and is checked there in turn.
  for (int line = 0; line < entry.lineCount(); ++line) {
    const std::u32string chars = decode(entry.getLine(line));
    if (entry.measureString(measure, line, 0, static_cast<int>(chars.size())).X <= w) continue;
    const auto fits = [&](size_t a, size_t b) {
      return entry.measureString(measure, line, static_cast<int>(a), static_cast<int>(b - a)).X <= w;
    };
    if (auto k = breakIndex(chars, fits)) entry.splitByIndex(line, static_cast<int>(*k));
  }
}

// Wraps plain text: backslash codes are not interpreted, and everything is measured at normal
// size.
std::vector<std::string> MessageWindow::SplitStringInnerWidth(const std::string& text, int width,
                                                              const Engine::TextDrawer& textDrawer) {
  std::vector<std::string> lines;
  const float w = static_cast<float>(width);
  size_t start = 0;
  // The bound includes the size so that an empty text, or one ending in a line feed, still gives a
  // final empty line: "a" with a line feed gives "a" and "".
  while (start <= text.size()) {
    size_t lf = text.find('\n', start);
    std::string piece = text.substr(start, lf == std::string::npos ? std::string::npos : lf - start);
    start = lf == std::string::npos ? text.size() + 1 : lf + 1;
    if (!piece.empty() && piece.back() == '\r') piece.pop_back();
    std::u32string chars = decode(piece);
    while (true) {
      const auto fits = [&](size_t a, size_t b) {
        return textDrawer.MeasureString(encode(std::u32string_view(chars).substr(a, b - a))).X <= w;
      };
      if (fits(0, chars.size())) break;
      const std::optional<size_t> k = breakIndex(chars, fits);
      if (!k) break;
      lines.push_back(encode(std::u32string_view(chars).substr(0, *k)));
      chars.erase(0, *k);
    }
    lines.push_back(encode(chars));
  }
  return lines;
}

// Returns the id of the last page, so a caller can ask IsQueuedMessage until the whole message is
// done. With messageCount at 5, three pages get ids 5, 6 and 7, the count becomes 8, and 7 is
// returned.
int MessageWindow::PushMessage(const std::string& str, int winAlign, WindowType winType) {
  MessageEntry entry;
  entry.id = messageCount;
  entry.text = GameMain::replaceForFormat(str);
  entry.winVAligh = winAlign;
  entry.winType = winType;
  prepareEntry(entry);
  // The left margin is taken off on both sides. Wrapping has to come before the split into pages,
  // since it adds lines.
  wordWrap(entry, WINDOW_WIDTH - 2 * static_cast<int>(textOffset.X));
  std::vector<MessageEntry> pages = entry.splitByLines(3);
  messageCount += static_cast<int>(pages.size());
  for (MessageEntry& page : pages) messageQueue.push_back(std::make_shared<MessageEntry>(std::move(page)));
  return messageQueue.back()->id;
}

// Stays true while the page is on screen, because Update removes it from the queue when it is
// dismissed.
bool MessageWindow::IsQueuedMessage(int id) const {
  for (const auto& page : messageQueue)
    if (page->id == id) return true;
  return false;
}

MessageWindow::WindowType MessageWindow::getWndowType() const {
  return curMessage ? curMessage->winType : WindowType::NONE;
}

// The position is the centre of the window; ProcMessage replaces it when the next page begins.
void MessageWindow::SetWindowPos(int x, int y) {
  windowPos = xna::Vector2(static_cast<float>(x), static_cast<float>(y));
}

void MessageWindow::SetWindowSize(int x, int y) {
  windowSize = xna::Vector2(static_cast<float>(x), static_cast<float>(y));
}

// The flag pairs each lock with one unlock, so repeated calls do not count the scene's lock twice.
void MessageWindow::lock() {
  if (holdsLock_) return;
  holdsLock_ = true;
  if (parent) parent->LockControl(kLockId, kLockName);
}

void MessageWindow::unlock() {
  if (!holdsLock_) return;
  holdsLock_ = false;
  if (parent) parent->UnlockControl(kLockId, kLockName);
}

void MessageWindow::Close() {
  if (!isVisible()) return;
  // The front may be the page now showing, which stays queued until dismissed; either way a page
  // due at the same place keeps the window open.
  if (!messageQueue.empty() && curMessage && messageQueue.front()->winVAligh == curMessage->winVAligh) return;
  messageSequencer = std::make_unique<Sequencer>();
  messageSequencer->kind = Sequencer::Kind::Close;
}

// Needs a queue that is not empty. The page is shared with the queue and not removed yet.
void MessageWindow::ProcMessage() {
  curMessage = messageQueue.front();
  const float w = static_cast<float>(Graphics::sViewportWidth), h = static_cast<float>(Graphics::sViewportHeight);
  windowPos.X = w / 2;
  switch (curMessage->winVAligh) {
    case 0:
      windowPos.Y = WINDOW_OFFSET_Y + WINDOW_HEIGHT / 2;
      break;
    case 1:
      windowPos.Y = h / 2;
      break;
    case 2:
      windowPos.Y = h - (WINDOW_OFFSET_Y + WINDOW_HEIGHT / 2);
      break;
    default:
      windowPos.Y = 0;
      break;
  }
  messageSequencer = std::make_unique<Sequencer>();
  // A window that is already open skips the opening and begins typing at once.
  messageSequencer->phase = isVisible() ? 1 : 0;
}

void MessageWindow::Update() {
  const auto upkeep = [this] {
    if (!isVisible()) return;
    count += GameMain::sLastElapsed;
    window->Update();
    msgWindow->Update();
    textDrawer->Update();
  };
  upkeep();
  if (!messageSequencer && !messageQueue.empty()) {
    ProcMessage();
    upkeep();
  }
  if (!messageSequencer) return;
  Sequencer& s = *messageSequencer;
  const float step = GameMain::getRelativeParam60FPS();
  const xna::Vector2 full(WINDOW_WIDTH, WINDOW_HEIGHT);
  // Sizes are cut to whole units while the window grows or shrinks.
  const auto sized = [&](float f) { windowSize = xna::Vector2(std::trunc(full.X * f), std::trunc(full.Y * f)); };
  bool done = false;
  if (s.kind == Sequencer::Kind::Close) {
    // The clock counts 0, 1, 2 and so on in whole steps, so the exact comparison does reach 12.
    if (s.clock != kShowFrame) {
      curMessageEntry.reset();
      const float t = s.clock / kShowFrame;
      // Shrinks slowly at first and then faster: halfway, t is 0.5 and the size is 0.75 of full.
      sized(1 - t * t);
      s.clock += 1;
    } else {
      windowState = WindowState::HIDE_WINDOW;
      unlock();
      done = true;
    }
  } else {
    MessageEntry& page = *curMessage;
    switch (s.phase) {
      case 0: {
        if (!s.started) lock();
        s.started = true;
        windowState = WindowState::SHOW_WINDOW;
        const float t = std::min(s.clock / kShowFrame, 1.0f);
        // Grows fast at first and then slower: at t = 0.5 the window already has 0.75 of its size.
        sized(1 - (1 - t) * (1 - t));
        s.clock += step;
        if (s.clock >= kShowFrame) {
          // The step need not land exactly on the last frame, so the full size is set outright.
          windowSize = full;
          s.phase = 1;
          s.clock = 0;
        }
        break;
      }
      case 1: {
        page.time = s.clock;
        curMessageEntry = curMessage;
        if (Parts* part = page.getCurrentPart(); part && part->wait) {
          // Holds the clock in the middle of the marker's 60 units, so the marker stays the
          // current part until the key is pressed.
          s.clock = page.time = part->startTime() + 30;
          if (Input::KeyTest(Input::StateType::TRIGGER, Input::KeyStates::DECIDE)) {
            s.clock = part->endTime;
            // page.time still lies inside the marker in this step; clearing the flag makes isWait
            // false at once, so the clock runs on and the page mark goes away.
            part->wait = false;
          }
        }
        const float last = page.parts.empty() ? 0 : page.parts.back().endTime;
        if (page.isEmpty() || s.clock >= last) {
          // A time far beyond normal typing, so that the whole page is drawn while the mark is up.
          page.time = 100000;
          windowState = WindowState::SHOW_PAGEMARK;
          s.phase = 2;
          s.clock = 0;
        } else if (!page.isWait()) {
          s.clock += step;
        }
        break;
      }
      case 2: {
        const bool noWait = !page.parts.empty() && page.parts.back().noWait;
        if (noWait || Input::KeyTest(Input::StateType::TRIGGER, Input::KeyStates::DECIDE)) {
          windowState = WindowState::HIDE_PAGEMARK;
          s.phase = 3;
          s.clock = 0;
          // Popping here and not after the closing animation lets IsQueuedMessage turn false at
          // the moment of dismissal. The comparison keeps a different front page from being
          // dropped.
          if (!messageQueue.empty() && messageQueue.front() == curMessage) messageQueue.pop_front();
        }
        break;
      }
      default: {
        // Leaves the window, its text and the control lock in place. Once the clock has moved, the
        // closing is under way and runs to its end.
        if (keepWindow && s.clock == 0) {
          done = true;
          break;
        }
        // The next page has the same place and frame, so the window stays open and the following
        // Update starts typing it.
        if (!messageQueue.empty() && messageQueue.front()->winVAligh == page.winVAligh &&
            messageQueue.front()->winType == page.winType) {
          curMessageEntry.reset();
          done = true;
          break;
        }
        curMessageEntry.reset();
        const float t = std::min(s.clock / kShowFrame, 1.0f);
        sized(1 - t * t);
        s.clock += step;
        if (s.clock >= kShowFrame) {
          windowState = WindowState::HIDE_WINDOW;
          unlock();
          done = true;
        }
        break;
      }
    }
  }
  // Released last, because s refers to this object throughout the step.
  if (done) messageSequencer.reset();
}

void MessageWindow::Draw() {
  // Cleared before the early return, so describe reports what the latest Draw really painted.
  pageMarkDrawn_ = false;
  if (!isVisible()) return;
  const xna::Vector2 corner = windowPos - windowSize / 2.0f;
  const WindowType type = getWndowType();
  if (type == WindowType::MESSAGE && msgWindow) msgWindow->Draw(corner, windowSize);
  if (type == WindowType::DIALOGUE && window) window->Draw(corner, windowSize);
  if (curMessageEntry) curMessageEntry->drawStringWithCommands(*textDrawer, corner + textOffset, -1, 1, 1);
  // The mark also appears while a \! marker holds the text in the middle of a page.
  if (windowState == WindowState::SHOW_PAGEMARK || (curMessageEntry && curMessageEntry->isWait())) {
    int n = 0;
    // Both values must be positive because they divide. With count 0.5, speed 100 and 4 frames,
    // 500 / 100 = 5 and 5 % 4 picks frame 1.
    if (pageRes && pageRes->animationSpeed > 0 && pageRes->animationFrame > 0)
      n = static_cast<int>(count * 1000.0f / static_cast<float>(pageRes->animationSpeed)) % pageRes->animationFrame;
    const int x = static_cast<int>(windowPos.X);
    // The mark is centred on the line where the bottom margin begins.
    const int y = static_cast<int>(corner.Y + windowSize.Y - textOffset.Y);
    Graphics::DrawChipImage(pageImgId, x - Graphics::GetDivWidth(pageImgId) / 2,
                            y - Graphics::GetDivHeight(pageImgId) / 2, n, 0, 0);
    pageMarkDrawn_ = true;
  }
}

// "text" holds what has been typed so far, whereas "lines" gives the full lines of the page; both
// are empty once the entry has been cleared.
void MessageWindow::describe(Common::FieldSink& sink) const {
  sink.text("state", messageWindowStateName(windowState));
  sink.text("type", messageWindowTypeName(getWndowType()));
  sink.integer("align", curMessage ? curMessage->winVAligh : 0);
  sink.text("text", curMessageEntry ? curMessageEntry->revealedText() : std::string());
  sink.beginList("lines");
  if (curMessageEntry)
    for (int i = 0; i < curMessageEntry->lineCount(); ++i) sink.text("", curMessageEntry->getLine(i));
  sink.endList();
  sink.boolean("pageMark", pageMarkDrawn_);
  sink.beginList("queue");
  for (const auto& page : messageQueue) sink.integer("", page->id);
  sink.endList();
  sink.boolean("keep", keepWindow);
}

}  // namespace Orvel::UI
