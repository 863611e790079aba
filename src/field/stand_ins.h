/*
 * Implements the field's window, sprite and runner interfaces with bodies that do almost nothing,
 * so a scene can call them without null checks or a display. Queries answer at once with a fixed
 * idle value, which lets a polling caller move on. The little state kept is a message counter, the
 * input text and the base runner's own fields.
 */
#pragma once
// The headless stand-ins the field scene makes when a maker is left empty: windows that are
// never visible and report nothing chosen, a sprite layer without sprites, a runner that
// never runs.
#include "data/json_writer.h"
#include "field/field_windows.h"
#include "field/script_runner.h"
#include "field/sprite_manager.h"

namespace Orvel::Field::StandIn {

// Overrides the calls the windows share, so each class below adds only what its own interface
// still leaves pure.
template <class Base>
class Window : public Base {
 public:
  void initialize(MapScene&, const FieldWindowResources&) override {}
  void Update() override {}
  void Draw() override {}
  bool isVisible() const override { return false; }
};

class MessageWindow : public Window<Field::MessageWindow> {
 public:
  // Ids still count up from 1, so two messages get different ids, though IsQueuedMessage() reports
  // both as gone.
  int PushMessage(const std::string&, int, WindowType) override { return ++lastId_; }
  bool IsQueuedMessage(int) const override { return false; }
  void Close() override {}
  void setKeepWindow(bool) override {}

 private:
  int lastId_ = 0;
};

class ChoicesWindow : public Window<Field::ChoicesWindow> {
 public:
  void Show(const std::vector<std::string>&) override {}
  void Close() override {}
  int result() const override { return -2; }
  bool IsActive() const override { return false; }
};

class MoneyWindow : public Window<Field::MoneyWindow> {
 public:
  void show() override {}
  void hide() override {}
};

class ShopWindow : public Window<Field::ShopWindow> {
 public:
  void Show(const std::vector<const Common::Rom::Item*>&, const std::vector<int>&) override {}
  bool GetTraded() const override { return false; }
  void Reset() override {}
};

class InputStringWindow : public Window<Field::InputStringWindow> {
 public:
  void Move(float, float) override {}
  void Show() override {}
  void Hide() override {}
  void LoadStrings(const std::vector<std::string>&) override {}
  void SetStringLength(int) override {}
  void SetInputString(const std::string& text) override { text_ = text; }
  // Input counts as finished at once, and the text given to SetInputString() comes back whole:
  // SetStringLength() is ignored, so a limit of 3 does not cut "Robin". With no text set, the
  // result is empty.
  bool haveFinisedInputing() const override { return true; }
  std::string GetInputString() const override { return text_; }

 private:
  std::string text_;
};

class ToastWindow : public Window<Field::ToastWindow> {
 public:
  void show(const std::string&) override {}
};

class ItemTrashController : public Window<Field::ItemTrashController> {
 public:
  void show(Mode, const Common::Guid&, int) override {}
};

class MenuController : public Window<Field::MenuController> {
 public:
  void goToClose() override {}
  void Show() override {}
  void ShowItemScreen() override {}
  void ShowSaveScreen() override {}
  bool isClosing() const override { return false; }
  void Reset() override {}
  void RefreshPartyChr() override {}
};

class SpriteManager : public Field::SpriteManager {
 public:
  void setOwner(MapScene*) override {}
  void Update() override {}
  void Draw(int, int) override {}
  void Clear() override {}
  // Sprites passed to load() are not kept, so a load followed by a save gives an empty list.
  std::vector<Common::GameData::Sprite> save() const override { return {}; }
  void load(const std::vector<Common::GameData::Sprite>&) override {}
  bool GetSpritePos(int, int& x, int& y) const override {
    // Both outputs are written even on failure, so a caller that ignores the result reads 0, 0 and
    // not leftover values.
    x = y = 0;
    return false;
  }
  void SetEffectTargetColor(int, xna::Color) override {}
  void writeState(Common::JsonWriter& json) const override {
    // An empty array is still written, because a key already opened by the caller needs a value.
    json.beginArray();
    json.endArray();
  }
};

// The inherited constructor still fills key, script and mapChr, so Trigger() and writeState() work
// as for a real runner. Run() refuses although state() is Stopped, and save() leaves the event
// untouched.
class ScriptRunner : public Field::ScriptRunner {
 public:
  using Field::ScriptRunner::ScriptRunner;
  bool Update() override { return false; }
  bool Run() override { return false; }
  void finalize() override {}
  void Pause(bool) override {}
  void Resume(bool) override {}
  void save(Common::GameData::Event&) const override {}
  void load(const Common::GameData::Event&) override {}
  ScriptState state() const override { return ScriptState::Stopped; }
};

}  // namespace Orvel::Field::StandIn
