#pragma once
// The game's state at the end of a run as JSON: the flow, the level, the money and the whole
// record, the open screens, the player, and one hash of every transform in every loaded scene.
// Numbers are written the same way on every run, so two runs that played alike give the same bytes.
#include <cstdint>
#include <string>

namespace engine {
class Engine;
}

// `incomplete` (a run stopped before its end, and why) comes first, so no one takes the dump for a
// finished run's.
std::string StateDumpJson(engine::Engine& engine, const std::string& incomplete = {});
