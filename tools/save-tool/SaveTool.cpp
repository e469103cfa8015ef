// save-tool: looks at and converts player save files, for QA and support.
//   save-tool show FILE       the record as indented JSON (plain or encrypted file)
//   save-tool seal IN OUT     plain JSON -> encrypted envelope under this build's key
//   save-tool unseal IN OUT   encrypted envelope -> plain JSON
// Exit status: 0 done, 1 the file is not (or does not hold) a player record or cannot be
// read or written, 2 a bad command line.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/platform/FileUtil.h"
#include "game/data/EncryptManager.h"
#include "game/data/JsonUtil.h"
#include "game/data/UserInfoManager.h"
#include "game/data/UserInfoModel.h"

namespace {

const char* const kUsage =
    "usage: save-tool show FILE       the record as indented JSON (plain or encrypted file)\n"
    "       save-tool seal IN OUT     plain JSON -> encrypted envelope under this build's key\n"
    "       save-tool unseal IN OUT   encrypted envelope -> plain JSON\n"
    "       save-tool --help          this text\n"
    "Exit status: 0 done, 1 not a player record or a file that cannot be read or written, 2 bad usage.\n";

int Usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

bool Read(const std::string& path, std::string& text) {
  auto t = engine::ReadTextFile(path, game::UserInfoManager::kMaxSaveBytes);
  if (!t) {
    if (errno == EISDIR)
      std::fprintf(stderr, "save-tool: '%s' is a folder; give the save file inside it\n", path.c_str());
    else if (errno == EFBIG)
      std::fprintf(stderr, "save-tool: '%s' is larger than %zu MB, far more than any record; not read\n", path.c_str(),
                   game::UserInfoManager::kMaxSaveBytes >> 20);
    else
      std::fprintf(stderr, "save-tool: cannot read '%s': %s\n", path.c_str(), std::strerror(errno));
    return false;
  }
  text = std::move(*t);
  return true;
}

bool Write(const std::string& path, const std::string& text) {
  if (engine::WriteFileAtomic(path, text)) return true;
  if (errno == EISDIR)
    std::fprintf(stderr, "save-tool: cannot write '%s': it is a folder\n", path.c_str());
  else
    std::fprintf(stderr, "save-tool: cannot write '%s': %s\n", path.c_str(), std::strerror(errno));
  return false;
}

// The JSON text of a save file, whichever form it is in; `sealed` tells which.
bool Open(const std::string& path, std::string& json, bool& sealed) {
  std::string text;
  if (!Read(path, text)) return false;
  try {
    json = game::EncryptManager::DecryptSave(text);
    sealed = true;
  } catch (const game::EncryptError&) {
    json = text;
    sealed = false;
  }
  return true;
}

// Whether the text is a player record, as the game reads it; says what is wrong when it is not.
bool CheckRecord(const std::string& path, const std::string& json, const char* what = "is not a player record") {
  try {
    game::JsonUtil::RecordFromJson<game::UserInfoModel>(json);
    return true;
  } catch (const game::JsonError& e) {
    std::fprintf(stderr, "save-tool: '%s' %s: %s\n", path.c_str(), what, e.what());
    return false;
  }
}

int Show(const std::string& path) {
  std::string json;
  bool sealed = false;
  if (!Open(path, json, sealed)) return 1;
  try {
    // The game's own checks first (UTF-8, syntax, depth), so the printer only sees what it can print.
    game::jsonfields::ParseDocument(json);
  } catch (const game::JsonError& e) {
    std::fprintf(stderr, "save-tool: '%s' is neither a JSON record nor an envelope under this build's key (%s)\n",
                 path.c_str(), e.what());
    return 1;
  }
  try {
    std::printf("%s\n", nlohmann::ordered_json::parse(json).dump(2).c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "save-tool: cannot show '%s': %s\n", path.c_str(), e.what());
    return 1;
  }
  bool record = CheckRecord(path, json);
  std::fprintf(stderr, "save-tool: %s, %s\n", sealed ? "encrypted envelope" : "plain JSON",
               record ? "a valid player record" : "NOT a valid player record");
  return record ? 0 : 1;
}

int Seal(const std::string& in, const std::string& out) {
  std::string json;
  bool sealed = false;
  if (!Open(in, json, sealed)) return 1;
  if (sealed) {
    std::fprintf(stderr, "save-tool: '%s' is already sealed\n", in.c_str());
    return 1;
  }
  if (!CheckRecord(in, json)) return 1;
  return Write(out, game::EncryptManager::EncryptSave(json)) ? 0 : 1;
}

int Unseal(const std::string& in, const std::string& out) {
  std::string text;
  if (!Read(in, text)) return 1;
  std::string json;
  try {
    json = game::EncryptManager::DecryptSave(text);
  } catch (const game::EncryptError& e) {
    std::fprintf(stderr, "save-tool: '%s' is not an envelope under this build's key (%s)\n", in.c_str(), e.what());
    return 1;
  }
  // A changed envelope can still decrypt (the padding holds by chance) to bytes that are no record.
  if (!CheckRecord(in, json, "decrypts, but not to a player record (changed, or sealed under another key)")) return 1;
  return Write(out, json) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  std::string cmd = argv[1];
  if ((cmd == "--help" || cmd == "-h" || cmd == "help") && argc == 2) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (cmd == "show" && argc == 3) return Show(argv[2]);
  if (cmd == "seal" && argc == 4) return Seal(argv[2], argv[3]);
  if (cmd == "unseal" && argc == 4) return Unseal(argv[2], argv[3]);
  return Usage();
}
