// runner --start-level N: the game opens at level N's start screen on a fresh record at that level,
// so a designer starts where they work without writing a save by hand. The record lives in a
// scratch data folder (removed at the end) unless --data-dir names one, which must hold no save
// yet: a player's record is never replaced. Past the table's end the game picks the row it would
// pick for that number.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "app/RunnerOptions.h"
#include "game/data/JsonUtil.h"
#include "game/data/UserInfoManager.h"
#include "game/data/UserInfoModel.h"

namespace fs = std::filesystem;

bool PrepareStartLevel(RunnerOptions& o, std::string& scratch) {
  if (o.startLevel <= 0) return true;
  std::error_code ec;
  if (o.dataDir.empty()) {
    scratch = (fs::temp_directory_path(ec) / ("runner-start-level-" + std::to_string(::getpid()))).string();
    fs::remove_all(scratch, ec);
    o.dataDir = scratch;
  }
  fs::create_directories(o.dataDir, ec);
  const fs::path save = fs::path(o.dataDir) / game::UserInfoManager::kSaveFileName;
  if (fs::exists(save, ec)) {
    std::fprintf(stderr,
                 "runner: --start-level would replace the save %s; give an empty --data-dir, or none (a scratch "
                 "folder is used)\n",
                 save.c_str());
    return false;
  }
  game::UserInfoModel record = game::UserInfoModel::Fresh();
  record.leveleId = o.startLevel;
  std::ofstream out(save, std::ios::binary);
  out << game::JsonUtil::RecordToJson(record);
  out.close();
  if (!out) {
    std::fprintf(stderr, "runner: --start-level: cannot write %s\n", save.c_str());
    return false;
  }
  return true;
}

void RemoveStartLevelScratch(const std::string& scratch) {
  std::error_code ec;
  if (!scratch.empty()) fs::remove_all(scratch, ec);
}
