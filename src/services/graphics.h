#pragma once
// The 2D drawing facade of the 960 x 540 virtual screen: images by integer id with
// reference counts, chips cut from a grid image, filled and outlined rectangles, outlined
// text in the game font. Every request becomes entries of the one sprite queue, shifted by
// the drawing offset; nothing is drawn here. The facade also answers which packaged file a
// data path stands for and records the resource directories.
//
// Graphics is static; its state (but the resource-directory bookkeeping) lives in the one
// GraphicsCore, which exists between Initialize and Destroy. Without a core every operation
// is a no-op that answers a neutral value.
#include <istream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "binding/font.h"
#include "binding/particle_root.h"
#include "binding/sprite_batch.h"
#include "binding/texture.h"
#include "xna/color.h"
#include "xna/point.h"
#include "xna/rectangle.h"
#include "xna/vector2.h"

namespace VantorGfx {
class Render;
class Shader;
}  // namespace VantorGfx

namespace Orvel::Engine {

class ModifiedModelData;
class ModifiedModelInstance;

// The resource-path server of the host engines the game was written for. Nothing here
// searches through it, so every operation does nothing; the facade still calls it.
class StdResourceServer {
 public:
  void addShaderPath(const std::string&) {}
  void addTexturePath(const std::string&) {}
  void bringToFront(const std::string&) {}
  void Release() {}
};

class GraphicsCore {
 public:
  struct TextureDef {
    int id = 0;
    int refCount = 0;
    xna::Point grid;  // chip width and height in pixels
    std::unique_ptr<VantorGfx::Texture> tex;
  };

  static constexpr float BYTE_TO_NORMAL = 0.003921568f;

  // fontName: the game font of the project settings; none or empty means none.
  GraphicsCore(const std::optional<std::string>& fontName, bool useGdi);
  ~GraphicsCore();
  GraphicsCore(const GraphicsCore&) = delete;
  GraphicsCore& operator=(const GraphicsCore&) = delete;

  // "font.ttf" of the package or of the program folder, unless a game font is named; else
  // the named system font ("メイリオ" when none is named).
  std::unique_ptr<VantorGfx::Font> createFont(int fontSize);
  void refreshFont();
  void setGameFont(const std::optional<std::string>& fontName, bool useGdi);
  // Releases the font and every texture.
  void finalize();

  // ---- images ----
  int loadImage(const std::string& resolvedPath, int gridX, int gridY, bool divide);
  int addImage(std::unique_ptr<VantorGfx::Texture> tex, int gridX, int gridY, bool divide);
  void unloadImage(int imageId);
  const TextureDef* find(int imageId) const;

  // One sprite of the queue: the destination is shifted by the drawing offset here.
  void queueSprite(const VantorGfx::Texture& tex, int x, int y, int ofsx, int ofsy, int w, int h, float rot, float u0,
                   float v0, float u1, float v1, float r, float g, float b, float a, int zOrder);
  void drawImage(int imageId, const xna::Rectangle& dest, const std::optional<xna::Rectangle>& src, xna::Color color,
                 int zOrder);
  void drawChip(int imageId, int x, int y, int destW, int destH, int chipX, int chipY, int spanW, int spanH, float r,
                float g, float b, float a, bool withAngle, float angle, int zOrder);
  void drawFillRect(int x, int y, int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a, int zOrder);
  void drawString(const VantorGfx::Font& font, const std::string& text, xna::Vector2 position, xna::Color color,
                  float scale, int zOrder, bool outline, bool bold, bool italic, bool italicCall);

  int offsetX() const;
  int offsetY() const;

  std::unique_ptr<VantorGfx::SpriteBatch> mSpriteBatchMaster;
  VantorGfx::SpriteBatch* mSpriteBatch = nullptr;
  std::unique_ptr<VantorGfx::Font> mFont;
  int mWidth = 960;
  int mHeight = 540;
  std::map<int, TextureDef> mTextureDictionary;
  std::map<std::string, int> mCacheDictionary;
  std::map<std::string, std::unique_ptr<VantorGfx::ParticleRoot>> mParticleDictionary;
  // The model cache: shared model data by full path.
  std::map<std::string, std::unique_ptr<ModifiedModelData>> mModelDictionary;
  std::unique_ptr<VantorGfx::Shader> mNoTexShader;  // for untextured model parts, loaded on first need
  int mTextureCount = 1;
  xna::Vector2 mSpriteOffset;
  bool useSystemFont = false;
  std::string mGameFont;
  bool useGdi = false;
};

class Graphics {
 public:
  // ---- set-up and lifetime ----
  static GraphicsCore* Initialize(const std::optional<std::string>& fontName, bool inIsInitializeForce, bool useGdi);
  static bool IsInitialized() { return initialized; }
  static void SetGraphics(std::unique_ptr<GraphicsCore> core) { sInstance = std::move(core); }
  static void Destroy();
  static void refreshFont();
  static void errorCheck(const std::string& module);
  static void BeginDraw() {}
  static void EndDraw() {}
  static VantorGfx::SpriteBatch* getSpriteBatch();
  static void replaceSpriteBatch(VantorGfx::SpriteBatch* sp);
  static void revertSpriteBatch();
  static void flushSpriteBatch(VantorGfx::Render*) {}

  // ---- screen and viewport ----
  static int ScreenWidth();
  static int ScreenHeight();
  static int ViewportWidth() { return sViewportWidth; }
  static int ViewportHeight() { return sViewportHeight; }
  static void SetViewport(int x, int y, int width, int height);
  static void RestoreViewport();

  // ---- resource directories and files ----
  static void AddResourceDir(const std::string& prefix);
  static void SetCommonResourceDir(const std::string& prefix);
  static void AddTextureDir(const std::string& path);
  static void searchTexturePath(const std::string& prefix);
  static void ClearResourceServer();
  static void setCurrentResourceDir(const std::string& path, bool addTextureDirPrefix);
  // The data path itself, under the game's resource folder or under the common one,
  // whichever the package holds first; the path unchanged when none.
  static std::string getAvailablePath(const std::string& fileName);
  static std::optional<std::vector<uint8_t>> getFileStream(const std::string& fileName);

  // ---- images ----
  static int LoadImage(const std::string& fileName, int gridX = 0, int gridY = 0);
  static int LoadImageDiv(const std::string& fileName, int divX, int divY);
  // An image decoded from a stream: a new id every time, never in the path cache.
  static int LoadImage(std::istream& stream, int gridX, int gridY);
  static void UnloadImage(int imageId);
  static int GetImageWidth(int id);
  static int GetImageHeight(int id);
  static int GetDivWidth(int id);
  static int GetDivHeight(int id);
  static std::string getTexturePath(int imgId);
  static std::vector<xna::Color> getTextureColorBuffer(int idx);
  static void setTextureColorBuffer(int, const std::vector<xna::Color>&) {}

  // ---- particles ----
  // A new effect of the definition at path (the definition shared and counted); none when
  // there is no core or the definition cannot be made.
  static std::unique_ptr<VantorGfx::ParticleInstance> LoadParticle(const std::string& path);
  // Releases the effect; the definition goes with its last effect, to be read anew.
  static void UnloadParticle(std::unique_ptr<VantorGfx::ParticleInstance> inst);

  // ---- models ----
  // A new instance of the model at path, its data and side-file settings shared with every
  // other instance of the same full path; none without a core.
  static std::unique_ptr<ModifiedModelInstance> LoadModel(const std::string& path);
  // Releases the instance; the shared data goes with the model's last instance.
  static void UnloadModel(std::unique_ptr<ModifiedModelInstance> inst);

  // ---- image drawing ----
  static void DrawImage(const VantorGfx::Texture& t, int x, int y, int w, int h, int zOrder);
  static void DrawImage(int imageId, int x, int y, int zOrder);
  static void DrawImage(int imageId, int x, int y, xna::Rectangle sourceRectangle, int zOrder);
  static void DrawImage(int imageId, xna::Rectangle destinationRectangle, xna::Rectangle sourceRectangle, int zOrder);
  static void DrawImage(int imageId, int x, int y, xna::Color color, int zOrder);
  static void DrawImage(int imageId, int x, int y, xna::Rectangle sourceRectangle, xna::Color color, int zOrder);
  static void DrawImage(int imageId, xna::Rectangle destinationRectangle, xna::Rectangle sourceRectangle,
                        xna::Color color, int zOrder);
  static void DrawImageVr(const VantorGfx::Texture& t, int x, int y, int w, int h, int zOrder);

  // ---- chips ----
  static void DrawChipImage(int imageId, int x, int y, int srcChipX, int srcChipY, int zOrder);
  static void DrawChipImage(int imageId, int x, int y, int srcChipX, int srcChipY, uint8_t r, uint8_t g, uint8_t b,
                            uint8_t a, int zOrder);
  static void DrawChipImage(int imageId, int x, int y, int destSizeX, int destSizeY, int srcChipX, int srcChipY,
                            uint8_t r, uint8_t g, uint8_t b, uint8_t a, int zOrder);
  static void DrawChipImage(int imageId, int x, int y, int destSizeX, int destSizeY, int srcChipX, int srcChipY,
                            uint8_t r, uint8_t g, uint8_t b, uint8_t a, float angle, int zOrder);
  static void DrawChipImage(int imageId, int x, int y, int destSizeX, int destSizeY, int srcChipX, int srcChipY,
                            uint8_t r, uint8_t g, uint8_t b, uint8_t a, float angle, int zOrder, int srcChipSizeW,
                            int srcChipSizeH);

  // ---- rectangles and inert 3D hooks ----
  static void DrawFillRect(int x, int y, int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a, int zOrder);
  static void DrawRect(int x, int y, int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a, int zOrder);
  static void DrawLineRect(int x, int y, int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a, int zOrder);
  template <typename... Args>
  static void DrawTexturedRect(Args&&...) {}
  template <typename... Args>
  static void setMatrix(Args&&...) {}

  // ---- text ----
  static void DrawString(int fontId, const std::string& text, xna::Vector2 position, xna::Color color, int zOrder);
  static void DrawString(int fontId, const std::string& text, xna::Vector2 position, xna::Color color, float scale,
                         int zOrder);
  static void DrawString(int fontId, const std::string& text, xna::Vector2 position, xna::Color color, float scale,
                         int zOrder, bool bold, bool italic);
  static void DrawString(const VantorGfx::Font& font, const std::string& text, xna::Vector2 position, xna::Color color,
                         int zOrder);
  static void DrawString(const VantorGfx::Font& font, const std::string& text, xna::Vector2 position, xna::Color color,
                         float scale, int zOrder);
  // Outlined in that font, the outline widened for bold and the glyphs slanted for italic.
  static void DrawString(const VantorGfx::Font& font, const std::string& text, xna::Vector2 position, xna::Color color,
                         float scale, int zOrder, bool bold, bool italic);
  static void DrawStringSoloColor(int fontId, const std::string& text, xna::Vector2 position, xna::Color color,
                                  int zOrder);
  static void DrawStringSoloColor(int fontId, const std::string& text, xna::Vector2 position, xna::Color color,
                                  float scale, int zOrder);
  static void DrawStringSoloColor(const VantorGfx::Font& font, const std::string& text, xna::Vector2 position,
                                  xna::Color color, int zOrder);
  static void DrawStringSoloColor(const VantorGfx::Font& font, const std::string& text, xna::Vector2 position,
                                  xna::Color color, float scale, int zOrder);
  // Plain in that font, the glyphs slanted for italic.
  static void DrawStringSoloColor(const VantorGfx::Font& font, const std::string& text, xna::Vector2 position,
                                  xna::Color color, float scale, int zOrder, bool italic);
  static xna::Vector2 MeasureString(int fontId, const std::string& text);
  static xna::Vector2 MeasureString(const VantorGfx::Font& font, const std::string& text);

  // The one core; none before Initialize and after Destroy.
  static inline std::unique_ptr<GraphicsCore> sInstance;
  static inline bool initialized = false;
  static inline int sViewportWidth = 0;
  static inline int sViewportHeight = 0;
  static inline std::unique_ptr<StdResourceServer> commonSvr;
  static inline std::unique_ptr<StdResourceServer> svr;
  static inline bool sGfxErrorLatched = false;
  static inline bool sSndErrorLatched = false;
  static inline std::vector<std::string> sAddedShaderPath;
  static inline std::vector<std::string> sAddedTexturePath;
  static inline std::string sCommonPath;

  // Back to the state of static initialisation, the core dropped (tests).
  static void reset();
};

}  // namespace Orvel::Engine
