/*
 * Turns command-line arguments into a running game and an exit code. runPlayer goes through
 * options, log and seed, game folder, scripted input, save store, window and entry component, and
 * then hands over to the runtime's loop. Bad input ends it before a window opens, while a missing
 * save store only costs a message.
 */
#include "host/player.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "host/input_script.h"
#include "host/kv_store.h"
#include "host/log.h"
#include "host/particle_random.h"
#include "host/scene3d.h"

namespace host {

int runPlayer(const std::vector<std::string>& args, const ComponentFactory& factory, const GameFolderCheck& check,
              const PlayerSettings& settings) {
  const char* program = settings.program.c_str();
  Options options;
  OptionsResult parsed = parseOptions(args, options);
  if (parsed.action == OptionsResult::Action::Help) {
    std::fputs(usage().c_str(), stdout);
    return kExitOk;
  }
  if (parsed.action == OptionsResult::Action::Error) {
    if (parsed.showUsage)
      std::fprintf(stderr, "%s: %s\n\n%s", program, parsed.message.c_str(), usage().c_str());
    else
      std::fprintf(stderr, "%s: %s\n", program, parsed.message.c_str());
    return kExitUsage;
  }
  setLogEnabled(options.log);
  // Seeded before the runtime and the component exist, so nothing they emit can draw ahead of the
  // seed.
  if (options.seed) ParticleRandom::instance().seed(*options.seed);
  if (!options.gameDir.empty()) {
    // A given check replaces checkGameFolder entirely. An empty answer means the folder can be
    // played.
    std::string problem = check ? check(options.gameDir) : checkGameFolder(options.gameDir);
    if (!problem.empty()) {
      std::fprintf(stderr, "%s: %s\n", program, problem.c_str());
      return kExitUsage;
    }
  }

  InputScript script;
  if (!options.inputScript.empty()) {
    std::string error;
    if (!InputScript::load(options.inputScript, script, error)) {
      std::fprintf(stderr, "%s: %s\n", program, error.c_str());
      return kExitUsage;
    }
  }

  // The store of the save slots: --save-dir, or the user's data folder. When it cannot be
  // opened the game still runs, and its saves report failure.
  std::string storeError;
  std::string saveDir = options.saveDir.empty() ? KvStore::defaultFolder() : options.saveDir;
  std::unique_ptr<KvStore> store;
  if (saveDir.empty())
    std::fprintf(stderr,
                 "%s: no save folder (neither HOME nor XDG_DATA_HOME is set); games cannot be saved "
                 "(--save-dir DIR gives one)\n",
                 program);
  else if (!(store = KvStore::open(saveDir, &storeError)))
    std::fprintf(stderr, "%s: %s; games cannot be saved\n", program, storeError.c_str());
  // Null when no store could be opened.
  KvStore::setShared(std::move(store));
  // Declared before the runtime and the component, so it is destroyed after both and the store
  // stays shared while they shut down.
  struct CloseStore {
    ~CloseStore() { KvStore::setShared(nullptr); }
  } closeStore;

  Runtime runtime;
  if (!runtime.open(settings.window)) {
    std::fprintf(stderr, "%s: %s\n", program, runtime.error().c_str());
    return kExitNoGraphics;
  }
  // Scene behaviours, animators and the cameras' 3D drawing run in every frame.
  installScene3D(runtime);
  // Called once the window is open; a null component ends the start without a message from here.
  std::unique_ptr<Component> component = factory(options);
  if (!component) return kExitFailure;
  if (!settings.extraInput.empty()) {
    script.events.insert(script.events.end(), settings.extraInput.begin(), settings.extraInput.end());
    // The stable sort keeps the --input events ahead of the tool's own within a frame: 10 and 30
    // joined by 10 and 20 play as 10, 10, 20, 30.
    std::stable_sort(script.events.begin(), script.events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
  }
  const bool scripted = !options.inputScript.empty() || !settings.extraInput.empty();
  return runtime.run(*component, options, scripted ? &script : nullptr);
}

}  // namespace host
