/*
 * Converts the game-wide settings record to and from its binary payload, and lists its fields to a
 * FieldSink for display. The payload holds values without names or tags, so load and save must
 * visit the same fields in the same order; the step numbers in the two GameSettings bodies mark
 * the matching places. Glossary texts are driven by tables of member pointers that both directions
 * share, while nested records travel as chunks with their own load and save. Constructors supply
 * the defaults, which matter wherever load finds the optional tail of a payload absent. Loading
 * first empties the lists and name slots, because the read helpers append or fill in place.
 */
#include "data/game_settings.h"

#include <algorithm>

namespace Orvel::Common::Rom {

namespace {

using G = GameSettings::Glossary;
using Texts = std::string G::*;

// The glossary texts of the payload, step by step (the glossary has no payload of its own).
constexpr Texts kShopTexts[] = {&G::moneyName, &G::innOK,      &G::innCancel,     &G::notEnoughMoney, &G::buy,
                                &G::sell,      &G::shopCancel, &G::tradeComplete, &G::sellComplete};
// Step 10. The order of the entries is the order of the strings in the payload, and no count is
// stored. Adding, removing or moving an entry therefore shifts what is read for everything after
// it, even though load and save would still agree with each other.
constexpr Texts kMenuTexts[] = {&G::battle_result,
                                &G::saved,
                                &G::askOverwrite,
                                &G::askExitGame,
                                &G::decide,
                                &G::moveCursor,
                                &G::changeCharacter,
                                &G::changeSetting,
                                &G::close,
                                &G::dexterity,
                                &G::skillCostStr,
                                &G::noItem,
                                &G::expendableItem,
                                &G::weapon,
                                &G::attackPower,
                                &G::armor,
                                &G::defense,
                                &G::shield,
                                &G::evasion,
                                &G::head,
                                &G::accessory,
                                &G::holdNum,
                                &G::item,
                                &G::skill,
                                &G::equipment,
                                &G::status,
                                &G::save,
                                &G::exit,
                                &G::use,
                                &G::throwaway,
                                &G::level,
                                &G::hp,
                                &G::mp,
                                &G::ailments,
                                &G::normal,
                                &G::poison,
                                &G::dead,
                                &G::skillUser,
                                &G::noSkill,
                                &G::equipTarget,
                                &G::removeItem,
                                &G::nothing,
                                &G::showStatus,
                                &G::power,
                                &G::vitarity,
                                &G::magic,
                                &G::speed,
                                &G::exp,
                                &G::nextLevel,
                                &G::gameover};
// Step 12, stored between battleBgm and battleWinBgm. As with the other tables, the position of an
// entry decides which stored string it receives, not the name of the member.
constexpr Texts kBattleTexts[] = {
    &G::battle_attacktarget, &G::battle_target,   &G::battle_wait,    &G::battle_sleep,   &G::battle_paralysis,
    &G::battle_critical,     &G::battle_guard,    &G::battle_charge,  &G::battle_attack,  &G::battle_skill,
    &G::battle_item,         &G::battle_start,    &G::battle_win,     &G::battle_lose,    &G::battle_escape,
    &G::battle_get_money,    &G::battle_get_item, &G::battle_get_exp, &G::battle_levelup, &G::battle_escape_command,
    &G::battle_cancel,       &G::battle_miss,     &G::battle_back};
constexpr Texts kAnswerTexts[] = {&G::yes, &G::no};
// Step 18, directly after the description. The last entry, elementAttackPower, belongs to this run
// of strings by position, so it can't be moved to the table with the other attack texts without
// changing the format.
constexpr Texts kConfigTexts[] = {&G::message_moment,
                                  &G::message_fast,
                                  &G::message_normal,
                                  &G::message_slow,
                                  &G::config_memory,
                                  &G::config_not_memory,
                                  &G::bgm,
                                  &G::se,
                                  &G::message_speed,
                                  &G::cursor_position,
                                  &G::restore_defaults,
                                  &G::config,
                                  &G::elementAttackPower};
// Step 20: two strings between the dlcList GUIDs and subTitle.
constexpr Texts kSaveLabelTexts[] = {&G::money, &G::playTime};
// Step 21. The first entry, battle_result_continue, is separate from battle_result, which is
// stored much earlier in step 10.
constexpr Texts kAilmentTexts[] = {&G::battle_result_continue,
                                   &G::battle_poison,
                                   &G::battle_confusion,
                                   &G::battle_fascination,
                                   &G::battle_enemy_escape,
                                   &G::battle_recover_confusion,
                                   &G::battle_recover_dead,
                                   &G::battle_recover_fascination,
                                   &G::battle_recover_paralysis,
                                   &G::battle_recover_poison,
                                   &G::battle_recover_sleep,
                                   &G::battle_escape_failed,
                                   &G::battle_lv,
                                   &G::battle_exp};
// Step 33. The related text inventoryFullRemoveEquip is not listed because its place in the
// payload is later, after inventoryMax and the string variable names.
constexpr Texts kInventoryTexts[] = {&G::inventoryFull, &G::inventoryWitchItemThrowAway,
                                     &G::inventoryAllOfStackThrowAway, &G::inventoryAbandonItem};

// N is deduced from the table, so its length is the number of strings consumed: kAnswerTexts reads
// exactly two. Each string replaces the old text, which makes this fine to run on a glossary
// already in use.
template <std::size_t N>
void readTexts(BinaryReader& r, G& g, const Texts (&fields)[N]) {
  for (Texts f : fields) g.*f = r.ReadString();
}
// Mirror of readTexts. It writes no count, since the reader takes the length from the same table.
template <std::size_t N>
void writeTexts(BinaryWriter& w, const G& g, const Texts (&fields)[N]) {
  for (Texts f : fields) w.WriteString(g.*f);
}

// Appends to the list without clearing it, so the caller must empty the list first if it may hold
// entries from an earlier load.
void readGuids(BinaryReader& r, std::vector<Guid>& list) {
  readCounted(r, [&](std::int32_t) { list.push_back(Util::readGuid(r)); });
}
// The count comes first as a 32-bit integer, then the GUIDs in list order. An empty list is stored
// as a lone 0.
void writeGuids(BinaryWriter& w, const std::vector<Guid>& list) {
  w.WriteInt32(static_cast<std::int32_t>(list.size()));
  for (const Guid& g : list) w.WriteGuid(g);
}

// (index, name) pairs; an index outside the slots ends the list before its name.
void readNames(BinaryReader& r, std::vector<std::optional<std::string>>& names) {
  // The vector must already have its full size, because names are put into existing slots and
  // never appended. With n = 2 and the pairs (3, "Door") and (7, "Key"), slots 3 and 7 are set and
  // the others stay as they were. A repeated index keeps the later name.
  std::int32_t n = r.ReadInt32();
  // The second test ends the loop once no data is left, so a huge count in a damaged payload can't
  // keep it spinning. A negative count gives no iterations.
  for (std::int32_t i = 0; i < n && r.RemainingPresent() > 0; ++i) {
    std::int32_t index = r.ReadInt32();
    if (index < 0 || static_cast<std::size_t>(index) >= names.size()) break;
    names[static_cast<std::size_t>(index)] = r.ReadString();
  }
}
// Stores just the slots that have a name, so a mostly empty table stays small. The count has to
// precede the pairs, hence the separate counting pass: names in slots 0, 5 and 9 give the count 3,
// then three (index, name) pairs.
void writeNames(BinaryWriter& w, const std::vector<std::optional<std::string>>& names) {
  w.WriteInt32(static_cast<std::int32_t>(
      std::count_if(names.begin(), names.end(), [](const auto& n) { return n.has_value(); })));
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The test is for a missing name, not an empty one: a slot holding "" is counted above and
    // written here, so the two loops agree.
    if (!names[i]) continue;
    w.WriteInt32(static_cast<std::int32_t>(i));
    w.WriteString(*names[i]);
  }
}

// The elements have no names of their own, so each is passed with an empty one inside the named
// list.
void describeGuids(FieldSink& sink, std::string_view name, const std::vector<Guid>& list) {
  sink.beginList(name);
  for (const Guid& g : list) sink.guid("", g);
  sink.endList();
}

// Unset slots are skipped, which would lose the position of the rest, so each entry carries its
// slot index: names in slots 2 and 5 appear as two objects with index 2 and 5.
void describeNames(FieldSink& sink, std::string_view name, const std::vector<std::optional<std::string>>& names) {
  sink.beginList(name);
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (!names[i]) continue;
    sink.beginObject("");
    sink.integer("index", static_cast<std::int64_t>(i));
    sink.text("name", *names[i]);
    sink.endObject();
  }
  sink.endList();
}

// A nested record whose own GUID and name are not stored: shown by its fields alone.
void describeNested(FieldSink& sink, std::string_view name, const IChunk& nested) {
  sink.beginObject(name);
  nested.describe(sink);
  sink.endObject();
}

// Same framing as describeNested, for an icon reference, which the settings store inline through
// its own load and save and not through readChunk.
void describeIcon(FieldSink& sink, std::string_view name, const Icon::Ref& icon) {
  sink.beginObject(name);
  icon.describe(sink);
  sink.endObject();
}

// A battle preset: these five values, the look-at point at 0, the rest as constructed.
void preset(ThirdPersonCameraSettings& c, float xAngle, float yAngle, float distance, float fov, float height) {
  c.xAngle = xAngle;
  c.yAngle = yAngle;
  c.distance = distance;
  c.fov = fov;
  c.height = height;
  c.x = 0;
  c.y = 0;
}

}  // namespace

// ---------------------------------------------------------------- BattleCamera

GameSettings::BattleCamera::BattleCamera() {
  // The presets for normal and attackStart are equal, so an attack starts from the view of the
  // normal camera. The item pair repeats the skill pair, and the result pair is the one with
  // height 1. Arguments are x angle, y angle, distance, field of view and height, so normal is
  // -19, 339, 30, 7, 0.
  preset(start, -89, 0, 100, 3.5f, 0);
  preset(normal, -19, 339, 30, 7, 0);
  preset(attackStart, -19, 339, 30, 7, 0);
  preset(attackEnd, -35, 339, 32, 7, 0);
  preset(skillStart, -59, 284, 9, 15, 0);
  preset(skillEnd, 0, 180, 3.5f, 21, 0);
  preset(itemStart, -59, 284, 9, 15, 0);
  preset(itemEnd, 0, 180, 3.5f, 21, 0);
  preset(resultStart, -10, 180, 3, 21, 1);
  preset(resultEnd, 0, 180, 3.5f, 21, 1);
}

void GameSettings::BattleCamera::load(BinaryReader& r) {
  // Each camera is a chunk of its own. The list holds pointers so that the members themselves are
  // filled; save must name the ten cameras in this same order.
  for (ThirdPersonCameraSettings* c : {&start, &normal, &attackStart, &attackEnd, &skillStart, &skillEnd, &itemStart,
                                       &itemEnd, &resultStart, &resultEnd})
    readChunk(r, *c);
  // The five times are stored together before the five tweens, not as a time and tween per phase,
  // so a new phase can't simply be added as a pair at the end of one group.
  startTime = r.ReadInt32();
  attackTime = r.ReadInt32();
  skillTime = r.ReadInt32();
  itemTime = r.ReadInt32();
  resultTime = r.ReadInt32();
  startTween = readEnum<TweenType>(r);
  attackTween = readEnum<TweenType>(r);
  skillTween = readEnum<TweenType>(r);
  itemTween = readEnum<TweenType>(r);
  resultTween = readEnum<TweenType>(r);
}

void GameSettings::BattleCamera::save(BinaryWriter& w) {
  // Must stay in step with the list in load. A swap made on one side alone would still read
  // without complaint, as the chunks have the same type, but would exchange the cameras.
  for (ThirdPersonCameraSettings* c : {&start, &normal, &attackStart, &attackEnd, &skillStart, &skillEnd, &itemStart,
                                       &itemEnd, &resultStart, &resultEnd})
    writeChunk(w, *c);
  w.WriteInt32(startTime);
  w.WriteInt32(attackTime);
  w.WriteInt32(skillTime);
  w.WriteInt32(itemTime);
  w.WriteInt32(resultTime);
  writeEnum(w, startTween);
  writeEnum(w, attackTween);
  writeEnum(w, skillTween);
  writeEnum(w, itemTween);
  writeEnum(w, resultTween);
}

// Follows the payload order. Tweens are shown as their numeric values, cast because the sink takes
// integers.
void GameSettings::BattleCamera::describe(FieldSink& sink) const {
  describeNested(sink, "start", start);
  describeNested(sink, "normal", normal);
  describeNested(sink, "attackStart", attackStart);
  describeNested(sink, "attackEnd", attackEnd);
  describeNested(sink, "skillStart", skillStart);
  describeNested(sink, "skillEnd", skillEnd);
  describeNested(sink, "itemStart", itemStart);
  describeNested(sink, "itemEnd", itemEnd);
  describeNested(sink, "resultStart", resultStart);
  describeNested(sink, "resultEnd", resultEnd);
  sink.integer("startTime", startTime);
  sink.integer("attackTime", attackTime);
  sink.integer("skillTime", skillTime);
  sink.integer("itemTime", itemTime);
  sink.integer("resultTime", resultTime);
  sink.integer("startTween", static_cast<std::int32_t>(startTween));
  sink.integer("attackTween", static_cast<std::int32_t>(attackTween));
  sink.integer("skillTween", static_cast<std::int32_t>(skillTween));
  sink.integer("itemTween", static_cast<std::int32_t>(itemTween));
  sink.integer("resultTween", static_cast<std::int32_t>(resultTween));
}

// ---------------------------------------------------------------- ExportSettings

void GameSettings::ExportSettings::Backup::load(BinaryReader& r) {
  // Five plain strings with no count, in the order that save writes them. They sit in a chunk of
  // their own inside the export settings.
  exportDestination = r.ReadString();
  exportFileName = r.ReadString();
  authorId = r.ReadString();
  authorName = r.ReadString();
  comment = r.ReadString();
}

void GameSettings::ExportSettings::Backup::save(BinaryWriter& w) {
  w.WriteString(exportDestination);
  w.WriteString(exportFileName);
  w.WriteString(authorId);
  w.WriteString(authorName);
  w.WriteString(comment);
}

void GameSettings::ExportSettings::Backup::describe(FieldSink& sink) const {
  sink.text("exportDestination", exportDestination);
  sink.text("exportFileName", exportFileName);
  sink.text("authorId", authorId);
  sink.text("authorName", authorName);
  sink.text("comment", comment);
}

void GameSettings::ExportSettings::load(BinaryReader& r) {
  // Fields of the mobile and windows groups are mixed in the payload: visibleVirtualPad follows
  // the windows icon path, and the two Steam fields come after the backup chunk. Reading one group
  // completely before the other would put values into the wrong members.
  mobile.exportDestination = r.ReadString();
  mobile.companyName = r.ReadString();
  mobile.productName = r.ReadString();
  mobile.applicationIdentifier = r.ReadString();
  windows.exportDestination = r.ReadString();
  windows.iconPath = r.ReadString();
  mobile.visibleVirtualPad = r.ReadBoolean();
  readChunk(r, backup);
  windows.useSteamNet = r.ReadBoolean();
  windows.steamAppId = r.ReadInt32();
}

// Repeats the mixed order of load line by line, so that the booleans, strings and backup chunk
// fall at the same positions.
void GameSettings::ExportSettings::save(BinaryWriter& w) {
  w.WriteString(mobile.exportDestination);
  w.WriteString(mobile.companyName);
  w.WriteString(mobile.productName);
  w.WriteString(mobile.applicationIdentifier);
  w.WriteString(windows.exportDestination);
  w.WriteString(windows.iconPath);
  w.WriteBoolean(mobile.visibleVirtualPad);
  writeChunk(w, backup);
  w.WriteBoolean(windows.useSteamNet);
  w.WriteInt32(windows.steamAppId);
}

// Grouped by platform for the reader, so this order differs from the payload: visibleVirtualPad is
// listed with mobile although it is stored after two windows strings. Don't use it as a guide to
// the format.
void GameSettings::ExportSettings::describe(FieldSink& sink) const {
  sink.beginObject("mobile");
  sink.text("exportDestination", mobile.exportDestination);
  sink.text("companyName", mobile.companyName);
  sink.text("productName", mobile.productName);
  sink.text("applicationIdentifier", mobile.applicationIdentifier);
  sink.boolean("visibleVirtualPad", mobile.visibleVirtualPad);
  sink.endObject();
  sink.beginObject("windows");
  sink.text("exportDestination", windows.exportDestination);
  sink.text("iconPath", windows.iconPath);
  sink.boolean("useSteamNet", windows.useSteamNet);
  sink.integer("steamAppId", windows.steamAppId);
  sink.endObject();
  describeNested(sink, "backup", backup);
}

// ---------------------------------------------------------------- SystemGraphics

GameSettings::SystemGraphics::SystemGraphics()
    : menuSelected(*Guid::Parse("5d558bfc-3e58-49ed-96b4-8ccbb216431a")),
      menuSelectable(*Guid::Parse("f8dccb3a-eee5-4b5f-888f-e2f1e31738b1")),
      battleMessage(*Guid::Parse("7ad48689-9bf1-48a3-8892-a75df6ffce4d")),
      battleSkillItemList(*Guid::Parse("3632255d-dc2e-43d4-a31d-5a71d1434b10")),
      battleCommands2D(*Guid::Parse("89e017db-f483-4916-b523-d151be406b2c")),
      battleCommands3D(*Guid::Parse("3f20ff7d-b860-47ff-91c8-491fa362cadb")),
      battleStatus3D(*Guid::Parse("43a77fae-6682-43a1-9f21-01659ac17ac7")) {}

void GameSettings::SystemGraphics::load(BinaryReader& r) {
  menuSelectable = Util::readGuid(r);  // stored before menuSelected
  menuSelected = Util::readGuid(r);
  battleMessage = Util::readGuid(r);
  battleSkillItemList = Util::readGuid(r);
  battleCommands2D = Util::readGuid(r);
  // The last two GUIDs are optional as a pair. A payload that stops after battleCommands2D leaves
  // both members as they are, which on a fresh record means the ids set by the constructor. A
  // single test covers both because save writes them together.
  if (r.Remaining() > 0) {
    battleCommands3D = Util::readGuid(r);
    battleStatus3D = Util::readGuid(r);
  }
}

// Writes all seven ids without condition, so a record loaded from a payload of five ids gains the
// two 3D ones when saved again.
void GameSettings::SystemGraphics::save(BinaryWriter& w) {
  w.WriteGuid(menuSelectable);
  w.WriteGuid(menuSelected);
  w.WriteGuid(battleMessage);
  w.WriteGuid(battleSkillItemList);
  w.WriteGuid(battleCommands2D);
  w.WriteGuid(battleCommands3D);
  w.WriteGuid(battleStatus3D);
}

// Lists menuSelectable before menuSelected, as the payload does and unlike the constructor's
// initialiser list.
void GameSettings::SystemGraphics::describe(FieldSink& sink) const {
  sink.guid("menuSelectable", menuSelectable);
  sink.guid("menuSelected", menuSelected);
  sink.guid("battleMessage", battleMessage);
  sink.guid("battleSkillItemList", battleSkillItemList);
  sink.guid("battleCommands2D", battleCommands2D);
  sink.guid("battleCommands3D", battleCommands3D);
  sink.guid("battleStatus3D", battleStatus3D);
}

// ---------------------------------------------------------------- GameSettings

GameSettings::GameSettings()
    : title(std::make_unique<TitleScreen>(this)),
      glossary(std::make_unique<Glossary>()),
      damageNumColors{xna::Color::White, xna::Color::Orchid, xna::Color::Red, xna::Color(191, 191, 255, 255),
                      xna::Color::LightGreen} {
  // Gives the three name tables their full size, which readNames relies on when it checks an
  // index.
  resetSwVarNames();
  // The three default icons share one sheet and differ in the first number after it: 6, 1 and 0.
  // They remain in use when load finds no icon data.
  const Guid sheet = *Guid::Parse("2df74ef4-0b65-4223-9ce8-ae471aa76a5b");
  escapeIcon = {sheet, 6, 0};
  returnIcon = {sheet, 1, 0};
  newItemIcon = {sheet, 0, 0};
}

// Generated here, where the types owned through unique_ptr are complete, as their deletion
// requires.
GameSettings::~GameSettings() = default;

// assign both sets the length and wipes old names, so afterwards each table has its fixed number
// of slots, all unset. The constructor and load both use it.
void GameSettings::resetSwVarNames() {
  switchNames.assign(MAX_SWITCH, std::nullopt);
  variableNames.assign(MAX_VARIABLE, std::nullopt);
  strVariableNames.assign(MAX_STR_VARIABLE, std::nullopt);
}

// Reads the fields in strict payload order after the RomItem part. Most values are simply
// overwritten, but lists need the clearing below. The glossary and title objects are kept and
// refilled, so pointers to them stay valid.
void GameSettings::load(BinaryReader& r) {
  RomItem::load(r);
  // A fresh record's lists, so that reading into a used record (a copy) does not append.
  party.clear();
  items.clear();
  // Names are stored sparsely, so a slot missing from the payload would otherwise keep its name
  // from an earlier load.
  resetSwVarNames();
  tpCameraPresets.clear();
  fpCameraPresets.clear();
  commonEvents.clear();
  notAllowExportResources.clear();
  battleEvents.clear();
  Glossary& g = *glossary;

  readGuids(r, party);                // 1
  // Each item is a GUID followed by its amount. Order and repeated GUIDs are kept as stored;
  // stacks are not merged here.
  readCounted(r, [&](std::int32_t) {  // 2
    ItemStack stack;
    stack.guid = Util::readGuid(r);
    stack.num = r.ReadInt32();
    items.push_back(stack);
  });
  money = r.ReadInt32();  // 3
  startX = r.ReadInt32();
  startY = r.ReadInt32();
  startMap = Util::readGuid(r);
  readNames(r, switchNames);                                                                                 // 4
  readNames(r, variableNames);                                                                               // 5
  // Looping over member addresses keeps the six GUIDs in one visible order, which the matching
  // list in save repeats.
  for (Guid* f : {&messageWindow, &selectedBox, &worldMapCursor, &pageIcon, &scrollIcon, &equipEffectIcon})  // 6
    *f = Util::readGuid(r);
  readTexts(r, g, kShopTexts);          // 7
  // The count in the payload may differ from the number of slots. A shorter list leaves the
  // remaining attribute names untouched, since this container is not cleared at the start.
  readCounted(r, [&](std::int32_t i) {  // 8
    std::string text = r.ReadString();
    // Beyond the fixed slots: read and dropped, so that later fields stay in place.
    if (static_cast<std::size_t>(i) < g.attrNames.size()) g.attrNames[static_cast<std::size_t>(i)] = std::move(text);
  });
  route = Util::readGuid(r);                                                              // 9
  readTexts(r, g, kMenuTexts);                                                            // 10
  battleBgm = Util::readGuid(r);                                                          // 11
  readTexts(r, g, kBattleTexts);                                                          // 12
  for (Guid* f : {&battleWinBgm, &gameoverBgm, &seBuy, &seCancel, &seDecide, &seSelect})  // 13
    *f = Util::readGuid(r);
  // One stored GUID serves both sounds for now. If the payload also has a GUID for seSkill, step
  // 24 replaces it; otherwise skills keep the sound of items. The assignment must therefore come
  // before that later read.
  seItem = seSkill = Util::readGuid(r);  // 14
  seLevelUp = Util::readGuid(r);         // 15
  menuWindow = Util::readGuid(r);
  choicesWindow = Util::readGuid(r);
  // The existing title object is filled in place. Its back pointer is then set to this record, so
  // that it refers to its actual owner whatever it held before.
  readChunk(r, *title);  // 16
  title->gs = this;
  readTexts(r, g, kAnswerTexts);  // 17
  description = r.ReadString();
  readTexts(r, g, kConfigTexts);  // 18
  // This list is emptied here and not with the others at the top, because the duplicate check
  // below compares against its contents.
  dlcList.clear();                // 19
  readCounted(r, [&](std::int32_t) {
    Guid pack = Util::readGuid(r);
    // Keeps the first occurrence and the stored order: A, B, A becomes A, B. A repeated GUID is
    // still consumed from the payload, so the following texts stay aligned.
    if (std::find(dlcList.begin(), dlcList.end(), pack) == dlcList.end()) dlcList.push_back(pack);
  });
  readTexts(r, g, kSaveLabelTexts);  // 20
  subTitle = r.ReadString();
  readTexts(r, g, kAilmentTexts);  // 21
  seEscape = Util::readGuid(r);    // 22
  seDefeat = Util::readGuid(r);
  innJingle = Util::readGuid(r);
  gameFont = r.ReadString();
  g.saveData = r.ReadString();
  readChunk(r, tpCamera);  // 23
  readChunk(r, fpCamera);
  // A third-person preset is a name followed by one camera chunk that is always present, so
  // tpPreset is never null after loading. The preset is moved into the list because it owns its
  // cameras through unique_ptr.
  readCounted(r, [&](std::int32_t) {
    CameraPreset preset;
    preset.name = r.ReadString();
    preset.tpPreset = std::make_unique<ThirdPersonCameraSettings>();
    readChunk(r, *preset.tpPreset);
    tpCameraPresets.push_back(std::move(preset));
  });
  readCounted(r, [&](std::int32_t) {
    CameraPreset preset;
    preset.name = r.ReadString();
    // In first-person presets the third-person part is optional and announced by this flag. Its
    // chunk comes before the first-person one, which is always present. With the flag false,
    // tpPreset stays null and the next chunk is already fpPreset.
    if (r.ReadBoolean()) {
      preset.tpPreset = std::make_unique<ThirdPersonCameraSettings>();
      readChunk(r, *preset.tpPreset);
    }
    preset.fpPreset = std::make_unique<FirstPersonCameraSettings>();
    readChunk(r, *preset.fpPreset);
    fpCameraPresets.push_back(std::move(preset));
  });
  controlMode = readEnum<ControlMode>(r);  // 24
  battleType = readEnum<BattleType>(r);
  // If the payload ends here, seSkill keeps the value copied from seItem in step 14.
  if (r.Remaining() > 0) seSkill = Util::readGuid(r);
  // The three icons are present together or not at all; without them the record keeps the icons it
  // already has. They are read directly, without a chunk around them, so their own load must
  // consume exactly what their save wrote.
  if (r.Remaining() > 0) {  // 25
    escapeIcon.load(r);
    returnIcon.load(r);
    newItemIcon.load(r);
  }
  readChunk(r, battleCamera);  // 26
  vrEnabled = r.ReadBoolean();
  readGuids(r, commonEvents);     // 27
  allowExport = r.ReadBoolean();  // 28
  readGuids(r, notAllowExportResources);
  screenWidth = r.ReadInt32();  // 29
  screenHeight = r.ReadInt32();
  gridMode = readEnum<GridMode>(r);
  // The nested record brings its own backup chunk, so chunks are nested two deep at this point.
  readChunk(r, exportSettings);     // 30
  seTextInput = Util::readGuid(r);  // 31
  seTextDelete = Util::readGuid(r);
  // The values are dropped, but the reads are needed to reach the inventory texts. Since save
  // writes empty strings in their place, whatever stood here does not survive a load and save.
  for (int i = 0; i < 4; ++i) r.ReadString();  // 32, unused
  readTexts(r, g, kInventoryTexts);            // 33
  inventoryMax = r.ReadInt32();
  // Uses the same sparse form as the switch and variable names, but is stored far from them, so
  // all three tables must have been reset beforehand.
  readNames(r, strVariableNames);               // 34
  g.inventoryFullRemoveEquip = r.ReadString();  // 35
  defaultBgmVolume = r.ReadInt32();
  defaultSeVolume = r.ReadInt32();
  gameFontUseOldMethod = r.ReadBoolean();
  readChunk(r, systemGraphics);         // 36
  readGuids(r, battleEvents);           // 37
  g.nowLoading = r.ReadString();        // 38
  readCounted(r, [&](std::int32_t i) {  // 39
    // Separate declarators are evaluated from left to right, which fixes the byte order as red,
    // green, blue, alpha. Putting the four reads straight into the Color call would leave their
    // order to the compiler, as function arguments have no fixed order.
    std::uint8_t red = r.ReadByte(), green = r.ReadByte(), blue = r.ReadByte(), alpha = r.ReadByte();
    // Beyond the fixed slots: read and dropped.
    if (static_cast<std::size_t>(i) < damageNumColors.size())
      damageNumColors[static_cast<std::size_t>(i)] = xna::Color(red, green, blue, alpha);
  });
}

// Counterpart of load, written in full each time: the parts that load treats as optional are
// always included. A change to the order, type or number of fields has to be made in both methods.
void GameSettings::save(BinaryWriter& w) {
  RomItem::save(w);
  const Glossary& g = *glossary;

  writeGuids(w, party);                                   // 1
  w.WriteInt32(static_cast<std::int32_t>(items.size()));  // 2
  for (const ItemStack& stack : items) {
    w.WriteGuid(stack.guid);
    w.WriteInt32(stack.num);
  }
  w.WriteInt32(money);  // 3
  w.WriteInt32(startX);
  w.WriteInt32(startY);
  w.WriteGuid(startMap);
  // Unset switches are left out, and load restores them as unset because it resets the table
  // first.
  writeNames(w, switchNames);                                                                                      // 4
  writeNames(w, variableNames);                                                                                    // 5
  for (const Guid* f : {&messageWindow, &selectedBox, &worldMapCursor, &pageIcon, &scrollIcon, &equipEffectIcon})  // 6
    w.WriteGuid(*f);
  writeTexts(w, g, kShopTexts);                                 // 7
  // All attribute slots are written, including empty ones, since the reader assigns them by
  // position and not by a stored index.
  w.WriteInt32(static_cast<std::int32_t>(g.attrNames.size()));  // 8
  for (const std::string& name : g.attrNames) w.WriteString(name);
  w.WriteGuid(route);                                                                           // 9
  writeTexts(w, g, kMenuTexts);                                                                 // 10
  w.WriteGuid(battleBgm);                                                                       // 11
  writeTexts(w, g, kBattleTexts);                                                               // 12
  for (const Guid* f : {&battleWinBgm, &gameoverBgm, &seBuy, &seCancel, &seDecide, &seSelect})  // 13
    w.WriteGuid(*f);
  // Just the item sound is stored at this point. The skill sound follows in step 24, where load
  // lets it replace the copy it made from this value.
  w.WriteGuid(seItem);     // 14
  w.WriteGuid(seLevelUp);  // 15
  w.WriteGuid(menuWindow);
  w.WriteGuid(choicesWindow);
  writeChunk(w, *title);           // 16
  writeTexts(w, g, kAnswerTexts);  // 17
  w.WriteString(description);
  writeTexts(w, g, kConfigTexts);     // 18
  // Written as it stands in memory, without a check for duplicates; load drops repeats when it
  // reads the list back.
  writeGuids(w, dlcList);             // 19
  writeTexts(w, g, kSaveLabelTexts);  // 20
  w.WriteString(subTitle);
  writeTexts(w, g, kAilmentTexts);  // 21
  w.WriteGuid(seEscape);            // 22
  w.WriteGuid(seDefeat);
  w.WriteGuid(innJingle);
  w.WriteString(gameFont);
  w.WriteString(g.saveData);
  writeChunk(w, tpCamera);  // 23
  writeChunk(w, fpCamera);
  w.WriteInt32(static_cast<std::int32_t>(tpCameraPresets.size()));
  for (CameraPreset& preset : tpCameraPresets) {
    w.WriteString(preset.name);
    // The reader expects a chunk after each name and has no flag to skip it, so something must be
    // written even when the part is null. After a reload such a preset holds a default camera
    // instead of null.
    ThirdPersonCameraSettings blank;  // a preset without its part is written with defaults
    writeChunk(w, preset.tpPreset ? *preset.tpPreset : blank);
  }
  w.WriteInt32(static_cast<std::int32_t>(fpCameraPresets.size()));
  for (CameraPreset& preset : fpCameraPresets) {
    w.WriteString(preset.name);
    // The flag must agree with the chunk that follows. A preset with just a first-person part is
    // written as name, false, first-person chunk; one with both parts as name, true, third-person
    // chunk, first-person chunk.
    w.WriteBoolean(preset.tpPreset != nullptr);
    if (preset.tpPreset) writeChunk(w, *preset.tpPreset);
    FirstPersonCameraSettings blank;
    // Unlike the third-person part, this one has no flag, so a null part is replaced by a default
    // camera.
    writeChunk(w, preset.fpPreset ? *preset.fpPreset : blank);
  }
  writeEnum(w, controlMode);  // 24
  writeEnum(w, battleType);
  // Stored even when it equals seItem, so a reload gives back the exact pair of sounds.
  w.WriteGuid(seSkill);
  escapeIcon.save(w);  // 25
  returnIcon.save(w);
  newItemIcon.save(w);
  writeChunk(w, battleCamera);  // 26
  w.WriteBoolean(vrEnabled);
  writeGuids(w, commonEvents);  // 27
  w.WriteBoolean(allowExport);  // 28
  writeGuids(w, notAllowExportResources);
  w.WriteInt32(screenWidth);  // 29
  w.WriteInt32(screenHeight);
  writeEnum(w, gridMode);
  writeChunk(w, exportSettings);  // 30
  w.WriteGuid(seTextInput);       // 31
  w.WriteGuid(seTextDelete);
  // Holds the place of the four strings that load discards. Without them the first four inventory
  // texts would be swallowed instead.
  for (int i = 0; i < 4; ++i) w.WriteString("");  // 32
  writeTexts(w, g, kInventoryTexts);              // 33
  w.WriteInt32(inventoryMax);
  writeNames(w, strVariableNames);            // 34
  w.WriteString(g.inventoryFullRemoveEquip);  // 35
  w.WriteInt32(defaultBgmVolume);
  w.WriteInt32(defaultSeVolume);
  w.WriteBoolean(gameFontUseOldMethod);
  writeChunk(w, systemGraphics);                                    // 36
  writeGuids(w, battleEvents);                                      // 37
  w.WriteString(g.nowLoading);                                      // 38
  // The count lets load tell how many colours follow, whatever its own number of slots.
  w.WriteInt32(static_cast<std::int32_t>(damageNumColors.size()));  // 39
  for (xna::Color c : damageNumColors) {
    // The bytes go out as R, G, B, A, matching the reads in load. The default Color(191, 191, 255,
    // 255) is stored as those four bytes in that order.
    w.WriteByte(c.R);
    w.WriteByte(c.G);
    w.WriteByte(c.B);
    w.WriteByte(c.A);
  }
}

// Read-only listing in the order of the payload, except that the glossary is moved to the end. The
// four placeholder strings of step 32 don't appear because they have no member behind them.
void GameSettings::describe(FieldSink& sink) const {
  describeGuids(sink, "party", party);
  sink.beginList("items");
  for (const ItemStack& stack : items) {
    sink.beginObject("");
    sink.guid("guid", stack.guid);
    sink.integer("num", stack.num);
    sink.endObject();
  }
  sink.endList();
  sink.integer("money", money);
  sink.integer("startX", startX);
  sink.integer("startY", startY);
  sink.guid("startMap", startMap);
  describeNames(sink, "switchNames", switchNames);
  describeNames(sink, "variableNames", variableNames);
  sink.guid("messageWindow", messageWindow);
  sink.guid("selectedBox", selectedBox);
  sink.guid("worldMapCursor", worldMapCursor);
  sink.guid("pageIcon", pageIcon);
  sink.guid("scrollIcon", scrollIcon);
  sink.guid("equipEffectIcon", equipEffectIcon);
  sink.guid("route", route);
  sink.guid("battleBgm", battleBgm);
  sink.guid("battleWinBgm", battleWinBgm);
  sink.guid("gameoverBgm", gameoverBgm);
  sink.guid("seBuy", seBuy);
  sink.guid("seCancel", seCancel);
  sink.guid("seDecide", seDecide);
  sink.guid("seSelect", seSelect);
  sink.guid("seItem", seItem);
  sink.guid("seLevelUp", seLevelUp);
  sink.guid("menuWindow", menuWindow);
  sink.guid("choicesWindow", choicesWindow);
  describeNested(sink, "title", *title);
  sink.text("description", description);
  describeGuids(sink, "dlcList", dlcList);
  sink.text("subTitle", subTitle);
  sink.guid("seEscape", seEscape);
  sink.guid("seDefeat", seDefeat);
  sink.guid("innJingle", innJingle);
  sink.text("gameFont", gameFont);
  describeNested(sink, "tpCamera", tpCamera);
  describeNested(sink, "fpCamera", fpCamera);
  // Both preset lists have the same type, so one loop serves them, and comparing the address tells
  // which name to print.
  for (const auto* presets : {&tpCameraPresets, &fpCameraPresets}) {
    sink.beginList(presets == &tpCameraPresets ? "tpCameraPresets" : "fpCameraPresets");
    for (const CameraPreset& preset : *presets) {
      sink.beginObject("");
      sink.text("name", preset.name);
      // A missing part is left out here, whereas save puts a default camera in its place. The
      // listing thus shows what is in memory, not what would be stored.
      if (preset.tpPreset) describeNested(sink, "tpPreset", *preset.tpPreset);
      if (preset.fpPreset) describeNested(sink, "fpPreset", *preset.fpPreset);
      sink.endObject();
    }
    sink.endList();
  }
  // Enums are listed by number, the sink having no notion of their names here.
  sink.integer("controlMode", static_cast<std::int32_t>(controlMode));
  sink.integer("battleType", static_cast<std::int32_t>(battleType));
  sink.guid("seSkill", seSkill);
  describeIcon(sink, "escapeIcon", escapeIcon);
  describeIcon(sink, "returnIcon", returnIcon);
  describeIcon(sink, "newItemIcon", newItemIcon);
  describeNested(sink, "battleCamera", battleCamera);
  sink.boolean("vrEnabled", vrEnabled);
  describeGuids(sink, "commonEvents", commonEvents);
  sink.boolean("allowExport", allowExport);
  describeGuids(sink, "notAllowExportResources", notAllowExportResources);
  sink.integer("screenWidth", screenWidth);
  sink.integer("screenHeight", screenHeight);
  sink.integer("gridMode", static_cast<std::int32_t>(gridMode));
  describeNested(sink, "exportSettings", exportSettings);
  sink.guid("seTextInput", seTextInput);
  sink.guid("seTextDelete", seTextDelete);
  sink.integer("inventoryMax", inventoryMax);
  // The slot index is part of each entry, so the names can be matched to their variables despite
  // the gaps.
  describeNames(sink, "strVariableNames", strVariableNames);
  sink.integer("defaultBgmVolume", defaultBgmVolume);
  sink.integer("defaultSeVolume", defaultSeVolume);
  sink.boolean("gameFontUseOldMethod", gameFontUseOldMethod);
  describeNested(sink, "systemGraphics", systemGraphics);
  describeGuids(sink, "battleEvents", battleEvents);
  sink.beginList("damageNumColors");
  // Channels are named one by one, which makes the listing independent of how the colour is packed
  // in memory.
  for (xna::Color c : damageNumColors) {
    sink.beginObject("");
    sink.integer("R", c.R);
    sink.integer("G", c.G);
    sink.integer("B", c.B);
    sink.integer("A", c.A);
    sink.endObject();
  }
  sink.endList();
  // The interface texts are spread through the payload; shown together.
  sink.beginObject("glossary");
  glossary->describe(sink);
  sink.endObject();
}

}  // namespace Orvel::Common::Rom
