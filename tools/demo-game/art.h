#pragma once
// The demo game's pictures, drawn in code: window frames, the icon sheet, faces, character
// sheets, monsters, backgrounds, effect sheets, the title logo and the splash image.
#include <string>

#include "canvas.h"

namespace demo_game {

// Window frames are nine-slice images of kFrameSize pixels with kFrameEdge-pixel edges.
constexpr int kFrameSize = 48;
constexpr int kFrameEdge = 12;
enum class FrameStyle { Blue, Dark, Highlight, Cursor };
Canvas windowFrame(FrameStyle style);

// 8 x 4 cells of 32 pixels; the cell of each icon is given where the records name it.
Canvas iconSheet();

struct HeroLook {
  Rgba skin, hair, cloth, trim, eyes;
  int hairStyle = 0;  // 0 long, 1 short, 2 hood, 3 helmet
};
enum class Expression { Normal, Smile, Anger, Sorrow };
constexpr int kFaceSize = 96;
Canvas face(const HeroLook& look, Expression e);
// The battle-sized portrait of the face files: the face tripled in pixel steps, the head in
// the upper middle (the battle shows its rows 64 to 511, the menus a centred crop a third of
// the way down), the chest below.
constexpr int kPortraitW = 320;
constexpr int kPortraitH = 512;
Canvas portrait(const HeroLook& look, Expression e);

// Three walking frames across, four directions down (up, down, left, right: the map's direction
// numbers 0 to 3), 48-pixel cells.
constexpr int kCharCell = 48;
Canvas characterSheet(const HeroLook& look);

enum class MonsterKind { Jelly, Bat, Goblin, Wolf, Mushroom, Skeleton, Golem, Wyvern };
Canvas monster(MonsterKind kind);

enum class Backdrop { Meadow, Cave, Ruins, TitleSky };
Canvas background(Backdrop kind);

// Five 64-pixel cells across: the frames of one effect.
constexpr int kEffectCell = 64;
constexpr int kEffectCells = 5;
enum class EffectArt { Slash, Fire, Ice, Heal, Claw, Thunder };
Canvas effectSheet(EffectArt kind);

// Terrain chips: a vertical strip of three 48-pixel frames (the top, then the sides of depth 1
// and of depth 2 and more); the wave chip has its one frame.
constexpr int kChipSize = 48;
enum class Terrain { Grass, Dirt, Stone, Sand, Brick, Rock, Shallow, Sea, Wave };
Canvas terrainChip(Terrain kind);
// A stair chip: stepped (treads, risers, side profile) or a slope (surface, sides).
Canvas stairChip(bool slope);

// Textures of the map models: the waterfall's scrolling water, the torch's 4 x 2 flame
// flip-book, the sign's face and the sky's gradient.
enum class ModelArt { Waterfall, Flame, SignFace, Sky };
Canvas modelTexture(ModelArt kind);

// 16-pixel sprites of the weather particles.
enum class ParticleArt { Drop, Flake, Mist, Paper };
Canvas particleSprite(ParticleArt kind);

// The lists' fixed interface images: the page marks (the shown page's mark left, the others'
// right, kPageMark square each), the left-pointing page-button arrow and the button guide
// (4 x 4 cells of kGuideCellW x kGuideCellH: one row of key plates per guide type).
constexpr int kPageMark = 24;
constexpr int kArrowW = 24;
constexpr int kArrowH = 32;
constexpr int kGuideCellW = 64;
constexpr int kGuideCellH = 24;
Canvas pageIcons();
// The message window's page mark, two cells of kMessageWaitW x kMessageWaitH side by side.
constexpr int kMessageWaitW = 24;
constexpr int kMessageWaitH = 18;
Canvas messageWait();
Canvas pageArrow();
// The same arrow in its highlighted colours (the options screen loads it).
Canvas pageArrowSelected();
// The shop's quantity arrows: up in the left cell, down in the right, kUpDownW x kUpDownH each.
constexpr int kUpDownW = 24;
constexpr int kUpDownH = 14;
Canvas upDownArrows();
Canvas buttonGuide();
// The name input's command keys: a kKeyPlateW x kKeyPlateH plate with its label ("BACK",
// "DEL", "END", or "PAGE" and the page's number for the page-switch key of that page).
constexpr int kKeyPlateW = 64;
constexpr int kKeyPlateH = 32;
Canvas keyPlate(const std::string& label);

// The equipment window's slot kinds: 6 x 1 cells of kEquipIconCell (accessory, pendant, head,
// shield, weapon, armour).
constexpr int kEquipIconCell = 32;
Canvas equipIcons();
// The status marks: 8 x 4 cells of kSystemIconCell (the icon sheets' size); the second row
// holds knocked out (column 6) and poisoned (column 7).
constexpr int kSystemIconCell = 32;
Canvas systemIcons();

Canvas titleLogo(const std::string& text);
Canvas splashImage();

}  // namespace demo_game
