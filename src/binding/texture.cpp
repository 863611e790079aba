/*
 * Manages host textures through handles that share one reference table, keyed by the host
 * texture's id. Both stream and path loading, like create, put a host texture into the handle and
 * then call Ref. Release gives that reference back, and the host texture goes when its count
 * reaches zero. The destructor does not touch the count, so a handle must be released before it is
 * dropped.
 */
#include "binding/texture.h"

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "data/file_util.h"
#include "data/resource_name.h"
#include "host/log.h"
#include "host/texture.h"
#include "host/texture_store.h"

namespace VantorGfx {

namespace {

host::TextureStore& store() { return host::TextureStore::instance(); }

// A fresh texture of the host: transparent black.
host::Texture* placeholder() { return store().create(1, 1); }

// Red lands in the highest byte whatever the machine's byte order: {1, 2, 3, 4} gives 0x01020304.
uint32_t word(const host::Rgba8& p) {
  return static_cast<uint32_t>(p.r) << 24 | static_cast<uint32_t>(p.g) << 16 | static_cast<uint32_t>(p.b) << 8 | p.a;
}

}  // namespace

std::unique_ptr<Texture> Texture::load(const std::string& path) {
  auto t = std::make_unique<Texture>();
  std::string name = Orvel::Common::pathConvertToHostResource(path, true);
  host::Texture* found = nullptr;
  // The language folder is tried first, and a miss falls through to the plain name, so only images
  // that differ by language need a copy there.
  if (Orvel::Common::FileUtil::language) found = store().loadPackaged(*Orvel::Common::FileUtil::language + "/" + name);
  if (!found) found = store().loadPackaged(name);
  if (found) {
    t->mObj = found;
    t->mIsAsset = true;
  } else {
    host::log("Texture data " + name + " is not found.");
    t->mObj = placeholder();
    t->mIsAsset = false;
  }
  // The placeholder is counted too, so Release destroys it like a created texture.
  t->Ref();
  return t;
}

std::unique_ptr<Texture> Texture::load(std::istream& stream) {
  auto t = std::make_unique<Texture>();
  t->mObj = placeholder();
  // One read of the whole stream, as long as an int length allows.
  std::vector<uint8_t> bytes;
  char buf[65536];
  while (stream && bytes.size() < static_cast<size_t>(INT_MAX)) {
    // The request shrinks near the limit, so the total can't pass INT_MAX.
    stream.read(buf, static_cast<std::streamsize>(std::min<size_t>(sizeof buf, INT_MAX - bytes.size())));
    bytes.insert(bytes.end(), buf, buf + stream.gcount());
    // A short last read still has its bytes appended above; the failed stream state or an empty
    // read then ends the loop.
    if (stream.gcount() == 0) break;
  }
  std::string error;
  if (!t->mObj->loadImage(bytes.data(), bytes.size(), &error)) host::log("Texture stream cannot be decoded: " + error);
  t->mIsAsset = false;
  t->Ref();
  return t;
}

std::unique_ptr<Texture> Texture::loadFromResourceServer(const std::string& name) {
  if (!sAddedTexturePath) return nullptr;
  for (const std::string& dir : sAddedTexturePath()) {
    std::string file = dir + "/" + name;
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec)) return load(file);
  }
  return nullptr;
}

void Texture::create(int width, int height) {
  // The old reference goes first; once mObj and mRefUniqId are overwritten, its count could no
  // longer be found.
  Release();
  mObj = store().create(width, height);
  mIsAsset = false;
  Ref();
}

void Texture::Ref() {
  if (!mObj) return;
  mRefUniqId = mObj->id();
  ++sTextureRefDic[mRefUniqId];
}

bool Texture::Unref() {
  if (!mObj || mRefUniqId == 0) return false;
  auto it = sTextureRefDic.find(mRefUniqId);
  if (it == sTextureRefDic.end()) return false;
  // While others hold the texture, this returns false with mObj and mRefUniqId still set. Release
  // clears both, so a second Release takes nothing more from the count.
  if (--it->second > 0) return false;
  sTextureRefDic.erase(it);
  if (store().isPackaged(mObj))
    store().unloadPackaged(mObj);
  else
    store().destroy(mObj);
  mObj = nullptr;
  mRefUniqId = 0;
  return true;
}

void Texture::Release() {
  Unref();
  mObj = nullptr;
  mRefUniqId = 0;
}

int Texture::getWidth() const { return mObj ? mObj->width() : 0; }
int Texture::getHeight() const { return mObj ? mObj->height() : 0; }

void Texture::setPointFilter() {
  if (mObj) mObj->setFilter(host::TextureFilter::Point);
}

void Texture::getColor(const std::string& path, std::span<uint32_t> colors) {
  std::unique_ptr<Texture> t = load(path);
  const std::vector<host::Rgba8>& px = t->mObj->pixels();
  size_t n = std::min(colors.size(), px.size());
  for (size_t i = 0; i < n; ++i) colors[i] = word(px[i]);
  // Needed because the unique_ptr frees only the handle, not its reference.
  t->Release();
}

void Texture::storeSubPixel(int x, int y, int w, int h, std::span<const uint32_t> pix, int sx, int sy, int swidth) {
  if (!mObj || w <= 0 || h <= 0) return;
  // Every source word must lie inside pix; a block that reaches outside writes nothing.
  if (sx < 0 || sy < 0 || swidth < 0 || static_cast<long long>(sx) + w > swidth) {
    host::log("Texture::storeSubPixel2D: the block reaches outside its source row");
    return;
  }
  // Index of the last word read, in long long so that large values don't overflow int. With w = h
  // = 2, sx = sy = 1 and swidth = 4 it is (1 + 2 - 1) * 4 + 1 + 2 - 1 = 10, so pix needs at least
  // 11 words.
  long long last = (static_cast<long long>(sy) + h - 1) * swidth + sx + w - 1;
  if (last >= static_cast<long long>(pix.size())) {
    host::log("Texture::storeSubPixel2D: the block reaches past the end of its source");
    return;
  }
  std::vector<host::Rgba8> block(static_cast<size_t>(w) * static_cast<size_t>(h));
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      uint32_t v = pix[static_cast<size_t>((static_cast<long long>(sy) + j) * swidth + sx + i)];
      host::Rgba8 p{static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                    static_cast<uint8_t>(v)};
      if (p.a == 0) p = {};
      block[static_cast<size_t>(j) * w + i] = p;
    }
  mObj->setPixels(x, y, w, h, block.data(), block.size());
  mObj->apply();
}

}  // namespace VantorGfx
