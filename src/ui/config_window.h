#pragma once
// The options screen: music volume, sound volume, message speed, cursor memory and a
// restore-defaults row. Left and right (or a held touch on a row's arrow) change the
// highlighted value without wrapping, a touch on a volume's gauge sets it; the volumes are
// heard at once, but the play's options change only by Apply or RestoreDefaults.
#include <array>
#include <string>
#include <vector>

#include "ui/paged_select_window.h"

namespace Orvel::UI {

class ConfigWindow : public PagedSelectWindow {
 public:
  static constexpr int RESTORE_INDEX = 4;
  static constexpr int VALUE_ROWS = 4;
  // The labels' column; the left arrow stands right of it.
  static constexpr int LABEL_WIDTH = 320;
  static constexpr const char* SelectedArrowPath = "./res/system/arrow_selected.png";

  ConfigWindow();
  ~ConfigWindow() override;

  void DrawCallback() override;
  void UpdateCallback() override;
  void Show() override;

  void CreateMenu();
  // The edited values from the play's options.
  void Reset();
  // The base's touch on the rows and the return box, which are drawn in the labels' column.
  void clickSelect(xna::Vector2 touchPos);
  void editValuesByTouch();
  // The same with the touch at touch (virtual-screen pixels).
  void editValuesByTouch(xna::Vector2 touch);
  void DrawGauge(int i, xna::Vector2 pos, xna::Vector2 size);
  void DrawString(int i, xna::Vector2 pos, xna::Vector2 size);
  void DrawSeparater(int i, xna::Vector2 pos, xna::Vector2 size);
  // The edited values into the play's options.
  void Apply();
  void RestoreDefaults();

  // Where row i's label, value area and arrows lie, in contents coordinates (the arrows
  // are drawn only on the highlighted row).
  int rowTop(int i) const { return i * (itemHeight + 16); }
  int valueAreaLeft() const { return cursorImgWidth + 340; }
  int valueAreaWidth() const { return innerWidth - (cursorImgWidth + 340) - cursorImgWidth - 20; }
  int arrowTop(int i) const { return rowTop(i) + (itemHeight - cursorImgHeight) / 2; }

  const char* kindName() const override { return "ConfigWindow"; }
  std::vector<ListItem> stateItems() const override;
  // The rows, each value row with its value (a volume's number, otherwise the value's name).
  void describe(Common::FieldSink& sink) const override;

  std::vector<std::string> strs;
  std::vector<bool> flags;
  std::array<int, VALUE_ROWS> settings{};
  std::array<int, VALUE_ROWS> maxIndexes{100, 100, 3, 1};
  int selectedImgId = -1;
  std::vector<std::string> messageSpeedTexts;
  std::vector<std::string> menuTypeTexts;
  std::array<std::vector<std::string>, VALUE_ROWS> settingTextsArray;

 private:
  // The master volumes from the edited ones.
  void applyVolumes() const;
  bool valueRowHighlighted() const { return returnSelected == RETURN_NONE && selected >= 0 && selected < VALUE_ROWS; }
  std::string valueText(int i) const;
  // Runs f with the contents narrowed to the labels' column, its left edge kept.
  template <class F>
  void inLabelColumn(F&& f);

  bool selectedLoaded_ = false;
};

}  // namespace Orvel::UI
