/*
 * Turns script text into events sorted by frame, or into one message that names the line at fault.
 * load() reads the file and hands its text to parse(), which strips comments, splits each line
 * into words and lets parseLine() check them and fill an event. Key and button names become SDL
 * codes here, so a misspelt name fails at loading and not in the middle of a run.
 */
#include "host/input_script.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace host {

namespace {

std::vector<std::string> splitWords(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  std::string w;
  while (in >> w) words.push_back(w);
  return words;
}

bool toInt(const std::string& s, int& v) {
  // The end check makes the whole word count: "12x" parses as 12 but stops before the x and is
  // refused. A value too large for int sets ec.
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && p == s.data() + s.size();
}

bool toFloat(const std::string& s, float& v) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // from_chars also accepts "inf" and "nan", which are no positions.
  return ec == std::errc() && p == s.data() + s.size() && std::isfinite(v);
}

std::string join(const std::vector<std::string>& w, size_t from) {
  std::string out;
  for (size_t i = from; i < w.size(); ++i) {
    if (!out.empty()) out += ' ';
    out += w[i];
  }
  return out;
}

// Parses one non-empty line; returns the reason on failure.
std::string parseLine(const std::vector<std::string>& w, ScriptEvent& e) {
  if (!toInt(w[0], e.frame) || e.frame < 0) return "'" + w[0] + "' is not a frame number";
  if (w.size() < 2) return "missing action after the frame number";
  const std::string& what = w[1];
  if (what == "quit") {
    if (w.size() != 2) return "quit takes no arguments";
    e.kind = ScriptEvent::Kind::Quit;
    return {};
  }
  if (what != "key" && what != "pad" && what != "touch") return "unknown action '" + what + "'";
  if (w.size() < 3) return what + " needs down or up" + (what == "touch" ? std::string(" or move") : "");
  const std::string& dir = w[2];
  bool down = dir == "down", up = dir == "up", move = dir == "move";
  if (!(down || up || (move && what == "touch"))) return "unknown " + what + " state '" + dir + "'";

  if (what == "key") {
    if (w.size() < 4) return "key needs a key name";
    // Key names may contain spaces, so the remaining words are joined again with single spaces:
    // "Left" and "Shift" give "Left Shift".
    std::string name = join(w, 3);
    SDL_Scancode sc = SDL_GetScancodeFromName(name.c_str());
    if (sc == SDL_SCANCODE_UNKNOWN) return "unknown key '" + name + "'";
    e.kind = down ? ScriptEvent::Kind::KeyDown : ScriptEvent::Kind::KeyUp;
    e.code = static_cast<int>(sc);
    return {};
  }
  if (what == "pad") {
    if (w.size() != 4) return "pad needs one button name";
    SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(w[3].c_str());
    if (b == SDL_CONTROLLER_BUTTON_INVALID) return "unknown pad button '" + w[3] + "'";
    e.kind = down ? ScriptEvent::Kind::PadDown : ScriptEvent::Kind::PadUp;
    e.code = static_cast<int>(b);
    return {};
  }
  // touch
  e.kind = down ? ScriptEvent::Kind::TouchDown : up ? ScriptEvent::Kind::TouchUp : ScriptEvent::Kind::TouchMove;
  if (w.size() < 4) return "touch " + dir + " needs a finger id";
  if (!toInt(w[3], e.finger) || e.finger < 0) return "'" + w[3] + "' is not a finger id";
  // Lifting a finger may omit the position: "30 touch up 0" has four words and leaves hasPosition
  // false, while "30 touch up 0 480 270" has six. Five words fail the next check.
  if (up && w.size() == 4) return {};
  if (w.size() != 6) return up ? "touch up takes FINGER or FINGER X Y" : "touch " + dir + " needs FINGER X Y";
  if (!toFloat(w[4], e.x) || !toFloat(w[5], e.y)) return "touch position must be two numbers";
  e.hasPosition = true;
  return {};
}

}  // namespace

bool InputScript::parse(const std::string& text, InputScript& out, std::string& error) {
  out.events.clear();
  // A byte-order mark, as editors may write it, is not part of the first line.
  std::istringstream in(text.starts_with("\xEF\xBB\xBF") ? text.substr(3) : text);
  std::string line;
  int number = 0;
  // Events gather in a local list, so an error on a later line leaves out empty and not half
  // filled.
  std::vector<ScriptEvent> events;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t hash = line.find('#');
    // The cut comes before the split, so a comment may also follow an event on its line.
    if (hash != std::string::npos) line.resize(hash);
    std::vector<std::string> words = splitWords(line);
    if (words.empty()) continue;
    ScriptEvent e;
    e.line = number;
    std::string reason = parseLine(words, e);
    if (!reason.empty()) {
      error = "line " + std::to_string(number) + ": " + reason;
      return false;
    }
    events.push_back(e);
  }
  // Lines may stand in any frame order. Frames 10, 5, 10 become 5, 10, 10, and the stable sort
  // keeps the two of frame 10 as written, so a press stays ahead of its release.
  std::stable_sort(events.begin(), events.end(),
                   [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
  out.events = std::move(events);
  return true;
}

bool InputScript::load(const std::string& path, InputScript& out, std::string& error) {
  std::error_code ec;
  std::filesystem::file_status status = std::filesystem::status(path, ec);
  // Opening a directory can succeed on some platforms and then read as empty, so it is refused
  // here. A missing path passes on to the open below, which reports the system's reason.
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    error = "input script '" + path + "': not a file";
    return false;
  }
  errno = 0;
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    // The stream need not set errno on failure; ENOENT then stands in.
    error = "cannot read input script '" + path + "' (" + std::strerror(errno != 0 ? errno : ENOENT) + ")";
    return false;
  }
  std::ostringstream ss;
  ss << f.rdbuf();
  std::string inner;
  if (!parse(ss.str(), out, inner)) {
    error = path + ": " + inner;
    return false;
  }
  return true;
}

}  // namespace host
