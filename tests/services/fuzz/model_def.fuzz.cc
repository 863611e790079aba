// Any bytes as a model's ".def" side file, read without a model: reading must finish without
// a fault, the material arrays keep their 32 slots, a flip-book stays on only with a sheet,
// a cell count and an interval above 0, and the ignored lines are distinct lines of the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "services/modified_model_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  Orvel::Engine::ModifiedModelData d;
  std::vector<int> ignored;
  d.parseDef(text, &ignored);
  constexpr std::size_t slots = Orvel::Engine::ModifiedModelData::MAX_MATERIAL;
  for (std::size_t n : {d.uspeed.size(), d.vspeed.size(), d.stopanimU.size(), d.stopanimV.size(),
                        d.stopanimFrames.size(), d.stopanimInterval.size(), d.stopanimTime.size()})
    if (n != slots) std::abort();
  for (std::size_t i = 0; i < slots; ++i) {
    if (d.stopanimFrames[i] < 0) std::abort();
    if (d.stopanimFrames[i] != 0 && (d.stopanimU[i] <= 0 || d.stopanimV[i] <= 0 || !(d.stopanimInterval[i] > 0)))
      std::abort();
    if (d.stopanimTime[i] != 0) std::abort();
  }
  // Lines end at "\r\n", "\n" or "\r": no more lines than line ends plus one.
  std::size_t lines = 1;
  for (std::size_t i = 0; i < size; ++i)
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == size || text[i + 1] != '\n'))) ++lines;
  int last = 0;
  for (int n : ignored) {
    if (n <= last || static_cast<std::size_t>(n) > lines) std::abort();
    last = n;
  }
  if (d.motions.size() + ignored.size() > lines) std::abort();
  return 0;
}
