#pragma once
// The message window: a 720 x 160 box at the top, middle or bottom of the screen that grows
// open, types its text at the player's message speed, follows the backslash codes of the
// text (colour, size, bold, italic, underline, ruby, pauses, waits for the key, instant
// text), breaks long lines at word boundaries, splits the text into pages of 3 lines, shows
// a blinking page mark while it waits for the decide key and shrinks closed when its queue
// is empty. Callers queue a text, get an id back and poll whether that id is still queued.
//
// It is the field scene's message window: the scene makes it through its makers, calls
// initialize once (its message frame, its menu frame and the page-wait icon), sets the keep
// flag and calls Update every frame and Draw in its 2D pass. Other owners (the benchmark,
// tests) call Initialize with the frames themselves. The window takes one count of its
// owner's player-control lock when it opens and gives it back once, when it is hidden again.
//
// Text is handled by whole code points: lengths, indices and cuts never split a character.
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "field/field_windows.h"
#include "xna/color.h"
#include "xna/vector2.h"

namespace Orvel::Common {
class FieldSink;
namespace Rom {
class Character;
class Window;
}  // namespace Rom
}  // namespace Orvel::Common

namespace Orvel::Engine {
class TextDrawer;
class WindowDrawer;
}  // namespace Orvel::Engine

namespace Orvel::UI {

// What the message window asks of the scene that owns it: the player-control lock word.
class ControlLockOwner {
 public:
  virtual ~ControlLockOwner() = default;
  virtual void LockControl(int id, const std::string& name) = 0;
  virtual void UnlockControl(int id, const std::string& name) = 0;
};

class MessageWindow : public Field::MessageWindow {
 public:
  static constexpr int WINDOW_WIDTH = 720;
  static constexpr int WINDOW_HEIGHT = 160;
  static constexpr int WINDOW_OFFSET_Y = 32;
  static constexpr int TEXT_OFFSET = 8;

  enum class WindowState { SHOW_WINDOW = 0, SHOW_PAGEMARK = 1, HIDE_PAGEMARK = 2, HIDE_WINDOW = 3 };
  using WindowType = Field::MessageWindow::WindowType;

  // A width measure at scale 1 (the text drawer's, or a counting one in the benchmark).
  using Measure = std::function<xna::Vector2(const std::string&)>;

  // One message (or one page of it) parsed into timed runs.
  class MessageEntry {
   public:
    // One run of text with one style and one speed.
    class MessageParts {
     public:
      float endTime = 0;  // frame from the start of the page at which the run is fully shown
      float speed = 0;    // frames per character
      std::string text;
      int size = 100;  // percent
      xna::Color color = xna::Color(255, 255, 255, 255);
      int line = 0;
      bool bold = false;
      bool italic = false;
      bool underline = false;
      bool wait = false;    // wait for the decide key (empty text)
      bool noWait = false;  // go on without the key when it ends a page (empty text)
      std::optional<std::string> ruby;

      // endTime less the time its characters take, and 60 more for a wait marker.
      float startTime() const;
      // The number of characters (code points) of text.
      int length() const;
      // Every field but the ruby.
      void CopyFrom(const MessageParts& other);
    };

    MessageEntry() : currentSett(std::make_shared<MessageParts>()) {}
    // The next page of inherit: the same text, place and type, the next id, and inherit's
    // running settings (shared) with their time, text and line reset.
    static MessageEntry inheriting(const MessageEntry& inherit);

    // Parses text into parts; nothing when there are parts already.
    void separateByCommands(float defaultSpeed, xna::Color defaultColor);
    int lineCount() const;
    std::string getLine(int line) const;
    // The size of length characters of the line from startIndex, each part's share scaled by
    // its size; the height is the tallest unscaled share.
    xna::Vector2 measureString(const Engine::TextDrawer& textDrawer, int line, int startIndex, int length) const;
    xna::Vector2 measureString(const Measure& measure, int line, int startIndex, int length) const;
    // Breaks the line before its character startIndex; every later line moves down one.
    void splitByIndex(int line, int startIndex);
    // Pages of 3 lines each (the argument is not used).
    std::vector<MessageEntry> splitByLines(int lineCount) const;
    // The first part not yet fully shown at time, or null.
    const MessageParts* getCurrentPart() const;
    MessageParts* getCurrentPart();
    bool isWait() const;
    bool isEmpty() const;
    void drawStringWithCommands(Engine::TextDrawer& textDrawer, xna::Vector2 pos, int drawLine, float scale,
                                float alpha) const;
    // The characters drawStringWithCommands shows at the current time, its lines joined by LF.
    std::string revealedText() const;

    int id = 0;
    std::string text;
    int winVAligh = 0;  // 0 top, 1 middle, 2 bottom
    WindowType winType = WindowType::NONE;
    std::shared_ptr<MessageParts> currentSett;
    std::vector<MessageParts> parts;
    float time = 0;
  };

  MessageWindow();
  ~MessageWindow() override;
  MessageWindow(const MessageWindow&) = delete;
  MessageWindow& operator=(const MessageWindow&) = delete;

  // winRes (and its image) frames DIALOGUE pages, winRes2 MESSAGE pages; either may be none.
  // pageRes: the page mark's animation record, its image loaded in 2 x 1 cells.
  void Initialize(const Common::Rom::Window* winRes, int winImgId, const Common::Rom::Window* winRes2, int winImgId2,
                  const Common::Rom::Character* pageRes, int pageImgId);
  // The owner whose lock the window takes while it is open; none takes nothing.
  void setParent(ControlLockOwner* owner) { parent = owner; }
  // As the field scene makes it: the scene's lock word, then Initialize with its message
  // frame (winRes), its menu frame (winRes2) and its page-wait icon.
  void initialize(Field::MapScene& scene, const Field::FieldWindowResources& resources) override;

  // Queues the text (variables expanded, parsed, wrapped, split into pages); returns the
  // id of its last page.
  int PushMessage(const std::string& str, int winAlign, WindowType winType) override;
  bool IsQueuedMessage(int id) const override;
  // Closes a window held open, unless the next queued page is shown at the same place.
  void Close() override;
  void SetKeepWindowFlag(bool p) { keepWindow = p; }
  void setKeepWindow(bool keep) override { SetKeepWindowFlag(keep); }
  bool isKeepWindow() const { return keepWindow; }

  void Update() override;
  void Draw() override;

  bool isVisible() const override { return windowState != WindowState::HIDE_WINDOW; }
  WindowState getWndowState() const { return windowState; }
  WindowType getWndowType() const;
  void SetWindowPos(int x, int y);
  void SetWindowSize(int x, int y);
  void SetWindowVisible(WindowState p) { windowState = p; }
  void SetMessageText(std::shared_ptr<MessageEntry> entry) { curMessageEntry = std::move(entry); }

  // The typing factor of the player's message-speed option.
  float getMessageSpeed() const;
  void prepareEntry(MessageEntry& entry) const;
  // The mean brightness (0 to 255) of resolution x resolution points of the image at path.
  static int getAverageColor(int resolution, const std::string& path);

  // Line breaking at width, measured with the text drawer (or the given measure).
  void wordWrap(MessageEntry& entry, int width) const;
  static void wordWrap(MessageEntry& entry, int width, const Measure& measure);
  static std::vector<std::string> SplitStringInnerWidth(const std::string& text, int width,
                                                        const Engine::TextDrawer& textDrawer);
  static bool isWord(char32_t p);
  static bool isNotGoodForPrefix(char32_t p);

  // The state's fields of the window (after kind and name).
  void describe(Common::FieldSink& sink) const;
  const char* kindName() const { return "MessageWindow"; }

  xna::Vector2 windowPos;
  xna::Vector2 windowSize;
  xna::Vector2 textOffset;
  std::shared_ptr<MessageEntry> curMessageEntry;
  WindowState windowState = WindowState::HIDE_WINDOW;
  std::shared_ptr<MessageEntry> curMessage;
  int messageCount = 0;
  std::deque<std::shared_ptr<MessageEntry>> messageQueue;
  std::unique_ptr<Engine::WindowDrawer> msgWindow;
  std::unique_ptr<Engine::WindowDrawer> window;
  std::unique_ptr<Engine::TextDrawer> textDrawer;
  ControlLockOwner* parent = nullptr;
  bool keepWindow = false;
  float count = 0;
  const Common::Rom::Character* pageRes = nullptr;
  int pageImgId = -1;
  xna::Color msgTextColor = xna::Color(255, 255, 255, 255);
  xna::Color textColor = xna::Color(255, 255, 255, 255);

 private:
  struct Sequencer;
  void ProcMessage();
  void lock();
  void unlock();

  class SceneLock;

  std::unique_ptr<Sequencer> messageSequencer;
  std::unique_ptr<SceneLock> sceneLock_;  // the field scene's lock word, once initialize ran
  bool holdsLock_ = false;                // the one lock count taken at opening
  bool pageMarkDrawn_ = false;
};

const char* messageWindowStateName(MessageWindow::WindowState state);
const char* messageWindowTypeName(MessageWindow::WindowType type);

}  // namespace Orvel::UI
