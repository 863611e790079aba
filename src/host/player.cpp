#include "host/player.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "host/input_script.h"
#include "host/kv_store.h"
#include "host/log.h"
#include "host/particle_random.h"
#include "host/scene3d.h"

namespace host {

std::string checkGameFolder(const std::string& dir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const std::string where = "game folder '" + dir + "': ";
  fs::file_status st = fs::status(dir, ec);
  if (ec || !fs::exists(st)) return where + "no such folder";
  if (!fs::is_directory(st)) return where + "not a folder";
  fs::directory_iterator it(dir, ec);
  if (ec) return where + "cannot be read (" + ec.message() + ")";
  fs::path index = fs::path(dir) / "assets";
  if (!fs::is_regular_file(index, ec)) return where + "holds no asset index \"assets\"";
  FILE* f = std::fopen(index.c_str(), "rb");
  if (!f) return where + "the asset index \"assets\" cannot be read";
  std::fclose(f);
  return {};
}

int runPlayer(const std::vector<std::string>& args, const ComponentFactory& factory) {
  Options options;
  OptionsResult parsed = parseOptions(args, options);
  if (parsed.action == OptionsResult::Action::Help) {
    std::fputs(usage().c_str(), stdout);
    return kExitOk;
  }
  if (parsed.action == OptionsResult::Action::Error) {
    std::fprintf(stderr, "orvel-player: %s\n\n%s", parsed.message.c_str(), usage().c_str());
    return kExitUsage;
  }
  setLogEnabled(options.log);
  if (options.seed) ParticleRandom::instance().seed(*options.seed);
  if (!options.gameDir.empty()) {
    std::string problem = checkGameFolder(options.gameDir);
    if (!problem.empty()) {
      std::fprintf(stderr, "orvel-player: %s\n", problem.c_str());
      return kExitUsage;
    }
  }

  InputScript script;
  if (!options.inputScript.empty()) {
    std::string error;
    if (!InputScript::load(options.inputScript, script, error)) {
      std::fprintf(stderr, "orvel-player: %s\n", error.c_str());
      return kExitUsage;
    }
  }

  // The store of the save slots: --save-dir, or the user's data folder. When it cannot be
  // opened the game still runs, and its saves report failure.
  std::string storeError;
  auto store = KvStore::open(options.saveDir.empty() ? KvStore::defaultFolder() : options.saveDir, &storeError);
  if (!store) std::fprintf(stderr, "orvel-player: %s; games cannot be saved\n", storeError.c_str());
  KvStore::setShared(std::move(store));
  struct CloseStore {
    ~CloseStore() { KvStore::setShared(nullptr); }
  } closeStore;

  Runtime runtime;
  if (!runtime.open()) {
    std::fprintf(stderr, "orvel-player: %s\n", runtime.error().c_str());
    return kExitNoGraphics;
  }
  // Scene behaviours, animators and the cameras' 3D drawing run in every frame.
  installScene3D(runtime);
  std::unique_ptr<Component> component = factory(options);
  if (!component) return kExitFailure;
  return runtime.run(*component, options, options.inputScript.empty() ? nullptr : &script);
}

}  // namespace host
