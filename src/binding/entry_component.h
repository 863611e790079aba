#pragma once
// The host component that runs the application: on start it opens the game folder as the
// packaged resources of every host store (none: an empty package) and hands the test-play
// words on, then it forwards each hook to the application's EntryHooks.
#include <memory>
#include <string>
#include <vector>

#include "binding/vantor_entry.h"
#include "host/packaged_resources.h"
#include "host/runtime.h"

namespace Vantor {

class EntryComponent : public host::Component {
 public:
  // gameDir empty: no game folder, an empty package.
  EntryComponent(std::string gameDir, std::vector<std::string> gameArgs, std::unique_ptr<EntryHooks> hooks);
  ~EntryComponent() override;

  void start() override;
  void update(float dt) override;
  void onGui() override;
  void quit() override;
  std::string stateJson(int frame) override { return hooks_->StateJson(frame); }

  EntryHooks& hooks() { return *hooks_; }

 private:
  std::string gameDir_;
  std::vector<std::string> gameArgs_;
  std::unique_ptr<EntryHooks> hooks_;
  std::unique_ptr<host::PackagedResources> packaged_;
  host::MemoryResources empty_;
};

}  // namespace Vantor
