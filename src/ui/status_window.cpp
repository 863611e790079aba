/*
 * Steps and draws the page for the party member at heroIndex. UpdateCallback turns left or right
 * into a new index, keeps the old one in prevHeroIndex and sets changeCount to 0; DrawCallback
 * reads these to blend two faces. The counter is advanced in the update but ended in the draw, so
 * a slide needs both to run. The hero is looked up again for each section on every draw, and a
 * section whose lookup gives null draws nothing.
 */
#include "ui/status_window.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/game_main.h"
#include "data/field_sink.h"
#include "data/game_data_hero.h"
#include "data/game_settings.h"
#include "data/glossary.h"
#include "data/party.h"
#include "data/rom_hero.h"
#include "services/graphics.h"
#include "services/input.h"
#include "services/text_drawer.h"
#include "services/window_drawer.h"
#include "ui/message_window.h"
#include "ui/window_system.h"

namespace Orvel::UI {

using Common::GameData::Hero;
using Common::GameData::Party;
using Engine::Graphics;
using Engine::Input;
using HAlign = Engine::TextDrawer::HorizontalAlignment;
using VAlign = Engine::TextDrawer::VerticalAlignment;

namespace {

// Guards the image size queries and draws: a negative id, absent graphics or an id that find does
// not know all count as not loaded.
bool imageLoaded(int id) { return id >= 0 && Graphics::sInstance && Graphics::sInstance->find(id) != nullptr; }

}  // namespace

// A party of six counts as four. Without a party the count is 0, which turns off both the left and
// right keys and the page marks.
int StatusWindow::memberCount() const {
  const Party* party = gameParty();
  return party ? static_cast<int>(std::min<size_t>(party->members.size(), MAX_MEMBERS)) : 0;
}

void StatusWindow::Show() {
  showReturn = true;
  StatusDigest::Show();
  closeText = p && p->gs && p->gs->glossary ? p->gs->glossary->close : std::string();
}

void StatusWindow::UpdateCallback() {
  blinker.update();
  const int members = memberCount();
  const bool left = Input::KeyTest(Input::StateType::REPEAT, Input::KeyStates::LEFT);
  const bool right = !left && Input::KeyTest(Input::StateType::REPEAT, Input::KeyStates::RIGHT);
  if ((left || right) && members > 0) {
    prevHeroIndex = heroIndex;
    // Adding members before the second modulo keeps the index from going negative: with three
    // members, left from 0 gives -1 % 3 = -1, then -1 + 3 = 2. The old index has to be saved
    // first, since this line overwrites it.
    heroIndex = nextHeroIndex = ((heroIndex + (right ? 1 : -1)) % members + members) % members;
    changeCount = 0;
    moveDirIsRight = right;
    playSystemSound(SystemSound::Select);
  }
  // Only the return box is left to choose: decide and cancel both back out.
  maxItems = 0;
  ProcSelect(false);
  // Only a running slide advances; -1 stays -1. The step is scaled to 60 frames a second, so the
  // slide's length does not depend on the frame rate.
  if (changeCount >= 0) changeCount += Engine::GameMain::getRelativeParam60FPS();
}

void StatusWindow::DoChangeHero() {
  prevHeroIndex = heroIndex;
  changeCount = 0;
  heroIndex = nextHeroIndex;
}

void StatusWindow::DrawEquipList(xna::Vector2 pos) {
  const Hero* hero = member(heroIndex);
  if (!hero || !p || !p->textDrawer) return;
  const std::string nothing = p->gs && p->gs->glossary ? p->gs->glossary->nothing : std::string();
  for (size_t i = 0; i < hero->equipments.size(); ++i) {
    const Common::Rom::Item* item = hero->equipments[i];
    // The name is fitted to the width left at NameScale, and an empty slot shows the glossary's
    // word for nothing with a default icon reference. Rows are 32 apart, so the third starts 64
    // below pos.
    const std::string name = p->textDrawer->GetContentText(item ? item->name : nothing, innerWidth - 340, NameScale);
    const Common::Rom::Icon::Ref icon = item ? item->icon : Common::Rom::Icon::Ref();
    DrawMenuItem(name, xna::Vector2(pos.X, pos.Y + static_cast<float>(32 * i)), true, -1, &icon);
  }
}

void StatusWindow::DrawChr(xna::Vector2 pos, xna::Vector2 size, float delta, int index, bool offsetToRight) {
  if (!p || !p->partyChars || index < 0 || static_cast<size_t>(index) >= p->partyChars->size()) return;
  const ImageInstance& chr = (*p->partyChars)[static_cast<size_t>(index)];
  if (!imageLoaded(chr.imgId)) return;
  const int iw = Graphics::GetImageWidth(chr.imgId);
  const int ih = Graphics::GetImageHeight(chr.imgId);
  // delta is both opacity and progress: at 1 the face stands centred, at 0 it is invisible and 64
  // pixels to one side. At 0.75 it is 16 pixels off.
  const float shift = (1 - delta) * 64 * (offsetToRight ? 1.0f : -1.0f);
  const int x = static_cast<int>(pos.X + (size.X - static_cast<float>(iw)) / 2 + shift);
  const int y = static_cast<int>(pos.Y + size.Y - static_cast<float>(ih));
  // All four channels are scaled together, so the colour fades along with the alpha.
  Graphics::DrawImage(chr.imgId, x, y, xna::Color(delta, delta, delta, delta), 1);
}

void StatusWindow::drawDescription() {
  const Hero* hero = member(heroIndex);
  if (!hero || !hero->rom || !p || !p->textDrawer) return;
  const xna::Vector2 boxPos(16, 310);
  const xna::Vector2 boxSize(static_cast<float>(innerWidth - 32), static_cast<float>(innerHeight - 384));
  if (p->selBox) p->selBox->Draw(boxPos, boxSize, xna::Color::Black);
  const xna::Vector2 areaPos = boxPos + xna::Vector2(16, 16);
  const xna::Vector2 area = boxSize - xna::Vector2(32, 32);
  // The area's height is innerHeight - 416, so an inner height of 416 or less draws the box but no
  // text. It also keeps the scale below from becoming zero or negative.
  if (area.X <= 0 || area.Y <= 0) return;
  // Text drawn at a smaller scale fits more on a line, so the wrap width is divided by the scale:
  // an area 400 wide wraps at 500 for 0.8 and at 800 for 0.5. Lines past the third are dropped.
  const auto split = [&](float scale) {
    std::vector<std::string> lines = MessageWindow::SplitStringInnerWidth(
        hero->rom->description, static_cast<int>(area.X / scale), *p->textDrawer);
    if (lines.size() > 3) lines.resize(3);
    return lines;
  };
  std::vector<std::string> lines = split(0.8f);
  // No lines: no text (the scale would be negative).
  if (lines.empty()) return;
  float g = std::min(0.8f, area.Y / (static_cast<float>(lines.size()) * 24 - 6));
  // The lines were wrapped for 0.8; if g came out smaller, they have to be wrapped again for the
  // wider limit, which can leave fewer of them.
  lines = split(g);
  if (lines.empty()) return;
  g = std::min(g, area.Y / (static_cast<float>(lines.size()) * 24 - 6));
  float y = areaPos.Y + g * 12;
  for (const std::string& line : lines) {
    p->textDrawer->DrawString(line, xna::Vector2(areaPos.X, y), HAlign::Left, VAlign::Center, xna::Color::White, g);
    y += g * 30;
  }
}

void StatusWindow::DrawCallback() {
  itemHeight = LINE_HEIGHT;
  const Party* party = gameParty();
  const Hero* hero = member(heroIndex);
  if (!party || !p || !p->textDrawer) return;
  if (hero) {
    p->textDrawer->DrawString(hero->rom ? party->getHeroName(hero->rom->guId) : std::string(), xna::Vector2(16, 0),
                              xna::Color::White, 1.0f, 0);
    DrawBasicStatus(xna::Vector2(16, 32), heroIndex, 244);
    DrawDetail(xna::Vector2(16, 112), heroIndex, 244);
    DrawEquipList(xna::Vector2(276, 32));
    DrawExp(xna::Vector2(276, 256), heroIndex, 244);
    drawDescription();
  }
  // The page marks: the shown member's mark is the left half of the image.
  const int members = memberCount();
  const int iw = imageLoaded(p->pageImgId) ? Graphics::GetImageWidth(p->pageImgId) : 0;
  const int ih = imageLoaded(p->pageImgId) ? Graphics::GetImageHeight(p->pageImgId) : 0;
  if (members > 1 && iw > 0) {
    // Each mark is half the image wide, so the row is centred on iw * members / 2: with an image
    // 32 wide, three members and an inner width of 520, the marks take 48 and start at 236.
    const int half = iw / 2;
    const int x0 = (innerWidth - iw * members / 2) / 2;
    const int y = innerHeight - itemHeight - ih;
    for (int i = 0; i < members; ++i)
      Graphics::DrawImage(p->pageImgId, x0 + half * i, y, xna::Rectangle(i == heroIndex ? 0 : half, 0, half, ih), 0);
  }
  // The large face, between the screen's left edge and the window's.
  const xna::Vector2 origin(maxWindowSize.X / 2 - windowPos.X, maxWindowSize.Y / 2 - windowPos.Y);
  const xna::Vector2 size(windowPos.X - maxWindowSize.X / 2, static_cast<float>(Graphics::ScreenHeight()));
  if (changeCount >= CHANGE_COUNT) changeCount = -1;
  if (changeCount >= 0) {
    const float r = changeCount / CHANGE_COUNT;
    // The cube makes the change start slowly and end fast: halfway, at 7.5 of 15, t is 0.125, so
    // the old face is still at 0.875. After right, the old face leaves to the right and the new
    // one comes in from the left.
    const float t = r * r * r;
    DrawChr(origin, size, 1 - t, prevHeroIndex, moveDirIsRight);
    DrawChr(origin, size, t, heroIndex, !moveDirIsRight);
  } else {
    DrawChr(origin, size, 1, heroIndex, true);
  }
  DrawReturnBox(false);
}

void StatusWindow::describe(Common::FieldSink& sink) const {
  StatusDigest::describe(sink);
  sink.integer("hero", heroIndex);
  sink.integer("prevHero", prevHeroIndex);
  sink.number("slide", changeCount);
}

}  // namespace Orvel::UI
