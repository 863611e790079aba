/*
 * Edits a working copy of the play's options and shows it as two gauges and two named values
 * beside a column of labels. Show builds the texts and then fills settings from the options.
 * UpdateCallback changes settings by key or touch and DrawCallback paints from them. Apply writes
 * them back, while RestoreDefaults resets the options first and re-reads them. Drawing and touch
 * tests share the geometry helpers rowTop, valueAreaLeft and arrowTop, so a change to the layout
 * belongs there.
 */
#include "ui/config_window.h"

#include <algorithm>

#include "app/game_main.h"
#include "binding/controller.h"
#include "data/field_sink.h"
#include "data/game_data_manager.h"
#include "data/game_settings.h"
#include "data/glossary.h"
#include "data/system_data.h"
#include "services/audio.h"
#include "services/graphics.h"
#include "services/input.h"
#include "services/text_drawer.h"
#include "ui/window_system.h"

namespace Orvel::UI {

using Common::GameData::SystemData;
using Engine::Audio;
using Engine::GameMain;
using Engine::Graphics;
using Engine::Input;
using HAlign = Engine::TextDrawer::HorizontalAlignment;
using VAlign = Engine::TextDrawer::VerticalAlignment;
using Keys = Engine::Input::KeyStates;

namespace {

// Null while there is no game or no loaded data; Reset, Apply and RestoreDefaults then leave the
// options alone.
SystemData* playOptions() {
  GameMain* game = GameMain::instance();
  return game && game->data ? game->data->system.get() : nullptr;
}

// The bottom edge is excluded, so of two cells stacked without a gap only one takes a touch on
// their border. The right edge is included, which is why a gauge touch can reach the full width.
bool inside(xna::Vector2 point, int x, int y, int w, int h) {
  return static_cast<float>(x) <= point.X && point.X <= static_cast<float>(x + w) && static_cast<float>(y) <= point.Y &&
         point.Y < static_cast<float>(y + h);
}

}  // namespace

ConfigWindow::ConfigWindow() { disableLeftAndRight = true; }

// The image is loaded on the first Show, so a window that was never shown has nothing to unload.
ConfigWindow::~ConfigWindow() {
  if (selectedLoaded_) Graphics::UnloadImage(selectedImgId);
}

void ConfigWindow::Show() {
  if (!selectedLoaded_) {
    selectedLoaded_ = true;
    selectedImgId = Graphics::LoadImage(SelectedArrowPath);
  }
  // CreateMenu zeroes settings and maxIndexes, so Reset has to come after it.
  CreateMenu();
  Reset();
  // Four value rows plus the restore row. The itemOffset of 16 set below is the same gap that
  // rowTop adds between rows; the two must agree or values and labels drift apart.
  maxItems = 5;
  setColumnNum(1);
  setRowNum(8, true, 0);
  itemOffset = 16;
  PagedSelectWindow::Show();
}

// Without a glossary the terms are empty strings, but the lists keep their lengths, so the rows
// can still be selected and edited.
void ConfigWindow::CreateMenu() {
  const Common::Rom::GameSettings::Glossary* g = p && p->gs ? p->gs->glossary.get() : nullptr;
  const auto term = [g](std::string Common::Rom::GameSettings::Glossary::*field) {
    return g ? g->*field : std::string();
  };
  using G = Common::Rom::GameSettings::Glossary;
  messageSpeedTexts = {term(&G::message_moment), term(&G::message_fast), term(&G::message_normal),
                       term(&G::message_slow)};
  menuTypeTexts = {term(&G::config_memory), term(&G::config_not_memory)};
  // Indexed by row and then by the row's setting. The empty lists of the two volumes make
  // valueText print the number instead. The other lists must follow the order of their enum
  // values, and their lengths less one are the limits 3 and 1 in Reset.
  settingTextsArray = {std::vector<std::string>{}, std::vector<std::string>{}, messageSpeedTexts, menuTypeTexts};
  strs = {term(&G::bgm), term(&G::se), term(&G::message_speed), term(&G::cursor_position), term(&G::restore_defaults)};
  flags.assign(strs.size(), true);
  settings = {};
  maxIndexes = {};
}

// Without options settings stay as they are, which right after CreateMenu means zeros.
void ConfigWindow::Reset() {
  if (const SystemData* s = playOptions())
    settings = {s->bgmVolume, s->seVolume, static_cast<int>(s->messageSpeed), static_cast<int>(s->cursorPosition)};
  maxIndexes = {100, 100, 3, 1};
}

// Maps 0 to 100 onto 0 to 1, so 35 becomes 0.35. It reads the edited values, not the play's
// options.
void ConfigWindow::applyVolumes() const {
  Audio::setMasterVolume(static_cast<float>(settings[0]) / 100.0f, static_cast<float>(settings[1]) / 100.0f);
}

void ConfigWindow::UpdateCallback() {
  // The labels and the return box are drawn in the labels' column: their touch cells too.
  inLabelColumn([this] { PagedSelectWindow::UpdateCallback(); });
  // The base has already moved the selection, so the keys act on the row highlighted now. The
  // restore row and the return box have no value and are passed over.
  if (valueRowHighlighted()) {
    int& value = settings[static_cast<size_t>(selected)];
    const int before = value;
    if (Input::KeyTest(Input::StateType::REPEAT, Keys::LEFT)) {
      if (value > 0) --value;
    } else if (Input::KeyTest(Input::StateType::REPEAT, Keys::RIGHT)) {
      if (value < maxIndexes[static_cast<size_t>(selected)]) ++value;
    }
    // At a limit the value stays the same, so a held key makes no further sound there.
    if (value != before) {
      applyVolumes();
      playSystemSound(SystemSound::Select);
    }
  }
  editValuesByTouch();
}

// Calls may nest: with innerWidth already at LABEL_WIDTH the shift is 0. Whatever f does to
// innerWidth or windowPos is overwritten afterwards.
template <class F>
void ConfigWindow::inLabelColumn(F&& f) {
  // The contents narrowed to the column from the same left edge (the touch rules place the
  // contents from the centre less half the width).
  const int width = innerWidth;
  const xna::Vector2 centre = windowPos;
  innerWidth = LABEL_WIDTH;
  // For a width of 800 the centre moves left by 400 - 160 = 240. The left edge was centre - 400
  // and is now centre - 240 - 160, the same place.
  windowPos.X = centre.X - static_cast<float>(width / 2 - LABEL_WIDTH / 2);
  f();
  innerWidth = width;
  windowPos = centre;
}

void ConfigWindow::clickSelect(xna::Vector2 touchPos) {
  inLabelColumn([&] { PagedSelectWindow::clickSelect(touchPos); });
}

void ConfigWindow::editValuesByTouch() { editValuesByTouch(touchPosition()); }

void ConfigWindow::editValuesByTouch(xna::Vector2 touch) {
  using VantorIO::Controller;
  if (pointerHeld()) {
    // Cleared on every held update and set again below, so sliding off an arrow ends its repeat.
    Controller::repeatTouchLeft = Controller::repeatTouchRight = false;
    // Contents coordinates, as the rows are drawn.
    const xna::Vector2 t = touch - xna::Vector2(static_cast<float>(contentsLeft()), static_cast<float>(contentsTop()));
    if (valueRowHighlighted()) {
      const int y = arrowTop(selected);
      if (inside(t, LABEL_WIDTH, y, cursorImgWidth, cursorImgHeight)) Controller::repeatTouchLeft = true;
      if (inside(t, innerWidth - cursorImgWidth, y, cursorImgWidth, cursorImgHeight))
        Controller::repeatTouchRight = true;
    }
    const int left = valueAreaLeft(), width = valueAreaWidth();
    for (int i = 0; i < VALUE_ROWS; ++i) {
      // The 16 pixels between two rows belong to neither, so a touch there changes nothing.
      if (!inside(t, left, rowTop(i), width, itemHeight)) continue;
      selected = i;
      returnSelected = RETURN_NONE;
      if (i <= 1 && width > 0) {
        // The area's right end gives 100; a touch on its very edge would give 101.
        const int value = static_cast<int>((t.X - static_cast<float>(left)) / static_cast<float>(width) * 101);
        settings[static_cast<size_t>(i)] = std::clamp(value, 0, 100);
      }
      break;
    }
  } else if (pointerReleased()) {
    Controller::repeatTouchLeft = Controller::repeatTouchRight = false;
    // Dragging a gauge changes settings alone; the master volumes follow here, at the release.
    applyVolumes();
    if (returnSelected == RETURN_NONE && (selected == 0 || selected == 1)) playSystemSound(SystemSound::Select);
  }
}

// The casts rely on the editing code keeping settings within maxIndexes. Without options the edits
// are not stored.
void ConfigWindow::Apply() {
  SystemData* s = playOptions();
  if (!s) return;
  s->bgmVolume = settings[0];
  s->seVolume = settings[1];
  s->messageSpeed = static_cast<SystemData::MessageSpeed>(settings[2]);
  s->cursorPosition = static_cast<SystemData::CursorPosition>(settings[3]);
}

// Acts on the play's options directly, with no Apply needed. Reset must run before applyVolumes,
// which reads settings.
void ConfigWindow::RestoreDefaults() {
  if (SystemData* s = playOptions()) s->restoreDefaults();
  Reset();
  applyVolumes();
}

void ConfigWindow::DrawCallback() {
  if (!p) return;
  // 1. The labels in the left LABEL_WIDTH pixels, with the option form of the return box.
  const int width = innerWidth;
  // Narrowing the width is enough for drawing, since contents coordinates start at the left edge;
  // the touch path has to move windowPos as well.
  innerWidth = LABEL_WIDTH;
  DrawSelect(strs, flags, nullptr, nullptr, 0, 0);
  DrawReturnBox(true);
  innerWidth = width;

  // 2. The arrows of the highlighted value.
  const int w = cursorImgWidth, h = cursorImgHeight;
  if (valueRowHighlighted() && w > 0) {
    const int y = arrowTop(selected);
    const size_t k = static_cast<size_t>(selected);
    if (settings[k] > 0) Graphics::DrawImage(cursorImgId, LABEL_WIDTH, y, 0);
    // The same image with a negative width, running left from innerWidth. It covers innerWidth - w
    // to innerWidth, the cell that editValuesByTouch tests for the right arrow.
    if (settings[k] < maxIndexes[k])
      Graphics::DrawImage(cursorImgId, xna::Rectangle(innerWidth, y, -w, h), xna::Rectangle(0, 0, w, h), 0);
  }

  // 3. The values, each row followed by its separator.
  for (int i = 0; i < VALUE_ROWS; ++i) {
    const xna::Vector2 pos(static_cast<float>(valueAreaLeft()), static_cast<float>(rowTop(i)));
    const xna::Vector2 size(static_cast<float>(valueAreaWidth()), static_cast<float>(itemHeight));
    if (i <= 1)
      DrawGauge(i, pos, size);
    else
      DrawString(i, pos, size);
    DrawSeparater(i, xna::Vector2(0, static_cast<float>(rowTop(i))), size);
  }
}

// Needs p, which DrawCallback has checked. The bar is 16 pixels high and starts 24 above the row's
// bottom, leaving 8 below it.
void ConfigWindow::DrawGauge(int i, xna::Vector2 pos, xna::Vector2 size) {
  const int value = settings[static_cast<size_t>(i)];
  if (p->textDrawer)
    p->textDrawer->DrawString(std::to_string(value), pos, size, HAlign::Center, VAlign::Top, xna::Color::White, 0.75f);
  const int x = static_cast<int>(pos.X);
  const int y = static_cast<int>(pos.Y + size.Y) - 24;
  const int areaWidth = static_cast<int>(size.X);
  Graphics::DrawFillRect(x, y, areaWidth, 16, 128, 128, 128, 128, 0);
  Graphics::DrawFillRect(x + 2, y + 2, areaWidth - 4, 12, 0, 0, 0, 128, 0);
  // Multiplying before dividing keeps the integer result exact enough: an area of 376 at value 50
  // gives 372 * 50 / 100 = 186. The three fills then overlap, leaving bands of 3, 3 and 6 pixels.
  const int fw = (areaWidth - 4) * value / 100;
  Graphics::DrawFillRect(x + 2, y + 2, fw, 12, 64, 48, 192, 255, 0);
  Graphics::DrawFillRect(x + 2, y + 5, fw, 6, 32, 16, 96, 255, 0);
  Graphics::DrawFillRect(x + 2, y + 8, fw, 6, 16, 8, 64, 255, 0);
}

void ConfigWindow::DrawString(int i, xna::Vector2 pos, xna::Vector2 size) {
  if (p->textDrawer)
    p->textDrawer->DrawString(valueText(i), pos, size, HAlign::Center, VAlign::Center, xna::Color::White, 1.0f);
}

// The line lies 8 pixels below the row, in the middle of the gap, and spans the whole contents
// rather than the value area.
void ConfigWindow::DrawSeparater(int, xna::Vector2 pos, xna::Vector2 size) {
  Graphics::DrawFillRect(0, static_cast<int>(pos.Y + size.Y) + 8, innerWidth, 1, 64, 64, 64, 0, 1);
}

// An index or value out of range gives an empty text. With settings[2] at 1, row 2 gives the
// second speed name.
std::string ConfigWindow::valueText(int i) const {
  if (i < 0 || i >= VALUE_ROWS) return std::string();
  const size_t k = static_cast<size_t>(i);
  const std::vector<std::string>& names = settingTextsArray[k];
  if (names.empty()) return std::to_string(settings[k]);
  const int v = settings[k];
  return v >= 0 && static_cast<size_t>(v) < names.size() ? names[static_cast<size_t>(v)] : std::string();
}

std::vector<ListItem> ConfigWindow::stateItems() const {
  std::vector<ListItem> items;
  for (size_t i = 0; i < strs.size(); ++i) items.push_back({strs[i], i < flags.size() ? flags[i] : true, -1});
  return items;
}

// The restore row gets no value entry. Before the first Show strs is empty, and so is the list.
void ConfigWindow::describe(Common::FieldSink& sink) const {
  CommonWindow::describe(sink);
  sink.beginList("items");
  for (size_t i = 0; i < strs.size(); ++i) {
    sink.beginObject("");
    sink.text("text", strs[i]);
    sink.boolean("enabled", i < flags.size() ? flags[i] : true);
    if (i < 2)
      sink.integer("value", settings[i]);
    else if (i < VALUE_ROWS)
      sink.text("value", valueText(static_cast<int>(i)));
    sink.endObject();
  }
  sink.endList();
  sink.integer("cursor", selected);
  sink.integer("result", result);
  sink.integer("returnBox", returnSelected);
  sink.text("returnText", p && p->gs && p->gs->glossary ? p->gs->glossary->close : std::string());
}

}  // namespace Orvel::UI
