/*
 * Turns layout strings into pages of key slots and lets the player pick keys by direction keys or
 * touch. LoadStrings parses each page into a rectangular grid, and slotAt, which returns an empty
 * slot outside it, is the common way to read that grid. Each update moves the cursor by keys, then
 * by touch, and then UpdateInput sets inputState for that frame. Selection, touch and drawing
 * share the slot pitch in offsetWidth, which has to be recomputed whenever the shown page changes.
 */
#include "ui/input_window.h"

#include <algorithm>

#include "data/field_sink.h"
#include "data/utf8.h"
#include "services/graphics.h"
#include "services/input.h"
#include "services/text_drawer.h"
#include "services/window_drawer.h"
#include "ui/window_system.h"

namespace Orvel::UI {

using Engine::Graphics;
using Engine::Input;
using Keys = Engine::Input::KeyStates;
using Kind = InputObject::InputType;

namespace {

std::string utf8(char32_t c) {
  std::string s;
  Common::appendUtf8(s, c);
  return s;
}

// Command keys fill two slots of the same kind: the first holds a letter and the image, the second
// has character 0. Character keys and empty slots stand alone.
bool twoSlot(Kind kind) { return kind != Kind::NONE && kind != Kind::CHARACTER; }

}  // namespace

const char* inputTypeName(InputObject::InputType kind) {
  switch (kind) {
    case Kind::NONE:
      return "NONE";
    case Kind::CHARACTER:
      return "CHARACTER";
    case Kind::SPACE:
      return "SPACE";
    case Kind::DELETE:
      return "DELETE";
    case Kind::END:
      return "END";
    case Kind::CANCEL:
      return "CANCEL";
    case Kind::TYPE:
      return "TYPE";
  }
  return "?";
}

void InputObject::Draw(const CommonWindow::ParamSet& paramSet, xna::Vector2 position) const {
  if (inputState == Kind::NONE) return;
  if (inputState == Kind::CHARACTER) {
    if (character != U' ' && paramSet.textDrawer)
      paramSet.textDrawer->DrawString(utf8(character), position, xna::Color::White, 0);
    return;
  }
  if (imageId != 0) Graphics::DrawImage(imageId, static_cast<int>(position.X), static_cast<int>(position.Y), 0);
}

InputWindow::InputWindow() : blinker(xna::Color::White, xna::Color(0.5f, 0.5f, 0.5f, 0.5f), 30) {}

InputWindow::~InputWindow() { releaseImages(); }

void InputWindow::releaseImages() {
  for (const int id : images_) Graphics::UnloadImage(id);
  // Both LoadStrings and the destructor come through here, so the ids are dropped to keep an image
  // from being unloaded twice.
  images_.clear();
}

void InputWindow::Initialize(std::shared_ptr<ParamSet> pset, int x, int y, int maxWidth, int maxHeight) {
  CommonWindow::Initialize(std::move(pset), x, y, maxWidth, maxHeight);
  selectListIndex = 0;
  selectingRow = selectingColumn = 0;
  Resize();
  // Has to follow Resize, which sets the height. The window is positioned by its centre, so with 4
  // rows (height 157.5) the centre lies 78.75 below the top edge y.
  windowPos.Y = static_cast<float>(y) + maxWindowSize.Y / 2;
  // Touches are compared with this corner in screen coordinates, while slotPosition works from the
  // contents origin. Since x is the window's centre, x = 400 and maxWidth = 500 put the left edge
  // of the keys at 155.
  firstCharacterPositionTopAndLeft = xna::Vector2(static_cast<float>(x - maxWidth / 2 + 5), static_cast<float>(y + 15));
  currentTouchPosition = xna::Vector2();
  canExecute = false;
}

void InputWindow::Show() {
  canExecute = false;  // a finger lifted now was not put down on this keyboard
  CommonWindow::Show();
}

void InputWindow::Hide() {
  CommonWindow::Hide();
  // An END or CANCEL left here would make the input look finished as soon as it was shown again.
  inputState = Kind::NONE;
}

// Reads the slot count from the first row, which stands for the whole page because LoadCharacter
// pads the rows to equal length. With a window width of 500 and 11 slots the pitch is (500 - 10 -
// 50) / 10 = 44.
void InputWindow::updateOffsetWidth(int page) {
  int slots = 0;
  if (page >= 0 && page < static_cast<int>(inputObjectsList.size()) && !inputObjectsList[page].empty())
    slots = static_cast<int>(inputObjectsList[page][0].size());
  // A page has two slots at least (its cancel or end key); one slot would divide by zero.
  offsetWidth = (maxWindowSize.X - START_DRAW_POSITION_X - DISTANCE_FROM_LASTCHARACTER_2_WINDOW_EDGE) /
                static_cast<float>(std::max(slots - 1, 1));
}

void InputWindow::Resize() {
  // Uses the tallest page, so the window keeps its height when pages are switched. Four rows give
  // 7.5 + 5 * 30 = 157.5.
  maxWindowSize.Y = 7.5f + static_cast<float>(maxRow + 1) * DRAW_OFFSET_HEIGHT;
  updateOffsetWidth(0);
}

void InputWindow::LoadStrings(const std::vector<std::string>& loadStrings) {
  releaseImages();
  inputObjectsList.assign(MAX_PAGES, Page());
  maxListIndex = 0;
  // Only an empty first string asks for the lone cancel key. Later empty strings are skipped
  // without leaving a gap, so "a", "", "b" become pages 0 and 1.
  if (loadStrings.empty() || loadStrings[0].empty()) {
    LoadCharacter("\\c", 0);
    maxListIndex = 1;
  } else {
    for (const std::string& s : loadStrings) {
      if (maxListIndex >= MAX_PAGES) break;
      if (s.empty()) continue;
      LoadCharacter(s, maxListIndex);
      ++maxListIndex;
    }
  }
  maxRow = 0;
  // Unused pages have no rows and do not affect the maximum.
  for (const Page& page : inputObjectsList) maxRow = std::max(maxRow, static_cast<int>(page.size()));
  Resize();
}

int InputWindow::LoadCharacter(const std::string& loadString, int index) {
  if (index < 0 || index >= MAX_PAGES) return 0;
  // A direct call may come before LoadStrings has sized the list.
  if (static_cast<int>(inputObjectsList.size()) < MAX_PAGES) inputObjectsList.resize(MAX_PAGES);
  // The code points of each row (CR LF and LF end a row).
  std::vector<std::vector<char32_t>> rows(1);
  for (size_t i = 0; i < loadString.size();) {
    const Common::Utf8Step step = Common::decodeUtf8At(loadString, i);
    i += step.length;
    // Malformed bytes become a key that types U+FFFD.
    const char32_t c = step.valid ? step.codePoint : U'\uFFFD';
    if (c == U'\n') {
      if (!rows.back().empty() && rows.back().back() == U'\r') rows.back().pop_back();
      rows.emplace_back();
    } else {
      rows.back().push_back(c);
    }
  }
  // The last row need not end in LF, so a CR left at its end is dropped here.
  if (!rows.back().empty() && rows.back().back() == U'\r') rows.back().pop_back();

  // The keys of each row, a two-slot key as a pair of tokens.
  struct Key {
    Kind kind;
    char32_t character;
    bool twoSlots;
  };
  std::vector<std::vector<Key>> keys(rows.size());
  // Set by a cancel or an end key in any row of this layout.
  bool hasFinish = false;
  for (size_t r = 0; r < rows.size(); ++r) {
    const std::vector<char32_t>& row = rows[r];
    for (size_t i = 0; i < row.size(); ++i) {
      const char32_t c = row[i];
      if (c == U' ' || c == U'\u3000') {
        keys[r].push_back({Kind::NONE, 0, false});
      } else if (c == U'\\' && i + 1 < row.size()) {
        const char32_t n = row[++i];
        switch (n) {
          case U'\\':
            keys[r].push_back({Kind::CHARACTER, U'\\', false});
            break;
          case U's':
            keys[r].push_back({Kind::CHARACTER, U' ', false});
            break;
          case U'c':
            // The letter is never typed, because the kind is not CHARACTER. It only has to be
            // non-zero: cursor movement, touch and describe take character 0 for an empty slot or
            // the second half of a key.
            keys[r].push_back({Kind::CANCEL, U'c', true});
            hasFinish = true;
            break;
          case U'd':
            keys[r].push_back({Kind::DELETE, U'd', true});
            break;
          case U'e':
            keys[r].push_back({Kind::END, U'e', true});
            hasFinish = true;
            break;
          case U't':
            keys[r].push_back({Kind::TYPE, U't', true});
            break;
          default:
            keys[r].push_back({Kind::NONE, 0, true});
            break;
        }
      } else {
        keys[r].push_back({Kind::CHARACTER, c, false});  // a lone backslash at a row's end types itself
      }
    }
  }
  // A page the player could not leave gets a cancel key.
  if (!hasFinish) keys[0].push_back({Kind::CANCEL, U'c', true});

  Page& page = inputObjectsList[static_cast<size_t>(index)];
  page.assign(rows.size(), {});
  size_t widest = 0;
  for (size_t r = 0; r < keys.size(); ++r) {
    for (const Key& k : keys[r]) {
      int image = 0;
      const char* path = nullptr;
      // Declared outside the switch because path points into it until the image is loaded.
      std::string typePath;
      switch (k.kind) {
        case Kind::CANCEL:
          path = "./res/system/back.png";
          break;
        case Kind::DELETE:
          path = "./res/system/delete.png";
          break;
        case Kind::END:
          path = "./res/system/end.png";
          break;
        case Kind::TYPE:
          // The picture depends on the page that holds the key, so page 2 loads type2.png.
          typePath = "./res/system/type" + std::to_string(index) + ".png";
          path = typePath.c_str();
          break;
        default:
          break;
      }
      if (path) {
        image = Graphics::LoadImage(path);
        // Id 0 means no image: Draw skips it, and it is not kept for release.
        if (image != 0) images_.push_back(image);
      }
      page[r].emplace_back(k.character, k.kind, image);
      // The second half repeats the kind, so that vertical moves and touches find the key there
      // too, but has no image, so the picture is drawn once.
      if (k.twoSlots) page[r].emplace_back(0, k.kind, 0);
    }
    widest = std::max(widest, page[r].size());
  }
  // Pads short rows with empty slots, so rows of 3 and 5 slots both end with 5. slotsPerRow and
  // the wrapping column moves rely on this.
  for (auto& row : page) row.resize(widest, InputObject());
  return static_cast<int>(page.size());
}

const InputWindow::Page& InputWindow::shownPage() const {
  // Static, so the returned reference stays valid when no page is selected.
  static const Page none;
  if (selectListIndex < 0 || selectListIndex >= static_cast<int>(inputObjectsList.size())) return none;
  return inputObjectsList[static_cast<size_t>(selectListIndex)];
}

int InputWindow::rowCount() const { return static_cast<int>(shownPage().size()); }

int InputWindow::slotsPerRow() const {
  const Page& page = shownPage();
  return page.empty() ? 0 : static_cast<int>(page[0].size());
}

InputObject InputWindow::slotAt(int row, int column) const {
  const Page& page = shownPage();
  if (row < 0 || row >= static_cast<int>(page.size())) return {};
  const auto& slots = page[static_cast<size_t>(row)];
  if (column < 0 || column >= static_cast<int>(slots.size())) return {};
  return slots[static_cast<size_t>(column)];
}

// Measured from the vertical middle of the contents, hence the half height. With a pitch of 44 and
// a height of 157.5, row 1, column 2 lies at x = 10 + 88 = 98 and y = 5 - 78.75 + 30 = -43.75.
xna::Vector2 InputWindow::slotPosition(int row, int column) const {
  return {START_DRAW_POSITION_X + static_cast<float>(column) * offsetWidth,
          START_DRAW_POSITION_Y - maxWindowSize.Y / 2 + DRAW_OFFSET_HEIGHT * static_cast<float>(row)};
}

int InputWindow::nextRowInColumn(int row, int column, bool down) const {
  const int rows = rowCount();
  // The last step comes back to row itself, so a column whose only key is under the cursor returns
  // row, and a wholly empty column returns -1.
  for (int step = 1; step <= rows; ++step) {
    // Adding rows before the second modulo handles negative remainders: up from row 0 of 4 gives
    // -1, then 3.
    const int r = ((down ? row + step : row - step) % rows + rows) % rows;
    if (slotAt(r, column).inputState != Kind::NONE) return r;
  }
  return -1;
}

void InputWindow::UpdateSelectRowColumn() {
  const int rows = rowCount(), slots = slotsPerRow();
  if (rows == 0 || slots == 0) return;
  const auto repeat = [](Keys key) { return Input::KeyTest(Input::StateType::REPEAT, key); };
  // Compared at the end, so that one select sound plays however many directions moved the cursor
  // this frame.
  const int oldRow = selectingRow, oldColumn = selectingColumn;
  for (const bool down : {false, true}) {
    if (!repeat(down ? Keys::DOWN : Keys::UP)) continue;
    const int row = selectingRow, column = selectingColumn;
    const int a = nextRowInColumn(row, column, down);
    if (a < 0) continue;
    int toRow = a, toColumn = column;
    if (twoSlot(slotAt(row, column).inputState)) {
      // The second slot's column may reach a nearer row (a wide key spans two columns). The
      // nearer row in the direction of the move wins; the cursor's own row is no move.
      const int b = nextRowInColumn(row, column + 1, down);
      // Rows travelled in the direction of the move, with wrapping: down from row 3 to row 0 of 4
      // is (0 - 3 + 4) % 4 = 1. Returning to the same row counts as a full circle, so any other
      // row is nearer.
      const auto distance = [&](int r) {
        const int d = down ? (r - row + rows) % rows : (row - r + rows) % rows;
        return d == 0 ? rows : d;
      };
      if (b >= 0 && b != row && distance(b) < distance(a)) {
        toRow = b;
        toColumn = column + 1;
      }
    }
    const InputObject reached = slotAt(toRow, toColumn);
    // Landing on the second half of a command key moves the cursor to its first half, where the
    // letter and the image are.
    if (reached.inputState != Kind::NONE && reached.character == 0 && toColumn > 0) --toColumn;
    selectingRow = toRow;
    selectingColumn = toColumn;
  }
  for (const bool right : {false, true}) {
    if (!repeat(right ? Keys::RIGHT : Keys::LEFT)) continue;
    for (int step = 1; step < slots; ++step) {
      const int c = ((right ? selectingColumn + step : selectingColumn - step) % slots + slots) % slots;
      // Skips empty slots and second halves, so one press passes a whole command key. If the row
      // has no other key, the cursor stays.
      if (slotAt(selectingRow, c).character != 0) {
        selectingColumn = c;
        break;
      }
    }
  }
  if (selectingRow != oldRow || selectingColumn != oldColumn) playSystemSound(SystemSound::Select);
}

void InputWindow::UpdateSelectRowColumnByTouch(xna::Vector2 pos) {
  currentTouchPosition = pos;
  const xna::Vector2 f = firstCharacterPositionTopAndLeft;
  const int rows = rowCount(), slots = slotsPerRow();
  int row = -1;
  if (!(pos.Y < f.Y || pos.Y > f.Y + static_cast<float>(rows) * DRAW_OFFSET_HEIGHT)) {
    row = static_cast<int>((pos.Y - f.Y) / DRAW_OFFSET_HEIGHT);
    // A touch exactly on the lower edge passes the range test but divides to one row too many: 120
    // / 30 = 4 with 4 rows.
    if (row >= rows) row = -1;
  }
  const int oldRow = selectingRow;
  // Provisional, so that the column test below looks at the touched row. The old row is restored
  // if no key is hit.
  if (row >= 0) selectingRow = row;
  int column = -1;
  if (offsetWidth > 0 && !(pos.X < f.X || pos.X > f.X + offsetWidth * static_cast<float>(slots))) {
    column = static_cast<int>((pos.X - f.X) / offsetWidth);
    const InputObject slot = slotAt(selectingRow, column);
    // How far into the slot the touch lies. With a pitch of 110, a touch 60 to the right of the
    // slot's edge misses a character key (limit 45) but hits a command key (limit 90).
    const float within = pos.X - f.X - offsetWidth * static_cast<float>(column);
    if (column >= slots || slot.inputState == Kind::NONE ||
        within > (slot.inputState == Kind::CHARACTER ? 45.0f : 90.0f))
      column = -1;
  }
  // Decided anew on every frame the pointer is held, so a finger that slides off the keys before
  // lifting presses nothing.
  canExecute = false;
  if (row < 0 || column < 0) {
    selectingRow = oldRow;
    return;
  }
  const InputObject slot = slotAt(row, column);
  if (slot.inputState == Kind::NONE) return;
  canExecute = true;
  selectingRow = row;
  selectingColumn = slot.character == 0 && column > 0 ? column - 1 : column;
}

void InputWindow::UpdateInput() {
  // Each key is reported for one update only; without this reset a single press would be read
  // again every frame.
  inputState = Kind::NONE;
  if (Input::KeyTest(Input::StateType::TRIGGER, Keys::DECIDE)) ExecuteCommand();
  // Comes after decide, so if both keys are pressed in one frame the delete wins.
  if (Input::KeyTest(Input::StateType::TRIGGER, Keys::CANCEL)) inputState = Kind::DELETE;
  // Relies on the last held frame having found a key under the finger. Clearing the flag makes one
  // lift count as one press.
  if (pointerReleased() && canExecute) {
    canExecute = false;
    ExecuteCommand();
  }
}

void InputWindow::ExecuteCommand() {
  const InputObject key = slotAt(selectingRow, selectingColumn);
  inputState = key.inputState;
  if (key.inputState == Kind::CHARACTER) {
    // Other kinds leave the previous character here, so readers have to check inputState first.
    currentInput = key.character;
    return;
  }
  if (key.inputState != Kind::TYPE || maxListIndex <= 0) return;
  selectListIndex = (selectListIndex + 1) % maxListIndex;
  // Pages may differ in slots per row, and drawing and touch both use the pitch.
  updateOffsetWidth(selectListIndex);
  const int rows = rowCount(), slots = slotsPerRow();
  // The new page may be smaller, so the cursor is first brought back inside it.
  selectingRow = std::min(selectingRow, rows - 1);
  selectingColumn = std::min(selectingColumn, slots - 1);
  const InputObject at = slotAt(selectingRow, selectingColumn);
  if (at.inputState != Kind::NONE && at.character == 0 && selectingColumn > 0) --selectingColumn;
  // A cursor now on the last row, in the last column or on an empty slot goes to the page's first
  // key in reading order instead.
  if (selectingRow == rows - 1 || selectingColumn == slots - 1 ||
      slotAt(selectingRow, selectingColumn).inputState == Kind::NONE) {
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < slots; ++c)
        if (slotAt(r, c).inputState != Kind::NONE) {
          selectingRow = r;
          selectingColumn = c;
          return;
        }
  }
}

void InputWindow::UpdateCallback() {
  // Both ways of moving the cursor run before UpdateInput, so decide acts on the key selected in
  // this same frame.
  UpdateSelectRowColumn();
  if (pointerHeld()) UpdateSelectRowColumnByTouch(touchPosition());
  UpdateInput();
  blinker.update();
}

void InputWindow::DrawCallback() {
  if (!p) return;
  const InputObject cursor = slotAt(selectingRow, selectingColumn);
  if (p->selBox) {
    const xna::Vector2 at = slotPosition(selectingRow, selectingColumn);
    // A character key gets a box 40 wide; command keys, and an empty slot under the cursor, get
    // one 80 wide.
    if (cursor.inputState == Kind::CHARACTER)
      p->selBox->Draw(at + xna::Vector2(HIGHLIGHT_OFFSET_X, HIGHLIGHT_OFFSET_Y), xna::Vector2(40, 40),
                      blinker.getColor());
    else
      p->selBox->Draw(at + xna::Vector2(-8, HIGHLIGHT_OFFSET_Y), xna::Vector2(80, 40), blinker.getColor());
  }
  const Page& page = shownPage();
  for (size_t r = 0; r < page.size(); ++r)
    for (size_t c = 0; c < page[r].size(); ++c)
      page[r][c].Draw(*p, slotPosition(static_cast<int>(r), static_cast<int>(c)));
}

void InputWindow::describe(Common::FieldSink& sink) const {
  CommonWindow::describe(sink);
  sink.integer("page", selectListIndex);
  sink.integer("pages", maxListIndex);
  sink.beginList("rows");
  for (const auto& row : shownPage()) {
    sink.beginList("");
    for (const InputObject& slot : row) {
      // Empty slots and second halves still write an entry, so the cursor's column can be used
      // directly as an index into the row.
      if (slot.inputState == Kind::NONE || slot.character == 0)
        sink.text("", "");
      else if (slot.inputState == Kind::CHARACTER)
        sink.text("", utf8(slot.character));
      else
        sink.text("", inputTypeName(slot.inputState));
    }
    sink.endList();
  }
  sink.endList();
  sink.beginList("cursor");
  sink.integer("", selectingRow);
  sink.integer("", selectingColumn);
  sink.endList();
  sink.text("input", inputTypeName(inputState));
}

}  // namespace Orvel::UI
