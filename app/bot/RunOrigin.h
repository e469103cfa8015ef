#pragma once
// What a run starts from, for a recording's header: this build, the assets it reads, the data
// folder it starts with and its window.
#include <string>

#include "app/bot/Recording.h"

// `assetsDir` empty: where the engine would look. `dataDir` may be missing (a fresh folder).
RecordingOrigin ThisRunsOrigin(const std::string& assetsDir, const std::string& dataDir, int width, int height);
// FNV-1a of every regular file's path (relative, sorted) and bytes under `dir`; of nothing when
// `dir` is missing.
std::string FolderHash(const std::string& dir);
