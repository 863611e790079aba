/*
 * Keeps a short history of frame rates and an index into a list of render widths, and asks the
 * host for a new resolution when the index moves. Start must run first, since SetResolution does
 * nothing while the list is empty.
 */
#include "app/resolution_scaler.h"

#include <algorithm>
#include <limits>
#include <string>

#include "binding/vantor_entry.h"

namespace Orvel::Engine {

int ResolutionScaler::chooseWidth(int w) {
  if (w <= 1921) return w;
  if (w >= 3840) return 1920;
  return w / 2;
}

void ResolutionScaler::Start() {
  ClearFrameRateList();
  const int w = Vantor::Entry::getMainWindowWidth();
  const int h = Vantor::Entry::getMainWindowHeight();
  sScreenSizeAspect = w > 0 ? static_cast<float>(h) / static_cast<float>(w) : 0.0f;
  sScreenSizeList.clear();
  sScreenSizeList.push_back(chooseWidth(w));
  // An index of -1 matches no entry, so the SetResolution call below is not taken for a repeat.
  sCurrentScreenSizeIndex = -1;
  SetResolution(static_cast<int>(sScreenSizeList.size()) - 1);
}

void ResolutionScaler::SetResolution(int inIndex) {
  if (sScreenSizeList.empty()) return;
  // The clamp lets Down at the first entry and Up at the last one end as no change.
  const int i = std::clamp(inIndex, 0, static_cast<int>(sScreenSizeList.size()) - 1);
  if (i == sCurrentScreenSizeIndex) return;
  sCurrentScreenSizeIndex = i;
  const int width = sScreenSizeList[static_cast<size_t>(i)];
  const int height = static_cast<int>(sScreenSizeAspect * static_cast<float>(width));
  if (width == Vantor::Entry::getMainWindowWidth()) return;
  Vantor::Entry::setResolution(width, height);
  Vantor::Entry::hostLog(std::to_string(width) + " " + std::to_string(height));
}

void ResolutionScaler::ClearFrameRateList() { sFrameRateList.assign(6, 60.0f); }

void ResolutionScaler::AddFrameRateList(float inFps) {
  if (!sFrameRateList.empty()) sFrameRateList.erase(sFrameRateList.begin());
  sFrameRateList.push_back(inFps);
}

float ResolutionScaler::GetFrameRateAve() {
  if (sFrameRateList.empty()) return 0;
  float sum = 0;
  for (float f : sFrameRateList) sum += f;
  return sum / static_cast<float>(sFrameRateList.size());
}

void ResolutionScaler::Update(float hostFrameTime) {
  const float fps = hostFrameTime > 0 ? 1.0f / hostFrameTime : std::numeric_limits<float>::infinity();
  // A frame longer than a third of a second is left out, so one long stall does not pull the mean
  // down.
  if (fps < 3) return;
  AddFrameRateList(fps);
  // From a history of six 60s, two frames at 20 give a mean of 46.7 and a third gives 40, which
  // steps down.
  if (GetFrameRateAve() > 45) return;
  Down();
}

void ResolutionScaler::Down() {
  SetResolution(sCurrentScreenSizeIndex - 1);
  ClearFrameRateList();
}

void ResolutionScaler::Up() {
  SetResolution(sCurrentScreenSizeIndex + 1);
  ClearFrameRateList();
}

}  // namespace Orvel::Engine
