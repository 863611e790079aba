/*
 * Saves, restores and lists the state a game starts or resumes from: map position, events, camera,
 * sprites, locks, followers, game-over rules and sound. StartSettings writes its plain fields
 * directly and passes each nested item through the chunk helpers of GameDataManager, with a count
 * before each list. Fields carry no names in the stream, so every save() and load() pair must
 * agree on order and width. Two items vary in length: an event has script fields just while its
 * script runs, and a sprite may lack its last number. The describe() methods send the same data to
 * a FieldSink with names.
 */
#include "data/start_settings.h"

#include "data/game_data_manager.h"

namespace Orvel::Common {

using M = GameDataManager;

Guid BgmPlaySettings::notChangeGuid() {
  // Parsed once, on the first call. The literal is well formed, so the result is dereferenced
  // without a test. The value differs from the all-zero Guid in its last digit and can be told
  // apart from an empty one.
  static const Guid g = *Guid::Parse("00000000-0000-0000-0000-000000000001");
  return g;
}

void BgmPlaySettings::save(BinaryWriter& w) const {
  w.WriteGuid(currentBgm);
  w.WriteSingle(pan);
  w.WriteSingle(volume);
  w.WriteSingle(tempo);
}

// The catalog stays unnamed in items without nested chunks; Followers and StartSettings pass
// theirs on to readChunk.
void BgmPlaySettings::load(Catalog&, BinaryReader& r) {
  currentBgm = Util::readGuid(r);
  pan = r.ReadSingle();
  volume = r.ReadSingle();
  tempo = r.ReadSingle();
}

void BgmPlaySettings::describe(FieldSink& s) const {
  s.guid("currentBgm", currentBgm);
  s.number("pan", pan);
  s.number("volume", volume);
  s.number("tempo", tempo);
}

void CameraSettings::save(BinaryWriter& w) const {
  w.WriteInt32(static_cast<std::int32_t>(cameraControlMode));
  w.WriteSingle(xangle);
  w.WriteSingle(yangle);
  w.WriteSingle(fovy);
  w.WriteSingle(dist);
  w.WriteSingle(eyeHeight);
  w.WriteSingle(lookAtTarget.x);
  w.WriteSingle(lookAtTarget.y);
  w.WriteSingle(lookAtTarget.z);
  w.WriteBoolean(useLookAtTargetPos);
}

void CameraSettings::load(Catalog&, BinaryReader& r) {
  // The number is cast without a range test, so an unlisted mode is kept and written back as it
  // was.
  cameraControlMode = static_cast<CameraControlMode>(r.ReadInt32());
  xangle = r.ReadSingle();
  yangle = r.ReadSingle();
  fovy = r.ReadSingle();
  dist = r.ReadSingle();
  eyeHeight = r.ReadSingle();
  lookAtTarget = {};
  lookAtTarget.x = r.ReadSingle();
  lookAtTarget.y = r.ReadSingle();
  lookAtTarget.z = r.ReadSingle();
  useLookAtTargetPos = r.ReadBoolean();
}

void CameraSettings::describe(FieldSink& s) const {
  s.integer("cameraControlMode", static_cast<std::int32_t>(cameraControlMode));
  s.number("xangle", xangle);
  s.number("yangle", yangle);
  s.number("fovy", fovy);
  s.number("dist", dist);
  s.number("eyeHeight", eyeHeight);
  s.beginObject("lookAtTarget");
  s.number("x", lookAtTarget.x);
  s.number("y", lookAtTarget.y);
  s.number("z", lookAtTarget.z);
  s.endObject();
  s.boolean("useLookAtTargetPos", useLookAtTargetPos);
}

void Followers::Entry::save(BinaryWriter& w) const {
  w.WriteGuid(graphic);
  w.WriteInt32(static_cast<std::int32_t>(type));
  w.WriteInt32(partyIndex);
}

void Followers::Entry::load(Catalog&, BinaryReader& r) {
  graphic = Util::readGuid(r);
  type = static_cast<FollowerType>(r.ReadInt32());
  partyIndex = r.ReadInt32();
}

void Followers::Entry::describe(FieldSink& s) const {
  s.guid("graphic", graphic);
  s.integer("type", static_cast<std::int32_t>(type));
  s.integer("partyIndex", partyIndex);
}

void Followers::save(BinaryWriter& w) const {
  w.WriteBoolean(visible);
  // The count precedes the entries because load() has no other sign of where the list ends.
  w.WriteInt32(static_cast<std::int32_t>(list.size()));
  for (const auto& e : list) M::saveChunk(e, w);
}

void Followers::load(Catalog& catalog, BinaryReader& r) {
  visible = r.ReadBoolean();
  std::int32_t n = r.ReadInt32();
  for (std::int32_t i = 0; i < n; ++i) {
    Entry e;
    M::readChunk(catalog, e, r);
    // Entries are added to the list as it stands, so the list has to be empty beforehand to match
    // the stored one. A count of zero or less adds nothing.
    list.push_back(e);
  }
}

void Followers::describe(FieldSink& s) const {
  s.boolean("visible", visible);
  s.beginList("list");
  for (const auto& e : list) {
    s.beginObject("");
    e.describe(s);
    s.endObject();
  }
  s.endList();
}

void GameOverSettings::save(BinaryWriter& w) const {
  w.WriteInt32(static_cast<std::int32_t>(gameOverType));
  w.WriteGuid(mapGuid);
  w.WriteInt32(x);
  w.WriteInt32(y);
  w.WriteInt32(static_cast<std::int32_t>(rivivalType));
  w.WriteInt32(rivivalHp);
  w.WriteInt32(rivivalMp);
  w.WriteGuid(eventGuid);
}

void GameOverSettings::load(Catalog&, BinaryReader& r) {
  gameOverType = static_cast<GameOverType>(r.ReadInt32());
  mapGuid = Util::readGuid(r);
  x = r.ReadInt32();
  y = r.ReadInt32();
  rivivalType = static_cast<RivivalType>(r.ReadInt32());
  rivivalHp = r.ReadInt32();
  rivivalMp = r.ReadInt32();
  eventGuid = Util::readGuid(r);
}

void GameOverSettings::describe(FieldSink& s) const {
  s.integer("gameOverType", static_cast<std::int32_t>(gameOverType));
  s.guid("mapGuid", mapGuid);
  s.integer("x", x);
  s.integer("y", y);
  s.integer("rivivalType", static_cast<std::int32_t>(rivivalType));
  s.integer("rivivalHp", rivivalHp);
  s.integer("rivivalMp", rivivalMp);
  s.guid("eventGuid", eventGuid);
}

namespace GameData {

void Event::save(BinaryWriter& w) const {
  w.WriteGuid(guId);
  w.WriteGuid(graphic);
  w.WriteString(motion);
  w.WriteInt32(dir);
  w.WriteSingle(x);
  w.WriteSingle(y);
  w.WriteSingle(z);
  w.WriteBoolean(scriptRunning);
  // An idle event ends here, and load() stops at the same flag. Adding a field after this return
  // would leave it out for idle events.
  if (!scriptRunning) return;
  w.WriteInt32(static_cast<std::int32_t>(scriptState));
  w.WriteInt32(static_cast<std::int32_t>(scriptStack.size()));
  for (auto it = scriptStack.rbegin(); it != scriptStack.rend(); ++it) w.WriteInt32(*it);  // top first
  w.WriteInt32(scriptCur);
}

void Event::load(Catalog&, BinaryReader& r) {
  guId = Util::readGuid(r);
  graphic = Util::readGuid(r);
  motion = r.ReadString();
  dir = r.ReadInt32();
  x = r.ReadSingle();
  y = r.ReadSingle();
  z = r.ReadSingle();
  scriptRunning = r.ReadBoolean();
  // For an idle event the script fields are not touched; they keep whatever the object held
  // before.
  if (!scriptRunning) return;
  scriptState = static_cast<ScriptState>(r.ReadInt32());
  std::int32_t n = r.ReadInt32();
  // Stored top first: the first value read ends on top. A depth beyond the data stops
  // with it; nothing is sized by the stored number.
  std::vector<std::int32_t> topFirst;
  scriptStack.clear();
  try {
    for (std::int32_t i = 0; i < n; ++i) topFirst.push_back(r.ReadInt32());
  } catch (const EndOfStreamError&) {
    // Keeps what was read before the data ran out, then lets the error go on to the caller. With a
    // stored depth of 3 but just 7 and 5 present, the stack becomes 5, 7 with 7 on top; scriptCur
    // is not read.
    scriptStack.assign(topFirst.rbegin(), topFirst.rend());
    throw;
  }
  // The vector keeps its top at the back, hence the reversal: 7, 5, 2 in the stream becomes 2, 5,
  // 7.
  scriptStack.assign(topFirst.rbegin(), topFirst.rend());
  scriptCur = r.ReadInt32();
}

void Event::describe(FieldSink& s) const {
  s.guid("guId", guId);
  s.guid("graphic", graphic);
  s.text("motion", motion);
  s.integer("dir", dir);
  s.number("x", x);
  s.number("y", y);
  s.number("z", z);
  s.boolean("scriptRunning", scriptRunning);
  // The listing leaves out the script fields of an idle event, just as the stored form does.
  if (!scriptRunning) return;
  s.integer("scriptState", static_cast<std::int32_t>(scriptState));
  s.beginList("scriptStack");  // top first, as stored
  for (auto it = scriptStack.rbegin(); it != scriptStack.rend(); ++it) s.integer("", *it);
  s.endList();
  s.integer("scriptCur", scriptCur);
}

void Sprite::save(BinaryWriter& w) const {
  w.WriteInt32(index);
  w.WriteInt32(static_cast<std::int32_t>(type));
  w.WriteGuid(guid);
  w.WriteInt32(zoomX);
  w.WriteUInt32(color);
  w.WriteByte(align);
  w.WriteInt32(x);
  w.WriteInt32(y);
  w.WriteBoolean(visible);
  w.WriteInt32(faceType);
  w.WriteString(text);
  // Written last and apart from zoomX because load() treats it as an optional tail. Moving it up
  // would shift every field read after it.
  w.WriteInt32(zoomY);
}

void Sprite::load(Catalog&, BinaryReader& r) {
  index = r.ReadInt32();
  type = static_cast<SpriteType>(r.ReadInt32());
  guid = Util::readGuid(r);
  // One number fills both zooms at first, and the tail, when present, replaces the second. A
  // stored 100 without a tail gives 100 and 100; with a tail of 50 it gives 100 and 50.
  zoomX = zoomY = r.ReadInt32();
  color = r.ReadUInt32();
  align = r.ReadByte();
  x = r.ReadInt32();
  y = r.ReadInt32();
  visible = r.ReadBoolean();
  faceType = r.ReadInt32();
  text = r.ReadString();
  if (r.Remaining() > 0) zoomY = r.ReadInt32();  // older sprites have equal zooms
}

void Sprite::describe(FieldSink& s) const {
  s.integer("index", index);
  s.integer("type", static_cast<std::int32_t>(type));
  s.guid("guid", guid);
  s.integer("zoomX", zoomX);
  s.integer("color", color);
  s.integer("align", align);
  s.integer("x", x);
  s.integer("y", y);
  s.boolean("visible", visible);
  s.integer("faceType", faceType);
  s.text("text", text);
  s.integer("zoomY", zoomY);
}

}  // namespace GameData

void StartSettings::save(BinaryWriter& w) const {
  w.WriteGuid(map);
  w.WriteInt32(x);
  w.WriteInt32(y);
  // A missing list and an empty one are both stored as 0, so the difference is lost on reload.
  w.WriteInt32(events ? static_cast<std::int32_t>(events->size()) : 0);
  if (events)
    for (const auto& e : *events) M::saveChunk(e, w);
  w.WriteSingle(height);
  // The reader always expects a camera; a state that has none (a new game) stores the
  // zero camera rather than leaving the chunk out.
  M::saveChunk(camera ? *camera : CameraSettings(), w);
  w.WriteInt32(sprites ? static_cast<std::int32_t>(sprites->size()) : 0);
  if (sprites)
    for (const auto& s : *sprites) M::saveChunk(s, w);
  w.WriteInt32(dir);
  w.WriteBoolean(plLock);
  w.WriteBoolean(camLockedByEvent);
  w.WriteBoolean(camLock);
  w.WriteBoolean(camModeLock);
  M::saveChunk(followers, w);
  M::saveChunk(gameOverSettings, w);
  M::saveChunk(currentBgm, w);
  M::saveChunk(currentBgs, w);
  // These three flags follow the chunks instead of standing with the other camera locks; load()
  // expects them at the very end.
  w.WriteBoolean(camLockX);
  w.WriteBoolean(camLockY);
  w.WriteBoolean(camLockZoom);
}

void StartSettings::load(Catalog& catalog, BinaryReader& r) {
  map = Util::readGuid(r);
  x = r.ReadInt32();
  y = r.ReadInt32();
  std::int32_t n = r.ReadInt32();
  // The optional list is created just for a positive count. In a fresh object a count of 0 leaves
  // events without a value, so users must test it before dereferencing.
  if (n > 0) {
    events.emplace();
    for (std::int32_t i = 0; i < n; ++i) {
      GameData::Event e;
      M::readChunk(catalog, e, r);
      events->push_back(std::move(e));
    }
  }
  height = r.ReadSingle();
  // Not stored: it records that height now holds a value from the data.
  heightAvailable = true;
  // A camera chunk is always expected, so a state saved without a camera comes back with a zero
  // camera instead of a null pointer.
  camera = std::make_unique<CameraSettings>();
  M::readChunk(catalog, *camera, r);
  n = r.ReadInt32();
  if (n > 0) {
    sprites.emplace();
    for (std::int32_t i = 0; i < n; ++i) {
      GameData::Sprite s;
      M::readChunk(catalog, s, r);
      sprites->push_back(std::move(s));
    }
  }
  dir = r.ReadInt32();
  plLock = r.ReadBoolean();
  camLockedByEvent = r.ReadBoolean();
  camLock = r.ReadBoolean();
  camModeLock = r.ReadBoolean();
  M::readChunk(catalog, followers, r);
  // Back to defaults first, so values from an earlier state do not show through if the chunk
  // supplies fewer fields.
  gameOverSettings = GameOverSettings();
  M::readChunk(catalog, gameOverSettings, r);
  M::readChunk(catalog, currentBgm, r);
  M::readChunk(catalog, currentBgs, r);
  camLockX = r.ReadBoolean();
  camLockY = r.ReadBoolean();
  camLockZoom = r.ReadBoolean();
}

void StartSettings::describe(FieldSink& s) const {
  s.guid("map", map);
  s.integer("x", x);
  s.integer("y", y);
  s.beginList("events");
  // The list is opened and closed even without events, so its name still appears, with no
  // elements. A missing camera, in contrast, is left out altogether.
  if (events)
    for (const auto& e : *events) {
      s.beginObject("");
      e.describe(s);
      s.endObject();
    }
  s.endList();
  s.number("height", height);
  // Listed although save() does not write it, so the output can differ before and after a reload.
  s.boolean("heightAvailable", heightAvailable);
  if (camera) {
    s.beginObject("camera");
    camera->describe(s);
    s.endObject();
  }
  s.beginList("sprites");
  if (sprites)
    for (const auto& sp : *sprites) {
      s.beginObject("");
      sp.describe(s);
      s.endObject();
    }
  s.endList();
  s.integer("dir", dir);
  s.boolean("plLock", plLock);
  s.boolean("camLockedByEvent", camLockedByEvent);
  s.boolean("camLock", camLock);
  s.boolean("camModeLock", camModeLock);
  // These members are held by value and always exist, so unlike the camera they need no null test.
  auto object = [&](const char* name, const IGameDataItem& item) {
    s.beginObject(name);
    item.describe(s);
    s.endObject();
  };
  object("followers", followers);
  object("gameOverSettings", gameOverSettings);
  object("currentBgm", currentBgm);
  object("currentBgs", currentBgs);
  s.boolean("camLockX", camLockX);
  s.boolean("camLockY", camLockY);
  s.boolean("camLockZoom", camLockZoom);
}

}  // namespace Orvel::Common
