/*
 * Turns script commands into status panels, faces and damage popups, and keeps them animated,
 * drawn and reportable. checkValue judges the text of each option; run then converts the same text
 * and dereferences the results unchecked, so a command has to pass checkValue first. The first run
 * creates the shared viewer, and update, draw and writeState do nothing until it exists. Panels
 * and faces are kept in pieces_, while a popup goes to the viewer's own list and points back at a
 * combatant held in targets_.
 */
#include "battle_bench.h"

#include <charconv>
#include <cstdio>

#include "app/game_main.h"
#include "battle/battle_enemy_data.h"
#include "battle/battle_player_data.h"
#include "battle/battle_report.h"
#include "battleview/battle_viewer.h"
#include "data/catalog.h"
#include "data/effect.h"
#include "data/face.h"
#include "data/game_data_hero.h"
#include "data/game_data_manager.h"
#include "data/json_writer.h"
#include "data/party.h"
#include "data/rom_hero.h"
#include "services/effect_drawer.h"

namespace orvel_ui {

namespace {

using Orvel::Battle::BattleDamageTextInfo;
using Orvel::Common::GameData::Hero;
using TextType = BattleDamageTextInfo::TextType;

// checkValue accepts the names in this table and readType converts them, so one new row serves
// both. The hint text in checkValue is written by hand and has to be extended with it.
constexpr std::pair<const char*, TextType> kPopupTypes[] = {
    {"HitPointDamage", TextType::HitPointDamage}, {"MagicPointDamage", TextType::MagicPointDamage},
    {"CriticalDamage", TextType::CriticalDamage}, {"HitPointHeal", TextType::HitPointHeal},
    {"MagicPointHeal", TextType::MagicPointHeal}, {"Miss", TextType::Miss}};

// Each name stands for a bit that readAilments combines with the others. checkValue tests names
// against the same table.
constexpr std::pair<const char*, std::int32_t> kAilments[] = {
    {"POISON", Hero::POISON},           {"SLEEP", Hero::SLEEP},
    {"PARALYSIS", Hero::PARALYSIS},     {"CONFUSION", Hero::CONFUSION},
    {"FASCINATION", Hero::FASCINATION}, {"DOWN", Hero::DOWN}};

// The whole text must be a number: "0.5" gives 0.5, but "0.5x" stops at the x and gives nothing.
// from_chars ignores the locale and takes no leading space or plus sign.
std::optional<float> readFloat(const std::string& value) {
  float v = 0;
  const char* end = value.data() + value.size();
  auto [ptr, ec] = std::from_chars(value.data(), end, v);
  if (value.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return v;
}

// ORs the bits of the listed names, so order and repeats do not matter. A name outside the table
// adds nothing, and no match at all gives 0.
std::int32_t readAilments(const std::string& value) {
  std::int32_t bits = 0;
  for (const std::string& name : splitList(value))
    for (const auto& [n, bit] : kAilments)
      if (name == n) bits |= bit;
  return bits;
}

TextType readType(const std::string& value) {
  for (const auto& [n, type] : kPopupTypes)
    if (value == n) return type;
  return TextType::HitPointDamage;
}

xna::Vector2 vec(std::pair<int, int> p) { return {static_cast<float>(p.first), static_cast<float>(p.second)}; }

}  // namespace

// A popup's combatant: only its damage point counts.
struct BattleBench::Target {
  // The name a later popup gives as target= to appear over this combatant, and the one writeState
  // reports.
  std::string name;
  Orvel::Battle::BattleEnemyData combatant;
};

// One struct serves both kinds, and kind decides which fields draw reads: hero is set only for a
// face, and status, size, light, color and icons are used only for a panel.
struct BattleBench::Piece {
  enum class Kind { Panel, Face } kind = Kind::Panel;
  std::string name;
  // A panel's values, place, light or tint and its three icons (buff, debuff, ailment).
  Orvel::Battle::StatusData status;
  xna::Vector2 position, size;
  bool light = false;
  // When set, draw uses this tint and ignores light.
  std::optional<xna::Color> color;
  // Null where no icon was asked for.
  std::unique_ptr<Orvel::Engine::EffectDrawer> icons[3];
  // A face: a hero combatant holding its face images.
  std::unique_ptr<Orvel::Battle::BattlePlayerData> hero;
};

// Only references are kept, so the game and the catalog must outlive the bench. The viewer is left
// for the first run to make.
BattleBench::BattleBench(Orvel::Engine::GameMain& game, Orvel::Common::Catalog& catalog)
    : game_(game), catalog_(catalog) {}

// The icons came from the viewer and the faces hold images, so both are given up before the viewer
// releases its resources. Without any command there is no viewer to release.
BattleBench::~BattleBench() {
  for (auto& p : pieces_) {
    for (auto& icon : p->icons)
      if (icon) icon->finalize();
    if (p->hero) p->hero->disposeFace();
  }
  if (viewer_) viewer_->ReleaseResourceData();
}

bool BattleBench::handles(const std::string& kind) {
  return kind == "battle-panel" || kind == "battle-face" || kind == "battle-popup";
}

// A key is judged alike for all three kinds: alpha passes for a battle-panel too, although run
// reads it only for a face.
std::optional<std::string> BattleBench::checkValue(const std::string& kind, const std::string& key,
                                                   const std::string& value) {
  if (!handles(kind)) return std::nullopt;
  if (key == "at" || key == "offset") return readPair(value) ? "" : "X,Y";
  if (key == "size") {
    auto p = readPair(value);
    return p && p->first != 0 && p->second != 0 ? "" : "W,H (not 0)";
  }
  if (key == "hero") {
    // This is the widest range allowed. Whether the party really has such a member is known only
    // in run, which checks again.
    auto n = readInt(value);
    return n && *n >= 0 && *n <= 3 ? "" : "a party index from 0 to 3";
  }
  if (key == "values") {
    const std::vector<std::string> v = splitList(value);
    // Exactly four entries, because run indexes v[0] to v[3] without looking at the size.
    bool good = v.size() == 4;
    for (const std::string& e : v) good = good && readInt(e).has_value();
    return good ? "" : "HP|MAXHP|MP|MAXMP";
  }
  if (key == "status") {
    for (const std::string& name : splitList(value)) {
      bool known = false;
      for (const auto& [n, bit] : kAilments) known = known || name == n;
      if (!known) return "ailments of POISON, SLEEP, PARALYSIS, CONFUSION, FASCINATION, DOWN joined by '|'";
    }
    return "";
  }
  if (key == "light" || key == "reverse") return readBool(value) ? "" : "true or false";
  // Only the count is checked here. The names need the catalog, which this static function does
  // not have, so run reports an unknown effect.
  if (key == "icons") return splitList(value).size() == 3 ? "" : "three effect names ('-' for none) joined by '|'";
  if (key == "color") {
    const std::vector<std::string> v = splitList(value);
    bool good = v.size() == 4;
    for (const std::string& e : v) {
      auto n = readInt(e);
      good = good && n && *n >= 0 && *n <= 255;
    }
    return good ? "" : "R|G|B|A from 0 to 255";
  }
  if (key == "emotion") {
    auto n = readInt(value);
    return n && *n >= 0 && *n <= 3 ? "" : "0 (normal), 1 (smile), 2 (anger) or 3 (sorrow)";
  }
  if (key == "alpha") {
    auto a = readFloat(value);
    return a && *a >= 0 && *a <= 1 ? "" : "a number from 0 to 1";
  }
  if (key == "type") {
    for (const auto& [n, t] : kPopupTypes)
      if (value == n) return "";
    return "HitPointDamage, MagicPointDamage, CriticalDamage, HitPointHeal, MagicPointHeal or Miss";
  }
  // Any text will do for these; whether a target exists depends on the popups made before, so run
  // looks it up.
  if (key == "text" || key == "target") return "";
  return std::nullopt;
}

// A popup is finished inside its own branch. A panel or face is built as a local piece and stored
// by the last line, so an early return leaves no half-made piece behind.
void BattleBench::run(const BenchCommand& cmd) {
  if (!viewer_) {
    // As a battle starts its view: the start, then the resources.
    viewer_ = std::make_unique<Orvel::BattleView::BattleViewer>(&game_);
    viewer_->BattleStart({}, {});
    viewer_->LoadResourceData(&catalog_, catalog_.getGameSettings());
  }
  // Returns void, so "return report(...)" both prints the script line's number and leaves run.
  const auto report = [&](const std::string& what) {
    std::fprintf(stderr, "orvel-ui: line %d: %s\n", cmd.line, what.c_str());
  };
  Orvel::Common::GameData::Party* party = game_.data ? game_.data->party.get() : nullptr;
  const Hero* member = nullptr;
  if (cmd.has("hero")) {
    const auto index = static_cast<std::size_t>(*readInt(cmd.at("hero")));
    if (!party || index >= party->members.size()) return report("the party has no member " + cmd.at("hero"));
    member = party->members[index].get();
  }
  const auto at = cmd.has("at") ? vec(*readPair(cmd.at("at"))) : xna::Vector2(0, 0);

  if (cmd.kind == "battle-popup") {
    // With target= the popup joins an existing combatant and keeps that one's position, so at= is
    // not applied. Without it a new combatant is made at the given point.
    Target* target = nullptr;
    if (cmd.has("target")) {
      // The search does not stop at the first match, so of several popups with the same name the
      // newest is used.
      for (auto& t : targets_)
        if (t->name == cmd.at("target")) target = t.get();
      if (!target) return report("no popup named '" + cmd.at("target") + "' is made by then");
    } else {
      // Held by unique_ptr so that the combatant's address stays the same while the vector grows;
      // the popup's info refers to it by pointer.
      targets_.push_back(std::make_unique<Target>());
      target = targets_.back().get();
      target->name = cmd.at("name");
      target->combatant.DamageTextPosition = at;
    }
    const TextType type = cmd.has("type") ? readType(cmd.at("type")) : TextType::HitPointDamage;
    viewer_->AddDamageTextInfo(cmd.has("text")
                                   ? BattleDamageTextInfo(type, &target->combatant, cmd.at("text"))
                                   : BattleDamageTextInfo(type, &target->combatant, catalog_.getGameSettings()));
    return;
  }

  auto piece = std::make_unique<Piece>();
  piece->name = cmd.at("name");
  piece->position = at;
  if (cmd.kind == "battle-panel") {
    piece->kind = Piece::Kind::Panel;
    piece->size = cmd.has("size") ? vec(*readPair(cmd.at("size"))) : Orvel::BattleView::BattleViewer::StatusWindowSize;
    // The values are layered: the hero's come first, then text, values and status replace what
    // they cover. With hero=0 and values=10|50|3|20 the panel shows HP 10 of 50 and MP 3 of 20
    // under the hero's own name.
    if (member) {
      piece->status.Name = member->rom && party ? party->getHeroName(member->rom->guId) : std::string();
      piece->status.HitPoint = member->hitpoint;
      piece->status.MaxHitPoint = member->maxHitpoint;
      piece->status.MagicPoint = member->magicpoint;
      piece->status.MaxMagicPoint = member->maxMagicpoint;
      piece->status.StatusAilments = member->statusAilments;
    }
    if (cmd.has("text")) piece->status.Name = cmd.at("text");
    if (cmd.has("values")) {
      const std::vector<std::string> v = splitList(cmd.at("values"));
      piece->status.HitPoint = *readInt(v[0]);
      piece->status.MaxHitPoint = *readInt(v[1]);
      piece->status.MagicPoint = *readInt(v[2]);
      piece->status.MaxMagicPoint = *readInt(v[3]);
    }
    if (cmd.has("status")) piece->status.StatusAilments = readAilments(cmd.at("status"));
    piece->light = cmd.has("light") && *readBool(cmd.at("light"));
    if (cmd.has("color")) {
      const std::vector<std::string> c = splitList(cmd.at("color"));
      piece->color = xna::Color(*readInt(c[0]), *readInt(c[1]), *readInt(c[2]), *readInt(c[3]));
    }
    if (cmd.has("icons")) {
      const std::vector<std::string> names = splitList(cmd.at("icons"));
      // The position in the list picks the slot, so "-" is needed as a filler: "A|-|B" sets the
      // first and third icons and leaves the second null.
      for (std::size_t i = 0; i < 3; ++i) {
        if (names[i].empty() || names[i] == "-") continue;
        const auto* rom = catalog_.getItemFromName<Orvel::Common::Rom::Effect>(names[i]);
        // Reported without returning, so the panel itself is still made.
        if (!rom) report("no effect named '" + names[i] + "'; its icon is not shown");
        // As the view makes its icons: loaded, rewound and advanced once.
        piece->icons[i] = viewer_->CreateEffectDrawer(rom);
      }
    }
  } else {
    piece->kind = Piece::Kind::Face;
    if (!member) return report("battle-face needs hero=");
    piece->hero = std::make_unique<Orvel::Battle::BattlePlayerData>();
    Orvel::Battle::BattlePlayerData& h = *piece->hero;
    // A member without a record gets a null face.
    h.setFaceImage(member->rom ? catalog_.getItemFromGuid<Orvel::Common::Rom::Face>(member->rom->face) : nullptr);
    if (cmd.has("emotion")) h.ChangeEmotion(*readInt(cmd.at("emotion")));
    h.characterImagePosition = at;
    h.characterImageSize = cmd.has("size") ? vec(*readPair(cmd.at("size"))) : xna::Vector2(192, 272);
    h.isCharacterImageReverse = cmd.has("reverse") && *readBool(cmd.at("reverse"));
    if (cmd.has("alpha")) h.imageAlpha = *readFloat(cmd.at("alpha"));
    if (cmd.has("status")) h.Status = readAilments(cmd.at("status"));
    // Computed from h as it stands, so it comes after the status and alpha have been set.
    h.characterImageColor = Orvel::BattleView::CharacterFaceImageDrawer::GetImageColor(h);
    if (cmd.has("offset")) h.characterImageTween.CurrentValue = vec(*readPair(cmd.at("offset")));
  }
  pieces_.push_back(std::move(piece));
}

void BattleBench::update() {
  if (!viewer_) return;
  viewer_->Update({}, {});
  // The icons play over and over, as the view cycles them.
  for (auto& p : pieces_)
    for (auto& icon : p->icons) {
      if (!icon) continue;
      // A finished effect is rewound before the update, so it starts over in the same frame
      // instead of resting on its end.
      if (icon->isEndPlaying) icon->initialize();
      icon->update(false, -1);
    }
}

void BattleBench::draw() {
  if (!viewer_) return;
  // If the viewer has no status window drawer, the panels are skipped but faces and popups are
  // still drawn.
  Orvel::BattleView::BattleStatusWindowDrawer* panel = viewer_->battleStatusWindowDrawer.get();
  for (auto& p : pieces_) {
    if (p->kind == Piece::Kind::Face) {
      viewer_->characterFaceImageDrawer.Draw(*p->hero);
      continue;
    }
    if (!panel) continue;
    // All panels share one drawer, so its three effects are set anew for each panel, nulls
    // included; otherwise a panel without icons would show those of the panel before it.
    panel->PositiveEnhanceEffect = p->icons[0].get();
    panel->NegativeEnhanceEffect = p->icons[1].get();
    panel->StatusAilmentEffect = p->icons[2].get();
    if (p->color)
      panel->Draw(p->status, p->position, p->size, *p->color);
    else
      panel->Draw(p->status, p->position, p->size, p->light);
  }
  viewer_->DrawWindows({});
}

void BattleBench::writeState(Orvel::Common::JsonWriter& json) const {
  // Before the first command the "battle" key is left out altogether.
  if (!viewer_) return;
  json.key("battle");
  json.beginObject();
  json.key("view");
  json.beginObject();
  json.key("popups");
  // Popups know their combatant only by address, so the name is found by comparing pointers. A
  // combatant not made here gets an empty name.
  Orvel::Battle::writeDamageTexts(json, *viewer_, [this](const Orvel::Battle::BattleCharacterBase* c) {
    for (const auto& t : targets_)
      if (&t->combatant == c) return t->name;
    return std::string();
  });
  json.endObject();
  json.endObject();
}

}  // namespace orvel_ui
