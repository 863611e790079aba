#pragma once
// What the binding asks of the layers above it, as one interface that the application frame
// installs once (AppEntry::Start). The field, windows and battles that come add what they
// need here, never statics of their own. Without one installed, each caller does what it
// does with no application: no step, no picture, no object, false.
namespace host {
class SceneObject;
}
class MapObjectInstance;

namespace Vantor {

class AppLink {
 public:
  virtual ~AppLink() = default;

  // SceneUtil::changeScene: raises the render resolution one step.
  virtual void resolutionUp() {}
  // SpriteBatch::DrawAll: draws the captured transition frame, if one is held, under the
  // frame's 2D queue.
  virtual void drawCapturedFrame() {}
  // StaticModelBatcher: the scene object of a map object's model instance (its engine-services
  // model instance's binding instance's object); null when there is none.
  virtual host::SceneObject* objectOfMapObject(MapObjectInstance* mapObject) {
    (void)mapObject;
    return nullptr;
  }
  // Light: whether the program runs as the importer of map scenes (false in the player).
  virtual bool isImportMapScene() const { return false; }
  // The map loader: whether map scenes are being imported again (false in the player).
  virtual bool isReimportMapScene() const { return false; }

  // The link the binding calls; null when none is installed.
  static AppLink* installed() { return sInstalled; }
  static void install(AppLink* link) { sInstalled = link; }
  // Removes the link if it is the one installed.
  static void uninstall(const AppLink* link) {
    if (sInstalled == link) sInstalled = nullptr;
  }
  static void reset() { sInstalled = nullptr; }

 private:
  static inline AppLink* sInstalled = nullptr;
};

}  // namespace Vantor
