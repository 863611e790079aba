#pragma once
// The screen sprites: pictures, texts and filled rectangles that event scripts (and the
// caption and dialogue commands) put on the screen in 1024 numbered slots. Slots 0 to 999
// belong to the scripts and are saved; 1000 to 1023 are the system's. The field scene steps
// them once a frame and draws slots below 1000 in its map pass, the rest in its overlay.
//
// A slot number outside 0..1023 makes every operation do nothing and every getter answer its
// empty-slot value, so a script's number can never reach past the table.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/guid.h"
#include "data/start_settings.h"
#include "field/map_scene.h"
#include "field/sprite_manager.h"
#include "services/text_drawer.h"
#include "ui/message_window.h"
#include "xna/color.h"

namespace Orvel::Common {
class Catalog;
}

namespace Orvel::Script {

class SpriteManager : public Field::SpriteManager {
 public:
  using SpriteType = Common::GameData::Sprite::SpriteType;
  using Alignment = Engine::TextDrawer::HorizontalAlignment;

  static constexpr int SYSTEM_SPRITE_INDEX = 1000;
  static constexpr int TELOP_SPRITE_BG = 1020;
  static constexpr int TELOP_SPRITE_TEXT = 1021;
  static constexpr int DIALOGUE_SPRITE_A = 1022;
  static constexpr int DIALOGUE_SPRITE_B = 1023;
  static constexpr int DIALOGUE_SPRITE_A_POS_X = 180;
  static constexpr int DIALOGUE_SPRITE_A_POS_Y = 272;
  static constexpr int DIALOGUE_SPRITE_B_POS_X = 780;
  static constexpr int DIALOGUE_SPRITE_B_POS_Y = 272;
  static constexpr int MAX_SPRITE = 1024;

  // One slot's sprite: where it is, its scale and colour, and the move under way.
  class SpriteDef {
   public:
    SpriteDef() = default;
    virtual ~SpriteDef() = default;
    SpriteDef(const SpriteDef&) = delete;
    SpriteDef& operator=(const SpriteDef&) = delete;

    virtual void Draw(int zOrder) = 0;
    virtual void Unload() {}
    virtual SpriteType getSpriteType() const = 0;

    // One frame of the move: at most 3 frames of it, whatever the frame rate.
    void Update();
    // A move from the current values to these over frames frames (0: there at once); shows
    // a hidden sprite again.
    void SetAnim(int zoom, float frames, xna::Color color);
    void SetAnim(int zoomX, int zoomY, float frames, xna::Color color);
    void SetAnim(int zoom, float frames, xna::Color color, int x, int y);
    void SetAnim(int zoomX, int zoomY, float frames, xna::Color color, int x, int y);
    void Show() { visible = true; }
    // Hidden, a running move stopped where it is.
    void Hide();
    void SetPos(int x, int y);
    void SetScale(int zoom) { SetScale(zoom, zoom); }
    void SetScale(int zoomX, int zoomY);
    void SetColor(xna::Color color) { nowColor = color; }
    // The position, scale and colour of old.
    void copyFrom(const SpriteDef& old);
    // The save record of slot i; a running move saves its end values.
    Common::GameData::Sprite save(int i) const;
    bool isMoving() const { return nowFrame < endFrame; }

    int nowX = 0, nowY = 0;
    float nowScaleX = 0, nowScaleY = 0;
    xna::Color nowColor{0, 0, 0, 0};
    float nowFrame = 0;
    bool visible = false;
    int startX = 0, startY = 0;
    float startScaleX = 0, startScaleY = 0;
    xna::Color startColor{0, 0, 0, 0};
    int endX = 0, endY = 0;
    float endScaleX = 0, endScaleY = 0;
    xna::Color endColor{0, 0, 0, 0};
    float endFrame = 0;
    Common::Guid nowImageGuId;
    int sizeX = 0, sizeY = 0;
    bool centerBase = false;
    int option = 0;
    xna::Color overrideColor{255, 255, 255, 255};

   protected:
    // What the save record holds of the kind: the align byte and the text.
    virtual std::uint8_t savedAlign() const { return centerBase ? 1 : 0; }
    virtual std::string savedText() const { return {}; }
  };

  class PictureSprite : public SpriteDef {
   public:
    // imgId: the loaded image, or -1 for none (a picture that draws nothing).
    PictureSprite(int imgId, int width, int height, bool centerBase);
    void Draw(int zOrder) override;
    void Unload() override;
    SpriteType getSpriteType() const override { return SpriteType::PICTURE; }
    int imgId = -1;
  };

  class TextSprite : public SpriteDef {
   public:
    // text: already expanded; shown all at once, its size measured from its lines.
    TextSprite(const std::string& text, Alignment alignment);
    void Draw(int zOrder) override;
    SpriteType getSpriteType() const override { return SpriteType::TEXT; }
    const std::string& Text() const { return entry.text; }
    std::uint8_t Align() const { return static_cast<std::uint8_t>(alignment); }
    void Align(std::uint8_t a) { alignment = static_cast<Alignment>(a); }

    Engine::TextDrawer textDrawer{1};
    UI::MessageWindow::MessageEntry entry;
    Alignment alignment = Alignment::Left;

   protected:
    std::uint8_t savedAlign() const override { return Align(); }
    std::string savedText() const override { return Text(); }
  };

  class RectSprite : public SpriteDef {
   public:
    explicit RectSprite(xna::Color origColor) : origColor(origColor) {}
    void Draw(int zOrder) override;
    SpriteType getSpriteType() const override { return SpriteType::RECT; }
    xna::Color origColor;
  };

  explicit SpriteManager(Field::MapScene* owner = nullptr);
  ~SpriteManager() override;
  SpriteManager(const SpriteManager&) = delete;
  SpriteManager& operator=(const SpriteManager&) = delete;

  // The scene's table when it is this kind (null for the field's stand-in or no scene).
  static SpriteManager* of(Field::MapScene* scene);
  // A slot number of the table (0 to 1023).
  static bool isSlot(int index) { return index >= 0 && index < MAX_SPRITE; }

  // ---- what the field calls ----
  void setOwner(Field::MapScene* scene) override { owner = scene; }
  void Update() override;
  void Draw(int minIndex, int maxIndex) override;
  void Clear() override;
  std::vector<Common::GameData::Sprite> save() const override;
  void load(const std::vector<Common::GameData::Sprite>& spriteStates) override;
  bool GetSpritePos(int spriteId, int& x, int& y) const override { return GetPosition(spriteId, x, y); }
  void SetEffectTargetColor(int spIndex, xna::Color color) override;
  void writeState(Common::JsonWriter& json) const override;

  // ---- the slot operations ----
  void Update(int p);
  void Hide(int p);
  bool isMoving(int spIndex) const;
  bool isVisible(int spIndex) const;
  void Move(int spIndex, int zoom, float waitFrame, xna::Color color);
  void Move(int spIndex, int zoomX, int zoomY, float waitFrame, xna::Color color);
  void Move(int spIndex, int zoom, float waitFrame, xna::Color color, int x, int y);
  void Move(int spIndex, int zoomX, int zoomY, float waitFrame, xna::Color color, int x, int y);
  void ShowPicture(int spIndex, const Common::Guid& guid, int zoom, xna::Color color, int type, bool centerBase);
  void ShowPicture(int spIndex, const Common::Guid& guid, int zoom, xna::Color color, int type, int x, int y,
                   bool centerBase);
  void ShowPicture(int spIndex, const Common::Guid& guid, int zoomX, int zoomY, xna::Color color, int type, int x,
                   int y, bool centerBase);
  void ShowPicture(int spIndex, const Common::Guid& guid, int zoomX, int zoomY, xna::Color color, int type,
                   bool centerBase);
  void ShowText(int spIndex, const std::string& p, int zoom, xna::Color color, int textAlign);
  void ShowText(int spIndex, const std::string& p, int zoom, xna::Color color, int x, int y, int textAlign);
  void ShowRect(int spIndex, int scaleX, int scaleY, xna::Color rectColor, xna::Color color, int x, int y);
  // The centre of the unscaled sprite; (0, 0) and false for an empty slot.
  bool GetPosition(int idx, int& x, int& y) const;
  Common::Guid GetImageGuid(int p) const;
  void GetSpSize(int p, int& spSizeX, int& spSizeY) const;
  // The scales in percent, truncated.
  void GetScale(int p, int& scaleX, int& scaleY) const;
  xna::Color GetColor(int spIndex) const;
  void SetPosition(int idx, int x, int y);
  // Recreates one sprite from its save record.
  void ShowSprite(const Common::GameData::Sprite& sp);

  // The sprite in a slot, or null (empty, or a number outside the table).
  SpriteDef* sprite(int index) const;

  Field::MapScene* owner = nullptr;
  std::array<std::unique_ptr<SpriteDef>, MAX_SPRITE> sprites;

 private:
  Common::Catalog* catalog() const;
  // Puts sp into the slot; an old sprite there gives it its place and is unloaded.
  void replace(int spIndex, std::unique_ptr<SpriteDef> sp);
};

// The field's sprite maker: a scene built with it keeps its screen sprites here.
std::function<std::unique_ptr<Field::SpriteManager>(Field::MapScene&)> spriteManagerMaker();

}  // namespace Orvel::Script
