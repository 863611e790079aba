// The followers: party members or plain graphics walking behind the hero along a fine log of
// its shown path, one cell of path apart; shown, the first stands in the hero's place.
#include <algorithm>
#include <cmath>

#include "app/game_main.h"
#include "data/catalog.h"
#include "data/console_log.h"
#include "data/game_data_manager.h"
#include "data/party.h"
#include "data/resource_item.h"
#include "data/start_settings.h"
#include "field/map_character.h"
#include "field/map_engine.h"
#include "field/map_scene.h"

namespace Orvel::Field {

using Common::Guid;
using Entry = Common::Followers::Entry;

namespace {

// Points into the start settings themselves, so changes made through it are changes to the stored
// data. Null when any part of the chain is absent.
Common::Followers* storedFollowers(const MapScene* scene) {
  Engine::GameMain* game = scene ? scene->owner : nullptr;
  return game && game->data && game->data->start ? &game->data->start->followers : nullptr;
}

Common::GameData::Party* partyOf(const MapScene& scene) {
  return scene.owner && scene.owner->data ? scene.owner->data->party.get() : nullptr;
}

// The cast makes a guid that names some other kind of record count as no image.
const Common::Rom::ResourceItem* resourceOf(const MapScene& scene, const Guid& guid) {
  Common::Catalog* catalog = scene.owner ? scene.owner->catalog : nullptr;
  if (!catalog || guid.isEmpty()) return nullptr;
  return dynamic_cast<const Common::Rom::ResourceItem*>(catalog->getItemFromGuid(guid));
}

// A new character showing image (none: no graphic), appended to the scene's list.
std::shared_ptr<MapCharacter> newCharacter(MapScene& scene, const Common::Rom::ResourceItem* image, bool heroSymbol) {
  auto chr = std::make_shared<MapCharacter>();
  if (image) chr->ChangeGraphic(image, scene.mapDrawer.get());
  chr->mapHeroSymbol = heroSymbol;
  scene.mapCharList.push_back(chr);
  return chr;
}

bool removeFromScene(MapScene& scene, const std::shared_ptr<MapCharacter>& chr) {
  auto it = std::find(scene.mapCharList.begin(), scene.mapCharList.end(), chr);
  // A null or already removed character gives false and changes nothing, so finalize may meet a
  // follower that has no character.
  if (!chr || it == scene.mapCharList.end()) return false;
  chr->Reset(false);
  scene.mapCharList.erase(it);
  return true;
}

float distance(const VantorMath::Vector3& a, const VantorMath::Vector3& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

int memberCount(const MapScene& scene) {
  const Common::GameData::Party* party = partyOf(scene);
  return party ? static_cast<int>(party->members.size()) : 0;
}

}  // namespace

// ---- one follower ----

MapEngine::Follower::Follower(MapScene& scene, int index) {
  // The entry is filled in even when the party has no such member. With two members, index 3 gives
  // a follower without a character, which keeps its slot until recreate finds a member for it.
  entry.partyIndex = index;
  entry.type = Entry::FollowerType::PARTY_MEMBER;
  if (index >= 0 && index < memberCount(scene))
    mapChr = newCharacter(scene, resourceOf(scene, partyOf(scene)->getMemberGraphic(index)), true);
}

MapEngine::Follower::Follower(MapScene& scene, const Entry& stored) : entry(stored) { recreate(scene); }

MapEngine::Follower::Follower(MapScene& scene, const Guid& guid) {
  const Common::Rom::ResourceItem* image = resourceOf(scene, guid);
  if (image)
    mapChr = newCharacter(scene, image, false);
  else
    Common::ConsoleLog::writeLine("MapEngine: the follower graphic " + guid.ToString() +
                                  " names no resource record; no follower is added");
  // Set whether or not the image was found; pushFollower looks at mapChr to decide if the follower
  // is kept.
  entry.graphic = guid;
  entry.type = Entry::FollowerType::GRAPHIC;
}

// Builds the character anew from the entry, where a graphic takes precedence over a party index.
// False means that the slot has no member now and mapChr is null.
bool MapEngine::Follower::recreate(MapScene& scene) {
  VantorMath::Vector3 facing(0, 0, 1);
  // The facing is carried over only from a character still in the scene's list; otherwise the new
  // one faces +z.
  if (mapChr && std::find(scene.mapCharList.begin(), scene.mapCharList.end(), mapChr) != scene.mapCharList.end()) {
    facing = mapChr->mCurDir;
    removeFromScene(scene, mapChr);
  }
  mapChr = nullptr;
  if (!entry.graphic.isEmpty()) {
    mapChr = newCharacter(scene, resourceOf(scene, entry.graphic), false);
  } else if (entry.partyIndex >= 0 && entry.partyIndex < memberCount(scene)) {
    mapChr = newCharacter(scene, resourceOf(scene, partyOf(scene)->getMemberGraphic(entry.partyIndex)), true);
  } else {
    return false;
  }
  mapChr->mCurDir = facing;
  mapChr->mTgtDir = facing;
  return true;
}

void MapEngine::Follower::updateMotion(const MapCharacter& hero) {
  if (!mapChr) return;
  if (!hero.nowMotion.empty()) mapChr->playMotion(hero.nowMotion, 0.2f);
  // The hero's step also limits how far along the log this follower may go in one update, see
  // getIndexByTotalStep.
  mapChr->mMoveStep = hero.mMoveStep;
}

void MapEngine::Follower::setPosition(int x, int y) {
  if (!mapChr) return;
  mapChr->setPosition(static_cast<float>(x), static_cast<float>(y));
  // The shown place is position plus offset, so an old offset would leave the character beside the
  // cell it was put on.
  mapChr->offsetX = 0;
  mapChr->offsetZ = 0;
}

// Touches its own bit alone, so a character hidden for another reason stays hidden.
void MapEngine::Follower::setVisibility(bool visible) {
  if (!mapChr) return;
  if (visible)
    mapChr->hide &= ~MapCharacter::BY_FOLLOWERS;
  else
    mapChr->hide |= MapCharacter::BY_FOLLOWERS;
}

void MapEngine::Follower::finalize(MapScene& scene) { removeFromScene(scene, mapChr); }

// ---- the row ----

bool MapEngine::visibility() const {
  const Common::Followers* stored = storedFollowers(owner);
  return stored && stored->visible;
}

void MapEngine::visibility(bool flag) {
  if (Common::Followers* stored = storedFollowers(owner)) stored->visible = flag;
}

// A filled store with an empty row rebuilds the row from the store; an existing row is kept and
// given new characters; with both empty, four party slots are made and stored, whatever the size
// of the party.
void MapEngine::createFollowers(int x, int y) {
  Common::Followers* stored = storedFollowers(owner);
  if (!owner || !stored) return;
  if (!stored->list.empty() && followers.empty()) {
    for (const Entry& e : stored->list) {
      Follower& f = followers.emplace_back(*owner, e);
      if (f.mapChr) f.mapChr->setPosition(static_cast<float>(x), static_cast<float>(y));
    }
  } else if (!followers.empty()) {
    // A map change: the row stays, its characters are new and stand where they are made.
    for (Follower& f : followers) f.recreate(*owner);
  } else {
    for (int i = 0; i < 4; ++i) {
      Follower& f = followers.emplace_back(*owner, i);
      if (f.mapChr) f.mapChr->setPosition(static_cast<float>(x), static_cast<float>(y));
      stored->list.push_back(f.entry);
    }
  }
  // The flag was just read from the store, so it is not written back.
  setFollowersVisible(stored->visible, false, false);
  updateFollowers();
}

// The order matters: updateMotion sets the step that the move uses, and the first follower takes
// the hero's facing after the move, which would otherwise leave it with the facing from the log.
void MapEngine::updateFollowers() {
  if (!owner || !owner->hero_) return;
  const MapCharacter& hero = *owner->hero_;
  for (Follower& f : followers) f.updateMotion(hero);
  // The VIEW camera hides the row without changing the stored choice, so the row returns with the
  // camera.
  const bool flag = owner->cameraControlMode == MapScene::CameraControlMode::VIEW ? false : visibility();
  setFollowersVisible(flag, false, (hero.hide & MapCharacter::BY_EVENT) != 0);
  moveFollowersForFreeMove();
  // Just the first follower that has a character is matched to the hero, as it is the one that
  // stands in its place.
  for (Follower& f : followers) {
    if (!f.mapChr) continue;
    f.mapChr->setDirectionFromRadian(hero.mDirectionRad, false, false);
    f.mapChr->mCurDir = hero.mCurDir;
    f.mapChr->mTgtDir = hero.mCurDir;
    f.mapChr->y = hero.y;
    f.mapChr->offsetY = hero.offsetY;
    break;
  }
}

void MapEngine::setFollowersVisible(bool flag, bool setToCurrent, bool forceHide) {
  if (owner && owner->hero_) {
    // The hero is hidden while the row is on, since the first follower is drawn in its place.
    // forceHide does not alter this bit.
    if (flag)
      owner->hero_->hide |= MapCharacter::BY_FOLLOWERS;
    else
      owner->hero_->hide &= ~MapCharacter::BY_FOLLOWERS;
  }
  VantorMath::Vector3 p;
  for (Follower& f : followers) {
    if (f.mapChr && distance(f.mapChr->getPosition(), p) < 0.1f) {
      // On the spot of the one before (or of the hero's log point): one figure there.
      f.setVisibility(false);
      continue;
    }
    // With the row switched off, a follower is shown until its log index is back at 0, so it is
    // seen walking up to the hero before it vanishes.
    const bool shown = flag ? !forceHide : (f.prevIndex >= 1 && !forceHide);
    f.setVisibility(shown);
    // Skipped followers do not move p, so a whole stack on one spot is reduced to the first of
    // them.
    if (f.mapChr) p = f.mapChr->getPosition();
  }
  if (setToCurrent) visibility(flag);
}

void MapEngine::moveFollowersForFreeMove() {
  if (!owner || !owner->hero_) return;
  const MapCharacter& hero = *owner->hero_;
  // The log records the shown place, offsets included, and its front is the newest point.
  const float hx = hero.x + hero.offsetX;
  const float hz = hero.z + hero.offsetZ;
  auto entryAt = [&hero](float x, float z, float diff) { return PosLog{hero.mCurDir, hero.mDirectionRad, x, z, diff}; };
  if (posLogList.empty()) {
    posLogList.push_front(entryAt(hx, hz, 0));
  } else if (posLogList.front().x != hx || posLogList.front().z != hz) {
    const float nx = posLogList.front().x;
    const float nz = posLogList.front().z;
    const float d = std::hypot(hx - nx, hz - nz);
    // One frame inserts at most a log's length (a far jump would otherwise grow it without
    // bound).
    const int r = std::clamp(static_cast<int>(d * 200), 1, MAX_POSLOG);
    // Pushes from the oldest point to the newest. A move from 1.0 to 1.25 gives r = 50, so the
    // first entry is at 1.005, the last at 1.25, and each has a diff of 0.005. At k = 0 the point
    // is exactly the hero's, so a hero that stands still adds nothing next time.
    for (int k = r - 1; k >= 0; --k) {
      const float t = static_cast<float>(k) / static_cast<float>(r);
      posLogList.push_front(entryAt(hx - t * (hx - nx), hz - t * (hz - nz), d / static_cast<float>(r)));
    }
  }

  const bool shown = visibility();
  float s = 0;
  for (Follower& f : followers) {
    if (!f.mapChr) continue;
    MapCharacter& c = *f.mapChr;
    // The first character aims for distance 0, the next for 1, then 2. When the row is off all aim
    // for 0 and gather at the hero. Followers without a character take no place in the spacing.
    const int t = getIndexByTotalStep(shown ? s : 0, f.prevIndex, c.mMoveStep);
    const PosLog e = posLogList[static_cast<size_t>(t)];
    if (shown) s += 1;
    const float cx = c.x + c.offsetX;
    const float cz = c.z + c.offsetZ;
    if (e.x == cx && e.z == cz) continue;
    c.Walk(e.x - cx, e.z - cz, false, owner->mapDrawer.get(), eventHeightMap.get(), true, false, nullptr);
    // The facing comes from the log entry, so a follower turns where the hero turned and not when
    // it turns.
    c.setDirectionFromRadian(e.dirRad, true, true);
    c.mCurDir = e.dirVec;
    c.mTgtDir = e.dirVec;
    c.updatePosAngle(owner->yangle, 0);
    f.prevIndex = t;
  }

  // The oldest entries go, keeping what the last follower still walks toward.
  const size_t keep = followers.empty()
                          ? 0
                          : static_cast<size_t>(std::max(0, followers.back().prevIndex)) + CLEAR_LOG_MARGIN;
  while (posLogList.size() > static_cast<size_t>(MAX_POSLOG) && posLogList.size() > keep) posLogList.pop_back();
}

// Finds the entry that lies step behind the hero, then goes from prev toward it by about moveStep
// at most. The result is a valid index unless the log is empty.
int MapEngine::getIndexByTotalStep(float step, int prev, float moveStep) const {
  const int n = static_cast<int>(posLogList.size());
  if (n == 0) return 0;
  // The log may have been shortened since prev was stored.
  if (prev >= n) return n - 1;
  prev = std::max(prev, 0);
  // The oldest entry is the goal when the log is still shorter than step. With diffs of 0.5 and a
  // step of 1, the sum reaches 1.0 at index 1.
  int b = n - 1;
  float sum = 0;
  for (int i = 0; i < n; ++i) {
    sum += posLogList[static_cast<size_t>(i)].diff;
    if (sum >= step) {
      b = i;
      break;
    }
  }
  // A follower at its goal still advances with the hero: new entries at the front shift the log,
  // so the same index names a newer point.
  if (prev == b) return prev;
  const int dir = b < prev ? -1 : 1;
  float walked = 0;
  int i = prev;
  // The last entry may go beyond moveStep: with diffs of 0.5 and a moveStep of 0.75, going from 0
  // toward 3 stops at 2. A moveStep of 0 leaves the follower where it is.
  while (i != b && walked < moveStep) {
    i += dir;
    walked += posLogList[static_cast<size_t>(i)].diff;
  }
  return i;
}

// ---- re-ordering ----

void MapEngine::startFollowerSort() {
  // Opens a re-ordering: the row moves to the buffer, pushFollower takes followers back in the
  // wanted order, and endFollowerSort closes it. Between these calls the row is incomplete.
  for (Follower& f : followers) followersSortingBuffer.push_back(std::move(f));
  followers.clear();
}

// Reuses the buffered follower where there is one, so its character and log index survive the new
// order. A new one is kept even without a character, as an empty party slot.
void MapEngine::pushFollower(int partyIndex) {
  if (!owner) return;
  for (auto it = followersSortingBuffer.begin(); it != followersSortingBuffer.end(); ++it)
    if (it->entry.type == Entry::FollowerType::PARTY_MEMBER && it->entry.partyIndex == partyIndex) {
      followers.push_back(std::move(*it));
      followersSortingBuffer.erase(it);
      return;
    }
  followers.emplace_back(*owner, partyIndex);
}

// Matches by the graphic the character shows now, not by the guid in its entry. Unlike a party
// slot, a new follower whose graphic has no record is dropped.
void MapEngine::pushFollower(const Guid& guid) {
  if (!owner) return;
  for (auto it = followersSortingBuffer.begin(); it != followersSortingBuffer.end(); ++it)
    if (it->entry.type == Entry::FollowerType::GRAPHIC && it->mapChr && it->mapChr->getGraphic() &&
        it->mapChr->getGraphic()->guId == guid) {
      followers.push_back(std::move(*it));
      followersSortingBuffer.erase(it);
      return;
    }
  Follower made(*owner, guid);
  if (made.mapChr) followers.push_back(std::move(made));
}

// Followers left in the buffer were not asked for again. Their characters must leave the scene's
// list here, or they would stay on the map with no follower to move them.
void MapEngine::endFollowerSort() {
  if (owner)
    for (Follower& f : followersSortingBuffer) f.finalize(*owner);
  followersSortingBuffer.clear();
  // The store is rewritten from the final row, so a row later rebuilt from it has the same order.
  if (Common::Followers* stored = storedFollowers(owner)) {
    stored->list.clear();
    for (const Follower& f : followers) stored->list.push_back(f.entry);
  }
}

}  // namespace Orvel::Field
