#pragma once
// The 2D battle's fixed interface pictures, drawn in code: the status panel and its
// highlight, the gauge frame and fill, the damage digits, the speech-bubble pointer, and the
// sheets of the buff, debuff and ailment icons.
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

// The victory result screen's pictures.
Canvas expPanel();          // the experience gauge's background, 8-pixel edges
Canvas expBar();            // its fill, 8-pixel edges
Canvas expBarMax();         // its fill once full, 8-pixel edges
Canvas levelPanel();        // the level-up panel, on the battle message frame's 12-pixel edges
Canvas skillPanel();        // a learnt skill's panel, on the same edges
Canvas resultBackground();  // 960 x 540, behind the 3D form's result texts

// The status icons, in the order the battle builds its icon lists: the six buffs, the six
// debuffs, then the ailments sleep, poison, confusion, fascination and paralysis. Each is a
// small looping sheet of kStatusIconCells cells of kStatusIconCell pixels across.
constexpr int kStatusIconCell = 40;
constexpr int kStatusIconCells = 4;
constexpr int kStatusIconCount = 17;
Canvas statusIconSheet(int icon);

// The 3D stage's markers, one 48 x 48 frame each: the glowing panel under a hero whose turn
// it is, and the round glow under a skill's user.
Canvas turnMarkerGlow();
Canvas skillGlow();

}  // namespace demo_game
