/*
 * Writes the battle as JSON for reports and tests, reading the driver without changing it.
 * BattleSequenceManager::writeState builds the full picture from the smaller writers here, while
 * writeCommand, writeReTarget and writeDraw describe single moments. Combatants are referred to by
 * the driver's keyOf, so entries in different parts of the output can be matched. The writer is a
 * stream: each key needs exactly one value after it, and each begin call its end call, which is
 * why the branches below write null where there is nothing to tell.
 */
#include "battle/battle_report.h"

#include <algorithm>
#include <tuple>

#include "data/battle_command.h"
#include "data/effect.h"
#include "data/item.h"
#include "data/json_writer.h"
#include "data/rom_hero.h"
#include "data/rom_monster.h"
#include "data/skill.h"

namespace Orvel::Battle {

namespace {

// Writes exactly n elements, so the caller must pass an array that holds at least that many.
void intArray(Common::JsonWriter& json, const int* values, int n) {
  json.beginArray();
  for (int i = 0; i < n; ++i) json.integer(values[i]);
  json.endArray();
}

void buffs(Common::JsonWriter& json, const std::vector<EnhanceEffect>& list) {
  json.beginArray();
  for (const EnhanceEffect& e : list) {
    json.beginObject();
    json.key("type");
    json.string(enhanceEffectTypeName(e.type));
    json.key("value");
    json.integer(e.enhanceEffect);
    json.key("turns");
    json.integer(e.turnCount);
    json.key("duration");
    json.integer(e.durationTurn);
    json.endObject();
  }
  json.endArray();
}

// Compares addresses: it asks for this very combatant, not for one with equal values.
bool inList(const std::vector<BattleCharacterBase*>& list, const BattleCharacterBase* c) {
  return std::find(list.begin(), list.end(), c) != list.end();
}

void point(Common::JsonWriter& json, const xna::Vector2& p) {
  json.beginArray();
  json.number(p.X);
  json.number(p.Y);
  json.endArray();
}

const char* arrangementName(BattleEnemyData::MonsterArrangementType t) {
  // The order of the names follows the enum's numbers, so 3 gives MiddleCenter. Negative numbers
  // fall back to Manual as well.
  static const char* const names[] = {"ForwardCenter", "ForwardLeft", "ForwardRight", "MiddleCenter", "MiddleLeft",
                                      "MiddleRight",   "BackCenter",  "BackLeft",     "BackRight",    "Manual"};
  const int i = static_cast<int>(t);
  return i >= 0 && i < 10 ? names[i] : "Manual";  // any type above 8 is placed as Manual
}

// The hero keeps just the id of the image shown, so the emotion is found by comparing ids, and the
// first match wins. Without a face the ids are all -1 and match at 0, giving normal; the same name
// is given after disposeFace, when there is no pattern.
const char* emotionName(const BattlePlayerData& hero) {
  static const char* const names[] = {"normal", "smile", "anger", "sorrow"};
  if (hero.characterEmotionPatternImageId)
    for (int i = 0; i < 4; ++i)
      if ((*hero.characterEmotionPatternImageId)[i] == hero.characterImageId) return names[i];
  return "normal";
}

// What the view shows of a combatant: its place, its effect and popup points, its icon
// lists, and for a hero its status panel and face.
void writeViewFields(Common::JsonWriter& json, const BattleCharacterBase& c) {
  // A cast to the wrong kind gives null, so these two pointers decide below which fields have a
  // value.
  const auto* hero = dynamic_cast<const BattlePlayerData*>(&c);
  const auto* monster = dynamic_cast<const BattleEnemyData*>(&c);
  json.key("arrangement");
  if (monster)
    json.string(arrangementName(monster->arrangmentType));
  else
    json.null();
  json.key("rect");
  if (monster && monster->lastDrawRect) {
    const xna::Rectangle& r = *monster->lastDrawRect;
    const int values[] = {r.X, r.Y, r.Width, r.Height};
    intArray(json, values, 4);
  } else {
    json.null();
  }
  json.key("effectPos");
  point(json, c.EffectPosition);
  json.key("damagePos");
  point(json, c.DamageTextPosition);
  json.key("icons");
  json.beginObject();
  const std::pair<const char*, const BattleCharacterBase::EffectDrawerList*> lists[] = {
      {"positive", &c.positiveEffectDrawers},
      {"negative", &c.negativeEffectDrawers},
      {"status", &c.statusEffectDrawers}};
  for (const auto& [k, list] : lists) {
    json.key(k);
    json.beginArray();
    // An icon without a record is written as null instead of being left out, so positions in the
    // output stay those of the list.
    for (const auto& icon : *list)
      if (icon && icon->rom)
        json.string(icon->rom->name);
      else
        json.null();
    json.endArray();
  }
  json.key("index");
  const int indexes[] = {c.positiveEffectIndex, c.negativeEffectIndex, c.statusEffectIndex};
  intArray(json, indexes, 3);
  json.endObject();
  // For a monster the panel and face keys are absent altogether, not null; a reader has to test
  // for the key.
  if (!hero) return;
  json.key("panel");
  json.beginObject();
  json.key("pos");
  point(json, hero->statusWindowDrawPosition);
  json.key("hp");
  // The figures held for the panel, which are separate from the combatant's own HitPoint and
  // MagicPoint written by writeBattler and can differ from them.
  json.integer(hero->battleStatusData.HitPoint);
  json.key("mp");
  json.integer(hero->battleStatusData.MagicPoint);
  json.key("active");
  json.boolean(hero->statusWindowState == BattlePlayerData::StatusWindowState::Active);
  json.endObject();
  json.key("face");
  json.beginObject();
  json.key("pos");
  point(json, hero->characterImagePosition);
  json.key("emotion");
  json.string(emotionName(*hero));
  json.key("color");
  const xna::Color& col = hero->characterImageColor;
  const int rgba[] = {col.R, col.G, col.B, col.A};
  intArray(json, rgba, 4);
  json.endObject();
}

}  // namespace

// Describes one combatant in full, including one that has already left the battle's lists. The
// driver's battleViewer must exist, because the fade lists are read from it without a test.
void writeBattler(Common::JsonWriter& json, const BattleSequenceManager& driver, const BattleCharacterBase& c) {
  const auto* hero = dynamic_cast<const BattlePlayerData*>(&c);
  const auto* monster = dynamic_cast<const BattleEnemyData*>(&c);
  json.beginObject();
  json.key("key");
  json.string(driver.keyOf(&c));
  json.key("id");
  json.integer(c.UniqueID);
  json.key("side");
  json.string(hero ? "hero" : "monster");
  json.key("name");
  json.string(c.Name);
  json.key("guid");
  // The GUID is that of the hero's or monster's record, so two monsters of one kind share it; key
  // and id tell them apart.
  if (hero && hero->player && hero->player->rom)
    json.string(hero->player->rom->guId.ToString());
  else if (monster && monster->monster)
    json.string(monster->monster->guId.ToString());
  else
    json.null();
  // The maximums come from the methods rather than from the base fields. The ailments are the raw
  // Status number; a reader has to split combined values itself.
  const std::pair<const char*, int> ints[] = {{"hp", c.HitPoint},
                                              {"mp", c.MagicPoint},
                                              {"maxHp", c.MaxHitPoint()},
                                              {"maxMp", c.MaxMagicPoint()},
                                              {"ailments", c.Status}};
  for (const auto& [k, v] : ints) {
    json.key(k);
    json.integer(v);
  }
  json.key("command");
  json.string(battleCommandTypeName(c.selectedBattleCommandType));
  json.key("targets");
  json.beginArray();
  for (const BattleCharacterBase* t : c.targetCharacter) json.string(driver.keyOf(t));
  json.endArray();
  json.key("select");
  json.boolean(c.IsSelect);
  // Most of these are asked from methods, so they are the figures in force at this moment, while
  // critical, elementAttack and attribute are plain fields.
  const std::pair<const char*, int> stats[] = {{"attack", c.Attack()},
                                               {"defense", c.Defense()},
                                               {"power", c.Power()},
                                               {"magic", c.Magic()},
                                               {"speed", c.Speed()},
                                               {"dexterity", c.Dexterity()},
                                               {"evation", c.Evation()},
                                               {"critical", c.Critical},
                                               {"elementAttack", c.ElementAttack},
                                               {"attribute", static_cast<int>(c.AttackAttribute)}};
  for (const auto& [k, v] : stats) {
    json.key(k);
    json.integer(v);
  }
  json.key("damageRate");
  json.number(c.DamageRate());
  json.key("resistances");
  // The resistance is available by index through a method, so the values are gathered into an
  // array before they can be written.
  int res[BattleCharacterBase::ATTRIBUTE_COUNT];
  for (int i = 0; i < BattleCharacterBase::ATTRIBUTE_COUNT; ++i) res[i] = c.ResistanceAttackAttribute(i);
  intArray(json, res, BattleCharacterBase::ATTRIBUTE_COUNT);
  json.key("ailmentResistances");
  intArray(json, c.ResistanceAilmentStatus.data(), BattleCharacterBase::AILMENT_COUNT);
  json.key("buffs");
  json.beginObject();
  json.key("attack");
  buffs(json, c.attackEnhanceEffects);
  json.key("guard");
  buffs(json, c.guardEnhanceEffects);
  json.endObject();
  json.key("enhancements");
  json.beginObject();
  // The enhancement fields as they are stored, given apart from the figures the methods return
  // above.
  const std::pair<const char*, int> enh[] = {{"power", c.PowerEnhancement},         {"vitality", c.VitalityEnhancement},
                                             {"magic", c.MagicEnhancement},         {"speed", c.SpeedEnhancement},
                                             {"dexterity", c.DexterityEnhancement}, {"evation", c.EvationEnhancement},
                                             {"maxHp", c.MaxHitPointEnhance},       {"maxMp", c.MaxMagicPointEnhance}};
  for (const auto& [k, v] : enh) {
    json.key(k);
    json.integer(v);
  }
  json.key("resistances");
  intArray(json, c.ResistanceAttackAttributeEnhance.data(), BattleCharacterBase::ATTRIBUTE_COUNT);
  json.endObject();
  json.key("alpha");
  json.number(c.imageAlpha);
  // A hero's place on the 2D screen: its slot, its mirrored picture, its command window's
  // corner (null for a monster).
  json.key("viewIndex");
  if (hero)
    json.integer(hero->viewIndex);
  else
    json.null();
  json.key("reverse");
  if (hero)
    json.boolean(hero->isCharacterImageReverse);
  else
    json.null();
  json.key("windowBase");
  if (hero) {
    // The casts cut any fraction, so the corner is written in whole numbers.
    const int base[] = {static_cast<int>(hero->commandSelectWindowBasePosition.X),
                        static_cast<int>(hero->commandSelectWindowBasePosition.Y)};
    intArray(json, base, 2);
  } else {
    json.null();
  }
  // Presence is looked up in the list of the combatant's own side. A hero taken out by a member
  // change is no longer found there, so it is written with left true although the object still
  // exists.
  const bool present = hero ? std::find(driver.playerData.begin(), driver.playerData.end(), hero) !=
                                  driver.playerData.end()
                            : std::find(driver.enemyMonsterData.begin(), driver.enemyMonsterData.end(), monster) !=
                                  driver.enemyMonsterData.end();
  json.key("left");
  json.boolean(!present);
  json.key("fading");
  const BattleViewer& v = *driver.battleViewer;
  // The lists are named for enemies, but heroes are looked up in them too, since the viewer is
  // also asked to fade heroes in and out.
  json.boolean(inList(v.fadeoutEnemyList, &c) || inList(v.fadeinEnemyList, &c));
  writeViewFields(json, c);
  json.endObject();
}

// Lists just the occupied cells of the target table, each with its row and column, so a reader
// must not take the order for a position. Without a viewer the result is an empty list and a null
// selection.
void writeCursor(Common::JsonWriter& json, const BattleSequenceManager& driver) {
  json.beginObject();
  json.key("cells");
  json.beginArray();
  const CommandTargetSelecter* cursor = driver.battleViewer ? &driver.battleViewer->commandTargetSelector : nullptr;
  if (cursor)
    for (int row = 0; row < CommandTargetSelecter::TableSize; ++row)
      for (int col = 0; col < CommandTargetSelecter::TableSize; ++col)
        if (const BattleCharacterBase* c =
                cursor->Table[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)]) {
          json.beginObject();
          json.key("id");
          json.string(driver.keyOf(c));
          json.key("row");
          json.integer(row);
          json.key("col");
          json.integer(col);
          json.endObject();
        }
  json.endArray();
  json.key("selected");
  if (const BattleCharacterBase* c = cursor ? cursor->CurrentSelectCharacter() : nullptr)
    json.string(driver.keyOf(c));
  else
    json.null();
  json.endObject();
}

// Describes the driver's last retargeting: who could be chosen, what was drawn and who is targeted
// afterwards.
void writeReTarget(Common::JsonWriter& json, const BattleSequenceManager& driver) {
  const BattleSequenceManager::ReTargetRecord& r = driver.lastReTarget();
  auto keys = [&](const std::vector<BattleCharacterBase*>& list) {
    json.beginArray();
    for (const BattleCharacterBase* c : list) json.string(driver.keyOf(c));
    json.endArray();
  };
  json.beginObject();
  json.key("needed");
  json.boolean(r.needed);
  json.key("candidates");
  keys(r.candidates);
  json.key("draw");
  // A negative draw stands for no draw and becomes null, while 0 is a real draw and is written as
  // 0.
  if (r.draw >= 0)
    json.integer(r.draw);
  else
    json.null();
  json.key("after");
  keys(r.after);
  json.endObject();
}

// The short form of a combatant, limited to its choice and targets. Skill and item are independent
// of the command name and null while none is selected.
void writeCommand(Common::JsonWriter& json, const BattleSequenceManager& driver, const BattleCharacterBase& c) {
  json.beginObject();
  json.key("key");
  json.string(driver.keyOf(&c));
  json.key("command");
  json.string(battleCommandTypeName(c.selectedBattleCommandType));
  json.key("skill");
  if (c.selectedSkill)
    json.string(c.selectedSkill->name);
  else
    json.null();
  json.key("item");
  if (c.selectedItem.item)
    json.string(c.selectedItem.item->name);
  else
    json.null();
  json.key("targets");
  json.beginArray();
  for (const BattleCharacterBase* t : c.targetCharacter) json.string(driver.keyOf(t));
  json.endArray();
  json.endObject();
}

// Matches a single ailment exactly. A combined value, or none at all, gives an empty string, so
// callers must pass one ailment at a time.
const char* ailmentName(std::int32_t status) {
  switch (status) {
    case StatusAilments::POISON:
      return "POISON";
    case StatusAilments::SLEEP:
      return "SLEEP";
    case StatusAilments::PARALYSIS:
      return "PARALYSIS";
    case StatusAilments::CONFUSION:
      return "CONFUSION";
    case StatusAilments::FASCINATION:
      return "FASCINATION";
    case StatusAilments::DOWN:
      return "DOWN";
    default:
      return "";
  }
}

// Heroes come first, then monsters, then the extra ones in the order given. Nothing is filtered: a
// combatant in extra that is still in a battle list is written twice.
void writeBattlers(Common::JsonWriter& json, const BattleSequenceManager& driver,
                   const std::vector<const BattleCharacterBase*>& extra) {
  json.beginArray();
  for (const BattlePlayerData* p : driver.playerData) writeBattler(json, driver, *p);
  for (const BattleEnemyData* m : driver.enemyMonsterData) writeBattler(json, driver, *m);
  for (const BattleCharacterBase* c : extra) writeBattler(json, driver, *c);
  json.endArray();
}

void writeRewards(Common::JsonWriter& json, const BattleSequenceManager& driver) {
  json.beginObject();
  json.key("exp");
  json.integer(driver.getExp);
  json.key("money");
  json.integer(driver.dropMoney);
  json.key("items");
  json.beginArray();
  for (const Common::Rom::Item* item : driver.DropItems) {
    json.beginObject();
    json.key("guid");
    // A null item keeps its place in the list with a null GUID and an empty name, so the number of
    // drops stays right.
    if (item)
      json.string(item->guId.ToString());
    else
      json.null();
    json.key("name");
    json.string(item ? item->name : std::string());
    json.endObject();
  }
  json.endArray();
  json.endObject();
}

// Adds its keys to the object the caller has open instead of starting one, so it can be called
// only between beginObject and endObject.
void writeViewEffects(Common::JsonWriter& json, const BattleSequenceManager& driver) {
  const BattleViewer& v = *driver.battleViewer;
  const auto keys = [&](const char* k, const std::vector<BattleCharacterBase*>& list) {
    json.key(k);
    json.beginArray();
    for (const BattleCharacterBase* c : list) json.string(driver.keyOf(c));
    json.endArray();
  };
  json.key("effects");
  json.beginObject();
  // The raw pointers are borrowed from the viewer for this call; an effect that is not loaded
  // gives a null pointer here.
  const std::tuple<const char*, const Engine::EffectDrawer*, const std::vector<BattleCharacterBase*>*> sides[] = {
      {"player", v.playerEffectDrawer.get(), &v.effectDrawTargetPlayerList},
      {"monster", v.monsterEffectDrawer.get(), &v.effectDrawTargetMonsterList}};
  for (const auto& [side, effect, targets] : sides) {
    json.key(side);
    json.beginObject();
    json.key("effect");
    if (effect && effect->rom)
      json.string(effect->rom->name);
    else
      json.null();
    json.key("ended");
    // A side without an effect counts as ended, so a reader waiting for both sides does not wait
    // on an absent one.
    json.boolean(!effect || effect->isEndPlaying);
    keys("targets", *targets);
    json.endObject();
  }
  json.endObject();
  keys("fadeOut", v.fadeoutEnemyList);
  keys("fadeIn", v.fadeinEnemyList);
}

// One snapshot of the driver, nested as view, menu, cursor, battlers, rewards, result screen and
// hits. The viewer and the result viewer must exist, since both are used without a test.
void BattleSequenceManager::writeState(Common::JsonWriter& json) const {
  json.beginObject();
  json.key("state");
  json.integer(static_cast<int>(battleState));
  json.key("stateName");
  json.string(battleStateName(battleState));
  json.key("stateFrames");
  json.number(battleStateFrameCount);
  json.key("turn");
  json.integer(turn_);
  json.key("result");
  json.string(battleResultName(battleResult));
  json.key("playing");
  json.boolean(isPlayingBattleEffect);
  json.key("drawing");
  json.boolean(isDrawingBattleScene);
  json.key("view");
  json.beginObject();
  json.key("form");
  json.string(battleViewer->formName());
  json.key("window");
  json.string(windowTypeName(battleViewer->displayWindow));
  json.key("message");
  json.string(battleViewer->displayMessageText);
  json.key("popups");
  writeDamageTexts(json, *battleViewer, [this](const BattleCharacterBase* c) { return keyOf(c); });
  writeViewEffects(json, *this);
  // Writes into the view object that is still open, so its keys must not clash with those written
  // above.
  battleViewer->writeViewState(json);
  json.endObject();
  json.key("menu");
  json.beginObject();
  json.key("state");
  json.string(selectBattleCommandStateName(battleCommandState));
  json.key("hero");
  if (commandSelectPlayer)
    json.string(keyOf(commandSelectPlayer));
  else
    json.null();
  // The list cursor of the shown list window (-1 on its cancel button); none while no list
  // shows.
  json.key("cursor");
  const ChoiceWindowDrawer* list = nullptr;
  // The shown window decides which of the three choice lists is read; for other windows the
  // pointer stays null and so does the cursor.
  switch (battleViewer->displayWindow) {
    case WindowType::PlayerCommandWindow:
      list = &battleViewer->battleCommandChoiceWindowDrawer;
      break;
    case WindowType::SkillListWindow:
      list = &battleViewer->skillSelectWindowDrawer;
      break;
    case WindowType::ItemListWindow:
      list = &battleViewer->itemSelectWindowDrawer;
      break;
    default:
      break;
  }
  if (!list)
    json.null();
  else
    json.integer(list->CurrentSelectItemType == ChoiceWindowDrawer::ItemType::Cancel ? -1
                                                                                     : list->CurrentSelectItemIndex());
  // The choosing hero's command, skill and item so far (names; none: not chosen) and the
  // candidates of its target choice.
  const BattlePlayerData* hero = commandSelectPlayer;
  // Takes a pointer so that nothing chosen (null) and a chosen record with an empty name (an empty
  // string) stay apart.
  const auto name = [&json](const std::string* text) {
    if (text)
      json.string(*text);
    else
      json.null();
  };
  json.key("command");
  name(hero && hero->selectedBattleCommand ? &hero->selectedBattleCommand->name : nullptr);
  json.key("skill");
  name(hero && hero->selectedSkill ? &hero->selectedSkill->name : nullptr);
  json.key("item");
  name(hero && hero->selectedItem.item ? &hero->selectedItem.item->name : nullptr);
  json.key("candidates");
  json.beginArray();
  // With no hero choosing, the array is still written but empty.
  if (hero)
    for (const BattleCharacterBase* c : hero->commandTargetList) json.string(keyOf(c));
  json.endArray();
  json.endObject();
  // This is the target table's cursor; the key of the same name inside menu is the position in a
  // list window.
  json.key("cursor");
  writeCursor(json, *this);
  json.key("battlers");
  writeBattlers(json, *this);
  json.key("rewards");
  writeRewards(json, *this);
  json.key("resultScreen");
  resultViewer->writeState(json);
  // The last action's weapon hits, so that a run can check a hit against its stats and rolls.
  json.key("hits");
  json.beginArray();
  for (const ActionHit& h : lastHits_) writeHit(json, h);
  json.endArray();
  // The key is missing when there is no event host or when it reports nothing to write, so that
  // such battles carry no empty entry.
  if (battleEvents && battleEvents->writesEventState()) {
    json.key("events");
    battleEvents->writeEventState(json);
  }
  json.endObject();
}

// Mixes what was stored at the hit with the target as it is now. If one action hits a target of
// 100 HP for 30 and then 20, both entries report 50 in hpAfter.
void writeHit(Common::JsonWriter& json, const BattleSequenceManager::ActionHit& h) {
  // The combatants live until the next start or release, which forgets the hits.
  const BattleCharacterBase& now = *h.target;
  json.beginObject();
  json.key("actor");
  json.string(h.actorKey);
  json.key("target");
  json.string(h.targetKey);
  json.key("damage");
  // A miss is written as 0 whatever the damage field holds.
  json.integer(h.missed ? 0 : h.damage);
  json.key("mpDamage");
  json.integer(0);
  json.key("critical");
  json.boolean(h.critical);
  json.key("miss");
  json.boolean(h.missed);
  json.key("hitRoll");
  // A negative roll marks one that was not made and becomes null; 0 is a possible roll. The spread
  // below follows the same rule.
  if (h.hitRoll >= 0)
    json.integer(h.hitRoll);
  else
    json.null();
  json.key("spread");
  if (h.spread >= 0)
    json.number(h.spread);
  else
    json.null();
  json.key("popups");
  json.beginArray();
  for (const auto& [type, text] : h.popups) {
    json.beginObject();
    json.key("type");
    // The hit stores the type as a plain number, so it is turned back into the enum to get its
    // name.
    json.string(damageTextTypeName(static_cast<BattleDamageTextInfo::TextType>(type)));
    json.key("text");
    json.string(text);
    json.endObject();
  }
  json.endArray();
  json.key("hpAfter");
  json.integer(now.HitPoint);
  json.key("mpAfter");
  json.integer(now.MagicPoint);
  json.key("ailmentsAfter");
  json.integer(now.Status);
  json.endObject();
}

// The key function is passed in so that this writer needs just the viewer and not the driver.
void writeDamageTexts(Common::JsonWriter& json, const BattleViewer& viewer,
                      const std::function<std::string(const BattleCharacterBase*)>& key) {
  // One flag for each entry of damageTextList in the same order, read by the same index below; the
  // list must not change in between.
  const std::vector<bool> shown = viewer.shownDamageTexts();
  json.beginArray();
  for (std::size_t i = 0; i < viewer.damageTextList.size(); ++i) {
    const BattleDamageTextInfo& info = viewer.damageTextList[i];
    json.beginObject();
    json.key("target");
    json.string(key(info.targetCharacter));
    json.key("type");
    json.string(damageTextTypeName(info.type));
    json.key("text");
    json.string(info.text);
    json.key("timers");
    json.beginArray();
    // A popup without textInfo gets an empty timer array, so the key is there in either case.
    if (info.textInfo)
      for (const BattleDamageTextInfo::CharacterInfo& c : *info.textInfo) json.number(c.timer);
    json.endArray();
    json.key("shown");
    json.boolean(shown[i]);
    json.endObject();
  }
  json.endArray();
}

// The draw holds a bare pointer to its combatant, so the caller supplies the key, or null for a
// draw made for nobody. Whether the value was forced is not written.
void writeDraw(Common::JsonWriter& json, const BattleRandom::Draw& d, const std::string* forKey) {
  json.beginObject();
  json.key("state");
  json.integer(d.state);
  json.key("purpose");
  json.string(randomPurposeName(d.purpose));
  json.key("for");
  if (forKey)
    json.string(*forKey);
  else
    json.null();
  json.key("kind");
  json.string(d.isDouble ? "NextDouble" : "Next");
  json.key("bound");
  // NextDouble has no bound: its record holds 0 there, which is written as null so that it is not
  // read as a limit.
  if (d.isDouble)
    json.null();
  else
    json.integer(d.bound);
  json.key("value");
  json.number(d.value);
  json.endObject();
}

}  // namespace Orvel::Battle
