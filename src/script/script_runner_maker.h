#pragma once
// The field's runner maker: what a field scene built with it makes for each page, common
// event and battle event it runs.
#include <functional>

#include "field/map_scene.h"

namespace Orvel::Script {

class CommandTable;

// Makes interpreters on the given table (null: the standard one, which must outlive them).
std::function<Field::MapScene::RunnerPtr(Field::MapScene&, Field::MapScene::CharacterPtr, const Common::Rom::Script*)>
runnerMaker(const CommandTable* commands = nullptr);

}  // namespace Orvel::Script
