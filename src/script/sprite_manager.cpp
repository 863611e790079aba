/*
 * Keeps a scene's table of screen sprites (pictures, texts and filled rectangles), animates them,
 * draws them and turns them into saved or JSON state. Script commands find the table through of()
 * and address a slot by index; an index outside the table is ignored. Showing something builds a
 * new sprite and puts it in the slot through replace(), which hands on the old one's place, scale
 * and colour and releases its image. Moves record a start and an end, and Update steps the current
 * values between them, which are what the Draw methods read.
 */
#include "script/sprite_manager.h"

#include <algorithm>
#include <climits>

#include "app/game_main.h"
#include "data/catalog.h"
#include "data/face.h"
#include "data/json_writer.h"
#include "data/picture_resources.h"
#include "services/graphics.h"

namespace Orvel::Script {

namespace {

using Engine::Graphics;
using Sprite = Common::GameData::Sprite;

bool inTable(int index) { return SpriteManager::isSlot(index); }

// t of the way from a to b, truncated toward zero.
int blend(int a, int b, float t) {
  // Equal ends return early because the float sum could land just under the value and truncate to
  // one less. Otherwise 0 to 10 at t 0.25 gives 2.5, so 2.
  if (a == b) return a;
  return static_cast<int>(t * static_cast<float>(b) + (1 - t) * static_cast<float>(a));
}

std::uint8_t blendByte(std::uint8_t a, std::uint8_t b, float t) {
  return static_cast<std::uint8_t>(t * static_cast<float>(b) + (1 - t) * static_cast<float>(a));
}

// The scale of a zoom in percent, in single precision as the saved zooms are read back.
float scaleOf(int zoom) { return static_cast<float>(zoom) / 100.0f; }
// Drops the fraction: a scale of 0.755 reads back as 75 percent.
int zoomOf(float scale) { return static_cast<int>(scale * 100.0f); }

// Any length of a line: measures the whole line.
constexpr int WHOLE_LINE = INT_MAX / 2;

const char* typeName(SpriteManager::SpriteType type) {
  switch (type) {
    case SpriteManager::SpriteType::PICTURE:
      return "PICTURE";
    case SpriteManager::SpriteType::TEXT:
      return "TEXT";
    case SpriteManager::SpriteType::RECT:
      return "RECT";
  }
  return "";
}

}  // namespace

// ---- one sprite ----

void SpriteManager::SpriteDef::Update() {
  // Equal frame counters mean the sprite is at rest. A hidden sprite does not advance either.
  if (!visible || nowFrame == endFrame) return;
  // One update advances at most 3 frames, so a long stall does not make the sprite jump. The outer
  // min lands exactly on endFrame, which the equality test above relies on to stop.
  nowFrame = std::min(nowFrame + std::min(Engine::GameMain::getRelativeParam60FPS(), 3.0f), endFrame);
  // From x 0 to 100 over 60 frames, frame 15 gives t 0.25 and x 25. At the last frame t is 1 and
  // the end values are reached.
  const float t = nowFrame / endFrame;
  nowX = blend(startX, endX, t);
  nowY = blend(startY, endY, t);
  nowScaleX = t * endScaleX + (1 - t) * startScaleX;
  nowScaleY = t * endScaleY + (1 - t) * startScaleY;
  nowColor.R = blendByte(startColor.R, endColor.R, t);
  nowColor.G = blendByte(startColor.G, endColor.G, t);
  nowColor.B = blendByte(startColor.B, endColor.B, t);
  nowColor.A = blendByte(startColor.A, endColor.A, t);
}

// Passing the current place as the target means a move without a place also stops an earlier
// motion where the sprite now stands.
void SpriteManager::SpriteDef::SetAnim(int zoom, float frames, xna::Color color) {
  SetAnim(zoom, zoom, frames, color, nowX, nowY);
}

void SpriteManager::SpriteDef::SetAnim(int zoomX, int zoomY, float frames, xna::Color color) {
  SetAnim(zoomX, zoomY, frames, color, nowX, nowY);
}

void SpriteManager::SpriteDef::SetAnim(int zoom, float frames, xna::Color color, int x, int y) {
  SetAnim(zoom, zoom, frames, color, x, y);
}

// The other overloads end up here. The start is taken from the current values, so a move given
// during another continues from what is on screen without a jump. It also makes a hidden sprite
// visible.
void SpriteManager::SpriteDef::SetAnim(int zoomX, int zoomY, float frames, xna::Color color, int x, int y) {
  startX = nowX;
  startY = nowY;
  startScaleX = nowScaleX;
  startScaleY = nowScaleY;
  startColor = nowColor;
  endX = x;
  endY = y;
  endScaleX = scaleOf(zoomX);
  endScaleY = scaleOf(zoomY);
  endColor = color;
  endFrame = frames;
  nowFrame = 0;
  visible = true;
  if (frames == 0) {
    // With a length of 0 both counters would be equal and Update would return without applying the
    // target. The tiny length avoids that and the division by zero, and any step of 0.01 frames or
    // more finishes the move at once.
    endFrame = 0.01f;
    Update();
  }
}

void SpriteManager::SpriteDef::Hide() {
  visible = false;
  // Ends the motion where it stands, so a sprite made visible again later does not resume it.
  endFrame = nowFrame;
}

// Changes only the current place; during a motion the next Update overwrites it from startX and
// endX.
void SpriteManager::SpriteDef::SetPos(int x, int y) {
  nowX = x;
  nowY = y;
}

void SpriteManager::SpriteDef::SetScale(int zoomX, int zoomY) {
  nowScaleX = scaleOf(zoomX);
  nowScaleY = scaleOf(zoomY);
}

// Only place, scale and colour pass to the successor. A running motion, the visibility,
// overrideColor and the image id stay behind.
void SpriteManager::SpriteDef::copyFrom(const SpriteDef& old) {
  nowX = old.nowX;
  nowY = old.nowY;
  nowScaleX = old.nowScaleX;
  nowScaleY = old.nowScaleY;
  nowColor = old.nowColor;
}

Sprite SpriteManager::SpriteDef::save(int i) const {
  Sprite s;
  s.index = i;
  s.type = getSpriteType();
  s.faceType = option;
  s.visible = visible;
  // A motion is not saved, only its outcome: a sprite halfway from x 0 to 100 is stored with x
  // 100, and so reappears at its target after a load.
  const bool moving = isMoving();
  s.x = moving ? endX : nowX;
  s.y = moving ? endY : nowY;
  s.color = (moving ? endColor : nowColor).PackedValue();
  s.zoomX = zoomOf(moving ? endScaleX : nowScaleX);
  s.zoomY = zoomOf(moving ? endScaleY : nowScaleY);
  s.guid = nowImageGuId;
  s.align = savedAlign();
  s.text = savedText();
  return s;
}

// ---- the three kinds ----

SpriteManager::PictureSprite::PictureSprite(int imgId, int width, int height, bool centerBase) : imgId(imgId) {
  sizeX = width;
  sizeY = height;
  this->centerBase = centerBase;
}

void SpriteManager::PictureSprite::Draw(int zOrder) {
  // A negative id marks a slot whose image was not found or has been released; it stays in the
  // table but draws nothing.
  if (imgId < 0) return;
  const int w = static_cast<int>(nowScaleX * static_cast<float>(sizeX));
  const int h = static_cast<int>(nowScaleY * static_cast<float>(sizeY));
  // Without centerBase the position is the unscaled image's top-left, and a zoom grows it
  // around that image's centre.
  const int x = centerBase ? nowX - w / 2 : nowX - (w - sizeX) / 2;
  // For a height of 100 at 200 percent and nowY 50, h is 200: centerBase puts the top at -50, the
  // other mode at 0.
  const int y = centerBase ? nowY - h / 2 : nowY - (h - sizeY) / 2;
  // Multiplies the sprite's colour by overrideColor as fractions of 255: 200 with 128 gives 100,
  // and 0 in either gives 0.
  const auto channel = [](std::uint8_t a, std::uint8_t b) {
    const float v = static_cast<float>(a) / 255.0f * (static_cast<float>(b) / 255.0f) * 255.0f;
    return static_cast<int>(std::clamp(v, 0.0f, 255.0f));
  };
  const xna::Color c(channel(nowColor.R, overrideColor.R), channel(nowColor.G, overrideColor.G),
                     channel(nowColor.B, overrideColor.B), channel(nowColor.A, overrideColor.A));
  Graphics::DrawImage(imgId, xna::Rectangle(x, y, w, h), xna::Rectangle(0, 0, sizeX, sizeY), c, zOrder);
}

void SpriteManager::PictureSprite::Unload() {
  // Once only: a second release would take a count another user of the image holds.
  if (imgId >= 0) Graphics::UnloadImage(imgId);
  // Marks the image as released, which also turns Draw into a no-op.
  imgId = -1;
}

SpriteManager::TextSprite::TextSprite(const std::string& text, Alignment alignment) : alignment(alignment) {
  entry.text = text;
  entry.separateByCommands(1, xna::Color(255, 255, 255, 255));
  entry.time = 32767;  // every character shown at once
  for (int line = 0; line < entry.lineCount(); ++line) {
    // Measured without zoom: the width becomes that of the widest line, and the heights add up.
    const xna::Vector2 m = entry.measureString(textDrawer, line, 0, WHOLE_LINE);
    sizeX = std::max(sizeX, static_cast<int>(m.X));
    sizeY += static_cast<int>(m.Y);
  }
}

// The z order is ignored. nowScaleX alone sets the text's size, and of nowColor only the alpha is
// used, so nowScaleY and the red, green and blue values do not affect a text.
void SpriteManager::TextSprite::Draw(int) {
  float y = static_cast<float>(alignment == Alignment::Center ? nowY - sizeY / 2 : nowY);
  const float alpha = static_cast<float>(nowColor.A) / 255.0f;
  for (int line = 0; line < entry.lineCount(); ++line) {
    const xna::Vector2 m = entry.measureString(textDrawer, line, 0, WHOLE_LINE) * nowScaleX;
    const int w = static_cast<int>(m.X);
    int x = nowX;
    if (alignment == Alignment::Right)
      x = nowX - w;
    else if (alignment == Alignment::Center)
      x = nowX - w / 2;
    entry.drawStringWithCommands(textDrawer, xna::Vector2(static_cast<float>(x), y), line, nowScaleX, alpha);
    // The line height is cut to whole pixels, so 19.2 moves the next line down by 19.
    y += static_cast<float>(static_cast<int>(m.Y));
  }
}

void SpriteManager::RectSprite::Draw(int zOrder) {
  // For a rectangle the scale is the size in pixels, and nowX and nowY are its centre.
  const int w = static_cast<int>(nowScaleX);
  const int h = static_cast<int>(nowScaleY);
  const auto channel = [](std::uint8_t a, std::uint8_t b) { return static_cast<std::uint8_t>(a * b / 255); };
  Graphics::DrawFillRect(nowX - w / 2, nowY - h / 2, w, h, channel(origColor.R, nowColor.R),
                         channel(origColor.G, nowColor.G), channel(origColor.B, nowColor.B),
                         channel(origColor.A, nowColor.A), zOrder);
}

// ---- the table ----

SpriteManager::SpriteManager(Field::MapScene* owner) : owner(owner) {}

SpriteManager::~SpriteManager() {
  // The images go with the table, unless the graphics went first (their ids are then gone).
  if (Graphics::IsInitialized()) Clear();
}

// Null without a scene, and also when the scene's manager is of another type, so callers have to
// test the result.
SpriteManager* SpriteManager::of(Field::MapScene* scene) {
  return scene ? dynamic_cast<SpriteManager*>(scene->spManager.get()) : nullptr;
}

Common::Catalog* SpriteManager::catalog() const {
  // The battle's event host is a bare scene without a game; the game is then the running one.
  Engine::GameMain* game = owner && owner->owner ? owner->owner : Engine::GameMain::instance();
  return game ? game->catalog : nullptr;
}

// The bounds check that most methods rely on: an index outside the table gives the same null as an
// empty slot.
SpriteManager::SpriteDef* SpriteManager::sprite(int index) const {
  return inTable(index) ? sprites[static_cast<std::size_t>(index)].get() : nullptr;
}

void SpriteManager::Update() {
  for (const auto& sp : sprites)
    if (sp) sp->Update();
}

void SpriteManager::Update(int p) {
  if (SpriteDef* sp = sprite(p)) sp->Update();
}

void SpriteManager::Draw(int minIndex, int maxIndex) {
  // maxIndex itself is excluded, and both ends are clamped to the table. Slots are drawn in
  // ascending order, each with the same z order of 1.
  for (int i = std::max(minIndex, 0); i < std::min(maxIndex, MAX_SPRITE); ++i) {
    SpriteDef* sp = sprites[static_cast<std::size_t>(i)].get();
    if (sp && sp->visible) sp->Draw(1);
  }
}

void SpriteManager::Hide(int p) {
  if (SpriteDef* sp = sprite(p)) sp->Hide();
}

bool SpriteManager::isMoving(int spIndex) const {
  const SpriteDef* sp = sprite(spIndex);
  return sp && sp->isMoving();
}

bool SpriteManager::isVisible(int spIndex) const {
  const SpriteDef* sp = sprite(spIndex);
  return sp && sp->visible;
}

void SpriteManager::Move(int spIndex, int zoom, float waitFrame, xna::Color color) {
  if (SpriteDef* sp = sprite(spIndex)) sp->SetAnim(zoom, waitFrame, color);
}

void SpriteManager::Move(int spIndex, int zoomX, int zoomY, float waitFrame, xna::Color color) {
  if (SpriteDef* sp = sprite(spIndex)) sp->SetAnim(zoomX, zoomY, waitFrame, color);
}

void SpriteManager::Move(int spIndex, int zoom, float waitFrame, xna::Color color, int x, int y) {
  if (SpriteDef* sp = sprite(spIndex)) sp->SetAnim(zoom, waitFrame, color, x, y);
}

void SpriteManager::Move(int spIndex, int zoomX, int zoomY, float waitFrame, xna::Color color, int x, int y) {
  if (SpriteDef* sp = sprite(spIndex)) sp->SetAnim(zoomX, zoomY, waitFrame, color, x, y);
}

// The index must have been checked by the caller, as it is used here directly. The old values are
// copied before the assignment destroys the old sprite.
void SpriteManager::replace(int spIndex, std::unique_ptr<SpriteDef> sp) {
  std::unique_ptr<SpriteDef>& slot = sprites[static_cast<std::size_t>(spIndex)];
  if (slot) {
    sp->copyFrom(*slot);
    slot->Unload();
  }
  slot = std::move(sp);
}

void SpriteManager::ShowPicture(int spIndex, const Common::Guid& guid, int zoom, xna::Color color, int type,
                                bool centerBase) {
  if (!inTable(spIndex)) return;
  Common::Catalog* cat = catalog();
  Common::Rom::RomItem* item = cat ? cat->getItemFromGuid(guid) : nullptr;
  std::string path;
  bool found = false;
  if (auto* picture = dynamic_cast<Common::Resource::Sprite*>(item)) {
    path = picture->path;
    found = true;
  } else if (auto* face = dynamic_cast<Common::Rom::Face*>(item)) {
    // A negative type, such as the -2 that a picture line of mode 0 passes, selects face 0. The
    // changed value is also what option keeps and save() writes.
    if (type < 0) type = 0;
    path = face->getFacePath(type);
    found = true;
  }
  // When no image is found the sprite is still made, with id -1 and size 0, so the slot keeps its
  // guid, place and colour.
  int imgId = -1, w = 0, h = 0;
  if (found && !path.empty()) {
    // Id 0 is what the facade answers without graphics: no image.
    const int id = Graphics::LoadImage(path, 0, 0);
    if (id > 0) {
      imgId = id;
      w = Graphics::GetImageWidth(id);
      h = Graphics::GetImageHeight(id);
    }
  }
  // The old sprite is unloaded only now, after the new image loaded: the same image shown
  // again keeps its count above 0 and stays loaded.
  auto sp = std::make_unique<PictureSprite>(imgId, w, h, centerBase);
  // Stays valid after the move below, since only ownership passes to the table and the object
  // keeps its address.
  PictureSprite& p = *sp;
  replace(spIndex, std::move(sp));
  p.visible = true;
  p.nowColor = color;
  p.option = type;
  p.nowImageGuId = guid;
  p.SetScale(zoom);
}

void SpriteManager::ShowPicture(int spIndex, const Common::Guid& guid, int zoom, xna::Color color, int type, int x,
                                int y, bool centerBase) {
  ShowPicture(spIndex, guid, zoom, color, type, centerBase);
  // Has to follow the call above, which gives the new sprite the old one's place.
  SetPosition(spIndex, x, y);
}

void SpriteManager::ShowPicture(int spIndex, const Common::Guid& guid, int zoomX, int zoomY, xna::Color color, int type,
                                int x, int y, bool centerBase) {
  ShowPicture(spIndex, guid, zoomX, color, type, centerBase);
  SetPosition(spIndex, x, y);
  // The call above applied zoomX to both directions; this sets the height's own zoom.
  if (SpriteDef* sp = sprite(spIndex)) sp->SetScale(zoomX, zoomY);
}

void SpriteManager::ShowPicture(int spIndex, const Common::Guid& guid, int zoomX, int zoomY, xna::Color color, int type,
                                bool centerBase) {
  ShowPicture(spIndex, guid, zoomX, color, type, centerBase);
  if (SpriteDef* sp = sprite(spIndex)) sp->SetScale(zoomX, zoomY);
}

void SpriteManager::ShowText(int spIndex, const std::string& p, int zoom, xna::Color color, int textAlign) {
  if (!inTable(spIndex)) return;
  // Expanded before the comparison below, so a line whose inserted values have changed counts as a
  // new text and is rebuilt.
  const std::string text = Engine::GameMain::replaceForFormat(p);
  const auto align = static_cast<std::uint8_t>(textAlign & 0xff);
  SpriteDef* sp = sprite(spIndex);
  auto* same = dynamic_cast<TextSprite*>(sp);
  // An unchanged text keeps its sprite and its measured sizes; only the alignment is replaced. A
  // slot that is empty or holds another kind casts to null and gets a new sprite.
  if (same && same->Text() == text) {
    same->Align(align);
  } else {
    auto made = std::make_unique<TextSprite>(text, static_cast<Alignment>(align));
    sp = made.get();
    replace(spIndex, std::move(made));
  }
  sp->visible = true;
  sp->SetScale(zoom);
  sp->nowColor = color;
}

void SpriteManager::ShowText(int spIndex, const std::string& p, int zoom, xna::Color color, int x, int y,
                             int textAlign) {
  ShowText(spIndex, p, zoom, color, textAlign);
  SetPosition(spIndex, x, y);
}

void SpriteManager::ShowRect(int spIndex, int scaleX, int scaleY, xna::Color rectColor, xna::Color color, int x,
                             int y) {
  if (!inTable(spIndex)) return;
  auto made = std::make_unique<RectSprite>(rectColor);
  RectSprite& r = *made;
  replace(spIndex, std::move(made));
  r.visible = true;
  // SetScale divides by 100 and Draw takes the scale as pixels, so a scaleX of 6400 draws a
  // rectangle 64 pixels wide.
  r.SetScale(scaleX, scaleY);
  r.nowColor = color;
  r.SetPos(x, y);
}

bool SpriteManager::GetPosition(int idx, int& x, int& y) const {
  const SpriteDef* sp = sprite(idx);
  if (!sp) {
    x = y = 0;
    return false;
  }
  // Adds half the unscaled size: nowX 100 with a width of 64 gives 132. An empty slot gives 0, 0
  // and false.
  x = sp->nowX + sp->sizeX / 2;
  y = sp->nowY + sp->sizeY / 2;
  return true;
}

Common::Guid SpriteManager::GetImageGuid(int p) const {
  const SpriteDef* sp = sprite(p);
  return sp ? sp->nowImageGuId : Common::Guid();
}

// The size before any zoom; 0 by 0 for an empty slot.
void SpriteManager::GetSpSize(int p, int& spSizeX, int& spSizeY) const {
  const SpriteDef* sp = sprite(p);
  spSizeX = sp ? sp->sizeX : 0;
  spSizeY = sp ? sp->sizeY : 0;
}

void SpriteManager::GetScale(int p, int& scaleX, int& scaleY) const {
  const SpriteDef* sp = sprite(p);
  scaleX = sp ? zoomOf(sp->nowScaleX) : 0;
  scaleY = sp ? zoomOf(sp->nowScaleY) : 0;
}

xna::Color SpriteManager::GetColor(int spIndex) const {
  const SpriteDef* sp = sprite(spIndex);
  return sp ? sp->nowColor : xna::Color(0, 0, 0, 0);
}

void SpriteManager::SetPosition(int idx, int x, int y) {
  if (SpriteDef* sp = sprite(idx)) sp->SetPos(x, y);
}

// Only PictureSprite::Draw reads this colour. It is neither saved nor handed on by replace(), so
// it has to be set again after a new picture is shown.
void SpriteManager::SetEffectTargetColor(int spIndex, xna::Color color) {
  if (SpriteDef* sp = sprite(spIndex)) sp->overrideColor = color;
}

void SpriteManager::Clear() {
  for (auto& sp : sprites) {
    // Unload comes before the reset because it is the step that gives the image's count back to
    // the graphics.
    if (sp) sp->Unload();
    sp.reset();
  }
}

std::vector<Sprite> SpriteManager::save() const {
  std::vector<Sprite> out;
  // Slots from SYSTEM_SPRITE_INDEX up are left out of the saved state, though writeState() lists
  // them.
  for (int i = 0; i < SYSTEM_SPRITE_INDEX; ++i)
    if (const SpriteDef* sp = sprites[static_cast<std::size_t>(i)].get()) out.push_back(sp->save(i));
  return out;
}

void SpriteManager::load(const std::vector<Sprite>& spriteStates) {
  // Does not empty the table first: slots the list does not name keep their sprites.
  for (const Sprite& sp : spriteStates) ShowSprite(sp);
}

void SpriteManager::ShowSprite(const Sprite& sp) {
  const xna::Color color = xna::Color::FromPacked(sp.color);
  switch (sp.type) {
    case SpriteType::TEXT:
      // Saved expanded; expanded once more, as shown.
      ShowText(sp.index, sp.text, sp.zoomX, color, sp.x, sp.y, sp.align);
      break;
    case SpriteType::PICTURE:
      ShowPicture(sp.index, sp.guid, sp.zoomX, sp.zoomY, color, sp.faceType, sp.x, sp.y, sp.align != 0);
      break;
    // Rectangles are not restored; their slot stays as it was.
    default:
      return;
  }
  // The show methods make the sprite visible, so the saved flag is applied last; otherwise a
  // hidden sprite would reappear on load.
  if (SpriteDef* shown = sprite(sp.index)) shown->visible = sp.visible;
}

void SpriteManager::writeState(Common::JsonWriter& json) const {
  json.beginArray();
  // Covers the whole table and reports current values, even mid-motion, where save() writes the
  // target.
  for (int i = 0; i < MAX_SPRITE; ++i) {
    const SpriteDef* sp = sprites[static_cast<std::size_t>(i)].get();
    if (!sp) continue;
    json.beginObject();
    json.key("index");
    json.integer(i);
    json.key("type");
    json.string(typeName(sp->getSpriteType()));
    json.key("visible");
    json.boolean(sp->visible);
    json.key("x");
    json.integer(sp->nowX);
    json.key("y");
    json.integer(sp->nowY);
    json.key("zoomX");
    json.integer(zoomOf(sp->nowScaleX));
    json.key("zoomY");
    json.integer(zoomOf(sp->nowScaleY));
    json.key("color");
    json.beginArray();
    for (std::uint8_t c : {sp->nowColor.R, sp->nowColor.G, sp->nowColor.B, sp->nowColor.A}) json.integer(c);
    json.endArray();
    json.key("guid");
    json.string(sp->nowImageGuId.ToString());
    const auto* text = dynamic_cast<const TextSprite*>(sp);
    json.key("text");
    json.string(text ? text->Text() : std::string());
    json.key("align");
    // One field with two meanings: a text's alignment, or for other kinds 1 when the position is
    // the centre and 0 when not.
    json.integer(text ? text->Align() : (sp->centerBase ? 1 : 0));
    json.key("moving");
    json.boolean(sp->isMoving());
    json.endObject();
  }
  json.endArray();
}

std::function<std::unique_ptr<Field::SpriteManager>(Field::MapScene&)> spriteManagerMaker() {
  return [](Field::MapScene& scene) -> std::unique_ptr<Field::SpriteManager> {
    // The manager keeps this pointer to the scene and uses it to reach the catalog.
    return std::make_unique<SpriteManager>(&scene);
  };
}

}  // namespace Orvel::Script
