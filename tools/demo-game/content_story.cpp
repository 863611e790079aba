/*
 * Builds the demo's story: it draws pictures and synthesises sounds in code, registers them as
 * resource records, then writes the event scripts of the village and the cave. addStory drives it
 * all. addStoryAssets hands it the GUIDs of the new resources, a Story object collects events and
 * scripts into two local record files, and the find helpers fetch maps, files and settings that
 * content must already hold. Records refer to one another by GUIDs made from string keys, so the
 * spelling of a key is the link. Progress travels through switches, which scripts set and page
 * conditions read. The two finished files join content at the very end.
 */
#include "content_story.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "art.h"
#include "content_maps.h"
#include "content_resources.h"
#include "content_rules.h"
#include "data/bgm.h"
#include "data/character.h"
#include "data/effect.h"
#include "data/effect_source.h"
#include "data/event.h"
#include "data/game_settings.h"
#include "data/map.h"
#include "data/picture_resources.h"
#include "data/script_builder.h"
#include "synth.h"

namespace demo_game {

using namespace Orvel::Common;
using Rom::Event;
using Rom::Map;
using Rom::Script;
using Trigger = Rom::Script::Trigger;
using Move = Rom::Script::Command::MoveType;

namespace story {
// The prefixes keep an event and its script apart when they share an id. "village/elder" names
// both, and becomes "event/village/elder" and "script/village/elder"; without the prefix the two
// records would get the same GUID.
std::string event(const std::string& id) { return "event/" + id; }
std::string script(const std::string& id) { return "script/" + id; }
}  // namespace story

namespace {

// ---------------------------------------------------------------- assets

struct VillagerDef {
  // Goes into both the picture's file name and the record key, so it must match the id that
  // addStory passes to res::character for the event's graphic.
  const char* id;
  const char* name;
  HeroLook look;
};

// An entry here yields a picture and a character record, but nobody on the map. The villager also
// needs an event in addStory and a cell in its list of places.
const VillagerDef kVillagers[] = {
    {"elder",
     "Elder",
     {rgb(235, 205, 180), rgb(225, 225, 230), rgb(120, 90, 60), rgb(200, 170, 90), rgb(60, 60, 60), 1}},
    {"merchant",
     "Merchant",
     {rgb(240, 200, 160), rgb(90, 60, 30), rgb(60, 140, 80), rgb(230, 200, 60), rgb(40, 40, 40), 1}},
    {"innkeeper",
     "Innkeeper",
     {rgb(245, 210, 175), rgb(170, 80, 40), rgb(200, 120, 60), rgb(240, 240, 230), rgb(60, 90, 60), 0}},
    {"guard", "Guard", {rgb(225, 185, 150), rgb(60, 50, 40), rgb(130, 135, 150), rgb(60, 80, 150), rgb(40, 40, 60), 3}},
    {"child",
     "Child",
     {rgb(250, 220, 190), rgb(230, 170, 60), rgb(220, 90, 110), rgb(250, 240, 120), rgb(60, 110, 180), 1}},
    {"lamplighter",
     "Lamplighter",
     {rgb(230, 195, 160), rgb(70, 70, 80), rgb(60, 60, 90), rgb(240, 180, 60), rgb(50, 50, 50), 2}},
    {"trainer",
     "Trainer",
     {rgb(210, 160, 120), rgb(30, 30, 30), rgb(170, 60, 50), rgb(230, 230, 230), rgb(40, 40, 40), 1}},
    {"fortune",
     "Fortune Teller",
     {rgb(240, 210, 190), rgb(120, 40, 120), rgb(90, 40, 120), rgb(230, 200, 80), rgb(140, 60, 160), 2}},
};

// A still sheet of the character layout (three frames across, four directions down) with
// the same picture in every cell.
Canvas stillSheet(const Canvas& cell) {
  Canvas sheet(kCharCell * 3, kCharCell * 4);
  // With the same picture in all twelve cells, neither turning nor stepping through the animation
  // changes how the object looks.
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 3; ++col) sheet.blit(cell, col * kCharCell, row * kCharCell);
  return sheet;
}

// A battle picture shrunk into one character cell, its feet on the cell's bottom.
Canvas shrunk(const Canvas& art) {
  Canvas c(kCharCell, kCharCell);
  // The longer side of the art is fitted to the cell, which keeps the proportions. The spare width
  // is split between left and right, and the spare height all goes on top. For art 100 wide and 60
  // high, side is 100 and sy starts at -40, so the upper rows stay unpainted and the last rows of
  // the art land at the bottom.
  const int side = std::max(art.width(), art.height());
  for (int y = 0; y < kCharCell; ++y)
    for (int x = 0; x < kCharCell; ++x) {
      const int sx = x * side / kCharCell - (side - art.width()) / 2;
      const int sy = y * side / kCharCell - (side - art.height());
      // Source positions outside the art are skipped, which leaves those pixels of the cell as the
      // canvas began.
      if (sx >= 0 && sy >= 0 && sx < art.width() && sy < art.height()) c.set(x, y, art.at(sx, sy));
    }
  return c;
}

Canvas chestCell(bool open) {
  Canvas c(kCharCell, kCharCell);
  const Rgba wood = rgb(140, 86, 40), dark = rgb(90, 52, 24), gold = rgb(230, 190, 70);
  c.fillRect(8, 24, 32, 18, wood);  // the box
  c.fillRect(8, 32, 32, 2, dark);
  // The box is painted first because both states draw over it: the open one puts the dark inside
  // at its top edge, the closed one a lid that overlaps it by two pixels. The lock comes after the
  // lid so that it covers the seam.
  if (open) {
    c.fillRect(10, 26, 28, 6, rgb(30, 20, 12));     // the empty inside
    c.fillRect(8, 12, 32, 10, shade(wood, 0.85f));  // the lid, raised behind
  } else {
    c.fillRect(8, 16, 32, 10, shade(wood, 1.1f));
    c.fillRect(22, 24, 4, 6, gold);  // the lock
  }
  c.fillRect(8, 16, 3, 26, gold);
  c.fillRect(37, 16, 3, 26, gold);
  // The outline comes last so that it follows the finished shape, bands included.
  c.outline(rgb(30, 18, 8));
  return c;
}

Canvas crystalCell() {
  Canvas c(kCharCell, kCharCell);
  c.fillPolygon({{24, 4}, {36, 22}, {24, 44}, {12, 22}}, rgb(110, 200, 240, 230));
  // A lighter sliver right of the centre line, laid over the body to suggest a lit facet.
  c.fillPolygon({{24, 4}, {30, 22}, {24, 44}}, rgb(180, 235, 255, 230));
  c.fillEllipse(24, 44, 12, 3, rgb(40, 60, 90, 160));
  c.outline(rgb(20, 40, 70));
  return c;
}

Canvas chapterCard() {
  // The opening script relies on this size: it places the card at x 280, and 280 + 400 / 2 gives
  // 480, the x of the title drawn beneath it.
  Canvas c(400, 120, rgb(20, 18, 30, 230));
  c.verticalGradient(0, 0, 400, 120, rgb(40, 30, 60, 235), rgb(10, 10, 20, 235));
  c.strokeRect(4, 4, 392, 112, rgb(230, 190, 90));
  c.strokeRect(8, 8, 384, 104, rgb(150, 120, 60));
  c.text(80, 24, "CHAPTER ONE", rgb(240, 210, 120), 5);
  c.fillCircle(40, 60, 14, rgb(250, 200, 90, 200));  // a lantern on either side
  c.fillCircle(360, 60, 14, rgb(250, 200, 90, 200));
  c.text(98, 72, "THE DARK VALLEY", rgb(220, 220, 230), 3);
  return c;
}

// Five cells of an exclamation mark popping up and fading.
Canvas exclaimSheet() {
  Canvas c(kEffectCell * kEffectCells, kEffectCell);
  for (int i = 0; i < kEffectCells; ++i) {
    const int x0 = i * kEffectCell;
    // Added to y, so a larger value sits lower. The mark starts 12 pixels down, then 6, then rests
    // at 0 from the third cell on, which reads as a jump upwards.
    const int rise = i < 2 ? (2 - i) * 6 : 0;
    // Solid in cells 0 to 3 and half faded in the last. The effect's closing key frame takes it
    // from there to nothing.
    const std::uint8_t a = static_cast<std::uint8_t>(i < 4 ? 255 : 120);
    c.fillCircle(static_cast<float>(x0 + 32), static_cast<float>(28 + rise), 20, rgb(255, 255, 255, a));
    c.fillRect(x0 + 28, 12 + rise, 8, 22, rgb(220, 40, 40, a));
    c.fillRect(x0 + 28, 38 + rise, 8, 7, rgb(220, 40, 40, a));
  }
  c.outline(rgb(40, 20, 20));
  return c;
}

// A wooden door: a creak sweeping up, then a thud.
std::vector<float> doorSound() {
  std::vector<float> s(static_cast<std::size_t>(kSampleRate * 0.7));
  // A fixed seed makes the noise, and so the sound file, the same on each run.
  unsigned seed = 12345;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / kSampleRate;
    float v = 0;
    if (t < 0.45f) {
      // Because f itself grows with t and is multiplied by t again, the pitch heard is 180 + 1000
      // * t: it climbs from 180 Hz to 630 Hz at 0.45 seconds, not to the 405 that f reaches.
      const float f = 180 + 500 * t;
      // The second sine switches the volume between full and 0.4 thirty times a second, which
      // gives the creak its rattle.
      v += 0.25f * std::sin(2 * 3.14159f * f * t) * (std::sin(2 * 3.14159f * 30 * t) > 0 ? 1.0f : 0.4f);
    } else {
      // One step of a linear congruential generator, where the unsigned wrap-around is intended.
      // Bits 16 to 30 give 0 to 32767, which the next line maps to the range from -1 to just under
      // 1.
      seed = seed * 1103515245u + 12345u;
      const float noise = static_cast<float>((seed >> 16) & 0x7fff) / 16384.0f - 1;
      // Time is counted from the start of the thud, so the decay begins at full strength at 0.45
      // seconds.
      const float e = std::exp(-(t - 0.45f) * 18);
      v += e * (0.5f * std::sin(2 * 3.14159f * 70 * t) + 0.2f * noise);
    }
    s[i] = v;
  }
  return s;
}

// A stone beast's roar: low growling noise under a falling tone.
std::vector<float> roarSound() {
  std::vector<float> s(static_cast<std::size_t>(kSampleRate * 1.4));
  unsigned seed = 777;
  float low = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / kSampleRate;
    seed = seed * 1103515245u + 12345u;
    const float noise = static_cast<float>((seed >> 16) & 0x7fff) / 16384.0f - 1;
    // A simple low-pass filter: the value moves 8 percent of the way towards the noise at each
    // sample, which dulls the hiss into a growl. A smaller factor sounds deeper and quieter. low
    // has to live outside the loop to carry over.
    low += (noise - low) * 0.08f;
    // The first factor rises to 1 within an eighth of a second, which avoids a click at the start;
    // the second makes the roar die away.
    const float env = std::min(1.0f, t * 8) * std::exp(-t * 1.6f);
    const float f = 140 - 60 * t;
    s[i] = env * (0.6f * low + 0.35f * std::sin(2 * 3.14159f * f * t) * (1 + 0.5f * std::sin(2 * 3.14159f * 23 * t)));
  }
  return s;
}

// The cave's background sound: a slow wind and far-off drips, a seamless loop of four seconds.
std::vector<float> caveAmbience() {
  const std::size_t n = static_cast<std::size_t>(kSampleRate * 4);
  std::vector<float> s(n);
  unsigned seed = 4242;
  float wind = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / kSampleRate;
    seed = seed * 1103515245u + 12345u;
    const float noise = static_cast<float>((seed >> 16) & 0x7fff) / 16384.0f - 1;
    wind += (noise - wind) * 0.02f;
    // The swell runs at 0.25 Hz, so it completes exactly one cycle in the four seconds and its
    // volume is 0.6 at both ends of the loop. It peaks at 1.0 after one second and drops to 0.2
    // after three. A new length needs a new rate.
    float v = wind * (0.6f + 0.4f * std::sin(2 * 3.14159f * 0.25f * t));
    for (float drip : {0.7f, 2.3f, 3.4f}) {
      const float d = t - drip;
      // A drip lasts a quarter of a second with a falling pitch, and has faded to under a
      // thousandth by its cut-off. The last one ends at 3.65 seconds, so the loop point does not
      // chop it.
      if (d >= 0 && d < 0.25f) v += 0.25f * std::exp(-d * 30) * std::sin(2 * 3.14159f * (1400 - 2000 * d) * d);
    }
    s[i] = v;
  }
  return s;
}

Song villageTheme() {
  Song s;
  s.bpm = 96;
  // Melody and bass both add up to 32 beats, so they come round together. Keep the sums equal when
  // changing notes.
  s.loop = {{Wave::Pulse, 0.14f,
             "E5:1 G5:1 A5:2 G5:1 E5:1 D5:2 C5:1 D5:1 E5:1 G5:1 E5:4 "
             "E5:1 G5:1 A5:2 C6:1 A5:1 G5:2 E5:1 D5:1 C5:1 D5:1 C5:4"},
            {Wave::Triangle, 0.3f, "C3:2 G2:2 A2:2 E2:2 F2:2 C3:2 G2:4 C3:2 G2:2 A2:2 E2:2 F2:2 G2:2 C3:4"}};
  return s;
}

// GUIDs that addStory puts into scripts, pages and maps. village is music, cave a background
// sound, door and roar are sound effects, chapter is a sprite and exclaim an effect; the rest are
// characters used as event graphics.
struct StoryAssets {
  Guid village, cave, chapter, exclaim, door, roar, chestClosed, chestOpen, crystal, golem;
};

// Registers each asset twice over: the file's bytes go into content, and a record naming the same
// path goes into res. The finished effect is the exception, as it belongs in the effects file
// while its picture source stays in res.
StoryAssets addStoryAssets(Content& content, RecordFile& res, RecordFile& effects) {
  StoryAssets a;
  for (const VillagerDef& v : kVillagers) {
    const std::string path = std::string("res/character/2D/") + v.id + ".png";
    addAsset(content, path, characterSheet(v.look).png());
    auto& c = addRecord<Rom::Character>(res, res::character(v.id), v.name, path);
    c.animationFrame = 3;
    c.animationSpeed = 180;
    c.directionType = Rom::Character2DAnimSet::DirectionType::DIRTYPE_4;
    c.animationType = Rom::Character2DAnimSet::AnimationType::ANIMTYPE_REVERSE;
    c.resolution = kCharCell;
  }
  const std::pair<const char*, Canvas> stills[] = {
      {"chest_closed", stillSheet(chestCell(false))},
      {"chest_open", stillSheet(chestCell(true))},
      {"crystal", stillSheet(crystalCell())},
      {"golem", stillSheet(shrunk(monster(MonsterKind::Golem)))},
  };
  // The id serves as file name, record key and display name alike. animationFrame matches the
  // three columns that stillSheet fills.
  for (const auto& [id, sheet] : stills) {
    const std::string path = std::string("res/character/2D/") + id + ".png";
    addAsset(content, path, sheet.png());
    auto& c = addRecord<Rom::Character>(res, res::character(id), id, path);
    c.animationFrame = 3;
    c.directionType = Rom::Character2DAnimSet::DirectionType::DIRTYPE_4;
    c.resolution = kCharCell;
  }
  // Worked out from the same keys as in the loop above, so an id renamed there must be renamed
  // here too.
  a.chestClosed = stableGuid(res::character("chest_closed"));
  a.chestOpen = stableGuid(res::character("chest_open"));
  a.crystal = stableGuid(res::character("crystal"));
  a.golem = stableGuid(res::character("golem"));

  addAsset(content, "res/picture/chapter_one.png", chapterCard().png());
  a.chapter =
      addRecord<Resource::Sprite>(res, res::sprite("chapter_one"), "Chapter Card", "res/picture/chapter_one.png").guId;

  addAsset(content, "res/se/door.wav", wavBytes(doorSound()));
  a.door = addRecord<Rom::Se>(res, res::se("door"), "Door", "res/se/door.wav").guId;
  addAsset(content, "res/se/roar.wav", wavBytes(roarSound()));
  a.roar = addRecord<Rom::Se>(res, res::se("roar"), "Roar", "res/se/roar.wav").guId;

  {
    Rendered r = renderSong(villageTheme());
    std::vector<std::pair<std::string, std::string>> tags = {{"TITLE", "Lantern Lane"},
                                                             {"ARTIST", "Orvel demo game"},
                                                             {"LOOPSTART", std::to_string(r.loopStart)},
                                                             {"LOOPLENGTH", std::to_string(r.loopLength)}};
    // The loop is given in two forms: the tags hold start and length, while the last argument
    // holds start and end. A loop from 1000 with length 5000 is tagged 1000 and 5000 but passed as
    // 1000 and 6000.
    addAsset(content, "res/bgm/village.ogg", oggBytes(r.samples, tags),
             {static_cast<std::int32_t>(r.loopStart), static_cast<std::int32_t>(r.loopStart + r.loopLength)});
    auto& m = addRecord<Rom::Bgm>(res, res::bgm("village"), "Lantern Lane", "res/bgm/village.ogg");
    m.isLoop = true;
    a.village = m.guId;
  }
  {
    std::vector<float> amb = caveAmbience();
    // One float is one frame here, so the sample count is also the loop length, and the whole clip
    // loops from 0.
    const auto frames = static_cast<std::int32_t>(amb.size());
    addAsset(content, "res/bgs/cave.ogg",
             oggBytes(amb, {{"TITLE", "Cave Wind"}, {"LOOPSTART", "0"}, {"LOOPLENGTH", std::to_string(frames)}}),
             {0, frames});
    a.cave = addRecord<Rom::Bgs>(res, "res/bgs/cave", "Cave Wind", "res/bgs/cave.ogg").guId;
  }

  // The emote: an exclamation mark over the head.
  addAsset(content, "res/effect/exclaim.png", exclaimSheet().png());
  // Two records make up the emote: this source describes the picture and how it divides into
  // cells, and the effect below refers to it by GUID and holds the timing.
  auto& src = addRecord<Rom::EffectSource>(res, res::effectSource("exclaim"), "Exclamation", "res/effect/exclaim.png");
  src.xDiv = kEffectCells;
  src.yDiv = 1;
  auto owned = std::make_unique<Rom::Effect>();
  Rom::Effect& e = *owned;
  e.guId = stableGuid(rules::effect("exclaim"));
  e.name = "Exclamation";
  e.graphic = src.guId;
  e.nodeNum = 1;
  e.origPos = Rom::Effect::OrigPos::ORIG_CENTER;
  // Six key frames at timings 0, 5, 10, 15, 20 and 25. The first five show cells 0 to 4; the sixth
  // repeats cell 4 with alpha 0, so the interpolated colour fades the mark out between 20 and 25.
  for (int f = 0; f <= 5; ++f) {
    Rom::Effect::Frame* frame = e.getFrameByTiming(f * 5, true);
    Rom::Effect::NodeDef* node = frame->getNode(0, true);
    node->cell = Rom::Effect::CellDef{static_cast<std::uint8_t>(f < 5 ? f : 4), 0};
    Rom::Effect::ColorDef color;
    color.a = f < 5 ? 255 : 0;
    color.interpolate = true;
    node->color = color;
    Rom::Effect::PosScaleDef pos;
    pos.y = -40;  // above the head
    pos.scaleX = pos.scaleY = 100;
    node->posScale = pos;
  }
  // Taken after the loop so that it reflects the finished timeline.
  e.numTiming = static_cast<std::int32_t>(e.timeline.size());
  a.exclaim = e.guId;
  // Moving the pointer leaves the effect where it is in memory. owned is null afterwards, though,
  // so anything still needed is read through e before this line.
  effects.records.push_back(std::move(owned));
  return a;
}

// ---------------------------------------------------------------- scripts and events

// RGBA packed with red in the top byte, as the sprite commands take it.
int rgbaPacked(int r, int g, int b, int a) {
  // The shifts are done unsigned because a red of 128 or more reaches the sign bit. Channels must
  // lie in 0 to 255, or they spill into their neighbours. Opaque white packs to 0xFFFFFFFF, which
  // is -1 as an int.
  return static_cast<int>((static_cast<std::uint32_t>(r) << 24) | (static_cast<std::uint32_t>(g) << 16) |
                          (static_cast<std::uint32_t>(b) << 8) | static_cast<std::uint32_t>(a));
}
// ARGB packed with alpha in the top byte, as the screen tint takes it.
int argbPacked(int a, int r, int g, int b) { return rgbaPacked(a, r, g, b); }

// Lets scripts name a record without looking it up. The key has to be spelled as it was when the
// record was added.
Guid G(const std::string& key) { return stableGuid(key); }

// The name input's keyboard: capitals, delete and end, then small letters, ten slots a row.
const char* const kNameKeys = "ABCDEFGHIJ\nKLMNOPQRST\nUVWXYZ\\d\\e\nabcdefghij\nklmnopqrst\nuvwxyz";

// Gathers the events and scripts of the story into two record files. It keeps references to them,
// so both files must outlive it and must not be moved away while records are still being added.
class Story {
 public:
  Story(RecordFile& events, RecordFile& scripts) : events_(events), scripts_(scripts) {}

  // A script record from the builder, keyed by id.
  Guid addScript(const std::string& id, ScriptBuilder& b) {
    // Takes the finished script out of the builder, so a builder is passed here once, after its
    // last add.
    std::unique_ptr<Script> s = b.take();
    s->guId = stableGuid(story::script(id));
    s->name = id;
    // Copied before the move below, after which s is null.
    Guid g = s->guId;
    scripts_.records.push_back(std::move(s));
    return g;
  }

  // The returned reference stays good while more events are added, since the file stores pointers
  // and the event itself does not move.
  Event& addEvent(const std::string& id, const std::string& name) {
    auto owned = std::make_unique<Event>();
    owned->guId = stableGuid(story::event(id));
    owned->name = name;
    Event& ev = *owned;
    events_.records.push_back(std::move(owned));
    return ev;
  }

  // Appends a page and returns it for further settings. Set them before adding another page to the
  // same event, because the list may move its elements as it grows. An empty graphic gives a page
  // without a picture, an empty script one that runs nothing.
  static Event::Sheet& page(Event& ev, const std::string& name, const Guid& graphic, const Guid& script) {
    Event::Sheet& sheet = ev.sheetList.emplace_back();
    sheet.name = name;
    sheet.graphic = graphic;
    sheet.script = script;
    // Built from the event's display name, not its id, as in "Elder/talk". Two events with the
    // same name and a page name in common would therefore share a page GUID.
    sheet.guId = stableGuid(ev.name + "/" + name);
    return sheet;
  }

  static void whenSwitch(Event::Sheet& sheet, int index, bool on) {
    Event::Condition c;
    c.type = Event::Condition::Type::COND_TYPE_SWITCH;
    c.index = index;
    // Zero stands for on, the same sense as the last argument of the SWITCH commands below.
    c.option = on ? 0 : 1;
    sheet.condList.push_back(c);
  }

 private:
  RecordFile& events_;
  RecordFile& scripts_;
};

// Matches on the GUID first and the type second. It throws instead of returning null, so callers
// may dereference the result, and the maps must be in content before the story is added.
Map* findMap(Content& content, const char* key) {
  const Guid guid = stableGuid(key);
  for (RecordFile& f : content.files)
    for (auto& r : f.records)
      if (r->guId == guid)
        if (auto* m = dynamic_cast<Map*>(r.get())) return m;
  throw std::logic_error(std::string("the story needs the map ") + key);
}

template <class T>
T* findRecord(Content& content) {
  // Returns the first match in file order, which suits record types that occur once, such as the
  // game settings.
  for (RecordFile& f : content.files)
    for (auto& r : f.records)
      if (auto* t = dynamic_cast<T*>(r.get())) return t;
  throw std::logic_error("the story needs a record the builder did not make");
}

// The reference points into content.files, so it should not be used after that list has grown.
RecordFile& findFile(Content& content, const std::string& name) {
  for (RecordFile& f : content.files)
    if (f.name == name) return f;
  throw std::logic_error("the story needs the file " + name);
}

// The map stores a reference by GUID plus a cell, while the event itself lives in the event file.
// The ground's z goes into the field called y.
void placeEvent(Map& m, const Event& ev, int x, int z) {
  auto ref = std::make_unique<Map::EventRef>();
  ref->guId = ev.guId;
  ref->x = x;
  ref->y = z;
  m.addEvent(std::move(ref));
}

}  // namespace

// Content must already hold both maps, the file Effect.qrm and the game settings record; a missing
// one ends in a logic_error from the find helpers.
void addStory(Content& content, RecordFile& resources) {
  RecordFile& effects = findFile(content, "Effect.qrm");
  const StoryAssets a = addStoryAssets(content, resources, effects);
  RecordFile events{"Event.qrm", {}}, scripts{"Script.qrm", {}};
  Story s(events, scripts);
  Map& village = *findMap(content, maps::kVillage);
  Map& cave = *findMap(content, maps::kCave);
  cave.mapBgs = a.cave;

  const Guid aria = G(rules::hero("aria")), cael = G(rules::hero("cael")), dessa = G(rules::hero("dessa"));
  const Guid ariaFace = G(res::face("aria")), bramFace = G(res::face("bram"));
  const int white = rgbaPacked(255, 255, 255, 255);
  // The text receives a single backslash. Messages carry this code instead of a fixed name because
  // the opening lets the player rename the hero.
  const std::string leader = "\\H[Aria]";

  // The blessing, called with EXEC when a hero joins: a jingle, a heal on the hero, the
  // party restored and the newcomer's name kept for the later lines.
  ScriptBuilder bless(Trigger::NONE);
  // The newcomer is worked out from the party itself: with Dessa in it her name is stored,
  // otherwise Cael's. Callers must therefore run PARTY before EXEC. The message reads text slot 0
  // by number, so it has to agree with kTextNewcomer.
  bless.add("PLAYJINGLE", G(res::bgm("victory")), 100, 100, 0)
      .add("EFFECT", 1, G(rules::effect("heal")), 1)
      .add("FULLRECOV")
      .add("IFPARTY", dessa, 0)
      .add("STRING_VARIABLE", story::kTextNewcomer, dessa, 0)
      .add("ELSE")
      .add("STRING_VARIABLE", story::kTextNewcomer, cael, 0)
      .add("ENDIF")
      .add("MESSAGE", "The lanterns' light blesses \\s[0].", 2);
  Event& blessing = s.addEvent("common/blessing", "Blessing");
  Story::page(blessing, "call", {}, s.addScript("common/blessing", bless));

  // Evening falls once the golem is beaten: a warm tint, set once.
  ScriptBuilder evening(Trigger::PARALLEL);
  // The tint packs to 0x3CFF8C3C, an orange at 60 of 255, roughly a quarter strength. The switch
  // follows at once, because a parallel script would otherwise start over and set the tint again.
  evening.add("SCREEN_COLOR", 2000, argbPacked(60, 255, 140, 60), 1).add("SWITCH", story::kSwitchEvening, 0);
  Event& dusk = s.addEvent("common/evening", "Evening");
  Story::page(dusk, "day", {}, {});
  Story::whenSwitch(Story::page(dusk, "falling", {}, s.addScript("common/evening", evening)), story::kSwitchBossBeaten,
                    true);
  // Once evening has come, the conditions of both "falling" and this page hold. The order of the
  // pages matters here: the design counts on the later match winning, and this page has no script
  // to repeat.
  Story::whenSwitch(Story::page(dusk, "set", {}, {}), story::kSwitchEvening, true);

  // ---- Village

  // The opening.
  ScriptBuilder opening(Trigger::AUTO);
  // The numbers 10 and 11 name the card and the title, and the later move and hide commands use
  // them again. The switch is set last, since it ends the condition of the page this script runs
  // from.
  opening.add("SCREEN_COLOR", 0, argbPacked(255, 0, 0, 0), 0)
      .add("SCREEN_FADE", 1000, 0, 1)
      .add("TELOP", "The lanterns of the valley have gone out.", 0, 0)
      // The card's top left corner, so that it sits in the middle; the title centred under it.
      .add("SPPICTURE", 10, a.chapter, 100, rgbaPacked(255, 255, 255, 255), 1, 280, 150, 0, 1)
      .add("SPTEXT", 11, "Ember Vale", 100, white, 1, 480, 290, 2)
      .add("WAIT", 60, 0)
      .add("SPMOVE", 10, 100, 40, 0, white, 1, 280, 90, 100, 1)
      .add("SPHIDE", 10, 1)
      .add("SPHIDE", 11)
      .add("DIALOGUE", "Bram, the lanterns... every one of them is dark.", 2, 0, ariaFace, 0, bramFace, 0, 0)
      .add("DIALOGUE", "Then we find out why. The elder will know.", 2, 0, ariaFace, 0, bramFace, 0, 1)
      .add("PLWALK", static_cast<int>(Move::UP), 2, 0, 1, 0)
      .add("CAMERA", 0, -30.0f, 60.0f, 3.5f, 50.0f, 1200, 0, 3)
      .add("CAMERA", 0, -40.0f, 0.0f, 3.5f, 60.0f, 1200, 0, 3)
      .add("MESSAGE", "What is your name?", 2)
      .add("CHANGE_HERO_NAME", aria, 6, 1, kNameKeys, "", "", "")
      .add("PLAYBGM", a.village, 100, 100)
      .add("SWITCH", story::kSwitchOpened, 0);
  Event& open = s.addEvent("village/opening", "Opening");
  // The two pages test the same switch in opposite senses, so exactly one of them fits at a time
  // and the opening plays once.
  Story::whenSwitch(Story::page(open, "opening", {}, s.addScript("village/opening", opening)), story::kSwitchOpened,
                    false);
  Story::whenSwitch(Story::page(open, "done", {}, {}), story::kSwitchOpened, true);

  // The elder.
  ScriptBuilder elder(Trigger::TALK);
  // The first answer's commands follow CHOICES directly, and BRANCH 1 and 2 start the second and
  // third. The talk counter changes under "Tell me more" alone, so a player who just says goodbye
  // is not greeted as someone returning. The first closing ENDIF ends the choices, the second the
  // test for the blessing.
  elder.add("IFSWITCH", story::kSwitchBlessed, 0)
      .add("MESSAGE", "Go with the lanterns' blessing, " + leader + ". The Cave lies east.", 2)
      .add("ELSE")
      .add("IF", 1, story::kVariableElderTalks, 0, 1, 2)
      .add("MESSAGE", "Back again, " + leader + "? Have you thought it over?", 2)
      .add("ELSE")
      .add("MESSAGE", "Ah, " + leader + ". The lanterns died the night the Golem woke.", 2)
      .add("ENDIF")
      .add("CHOICES", 3, "Tell me more", "Bless us", "Goodbye")
      .add("VARIABLE", 0, story::kVariableElderTalks, 0, 1, 1)
      .add("MESSAGE", "The Stone Golem sleeps in the Cave. It drinks the lanterns' light.", 2)
      .add("BRANCH", 1)
      .add("SWITCH", story::kSwitchBlessed, 0)
      .add("MESSAGE", "Then take my blessing, and may your lantern stay lit.", 2)
      .add("BRANCH", 2)
      .add("MESSAGE", "Come back when you are ready.", 2)
      .add("ENDIF")
      .add("ENDIF");
  Event& elderEv = s.addEvent("village/elder", "Elder");
  Story::page(elderEv, "talk", G(res::character("elder")), s.addScript("village/elder", elder));

  // The merchant.
  ScriptBuilder merchant(Trigger::TALK);
  // The 5 is the number of items listed after it and must change with the list. What follows SHOP
  // runs after a purchase, and the part under ELSE when nothing was bought.
  merchant.add("MESSAGE", "Lamp oil's gone, but herbs I have. Cheap today!", 2)
      .add("SHOP", 5, G(rules::item("herb")), G(rules::item("potion")), G(rules::item("antidote")),
           G(rules::item("ether")), G(rules::item("strength_seed")), 6)
      .add("MESSAGE", "Thank you kindly!", 2)
      .add("ELSE")
      .add("MESSAGE", "Just looking? Come back any time.", 2)
      .add("ENDIF");
  Event& merchantEv = s.addEvent("village/merchant", "Merchant");
  Story::page(merchantEv, "talk", G(res::character("merchant")), s.addScript("village/merchant", merchant));

  // The innkeeper.
  ScriptBuilder inn(Trigger::TALK);
  // The price stands twice, in the spoken line and as the first argument of INN, so change both
  // together.
  inn.add("MESSAGE", "A warm bed for 20 G? It cures poison, and wakes the fallen too.", 2)
      .add("INN", 20, 1, 1)
      .add("MESSAGE", "Good morning! You look rested.", 2)
      .add("ELSE")
      .add("MESSAGE", "Another time, then.", 2)
      .add("ENDIF");
  Event& innEv = s.addEvent("village/innkeeper", "Innkeeper");
  Story::page(innEv, "talk", G(res::character("innkeeper")), s.addScript("village/innkeeper", inn));

  // The chest: opened once, then empty.
  ScriptBuilder chest(Trigger::TALK);
  // GRAPHIC shows the open lid at once, while the switch makes it last by bringing in the "open"
  // page. Its number must match that page's condition below.
  chest.add("PLAYSE", a.door, 100, 100)
      .add("GRAPHIC", a.chestOpen)
      .add("ITEM", G(rules::item("lantern_key")), 0, 1, 1)
      .add("MESSAGE", "Found the Lantern Key!", 2)
      .add("SWITCH", 65536, 0);
  ScriptBuilder empty(Trigger::TALK);
  empty.add("MESSAGE", "The chest is empty.", 2);
  Event& chestEv = s.addEvent("village/chest", "Chest");
  Story::page(chestEv, "closed", a.chestClosed, s.addScript("village/chest", chest));
  Story::whenSwitch(Story::page(chestEv, "open", a.chestOpen, s.addScript("village/chest_empty", empty)), 65536, true);

  // The fortune teller: a random fortune, again and again until the player has enough.
  ScriptBuilder fortune(Trigger::TALK);
  // The draw gives 0, 1 or 2, with one test for each; another fortune needs a higher upper bound
  // as well as its own test. "Again?" has no commands and so falls through to ENDLOOP, while
  // "Enough" breaks out. After that, "Ask once more" jumps back to label 1, ahead of the loop.
  fortune.add("LABEL", 1)
      .add("LOOP")
      .add("VARIABLE", 0, story::kVariableFortune, 1, 0, 2, 0)
      .add("IFVARIABLE", story::kVariableFortune, 0, 0)
      .add("MESSAGE", "I see light returning to the valley.", 2)
      .add("ENDIF")
      .add("IFVARIABLE", story::kVariableFortune, 1, 0)
      .add("MESSAGE", "I see stone, and something that does not sleep.", 2)
      .add("ENDIF")
      .add("IFVARIABLE", story::kVariableFortune, 2, 0)
      .add("MESSAGE", "I see a friend in purple who joins you.", 2)
      .add("ENDIF")
      .add("CHOICES", 2, "Again?", "Enough")
      .add("BRANCH", 1)
      .add("BREAK")
      .add("ENDIF")
      .add("ENDLOOP")
      .add("MESSAGE", "The stars keep their counsel. Or do they?", 2)
      .add("CHOICES", 2, "Ask once more", "Leave")
      .add("JUMP", 0, 1)
      .add("BRANCH", 1)
      .add("ENDIF");
  Event& fortuneEv = s.addEvent("village/fortune", "Fortune Teller");
  Story::page(fortuneEv, "talk", G(res::character("fortune")), s.addScript("village/fortune", fortune));

  // The guard at the cave road.
  ScriptBuilder guard(Trigger::TALK);
  // A last argument of 1 makes IFITEM ask whether the item is lacking, so the refusal comes first;
  // the trainer's test uses 0 for having it. The key is checked but not taken. The switch is set
  // after the walk, so the guard has cleared the road before his page changes.
  guard.add("IFITEM", G(rules::item("lantern_key")), 1, 1)
      .add("MESSAGE", "No key, no passage. Orders of the elder.", 2)
      .add("ELSE")
      .add("MESSAGE", "The Lantern Key! Go on, then.", 2)
      .add("WALK", static_cast<int>(Move::UP), 1, 0, 1, 0)
      .add("ROTATE", static_cast<int>(Move::DOWN))
      .add("SWITCH", story::kSwitchGuardAside, 0)
      .add("ENDIF");
  ScriptBuilder aside(Trigger::TALK);
  aside.add("MESSAGE", "Mind the dark in there.", 2);
  Event& guardEv = s.addEvent("village/guard", "Guard");
  Story::page(guardEv, "post", G(res::character("guard")), s.addScript("village/guard", guard));
  Event::Sheet& stood = Story::page(guardEv, "aside", G(res::character("guard")),
                                    s.addScript("village/guard_aside", aside));
  Story::whenSwitch(stood, story::kSwitchGuardAside, true);

  // The lamplighter walks between the two lamps of the square.
  ScriptBuilder lamp(Trigger::PARALLEL);
  // MOVE brings him to a fixed cell before the loop starts. From there the two walks of three
  // cells cancel out, and he goes back and forth between x 27 and x 30.
  lamp.add("MOVE", 27, 23, Guid(), 2)
      .add("LOOP")
      .add("WALK", static_cast<int>(Move::RIGHT), 3, 0, 1, 0)
      .add("WAIT", 1000, 1)
      .add("WALK", static_cast<int>(Move::LEFT), 3, 0, 1, 0)
      .add("WAIT", 1000, 1)
      .add("ENDLOOP");
  Event& lampEv = s.addEvent("village/lamplighter", "Lamplighter");
  Story::page(lampEv, "rounds", G(res::character("lamplighter")), s.addScript("village/lamplighter", lamp));

  // The child wanders the square's corner and cries out when talked to.
  ScriptBuilder child(Trigger::TALK);
  child.add("EMOTE", 0, a.exclaim, 1).add("MESSAGE", "Are you going to light the lanterns again?", 2);
  Event& childEv = s.addEvent("village/child", "Child");
  Event::Sheet& play = Story::page(childEv, "play", G(res::character("child")), s.addScript("village/child", child));
  play.moveType = Event::MoveType::RANDOM;
  // Two cells each way from the starting cell (33, 27) span x 31 to 35 and z 25 to 29, which keeps
  // the child clear of the chest at x 29 and the innkeeper at x 36.
  play.movingLimitRight = play.movingLimitLeft = play.movingLimitUp = play.movingLimitDown = 2;

  // Cael joins the party.
  ScriptBuilder caelTalk(Trigger::TALK);
  // Cael enters the party first, so that the experience, the skill and the blessing go to a
  // member. The switch comes last because it replaces the page this script belongs to.
  caelTalk.add("MESSAGE", "You're going after the Golem? Not without me.", 2)
      .add("PARTY", cael, 0)
      .add("CHG_EXP", cael, 40, 0)
      .add("CHG_SKILL", cael, G(rules::skill("frost_wave")), 0)
      .add("EXEC", blessing.guId, 1)
      .add("WAIT", 30, 0)
      .add("SWITCH", story::kSwitchCaelJoined, 0);
  Event& caelEv = s.addEvent("village/cael", "Cael");
  Story::page(caelEv, "waiting", G(res::character("cael")), s.addScript("village/cael", caelTalk));
  // A page with neither picture nor script takes Cael off the map once he is in the party.
  Story::whenSwitch(Story::page(caelEv, "joined", {}, {}), story::kSwitchCaelJoined, true);

  // The trainer: a stat up and a sword from the bag.
  ScriptBuilder trainer(Trigger::TALK);
  // No switch marks this as done, so the stat rises at every talk. The sword is equipped only if
  // one is in the bag.
  trainer.add("MESSAGE", "Stand straight! There. Stronger already.", 2)
      .add("STATUS", aria, 2, 2, 0)
      .add("IFITEM", G(rules::item("iron_sword")), 1, 0)
      .add("EQUIP", aria, 0, G(rules::item("iron_sword")))
      .add("MESSAGE", "And hold that sword properly.", 2)
      .add("ENDIF");
  Event& trainerEv = s.addEvent("village/trainer", "Trainer");
  Story::page(trainerEv, "talk", G(res::character("trainer")), s.addScript("village/trainer", trainer));

  // The foul well.
  ScriptBuilder well(Trigger::TALK);
  // The green tint comes up before the poison and is then cleared by fading to alpha 0.
  well.add("MESSAGE", "The water smells foul...", 2)
      .add("SCREEN_COLOR", 300, argbPacked(110, 40, 200, 60), 1)
      .add("CHG_STTAILM", aria, 0, 0)
      .add("MESSAGE", leader + " is poisoned!", 2)
      .add("SCREEN_COLOR", 1000, argbPacked(0, 0, 0, 0), 1);
  Event& wellEv = s.addEvent("village/well", "Well");
  Story::page(wellEv, "well", {}, s.addScript("village/well", well));

  // The cave door.
  ScriptBuilder door(Trigger::HIT);
  // The screen goes dark before the move, so the change of map is not seen.
  door.add("PLAYSE", a.door, 100, 100)
      .add("SCREEN_FADE", 500, 1, 1)
      .add("PLMOVE", cave.guId, story::kCaveArrivalX, story::kCaveArrivalZ, 2);
  Event& doorEv = s.addEvent("village/cave_door", "Cave Door");
  Story::page(doorEv, "door", {}, s.addScript("village/cave_door", door));

  // Everyone in the Village, on the square and along the road east to the cave.
  const std::pair<const Event*, std::pair<int, int>> villagePlaces[] = {
      {&open, {1, 1}},
      {&elderEv, {30, 21}},
      {&merchantEv, {34, 21}},
      {&innEv, {36, 27}},
      {&chestEv, {29, 27}},
      {&fortuneEv, {25, 22}},
      {&guardEv, {42, 24}},
      {&lampEv, {26, 23}},
      {&childEv, {33, 27}},
      {&caelEv, {38, 22}},
      {&trainerEv, {38, 26}},
      {&wellEv, {26, 27}},
      {&doorEv, {story::kDoorX, story::kDoorZ}},
  };
  // An event left out of the list would exist in the event file but not on the map. The opening
  // can sit in a corner at (1, 1), since it has no picture and starts by itself. The blessing and
  // the evening are missing on purpose, as they are common events.
  for (const auto& [ev, cell] : villagePlaces) placeEvent(village, *ev, cell.first, cell.second);
  village.mapBgm = a.village;

  // ---- Cave

  ScriptBuilder arrival(Trigger::AUTO);
  // Works like the village opening: black first, then the fade, then a dark violet tint for the
  // cave. The switch at the end brings in the empty "done" page, so the scene does not start
  // again.
  arrival.add("SCREEN_COLOR", 0, argbPacked(255, 0, 0, 0), 0)
      .add("SCREEN_FADE", 800, 0, 1)
      .add("SCREEN_COLOR", 1000, argbPacked(90, 10, 0, 40), 1)
      .add("MESSAGE", "Cold air. Somewhere below, stone grinds on stone.", 2)
      .add("SWITCH", 65536, 0);
  Event& arrive = s.addEvent("cave/arrival", "Arrival");
  Story::page(arrive, "arrive", {}, s.addScript("cave/arrival", arrival));
  Story::whenSwitch(Story::page(arrive, "done", {}, {}), 65536, true);
  placeEvent(cave, arrive, 1, 1);

  ScriptBuilder crystal(Trigger::TALK);
  // SAVE belongs to the first answer. The second has no commands and simply ends the talk.
  crystal.add("MESSAGE", "A save crystal hums softly.", 2)
      .add("CHOICES", 2, "Save", "Leave it")
      .add("SAVE")
      .add("BRANCH", 1)
      .add("ENDIF");
  Event& crystalEv = s.addEvent("cave/crystal", "Save Crystal");
  Story::page(crystalEv, "crystal", a.crystal, s.addScript("cave/crystal", crystal));
  placeEvent(cave, crystalEv, 6, 4);

  ScriptBuilder boss(Trigger::TALK);
  // The commands after BOSSBATTLE are for a win, those after ELSE for a defeat. The switch is set
  // in the winning part alone, so a beaten party can come back and try again. It also starts the
  // common evening event. Dessa joins before EXEC because the blessing looks for her in the party.
  boss.add("PLAYSE", a.roar, 100, 100)
      .add("SCREEN_SHAKE", 800, 2, 1)
      .add("SCREEN_FLASH", 300)
      .add("BOSSBATTLE", 1, G(rules::monster("stone_golem")), 1, 1, 0, G(res::bgm("battle")), Guid())
      .add("MONEY", 0, 300, 1)
      .add("ITEM", G(rules::item("ember_feather")), 0, 1, 1)
      .add("SWITCH", story::kSwitchBossBeaten, 0)
      .add("MESSAGE", "The Golem crumbles. Far above, the lanterns flicker back to life.", 2)
      .add("PARTY", dessa, 0)
      .add("EXEC", blessing.guId, 1)
      .add("WAIT", 30, 0)
      .add("ELSE")
      .add("MESSAGE", "The party staggers back. The Golem waits.", 2)
      .add("ENDIF");
  ScriptBuilder rubble(Trigger::TALK);
  rubble.add("MESSAGE", "Only rubble is left.", 2);
  Event& golem = s.addEvent("cave/golem", "Stone Golem");
  Story::page(golem, "awake", a.golem, s.addScript("cave/golem", boss));
  // The page has no picture, so the golem disappears, but its cell can still be talked to.
  Story::whenSwitch(Story::page(golem, "beaten", {}, s.addScript("cave/rubble", rubble)), story::kSwitchBossBeaten,
                    true);
  placeEvent(cave, golem, 12, 18);

  ScriptBuilder back(Trigger::HIT);
  // The player arrives two cells short of the cave door. Landing on the door itself could set off
  // its HIT script and lead straight back into the cave.
  back.add("SCREEN_FADE", 500, 1, 1)
      .add("PLMOVE", village.guId, story::kDoorX - 2, story::kDoorZ, 3)
      .add("SCREEN_FADE", 500, 0, 1);
  Event& exitEv = s.addEvent("cave/way_back", "Way Back");
  Story::page(exitEv, "exit", {}, s.addScript("cave/way_back", back));
  placeEvent(cave, exitEv, 3, 2);

  auto* settings = findRecord<Rom::GameSettings>(content);
  // Replaces whatever list was there. Both events are on no map, so this entry is what makes them
  // known to the game.
  settings->commonEvents = {blessing.guId, dusk.guId};
  // Left until the end because Story still writes to these two files up to here, and because
  // growing content.files may move its elements and break the reference held in effects.
  content.files.push_back(std::move(events));
  content.files.push_back(std::move(scripts));
}

}  // namespace demo_game
