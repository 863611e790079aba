#include "ui/window_state_source.h"

#include <optional>
#include <vector>

#include "app/game_main.h"
#include "data/json_writer.h"
#include "field/map_scene.h"
#include "ui/field_menu_controller.h"
#include "ui/field_window_list.h"
#include "ui/title_windows.h"
#include "ui/window_list.h"

namespace Orvel::UI {

using Engine::GameMain;

namespace {

// One owner's windows (when there is one), then another's.
class JoinedWindowList : public WindowOwner {
 public:
  JoinedWindowList(const WindowOwner* first, const WindowOwner& second) : first_(first), second_(second) {}
  std::vector<NamedWindow> windows() const override {
    std::vector<NamedWindow> out;
    if (first_) out = first_->windows();
    for (NamedWindow& w : second_.windows()) out.push_back(std::move(w));
    return out;
  }

 private:
  const WindowOwner* first_;
  const WindowOwner& second_;
};

}  // namespace

void WindowStateSource::writeState(Common::JsonWriter& json) const {
  const WindowOwner* owner = nullptr;
  std::optional<FieldWindowList> field;
  std::optional<TitleWindowList> title;
  std::optional<JoinedWindowList> joined;
  GameMain* game = GameMain::instance();
  // The menu's state while the game has a field scene.
  if (game && Field::MapScene::fromGame(game)) writeMenuState(json);
  if (game) {
    if (game->nowScene == GameMain::Scenes::TITLE) {
      owner = dynamic_cast<const WindowOwner*>(game->titleScene.get());
      if (!owner)
        if (const auto* scene = dynamic_cast<const Title::TitleScene*>(game->titleScene.get()))
          owner = &title.emplace(*scene);
    } else if (game->nowScene == GameMain::Scenes::MAP) {
      if (const Field::MapScene* scene = Field::MapScene::fromGame(game)) owner = &field.emplace(*scene);
    }
  }
  // The battle runs in the field scene's frame, also under a tool's scene in the title's
  // place; its owner lists nothing while no battle has started.
  if (overField_ && GameMain::instance()) owner = &joined.emplace(owner, *overField_);
  Common::JsonFieldSink sink(json);
  describeWindows(sink, owner);
}

}  // namespace Orvel::UI
