#pragma once
// Values of the map code that the binding's sea tiles step by.

namespace VantorGfx {

// Cells along one side of a terrain cluster (the map's MapData.TIPS_IN_CLUSTER).
constexpr int kTipsInCluster = 16;

}  // namespace VantorGfx
