/*
 * Finds the images of a face set's four expressions by the endings of their file names and keeps
 * the paths after the first request.
 */
#include "data/face.h"

#include "data/resource_path.h"

namespace Orvel::Common::Rom {

namespace {
bool endsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}
}  // namespace

std::array<std::string, 4> Face::listExpressions(bool& single) const {
  std::array<std::string, 4> slots;
  single = false;
  static constexpr std::string_view kTails[4] = {"normal.png", "smile.png", "anger.png", "sorrow.png"};
  for (const std::string& file : listPngFiles(path))
    for (int i = 0; i < 4; ++i)
      if (endsWith(file, kTails[i])) slots[static_cast<std::size_t>(i)] = file;
  // Missing expressions fall back to the normal image. Without a normal image, one file fills all
  // four slots, replacing even a smile that was found.
  if (!slots[0].empty()) {
    for (std::size_t i = 1; i < 4; ++i)
      if (slots[i].empty()) slots[i] = slots[0];
  } else {
    std::vector<std::string> any = listPngFiles(path + "/");
    slots.fill(any.empty() ? std::string() : any.front());
    single = true;
  }
  return slots;
}

void Face::createPathArray() { filePathArray = listExpressions(isSingle); }

std::string Face::getFacePath(FaceType type) {
  int index = static_cast<int>(type);
  if (index < 0 || index > 3) return {};
  if (!filePathArray) createPathArray();
  return (*filePathArray)[static_cast<std::size_t>(index)];
}

// Lists the folder afresh and leaves filePathArray alone; the four entries may repeat a path or be
// empty.
std::vector<std::string> Face::getRelatedFiles() const {
  bool single = false;
  std::array<std::string, 4> slots = listExpressions(single);
  return {slots.begin(), slots.end()};
}

}  // namespace Orvel::Common::Rom
