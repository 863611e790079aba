/*
 * Shows the save slots as a one-column paged list with a date beside each label. Labels, flags and
 * dates sit in parallel vectors indexed by slot; refreshList fills them from the save store, and
 * drawing and the state output read only these copies, so a new save appears after the next
 * refresh. The base class handles paging and the cursor, while this class adds the dates and a
 * touch area beside the list.
 */
#include "ui/save_file_list.h"

#include <sstream>

#include "app/game_main.h"
#include "data/field_sink.h"
#include "data/game_settings.h"
#include "data/glossary.h"
#include "data/util_text.h"
#include "services/graphics.h"
#include "services/text_drawer.h"
#include "ui/window_system.h"

namespace Orvel::UI {

using Engine::GameMain;
using Engine::TextDrawer;

SaveFileList::SaveFileList() {
  setColumnNum(1);
  rowNum = 5;
  maxItems = SLOT_COUNT;
  // Has to equal rowNum times the single column; 40 slots at five a page make 8 pages.
  itemNumPerPage = 5;
  itemHeight = 68;
  marginRow = 1;
}

void SaveFileList::Initialize(std::shared_ptr<ParamSet> pset, int x, int y, int maxWidth, int maxHeight) {
  // Comes first because refreshList takes the label's term from p.
  PagedSelectWindow::Initialize(std::move(pset), x, y, maxWidth, maxHeight);
  saveFileList.assign(SLOT_COUNT, std::string());
  saveFileFlag.assign(SLOT_COUNT, true);
  saveDateList.assign(SLOT_COUNT, std::string());
  refreshList();
}

void SaveFileList::refreshList() {
  const std::string term = p && p->gs && p->gs->glossary ? p->gs->glossary->saveData : std::string();
  saveFileList.resize(SLOT_COUNT);
  saveFileFlag.resize(SLOT_COUNT);
  saveDateList.resize(SLOT_COUNT);
  // Counted afresh on each call, so repeated refreshes do not add up.
  availableDataCount = 0;
  for (int i = 0; i < SLOT_COUNT; ++i) {
    const size_t k = static_cast<size_t>(i);
    // Slots count from 0 but labels from 1. Without a glossary the label is the bare number.
    saveFileList[k] = term + std::to_string(i + 1);
    saveDateList[k] = Common::Util::getSaveDate(i, true);
    if (!saveDateList[k].empty()) ++availableDataCount;
    // Empty slots stay enabled as well; only the empty date marks them.
    saveFileFlag[k] = true;
  }
}

void SaveFileList::UpdateCallback() {
  PagedSelectWindow::UpdateCallback();
  // Runs after the base update, so it sees the cursor's new place, and a touch in its area
  // overrides a result set there in the same update.
  decideByTouch(false);
}

void SaveFileList::decideByTouch(bool isMute) {
  const GameMain* game = GameMain::instance();
  if (!game || game->getScenes() != GameMain::Scenes::TITLE) return;
  if (!pointerWentDown()) return;
  // windowPos is taken as the window's centre. With X = 200 and an inner width of 360, left is 20;
  // a maximum width of 400 and a screen width of 960 then accept touches between 420 and 940,
  // keeping the same margin on the right.
  const int left = static_cast<int>(windowPos.X) - innerWidth / 2;
  const xna::Vector2 touch = touchPosition();
  const float top = static_cast<float>(static_cast<int>(windowPos.Y) - innerHeight / 2);
  if (touch.X > maxWindowSize.X + static_cast<float>(left) &&
      touch.X < static_cast<float>(Engine::Graphics::ScreenWidth() - left) && touch.Y > top &&
      touch.Y < maxWindowSize.Y) {
    // With the cursor on the return box the touch cancels instead of choosing a slot. Only this
    // branch plays a sound, and isMute silences it.
    if (returnSelected != RETURN_NONE) {
      result = -2;
      if (!isMute) playSystemSound(SystemSound::Cancel);
    } else {
      result = selected;
    }
  }
}

void SaveFileList::DrawCallback() {
  DrawSelect(saveFileList, saveFileFlag, nullptr, nullptr, 0, 0);
  DrawReturnBox(false);
}

void SaveFileList::DrawMenuItem(int index, xna::Vector2 pos, bool) {
  if (!p || !p->textDrawer || index < 0 || index >= static_cast<int>(saveDateList.size())) return;
  const std::string& date = saveDateList[static_cast<size_t>(index)];
  if (date.empty()) return;
  std::vector<std::string> lines;
  std::istringstream in(date);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  int h = 0;
  for (const std::string& line : lines) h += static_cast<int>(p->textDrawer->MeasureString(line).Y * 0.75f * 0.75f);
  pos.Y -= static_cast<float>(scrollPos);
  // The offsets h / 4 and h / 2 centre exactly two lines. If each measures 32, it counts 32 * 0.75
  // * 0.75 = 18, so h is 36: the first line is drawn 9 above the row's centre and the second 9
  // below it. Another number of lines needs other offsets.
  xna::Vector2 at(pos.X, pos.Y - static_cast<float>(h / 4));
  const xna::Vector2 area(static_cast<float>(innerWidth - 16), static_cast<float>(itemHeight));
  for (const std::string& line : lines) {
    p->textDrawer->DrawString(line, at, area, TextDrawer::HorizontalAlignment::Right,
                              TextDrawer::VerticalAlignment::Center, xna::Color::White, 0.75f);
    at.Y += static_cast<float>(h / 2);
  }
}

std::vector<ListItem> SaveFileList::stateItems() const {
  std::vector<ListItem> items;
  for (size_t i = 0; i < saveFileList.size(); ++i)
    items.push_back({saveFileList[i], i < saveFileFlag.size() ? saveFileFlag[i] : true, -1});
  return items;
}

void SaveFileList::describe(Common::FieldSink& sink) const {
  // Starts from CommonWindow instead of the direct base, since the list is written here with a
  // date for each item. The items cover all pages, not just the one on show.
  CommonWindow::describe(sink);
  sink.beginList("items");
  for (size_t i = 0; i < saveFileList.size(); ++i) {
    sink.beginObject("");
    sink.text("text", saveFileList[i]);
    sink.boolean("enabled", i < saveFileFlag.size() ? saveFileFlag[i] : true);
    sink.text("date", i < saveDateList.size() ? saveDateList[i] : std::string());
    sink.endObject();
  }
  sink.endList();
  sink.integer("cursor", selected);
  sink.integer("result", result);
  sink.integer("page", pageNum);
  sink.integer("pages", maxPage);
  sink.integer("returnBox", returnSelected);
  sink.text("returnText", closeText);
  sink.integer("availableDataCount", availableDataCount);
}

}  // namespace Orvel::UI
