#pragma once
// The 2D battle's fixed interface pictures, drawn in code: the status panel and its
// highlight, the gauge frame and fill, the damage digits and the speech-bubble pointer.
#include "canvas.h"

namespace demo_game {

// One damage digit's cell; the digit image holds "0" to "9" in one column.
constexpr int kBattleDigitW = 24;
constexpr int kBattleDigitH = 32;

Canvas battleStatusBackground();  // 192 x 72, stretched over each panel
Canvas battleStatusHighlight();   // 192 x 72, laid over the active hero's panel
Canvas statusBarPanel();          // the gauge background, 3-pixel edges
Canvas statusBar();               // the gauge fill, near white so the tint shows
Canvas battleNumbers();           // kBattleDigitW x 10 kBattleDigitH
Canvas battleNeedle();            // the command list's pointer toward its hero

}  // namespace demo_game
