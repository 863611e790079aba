#pragma once
// The name input's on-screen keyboard: up to four pages of keys built from layout strings,
// one character a slot, with two-slot command keys to cancel, delete, end and switch pages.
// Keys are chosen with the direction keys and decide, or by touching a key and lifting the
// finger on it; the cancel key asks for a delete. Each frame the keyboard reports at most one
// kind of key in inputState, which the text window above it reads in the same frame.
//
// Layout strings: rows split at LF (a CR before it is dropped); "\\" types a backslash, "\s"
// a blank, "\c", "\d", "\e" and "\t" are the cancel, delete, end and page keys (two slots
// each), a backslash with any other character gives two empty slots, and a blank or an
// ideographic blank one empty slot. Keys hold one code point.
#include <memory>
#include <string>
#include <vector>

#include "services/blinker.h"
#include "ui/common_window.h"
#include "xna/vector2.h"

namespace Orvel::UI {

class InputObject {
 public:
  enum class InputType { NONE = 0, CHARACTER = 1, SPACE = 2, DELETE = 3, END = 4, CANCEL = 5, TYPE = 6 };

  InputObject() = default;
  InputObject(char32_t character, InputType kind, int imageId)
      : character(character), inputState(kind), imageId(imageId) {}

  char32_t GetCharacter() const { return character; }
  InputType GetInputState() const { return inputState; }
  int GetImageId() const { return imageId; }
  InputObject Clone() const { return *this; }
  // Empty slots draw nothing, character keys their character in white (a blank nothing),
  // command keys their image.
  void Draw(const CommonWindow::ParamSet& paramSet, xna::Vector2 position) const;

  char32_t character = 0;  // 0 for empty slots and second slots
  InputType inputState = InputType::NONE;
  int imageId = 0;  // command keys only
};

const char* inputTypeName(InputObject::InputType kind);

class InputWindow : public CommonWindow {
 public:
  using Page = std::vector<std::vector<InputObject>>;

  static constexpr float START_DRAW_POSITION_X = 10.0f;
  static constexpr float DISTANCE_FROM_LASTCHARACTER_2_WINDOW_EDGE = 50.0f;
  static constexpr float START_DRAW_POSITION_Y = 5.0f;
  static constexpr float DRAW_OFFSET_HEIGHT = 30.0f;
  static constexpr float HIGHLIGHT_OFFSET_X = -13.0f;
  static constexpr float HIGHLIGHT_OFFSET_Y = -3.0f;
  static constexpr int MAX_PAGES = 4;

  InputWindow();
  ~InputWindow() override;

  void DrawCallback() override;
  void UpdateCallback() override;
  // As the base, then page 0 with the cursor on its first slot, the height from the rows, and
  // the window's top edge at y.
  void Initialize(std::shared_ptr<ParamSet> pset, int x, int y, int maxWidth, int maxHeight) override;
  void Show() override;
  void Hide() override;
  // The height from the rows and the slot pitch from page 0; no animation.
  void Resize() override;

  // Loads the pages (the first four non-empty strings); an empty first string gives one page
  // holding only the cancel key. The images of an earlier load are released.
  void LoadStrings(const std::vector<std::string>& loadStrings);
  // Parses one layout into page index; returns its row count.
  int LoadCharacter(const std::string& loadString, int index);

  // The direction keys, the touch tracking (pos: touch 0 while the pointer is held), and
  // decide, cancel and the finger's release.
  void UpdateSelectRowColumn();
  void UpdateSelectRowColumnByTouch(xna::Vector2 pos);
  void UpdateInput();
  void ExecuteCommand();

  char32_t GetCurrentInput() const { return currentInput; }
  InputObject::InputType GetInputState() const { return inputState; }
  const Engine::Blinker& GetBlinker() const { return blinker; }
  const Page& shownPage() const;
  // The slot at (row, column) of the shown page, or an empty one outside it.
  InputObject slotAt(int row, int column) const;
  int rowCount() const;
  int slotsPerRow() const;
  // The contents-origin position of a slot (drawing coordinates).
  xna::Vector2 slotPosition(int row, int column) const;

  const char* kindName() const override { return "InputWindow"; }
  void describe(Common::FieldSink& sink) const override;

  std::vector<Page> inputObjectsList;
  int maxListIndex = 0;
  int selectListIndex = 0;
  int maxRow = 0;
  char32_t currentInput = 0;
  int selectingRow = 0;
  int selectingColumn = 0;
  InputObject::InputType inputState = InputObject::InputType::NONE;
  Engine::Blinker blinker;
  float offsetWidth = 0;
  xna::Vector2 firstCharacterPositionTopAndLeft;
  xna::Vector2 currentTouchPosition;
  bool canExecute = false;

 private:
  void releaseImages();
  // The pitch for the page's slots per row.
  void updateOffsetWidth(int page);
  // The row before (up) or after (down) row, wrapping, whose slot in column is not empty;
  // -1 when no other row has one.
  int nextRowInColumn(int row, int column, bool down) const;
  std::vector<int> images_;  // the command-key images of the current load
};

}  // namespace Orvel::UI
