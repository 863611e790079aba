/*
 * Reads a line-based text definition, where the latest header line decides how the lines after it
 * are understood. The constructor parses only text it could get, so an unreadable path leaves both
 * containers empty.
 */
#include "binding/tiny_def_loader.h"

#include "binding/particle_definition.h"
#include "data/util_files.h"

TinyDefLoader::TinyDefLoader(const std::string& path) {
  if (std::optional<std::string> text = Orvel::Common::Util::file.getStreamReader(path)) parse(*text);
}

void TinyDefLoader::parse(std::string_view text) {
  enum class Section { None, Motion, Material, Preview } section = Section::None;
  MaterialInfo* current = nullptr;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    // Drops the carriage return of a CRLF ending, which would otherwise stick to the last word.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::vector<std::string_view> w;
    for (size_t i = 0; i <= line.size();) {
      size_t j = line.find(' ', i);
      if (j == std::string_view::npos) j = line.size();
      // Runs of spaces give no empty words; a tab counts as part of a word.
      if (j > i) w.push_back(line.substr(i, j - i));
      i = j + 1;
    }
    if (w.empty()) continue;
    if (w[0] == "anim") {
      section = Section::Motion;
    } else if (w[0] == "mtl" && w.size() >= 2) {
      std::string name(w[1]);
      // 10 is the length of the prefix, so "Material::wood" is stored as "wood".
      if (name.starts_with("Material::")) name.erase(0, 10);
      // A name given twice starts its material over rather than failing the file.
      MaterialInfo& m = materials[name];
      m = MaterialInfo{name, 0, {}};
      // The pointer stays valid as more materials are added, because std::map doesn't move its
      // elements.
      current = &m;
      section = Section::Material;
    } else if (w[0] == "preview") {
      section = Section::Preview;
    } else if (section == Section::Motion && w.size() >= 2) {
      VantorGfx::MotionInfo mi;
      mi.name = std::string(w[0]);
      mi.start = VantorGfx::parseParticleInt(w[1]);
      // A lone number is both start and end: "walk 5" covers 5 to 5, while "walk 0 30 loop" covers
      // 0 to 30 and loops.
      mi.end = VantorGfx::parseParticleInt(w.size() > 2 ? w[2] : w[1]);
      mi.loop = w.size() > 3 && w[3] == "loop";
      motions.push_back(std::move(mi));
    } else if (section == Section::Material && current && w.size() >= 2) {
      // An unknown blend word leaves the value as it was, 0 in a fresh material.
      if (w[0] == "blend") {
        if (w[1] == "add")
          current->blend = 2;
        else if (w[1] == "modulate")
          current->blend = 4;
      } else if (w[0] == "shader") {
        current->shader = std::string(w[1]);
      }
    }
    if (end == text.size()) break;
  }
}
