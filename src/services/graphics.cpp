/*
 * Draws 2D images, chips, rectangles and text through a sprite batch and keeps the textures,
 * particles and search folders behind them. The static Graphics calls resolve file names, check
 * that a core exists and forward to the single GraphicsCore, which holds the textures by id, the
 * font and the current batch. Loads are counted, so each needs its matching unload. Initialize has
 * to come first, since without a core drawing does nothing and loading returns 0 or null. The
 * resource servers live apart from the core, and ClearResourceServer creates svr before folders
 * can be added to it.
 */
#include "services/graphics.h"

#include <climits>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "binding/draw_info.h"
#include "binding/vantor_entry.h"
#include "data/binary_reader.h"
#include "data/catalog.h"
#include "data/file_util.h"
#include "data/utf8.h"
#include "data/util_files.h"
#include "services/modified_model_data.h"
#include "services/modified_model_instance.h"

namespace Orvel::Engine {

using Common::Catalog;
using Common::FileUtil;
namespace Util = Common::Util;

namespace {

// The size Initialize gives the core and the viewport; ScreenWidth and ScreenHeight also report it
// while there is no core.
constexpr int kScreenW = 960;
constexpr int kScreenH = 540;

// UTF-16 little-endian bytes of a UTF-8 text, the form the system-font calls take. A byte
// that does not start a valid sequence becomes U+FFFD.
std::string toUtf16Le(const std::string& s) {
  std::string out;
  auto put = [&out](uint32_t u) {
    out.push_back(static_cast<char>(u & 0xFF));
    out.push_back(static_cast<char>((u >> 8) & 0xFF));
  };
  size_t i = 0;
  while (i < s.size()) {
    Common::Utf8Step step = Common::decodeUtf8At(s, i);
    uint32_t cp = step.valid ? step.codePoint : 0xFFFD;
    // An invalid step advances by its own length too, so a bad byte costs one U+FFFD and decoding
    // goes on after it.
    i += step.length;
    if (cp >= 0x10000) {
      // Beyond the 16-bit range a surrogate pair is needed. U+1F600 less 0x10000 is 0xF600; its
      // upper bits give 0xD83D and its low ten bits 0xDE00.
      cp -= 0x10000;
      put(0xD800 + (cp >> 10));
      put(0xDC00 + (cp & 0x3FF));
    } else {
      put(cp);
    }
  }
  return out;
}

// A missing name and an empty one count alike as no system font chosen.
bool named(const std::optional<std::string>& fontName) { return fontName && !fontName->empty(); }

float byteToUnit(uint8_t v) { return static_cast<float>(v) / 255.0f; }

}  // namespace

// ---------------------------------------------------------------- GraphicsCore

GraphicsCore::GraphicsCore(const std::optional<std::string>& fontName, bool inUseGdi)
    : useSystemFont(named(fontName)), mGameFont(fontName.value_or("")), useGdi(inUseGdi) {
  // createFont reads the name and both flags, so they have to be set before this call.
  mFont = createFont(24);
}

GraphicsCore::~GraphicsCore() = default;

// Without a chosen font name, font.ttf is tried first as a game file and then in the executable's
// directory. If neither exists, or if a name was given, a system font is made instead. The caller
// owns the result.
std::unique_ptr<VantorGfx::Font> GraphicsCore::createFont(int fontSize) {
  if (!useSystemFont) {
    if (Util::file.exists("font.ttf")) return std::make_unique<VantorGfx::Font>("font.ttf", fontSize, 1024, 1024);
    std::string local = Common::BinaryReaderWrapper::getExecDir(true) + "font.ttf";
    std::error_code ec;
    // The error_code overload reports a failed lookup as false instead of throwing, so the system
    // font below still gets its turn.
    if (std::filesystem::is_regular_file(local, ec))
      return std::make_unique<VantorGfx::Font>(local, fontSize, 1024, 1024);
  }
  // The name is empty here when no font was chosen and no font.ttf was found.
  std::string name = mGameFont.empty() ? std::string("メイリオ") : mGameFont;
  std::string bytes = toUtf16Le(name);
  // A negative size converted straight to unsigned would become a huge one, so it is cut to 0.
  auto size = static_cast<unsigned>(fontSize < 0 ? 0 : fontSize);
  if (useGdi) return VantorGfx::Font::newSystemFontGdi(bytes, size, 1024, 1024);
  return VantorGfx::Font::newSystemFont(bytes, size, 1024, 1024);
}

// Rebuilds the font from the name and flags as they stand now. References to the old font are
// invalid afterwards, because the assignment destroys it.
void GraphicsCore::refreshFont() {
  if (mFont) mFont->Release();
  mFont = createFont(24);
}

// Stores the choice and leaves the current font alone; the change shows once refreshFont runs.
void GraphicsCore::setGameFont(const std::optional<std::string>& fontName, bool inUseGdi) {
  mGameFont = fontName.value_or("");
  useSystemFont = named(fontName);
  useGdi = inUseGdi;
}

// Releases what the textures and the font hold. The dictionary entries themselves stay, so the ids
// should not be drawn after this; Destroy drops the whole core right after.
void GraphicsCore::finalize() {
  if (mFont) mFont->Release();
  mFont.reset();
  for (auto& [id, def] : mTextureDictionary)
    if (def.tex) def.tex->Release();
}

// The cast cuts toward zero, but SetViewport stores whole numbers, so nothing is lost for offsets
// set there.
int GraphicsCore::offsetX() const { return static_cast<int>(mSpriteOffset.X); }
int GraphicsCore::offsetY() const { return static_cast<int>(mSpriteOffset.Y); }

// Returns the id already held for this path and adds one to its count, or loads the texture and
// caches the new id. The key is the path alone, so on a repeat load the grid arguments have no
// effect and the first grid stays.
int GraphicsCore::loadImage(const std::string& path, int gridX, int gridY, bool divide) {
  if (auto it = mCacheDictionary.find(path); it != mCacheDictionary.end()) {
    if (auto def = mTextureDictionary.find(it->second); def != mTextureDictionary.end()) {
      ++def->second.refCount;
      return it->second;
    }
  }
  // A failed load passes null on, and addImage turns it into a placeholder. That id is cached like
  // any other, so the file is not tried again until the image is unloaded.
  int id = addImage(VantorGfx::Texture::load(path), gridX, gridY, divide);
  mCacheDictionary[path] = id;
  return id;
}

// Takes ownership of the texture and registers it with a count of 1. Nothing is cached here, so
// two calls give two separate ids.
int GraphicsCore::addImage(std::unique_ptr<VantorGfx::Texture> tex, int gridX, int gridY, bool divide) {
  // A 32 x 32 texture stands in for a failed load, so callers get a usable id and need no error
  // path of their own.
  if (!tex) {
    tex = std::make_unique<VantorGfx::Texture>();
    tex->create(32, 32);
  }
  tex->setWrap(VantorGfx::WRAPTYPE::kCLAMP);
  // The counter goes up with each image and unloadImage does not turn it back, so an old id cannot
  // come to mean a newer image.
  int id = mTextureCount++;
  TextureDef def;
  def.id = id;
  def.refCount = 1;
  // With divide set the arguments are numbers of chips: a 256-pixel width and gridX 4 give chips
  // 64 pixels wide. Otherwise they are the chip size in pixels.
  if (divide) {
    // A divisor below 1 would divide by zero; such a chip grid reads as 0 x 0.
    def.grid = {gridX >= 1 ? tex->getWidth() / gridX : 0, gridY >= 1 ? tex->getHeight() / gridY : 0};
  } else {
    def.grid = {gridX, gridY};
  }
  // This has to follow the grid calculation, which still reads the size through tex.
  def.tex = std::move(tex);
  mTextureDictionary.emplace(id, std::move(def));
  return id;
}

// Takes back one load. The texture is released when the count reaches 0: after two loads of a
// path, the first unload leaves it drawable and the second removes it. Unknown ids are ignored.
void GraphicsCore::unloadImage(int imageId) {
  auto it = mTextureDictionary.find(imageId);
  if (it == mTextureDictionary.end()) return;
  if (--it->second.refCount > 0) return;
  if (it->second.tex) it->second.tex->Release();
  mTextureDictionary.erase(it);
  // The cache is keyed by path, so the id is searched for by value. loadImage stores a new id
  // under one path, so the first match is enough; an image from a stream has no entry and the loop
  // finds nothing.
  for (auto c = mCacheDictionary.begin(); c != mCacheDictionary.end(); ++c) {
    if (c->second == imageId) {
      mCacheDictionary.erase(c);
      break;
    }
  }
}

// Null for an id that is unknown or already unloaded; the drawing calls then skip the image.
const GraphicsCore::TextureDef* GraphicsCore::find(int imageId) const {
  auto it = mTextureDictionary.find(imageId);
  return it == mTextureDictionary.end() ? nullptr : &it->second;
}

// The viewport offset is added here, so callers pass coordinates relative to the viewport and must
// not add it themselves. Without a batch the sprite is dropped.
void GraphicsCore::queueSprite(const VantorGfx::Texture& tex, int x, int y, int ofsx, int ofsy, int w, int h, float rot,
                               float u0, float v0, float u1, float v1, float r, float g, float b, float a, int zOrder) {
  if (!mSpriteBatch) return;
  mSpriteBatch->drawSprite(&tex, x + offsetX(), y + offsetY(), ofsx, ofsy, w, h, rot, u0, v0, u1, v1, r, g, b, a,
                           zOrder);
}

void GraphicsCore::drawImage(int imageId, const xna::Rectangle& dest, const std::optional<xna::Rectangle>& src,
                             xna::Color color, int zOrder) {
  const TextureDef* def = find(imageId);
  if (!def || !def->tex) return;
  const float tw = static_cast<float>(def->tex->getWidth());
  const float th = static_cast<float>(def->tex->getHeight());
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  // The source rectangle is in texels and the batch takes fractions of the texture. On a 256 x 128
  // texture, a source at 64, 32 of size 64 x 32 gives 0.25 to 0.5 on both axes. Without a source
  // the whole texture is used.
  if (src) {
    u0 = static_cast<float>(src->X) / tw;
    v0 = static_cast<float>(src->Y) / th;
    u1 = static_cast<float>(src->X + src->Width) / tw;
    v1 = static_cast<float>(src->Y + src->Height) / th;
  }
  queueSprite(*def->tex, dest.X, dest.Y, 0, 0, dest.Width, dest.Height, 0, u0, v0, u1, v1, byteToUnit(color.R),
              byteToUnit(color.G), byteToUnit(color.B), byteToUnit(color.A), zOrder);
}

// Draws a block of sw x sh chips, starting at chip column cx and row cy, stretched to dw x dh
// pixels.
void GraphicsCore::drawChip(int imageId, int x, int y, int dw, int dh, int cx, int cy, int sw, int sh, float r, float g,
                            float b, float a, bool withAngle, float angle, int zOrder) {
  const TextureDef* def = find(imageId);
  if (!def || !def->tex) return;
  const int gw = def->grid.X, gh = def->grid.Y;
  const float W = static_cast<float>(def->tex->getWidth());
  const float H = static_cast<float>(def->tex->getHeight());
  // With 32-pixel chips on a 256-pixel width, cx 3 and sw 2 cover texels 96 to 160, so left is
  // 0.375 and right 0.625.
  float left = static_cast<float>(cx * gw) / W;
  float top = static_cast<float>(cy * gh) / H;
  float right = static_cast<float>(gw * (cx + sw)) / W;
  float bottom = static_cast<float>(gh * (cy + sh)) / H;
  if (withAngle) {
    // One texel of the width, on both axes, keeps the neighbours' edges out of a turned chip.
    const float t = 1.0f / W;
    left += t, top += t, right -= t, bottom -= t;
  }
  // The position moves to the middle of the chip and the offset takes the same half back, so that
  // it turns about its centre. Both use the same integer half: for dw 33 they are 16 and -16, and
  // the corner stays at x.
  queueSprite(*def->tex, x + dw / 2, y + dh / 2, -(dw / 2), -(dh / 2), dw, dh, withAngle ? angle : 0.0f, left, top,
              right, bottom, r, g, b, a, zOrder);
}

// Goes to the batch directly instead of through queueSprite, so it adds the viewport offset
// itself.
void GraphicsCore::drawFillRect(int x, int y, int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a, int zOrder) {
  if (!mSpriteBatch) return;
  mSpriteBatch->drawRect(x + offsetX(), y + offsetY(), w, h, 0, byteToUnit(r), byteToUnit(g), byteToUnit(b),
                         byteToUnit(a), 1, zOrder);
}

// Queues the text once, or with an outline several times: first the shifted outline copies, then
// the text itself, all at one zOrder. The italic flag counts only when italicCall is set.
void GraphicsCore::drawString(const VantorGfx::Font& font, const std::string& text, xna::Vector2 position,
                              xna::Color color, float scale, int zOrder, bool outline, bool bold, bool italic,
                              bool italicCall) {
  if (text.empty() || !mSpriteBatch) return;
  // The fraction is cut off before the offset is added, so text starts on whole pixels: 10.7
  // becomes 10.
  const int px = static_cast<int>(position.X) + offsetX();
  const int py = static_cast<int>(position.Y) + offsetY();
  auto pass = [&](int x, int y, float r, float g, float b, float a) {
    // Without italicCall the shorter overload is used, which leaves the slant to its own default.
    if (italicCall)
      mSpriteBatch->drawText(font, text, x, y, r, g, b, a, scale, zOrder, italic);
    else
      mSpriteBatch->drawText(font, text, x, y, r, g, b, a, scale, zOrder);
  };
  if (outline) {
    struct Pass {
      int dx, dy;
      float w;
    };
    // Offsets and weights of the copies around the glyph: the four direct neighbours count in
    // full, the diagonal ones a quarter.
    static constexpr Pass kPlain[] = {{-1, -1, 0.25f}, {-1, 0, 1},     {-1, 1, 0.25f}, {0, -1, 1},
                                      {0, 1, 1},       {1, -1, 0.25f}, {1, 0, 1},      {1, 1, 0.25f}};
    // Bold text is drawn at shifts 0, 1 and 2, so its outline reaches from -1 to 3 instead of from
    // -1 to 1.
    static constexpr Pass kBold[] = {{-1, -1, 0.25f}, {-1, 0, 1}, {-1, 1, 0.25f}, {0, -1, 1}, {0, 1, 1},
                                     {2, -1, 1},      {2, 1, 1},  {3, -1, 0.25f}, {3, 0, 1},  {3, 1, 0.25f}};
    const float f = static_cast<float>(color.A) / 255.0f;
    // Picks a white outline for dark text and a black one for the rest. Opaque black sums to 0, at
    // most 255, and gets white; opaque white sums to 765 and gets black.
    const float e = static_cast<int>(color.R) + color.G + color.B <= color.A ? 1.0f : 0.0f;
    auto outlinePasses = [&](const auto& table) {
      for (const Pass& p : table) {
        float c = e * f * f * p.w;
        // The outline fades faster than the text, as its alpha is the cube of the text's: at alpha
        // 128, f is about 0.5 and a full-weight copy gets about 0.13.
        pass(px + p.dx, py + p.dy, c, c, c, f * f * f * p.w);
      }
    };
    if (bold)
      outlinePasses(kBold);
    else
      outlinePasses(kPlain);
  }
  const float r = byteToUnit(color.R), g = byteToUnit(color.G), b = byteToUnit(color.B), a = byteToUnit(color.A);
  // Three copies, each one pixel further right, thicken the strokes. This depends on the outline
  // as well: bold without an outline is drawn once, like plain text.
  if (outline && bold) {
    for (int dx = 0; dx < 3; ++dx) pass(px + dx, py, r, g, b, a);
  } else {
    pass(px, py, r, g, b, a);
  }
}

// ---------------------------------------------------------------- Graphics: lifetime

GraphicsCore* Graphics::Initialize(const std::optional<std::string>& fontName, bool inIsInitializeForce, bool useGdi) {
  // A repeat call returns the existing core and ignores the font arguments unless it is forced.
  if (initialized && !inIsInitializeForce) return sInstance.get();
  initialized = true;
  // A forced call drops the old core; its textures stay with the host until it ends.
  sInstance = std::make_unique<GraphicsCore>(fontName, useGdi);
  sInstance->mSpriteBatchMaster = std::make_unique<VantorGfx::SpriteBatch>();
  // Drawing starts on the core's own batch; replaceSpriteBatch can redirect it, and
  // revertSpriteBatch comes back to this one.
  sInstance->mSpriteBatch = sInstance->mSpriteBatchMaster.get();
  sInstance->mWidth = kScreenW;
  sInstance->mHeight = kScreenH;
  sViewportWidth = kScreenW;
  sViewportHeight = kScreenH;
  // The binding walks the added texture folders when a texture is not packaged.
  VantorGfx::Texture::sAddedTexturePath = [] { return sAddedTexturePath; };
  return sInstance.get();
}

// Shuts down in order: the textures, the font and the batch are released while the core still owns
// them, and then the core goes. Clearing initialized lets a later Initialize build a new core
// without being forced.
void Graphics::Destroy() {
  if (svr) svr->Release();
  if (sInstance) {
    sInstance->finalize();
    if (sInstance->mSpriteBatchMaster) sInstance->mSpriteBatchMaster->Release();
  }
  sInstance.reset();
  initialized = false;
}

void Graphics::refreshFont() {
  if (sInstance) sInstance->refreshFont();
}

void Graphics::errorCheck(const std::string& module) {
  (void)module;
  // The flag is latched: once an error is seen it stays recorded until reset, even if the
  // binding's flag goes back to 0.
  if (Vantor::Entry::getGfxErrorFlag() != 0 && !sGfxErrorLatched) sGfxErrorLatched = true;
  if (Vantor::Entry::getSndErrorFlag() != 0 && !sSndErrorLatched) sSndErrorLatched = true;
}

VantorGfx::SpriteBatch* Graphics::getSpriteBatch() { return sInstance ? sInstance->mSpriteBatch : nullptr; }

// Redirects later sprites, rectangles and text to another batch. The core does not own it, so it
// must live until revertSpriteBatch or another replacement; with null those draws are skipped.
void Graphics::replaceSpriteBatch(VantorGfx::SpriteBatch* sp) {
  if (sInstance) sInstance->mSpriteBatch = sp;
}

void Graphics::revertSpriteBatch() {
  if (sInstance) sInstance->mSpriteBatch = sInstance->mSpriteBatchMaster.get();
}

// Returns the static state to its starting point. It goes further than Destroy by also dropping
// both resource servers, the folder lists, the error latches and the texture path hook, but it
// makes no Release calls.
void Graphics::reset() {
  sInstance.reset();
  initialized = false;
  sViewportWidth = sViewportHeight = 0;
  commonSvr.reset();
  svr.reset();
  sGfxErrorLatched = sSndErrorLatched = false;
  sAddedShaderPath.clear();
  sAddedTexturePath.clear();
  sCommonPath.clear();
  VantorGfx::Texture::sAddedTexturePath = nullptr;
}

// ---------------------------------------------------------------- screen and viewport

int Graphics::ScreenWidth() { return sInstance ? sInstance->mWidth : kScreenW; }
int Graphics::ScreenHeight() { return sInstance ? sInstance->mHeight : kScreenH; }

// Records the size and moves what is queued through the core by x and y. Nothing is clipped or
// scaled here, and sprites queued earlier keep their place.
void Graphics::SetViewport(int x, int y, int width, int height) {
  if (!sInstance) return;
  sInstance->mSpriteOffset = xna::Vector2(static_cast<float>(x), static_cast<float>(y));
  sViewportWidth = width;
  sViewportHeight = height;
}

// Puts the offset back to 0, 0 and the viewport to the full screen size.
void Graphics::RestoreViewport() { SetViewport(0, 0, ScreenWidth(), ScreenHeight()); }

// ---------------------------------------------------------------- resource directories

void Graphics::AddResourceDir(const std::string& inPrefix) {
  if (!svr) return;
  // The folder names below are appended without a separator, so the full path has to end in one.
  std::string prefix = FileUtil::GetFullPath(inPrefix);
  sAddedShaderPath.push_back(prefix + "shd");
  svr->addShaderPath(prefix + "shd");
  sAddedTexturePath.push_back(prefix + "res\\character\\2D");
  svr->addTexturePath(prefix + "res\\character\\2D");
  // Adds the remaining folders called texture below the prefix; the two lists and the server have
  // to stay in step.
  searchTexturePath(prefix);
}

void Graphics::SetCommonResourceDir(const std::string& prefix) {
  // The first call wins: while a common server exists, another prefix is ignored, and reset is
  // what clears it.
  if (commonSvr) return;
  sCommonPath = prefix;
  commonSvr = std::make_unique<StdResourceServer>();
  commonSvr->addShaderPath(prefix + "shd");
  commonSvr->addTexturePath(prefix + "res\\character\\2D");
  for (const std::string& dir : Util::file.getDirectories(prefix, "texture", FileUtil::SearchOption::AllDirectories))
    commonSvr->addTexturePath(dir);
}

void Graphics::AddTextureDir(const std::string& path) {
  if (!svr) return;
  // The list is kept beside the server because the hook set in Initialize returns it to the
  // binding, read anew at each call, so folders added later are found too.
  sAddedTexturePath.push_back(path);
  svr->addTexturePath(path);
}

void Graphics::searchTexturePath(const std::string& prefix) {
  if (!svr) return;
  for (const std::string& dir : Util::file.getDirectories(prefix, "texture", FileUtil::SearchOption::AllDirectories)) {
    // Skips folders already listed, so searching the same prefix twice adds nothing. The
    // comparison is on the exact text of the path.
    if (std::find(sAddedTexturePath.begin(), sAddedTexturePath.end(), dir) != sAddedTexturePath.end()) continue;
    sAddedTexturePath.push_back(dir);
    svr->addTexturePath(dir);
  }
}

// Starts over with an empty server and empty lists. It is also what first creates svr, so it has
// to run before AddResourceDir or AddTextureDir, which do nothing without one. The common server
// is untouched.
void Graphics::ClearResourceServer() {
  sAddedShaderPath.clear();
  sAddedTexturePath.clear();
  if (svr) svr->Release();
  svr = std::make_unique<StdResourceServer>();
}

void Graphics::setCurrentResourceDir(const std::string& inPath, bool addTextureDirPrefix) {
  // Paths under the common directory belong to the common server, all others to svr. The check for
  // an empty common path matters, since any text starts with an empty one and would otherwise go
  // to the common server.
  StdResourceServer* server = !sCommonPath.empty() && inPath.starts_with(sCommonPath) ? commonSvr.get() : svr.get();
  std::string path = addTextureDirPrefix ? inPath + "/" + "texture" : inPath;
  if (server) server->bringToFront(path);
}

// Tries the name as given, then under the game's resource directory, then under the common one if
// that is set; the first hit wins, so a game file hides a common file of the same name. With no
// hit the name comes back unchanged.
std::string Graphics::getAvailablePath(const std::string& fileName) {
  if (Util::file.exists(fileName)) return fileName;
  std::string inGame = Catalog::sResourceDir + fileName;
  if (Util::file.exists(inGame)) return inGame;
  if (Catalog::sCommonResourceDir) {
    std::string inCommon = *Catalog::sCommonResourceDir + fileName;
    if (Util::file.exists(inCommon)) return inCommon;
  }
  return fileName;
}

std::optional<std::vector<uint8_t>> Graphics::getFileStream(const std::string& fileName) {
  std::string path = getAvailablePath(fileName);
  // getAvailablePath returns a path even when nothing was found, so existence has to be checked
  // again here.
  if (!Util::file.exists(path)) return std::nullopt;
  return Util::getFileStream(path);
}

// ---------------------------------------------------------------- images

int Graphics::LoadImage(const std::string& fileName, int gridX, int gridY) {
  if (!sInstance) return 0;
  // The resolved path becomes the cache key, so a bare name and its full resource path share one
  // texture when they resolve to the same text.
  return sInstance->loadImage(getAvailablePath(fileName), gridX, gridY, false);
}

int Graphics::LoadImageDiv(const std::string& fileName, int divX, int divY) {
  if (!sInstance) return 0;
  // Here the two numbers count the chips across and down; LoadImage takes the chip's size instead.
  return sInstance->loadImage(getAvailablePath(fileName), divX, divY, true);
}

int Graphics::LoadImage(std::istream& stream, int gridX, int gridY) {
  if (!sInstance) return 0;
  // A stream has no path to be cached under, so each call makes a new image that needs its own
  // UnloadImage.
  return sInstance->addImage(VantorGfx::Texture::load(stream), gridX, gridY, false);
}

void Graphics::UnloadImage(int imageId) {
  if (sInstance) sInstance->unloadImage(imageId);
}

// An unknown image reports INT_MAX rather than 0, so callers that do arithmetic with the size must
// check the id first.
int Graphics::GetImageWidth(int id) {
  const GraphicsCore::TextureDef* d = sInstance ? sInstance->find(id) : nullptr;
  return d && d->tex ? d->tex->getWidth() : INT_MAX;
}

int Graphics::GetImageHeight(int id) {
  const GraphicsCore::TextureDef* d = sInstance ? sInstance->find(id) : nullptr;
  return d && d->tex ? d->tex->getHeight() : INT_MAX;
}

// The chip width in pixels, also for images loaded by division; 0 for an unknown id.
int Graphics::GetDivWidth(int id) {
  const GraphicsCore::TextureDef* d = sInstance ? sInstance->find(id) : nullptr;
  return d ? d->grid.X : 0;
}

int Graphics::GetDivHeight(int id) {
  const GraphicsCore::TextureDef* d = sInstance ? sInstance->find(id) : nullptr;
  return d ? d->grid.Y : 0;
}

std::string Graphics::getTexturePath(int imgId) {
  const GraphicsCore::TextureDef* d = sInstance ? sInstance->find(imgId) : nullptr;
  return d && d->tex ? d->tex->loadpath : std::string();
}

std::vector<xna::Color> Graphics::getTextureColorBuffer(int idx) {
  const GraphicsCore::TextureDef* d = sInstance ? sInstance->find(idx) : nullptr;
  if (!d || !d->tex) return {};
  return std::vector<xna::Color>(static_cast<size_t>(d->tex->getWidth()) * static_cast<size_t>(d->tex->getHeight()));
}

// ---------------------------------------------------------------- particles

std::unique_ptr<VantorGfx::ParticleInstance> Graphics::LoadParticle(const std::string& path) {
  if (!sInstance) return nullptr;
  // The texture folder beside the particle file goes to the front before loading, so that its
  // textures are looked up there first. This also happens when the particle is already in the
  // dictionary.
  setCurrentResourceDir(FileUtil::getDirName(path), true);
  auto& dict = sInstance->mParticleDictionary;
  auto it = dict.find(path);
  if (it == dict.end()) {
    std::unique_ptr<VantorGfx::ParticleRoot> root = VantorGfx::ParticleRoot::load(path);
    // Unlike an image, a failed particle is not stored, so the next call tries the file again.
    if (!root) return nullptr;
    it = dict.emplace(path, std::move(root)).first;
  }
  if (!it->second) return nullptr;
  // One count per instance, taken back in UnloadParticle. The dictionary owns the root and the
  // instance is built on a plain pointer to it, so the root has to outlive its instances.
  ++it->second->refcount;
  return std::make_unique<VantorGfx::ParticleInstance>(it->second.get());
}

// Takes the instance over and ends it. The shared root goes when its last instance does; a root
// without a path, or one whose count is not yet 0, is left alone.
void Graphics::UnloadParticle(std::unique_ptr<VantorGfx::ParticleInstance> inst) {
  if (!inst) return;
  // Read before the instance is destroyed, since the root is needed afterwards.
  VantorGfx::ParticleRoot* def = inst->basedef;
  if (def) --def->refcount;
  inst->Release();
  inst.reset();
  if (!def || def->refcount != 0 || def->path.empty() || !sInstance) return;
  auto& dict = sInstance->mParticleDictionary;
  for (auto it = dict.begin(); it != dict.end(); ++it) {
    // Matches by address, so the entry removed is the very root this instance used.
    if (it->second.get() != def) continue;
    it->second->Release();
    dict.erase(it);
    break;
  }
}

// ---------------------------------------------------------------- image drawing

void Graphics::DrawImage(const VantorGfx::Texture& t, int x, int y, int w, int h, int zOrder) {
  if (sInstance) sInstance->queueSprite(t, x, y, 0, 0, w, h, 0, 0, 0, 1, 1, 1, 1, 1, 1, zOrder);
}

void Graphics::DrawImageVr(const VantorGfx::Texture& t, int x, int y, int w, int h, int zOrder) {
  // Calls the batch directly, so the viewport offset is added here just as queueSprite does it.
  if (sInstance && sInstance->mSpriteBatch)
    sInstance->mSpriteBatch->drawSpriteVr(&t, x + sInstance->offsetX(), y + sInstance->offsetY(), 0, 0, w, h, 0.0f,
                                          0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, zOrder);
}

void Graphics::DrawImage(int imageId, int x, int y, int zOrder) { DrawImage(imageId, x, y, xna::Color::White, zOrder); }

void Graphics::DrawImage(int imageId, int x, int y, xna::Rectangle src, int zOrder) {
  DrawImage(imageId, x, y, src, xna::Color::White, zOrder);
}

void Graphics::DrawImage(int imageId, xna::Rectangle dest, xna::Rectangle src, int zOrder) {
  DrawImage(imageId, dest, src, xna::Color::White, zOrder);
}

void Graphics::DrawImage(int imageId, int x, int y, xna::Color color, int zOrder) {
  if (!sInstance) return;
  const GraphicsCore::TextureDef* d = sInstance->find(imageId);
  if (!d || !d->tex) return;
  // The destination takes the texture's own size, so the image is drawn unscaled.
  sInstance->drawImage(imageId, {x, y, d->tex->getWidth(), d->tex->getHeight()}, std::nullopt, color, zOrder);
}

void Graphics::DrawImage(int imageId, int x, int y, xna::Rectangle src, xna::Color color, int zOrder) {
  // The destination takes the size of the source rectangle, so the cut-out is not scaled either.
  if (sInstance) sInstance->drawImage(imageId, {x, y, src.Width, src.Height}, src, color, zOrder);
}

void Graphics::DrawImage(int imageId, xna::Rectangle dest, xna::Rectangle src, xna::Color color, int zOrder) {
  if (sInstance) sInstance->drawImage(imageId, dest, src, color, zOrder);
}

// ---------------------------------------------------------------- chips

void Graphics::DrawChipImage(int imageId, int x, int y, int srcChipX, int srcChipY, int zOrder) {
  if (!sInstance) return;
  const GraphicsCore::TextureDef* d = sInstance->find(imageId);
  if (!d) return;
  // One chip at its grid size, untinted and not turned, so its edges are sampled without the
  // one-texel inset.
  sInstance->drawChip(imageId, x, y, d->grid.X, d->grid.Y, srcChipX, srcChipY, 1, 1, 1, 1, 1, 1, false, 0, zOrder);
}

void Graphics::DrawChipImage(int imageId, int x, int y, int srcChipX, int srcChipY, uint8_t r, uint8_t g, uint8_t b,
                             uint8_t a, int zOrder) {
  if (!sInstance) return;
  const GraphicsCore::TextureDef* d = sInstance->find(imageId);
  if (!d) return;
  constexpr float k = GraphicsCore::BYTE_TO_NORMAL;
  sInstance->drawChip(imageId, x, y, d->grid.X, d->grid.Y, srcChipX, srcChipY, 1, 1, r * k, g * k, b * k, a * k, false,
                      0, zOrder);
}

void Graphics::DrawChipImage(int imageId, int x, int y, int destSizeX, int destSizeY, int srcChipX, int srcChipY,
                             uint8_t r, uint8_t g, uint8_t b, uint8_t a, int zOrder) {
  if (!sInstance) return;
  constexpr float k = GraphicsCore::BYTE_TO_NORMAL;
  sInstance->drawChip(imageId, x, y, destSizeX, destSizeY, srcChipX, srcChipY, 1, 1, r * k, g * k, b * k, a * k, false,
                      0, zOrder);
}

void Graphics::DrawChipImage(int imageId, int x, int y, int destSizeX, int destSizeY, int srcChipX, int srcChipY,
                             uint8_t r, uint8_t g, uint8_t b, uint8_t a, float angle, int zOrder) {
  // The same as the overload below with a source block of one chip.
  DrawChipImage(imageId, x, y, destSizeX, destSizeY, srcChipX, srcChipY, r, g, b, a, angle, zOrder, 1, 1);
}

void Graphics::DrawChipImage(int imageId, int x, int y, int destSizeX, int destSizeY, int srcChipX, int srcChipY,
                             uint8_t r, uint8_t g, uint8_t b, uint8_t a, float angle, int zOrder, int srcChipSizeW,
                             int srcChipSizeH) {
  if (!sInstance) return;
  constexpr float k = GraphicsCore::BYTE_TO_NORMAL;
  // The angle flag is set here whatever the angle, so the one-texel inset applies even at angle 0.
  // The edges can therefore differ slightly from the overload without an angle.
  sInstance->drawChip(imageId, x, y, destSizeX, destSizeY, srcChipX, srcChipY, srcChipSizeW, srcChipSizeH, r * k, g * k,
                      b * k, a * k, true, angle, zOrder);
}

// ---------------------------------------------------------------- rectangles

void Graphics::DrawFillRect(int x, int y, int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a, int zOrder) {
  if (sInstance) sInstance->drawFillRect(x, y, w, h, r, g, b, a, zOrder);
}

void Graphics::DrawRect(int x, int y, int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a, int zOrder) {
  // The four strips do not overlap, so a translucent colour is not doubled in the corners. For w
  // 10 the sides lie at x and x + 9, and the top and bottom run 8 pixels from x + 1.
  DrawFillRect(x, y, 1, h, r, g, b, a, zOrder);
  DrawFillRect(x + 1, y, w - 2, 1, r, g, b, a, zOrder);
  DrawFillRect(x + w - 1, y, 1, h, r, g, b, a, zOrder);
  DrawFillRect(x + 1, y + h - 1, w - 2, 1, r, g, b, a, zOrder);
}

void Graphics::DrawLineRect(int x, int y, int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a, int zOrder) {
  if (sInstance && sInstance->mSpriteBatch)
    sInstance->mSpriteBatch->drawLineRect(x, y, w, h, 0, byteToUnit(r), byteToUnit(g), byteToUnit(b), byteToUnit(a), 1,
                                          zOrder);
}

// ---------------------------------------------------------------- text

void Graphics::DrawString(int fontId, const std::string& text, xna::Vector2 position, xna::Color color, int zOrder) {
  DrawString(fontId, text, position, color, 1.0f, zOrder);
}

void Graphics::DrawString(int, const std::string& text, xna::Vector2 position, xna::Color color, float scale,
                          int zOrder) {
  // The font id is ignored in these overloads; the text uses the core's current font. The first
  // flag asks for the outline.
  if (sInstance && sInstance->mFont)
    sInstance->drawString(*sInstance->mFont, text, position, color, scale, zOrder, true, false, false, false);
}

void Graphics::DrawString(int, const std::string& text, xna::Vector2 position, xna::Color color, float scale,
                          int zOrder, bool bold, bool italic) {
  // The last flag passes the italic choice on to the batch, even when it is false.
  if (sInstance && sInstance->mFont)
    sInstance->drawString(*sInstance->mFont, text, position, color, scale, zOrder, true, bold, italic, true);
}

void Graphics::DrawString(const VantorGfx::Font& font, const std::string& text, xna::Vector2 position, xna::Color color,
                          int zOrder) {
  DrawString(font, text, position, color, 1.0f, zOrder);
}

void Graphics::DrawString(const VantorGfx::Font& font, const std::string& text, xna::Vector2 position, xna::Color color,
                          float scale, int zOrder) {
  // A font given by the caller needs no font in the core, but the core itself must still exist for
  // its batch and offset.
  if (sInstance) sInstance->drawString(font, text, position, color, scale, zOrder, true, false, false, false);
}

void Graphics::DrawString(const VantorGfx::Font& font, const std::string& text, xna::Vector2 position, xna::Color color,
                          float scale, int zOrder, bool bold, bool italic) {
  if (sInstance) sInstance->drawString(font, text, position, color, scale, zOrder, true, bold, italic, true);
}

void Graphics::DrawStringSoloColor(int fontId, const std::string& text, xna::Vector2 position, xna::Color color,
                                   int zOrder) {
  DrawStringSoloColor(fontId, text, position, color, 1.0f, zOrder);
}

void Graphics::DrawStringSoloColor(int, const std::string& text, xna::Vector2 position, xna::Color color, float scale,
                                   int zOrder) {
  // The outline is off here, so the text is queued once in its own colour.
  if (sInstance && sInstance->mFont)
    sInstance->drawString(*sInstance->mFont, text, position, color, scale, zOrder, false, false, false, false);
}

void Graphics::DrawStringSoloColor(const VantorGfx::Font& font, const std::string& text, xna::Vector2 position,
                                   xna::Color color, int zOrder) {
  DrawStringSoloColor(font, text, position, color, 1.0f, zOrder);
}

void Graphics::DrawStringSoloColor(const VantorGfx::Font& font, const std::string& text, xna::Vector2 position,
                                   xna::Color color, float scale, int zOrder) {
  if (sInstance) sInstance->drawString(font, text, position, color, scale, zOrder, false, false, false, false);
}

void Graphics::DrawStringSoloColor(const VantorGfx::Font& font, const std::string& text, xna::Vector2 position,
                                   xna::Color color, float scale, int zOrder, bool italic) {
  // Italic is available without an outline, while bold is fixed to false because its extra copies
  // depend on the outline.
  if (sInstance) sInstance->drawString(font, text, position, color, scale, zOrder, false, false, italic, true);
}

xna::Vector2 Graphics::MeasureString(int, const std::string& text) {
  if (!sInstance || !sInstance->mFont) return {0, 0};
  // Measures with the font that the id overloads of DrawString use, so the two agree.
  return MeasureString(*sInstance->mFont, text);
}

// The size is for scale 1 and plain text: no scale, bold or outline is passed in, so a caller
// drawing at scale 2 has to multiply the result itself. Empty text is 0 x 0 without asking the
// font.
xna::Vector2 Graphics::MeasureString(const VantorGfx::Font& font, const std::string& text) {
  if (text.empty()) return {0, 0};
  VantorMath::Vector2 v = font.measureString(text);
  return {v.x, v.y};
}

}  // namespace Orvel::Engine
