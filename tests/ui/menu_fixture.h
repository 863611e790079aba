#pragma once
// The menu windows' tests: the window fixture with a catalog of four heroes, items of every
// kind, skills and a common event, a party of the four, the glossary's menu terms, and the
// item and skill sounds beside select and cancel.
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "data/catalog.h"
#include "data/event.h"
#include "data/game_data_hero.h"
#include "data/item.h"
#include "data/party.h"
#include "data/rom_hero.h"
#include "data/skill.h"
#include "ui/status_digest.h"
#include "ui_fixture.h"

namespace ui_test {

using Orvel::Common::Guid;
using Orvel::Common::GameData::Hero;
using Orvel::Common::GameData::Party;

class MenuTest : public WindowTest {
 protected:
  void addFiles() override {
    add("res/se/item.wav", testing_support::wavBytes(1, 44100, std::vector<int16_t>(44100, 3000)));
    add("res/se/skill.wav", testing_support::wavBytes(1, 44100, std::vector<int16_t>(44100, 4000)));
    add("res/icon/icon_system.png", image(256, 128));
    add("res/system/equip_icons.png", image(192, 32));
    add("res/icon/icons.png", image(256, 128));
    add("res/face/a.png", image(96, 96));
  }

  void SetUp() override {
    WindowTest::SetUp();
    Orvel::UI::StatusDigest::reset();
    itemSe.guId = *Guid::Parse("5e1ec700-0000-0000-0000-000000000003");
    itemSe.path = "assets/resources/res/se/item.wav";
    skillSe.guId = *Guid::Parse("5e1ec700-0000-0000-0000-000000000004");
    skillSe.path = "assets/resources/res/se/skill.wav";
    game->se.item = Orvel::Engine::Audio::LoadSound(&itemSe);
    game->se.skill = Orvel::Engine::Audio::LoadSound(&skillSe);
    game->catalog = &catalog;
    Orvel::Common::Catalog::sInstance = &catalog;

    auto& g = *settings.glossary;
    g.noItem = "No items";
    g.noSkill = "No skills";
    g.removeItem = "Remove";
    g.nothing = "None";
    g.equipment = "Equip";
    g.holdNum = "Held";
    g.level = "Lv";
    g.hp = "HP";
    g.mp = "MP";
    g.exp = "Exp";
    g.nextLevel = "Next";
    g.attackPower = "Attack";
    g.elementAttackPower = "Element";
    g.magic = "Magic";
    g.defense = "Defense";
    g.speed = "Speed";
    g.dexterity = "Hit";
    g.evasion = "Evasion";
    g.ailments = "State";
    g.normal = "Normal";
    g.poison = "Poison";
    g.dead = "Down";

    sheet = record<Rom::Icon>("1c0e0000-0000-0000-0000-000000000001", "Icons");
    sheet->path = "res/icon/icons.png";
    commonEvent = record<Rom::Event>("e0e00000-0000-0000-0000-000000000001", "Common");
    for (int i = 0; i < 4; ++i) {
      heroes[i] = record<Rom::Hero>(("4e000000-0000-0000-0000-00000000000" + std::to_string(i + 1)).c_str(),
                                    ("Hero" + std::to_string(i)).c_str());
      heroes[i]->description = "A hero.";
    }
    game->data->party = std::make_unique<Party>(catalog);
    for (Rom::Hero* h : heroes) party().AddMember(h);
    for (auto& m : party().members) {
      m->maxHitpoint = 100;
      m->hitpoint = 100;
      m->maxMagicpoint = 50;
      m->magicpoint = 50;
      m->power = 10;
      m->magic = 20;
    }
  }

  void TearDown() override {
    game->data->party.reset();
    Orvel::Common::Catalog::sInstance = nullptr;
    Orvel::UI::StatusDigest::reset();
    WindowTest::TearDown();
  }

  template <class T>
  T* record(const char* guid, const char* name) {
    auto r = std::make_unique<T>();
    r->guId = *Guid::Parse(guid);
    r->name = name;
    return static_cast<T*>(catalog.addItem(std::move(r), Orvel::Common::Catalog::OVERWRITE_RULES::NEVER));
  }
  // An item of type with its part (expendable, with a skill, or wearable).
  Rom::Item* item(const char* guid, const char* name, Rom::ItemType type) {
    Rom::Item* it = record<Rom::Item>(guid, name);
    it->type = type;
    it->icon = {sheet->guId, 1, 2};
    if (type == Rom::ItemType::EXPENDABLE) {
      it->expendable = std::make_unique<Rom::Item::Expendable>();
      it->expendable->availableInField = true;
    }
    if (type == Rom::ItemType::EXPENDABLE_WITH_SKILL)
      it->expendableWithSkill = std::make_unique<Rom::Item::ExpendableWithSkill>();
    if (type >= Rom::ItemType::WEAPON) it->equipable = std::make_unique<Rom::Item::Equipable>();
    if (type == Rom::ItemType::WEAPON) it->weapon = std::make_unique<Rom::Item::Weapon>();
    return it;
  }
  // A field skill with a friendly effect.
  Rom::Skill* skill(const char* guid, const char* name) {
    Rom::Skill* s = record<Rom::Skill>(guid, name);
    s->option.availableInField = true;
    s->option.consumptionItemAmount = 0;
    s->friendEffect = std::make_unique<Rom::Skill::SkillEffect>();
    return s;
  }

  // Opens an initialised window fully (eight frames of opening) and forgets the sounds.
  void openWindow(CommonWindow& w) {
    release();
    w.Show();
    for (int i = 0; i < 9; ++i) w.Update();
    ASSERT_EQ(w.windowState, CommonWindow::WindowState::SHOW_WINDOW);
    heard();
  }
  // One update with keys held.
  static void step(CommonWindow& w, Keys keys) {
    press(keys);
    w.Update();
    release();
  }

  Party& party() { return *game->data->party; }
  Hero& hero(int i) { return *party().members[static_cast<size_t>(i)]; }

  // Which of the four sounds play now; all are stopped afterwards.
  std::string heard() {
    std::string out;
    const std::pair<int, const char*> all[] = {
        {game->se.select, "select"}, {game->se.cancel, "cancel"}, {game->se.item, "item"}, {game->se.skill, "skill"}};
    for (const auto& [id, name] : all)
      if (Orvel::Engine::Audio::IsSePlaying(id)) out += (out.empty() ? "" : "+") + std::string(name);
    Orvel::Engine::Audio::StopAllSound();
    return out;
  }

  // The text calls with that text (the last is the fill over the outline).
  static std::vector<SpriteBatch::DrawCall> textCalls(const std::string& text) {
    std::vector<SpriteBatch::DrawCall> out;
    for (const SpriteBatch::DrawCall& c : SpriteBatch::drawCalls)
      if (c.type == SpriteBatch::DrawCall::CallType::TEXT && c.text == text) out.push_back(c);
    return out;
  }

  // Whether a drawn colour is that named colour (within rounding).
  static bool sameColor(const VantorGfx::Color& c, xna::Color want) {
    const auto near = [](float v, std::uint8_t b) { return std::abs(v * 255.0f - static_cast<float>(b)) < 1.5f; };
    return near(c.r, want.R) && near(c.g, want.G) && near(c.b, want.B);
  }

  Orvel::Common::Catalog catalog;
  Rom::Se itemSe;
  Rom::Se skillSe;
  Rom::Icon* sheet = nullptr;
  Rom::Event* commonEvent = nullptr;
  Rom::Hero* heroes[4] = {};
};

}  // namespace ui_test
