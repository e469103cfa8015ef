/*
 * Gives the spare table its own manager, built entirely on ConfigBase.
 */
#pragma once
#include "game/data/ConfigBase.h"
#include "game/data/Sheet1Bean.h"

namespace game {

class Sheet1Manager : public ConfigBase<Sheet1Manager, Sheet1Bean> {};

}  // namespace game
