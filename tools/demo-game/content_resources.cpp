/*
 * Draws the pictures and synthesises the sounds in memory, queues each as an asset and, where the
 * game looks it up through a record, appends a record pointing at it. Control runs once through
 * addResources: a song or drawing function makes the data, addAsset stores the bytes in content,
 * and addRecord hashes a key into the record's guid. The key builders are the link to the rules,
 * because whoever hashes the same key gets the same guid without needing the record. An asset and
 * its record must be given the same path, since nothing here checks that a record's file exists.
 */
#include "content_resources.h"

#include <algorithm>
#include <utility>

#include "art.h"
#include "battle_art.h"
#include "data/bgm.h"
#include "data/character.h"
#include "data/effect_source.h"
#include "data/face.h"
#include "data/icon.h"
#include "data/picture_resources.h"
#include "data/window.h"
#include "synth.h"

namespace demo_game {

using namespace Orvel::Common;

namespace res {
// These are keys for hashing, not file names, although some look alike: character("aria") gives
// res/character/aria while the sheet lies at res/character/2D/aria.png, and effectSource("fire")
// gives res/effectsource/fire while the image lies in res/effect. Changing a prefix changes the
// guid of the records built with it, so records and references must both go through these
// functions.
std::string bgm(const std::string& id) { return "res/bgm/" + id; }
std::string se(const std::string& id) { return "res/se/" + id; }
std::string window(const std::string& id) { return "res/window/" + id; }
std::string face(const std::string& hero) { return "res/face/" + hero; }
std::string character(const std::string& hero) { return "res/character/" + hero; }
std::string monster(const std::string& id) { return "res/monster/" + id; }
std::string effectSource(const std::string& id) { return "res/effectsource/" + id; }
std::string sprite(const std::string& id) { return "res/sprite/" + id; }
std::string battleBackground(const std::string& id) { return "res/battlebg/" + id; }
std::string chip(const std::string& id) { return "res/mapchip/" + id; }
}  // namespace res

// A const array at namespace scope would be private to this source file; the extern declaration in
// the header is what lets other files link to it. The ids match those in kLooks below, so a new
// hero has to be entered in both.
const char* const kHeroIds[4] = {"aria", "bram", "cael", "dessa"};

// The vectors and the path are taken by value and moved on, so a caller passing a temporary image
// or sound does not pay for a copy of the bytes.
void addAsset(Content& content, std::string path, std::vector<std::uint8_t> bytes, std::vector<std::int32_t> extras) {
  content.assets.push_back({std::move(path), std::move(bytes), std::move(extras)});
}

namespace {

// Eighth-note broken chords, one chord per bar.
std::string arpeggios(const std::vector<std::vector<std::string>>& bars) {
  // The index runs 0, 1, 2, 1 twice per chord, so kAm becomes A3 C4 E4 C4 A3 C4 E4 C4. Eight notes
  // of half a beat fill a bar of four beats. A chord needs at least three notes, as the index is
  // not checked.
  std::string out;
  for (const auto& chord : bars)
    for (int i = 0; i < 8; ++i) out += chord[static_cast<std::size_t>(i % 4 == 3 ? 1 : i % 4)] + ":0.5 ";
  return out;
}

// Each copy is followed by a space, which keeps the last note of one copy apart from the first of
// the next. Nested calls therefore leave double spaces between notes, and zero times gives an
// empty string.
std::string repeat(const std::string& s, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += s + " ";
  return out;
}

const std::vector<std::string> kAm = {"A3", "C4", "E4"}, kF = {"F3", "A3", "C4"}, kDm = {"D3", "F3", "A3"},
                               kE = {"E3", "G#3", "B3"}, kC = {"C4", "E4", "G4"};

Song titleTheme() {
  Song s;
  s.bpm = 96;
  // Both intro voices last 8 beats: two bass notes of 4, and two arpeggio bars. Keep them equal,
  // so that the voices enter the loop together.
  s.intro = {{Wave::Triangle, 0.35f, "A2:4 E2:4"}, {Wave::Pulse, 0.08f, arpeggios({kAm, kE})}};
  // Each of the four voices adds up to 32 beats, or 20 seconds at 96 beats a minute: the melody in
  // two halves of 16, the bass in pairs of 2 under each chord, 8 arpeggio bars, and 32 one-beat
  // noise ticks. A change in one voice's length has to be made up in that voice, or it drifts
  // against the others.
  s.loop = {
      {Wave::Square, 0.16f,
       "A4:1 C5:0.5 E5:0.5 A5:1.5 G5:0.5 F5:1 E5:1 D5:1 C5:1 D5:1 F5:0.5 A5:0.5 G5:1.5 E5:0.5 E5:3 -:1 "
       "A4:1 C5:0.5 E5:0.5 A5:1.5 B5:0.5 C6:1 B5:1 A5:1 G5:1 F5:1 E5:1 D5:1 B4:1 A4:3 -:1"},
      {Wave::Triangle, 0.35f, "A2:2 E3:2 F2:2 C3:2 D2:2 A2:2 E2:2 B2:2 A2:2 E3:2 F2:2 C3:2 D2:2 E2:2 A2:4"},
      {Wave::Pulse, 0.07f, arpeggios({kAm, kF, kDm, kE, kAm, kF, kDm, kAm})},
      {Wave::Noise, 0.05f, repeat("C4:0.25 -:0.75", 32)},
  };
  return s;
}

Song battleTheme() {
  Song s;
  s.bpm = 150;
  // The phrase is 16 beats long and is played twice, which matches the 32 beats of the bass and of
  // the drum pattern.
  const std::string lead =
      "E5:0.5 E5:0.5 G5:0.5 E5:0.5 A5:1 G5:0.5 F#5:0.5 E5:0.5 D5:0.5 E5:1 B4:2 "
      "C5:0.5 C5:0.5 E5:0.5 C5:0.5 D5:1 E5:0.5 F#5:0.5 G5:1 F#5:1 D#5:2";
  // There is no intro, so the whole tune repeats. An inner bass repeat is 8 notes of half a beat,
  // one bar; four of them make 16 beats, and the outer repeat doubles that to 32.
  s.loop = {
      {Wave::Square, 0.15f, lead + " " + lead},
      {Wave::Triangle, 0.4f,
       repeat(repeat("E2:0.5", 8) + repeat("E2:0.5", 8) + repeat("C2:0.5", 8) + repeat("B1:0.5", 8), 2)},
      {Wave::Noise, 0.08f, repeat("C4:0.5 C4:0.25 -:0.25", 32)},
  };
  return s;
}

Song victoryJingle() {
  // The notes go into loop although the jingle is meant to sound once; whether a piece repeats is
  // decided by the flag passed to addMusic, not by which list holds the notes.
  Song s;
  s.bpm = 140;
  s.loop = {{Wave::Square, 0.18f, "C5:0.5 C5:0.5 C5:0.5 C5:1.5 G#4:1.5 A#4:1.5 C5:1 A#4:0.5 C5:3"},
            {Wave::Triangle, 0.35f, "C3:2 C3:1.5 G#2:1.5 A#2:1.5 C3:4.5"}};
  return s;
}

Song gameOverTheme() {
  Song s;
  s.bpm = 70;
  // Melody and bass both last 12 beats, a little over ten seconds at this tempo.
  s.loop = {{Wave::Triangle, 0.3f, "A4:2 G4:1 F4:1 E4:2 D4:1 C#4:1 D4:4"}, {Wave::Sine, 0.25f, "D3:4 A2:4 D2:4"}};
  return s;
}

Song innJingle() {
  Song s;
  s.bpm = 100;
  // Both voices last 6 beats, 3.6 seconds at this tempo.
  s.loop = {{Wave::Pulse, 0.16f, "G4:0.5 C5:0.5 E5:0.5 G5:1.5 E5:0.5 G5:0.5 C6:2"},
            {Wave::Triangle, 0.3f, "C3:2 G2:2 C3:2"}};
  return s;
}

// Renders one song and registers it under the id, which gives both the file name and the record
// key. The loop flag governs three things that must agree: the tags in the file, the asset's
// extras and the record's isLoop.
void addMusic(Content& content, RecordFile& file, const std::string& id, const std::string& name, const Song& song,
              bool loop) {
  Rendered r = renderSong(song);
  std::vector<std::pair<std::string, std::string>> tags = {{"TITLE", name}, {"ARTIST", "Orvel demo game"}};
  std::vector<std::int32_t> extras;
  if (loop) {
    tags.push_back({"LOOPSTART", std::to_string(r.loopStart)});
    tags.push_back({"LOOPLENGTH", std::to_string(r.loopLength)});
    // The tags hold a start and a length, but the extras hold a start and an end. A loop starting
    // at 1000 with a length of 4000 gives the tags 1000 and 4000 and the extras 1000 and 5000. For
    // a piece played once the extras stay empty.
    extras = {static_cast<std::int32_t>(r.loopStart), static_cast<std::int32_t>(r.loopStart + r.loopLength)};
  }
  const std::string path = "res/bgm/" + id + ".ogg";
  addAsset(content, path, oggBytes(r.samples, tags), extras);
  // addRecord returns a reference to the stored record, so fields can still be set after it was
  // appended. The record lives on the heap behind a unique_ptr, so later growth of the list does
  // not move it.
  addRecord<Rom::Bgm>(file, res::bgm(id), name, path).isLoop = loop;
}

// Ties a hero id to the colours and shape that both the portraits and the walking sheet are drawn
// from, so that the two show the same person.
struct LookDef {
  const char* id;
  HeroLook look;
};

const LookDef kLooks[4] = {
    {"aria", {rgb(250, 215, 185), rgb(200, 60, 40), rgb(60, 100, 190), rgb(230, 200, 90), rgb(60, 130, 70), 0}},
    {"bram", {rgb(230, 190, 150), rgb(110, 70, 40), rgb(150, 160, 175), rgb(170, 50, 50), rgb(70, 90, 160), 3}},
    {"cael", {rgb(250, 225, 200), rgb(240, 210, 110), rgb(110, 60, 150), rgb(70, 40, 110), rgb(150, 70, 170), 2}},
    {"dessa", {rgb(200, 150, 110), rgb(40, 35, 50), rgb(235, 235, 225), rgb(80, 160, 100), rgb(120, 80, 50), 1}},
};

}  // namespace

void addResources(Content& content, RecordFile& file) {
  // Music.
  addMusic(content, file, "title", "Four Lanterns", titleTheme(), true);
  addMusic(content, file, "battle", "Clash in the Vale", battleTheme(), true);
  addMusic(content, file, "victory", "Victory Fanfare", victoryJingle(), false);
  addMusic(content, file, "gameover", "Lanterns Fade", gameOverTheme(), false);
  addMusic(content, file, "inn", "A Good Night's Rest", innJingle(), false);

  // Sound effects.
  const std::pair<const char*, const char*> effects[] = {
      {"decide", "Decide"},
      {"cancel", "Cancel"},
      {"select", "Cursor"},
      {"buy", "Buy"},
      {"item", "Use Item"},
      {"levelup", "Level Up"},
      {"escape", "Escape"},
      {"defeat", "Defeat"},
      {"skill", "Use Skill"},
      {"text_input", "Type Letter"},
      {"text_delete", "Erase Letter"},
      {"slash", "Slash"},
      {"hit", "Hit"},
      {"fire", "Fire"},
      {"ice", "Ice"},
      {"heal", "Heal"},
      {"thunder", "Thunder"},
  };
  // The id does three jobs: it selects the sound to synthesise, names the wav file and makes the
  // record key. The path is kept with forward slashes for the asset, while addRecord stores its
  // own copy with backslashes and a leading dot, so res/se/hit.wav becomes .\res\se\hit.wav in the
  // record.
  for (const auto& [id, name] : effects) {
    const std::string path = std::string("res/se/") + id + ".wav";
    addAsset(content, path, wavBytes(soundEffect(id)));
    addRecord<Rom::Se>(file, res::se(id), name, path);
  }

  // Window frames: five images, one record per use.
  const std::pair<const char*, FrameStyle> frames[] = {{"frame_blue", FrameStyle::Blue},
                                                       {"frame_dark", FrameStyle::Dark},
                                                       {"frame_highlight", FrameStyle::Highlight},
                                                       {"frame_cursor", FrameStyle::Cursor}};
  // The images are stored once here, and several window records then share them. The image names
  // in the table below have to match these exactly.
  for (const auto& [image, style] : frames)
    addAsset(content, std::string("res/window/") + image + ".png", windowFrame(style).png());
  const std::tuple<const char*, const char*, const char*> windows[] = {
      {"message", "Message Window", "frame_blue"},
      {"menu", "Menu Window", "frame_blue"},
      {"choices", "Choice Window", "frame_blue"},
      {"menu_selected", "Selected Entry", "frame_highlight"},
      {"menu_selectable", "Selectable Entry", "frame_dark"},
      // The result screen finds these four by name.
      {"battle_message", "battle_message", "frame_dark"},
      {"battle_list", "battle_skilllist", "frame_blue"},
      {"battle_unselected", "battle_unselected", "frame_dark"},
      {"battle_selected", "battle_selected", "frame_highlight"},
      {"battle_commands_2d", "Battle Commands", "frame_blue"},
      {"battle_commands_3d", "Battle Commands (3D)", "frame_dark"},
      {"battle_status_3d", "Battle Status (3D)", "frame_dark"},
      {"title_text", "Title Plate", "frame_dark"},
      {"title_cursor", "Title Cursor", "frame_cursor"},
  };
  for (const auto& [id, name, image] : windows) {
    auto& w = addRecord<Rom::Window>(file, res::window(id), name, std::string("res/window/") + image + ".png");
    // All four borders get the thickness that windowFrame draws with, so one constant keeps the
    // artwork and its slicing in step.
    w.top = w.bottom = w.left = w.right = kFrameEdge;
    w.fillType = Rom::Window::FillType::FILL_STREATCH;
  }

  // The lists' fixed interface images, found by their paths rather than through records.
  addAsset(content, "res/system/page_icons.png", pageIcons().png());
  addAsset(content, "res/system/message_wait.png", messageWait().png());
  addAsset(content, "res/system/arrow.png", pageArrow().png());
  addAsset(content, "res/system/arrow_selected.png", pageArrowSelected().png());
  addAsset(content, "res/system/button_guide.png", buttonGuide().png());
  // The shop loads its arrows by the bare name, which resolves in the resources' root.
  addAsset(content, "updown.png", upDownArrows().png());
  addAsset(content, "res/system/back.png", keyPlate("BACK").png());
  addAsset(content, "res/system/delete.png", keyPlate("DEL").png());
  addAsset(content, "res/system/end.png", keyPlate("END").png());
  // File names count from 0 but the captions from 1: type0.png reads PAGE1 and type3.png reads
  // PAGE4.
  for (int page = 0; page < 4; ++page)
    addAsset(content, "res/system/type" + std::to_string(page) + ".png",
             keyPlate("PAGE" + std::to_string(page + 1)).png());

  // The 2D battle's interface images, found by their paths too.
  addAsset(content, "res/battle/battle_status_bg.png", battleStatusBackground().png());
  addAsset(content, "res/battle/battle_status_bg_effect.png", battleStatusHighlight().png());
  addAsset(content, "res/battle/status_bar_panel.png", statusBarPanel().png());
  addAsset(content, "res/battle/status_bar.png", statusBar().png());
  addAsset(content, "res/battle/battle_number.png", battleNumbers().png());
  addAsset(content, "res/battle/battle_needle.png", battleNeedle().png());
  addAsset(content, "res/battle/exp_panel.png", expPanel().png());
  addAsset(content, "res/battle/exp_bar.png", expBar().png());
  addAsset(content, "res/battle/exp_bar_max.png", expBarMax().png());
  addAsset(content, "res/battle/lv_panel.png", levelPanel().png());
  addAsset(content, "res/battle/skill_panel.png", skillPanel().png());
  addAsset(content, "res/battle/result.png", resultBackground().png());

  // The 3D stage's turn markers and skill glow, found by these names.
  const std::tuple<const char*, const char*, Canvas (*)()> markers[] = {
      {"ef018_GlowPanel", "res/character/effect/ef018_GlowPanel.png", turnMarkerGlow},
      {"ef021_Glow_C", "res/character/effect/ef021_Glow_C.png", skillGlow},
  };
  // The table holds pointers to the drawing functions, and draw() runs the one for the current
  // row. Each image is a single still frame without directions, hence one animation frame and the
  // single direction type.
  for (const auto& [name, path, draw] : markers) {
    addAsset(content, path, draw().png());
    auto& c = addRecord<Rom::Character>(file, std::string("res/character/") + name, name, path);
    c.animationFrame = 1;
    c.directionType = Rom::Character2DAnimSet::DirectionType::DIRTYPE_SINGLE;
    c.animationType = Rom::Character2DAnimSet::AnimationType::ANIMTYPE_LOOP;
    c.resolution = kCharCell;
  }

  addAsset(content, "res/system/equip_icons.png", equipIcons().png());
  addAsset(content, "res/icon/icon_system.png", systemIcons().png());

  // The icon sheet.
  addAsset(content, "res/icon/system_icons.png", iconSheet().png());
  // The one record for the whole sheet. The rules' icons all hash this same key and differ only in
  // the cell they pick.
  addRecord<Rom::Icon>(file, res::kIcons, "System Icons", "res/icon/system_icons.png");

  // Heroes: a face folder of four battle-sized portraits (one an expression) and a walking
  // sheet each.
  for (const LookDef& def : kLooks) {
    const std::string id = def.id;
    const std::string folder = "res/face/" + id;
    const std::pair<const char*, Expression> expressions[] = {{"normal", Expression::Normal},
                                                              {"smile", Expression::Smile},
                                                              {"anger", Expression::Anger},
                                                              {"sorrow", Expression::Sorrow}};
    // The folder name is repeated in the file name, as in res/face/aria/aria_smile.png.
    for (const auto& [tail, e] : expressions)
      addAsset(content, folder + "/" + id + "_" + tail + ".png", portrait(def.look, e).png());
    std::string display = id;
    // Turns the first letter into a capital for the display name, aria to Aria. This works only
    // for ids that begin with a lower-case ASCII letter, and an empty id must not get here.
    display[0] = static_cast<char>(display[0] - 'a' + 'A');
    // A face record points at the folder, not at one image, which lets a single record cover the
    // four expressions.
    addRecord<Rom::Face>(file, res::face(id), display, folder);

    const std::string sheet = "res/character/2D/" + id + ".png";
    addAsset(content, sheet, characterSheet(def.look).png());
    auto& c = addRecord<Rom::Character>(file, res::character(id), display, sheet);
    // These settings describe the layout of the sheet from characterSheet, three frames in each of
    // four directions, and have to change with it.
    c.animationFrame = 3;
    c.animationSpeed = 180;
    c.directionType = Rom::Character2DAnimSet::DirectionType::DIRTYPE_4;
    c.animationType = Rom::Character2DAnimSet::AnimationType::ANIMTYPE_REVERSE;
    c.resolution = kCharCell;
  }

  // Monster images.
  const std::tuple<const char*, const char*, MonsterKind> monsters[] = {
      {"moss_jelly", "Moss Jelly", MonsterKind::Jelly},   {"cave_bat", "Cave Bat", MonsterKind::Bat},
      {"goblin", "Goblin", MonsterKind::Goblin},          {"grey_wolf", "Grey Wolf", MonsterKind::Wolf},
      {"spore_cap", "Spore Cap", MonsterKind::Mushroom},  {"skeleton", "Restless Bones", MonsterKind::Skeleton},
      {"stone_golem", "Stone Golem", MonsterKind::Golem}, {"ember_wyvern", "Ember Wyvern", MonsterKind::Wyvern},
  };
  for (const auto& [id, name, kind] : monsters) {
    const std::string path = std::string("res/monster/") + id + ".png";
    addAsset(content, path, monster(kind).png());
    addRecord<Resource::Monster>(file, res::monster(id), name, path);
  }

  // Effect images.
  const std::tuple<const char*, const char*, EffectArt> sheets[] = {
      {"slash", "Slash", EffectArt::Slash}, {"fire", "Flame", EffectArt::Fire},
      {"ice", "Frost", EffectArt::Ice},     {"heal", "Sparkle", EffectArt::Heal},
      {"claw", "Claw", EffectArt::Claw},    {"thunder", "Lightning", EffectArt::Thunder},
  };
  for (const auto& [id, name, kind] : sheets) {
    const std::string path = std::string("res/effect/") + id + ".png";
    addAsset(content, path, effectSheet(kind).png());
    auto& e = addRecord<Rom::EffectSource>(file, res::effectSource(id), name, path);
    // The sheet is one row of cells, so it is divided across only. addEffect in the rules counts
    // on five cells here.
    e.xDiv = kEffectCells;
    e.yDiv = 1;
  }

  // The status icons' sheets, small enough to sit above a panel or a monster.
  for (int i = 0; i < kStatusIconCount; ++i) {
    // The index picks both the name and the drawing, so kStatusIcons and the sheets in
    // battle_art.h must keep the same order, and kStatusIconCount must not exceed the 17 names.
    const std::string id = kStatusIcons[i];
    const std::string path = "res/effect/status/" + id + ".png";
    addAsset(content, path, statusIconSheet(i).png());
    // The "status/" part belongs to the key, which addStatusIcon rebuilds in the same way. It also
    // keeps these sources apart from the battle effects' own.
    auto& e = addRecord<Rom::EffectSource>(file, res::effectSource("status/" + id), "Icon " + id, path);
    e.xDiv = kStatusIconCells;
    e.yDiv = 1;
  }

  // Pictures: the title's background and logo, the splash image.
  addAsset(content, "res/picture/title_sky.png", background(Backdrop::TitleSky).png());
  addRecord<Resource::Sprite>(file, res::sprite("title_background"), "Valley at Dusk", "res/picture/title_sky.png");
  addAsset(content, "res/picture/title_logo.png", titleLogo("Ember Vale").png());
  addRecord<Resource::Sprite>(file, res::sprite("title_logo"), "Title Logo", "res/picture/title_logo.png");
  addAsset(content, "res/picture/splash.png", splashImage().png());
  addRecord<Resource::Sprite>(file, res::sprite("splash"), "Splash", "res/picture/splash.png");

  // Battle backgrounds.
  const std::tuple<const char*, const char*, Backdrop> backdrops[] = {{"meadow", "Meadow", Backdrop::Meadow},
                                                                      {"cave", "Glittering Cave", Backdrop::Cave},
                                                                      {"ruins", "Old Ruins", Backdrop::Ruins}};
  for (const auto& [id, name, kind] : backdrops) {
    const std::string path = std::string("res/battlebg/") + id + ".png";
    // The battle draws its background unscaled from the top left, so it is as big as the
    // 960 x 540 screen: the 480 x 270 painting doubled.
    const Canvas art = background(kind);
    Canvas screen(art.width() * 2, art.height() * 2);
    // Halving the coordinates with integer division copies each painted pixel into a 2 by 2 block:
    // columns 0 and 1 read column 0, and column 959 reads column 479. The edges stay hard, with no
    // blending.
    for (int y = 0; y < screen.height(); ++y)
      for (int x = 0; x < screen.width(); ++x) screen.set(x, y, art.at(x / 2, y / 2));
    addAsset(content, path, screen.png());
    addRecord<Rom::BattleBackground>(file, res::battleBackground(id), name, path);
  }
}

}  // namespace demo_game
