/*
 * Draws the panel from top to bottom with one running height, so each part that is present pushes
 * the next one down. A stack with an item wins over a skill when both are set. The helpers that
 * give the drawn name, description and grey state also feed the state report, so what is reported
 * follows what is drawn.
 */
#include "ui/item_num_window.h"

#include <algorithm>

#include "data/catalog.h"
#include "data/field_sink.h"
#include "data/game_settings.h"
#include "data/glossary.h"
#include "data/item.h"
#include "data/skill.h"
#include "data/util_text.h"
#include "services/graphics.h"
#include "services/text_drawer.h"
#include "services/window_drawer.h"
#include "ui/status_digest.h"
#include "ui/window_system.h"

namespace Orvel::UI {

using Engine::Graphics;
using HAlign = Engine::TextDrawer::HorizontalAlignment;
using VAlign = Engine::TextDrawer::VerticalAlignment;

// destItem, statusIndex, restMp, icon and imgId keep their values, so set them again before the
// next opening when they must differ. With no stack and no skill left, grey() is false whatever
// restMp holds.
void ItemNumWindow::Hide() {
  stack.reset();
  skill = nullptr;
  status = nullptr;
  showDescription = true;
  showStatusDetail = false;
  showDiff = false;
  CommonWindow::Hide();
}

void ItemNumWindow::DrawIcon(xna::Vector2& pos) {
  // A negative id means no picture, and an id the graphics service does not find is skipped. pos
  // moves on in either case, so the column after the icon stays put.
  if (imgId >= 0 && Graphics::sInstance && Graphics::sInstance->find(imgId))
    Graphics::DrawChipImage(imgId, static_cast<int>(pos.X) + 8, static_cast<int>(pos.Y) + 8, icon.x, icon.y, 0);
  pos.X += 48;
}

std::string ItemNumWindow::shownName() const {
  if (stack && stack->item) return stack->item->name;
  if (skill) return skill->name;
  return std::string();
}

std::string ItemNumWindow::shownDescription() const {
  if (!showDescription) return std::string();
  if (stack && stack->item) return stack->item->description;
  if (skill) {
    const Common::Catalog* catalog = gameCatalog();
    return catalog ? Common::Util::createSkillDescription(*catalog, gameParty(), *skill, true) : std::string();
  }
  return std::string();
}

// Only a count of exactly 0 greys a stack; the uncounted -1 does not. restMp matters only while a
// skill is set.
bool ItemNumWindow::grey() const { return (stack && stack->num == 0) || (skill && restMp); }

void ItemNumWindow::DrawCallback() {
  if (!p || !p->textDrawer) return;
  Engine::TextDrawer& td = *p->textDrawer;
  // 1.
  const xna::Color color = grey() ? xna::Color::Gray : xna::Color::White;
  float y = 0;
  // 2. The hero's cell.
  if (status) {
    status->DrawDigest(xna::Vector2(0, 0),
                       xna::Vector2(static_cast<float>(innerWidth), static_cast<float>(status->itemHeight)),
                       statusIndex);
    y += static_cast<float>(status->itemHeight);
  }
  // 3. The item or skill, and the count.
  if (stack || skill) {
    xna::Vector2 pos(0, y);
    if (p->selBox) p->selBox->Draw(pos, xna::Vector2(static_cast<float>(innerWidth), 48));
    DrawIcon(pos);
    td.DrawString(shownName(), xna::Vector2(48, y), 48, VAlign::Center, color, 0.9f);
    if (stack && stack->num >= 0) {
      const std::string holdNum = p->gs && p->gs->glossary ? p->gs->glossary->holdNum : std::string();
      td.DrawString(holdNum + " : " + std::to_string(stack->num), xna::Vector2(16, y + 64), 48, VAlign::Center, color,
                    0.75f);
      // Without a hero's cell the name starts at 0 and the count at 64, so the description starts
      // at 128; with no count it starts at 64.
      y += 64;
    }
  }
  // 4. The description.
  if (showDescription) {
    const std::string text = shownDescription();
    const xna::Vector2 area(static_cast<float>(innerWidth - 32), static_cast<float>(innerHeight) - (y + 64));
    const float width = td.MeasureString(text).X;
    // Long text shrinks to one line's width: 496 measured in an area of 248 gives 0.5, while 248
    // would give 1 and is held at 0.75. Empty text measures 0 and must not reach the division.
    const float scale = width > 0 ? std::min(0.75f, area.X / width) : 0.75f;
    if (area.X > 0 && area.Y > 0)
      td.DrawString(text, xna::Vector2(16, y + 64), area, HAlign::Left, VAlign::Top, color, scale);
  }
  // 5. The hero's detailed values and the candidate's changes.
  if (status && showStatusDetail) {
    // Counted from the hero's cell and not from y, so a count row does not move these values: a
    // cell 100 high puts them at 164.
    const float dy = static_cast<float>(status->itemHeight + 64);
    status->DrawDetail(xna::Vector2(16, dy), statusIndex, 160);
    if (showDiff) status->DrawEquipDiff(xna::Vector2(184, dy), stack ? stack->item : nullptr, destItem, statusIndex);
  }
}

void ItemNumWindow::describe(Common::FieldSink& sink) const {
  CommonWindow::describe(sink);
  sink.text("text", shownName());
  if (stack && stack->num >= 0) sink.integer("num", stack->num);
  sink.text("description", shownDescription());
  sink.boolean("grey", grey());
  if (status) sink.integer("statusIndex", statusIndex);
  sink.boolean("showDiff", showDiff);
  sink.text("destItem", destItem ? destItem->name : std::string());
}

}  // namespace Orvel::UI
