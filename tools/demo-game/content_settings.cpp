// The demo game's project settings: title screen, interface texts, system windows, icons,
// sounds and music, the starting party.
#include "content_settings.h"

#include <map>
#include <stdexcept>
#include <string_view>

#include "content_maps.h"
#include "content_resources.h"
#include "content_rules.h"
#include "data/game_settings.h"

namespace demo_game {

using namespace Orvel::Common;
using Rom::GameSettings;

namespace {

// Every interface text, by its field name.
const std::map<std::string_view, std::string_view>& glossaryTexts() {
  // The map is built once, on the first call, and later calls share it. Its string views point at
  // literals, so they stay valid for the whole run. Keys must match the field names letter for
  // letter, "vitarity" included, because the lookup in fillGlossary uses the field's own spelling.
  // A key that matches no field is simply not looked up. Numbers in braces are argument positions
  // and are stored as they stand: "battle_attack" uses {0} for the attacker and {2} for the target
  // and skips {1}, so don't close such gaps by renumbering.
  static const std::map<std::string_view, std::string_view> texts = {
      {"moneyName", "G"},
      {"innOK", "Stay the night"},
      {"innCancel", "Leave"},
      {"notEnoughMoney", "You don't have enough money."},
      {"buy", "Buy"},
      {"sell", "Sell"},
      {"shopCancel", "Leave"},
      {"tradeComplete", "You bought {0}. Thank you!"},
      {"sellComplete", "You sold {0}."},
      {"noItem", "No items"},
      {"expendableItem", "Consumable"},
      {"weapon", "Weapon"},
      {"attackPower", "Attack"},
      {"armor", "Armour"},
      {"defense", "Defence"},
      {"shield", "Shield"},
      {"evasion", "Evasion"},
      {"head", "Head"},
      {"accessory", "Accessory"},
      {"holdNum", "Owned"},
      {"item", "Items"},
      {"skill", "Skills"},
      {"equipment", "Equip"},
      {"status", "Status"},
      {"save", "Save"},
      {"exit", "Quit"},
      {"use", "Use"},
      {"throwaway", "Discard"},
      {"level", "Level"},
      {"hp", "HP"},
      {"mp", "MP"},
      {"ailments", "Condition"},
      {"normal", "Normal"},
      {"poison", "Poison"},
      {"dead", "Fallen"},
      {"skillUser", "User"},
      {"noSkill", "No skills"},
      {"equipTarget", "Equip whom?"},
      {"removeItem", "Remove"},
      {"nothing", "(none)"},
      {"showStatus", "Status"},
      {"power", "Power"},
      {"vitarity", "Vitality"},
      {"magic", "Magic"},
      {"speed", "Speed"},
      {"exp", "EXP"},
      {"levelGrowthRate", ""},  // not stored
      {"nextLevel", "To next level"},
      {"gameover", "The lanterns have gone out..."},
      {"battle_attacktarget", "Attack whom?"},
      {"battle_target", "Choose a target"},
      {"battle_wait", "{0} is watching closely."},
      {"battle_sleep", "{0} is fast asleep."},
      {"battle_paralysis", "{0} cannot move!"},
      {"battle_critical", "{0} lands a critical hit on {2}!"},
      {"battle_guard", "{0} is on guard."},
      {"battle_charge", "{0} gathers strength."},
      {"battle_attack", "{0} attacks {2}!"},
      {"battle_skill", "{0} uses {1}!"},
      {"battle_item", "{0} uses {1}!"},
      {"battle_start", "Monsters appear!"},
      {"battle_win", "Victory!"},
      {"battle_lose", "The party has fallen..."},
      {"battle_escape", "The party got away!"},
      {"battle_get_money", "Found {0} G."},
      {"battle_get_item", "Found {0}!"},
      {"battle_get_exp", "Gained {0} EXP."},
      {"battle_levelup", "LEVEL UP!"},
      {"battle_escape_command", "Run"},
      {"battle_cancel", "Cancel"},
      {"battle_miss", "Miss"},
      {"battle_back", "Back"},
      {"battle_result_continue", "Next"},
      {"skillCostStr", "{0} {1}"},
      {"dexterity", "Accuracy"},
      {"close", "Close"},
      {"decide", "OK"},
      {"moveCursor", "Move"},
      {"changeCharacter", "Switch"},
      {"changeSetting", "Change"},
      {"saved", "The game was saved."},
      {"askOverwrite", "Overwrite this file?"},
      {"askExitGame", "Return to the title screen?"},
      {"yes", "Yes"},
      {"no", "No"},
      {"message_moment", "Instant"},
      {"message_fast", "Fast"},
      {"message_normal", "Normal"},
      {"message_slow", "Slow"},
      {"config_memory", "Remember"},
      {"config_not_memory", "Reset"},
      {"battle_result", "Results"},
      {"bgm", "Music volume"},
      {"se", "Sound volume"},
      {"message_speed", "Message speed"},
      {"cursor_position", "Cursor position"},
      {"restore_defaults", "Restore defaults"},
      {"config", "Options"},
      {"elementAttackPower", "Element"},
      {"money", "Money"},
      {"playTime", "Play time"},
      {"battle_enemy_escape", "{0} ran away!"},
      {"battle_poison", "{0} is hurt by poison!"},
      {"battle_confusion", "{0} is confused!"},
      {"battle_fascination", "{0} is charmed!"},
      {"battle_recover_sleep", "{0} woke up."},
      {"battle_recover_paralysis", "{0} can move again."},
      {"battle_recover_poison", "The poison left {0}."},
      {"battle_recover_fascination", "{0} came to their senses."},
      {"battle_recover_confusion", "{0} is thinking clearly again."},
      {"battle_recover_dead", "{0} is back on their feet!"},
      {"battle_escape_failed", "Couldn't get away!"},
      {"battle_lv", "Lv"},
      {"battle_exp", "EXP"},
      {"saveData", "File "},
      {"inventoryFull", "The bag is full."},
      {"inventoryWitchItemThrowAway", "Which item will you discard?"},
      {"inventoryAllOfStackThrowAway", "Discard all of your {0}?"},
      {"inventoryAbandonItem", "You left {0} behind."},
      {"inventoryFullRemoveEquip", "The bag is full; it cannot be taken off."},
      {"nowLoading", "Now Loading..."},
  };
  return texts;
}

// Attribute names by attack attribute index.
constexpr const char* kAttributes[GameSettings::Glossary::ATTRIBUTE_SLOTS] = {
    "None",   "Fire",  "Ice",       "Thunder",   "Earth", "Wind", "Light",
    "Poison", "Sleep", "Paralysis", "Confusion", "Charm", "Doom"};

// The plain text fields are driven by the two field lists, not by the map, so a field added to a
// list needs an entry in glossaryTexts(). Attribute names go by position instead: index 0 gives
// "None", 1 "Fire", 12 "Doom". Reordering kAttributes therefore renames attributes, and a missing
// entry would leave a null pointer in the last slot.
void fillGlossary(GameSettings::Glossary& g) {
  const auto& texts = glossaryTexts();
  auto text = [&texts](std::string_view field) {
    auto it = texts.find(field);
    // A forgotten entry stops the build of the settings here and names the field. Only a missing
    // key counts: "levelGrowthRate" is present with an empty text and passes.
    if (it == texts.end())
      throw std::logic_error("the demo game has no text for the glossary field " + std::string(field));
    // A string_view does not turn into a std::string by itself, so the copy is spelled out.
    return std::string(it->second);
  };
// #field turns the field name into the map key, so moneyName expands to g.moneyName =
// text("moneyName"). The lists pass a second argument, marked, which is not needed here and is
// ignored.
#define ORVEL_DEMO_TEXT(field, marked) g.field = text(#field);
  ORVEL_GLOSSARY_TEXTS_BEFORE_ATTRIBUTES(ORVEL_DEMO_TEXT)
  ORVEL_GLOSSARY_TEXTS_AFTER_ATTRIBUTES(ORVEL_DEMO_TEXT)
#undef ORVEL_DEMO_TEXT
  for (std::size_t i = 0; i < g.attrNames.size(); ++i) g.attrNames[i] = kAttributes[i];
}

// Pictures, windows and music are referred to by GUIDs worked out from their resource keys.
// Nothing is looked up in the content here, so a mistyped name would not be noticed by this
// function.
void fillTitle(GameSettings::TitleScreen& t) {
  using T = GameSettings::TitleScreen;
  // Text mode is shown; the logo picture is set up too, for a switch to graphics mode.
  t.titleMode = T::TitleMode::Text;
  t.titleGraphics = stableGuid(res::sprite("title_logo"));
  t.titleLogoDisplayPosition = T::ContentAlignment::TopCenter;
  t.titleAnimation = T::TitleAnimation::FadeIn;
  // Red, green, blue, alpha: an opaque light amber.
  t.titleTextColor = xna::Color(255, 214, 130, 255);
  t.titleTextPosition = T::TitleTextPosition::Center;
  t.titleTextSize = T::TitleTextSize::Large;
  t.titleTextEffect = T::TitleTextEffect::Outline;
  t.titleTextDisplayWindow = stableGuid(res::window("title_text"));
  t.titleBackgroundImage = stableGuid(res::sprite("title_background"));
  t.bgm = stableGuid(res::bgm("title"));
  t.selectItemNewGameText = "New Game";
  t.selectItemContinueText = "Continue";
  t.selectItemOptionText = "Options";
  t.selectItemSortOrientation = T::SelectItemSortOrientation::Vertical;
  t.selectItemPosition = T::ContentAlignment::BottomCenter;
  t.selectItemTextColor = xna::Color(255, 255, 255, 255);
  t.selectItemTextOutline = T::SelectItemTextOutline::Enable;
  t.cursorAnimation = T::CursorAnimation::Flash;
  t.cursorGraphics = stableGuid(res::window("title_cursor"));
  t.splashImage = stableGuid(res::sprite("splash"));
}

}  // namespace

// Builds one settings record in a file of its own and appends that file as the last step. If
// fillGlossary throws, content has not been touched and the half-filled record is released.
void addSettings(Content& content, const Options& options) {
  RecordFile file{"GameSettings.qrm", {}};
  auto owned = std::make_unique<GameSettings>();
  // The reference is to the heap object, not to the pointer that owns it, so the record can be
  // filled through s until it is handed over.
  GameSettings& s = *owned;
  s.guId = stableGuid("settings");
  s.name = "Ember Vale";
  s.subTitle = "The Four Lanterns";
  s.description = "A small adventure that ships with the Orvel player.";
  // The title screen keeps a pointer back to its settings record. It stays valid when owned is
  // moved into the file below, since only the ownership moves and the object keeps its address; a
  // copy of the record would still point at this one.
  s.title->gs = &s;
  fillTitle(*s.title);
  fillGlossary(*s.glossary);

  // The story starts with two; Cael and Dessa join through its scripts.
  for (const char* hero : {"aria", "bram"}) s.party.push_back(stableGuid(rules::hero(hero)));
  // Each entry pairs an item's GUID with an amount: three herbs and one antidote. The assignment
  // replaces the whole list, while the party above is appended to.
  s.items = {{stableGuid(rules::item("herb")), 3}, {stableGuid(rules::item("antidote")), 1}};
  s.money = 120;

  s.messageWindow = stableGuid(res::window("message"));
  s.menuWindow = stableGuid(res::window("menu"));
  s.choicesWindow = stableGuid(res::window("choices"));
  s.systemGraphics.menuSelected = stableGuid(res::window("menu_selected"));
  s.systemGraphics.menuSelectable = stableGuid(res::window("menu_selectable"));
  s.systemGraphics.battleMessage = stableGuid(res::window("battle_message"));
  s.systemGraphics.battleSkillItemList = stableGuid(res::window("battle_list"));
  // The 2D and 3D battle windows are all set, whichever battle type the options choose below.
  s.systemGraphics.battleCommands2D = stableGuid(res::window("battle_commands_2d"));
  s.systemGraphics.battleCommands3D = stableGuid(res::window("battle_commands_3d"));
  s.systemGraphics.battleStatus3D = stableGuid(res::window("battle_status_3d"));

  // The icon cells the battle and the result screen use: escape, back, new item.
  const Guid icons = stableGuid(res::kIcons);
  // All three icons come from the same sheet and differ only in the first cell number: 6, 1 and 0.
  // Rearranging that sheet means changing these numbers too.
  s.escapeIcon = {icons, 6, 0};
  s.returnIcon = {icons, 1, 0};
  s.newItemIcon = {icons, 0, 0};

  s.battleBgm = stableGuid(res::bgm("battle"));
  s.battleWinBgm = stableGuid(res::bgm("victory"));
  s.gameoverBgm = stableGuid(res::bgm("gameover"));
  // The inn jingle is keyed as music, through res::bgm, and not as a sound effect like the entries
  // that follow.
  s.innJingle = stableGuid(res::bgm("inn"));
  s.seDecide = stableGuid(res::se("decide"));
  s.seCancel = stableGuid(res::se("cancel"));
  s.seSelect = stableGuid(res::se("select"));
  s.seBuy = stableGuid(res::se("buy"));
  s.seItem = stableGuid(res::se("item"));
  s.seSkill = stableGuid(res::se("skill"));
  s.seLevelUp = stableGuid(res::se("levelup"));
  s.seEscape = stableGuid(res::se("escape"));
  s.seDefeat = stableGuid(res::se("defeat"));
  s.seTextInput = stableGuid(res::se("text_input"));
  s.seTextDelete = stableGuid(res::se("text_delete"));

  // These are labels only; no switch or variable gets a value here. Switches, variables and string
  // variables are numbered separately, so index 0 is a different slot in each list.
  s.switchNames[0] = "Met the shrine keeper";
  s.switchNames[1] = "Wyvern defeated";
  s.variableNames[0] = "Lanterns found";
  s.strVariableNames[0] = "Village name";

  // The game starts in the middle of the village square.
  s.startMap = stableGuid(maps::kVillage);
  // The position belongs to the village map, so a different start map needs its own coordinates.
  // The map's second ground axis is called Z in the map constants and Y in the settings, hence
  // startY takes kStartZ.
  s.startX = maps::kStartX;
  s.startY = maps::kStartZ;

  s.controlMode = GameSettings::ControlMode::DUNGEON_RPG_LIKE;
  s.gridMode = GameSettings::GridMode::SNAP;
  // The only setting that depends on the options; the rest of the record is the same for both
  // battle types.
  s.battleType = options.modern ? GameSettings::BattleType::MODERN : GameSettings::BattleType::CLASSIC;
  s.inventoryMax = 48;
  s.defaultBgmVolume = 60;
  s.defaultSeVolume = 70;
  s.exportSettings.mobile.productName = "Ember Vale";
  s.exportSettings.mobile.companyName = "Orvel";
  s.exportSettings.mobile.visibleVirtualPad = true;

  // From here the file owns the record and owned is empty, so any further setting has to be made
  // above this line.
  file.records.push_back(std::move(owned));
  content.files.push_back(std::move(file));
}

}  // namespace demo_game
