#include "ui/window_state_source.h"

#include "app/game_main.h"
#include "data/json_writer.h"
#include "ui/window_list.h"

namespace Orvel::UI {

using Engine::GameMain;

void WindowStateSource::writeState(Common::JsonWriter& json) const {
  const WindowOwner* owner = nullptr;
  if (const GameMain* game = GameMain::instance()) {
    if (game->nowScene == GameMain::Scenes::TITLE)
      owner = dynamic_cast<const WindowOwner*>(game->titleScene.get());
    else if (game->nowScene == GameMain::Scenes::MAP)
      owner = dynamic_cast<const WindowOwner*>(game->mapScene.get());
  }
  Common::JsonFieldSink sink(json);
  describeWindows(sink, owner);
}

}  // namespace Orvel::UI
