/*
 * Runs one piece of the battle rules on its own, a formula, a weapon hit, a skill or a consumable,
 * and prints the outcome as one JSON object. Each command parses its options, turns the STATS
 * texts into combatants with parseStats, calls the battle code and then reads results and
 * combatants back into the JSON. The formula and damage commands share Run for their sides, random
 * source and log, while the skill and item commands set these up themselves. A reported error ends
 * in one line on stderr and exit status 2, and the JSON goes to stdout only once nothing more can
 * be reported.
 */
#include "formula_command.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>

#include "battle/battle_enemy_data.h"
#include "battle/battle_formula.h"
#include "battle/battle_player_data.h"
#include "battle/battle_report.h"
#include "battle/skill_effect.h"
#include "battle/weapon_damage.h"
#include "data/catalog.h"
#include "data/console_log.h"
#include "data/item.h"
#include "data/json_writer.h"
#include "data/party.h"
#include "data/rom_hero.h"
#include "data/rom_monster.h"
#include "data/skill.h"
#include "data/util_files.h"
#include "data/util_formula.h"
#include "host/log.h"
#include "host/packaged_resources.h"
#include "run_options.h"

namespace orvel_battle {

using namespace Orvel;
using Battle::BattleCharacterBase;

namespace {

// Returns the exit status, so a command can report and leave with "return fail(...)".
int fail(const std::string& message) {
  std::fprintf(stderr, "orvel-battle: %s\n", message.c_str());
  return 2;
}

// The game that hero= and monster= name, loaded on first use.
class Game {
 public:
  explicit Game(std::string dir) : dir_(std::move(dir)) {}
  // The catalog, or null with the reason in error.
  Common::Catalog* catalog(std::string& error) {
    // Later calls repeat the first outcome, the same catalog or the same error, without loading
    // again.
    if (loaded_) return error_.empty() ? &catalog_ : (error = error_, nullptr);
    // Set before the work starts, so that a failed attempt is remembered as well.
    loaded_ = true;
    if (std::string problem = Common::Util::gameFolderProblem(dir_); !problem.empty()) {
      error = error_ = problem;
      return nullptr;
    }
    // Kept as a member so that the resources handed to Util::file live on after this call.
    resources_ = std::make_unique<host::PackagedResources>(dir_);
    Common::ConsoleLog::Capture quiet;  // the record reader's own lines are not this tool's output
    // These folders and the file layer are global state and are set before createDlcList and load
    // run.
    Common::Catalog::sResourceDir = "assets/resources/";
    Common::Catalog::sCommonResourceDir = "assets/resources/samples/common/";
    Common::Catalog::sDlcDir = "assets/resources/samples/";
    Common::Util::file.initialize(*resources_);
    Common::Catalog::createDlcList(false);
    catalog_.load(false, std::nullopt);
    // The global instance points into this object, so a Game must stay alive and in place while
    // the battle code runs.
    Common::Catalog::sInstance = &catalog_;
    party_ = std::make_unique<Common::GameData::Party>(catalog_);
    return &catalog_;
  }
  // Valid only after catalog() has returned a catalog; before that there is no party to refer to.
  Common::GameData::Party& party() { return *party_; }

 private:
  std::string dir_;
  bool loaded_ = false;
  std::string error_;
  std::unique_ptr<host::PackagedResources> resources_;
  Common::Catalog catalog_;
  std::unique_ptr<Common::GameData::Party> party_;
};

// One side: a combatant with what it refers to.
struct Side {
  std::unique_ptr<BattleCharacterBase> combatant;
  std::unique_ptr<Common::GameData::Hero> play;  // a hero's play state
  // Borrowed from the catalog, so the Game must outlive the side.
  Common::Rom::Monster* monster = nullptr;       // a monster's record (the game's)
  std::unique_ptr<Common::Rom::Item> weapon;     // --formula's weapon for a hero
  Battle::BattlePlayerData* hero() { return dynamic_cast<Battle::BattlePlayerData*>(combatant.get()); }
};

// STATS: [hero=NAME[:LEVEL] | monster=NAME,]key=value,... Without hero= or monster=, a hero
// of no record at level 1 (lv= sets it) whose bases are all 0 but those given.
bool parseStats(const std::string& option, const std::string& text, Game& game, Side& side, std::string& error) {
  std::vector<std::string> parts;
  // Splits at every comma and keeps empty parts: "atk=5," gives "atk=5" and an empty part, which
  // the key loop below rejects. A record name therefore cannot contain a comma.
  for (std::size_t start = 0;;) {
    const std::size_t comma = text.find(',', start);
    parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  const std::string where = option + " '" + text + "': ";
  std::size_t first = 0;
  // A record is recognised only in the first part; further on, hero= and monster= are treated like
  // other keys and rejected.
  if (!parts.empty() && (parts[0].rfind("hero=", 0) == 0 || parts[0].rfind("monster=", 0) == 0)) {
    first = 1;
    const bool isHero = parts[0][0] == 'h';
    std::string name = parts[0].substr(isHero ? 5 : 8);
    std::optional<int> level;
    // The last colon separates the level, so "A:B:5" is the hero "A:B" at level 5. For a monster,
    // a colon stays part of the name.
    if (const std::size_t colon = name.rfind(':'); isHero && colon != std::string::npos) {
      int v = 0;
      if (!readInt(name.substr(colon + 1), v) || v < 1 || v > Common::GameData::Hero::MAX_LEVEL) {
        error = where + "the level after ':' must be a whole number from 1 to 99";
        return false;
      }
      level = v;
      name.erase(colon);
    }
    // This is where the game gets loaded for formula and damage; STATS without a record never
    // reach it.
    Common::Catalog* catalog = game.catalog(error);
    if (!catalog) {
      error = where + error;
      return false;
    }
    if (isHero) {
      const Common::Rom::Hero* rom = findRecord<Common::Rom::Hero>(*catalog, name);
      if (!rom) {
        error = where + "no hero of that GUID or name";
        return false;
      }
      side.play = Common::GameData::Party::createHeroFromRom(*catalog, *rom);
      // The level has to be set before SetParameters below takes the hero's state into the
      // combatant.
      if (level) side.play->SetLevel(*level, *catalog);
      auto hero = std::make_unique<Battle::BattlePlayerData>();
      hero->SetParameters(*side.play, false, false, game.party());
      // A plain pointer: side.play keeps owning the hero and has to stay with the combatant.
      hero->player = side.play.get();
      side.combatant = std::move(hero);
    } else {
      side.monster = findRecord<Common::Rom::Monster>(*catalog, name);
      if (!side.monster) {
        error = where + "no monster of that GUID or name";
        return false;
      }
      auto monster = std::make_unique<Battle::BattleEnemyData>();
      monster->SetParameters(*side.monster);
      monster->monster = side.monster;
      side.combatant = std::move(monster);
    }
  } else {
    side.play = std::make_unique<Common::GameData::Hero>();
    side.play->level = 1;
    auto hero = std::make_unique<Battle::BattlePlayerData>();
    hero->player = side.play.get();
    side.combatant = std::move(hero);
  }
  BattleCharacterBase& c = *side.combatant;
  // The keys are applied after the record's values and so override them. When a key is repeated
  // the last one counts, except that charge and guard add one effect each time.
  for (std::size_t i = first; i < parts.size(); ++i) {
    const std::size_t eq = parts[i].find('=');
    const std::string key = parts[i].substr(0, eq);
    int v = 0;
    if (eq == std::string::npos || !readInt(parts[i].substr(eq + 1), v)) {
      error = where + "'" + parts[i] + "' is not key=N with a whole number N";
      return false;
    }
    // Accepts the prefix followed by exactly one digit below count, and stores that digit in
    // index: "res2" with the prefix "res" gives 2, while "res" and "res12" do not match.
    auto indexed = [&](const char* prefix, int count, int& index) {
      const std::size_t n = std::char_traits<char>::length(prefix);
      return key.size() == n + 1 && key.compare(0, n, prefix) == 0 && key[n] >= '0' && key[n] < '0' + count &&
             ((index = key[n] - '0'), true);
    };
    int index = 0;
    if (key == "atk") {
      c.AttackBase = v;
    } else if (key == "def") {
      c.DefenseBase = v;
    } else if (key == "mgc") {
      c.MagicBase = v;
    } else if (key == "spd") {
      c.SpeedBase = v;
    } else if (key == "hp") {
      // Only the current points; the maximum has its own key, mhp, and neither key adjusts the
      // other.
      c.HitPoint = v;
    } else if (key == "mp") {
      c.MagicPoint = v;
    } else if (key == "mhp") {
      c.MaxHitPointBase = v;
    } else if (key == "mmp") {
      c.MaxMagicPointBase = v;
    } else if (key == "eatk") {
      c.ElementAttack = v;
    } else if (key == "lv") {
      // side.play is set for heroes only, with or without a record, so its absence marks a
      // monster.
      if (!side.play) {
        error = where + "lv is a hero's (a monster's level is 1)";
        return false;
      }
      // Changes the stored level alone. The values already taken from a hero's record stay as they
      // are, unlike with hero=NAME:LEVEL, where the level is set first.
      side.play->level = v;
    } else if (key == "dex") {
      c.DexterityBase = v;
    } else if (key == "eva") {
      c.EvationBase = v;
    } else if (key == "crit") {
      c.Critical = v;
    } else if (key == "attr") {
      c.AttackAttribute = static_cast<Battle::AttackAttributeType>(v);
    } else if (key == "status") {
      c.Status = v;
    } else if (key == "charge") {
      // As the Charge and Guard commands add them: lasting 2 and 1 turns, kept whole.
      c.attackEnhanceEffects.emplace_back(v, 2, 1.0f);
    } else if (key == "guard") {
      c.guardEnhanceEffects.emplace_back(v, 1, 1.0f);
    } else if (indexed("res", BattleCharacterBase::ATTRIBUTE_COUNT, index)) {
      c.ResistanceAttackAttributeBase[index] = v;
    } else if (indexed("ail", BattleCharacterBase::AILMENT_COUNT, index)) {
      c.ResistanceAilmentStatus[index] = v;
    } else {
      error = where + "unknown key '" + key + "'";
      return false;
    }
  }
  return true;
}

// The options both commands share.
struct Options {
  std::string formula;  // formula's TEXT or damage's --formula
  // Tells an empty --formula apart from one that was not given.
  bool hasFormula = false;
  std::string attacker, target;
  // Without a value, the attacker's own attribute is used.
  std::optional<int> attribute;
  bool critical = false;
  std::uint64_t seed = 1;
  std::vector<double> rolls;
  std::string gameDir;
};

// from skips the arguments the caller has already used: 1 for the formula's TEXT, 0 for damage.
// The damage flag also admits --critical and --formula, which are unknown options otherwise.
bool parseOptions(const std::vector<std::string>& args, std::size_t from, bool damage, Options& o, std::string& error) {
  for (std::size_t i = from; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (damage && a == "--critical") {
      o.critical = true;
      continue;
    }
    const bool valued = a == "--attacker" || a == "--target" || a == "--attribute" || a == "--seed" || a == "--rolls" ||
                        a == "--roll" || a == "--game" || (damage && a == "--formula");
    if (!valued) {
      error = "unknown option '" + a + "'";
      return false;
    }
    if (i + 1 >= args.size()) {
      error = a + " needs a value";
      return false;
    }
    // Takes the next argument as the value whatever it looks like, even when it begins with "--",
    // and moves i past it.
    const std::string& v = args[++i];
    if (a == "--attacker") {
      o.attacker = v;
    } else if (a == "--target") {
      o.target = v;
    } else if (a == "--formula") {
      o.formula = v;
      o.hasFormula = true;
    } else if (a == "--game") {
      o.gameDir = v;
    } else if (a == "--attribute") {
      int n = 0;
      if (!readInt(v, n) || n < 0) {
        error = "--attribute needs a whole number from 0, not '" + v + "'";
        return false;
      }
      o.attribute = n;
    } else if (a == "--seed") {
      if (!readSeed(v, o.seed, error)) return false;
    } else if (a == "--rolls") {
      std::string text;
      if (!readFile(v, text, error) || !parseRolls(text, v, o.rolls, error)) return false;
    } else {
      // Only --roll is left here, since names outside the valued list were turned away above.
      if (!parseRolls(v, "--roll", o.rolls, error)) return false;
    }
  }
  return true;
}

// Watches the draws of one evaluation, naming the two sides.
struct Draws : Battle::BattleRandom::Recorder {
  // Both stay null until makeSides has built the combatants; draws are matched to a side by
  // address.
  const BattleCharacterBase* attacker = nullptr;
  const BattleCharacterBase* target = nullptr;
  Common::JsonWriter json;
  // The array stays open while draws arrive, and Run::finish closes it.
  Draws() { json.beginArray(); }
  void onDraw(const Battle::BattleRandom::Draw& d) override {
    // A draw made for neither side is written without a name.
    const std::string key = d.who == attacker ? "attacker" : d.who == target ? "target" : "";
    Battle::writeDraw(json, d, key.empty() ? nullptr : &key);
  }
};

// What the evaluation shares: the sides, the random source and the host log taken aside.
struct Run {
  // Declared before the sides so that it is destroyed after them, as they may point to its
  // records.
  Game game;
  Side attacker, target;
  Battle::BattleRandom random;
  Draws draws;
  // Read before makeSides switches the log on, so the destructor can put the old setting back on
  // every way out.
  bool logWas = host::logEnabled();
  // Empty until makeSides starts the capture, so lines from loading the game stay out of the JSON.
  std::optional<host::LogCapture> log;

  Run(const Options& o, const std::string& bundled) : game(o.gameDir.empty() ? bundled : o.gameDir), random(o.seed) {
    for (double r : o.rolls) random.force(r);
    // random now points to a member of this object, so a Run must not be copied or moved.
    random.recorder = &draws;
  }
  ~Run() { host::setLogEnabled(logWas); }
  bool makeSides(const Options& o, std::string& error) {
    // A side that was not given keeps a null combatant. formula allows that, while damage checks
    // for both sides beforehand.
    if (!o.attacker.empty() && !parseStats("--attacker", o.attacker, game, attacker, error)) return false;
    if (!o.target.empty() && !parseStats("--target", o.target, game, target, error)) return false;
    draws.attacker = attacker.combatant.get();
    draws.target = target.combatant.get();
    // The battle's host-log lines (a division by zero) go into "log".
    host::setLogEnabled(true);
    log.emplace();
    return true;
  }
  int attribute(const Options& o) const {
    // An explicit --attribute comes first, then the attacker's own, and 0 when there is no
    // attacker.
    if (o.attribute) return *o.attribute;
    return attacker.combatant ? static_cast<int>(attacker.combatant->AttackAttribute) : 0;
  }
  // Ends the draws and the log in json; exit 2 when a forced value did not fit its draw.
  bool finish(Common::JsonWriter& json, std::string& error) {
    // Whether each forced value fitted is known only after the evaluation, so this is tested
    // before the output is completed.
    if (random.misfit()) {
      error = "--rolls: " + *random.misfit();
      return false;
    }
    // Closes the draw array and, further down, the object the caller opened. It must be called
    // once, after the last draw and after the caller's own keys.
    draws.json.endArray();
    json.key("randomDraws");
    json.raw(draws.json.text());
    json.key("log");
    json.beginArray();
    for (const std::string& line : log->lines()) json.string(line);
    json.endArray();
    json.endObject();
    return true;
  }
};

void stringArray(Common::JsonWriter& json, const char* key, const std::vector<std::string>& words) {
  json.key(key);
  json.beginArray();
  for (const std::string& w : words) json.string(w);
  json.endArray();
}

// Writes the key in either case, so readers find null rather than a missing entry.
void optionalNumber(Common::JsonWriter& json, const char* key, const std::optional<float>& v) {
  json.key(key);
  if (v)
    json.number(*v);
  else
    json.null();
}

// Expects exactly one ailment; a combination of several matches no case and gives an empty name.
const char* ailmentName(std::int32_t bit) {
  using S = Battle::StatusAilments;
  switch (bit) {
    case S::POISON:
      return "Poison";
    case S::SLEEP:
      return "Sleep";
    case S::PARALYSIS:
      return "Paralysis";
    case S::CONFUSION:
      return "Confusion";
    case S::FASCINATION:
      return "Fascination";
    case S::DOWN:
      return "Death";
    default:
      return "";
  }
}

}  // namespace

int formulaCommand(const std::vector<std::string>& args, const std::string& bundledGame) {
  // The formula has to come first, and a text beginning with "--" is taken for an option.
  if (args.empty() || args[0].rfind("--", 0) == 0) return fail("formula needs a TEXT");
  Options o;
  std::string error;
  if (!parseOptions(args, 1, false, o, error)) return fail(error);
  Run run(o, bundledGame);
  if (!run.makeSides(o, error)) return fail(error);
  // The text is split into tokens, put into postfix order and then evaluated, so a + b * c is
  // worked out as a b c * +. Both forms are printed to show how the formula was read.
  const std::vector<std::string> tokens = Common::Util::ParseFormula(args[0]);
  const std::vector<std::string> rpn = Common::Util::SortToRPN(tokens);
  // Random draws inside the formula are made in the attacker's name. The attacker, like the
  // target, may be null here.
  const Battle::BattleDraws draws{run.random, run.attacker.combatant.get()};
  const float value = Battle::CalcRPN(rpn, Battle::battleStatsOf(run.attacker.combatant.get()),
                                      Battle::battleStatsOf(run.target.combatant.get()), run.attribute(o), draws);
  Common::JsonWriter json;
  json.beginObject();
  stringArray(json, "tokens", tokens);
  stringArray(json, "rpn", rpn);
  json.key("value");
  json.number(value);  // null when not finite
  // A forced roll that did not fit still ends the command here, with the JSON built but not
  // printed.
  if (!run.finish(json, error)) return fail(error);
  std::cout << json.text() << "\n";
  return 0;
}

int damageCommand(const std::vector<std::string>& args, const std::string& bundledGame) {
  Options o;
  std::string error;
  if (!parseOptions(args, 0, true, o, error)) return fail(error);
  // Both sides are dereferenced below, so neither may be missing.
  if (o.attacker.empty() || o.target.empty()) return fail("damage needs --attacker STATS and --target STATS");
  Run run(o, bundledGame);
  if (!run.makeSides(o, error)) return fail(error);
  Side& attacker = run.attacker;
  BattleCharacterBase& target = *run.target.combatant;
  if (o.hasFormula) {
    if (attacker.monster) {
      // This changes the loaded record itself, in memory only. If the target is the same monster,
      // it shares the changed record.
      attacker.monster->attackFormula = o.formula;
    } else {
      // A hero attacks by weapon, so the formula is carried by a new one that takes slot 0 in
      // place of what was equipped. The hero's values were computed earlier and are not worked out
      // again. The side owns the weapon, since the slot holds only a pointer.
      attacker.weapon = std::make_unique<Common::Rom::Item>();
      attacker.weapon->weapon = std::make_unique<Common::Rom::Item::Weapon>();
      attacker.weapon->weapon->formula = o.formula;
      attacker.play->equipments[0] = attacker.weapon.get();
    }
  }
  // Settled once, so the hit and the ailment after it use the same attribute.
  const int attribute = run.attribute(o);
  const Battle::WeaponDamage hit = Battle::CalcAttackWithWeaponDamage(
      Battle::battleStatsOf(attacker.combatant.get()), Battle::battleStatsOf(&target), attribute, o.critical,
      Battle::weaponFormulaOf(*attacker.combatant), Battle::BattleDraws{run.random, attacker.combatant.get()});
  // The weapon's ailment, rolled after the hit as the command execution rolls it (the hit's
  // damage is not taken here).
  const auto ailment = Battle::setAttributeWithWeaponDamage(target, attribute, attacker.combatant->ElementAttack,
                                                            Battle::BattleDraws{run.random, &target});
  Common::JsonWriter json;
  json.beginObject();
  json.key("damage");
  json.integer(hit.damage);
  json.key("value");
  json.number(hit.value);
  // base and element are optional parts of the result and become null when the calculation did not
  // set them.
  optionalNumber(json, "base", hit.base);
  optionalNumber(json, "element", hit.element);
  json.key("roll");
  json.number(hit.roll);
  json.key("popup");
  json.beginObject();
  json.key("type");
  json.string(Battle::damageTextTypeName(hit.popupType));
  json.key("text");
  json.string(hit.popupText);
  json.endObject();
  json.key("ailment");
  // With no ailment result the key is still written, as null.
  if (ailment) {
    json.beginObject();
    json.key("name");
    json.string(ailmentName(ailment->ailment));
    json.key("roll");
    json.integer(ailment->roll);
    json.key("resistance");
    json.integer(ailment->resistance);
    json.key("takes");
    json.boolean(ailment->takes);
    json.key("applied");
    json.boolean(ailment->applied);
    json.key("ailmentsAfter");
    // Read after the ailment step, so both values include what it did. The damage printed above is
    // not part of hpAfter.
    json.integer(target.Status);
    json.key("hpAfter");
    json.integer(target.HitPoint);
    json.endObject();
  } else {
    json.null();
  }
  if (!run.finish(json, error)) return fail(error);
  std::cout << json.text() << "\n";
  return 0;
}

namespace {

// The options of skill and item: the combatants by their STATS and the forced draws.
struct RuleOptions {
  std::string record;  // the skill's or item's GUID or name
  std::string user;
  std::vector<std::string> friends, enemies;  // skill targets; item: one friend (--target)
  // Off by default, so a skill can be tried without its cost being taken from the user.
  bool pay = false;
  std::uint64_t seed = 1;
  std::vector<double> rolls;
  std::string gameDir;
};

// Starts at index 1, because the first argument names the record. With skill false only --game and
// --target are known, so the item command keeps the default seed and has no forced rolls.
bool parseRuleOptions(const std::vector<std::string>& args, bool skill, RuleOptions& o, std::string& error) {
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (skill && a == "--pay") {
      o.pay = true;
      continue;
    }
    const bool valued = a == "--game" || (skill ? a == "--user" || a == "--friend" || a == "--enemy" || a == "--seed" ||
                                                      a == "--rolls" || a == "--roll"
                                                : a == "--target");
    if (!valued) {
      error = "unknown option '" + a + "'";
      return false;
    }
    if (i + 1 >= args.size()) {
      error = a + " needs a value";
      return false;
    }
    const std::string& v = args[++i];
    if (a == "--game") {
      o.gameDir = v;
    } else if (a == "--user") {
      o.user = v;
    } else if (a == "--friend" || a == "--target") {
      // The item's target shares the list with a skill's friends; itemCommand then insists on
      // exactly one entry.
      o.friends.push_back(v);
    } else if (a == "--enemy") {
      o.enemies.push_back(v);
    } else if (a == "--seed") {
      if (!readSeed(v, o.seed, error)) return false;
    } else if (a == "--rolls") {
      std::string text;
      if (!readFile(v, text, error) || !parseRolls(text, v, o.rolls, error)) return false;
    } else {
      if (!parseRolls(v, "--roll", o.rolls, error)) return false;
    }
  }
  return true;
}

// Names every draw by the combatant's key.
struct KeyedDraws : Battle::BattleRandom::Recorder {
  // Pairs each combatant's address with its name in the output, and is filled before the first
  // draw.
  std::vector<std::pair<const BattleCharacterBase*, std::string>> keys;
  Common::JsonWriter json;
  KeyedDraws() { json.beginArray(); }
  void onDraw(const Battle::BattleRandom::Draw& d) override {
    // Stays null for a draw by a combatant that is not in the list.
    const std::string* key = nullptr;
    for (const auto& [c, k] : keys)
      if (c == d.who) key = &k;
    Battle::writeDraw(json, d, key);
  }
};

// Writes the entries from from up to, but not including, to, cut to the length of the list: 2 to 5
// with four popups writes entries 2 and 3. An empty range gives an empty array.
void writePopups(Common::JsonWriter& json, const std::vector<Battle::BattleDamageTextInfo>& popups, std::size_t from,
                 std::size_t to) {
  json.key("popups");
  json.beginArray();
  for (std::size_t i = from; i < to && i < popups.size(); ++i) {
    json.beginObject();
    json.key("type");
    json.string(Battle::damageTextTypeName(popups[i].type));
    json.key("text");
    json.string(popups[i].text);
    json.endObject();
  }
  json.endArray();
}

void writeRecoveries(Common::JsonWriter& json, const std::vector<Battle::RecoveryStatusInfo>& recoveries,
                     std::size_t from, std::size_t to) {
  json.key("recoveries");
  json.beginArray();
  for (std::size_t i = from; i < to && i < recoveries.size(); ++i)
    json.string(Battle::ailmentName(recoveries[i].status));
  json.endArray();
}

void writeEnhancements(Common::JsonWriter& json, const std::vector<Battle::EnhancementTaken>& taken) {
  json.key("buffs");
  json.beginArray();
  for (const Battle::EnhancementTaken& e : taken) {
    json.beginObject();
    json.key("stat");
    json.string(e.stat);
    json.key("value");
    json.integer(e.value);
    json.endObject();
  }
  json.endArray();
}

// Reads the combatant as it is now, so it belongs after the rule has been applied.
void writeAfter(Common::JsonWriter& json, const BattleCharacterBase& c) {
  json.key("hp");
  json.integer(c.HitPoint);
  json.key("mp");
  json.integer(c.MagicPoint);
  json.key("ailments");
  json.integer(c.Status);
}

void optionalInt(Common::JsonWriter& json, const char* key, const std::optional<int>& v) {
  json.key(key);
  if (v)
    json.integer(*v);
  else
    json.null();
}

const char* reactionName(Battle::ReactionType r) {
  switch (r) {
    case Battle::ReactionType::Damage:
      return "Damage";
    case Battle::ReactionType::Heal:
      return "Heal";
    default:
      return "None";
  }
}

}  // namespace

int skillCommand(const std::vector<std::string>& args, const std::string& bundledGame) {
  if (args.empty() || args[0].rfind("--", 0) == 0) return fail("skill needs the NAME or GUID of a skill");
  RuleOptions o;
  o.record = args[0];
  std::string error;
  if (!parseRuleOptions(args, true, o, error)) return fail(error);
  if (o.user.empty()) return fail("skill needs --user STATS");
  Game game(o.gameDir.empty() ? bundledGame : o.gameDir);
  // Needed even when no STATS name a record, since the skill itself comes from the catalog. It
  // also creates the party used further down.
  Common::Catalog* catalog = game.catalog(error);
  if (!catalog) return fail(error);
  const auto* skill = findRecord<Common::Rom::Skill>(*catalog, o.record);
  if (!skill) return fail("no skill '" + o.record + "' in the game");
  Side user;
  if (!parseStats("--user", o.user, game, user, error)) return fail(error);
  // Each STATS text makes a combatant of its own. Giving the user's text again as --friend targets
  // a second combatant, not the user.
  std::vector<Side> friends(o.friends.size()), enemies(o.enemies.size());
  KeyedDraws draws;
  draws.keys.emplace_back(user.combatant.get(), "user");
  std::vector<BattleCharacterBase*> friendTargets, enemyTargets;
  for (std::size_t i = 0; i < friends.size(); ++i) {
    if (!parseStats("--friend", o.friends[i], game, friends[i], error)) return fail(error);
    friendTargets.push_back(friends[i].combatant.get());
    // Names follow the order of the options, so the first two friends are f0 and f1 and the first
    // enemy is e0. The same names appear in the targets and in the draws.
    draws.keys.emplace_back(friendTargets.back(), "f" + std::to_string(i));
  }
  for (std::size_t i = 0; i < enemies.size(); ++i) {
    if (!parseStats("--enemy", o.enemies[i], game, enemies[i], error)) return fail(error);
    enemyTargets.push_back(enemies[i].combatant.get());
    draws.keys.emplace_back(enemyTargets.back(), "e" + std::to_string(i));
  }
  Battle::BattleRandom random(o.seed);
  for (double r : o.rolls) random.force(r);
  random.recorder = &draws;
  // The log is switched on only after the parsing, so the returns above leave the setting
  // untouched and loading adds no lines.
  const bool logWas = host::logEnabled();
  host::setLogEnabled(true);
  std::optional<host::LogCapture> log;
  log.emplace();

  BattleCharacterBase& u = *user.combatant;
  // The cost is paid before the effect, so the skill works with what the user has left, and the
  // user's final values include the payment.
  if (o.pay) Battle::PaySkillCost(u, *skill, &game.party());
  // One list serves all targets and the user; the result holds the range of entries that belongs
  // to each.
  std::vector<Battle::BattleDamageTextInfo> popups;
  std::vector<Battle::RecoveryStatusInfo> recoveries;
  std::vector<BattleCharacterBase*> friendHit, enemyHit;
  const Battle::BattleRuleContext context{
      random, 0, nullptr, nullptr, nullptr, &game.party(), catalog->getGameSettings()};
  const Battle::SkillEffectResult r = Battle::EffectSkill(u, *skill, friendTargets, enemyTargets, popups, recoveries,
                                                          friendHit, enemyHit, context);
  // Restored before the first return that follows the switch, so a misfit leaves the old setting
  // too.
  host::setLogEnabled(logWas);
  if (random.misfit()) return fail("--rolls: " + *random.misfit());

  // Finds the output name by address; an unlisted combatant gives an empty string.
  auto keyOf = [&](const BattleCharacterBase* c) {
    for (const auto& [k, name] : draws.keys)
      if (k == c) return name;
    return std::string();
  };
  Common::JsonWriter json;
  json.beginObject();
  json.key("skill");
  json.string(skill->name);
  json.key("targets");
  json.beginArray();
  for (const Battle::SkillTargetEffect& t : r.targets) {
    json.beginObject();
    json.key("key");
    json.string(keyOf(t.target));
    json.key("eligible");
    json.boolean(t.eligible);
    json.key("hitRoll");
    // The roll is reported for targets on the enemy side only; for a friend the key is null.
    if (t.enemySide)
      json.integer(t.hitRoll);
    else
      json.null();
    json.key("hit");
    json.boolean(t.hit);
    json.key("ailmentRolls");
    json.beginArray();
    for (const Battle::SkillAilmentRoll& a : t.ailments) {
      json.beginObject();
      json.key("ailment");
      json.string(Battle::ailmentName(a.ailment));
      json.key("roll");
      json.integer(a.roll);
      json.key("resistance");
      json.integer(a.resistance);
      json.key("resisted");
      json.boolean(a.resisted);
      json.key("took");
      json.boolean(a.took);
      json.endObject();
    }
    json.endArray();
    json.key("parts");
    json.beginObject();
    optionalInt(json, "hp", t.hp);
    optionalInt(json, "mp", t.mp);
    json.key("hpWithheld");
    json.boolean(t.hpWithheld);
    json.endObject();
    // Picks this target's entries out of the shared list.
    writePopups(json, popups, t.popupBegin, t.popupEnd);
    writeRecoveries(json, recoveries, t.recoveryBegin, t.recoveryEnd);
    writeEnhancements(json, t.enhancements);
    json.key("revived");
    json.boolean(t.revived);
    json.key("missed");
    json.boolean(t.missed);
    json.key("affected");
    json.boolean(t.affected);
    json.key("reaction");
    json.string(reactionName(t.reaction));
    // These are the values after the whole skill, not after this target's turn in it, because the
    // effect has finished before the writing starts.
    writeAfter(json, *t.target);
    json.endObject();
  }
  json.endArray();
  json.key("user");
  json.beginObject();
  json.key("hpDamageTotal");
  json.integer(r.hpDamageTotal);
  json.key("mpDamageTotal");
  json.integer(r.mpDamageTotal);
  json.key("drain");
  json.beginObject();
  json.key("hp");
  json.integer(r.drainHp);
  json.key("mp");
  json.integer(r.drainMp);
  json.endObject();
  json.key("selfDestruct");
  json.boolean(r.selfDestruct);
  json.key("commonEvent");
  // An empty GUID means that no common event is to run.
  if (r.commonExec.isEmpty())
    json.null();
  else
    json.string(r.commonExec.ToString());
  writePopups(json, popups, r.userPopupBegin, r.userPopupEnd);
  writeAfter(json, u);
  json.endObject();
  // Goes through the two lists by pointer, so the same loop writes both without copying them.
  for (const auto& [k, list] : {std::pair{"friendAffected", &friendHit}, {"enemyAffected", &enemyHit}}) {
    json.key(k);
    json.beginArray();
    for (const BattleCharacterBase* c : *list) json.string(keyOf(c));
    json.endArray();
  }
  // No draw may be recorded after this, since the array is closed and copied into the output.
  draws.json.endArray();
  json.key("randomDraws");
  json.raw(draws.json.text());
  json.key("log");
  json.beginArray();
  for (const std::string& line : log->lines()) json.string(line);
  json.endArray();
  json.endObject();
  std::cout << json.text() << "\n";
  return 0;
}

int itemCommand(const std::vector<std::string>& args, const std::string& bundledGame) {
  if (args.empty() || args[0].rfind("--", 0) == 0) return fail("item needs the NAME or GUID of an item");
  RuleOptions o;
  o.record = args[0];
  std::string error;
  if (!parseRuleOptions(args, false, o, error)) return fail(error);
  // No --target and several of them end in the same message.
  if (o.friends.size() != 1) return fail("item needs one --target STATS");
  Game game(o.gameDir.empty() ? bundledGame : o.gameDir);
  Common::Catalog* catalog = game.catalog(error);
  if (!catalog) return fail(error);
  const auto* item = findRecord<Common::Rom::Item>(*catalog, o.record);
  if (!item) return fail("no item '" + o.record + "' in the game");
  // The type and the expendable part are both required; the part is read again below for the
  // common event.
  if (item->type != Common::Rom::ItemType::EXPENDABLE || !item->expendable)
    return fail("the item '" + item->name + "' is not a consumable of its own (a skill item is used with skill)");
  Side target;
  if (!parseStats("--target", o.friends[0], game, target, error)) return fail(error);
  // No recorder or log capture is attached here, so the item's JSON has neither "randomDraws" nor
  // "log".
  Battle::BattleRandom random(o.seed);
  std::vector<Battle::BattleDamageTextInfo> popups;
  std::vector<Battle::RecoveryStatusInfo> recoveries;
  const Battle::BattleRuleContext context{
      random, 0, nullptr, nullptr, nullptr, &game.party(), catalog->getGameSettings()};
  BattleCharacterBase& t = *target.combatant;
  // Changes the target in place; writeAfter reads the new values from it at the end.
  const Battle::ItemUseResult r = Battle::UseItem(*item, t, popups, recoveries, context);
  Common::JsonWriter json;
  json.beginObject();
  json.key("item");
  json.string(item->name);
  json.key("effect");
  json.boolean(r.effect);
  json.key("applicable");
  json.boolean(r.applicable);
  json.key("parts");
  json.beginObject();
  json.key("hp");
  json.integer(r.hp);
  json.key("mp");
  json.integer(r.mp);
  json.endObject();
  // With a single target the whole list is its own, so no ranges are needed.
  writePopups(json, popups, 0, popups.size());
  writeRecoveries(json, recoveries, 0, recoveries.size());
  writeEnhancements(json, r.enhancements);
  json.key("revived");
  json.boolean(r.revived);
  json.key("commonEvent");
  // The result only says whether the event is to run; its GUID comes from the item's record.
  if (r.commonExec)
    json.string(item->expendable->commonExec.ToString());
  else
    json.null();
  writeAfter(json, t);
  json.endObject();
  std::cout << json.text() << "\n";
  return 0;
}

}  // namespace orvel_battle
