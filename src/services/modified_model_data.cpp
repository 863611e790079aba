/*
 * Holds what the instances of one model share: the model itself, the settings of its side file and
 * an optional batcher. init takes the model, derives the side file's path and hands the text to
 * parseDef, which walks it line by line and remembers the current section. Motions, material
 * values and the preview matrix are kept here, while blend types go straight into the model. The
 * batcher is made later by createBacher and needs the model to be set.
 */
#include "services/modified_model_data.h"

#include <charconv>
#include <cmath>
#include <numbers>

#include "data/file_util.h"
#include "data/util_files.h"

namespace Orvel::Engine {

namespace {

// Words of a line split at runs of blanks; a tab is part of its word.
std::vector<std::string_view> splitWords(std::string_view line) {
  // The words are views into the line, so the text behind it must outlive them.
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// A value word without the white space the number and flag readers allow around it.
std::string_view trimmed(std::string_view w) {
  auto white = [](char c) { return c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == ' '; };
  while (!w.empty() && white(w.front())) w.remove_prefix(1);
  while (!w.empty() && white(w.back())) w.remove_suffix(1);
  return w;
}

// The whole word as a number, "." the decimal point whatever the locale; false otherwise.
template <typename T>
bool readNumber(std::string_view w, T& out) {
  w = trimmed(w);
  // from_chars takes no leading plus, so one is removed. "+-5" keeps its plus and is therefore
  // refused.
  if (w.size() > 1 && w.front() == '+' && w[1] != '-') w.remove_prefix(1);
  if (w.empty()) return false;
  T v{};
  auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
  // The whole word must be used up: "12abc" fails, and so does "1.5" read as an integer. On
  // failure out keeps its old value.
  if (ec != std::errc() || end != w.data() + w.size()) return false;
  if constexpr (std::is_floating_point_v<T>) {
    // from_chars also accepts words such as "inf" and "nan", which are refused here.
    if (!std::isfinite(v)) return false;
  }
  out = v;
  return true;
}

bool readFlag(std::string_view w, bool& out) {
  w = trimmed(w);
  auto is = [w](std::string_view word) {
    // Case is ignored in the file's word only, so the words compared against must be lower case.
    if (w.size() != word.size()) return false;
    for (size_t i = 0; i < w.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(w[i])) != word[i]) return false;
    return true;
  };
  if (is("true")) return out = true, true;
  if (is("false")) return out = false, true;
  return false;
}

// Takes degrees and returns radians: 90 gives about 1.5708.
float degrees(float d) { return d / 180.0f * std::numbers::pi_v<float>; }

}  // namespace

// Every per-material table gets its MAX_MATERIAL slots here, because parseDef writes by index and
// checks against that same bound.
ModifiedModelData::ModifiedModelData()
    : uspeed(MAX_MATERIAL),
      vspeed(MAX_MATERIAL),
      stopanimU(MAX_MATERIAL),
      stopanimV(MAX_MATERIAL),
      stopanimFrames(MAX_MATERIAL),
      stopanimInterval(MAX_MATERIAL),
      stopanimTime(MAX_MATERIAL) {}

std::string ModifiedModelData::defPath(const std::string& modelPath) {
  size_t slash = modelPath.find_last_of("/\\");
  size_t dot = modelPath.rfind('.');
  // A dot before the last slash belongs to a directory: "a.b/hero" becomes "a.b/hero.def", while
  // "a/hero.mdl" becomes "a/hero.def".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return modelPath + ".def";
  return modelPath.substr(0, dot) + ".def";
}

void ModifiedModelData::init(std::unique_ptr<VantorGfx::ModelData> mdl, const std::string& path) {
  // Must come before parseDef, which looks up material indices and sets blend types through the
  // model.
  model = std::move(mdl);
  const std::string def = defPath(path);
  // Without a side file the settings keep their constructor values.
  if (!Common::Util::file.exists(def)) return;
  if (std::optional<std::string> text = Common::Util::file.getStreamReader(def)) parseDef(*text);
}

void ModifiedModelData::parseDef(std::string_view text, std::vector<int>* ignoredLines) {
  DEFREADMODE mode = DEFREADMODE::kNONE;
  int mtl = -1;
  std::string mtlName;
  int lineNo = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    // Lines end at "\r\n", "\n" or "\r".
    size_t end = text.find_first_of("\r\n", pos);
    std::string_view line = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    if (end == std::string_view::npos) {
      pos = text.size();
    } else {
      pos = end + 1;
      // A "\r\n" pair is one line end; counting it twice would shift the reported line numbers.
      if (text[end] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
    }
    ++lineNo;
    const std::vector<std::string_view> w = splitWords(line);
    if (w.empty()) continue;
    const size_t n = w.size();
    bool used = true;
    // Section words are tested before the mode, so they switch sections anywhere, and no motion
    // can be called "anim" or "preview". A lone "mtl" without a name is ignored and leaves the
    // section as it was.
    if (w[0] == "anim") {
      mode = DEFREADMODE::kANIM;
    } else if (w[0] == "mtl" && n >= 2) {
      mode = DEFREADMODE::kMTL;
      std::string_view name = w[1];
      if (name.starts_with("Material::")) name.remove_prefix(10);
      mtlName = std::string(name);
      // Without a model every material section maps to index 0.
      mtl = model ? model->getMaterialIndex(mtlName, 0, true) : 0;
    } else if (w[0] == "preview") {
      mode = DEFREADMODE::kPREVIEW;
    } else if (mode == DEFREADMODE::kANIM && n >= 2) {
      MotionInfo m;
      m.name = std::string(w[0]);
      // Unreadable numbers become 0 and the line still counts as used. "walk 10 40 loop" runs from
      // 10 to 40 and loops; "pose 5" has no third word, so it starts and ends at 5.
      if (!readNumber(w[1], m.start)) m.start = 0;
      if (!readNumber(n >= 3 ? w[2] : w[1], m.end)) m.end = 0;
      m.loop = n >= 4 && w[3] == "loop";
      motions.push_back(std::move(m));
    } else if (mode == DEFREADMODE::kMTL && n >= 2 && w[0] == "blend") {
      const int blend = w[1] == "add" ? 2 : w[1] == "modulate" ? 4 : 0;
      if (blend == 0)
        used = false;
      else if (model)
        model->setBlendType(mtlName, blend);
    } else if (mode == DEFREADMODE::kMTL && n >= 2 && w[0] == "shader") {
      // The first shader named for a material wins, unlike the scroll speeds below, where the last
      // line wins.
      shader.try_emplace(mtl, std::string(w[1]));
    } else if (mode == DEFREADMODE::kMTL && n >= 2 && w[0] == "depthwrite") {
      // Once a value is stored, later lines for the material are skipped without being reported,
      // even unreadable ones.
      if (!depthWrite.contains(mtl)) {
        bool v = false;
        if (readFlag(w[1], v))
          depthWrite[mtl] = v;
        else
          used = false;
      }
    } else if (mode == DEFREADMODE::kMTL && n >= 2 && (w[0] == "uscrollspeed" || w[0] == "vscrollspeed")) {
      float v = 0;
      if (!readNumber(w[1], v))
        used = false;
      else if (mtl >= 0 && mtl < MAX_MATERIAL)
        (w[0] == "uscrollspeed" ? uspeed : vspeed)[static_cast<size_t>(mtl)] = v;
    } else if (mode == DEFREADMODE::kMTL && n >= 5 && w[0] == "texstopanim") {
      int u = 0, v = 0, frames = 0;
      float interval = 0;
      // All four numbers must read before any is stored, so a bad line leaves earlier values
      // whole.
      if (!readNumber(w[1], u) || !readNumber(w[2], v) || !readNumber(w[3], frames) || !readNumber(w[4], interval)) {
        used = false;
      } else if (mtl >= 0 && mtl < MAX_MATERIAL) {
        const auto i = static_cast<size_t>(mtl);
        stopanimU[i] = u;
        stopanimV[i] = v;
        // A negative cell count is no animation, like an empty sheet or a zero interval.
        stopanimFrames[i] = u > 0 && v > 0 && interval > 0 && frames > 0 ? frames : 0;
        stopanimInterval[i] = interval;
      }
    } else if (mode == DEFREADMODE::kPREVIEW && n >= 4 && (w[0] == "angle" || w[0] == "offset")) {
      float x = 0, y = 0, z = 0;
      if (!readNumber(w[1], x) || !readNumber(w[2], y) || !readNumber(w[3], z)) {
        used = false;
      } else if (w[0] == "angle") {
        using VantorMath::Matrix4;
        // Each line multiplies onto the right of what earlier lines built, so swapping an angle
        // and an offset line changes the result.
        previewMatrix = previewMatrix *
                        (Matrix4::rotateX(degrees(x)) * Matrix4::rotateY(degrees(y)) * Matrix4::rotateZ(degrees(z)));
      } else {
        previewMatrix = previewMatrix * VantorMath::Matrix4::translate(x, y, z);
      }
    } else {
      used = false;
    }
    if (!used && ignoredLines) ignoredLines->push_back(lineNo);
  }
}

void ModifiedModelData::createBacher() {
  // An existing batcher is kept. After an unavailable one the member stays empty, so a later call
  // tries again.
  if (batcher || !model) return;
  auto b = std::make_unique<VantorGfx::StaticModelBatcher>(model.get(), userCount);
  // Without a batching renderer the map draws each copy of the model as an instance.
  if (!b->isAvailable()) return;
  batcher = std::move(b);
}

void ModifiedModelData::setBacherMaxCount(int count) {
  // The count is not remembered: set before createBacher has made a batcher, it is lost.
  if (batcher) batcher->setMaxInstanceCount(count);
}

void ModifiedModelData::Release() {
  // Drops the batcher only and may be called repeatedly. The model stays, because
  // Graphics::UnloadModel releases it right after this call.
  if (batcher) batcher->Release();
  batcher.reset();
}

}  // namespace Orvel::Engine
