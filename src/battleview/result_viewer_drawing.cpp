// The result screen's drawing: the 2D form's framed window over the battle background with
// each hero's face, panel and level-up panels at its battle panel's place, and the 3D form's
// full-screen picture with the texts at fixed places and the level-up panels at each hero's
// head. Drawing changes nothing of the screen.
#include <algorithm>
#include <string>

#include "battle/battle_player_data.h"
#include "battleview/result_viewer.h"
#include "data/composite_format.h"
#include "data/game_data_hero.h"
#include "data/game_settings.h"
#include "data/glossary.h"
#include "data/icon.h"
#include "data/item.h"
#include "services/graphics.h"

namespace Orvel::BattleView {

using Engine::Graphics;
using Engine::TextDrawer;
using HA = TextDrawer::HorizontalAlignment;
using VA = TextDrawer::VerticalAlignment;

namespace {

const Common::Rom::GameSettings::Glossary* glossaryOf(const Common::Rom::GameSettings* gs) {
  return gs && gs->glossary ? gs->glossary.get() : nullptr;
}

// White and grey faded by the contents' alpha (premultiplied: every channel scaled).
xna::Color fadedWhite(float a) {
  // The product is truncated, not rounded: an alpha of 0.5 gives 127 in all four channels.
  const int v = static_cast<int>(255 * a);
  return xna::Color(v, v, v, v);
}
xna::Color fadedGrey(float a) {
  // Colour and alpha shrink together, so the shade holds while fading: full alpha gives 128 with
  // alpha 255, and 0.5 gives 64 with alpha 127.
  const int v = static_cast<int>(128 * a);
  return xna::Color(v, v, v, static_cast<int>(255 * a));
}

}  // namespace

void ResultViewer::Draw() {
  if (is2D())
    DrawFor2D();
  else
    DrawFor3D();
}

std::vector<std::pair<const Common::Rom::Item*, int>> ResultViewer::pageItems() const {
  std::vector<std::pair<const Common::Rom::Item*, int>> out;
  // itemPageCount counts from 1, so page 3 skips two full pages. A count of 0 is clamped to skip
  // nothing; without the clamp the negative product would wrap to a huge size_t and the page would
  // come out empty.
  const std::size_t skip = static_cast<std::size_t>(std::max(0, (itemPageCount - 1) * ItemPageDisplayCount));
  for (std::size_t i = skip;
       i < dropItemCountTable.size() && out.size() < static_cast<std::size_t>(ItemPageDisplayCount); ++i)
    out.push_back(dropItemCountTable[i]);
  return out;
}

// Draws the level-up panel downward from origin and stacks one panel per learned skill upward from
// anchor. t scales the panel heights, so all of them open together; the widths stay fixed.
void ResultViewer::drawLevelUpPanels(const CharacterLevelUpData& record, xna::Vector2 anchor, xna::Vector2 origin,
                                     float t) {
  if (!record.onLevelUpEffect) return;
  constexpr float width = 192;
  if (levelupWindowDrawer) levelupWindowDrawer->Draw(origin, {width, 32 * t});
  const auto* g = glossaryOf(gameSettings);
  // The text has its own flag, so the panels can be drawn while still blank.
  if (record.onLevelUpText && g)
    textDrawer->DrawString(g->battle_levelup, origin, static_cast<int>(width), HA::Center, xna::Color::Red, 1.0f);
  xna::Vector2 a = anchor;
  // The frame's side padding narrows the wrapping width so that lines fit inside it; with no
  // window drawer the full 192 pixels are used.
  const int padding = learnSkillWindowDrawer
                          ? learnSkillWindowDrawer->paddingLeft() + learnSkillWindowDrawer->paddingRight()
                          : 0;
  for (const std::string& name : record.learnSkills) {
    const std::vector<std::string> lines = textDrawer->SplitString(
        name, static_cast<int>(width - static_cast<float>(padding)), 0.85f);
    // Lines after the second are dropped, since a panel has room for two at most.
    const int n = std::min<int>(static_cast<int>(lines.size()), 2);
    // A two-line name is 32 high at t = 0.5 and 64 when fully open. Subtracting h from a.Y below
    // keeps the bottom edge still while the panel grows upward.
    const float h = 32 * (t * static_cast<float>(n));
    if (learnSkillWindowDrawer) learnSkillWindowDrawer->Draw({a.X, a.Y - h}, {width, h});
    if (record.onLevelUpText)
      for (int k = 0; k < n; ++k)
        textDrawer->DrawString(lines[static_cast<std::size_t>(k)], {a.X, a.Y - h + 24.0f * static_cast<float>(k)},
                               {width, 32 * t}, HA::Center, VA::Center, xna::Color::White, 0.85f);
    // The next panel's bottom edge lies 40 above this one's top: from a.Y = 400, an open one-line
    // panel spans 368 to 400 and the next one ends at 328.
    a = {a.X, a.Y - h - 40};
  }
}

void ResultViewer::drawItemCell(const Common::Rom::Item& item, int count, xna::Vector2 cell) {
  const float a = alphaForProcessDropItem;
  const int cx = static_cast<int>(cell.X), cy = static_cast<int>(cell.Y);
  // The icon and first-get tables are keyed by the item's address, so item must be the very object
  // they were filled with; a copy would find neither. A missing icon leaves its space blank and
  // the text is still drawn.
  const auto icon = itemIconTable.find(&item);
  if (icon != itemIconTable.end())
    Graphics::DrawImage(icon->second, xna::Rectangle(cx, cy, 32, 32), item.icon.getRect(), fadedWhite(a), 1);
  const auto isNew = dropItemFirstGetTable.find(&item);
  if (isItemNewIconVisible && isNew != dropItemFirstGetTable.end() && isNew->second && gameSettings) {
    // The mark's x and y are cell numbers in a sheet of 32-pixel cells: (3, 2) reads from pixel
    // (96, 64). It is laid over the item's icon in plain white, so it does not fade with the
    // contents.
    const auto& mark = gameSettings->newItemIcon;
    Graphics::DrawImage(systemIconImageId, xna::Rectangle(cx, cy, 32, 32),
                        xna::Rectangle(mark.x * 32, mark.y * 32, 32, 32), xna::Color::White, 1);
  }
  std::string text = item.name;
  // A count is appended from two upward; a single item shows its bare name.
  if (count >= 2) text += Common::CompositeFormat::format(" ×{0}", {count});
  // Measured after the count is appended, so the scale is chosen for the whole text.
  const float scale = ItemTextScale(textDrawer->MeasureString(text).X);
  textDrawer->DrawString(text, {cell.X + 32, cell.Y}, {428, 32}, HA::Left, VA::Center, fadedWhite(a), scale);
}

void ResultViewer::DrawFor2D() {
  const float t = levelupWindowSizeTweener.CurrentValue;
  // Positions and sizes are read with the same index as the records, so both need an entry for
  // each record that has a player.
  for (std::size_t i = 0; i < characterLevelUpData.size(); ++i) {
    const CharacterLevelUpData& r = characterLevelUpData[i];
    if (!r.player) continue;
    characterFaceImageDrawer.Draw(*r.player);
    const xna::Vector2 s = resultStatusDrawPosition[i];
    // Raising the origin by the panel's current height keeps its bottom edge on the status panel's
    // top: with s.Y = 300 and t = 0.5 it spans 284 to 300. Skill panels then stack above that
    // origin.
    const xna::Vector2 o = s - xna::Vector2(0, 32 * t);
    drawLevelUpPanels(r, o, o, t);
    const bool down = r.player->Status == Common::GameData::Hero::DOWN;
    if (resultStatusWindowDrawer)
      resultStatusWindowDrawer->Draw(r.resultStatus, s, resultStatusWindowSize[i],
                                     down ? xna::Color::Red : xna::Color::White);
  }
  const float a = alphaForProcessDropItem;
  const xna::Vector2 w = resultWindowSizeTweener.CurrentValue;
  // Recomputed from the current size, so the window stays centred while it grows: a width of 560
  // on a 1280-pixel screen starts at x = 360.
  const xna::Vector2 p(static_cast<float>(Graphics::ScreenWidth()) / 2 - w.X / 2,
                       static_cast<float>(Graphics::ScreenHeight()) / 2 - w.Y / 2);
  if (resultWindowDrawer) resultWindowDrawer->Draw(p, w, xna::Color(a, a, a, a));
  // Without window info the frame above is still drawn, just with nothing in it.
  if (!resultWindowInfo) return;
  const int flags = *resultWindowInfo;
  const auto* g = glossaryOf(gameSettings);
  // Without a glossary each label becomes an empty string, so the calls below need no null check.
  const auto text = [g](std::string Common::Rom::GameSettings::Glossary::*field) {
    return g ? g->*field : std::string();
  };
  using Glossary = Common::Rom::GameSettings::Glossary;
  const xna::Color white = fadedWhite(a), grey = fadedGrey(a);
  const int x = static_cast<int>(p.X), y = static_cast<int>(p.Y);
  const auto rule = [&](int dy) { Graphics::DrawFillRect(x + 50, y + dy, 460, 1, grey.R, grey.G, grey.B, grey.A, 1); };
  if (flags & Title) textDrawer->DrawString(text(&Glossary::battle_result), p + xna::Vector2(8, 4), white, 1.0f, 0);
  // The three labels and their rules do not depend on the flags; the title, the values and the
  // item list each wait for their own bit.
  textDrawer->DrawString(text(&Glossary::exp), p + xna::Vector2(50, 40), white, 0);
  rule(70);
  if (flags & Exp) textDrawer->DrawString(std::to_string(exp), p + xna::Vector2(150, 40), 100, HA::Right, white, 1.0f);
  textDrawer->DrawString(text(&Glossary::moneyName), p + xna::Vector2(50, 90), white, 0);
  rule(120);
  if (flags & Money)
    textDrawer->DrawString(std::to_string(money), p + xna::Vector2(150, 90), 100, HA::Right, white, 1.0f);
  textDrawer->DrawString(text(&Glossary::item), p + xna::Vector2(50, 140), white, 0);
  rule(170);
  if (flags & Item) {
    const auto items = pageItems();
    // Rows are 32 apart from 180 below the window's top, so the third item sits at 244.
    for (std::size_t k = 0; k < items.size(); ++k)
      drawItemCell(*items[k].first, items[k].second, p + xna::Vector2(50, 180 + 32.0f * static_cast<float>(k)));
  }
  if (flags & (NextButton | CloseButton)) {
    xna::Vector2 pos, size;
    // pos and size are filled in from the window's corner, and button, cursor and label all use
    // them so that they line up.
    ButtonRect(p, pos, size);
    if (resultButtonDrawer) resultButtonDrawer->Draw(pos, size);
    if (resultCursolDrawer) resultCursolDrawer->Draw(pos, size, cursolColor.getColor());
    // If both button bits are set, the continue label wins.
    const std::string label = (flags & NextButton) ? text(&Glossary::battle_result_continue) : text(&Glossary::close);
    textDrawer->DrawString(label, pos, size, HA::Center, VA::Center, white, 1.0f);
  }
}

void ResultViewer::DrawFor3D() {
  const float t = levelupWindowSizeTweener.CurrentValue;
  Graphics::DrawImage(result3dImageId, 0, 0, 1);
  for (const CharacterLevelUpData& r : characterLevelUpData) {
    if (!r.player) continue;
    const xna::Vector2 tPos = r.player->statusWindowDrawPosition;
    // 96 is half the 192-pixel panel width, which centres the panels on the hero's position.
    const xna::Vector2 k(tPos.X - 96, tPos.Y);
    // The origin is not raised by the panel's height as in the 2D form: the level-up panel opens
    // downward from this point while the skill panels rise from it.
    drawLevelUpPanels(r, k, k, t);
  }
  // The picture and level-up panels above do not need the window info; the texts below do.
  if (!resultWindowInfo) return;
  const int flags = *resultWindowInfo;
  const float a = alphaForProcessDropItem;
  const xna::Color white = fadedWhite(a);
  const auto* g = glossaryOf(gameSettings);
  using Glossary = Common::Rom::GameSettings::Glossary;
  const auto text = [g](std::string Glossary::*field) { return g ? g->*field : std::string(); };
  if (flags & Title) textDrawer->DrawString(text(&Glossary::battle_result), {8, 0}, white, 1.0f, 0);
  textDrawer->DrawString(text(&Glossary::exp), {32, 34}, white, 0.75f, 0);
  if (flags & Exp) textDrawer->DrawString(std::to_string(exp), {160, 34}, 100, HA::Right, white, 0.75f);
  textDrawer->DrawString(text(&Glossary::moneyName), {512, 34}, white, 0.75f, 0);
  if (flags & Money) textDrawer->DrawString(std::to_string(money), {640, 34}, 100, HA::Right, white, 0.75f);
  textDrawer->DrawString(text(&Glossary::item), {32, 66}, white, 0.75f, 0);
  if (flags & Item) {
    const auto items = pageItems();
    for (std::size_t k = 0; k < items.size(); ++k) {
      // Cells fill three columns row by row: k = 4 gives row 1, column 1, placed at (376, 128).
      const int row = static_cast<int>(k) / 3, column = static_cast<int>(k) % 3;
      drawItemCell(*items[k].first, items[k].second,
                   {96.0f + 280.0f * static_cast<float>(column), 96.0f + 32.0f * static_cast<float>(row)});
    }
  }
}

}  // namespace Orvel::BattleView
