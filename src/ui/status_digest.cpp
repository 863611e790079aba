/*
 * Draws the party as a grid of two columns, each cell holding a member's face, name, level, points
 * and ailment, and lets the player choose one cell or, with allSelect, highlights all selectable
 * ones. Show resets the choice and the layout, UpdateCallback filters the result, and DrawCallback
 * paints boxes first and cells over them. The same class draws labelled stat rows for one member
 * and previews what an equipment change would do to them. The party is looked up afresh at each
 * use, while texts, drawers and faces come from the parameter set p, and missing ones leave gaps
 * or empty labels.
 */
#include "ui/status_digest.h"

#include <algorithm>
#include <string>

#include "data/field_sink.h"
#include "data/game_data_hero.h"
#include "data/game_settings.h"
#include "data/glossary.h"
#include "data/party.h"
#include "data/rom_hero.h"
#include "services/graphics.h"
#include "services/text_drawer.h"
#include "services/window_drawer.h"
#include "ui/window_system.h"

namespace Orvel::UI {

using Common::GameData::Hero;
using Common::GameData::Party;
using Engine::Graphics;
using Engine::TextDrawer;
using HAlign = Engine::TextDrawer::HorizontalAlignment;
using VAlign = Engine::TextDrawer::VerticalAlignment;

namespace {

// Null when the parameter set, its settings or the glossary is absent; callers then use empty
// labels and still draw the numbers.
const Common::Rom::GameSettings::Glossary* glossaryOf(const CommonWindow::ParamSet* p) {
  return p && p->gs ? p->gs->glossary.get() : nullptr;
}

// Asks Graphics as well as checking the id, so an id whose image is no longer registered counts as
// not loaded.
bool imageLoaded(int id) { return id >= 0 && Graphics::sInstance && Graphics::sInstance->find(id) != nullptr; }

}  // namespace

// The pointer belongs to the party and is null for an index out of range. Nothing here limits the
// index to MAX_MEMBERS, unlike the grid.
Hero* StatusDigest::member(int index) {
  Party* party = gameParty();
  if (!party || index < 0 || static_cast<size_t>(index) >= party->members.size()) return nullptr;
  return party->members[static_cast<size_t>(index)].get();
}

int StatusDigest::framePaddingY() const {
  const Engine::WindowDrawer* frame = p ? p->window.get() : nullptr;
  return frame ? frame->paddingTop() + frame->paddingBottom() : 0;
}

// Showing a window that is already up resets the choice but leaves its position and height alone.
// disableDead and allSelect are cleared and all four states set here, so a caller that wants other
// values must set them after Show.
void StatusDigest::Show() {
  // Taken before the base Show, which may change windowState.
  const bool wasUp = windowState == WindowState::SHOW_WINDOW || windowState == WindowState::RESIZING_WINDOW;
  disableDead = false;
  PagedSelectWindow::Show();
  allSelect = false;
  result = -1;
  selectableStates = {true, true, true, true};
  const Party* party = gameParty();
  maxItems = party ? static_cast<int>(std::min<size_t>(party->members.size(), MAX_MEMBERS)) : 0;
  if (!wasUp) {
    refreshLayoutInfo();
    // The position is the window's centre: with the return box 16 + 486 / 2 = 259, without it 80 +
    // 422 / 2 = 291. These are the same values refreshLayoutInfo gives targetWindowPos, so the two
    // must be changed together.
    windowPos.Y = static_cast<float>(showReturn ? 16 : 80) + maxWindowSize.Y / 2;
    targetWindowPos = windowPos;
    innerHeight = static_cast<int>(maxWindowSize.Y) - framePaddingY();
  }
}

// The height is 422 while the columns and rows are set, with or without the return box, so
// whatever they derive from it is the same in both cases. Only afterwards does the window grow by
// 64 to 486 for the box. innerHeight is left at the 422 basis, and Show and Resize recompute it
// from the final height.
void StatusDigest::refreshLayoutInfo() {
  maxWindowSize.Y = 422;
  innerHeight = 422 - framePaddingY();
  setColumnNum(2);
  setRowNum(2, false, 0);
  maxWindowSize.Y = showReturn ? 486.0f : 422.0f;
  targetWindowPos.Y = showReturn ? 259.0f : 291.0f;
}

void StatusDigest::Resize() {
  PagedSelectWindow::Resize();
  refreshLayoutInfo();
  // Must follow refreshLayoutInfo, which leaves innerHeight without the return box's 64 pixels.
  innerHeight = static_cast<int>(maxWindowSize.Y) - framePaddingY();
}

// With selectable off the base step is skipped, so this window handles no cursor or decision. With
// disableDead on, choosing a knocked-out member is undone by setting result back to -1 before the
// owner reads it.
void StatusDigest::UpdateCallback() {
  if (selectable) PagedSelectWindow::UpdateCallback();
  if (disableDead && result >= 0) {
    const Hero* hero = member(result);
    if (hero && (hero->statusAilments & Hero::DOWN) != 0) result = -1;  // silently: no sound
  }
}

// Cells run left to right, then down: index 3 is column 1, row 1. The box is inset by
// DIGEST_BOX_OFFSET on all four sides, hence twice the offset off the size.
void StatusDigest::DrawSelectableBox(int sel, xna::Vector2 origArea) {
  if (!p || !p->unselBox) return;
  p->unselBox->Draw(xna::Vector2(static_cast<float>(sel % 2) * origArea.X + DIGEST_BOX_OFFSET,
                                 static_cast<float>(sel / 2) * origArea.Y + DIGEST_BOX_OFFSET),
                    origArea - xna::Vector2(DIGEST_BOX_OFFSET * 2, DIGEST_BOX_OFFSET * 2));
}

// Same geometry as DrawSelectableBox, so the highlight covers that box exactly; the blinker
// supplies its colour.
void StatusDigest::DrawSelectBox(int sel, xna::Vector2 origArea) {
  if (!p || !p->selBox) return;
  p->selBox->Draw(xna::Vector2(static_cast<float>(sel % 2) * origArea.X + DIGEST_BOX_OFFSET,
                               static_cast<float>(sel / 2) * origArea.Y + DIGEST_BOX_OFFSET),
                  origArea - xna::Vector2(DIGEST_BOX_OFFSET * 2, DIGEST_BOX_OFFSET * 2), blinker.getColor());
}

void StatusDigest::DrawCallback() {
  const Party* party = gameParty();
  if (!party) return;
  const int w = innerWidth / 2;
  const int h = itemHeight;
  const xna::Vector2 cell(static_cast<float>(w), static_cast<float>(h));
  const int members = static_cast<int>(std::min<size_t>(party->members.size(), MAX_MEMBERS));
  // Boxes go down before the digests, or they would cover the faces and texts.
  if (selectable) {
    for (int i = 0; i < members; ++i)
      if (selectableStates[static_cast<size_t>(i)]) DrawSelectableBox(i, cell);
    // While the cursor is on the return box no member is highlighted.
    if (returnSelected == RETURN_NONE) {
      if (allSelect) {
        for (int i = 0; i < members; ++i)
          if (selectableStates[static_cast<size_t>(i)]) DrawSelectBox(i, cell);
      } else {
        DrawSelectBox(selected, cell);
      }
    }
  }
  for (int i = 0; i < members; ++i)
    DrawDigest(
        xna::Vector2(static_cast<float>((i % 2) * w + DIGEST_AREA_OFFSET),
                     static_cast<float>((i / 2) * h + DIGEST_AREA_OFFSET)),
        xna::Vector2(static_cast<float>(w - DIGEST_AREA_OFFSET * 2), static_cast<float>(h - DIGEST_AREA_OFFSET * 2)),
        i);
  if (showReturn) DrawReturnBox(false);
}

// Draws from the current party; the overload below takes the party as an argument, so it can draw
// one that is not in play.
void StatusDigest::DrawDigest(xna::Vector2 pos, xna::Vector2 size, int index) {
  if (const Party* party = gameParty()) DrawDigest(pos, size, *party, index);
}

// Returns the word and sets color along with it. A hero whose ailments include neither poison nor
// a knock-out gets an empty text in the base colour c.
std::string StatusDigest::ailmentText(const Hero& hero, xna::Color c, xna::Color& color) const {
  const Common::Rom::GameSettings::Glossary* g = glossaryOf(p.get());
  color = c;
  if (hero.statusAilments == Hero::NONE) return g ? g->normal : std::string();
  // Poison is shown over a knock-out.
  if ((hero.statusAilments & Hero::POISON) != 0) {
    color = xna::Color::MediumPurple;
    return g ? g->poison : std::string();
  }
  if ((hero.statusAilments & Hero::DOWN) != 0) {
    color = xna::Color::IndianRed;
    return g ? g->dead : std::string();
  }
  return std::string();
}

void StatusDigest::DrawDigest(xna::Vector2 origPos, xna::Vector2 origArea, const Party& party, int index) {
  if (!p || !p->textDrawer || index < 0 || static_cast<size_t>(index) >= party.members.size()) return;
  const Hero& hero = *party.members[static_cast<size_t>(index)];
  const Common::Rom::GameSettings::Glossary* g = glossaryOf(p.get());
  TextDrawer& td = *p->textDrawer;
  const float x0 = origPos.X, y0 = origPos.Y, w0 = origArea.X, h0 = origArea.Y;
  const bool down = (hero.statusAilments & Hero::DOWN) != 0;
  const auto bar = [](float x, float y, float w, float h) {
    Graphics::DrawFillRect(static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h), 32, 32,
                           32, 16, 1);
  };

  // 1. Grey texts only where knocked-out members cannot be chosen.
  const xna::Color c = disableDead && down ? xna::Color::Gray : xna::Color::White;
  // 2. The name bar.
  bar(x0 + 4, y0 + 4, w0 - 8, 28);
  // 3. The face: grey whenever knocked out.
  if (p->partyChars && static_cast<size_t>(index) < p->partyChars->size())
    DrawChr(xna::Vector2(x0 + 4, y0 + 4), xna::Vector2(160, h0 - 8), (*p->partyChars)[static_cast<size_t>(index)],
            down ? xna::Color::Gray : xna::Color::White, 1.25f);
  // 4. The name.
  const std::string name = hero.rom ? party.getHeroName(hero.rom->guId) : std::string();
  // The two trailing spaces hold the right-aligned name off the edge of the bar.
  td.DrawString(name + "  ", xna::Vector2(x0 + 4, y0 + 4), xna::Vector2(w0 - 8, 28), HAlign::Right, VAlign::Center, c,
                0.75f);
  // 5. The level box.
  const std::string levelText = g ? g->level : std::string();
  // Measured with "99" rather than the real level, so the box keeps its width from level 1 to
  // level 99.
  const float lw = 12 + 0.75f * td.MeasureString(levelText + "99").X;
  const float lx = x0 + w0 - lw - 4;
  bar(lx, y0 + 40, lw, 20);
  td.DrawString(levelText, xna::Vector2(lx + 4, y0 + 40), xna::Vector2(lw - 4, 20), HAlign::Left, VAlign::Center, c,
                0.75f);
  td.DrawString(std::to_string(hero.level), xna::Vector2(lx, y0 + 40), xna::Vector2(lw - 4, 20), HAlign::Right,
                VAlign::Center, c, 0.75f);
  // 6. The points box.
  const float bx = x0 + w0 - 140, by = y0 + h0 - 104;
  // Five rows of 20 pixels fill the 100: HP label, HP values, MP label, MP values and the ailment.
  // The 136 by 100 box sits 4 pixels in from the cell's right and bottom edges.
  bar(bx, by, 136, 100);
  const float slash = 0.75f * td.MeasureString("/").X;
  // The width on either side of the centred slash, less a gap of 4. With a slash 8 wide, sw is 60:
  // the current value ends at 60, the slash spans 64 to 72 and the maximum starts at 76.
  const float sw = (136 - slash) / 2 - 4;
  const auto pointsRow = [&](float y, int now, int max) {
    td.DrawString("/", xna::Vector2(bx, y), xna::Vector2(136, 20), HAlign::Center, VAlign::Center, c, 0.75f);
    td.DrawString(std::to_string(now), xna::Vector2(bx, y), xna::Vector2(sw, 20), HAlign::Right, VAlign::Center, c,
                  0.75f);
    td.DrawString(std::to_string(max), xna::Vector2(bx + slash + sw + 8, y), xna::Vector2(sw, 20), HAlign::Left,
                  VAlign::Center, c, 0.75f);
  };
  const auto label = [&](float y, const std::string& text) {
    td.DrawString(" " + text, xna::Vector2(bx, y), xna::Vector2(136, 20), HAlign::Left, VAlign::Center, c, 0.75f);
  };
  label(by, g ? g->hp : std::string());
  pointsRow(by + 20, hero.hitpoint, hero.maxHitpoint);
  label(by + 40, g ? g->mp : std::string());
  pointsRow(by + 60, hero.magicpoint, hero.maxMagicpoint);
  // 7. The ailment row, with the ailment's icon beside the face.
  const std::string ailLabel = " " + (g ? g->ailments : std::string()) + ": ";
  xna::Color stateColor = c;
  const std::string state = ailmentText(hero, c, stateColor);
  // Tests poison before the knock-out, in the same order as ailmentText, so the icon and the word
  // agree.
  if (imageLoaded(sStatusIconImgId)) {
    if ((hero.statusAilments & Hero::POISON) != 0)
      Graphics::DrawChipImage(sStatusIconImgId, static_cast<int>(x0) + 160, static_cast<int>(y0) + 40, 7, 1, 0);
    else if (down)
      Graphics::DrawChipImage(sStatusIconImgId, static_cast<int>(x0) + 160, static_cast<int>(y0) + 40, 6, 1, 0);
  }
  const float labelW = td.MeasureString(ailLabel).X;
  const float stateW = td.MeasureString(state).X;
  // Shrinks label and state together to stay within 132 pixels. Widths are measured at full scale:
  // 220 in total gives 0.6, while 100 keeps the usual 0.75. The test for a positive sum avoids
  // dividing by zero when both measure nothing.
  const float s = labelW + stateW > 0 ? std::min(0.75f, 132 / (labelW + stateW)) : 0.75f;
  td.DrawString(ailLabel, xna::Vector2(bx, by + 80), 20, VAlign::Center, c, s);
  td.DrawString(state, xna::Vector2(bx + labelW * s, by + 80), 20, VAlign::Center, stateColor, s);
}

// Cuts a piece of area times scale out of the image, centred across and a third of the spare
// height down, and fits it to area; a scale above 1 therefore shows more of the image, smaller. An
// area 160 wide at 1.25 takes 200 source pixels, from 50 to 250 in an image 300 wide.
void StatusDigest::DrawChr(xna::Vector2 pos, xna::Vector2 area, const ImageInstance& chr, xna::Color color,
                           float scale) {
  if (chr.imgId == -1 || !imageLoaded(chr.imgId)) return;
  const int iw = Graphics::GetImageWidth(chr.imgId);
  const int ih = Graphics::GetImageHeight(chr.imgId);
  const int sw = static_cast<int>(area.X * scale);
  const int sh = static_cast<int>(area.Y * scale);
  // Also keeps the divisions for kx and ky below from having a zero divisor.
  if (sw <= 0 || sh <= 0) return;
  // A face smaller than the source rectangle is drawn where it lies in it, at the same
  // scale: the sampler would repeat the image's edge pixels over the rest.
  const int sx = (iw - sw) / 2, sy = (ih - sh) / 3;
  // Clips the piece to the image. For an image 100 wide and a piece of 200, sx is -50 and only 0
  // to 100 remains; at kx 0.8 it is drawn 40 pixels in and 80 wide.
  const int x0 = std::max(sx, 0), y0 = std::max(sy, 0);
  const int x1 = std::min(sx + sw, iw), y1 = std::min(sy + sh, ih);
  if (x1 <= x0 || y1 <= y0) return;
  const float kx = area.X / static_cast<float>(sw), ky = area.Y / static_cast<float>(sh);
  const xna::Rectangle source(x0, y0, x1 - x0, y1 - y0);
  const xna::Rectangle dest(static_cast<int>(pos.X + static_cast<float>(x0 - sx) * kx),
                            static_cast<int>(pos.Y + static_cast<float>(y0 - sy) * ky),
                            static_cast<int>(static_cast<float>(x1 - x0) * kx),
                            static_cast<int>(static_cast<float>(y1 - y0) * ky));
  Graphics::DrawImage(chr.imgId, dest, source, color, 1);
}

// Rows are 24 pixels apart. The label is drawn at a smaller scale than the value and 4 pixels
// lower to sit beside it.
void StatusDigest::drawParamRow(xna::Vector2 pos, int row, const std::string& label, const std::string& value,
                                int width) {
  if (!p || !p->textDrawer) return;
  const float y = pos.Y + static_cast<float>(24 * row);
  p->textDrawer->DrawString(label, xna::Vector2(pos.X, y + 4), xna::Color::Lavender, 0.75f, 0);
  p->textDrawer->DrawString(value, xna::Vector2(pos.X, y), width, HAlign::Right, xna::Color::White, 1.0f);
}

void StatusDigest::DrawBasicStatus(xna::Vector2 pos, int index, int width) {
  const Hero* hero = member(index);
  if (!hero) return;
  const Common::Rom::GameSettings::Glossary* g = glossaryOf(p.get());
  drawParamRow(pos, 0, g ? g->level : "", std::to_string(hero->level), width);
  drawParamRow(pos, 1, g ? g->hp : "", std::to_string(hero->hitpoint) + "/" + std::to_string(hero->maxHitpoint), width);
  drawParamRow(pos, 2, g ? g->mp : "", std::to_string(hero->magicpoint) + "/" + std::to_string(hero->maxMagicpoint),
               width);
}

// A hero at MAX_LEVEL gets only the experience total, as there is no next level to count towards.
void StatusDigest::DrawExp(xna::Vector2 pos, int index, int width) {
  const Hero* hero = member(index);
  if (!hero) return;
  const Common::Rom::GameSettings::Glossary* g = glossaryOf(p.get());
  drawParamRow(pos, 0, g ? g->exp : "", std::to_string(hero->exp), width);
  if (hero->level >= Hero::MAX_LEVEL) return;
  // The total of the next level: column c holds level c + 2's. The reader clamps a growth
  // rate outside the table to its edge.
  const int row = hero->rom ? hero->rom->levelGrowthRate : 0;
  // A level 1 hero reads column 0, the total for level 2: if that is 30 and 12 are earned, the row
  // shows 18.
  const long long next = static_cast<long long>(Party::expAt(row, hero->level - 1)) - hero->exp;
  drawParamRow(pos, 1, g ? g->nextLevel : "", std::to_string(next), width);
}

// The order of the seven values is shared with detailLabels, detailText and the row loops, so a
// change here has to be made there too. A hero without an equipment effect is read as having a
// default one.
std::array<int, 7> StatusDigest::detailValues(const Hero& hero) {
  static const Hero::EquipmentEffect none;
  const Hero::EquipmentEffect& e = hero.equipmentEffect ? *hero.equipmentEffect : none;
  // Adds in 64 bits and clamps, so two large stats stop at the int limit instead of overflowing.
  const auto sum = [](long long a, long long b) {
    return static_cast<int>(std::clamp(a + b, static_cast<long long>(INT32_MIN), static_cast<long long>(INT32_MAX)));
  };
  return {sum(hero.power, e.attack),  e.elementAttack,         hero.magic, sum(e.defense, hero.vitality), hero.speed,
          std::min(100, e.dexterity), std::min(100, e.evation)};
}

namespace {

std::array<std::string, 7> detailLabels(const Common::Rom::GameSettings::Glossary* g) {
  if (!g) return {};
  return {g->attackPower, g->elementAttackPower, g->magic, g->defense, g->speed, g->dexterity, g->evasion};
}

// Rows 5 and 6 are dexterity and evasion, the two that detailValues caps at 100, shown as
// percentages.
std::string detailText(int row, int value) { return std::to_string(value) + (row >= 5 ? "%" : ""); }

}  // namespace

void StatusDigest::DrawDetail(xna::Vector2 pos, int index, int width) {
  const Hero* hero = member(index);
  if (!hero) return;
  const std::array<int, 7> v = detailValues(*hero);
  const std::array<std::string, 7> labels = detailLabels(glossaryOf(p.get()));
  for (int r = 0; r < 7; ++r)
    drawParamRow(pos, r, labels[static_cast<size_t>(r)], detailText(r, v[static_cast<size_t>(r)]), width);
}

// Shows what changes when destItem replaces srcItem. The swap is made on the live hero, so between
// the trial and the last restoring line there must be no early return, or the party would keep the
// trial equipment and stats.
void StatusDigest::DrawEquipDiff(xna::Vector2 pos, const Common::Rom::Item* srcItem, const Common::Rom::Item* destItem,
                                 int index) {
  Hero* hero = member(index);
  if (!hero || !p || !p->textDrawer) return;
  const std::array<int, 7> before = detailValues(*hero);
  size_t slot = 0;
  for (size_t i = 0; i < hero->equipments.size(); ++i)
    if (hero->equipments[i] == srcItem) {
      slot = i;
      break;
    }
  // Tried on without consistency; then everything the try changed is put back as it was
  // (a second recomputation could differ where a stat sat at a limit).
  const auto equipments = hero->equipments;
  // Copied by value, because the recomputation may overwrite the object the hero points to.
  const Hero::EquipmentEffect effect = hero->equipmentEffect ? *hero->equipmentEffect : Hero::EquipmentEffect();
  const bool hadEffect = hero->equipmentEffect != nullptr;
  const int maxHp = hero->maxHitpoint, maxMp = hero->maxMagicpoint, power = hero->power, vitality = hero->vitality,
            magic = hero->magic, speed = hero->speed, hp = hero->hitpoint, mp = hero->magicpoint;
  const int ailments = hero->statusAilments;
  hero->equipments[slot] = destItem;
  if (!hero->equipmentEffect) hero->equipmentEffect = std::make_unique<Hero::EquipmentEffect>();
  hero->refreshEquipmentEffect(false);
  // Has to be read before the restore below, or it would equal before.
  const std::array<int, 7> after = detailValues(*hero);
  hero->equipments = equipments;
  // A hero that had an effect gets its contents back in the existing object; one that had none
  // loses the temporary one made for the trial.
  if (hadEffect)
    *hero->equipmentEffect = effect;
  else
    hero->equipmentEffect.reset();
  hero->maxHitpoint = maxHp, hero->maxMagicpoint = maxMp, hero->power = power, hero->vitality = vitality;
  hero->magic = magic, hero->speed = speed, hero->hitpoint = hp, hero->magicpoint = mp;
  hero->statusAilments = ailments;

  // Uses the 24-pixel spacing of drawParamRow, so at the same height each change lines up with its
  // row in DrawDetail. Unchanged stats leave their row blank; a rise is blue, a fall pink.
  for (int r = 0; r < 7; ++r) {
    const int a = before[static_cast<size_t>(r)], b = after[static_cast<size_t>(r)];
    if (a == b) continue;
    const xna::Vector2 rowPos(pos.X, pos.Y + static_cast<float>(24 * r));
    p->textDrawer->DrawString("\xE2\x86\x92", rowPos, xna::Color::White, 1.0f, 0);
    p->textDrawer->DrawString(detailText(r, b), rowPos, 96, HAlign::Right,
                              b > a ? xna::Color::LightBlue : xna::Color::LightPink, 1.0f);
  }
}

// Can be called repeatedly: the sheet is loaded only when its id is unset or Graphics no longer
// finds it. Until it is loaded, DrawDigest leaves the ailment icon out.
void StatusDigest::CreateDic() {
  if (imageLoaded(sStatusIconImgId)) return;
  sStatusIconImgId = Graphics::LoadImage(SystemIconImageFilePath, 32, 32);
}

// A null party still writes an empty list, so the output keeps its shape. Members past MAX_MEMBERS
// are left out, as in the grid.
void StatusDigest::describeMembers(Common::FieldSink& sink, const Party* party) const {
  sink.beginList("items");
  if (party)
    for (size_t i = 0; i < party->members.size() && i < MAX_MEMBERS; ++i) {
      const Hero& hero = *party->members[i];
      sink.beginObject("");
      sink.text("text", hero.rom ? party->getHeroName(hero.rom->guId) : std::string());
      sink.boolean("enabled", selectableStates[i]);
      sink.integer("level", hero.level);
      sink.integer("hp", hero.hitpoint);
      sink.integer("maxHp", hero.maxHitpoint);
      sink.integer("mp", hero.magicpoint);
      sink.integer("maxMp", hero.maxMagicpoint);
      // Needed only because ailmentText sets a colour; the report does not use it.
      xna::Color color;
      sink.text("ailment", ailmentText(hero, xna::Color::White, color));
      sink.endObject();
    }
  sink.endList();
}

// Calls CommonWindow's describe directly, not PagedSelectWindow's, and writes the member list,
// cursor and result itself.
void StatusDigest::describe(Common::FieldSink& sink) const {
  CommonWindow::describe(sink);
  describeMembers(sink, gameParty());
  sink.integer("cursor", selected);
  sink.integer("result", result);
  sink.integer("returnBox", returnSelected);
  sink.boolean("allSelect", allSelect);
  sink.boolean("selectable", selectable);
  sink.boolean("disableDead", disableDead);
  sink.boolean("showReturn", showReturn);
}

}  // namespace Orvel::UI
