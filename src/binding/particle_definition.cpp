/*
 * Turns definition text into plain emitter data. readParticleDefinition cuts the text into lines
 * and feeds them in order to one Reader, which writes to the last emitter of the result or parks
 * values in state_ for a later line. Order therefore matters: a line that combines values sees
 * only what earlier lines stored, and opening a new emitter does not reset state_. Unknown
 * keywords are skipped and unreadable numbers become 0, so a bad line does not stop the reading.
 */
#include "binding/particle_definition.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>

#include "data/file_util.h"
#include "data/resource_name.h"
#include "host/packaged_resources.h"

namespace VantorGfx {

namespace {

using host::MinMaxCurve;
using host::ParticleSettings;
using host::Vec3;

constexpr std::string_view kCurrency = "\xC2\xA4";  // the invariant culture's currency sign

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  return s;
}

// On a mismatch s stays untouched, so callers can try one form after another on the same view.
bool eatPrefix(std::string_view& s, std::string_view p) {
  if (!s.starts_with(p)) return false;
  s.remove_prefix(p.size());
  return true;
}

bool eatSuffix(std::string_view& s, std::string_view p) {
  if (!s.ends_with(p)) return false;
  s.remove_suffix(p.size());
  return true;
}

// The views point into text, which must outlive them. "\r\n" ends one line, not two, and a final
// line without a terminator is kept, while a terminator at the very end adds no empty line.
std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// Every single blank separates: two in a row give an empty word.
std::vector<std::string_view> splitWords(std::string_view line) {
  std::vector<std::string_view> words;
  size_t start = 0;
  // Running one step past the end pushes the last word too; an empty line still gives one empty
  // word. With "gravity  1" the words are "gravity", "" and "1", so a doubled blank shifts the
  // arguments.
  for (size_t i = 0; i <= line.size(); ++i)
    if (i == line.size() || line[i] == ' ') {
      words.push_back(line.substr(start, i - start));
      start = i + 1;
    }
  return words;
}

MinMaxCurve between(float a, float b) { return MinMaxCurve::between(a, b); }

// The value a setting has now (a constant's value; the top of two constants).
float currentValue(const MinMaxCurve& c) { return c.max; }

// Holds out and path by reference, so both must outlive the Reader.
class Reader {
 public:
  Reader(ParticleDefinition& out, const std::string& path) : out_(out), path_(path) {}

  void line(std::string_view text) {
    std::vector<std::string_view> w = splitWords(text);
    // A missing argument reads as an empty word and so as 0: "emitterSize 2" gives the vector 2,
    // 0, 0.
    auto word = [&](size_t i) { return i < w.size() ? w[i] : std::string_view(); };
    auto f = [&](size_t i) { return parseParticleFloat(word(i)); };
    auto vec = [&]() { return Vec3{f(1), f(2), f(3)}; };
    std::string_view key = word(0);
    if (key == "useDirection") {
      out_.useDirection = true;
      return;
    }
    if (key == "name") {
      open(std::string(word(1)));
      return;
    }
    // Settings before the first "name" line still need an emitter to go to; this also makes back()
    // below valid.
    if (out_.emitters.empty()) open("no name");
    ParticleEmitterDefinition& e = out_.emitters.back();
    ParticleSettings& s = e.settings;
    ParticleReadingState& st = state_;

    if (key == "emitterType") {
      st.emitterType = std::string(word(1));
      if (st.emitterType == "box" || st.emitterType == "sphere") {
        s.shape.shape = host::ParticleShape::Box;
      } else if (st.emitterType == "point") {
        s.shape.shape = host::ParticleShape::Box;
        s.shape.randomDirectionAmount = 1;
      }
      s.simulationSpace = host::ParticleSpace::World;
    } else if (key == "emitterSize") {
      // A point emitter is a box shrunk to 0.01 with random directions, so the size arguments are
      // ignored for it. The type must be known by now; a later emitter without its own emitterType
      // line uses the previous one.
      s.shape.scale = st.emitterType == "point" ? Vec3{0.01f, 0.01f, 0.01f} : vec();
    } else if (key == "positionOffset") {
      e.localPosition = vec();
    } else if (key == "emitterAmount") {
      s.emission.rateOverTime = f(1);
    } else if (key == "baseSpeed") {
      s.startSpeed = MinMaxCurve::constant(f(1));
    } else if (key == "particleLifeTime") {
      st.lifeTime = f(1);
    } else if (key == "particleLifeRandom") {
      float r = f(1);
      // The random part is the full width of the range around the stored lifetime: lifetime 4 with
      // random 0.5 gives 3 to 5. particleLifeTime alone leaves startLifetime unchanged.
      s.startLifetime = between(st.lifeTime * (1 - r / 2), st.lifeTime * (1 + r / 2));
    } else if (key == "minSize") {
      st.doubledMinSize = 2 * f(1);
    } else if (key == "maxSize") {
      // Both bounds are doubled: minSize 1 and maxSize 3 give 2 to 6. Only this line writes
      // startSize, so minSize has to come first.
      s.startSize = between(st.doubledMinSize, 2 * f(1));
    } else if (key == "gravity") {
      // Only the second argument, the vertical one, counts: "gravity 0 -10 0" gives a modifier of
      // 1.
      s.gravityModifier = f(2) / -10.0f;
    } else if (key == "angle") {
      st.angle = vec();
    } else if (key == "angleRandRange") {
      s.startRotation3D = true;
      // The base angle is converted as a whole rotation, then the range is added per axis in
      // radians: a range of 90 spreads that axis by about 1.57 to either side.
      Vec3 b = particleEulerToHost(st.angle, kPi);
      Vec3 r = vec() * (kPi / 180.0f);
      s.startRotationX = between(b.x - r.x, b.x + r.x);
      s.startRotationY = between(b.y - r.y, b.y + r.y);
      s.startRotationZ = between(b.z - r.z, b.z + r.z);
    } else if (key == "angluarVelocity") {
      auto& rol = s.rotationOverLifetime;
      rol.separateAxes = true;
      rol.x = MinMaxCurve::constant(f(1) * kPi / 180.0f);
      rol.y = MinMaxCurve::constant(f(2) * kPi / 180.0f);
      rol.z = MinMaxCurve::constant(f(3) * kPi / 180.0f);
      rol.enabled = true;
    } else if (key == "linearVelocity") {
      auto& vol = s.velocityOverLifetime;
      // Only x changes sign: "linearVelocity 1 2 3" becomes -1, 2, 3.
      vol.x = MinMaxCurve::constant(-f(1));
      vol.y = MinMaxCurve::constant(f(2));
      vol.z = MinMaxCurve::constant(f(3));
      vol.enabled = true;
    } else if (key == "linearVelocityRandom") {
      float v = std::clamp(f(1), 0.0f, 1.0f);
      auto& vol = s.velocityOverLifetime;
      // Scales the velocity already stored, so it must follow linearVelocity: speed 2 with v 0.5
      // gives 1.5 to 2.5. As v is held to 0..1, the factors stay within 0.5 to 1.5 and cannot
      // reverse the direction.
      for (MinMaxCurve* axis : {&vol.x, &vol.y, &vol.z}) {
        float c = currentValue(*axis);
        *axis = between((1 - v / 2) * c, (1 + v / 2) * c);
      }
    } else if (key == "airDrag") {
      s.limitVelocityOverLifetime.drag = f(1);
      s.limitVelocityOverLifetime.enabled = true;
    } else if (key == "startBrightness" || key == "middleBrightness" || key == "endBrightness") {
      int i = key == "startBrightness" ? 0 : key == "middleBrightness" ? 1 : 2;
      float g = f(1);
      st.colorKeys[i].color = {g, g, g, 1};
    } else if (key == "startBrightnessTime") {
      st.colorKeys[0].time = f(1);
    } else if (key == "endBrightnessTime") {
      st.colorKeys[2].time = f(1);
      // This line builds the whole gradient from what has been read so far. Alpha values and times
      // are copied here too, so alpha lines that come later do not reach this emitter's gradient.
      spreadTimes(st.colorKeys[0].time, st.colorKeys[1].time, st.colorKeys[2].time);
      auto& col = s.colorOverLifetime;
      // Clearing first makes a repeated endBrightnessTime line replace the keys, not append to
      // them.
      col.color.colorKeys.clear();
      col.color.alphaKeys.clear();
      for (const auto& k : st.colorKeys) col.color.colorKeys.push_back({k.color, k.time});
      for (const auto& k : st.alphaKeys) col.color.alphaKeys.push_back({k.alpha, k.time});
      col.enabled = true;
    } else if (key == "startAlpha" || key == "middleAlpha" || key == "endAlpha") {
      int i = key == "startAlpha" ? 0 : key == "middleAlpha" ? 1 : 2;
      st.alphaKeys[i].alpha = f(1);
    } else if (key == "startAlphaTime") {
      st.alphaKeys[0].time = f(1);
    } else if (key == "endAlphaTime") {
      st.alphaKeys[2].time = f(1);
      spreadTimes(st.alphaKeys[0].time, st.alphaKeys[1].time, st.alphaKeys[2].time);
    } else if (key == "startScale" || key == "middleScale" || key == "endScale") {
      int i = key == "startScale" ? 0 : key == "middleScale" ? 1 : 2;
      st.scales[i] = vec();
    } else if (key == "startScaleTime") {
      st.sizeTimes[0] = f(1);
    } else if (key == "endScaleTime") {
      st.sizeTimes[2] = f(1);
      spreadTimes(st.sizeTimes[0], st.sizeTimes[1], st.sizeTimes[2]);
      auto& sol = s.sizeOverLifetime;
      // Each axis gets its own curve over the same three times; the member pointer selects which
      // component of the stored scales goes in. Scales read after this line are not in the curves.
      auto curve = [&](float Vec3::*axis) {
        MinMaxCurve c;
        c.mode = MinMaxCurve::Mode::Curve;
        for (int i = 0; i < 3; ++i) c.curve.keys.push_back({st.sizeTimes[i], st.scales[i].*axis});
        c.multiplier = 1;
        return c;
      };
      sol.x = curve(&Vec3::x);
      sol.y = curve(&Vec3::y);
      sol.z = curve(&Vec3::z);
      sol.separateAxes = true;
      sol.enabled = true;
    } else if (key == "randomColorCount") {
      // More than the four bands would be entries no line can fill: the count is held to
      // what the lines store, and a count below 1 keeps one entry.
      int n = parseParticleInt(word(1));
      // Two entries per band: a count of 3 gives 6, 9 is held to 4 bands and gives 8. The minimum
      // is taken before doubling, so a huge count cannot overflow.
      size_t entries = n <= 0 ? 1 : static_cast<size_t>(std::min(n, kMaxRandomColorEntries / 2)) * 2;
      st.randomColors.assign(entries, ParticleReadingState::ColorKey{{0, 0, 0, 1}, 0});
    } else if (key == "randomColor0") {
      // With a single entry the arguments are ignored and the colour is white.
      if (st.randomColors.size() >= 2)
        band(0, 0.0f, 0.2499f, w);
      else if (st.randomColors.size() == 1)
        st.randomColors[0] = {{1, 1, 1, 1}, 0};
    } else if (key == "randomColor1") {
      // Each band is stored only if the count made room for it: after "randomColorCount 2" there
      // are 4 entries, so bands 2 and 3 are dropped.
      if (st.randomColors.size() >= 4) band(2, 0.25f, 0.4999f, w);
    } else if (key == "randomColor2") {
      if (st.randomColors.size() >= 6) band(4, 0.5f, 0.7499f, w);
    } else if (key == "randomColor3") {
      if (st.randomColors.size() >= 8) band(6, 0.75f, 1.0f, w);
      // The start colour is handed over here even when band 3 itself had no room, so a definition
      // with fewer bands still needs a randomColor3 line for its colours to take effect.
      s.startColor.mode = host::MinMaxGradient::Mode::RandomColor;
      s.startColor.gradient.colorKeys.clear();
      for (const auto& k : st.randomColors) s.startColor.gradient.colorKeys.push_back({k.color, k.time});
    } else if (key == "texPatternH") {
      s.textureSheetAnimation.numTilesX = parseParticleInt(word(1));
      s.textureSheetAnimation.enabled = true;
    } else if (key == "texPatternV") {
      s.textureSheetAnimation.numTilesY = parseParticleInt(word(1));
      s.textureSheetAnimation.enabled = true;
    } else if (key == "texPatternStart") {
      // A tile index becomes a fraction of the sheet: index 4 on a 4 by 4 sheet is 0.25.
      // texPatternH and texPatternV must come before, or the division uses the tile counts set so
      // far.
      st.texPatternStart = static_cast<float>(parseParticleInt(word(1))) / tiles(s);
    } else if (key == "texPatternEnd") {
      float end = static_cast<float>(parseParticleInt(word(1))) / tiles(s);
      s.textureSheetAnimation.startFrame = st.texPatternStart == end ? MinMaxCurve::constant(end)
                                                                     : between(st.texPatternStart, end);
    } else if (key == "texPatternCycle") {
      s.textureSheetAnimation.frameOverTime = MinMaxCurve::constant(0);
    } else if (key == "billboard") {
      s.renderer.sortMode = host::ParticleSortMode::YoungestInFront;
      if (parseParticleBool(word(1))) {
        s.renderer.renderMode = host::ParticleRenderMode::Billboard;
        s.renderer.alignment = host::ParticleAlignment::View;
      } else {
        s.renderer.renderMode = host::ParticleRenderMode::Mesh;
        s.renderer.alignment = host::ParticleAlignment::Local;
      }
    } else if (key == "texture") {
      bool refused = false;
      e.textureName = particleTextureName(path_, word(1), &refused);
      // Keeps the word as written for the caller to report; the emitter itself is left with an
      // empty texture name.
      if (refused) out_.refusedTextures.emplace_back(word(1));
    }
  }

 private:
  static constexpr float kPi = 3.1415927f;

  // The new emitter becomes the target of the lines that follow.
  void open(std::string name) {
    ParticleEmitterDefinition e;
    e.name = std::move(name);
    e.settings.prewarm = true;
    e.settings.startSpeed = MinMaxCurve::constant(0);
    out_.emitters.push_back(std::move(e));
  }

  // Equal end times stand for the whole life; the middle key sits half-way.
  static void spreadTimes(float& t0, float& t1, float& t2) {
    // Writes back into the caller's stored times: 0.5 and 0.5 become 0, 0.5, 1, while 0.2 and 0.6
    // only gain the middle 0.4.
    if (t2 == t0) {
      t0 = 0;
      t2 = 1;
    }
    t1 = (t0 + t2) / 2;
  }

  // A sheet of zero tiles counts as one, as the host shows it.
  static float tiles(const ParticleSettings& s) {
    // The tile counts are multiplied as floats, so large ones cannot overflow an int.
    return static_cast<float>(std::max(1, s.textureSheetAnimation.numTilesX)) *
           static_cast<float>(std::max(1, s.textureSheetAnimation.numTilesY));
  }

  // Two keys of one colour make the band flat, and its end lies just short of the next start
  // (0.2499 before 0.25), so neighbouring colours hardly blend. A missing fourth argument gives
  // alpha 0.
  void band(size_t first, float t0, float t1, const std::vector<std::string_view>& w) {
    auto f = [&](size_t i) { return parseParticleFloat(i < w.size() ? w[i] : std::string_view()); };
    host::Color c{f(1), f(2), f(3), f(4)};
    state_.randomColors[first] = {c, t0};
    state_.randomColors[first + 1] = {c, t1};
  }

  ParticleDefinition& out_;
  const std::string& path_;
  ParticleReadingState state_;
};

}  // namespace

// Strips the decorations from both ends, copies the bare number into clean and converts that. The
// whole word must fit the form: "1.5f" reads 0, not 1.5.
float parseParticleFloat(std::string_view word) {
  std::string_view s = trim(word);
  bool negative = false, sign = false, paren = false, currency = false;
  // Leading parenthesis, sign and currency sign, each at most once, in any order.
  for (bool more = true; more;) {
    more = false;
    if (!paren && eatPrefix(s, "(")) paren = more = true;
    if (!sign && (s.starts_with('+') || s.starts_with('-'))) {
      negative = s.front() == '-';
      s.remove_prefix(1);
      sign = more = true;
    }
    if (!currency && eatPrefix(s, kCurrency)) currency = more = true;
    if (more) s = trim(s);
  }
  if (paren) {
    // An opening parenthesis without its closing one does not parse; "(5)" reads -5.
    if (!eatSuffix(s, ")")) return 0;
    s = trim(s);
    negative = !negative;
  }
  if (!currency && eatSuffix(s, kCurrency)) {
    currency = true;
    s = trim(s);
  }
  // A trailing sign counts only if none came before: "5-" reads -5, while "-5-" keeps its last
  // character and fails further down.
  if (!sign && (s.ends_with('+') || s.ends_with('-'))) {
    negative = s.back() == '-';
    s.remove_suffix(1);
    s = trim(s);
  }
  if (!currency && eatSuffix(s, kCurrency)) s = trim(s);

  // Digits with group separators after the first digit, a point, digits, an exponent.
  std::string clean;
  size_t i = 0;
  bool digits = false;
  // Commas are dropped without checking the group size: "1,234.5" reads 1234.5 and "1,2" reads 12.
  while (i < s.size() && (std::isdigit(static_cast<unsigned char>(s[i])) || (s[i] == ',' && digits))) {
    if (s[i] != ',') {
      clean.push_back(s[i]);
      digits = true;
    }
    ++i;
  }
  if (i < s.size() && s[i] == '.') {
    clean.push_back('.');
    ++i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
      clean.push_back(s[i++]);
      digits = true;
    }
  }
  if (!digits) return 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    std::string exp = "e";
    size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) exp.push_back(s[j++]);
    size_t first = j;
    while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) exp.push_back(s[j++]);
    // An exponent mark without digits, as in "1e", spoils the whole number.
    if (j == first) return 0;
    clean += exp;
    i = j;
  }
  if (i != s.size()) return 0;
  double v = 0;
  // from_chars ignores the locale, so the point is the decimal separator on any system.
  auto [end, ec] = std::from_chars(clean.data(), clean.data() + clean.size(), v);
  if (ec == std::errc::result_out_of_range) {
    // Too small for a double is zero; too large does not parse.
    return 0;
  }
  if (ec != std::errc() || end != clean.data() + clean.size()) return 0;
  // A value that fits a double but not a float, such as 1e39, reads 0; this keeps the cast below
  // within range.
  if (!(std::fabs(v) <= FLT_MAX)) return 0;
  return static_cast<float>(negative ? -v : v);
}

int parseParticleInt(std::string_view word) {
  std::string_view s = trim(word);
  bool negative = false;
  if (s.starts_with('+') || s.starts_with('-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return 0;
  long long v = 0;
  for (char c : s) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
    v = v * 10 + (c - '0');
    // One more than the int maximum is let through because "-2147483648" reaches it before the
    // sign is applied; the range check after negation rejects the positive case. Stopping here
    // also keeps v from overflowing on long digit runs.
    if (v > static_cast<long long>(std::numeric_limits<int>::max()) + 1) return 0;
  }
  if (negative) v = -v;
  if (v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min()) return 0;
  return static_cast<int>(v);
}

bool parseParticleBool(std::string_view word) {
  std::string_view s = trim(word);
  if (s.size() != 4) return false;
  std::string lower;
  for (char c : s) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  return lower == "true";
}

// Builds one rotation from the three angles, with the x and z axes reversed, and reads the host's
// Euler angles back from it. With several angles set, the result cannot be had by converting each
// component on its own.
host::Vec3 particleEulerToHost(const host::Vec3& d, float pi) {
  host::Quat q = host::Quat::axisAngle({0, 0, -1}, d.z) * host::Quat::axisAngle({0, 1, 0}, d.y) *
                 host::Quat::axisAngle({-1, 0, 0}, d.x);
  host::Vec3 e = q.eulerAngles();
  return {e.x / 180.0f * pi, e.y / 180.0f * pi, e.z / 180.0f * pi};
}

std::string particleTextureName(const std::string& path, std::string_view word, bool* refused) {
  if (refused) *refused = false;
  if (word.empty()) return {};
  // The name is folded inside the package: a ".." that climbs above its root leaves the
  // game folder and the texture is refused.
  std::string full = Orvel::Common::pathConvertToHostResource(Orvel::Common::FileUtil::getDirName(path), false) +
                     "/textures/";
  std::vector<std::string> parts;
  // Adds the elements of s to parts, dropping empty ones and "."; false means refused. Both calls
  // share parts, so with "a/textures" in place the word "../t.png" removes "textures" and gives
  // "a/t.png", while one more ".." than there are folders fails.
  auto take = [&](std::string_view s, bool fromWord) {
    size_t start = 0;
    for (size_t i = 0; i <= s.size(); ++i) {
      if (i < s.size() && s[i] != '/' && s[i] != '\\') continue;
      std::string_view e = s.substr(start, i - start);
      start = i + 1;
      if (e.empty() || e == ".") continue;
      if (e == "..") {
        if (parts.empty()) return false;
        parts.pop_back();
        continue;
      }
      if (fromWord && (e.find('\0') != std::string_view::npos || e.find(':') != std::string_view::npos)) return false;
      parts.emplace_back(e);
    }
    return true;
  };
  bool absolute = word.front() == '/' || word.front() == '\\';
  // The folder must be taken before the word, since the word's ".." removes folder elements.
  if (absolute || !take(full, false) || !take(word, true)) {
    if (refused) *refused = true;
    return {};
  }
  std::string joined;
  for (const std::string& p : parts) joined += (joined.empty() ? "" : "/") + p;
  // The naming rule itself can make a ".." ("a.x/.../b.x" loses its extension and "./").
  std::string name = Orvel::Common::pathConvertToHostResource(joined, true);
  // Checked again on the converted name, because the folding above saw only the name before
  // conversion.
  if (!host::PackagedResources::isSafeName(name)) {
    if (refused) *refused = true;
    return {};
  }
  return name;
}

// Names are copied into the result, so text may go away after the call.
ParticleDefinition readParticleDefinition(std::string_view text, const std::string& path) {
  ParticleDefinition out;
  Reader reader(out, path);
  for (std::string_view line : splitLines(text)) reader.line(line);
  return out;
}

}  // namespace VantorGfx
