/*
 * Gives the title scene makers for its concrete windows, and later finds those objects in the
 * scene again by their class to list the windows they wrap.
 */
#include "ui/title_windows.h"

namespace Orvel::UI {

Title::TitleScene::WindowMakers titleWindowMakers() {
  Title::TitleScene::WindowMakers makers;
  makers.list = [](Engine::GameMain&) -> std::unique_ptr<Engine::SaveFileList> {
    return std::make_unique<TitleSaveFileList>();
  };
  makers.detail = [](Engine::GameMain&) -> std::unique_ptr<Engine::SaveDataDetail> {
    return std::make_unique<TitleSaveDataDetail>();
  };
  makers.config = [](Engine::GameMain&) -> std::unique_ptr<Engine::ConfigWindow> {
    return std::make_unique<TitleConfigWindow>();
  };
  return makers;
}

// A null or differently typed scene member fails its cast and is left out. The entries point into
// the scene's own windows, so they must not outlive them.
std::vector<NamedWindow> TitleWindowList::windows() const {
  std::vector<NamedWindow> out;
  if (const auto* list = dynamic_cast<const TitleSaveFileList*>(scene_.list.get()))
    out.push_back({"title.list", &list->window});
  if (const auto* detail = dynamic_cast<const TitleSaveDataDetail*>(scene_.detail.get()))
    out.push_back({"title.detail", &detail->window});
  if (const auto* config = dynamic_cast<const TitleConfigWindow*>(scene_.config.get()))
    out.push_back({"title.config", &config->window});
  return out;
}

}  // namespace Orvel::UI
