#pragma once
// The demo game's story: the events the Village and the Cave place, their pages and scripts,
// the common events, and the assets only the story uses (villagers, the chest, the chapter
// card, the emote, the door and the roar, the village music and the cave's sound).
#include <string>

#include "demo_game.h"

namespace demo_game {

namespace story {
// Keys of the story's records.
std::string event(const std::string& id);
std::string script(const std::string& id);
// The switches and variables the story keeps.
inline constexpr int kSwitchOpened = 1;      // the opening has run
inline constexpr int kSwitchBlessed = 2;     // the elder's blessing was asked for
inline constexpr int kSwitchGuardAside = 3;  // the guard let the party pass
inline constexpr int kSwitchBossBeaten = 4;  // the Stone Golem fell
inline constexpr int kSwitchEvening = 5;     // the evening tint is set
inline constexpr int kSwitchCaelJoined = 6;
inline constexpr int kVariableElderTalks = 1;
inline constexpr int kVariableFortune = 2;
inline constexpr int kTextNewcomer = 0;  // the text variable keeping the newcomer's name
// Cells of the story.
inline constexpr int kDoorX = 43, kDoorZ = 24;
inline constexpr int kCaveArrivalX = 4, kCaveArrivalZ = 4;
}  // namespace story

// Appends the story's records: resources and their assets to resources and content, the
// events and scripts in their own files, the placements on the maps of content and the
// common events in the settings of content. Runs after the maps and the settings exist.
void addStory(Content& content, RecordFile& resources);

}  // namespace demo_game
