#include "ui/window_state_source.h"

#include <optional>

#include "app/game_main.h"
#include "data/json_writer.h"
#include "field/map_scene.h"
#include "ui/field_window_list.h"
#include "ui/title_windows.h"
#include "ui/window_list.h"

namespace Orvel::UI {

using Engine::GameMain;

void WindowStateSource::writeState(Common::JsonWriter& json) const {
  const WindowOwner* owner = nullptr;
  std::optional<FieldWindowList> field;
  std::optional<TitleWindowList> title;
  if (GameMain* game = GameMain::instance()) {
    if (game->nowScene == GameMain::Scenes::TITLE) {
      owner = dynamic_cast<const WindowOwner*>(game->titleScene.get());
      if (!owner)
        if (const auto* scene = dynamic_cast<const Title::TitleScene*>(game->titleScene.get()))
          owner = &title.emplace(*scene);
    } else if (game->nowScene == GameMain::Scenes::MAP) {
      if (const Field::MapScene* scene = Field::MapScene::fromGame(game)) owner = &field.emplace(*scene);
    }
  }
  Common::JsonFieldSink sink(json);
  describeWindows(sink, owner);
}

}  // namespace Orvel::UI
