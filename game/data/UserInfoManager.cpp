/*
 * Loads the player record at creation, keeps it in memory as `_data` and writes it out as JSON
 * when focus is lost. Loading works on a local record that replaces `_data` at the end, whether it
 * was read or made fresh. The money and skin methods change only memory, so their effect reaches
 * the disk with the next SaveData. Skin methods find their record by skin key through
 * GetSkinAdInfo and do nothing when there is none.
 */
#include "game/data/UserInfoManager.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtil.h"
#include "game/data/EncryptManager.h"
#include "game/data/HeroInfoBean.h"
#include "game/data/JsonUtil.h"
#include "game/foundation/GameEvent.h"
#include "game/foundation/UtilsLog.h"

namespace game {

// The path has to be set before LoadData, and SaveData uses it later.
void UserInfoManager::Awake() {
  _filePath = engine::Application::PersistentDataPath() + "/" + kSaveFileName;
  LoadData();
}

void UserInfoManager::OnApplicationFocus(bool focus) {
  if (!focus) SaveData();
}

void UserInfoManager::LoadData() {
  // Reading fills only the members present, so those the file lacks keep these first-start values.
  UserInfoModel record = UserInfoModel::Fresh();
  std::error_code ec;
  if (std::filesystem::is_directory(_filePath, ec)) {
    // Someone else's folder: never moved or emptied; saving fails (logged) until it is gone.
    engine::Log::Warning("save", "save path '", _filePath,
                         "' is a folder, not a save file; left as it is, starting a fresh record that cannot be "
                         "saved until the folder is removed");
  } else if (std::filesystem::exists(_filePath, ec)) {
    std::string fault;
    if (auto text = engine::ReadTextFile(_filePath, kMaxSaveBytes)) {
      std::string json;
      try {
        json = EncryptManager::DecryptSave(*text);
      } catch (const EncryptError&) {
        // Not the envelope: the usual case, the record is kept in the clear.
      }
      try {
        jsonfields::FallbackNotes notes;
        // An empty `json` means decryption gave no text, so the file's own text is parsed instead.
        JsonUtil::RecordFromJson(json.empty() ? *text : json, record);
        for (const std::string& note : notes.Notes())
          engine::Log::Warning("save", "save file '", _filePath, "': ", note, "; the rest of the record is kept");
      } catch (const JsonError& e) {
        fault = text->empty() ? "the file is empty" : e.what();
      }
    } else if (errno == EFBIG) {
      fault = "it is larger than " + std::to_string(kMaxSaveBytes >> 20) + " MB, far more than any record";
    } else {
      // errno still belongs to the failed read here; another call in between could overwrite it.
      fault = "cannot read it: " + engine::FileErrorText(errno);
    }
    // Parsing may have filled some members before it threw, so the record is made anew rather than
    // kept half read.
    if (!fault.empty()) {
      // Nothing is lost silently: the bad file stays beside the new one for support to look at.
      record = UserInfoModel::Fresh();
      std::string aside = engine::MoveAside(_filePath);
      if (aside.empty())
        engine::Log::Warning("save", "save file '", _filePath, "' is not a valid record (", fault,
                             ") and could not be moved aside; starting a fresh record");
      else
        engine::Log::Warning("save", "save file '", _filePath, "' is not a valid record (", fault, "); moved it to '",
                             aside, "' and started a fresh record");
    }
  }
  // This replaces the skin list too, so pointers from GetSkinAdInfo do not outlive a reload.
  _data = std::move(record);
  isInit = true;
}

bool UserInfoManager::SaveData() {
  std::string text = JsonUtil::RecordToJson(_data);
  UtilsLog::LogWarning("SaveData: " + _filePath);
  std::string fault;
  // Never written past what the next start would read: that start would set the record aside.
  if (text.size() > kMaxSaveBytes)
    fault = "the record comes to " + std::to_string(text.size()) + " bytes, past the " +
            std::to_string(kMaxSaveBytes >> 20) + " MB a save file may hold";
  else if (!engine::WriteFileAtomic(_filePath, text))
    fault = engine::FileErrorText(errno);
  if (!fault.empty()) {
    engine::Log::Error("save", "cannot write save file '", _filePath, "': ", fault,
                       "; the old file is kept and the next save point tries again");
    // The event marks the change from good to failing: three failed saves in a row raise it once,
    // and a good save arms it again.
    if (!_saveFailing) GameEvent::OnSaveFailed.Emit();
    _saveFailing = true;
    return false;
  }
  _saveFailing = false;
  return true;
}

// The balance is updated before the event and the callback run, so both see the new amount: 100
// coins less a price of 30 reports 70. A refused payment raises no event but still calls the
// callback.
bool UserInfoManager::CostMoney(int64_t price, const std::function<void(bool)>& callback) {
  bool ok = _data.money >= price;
  if (ok) {
    _data.money -= price;
    GameEvent::OnMoneyChange.Emit(_data.money);
  }
  if (callback) callback(ok);
  return ok;
}

bool UserInfoManager::TryGetSkinAdInfo(int key, UserSkinAdInfo*& info) {
  info = GetSkinAdInfo(key);
  return info != nullptr;
}

UserSkinAdInfo* UserInfoManager::GetSkinAdInfo(int key) {
  for (auto& r : _data.listSkinUIWatchAdInfo)
    if (r.id == key) return &r;
  return nullptr;
}

void UserInfoManager::UnlockSkin(int key) {
  if (auto* r = GetSkinAdInfo(key)) r->isUnlock = true;
}

void UserInfoManager::AddSkinAdValue(const HeroInfoBean& hero, int views) {
  int key = 0;
  if (!HeroInfoBean::TrySkinKey(hero.id, key)) return;
  auto* r = GetSkinAdInfo(key);
  if (!r) return;
  r->value += static_cast<float>(views);
  // With UnlockCount 3 and 2 views counted, one more view gives 3 and unlocks. Nothing here locks
  // a skin again.
  if (r->value >= static_cast<float>(hero.UnlockCount)) r->isUnlock = true;
}

void UserInfoManager::UnlockNextDaySkin() {
  for (auto& r : _data.listSkinUIWatchAdInfo)
    if (r.type == 3) {
      r.isUnlock = true;
      // Set only when a skin was found, so without a type 3 record the gift stays unclaimed.
      _data.isGetNextDayInfo = true;
      return;
    }
}

bool UserInfoManager::IsNextDayGiftTaken() const {
  // A record made on the 1st counts as taken all that day, then as open from the 2nd until
  // claimed.
  return _data.isGetNextDayInfo || _data.mLastLogin.SameDay(engine::Clock::NowLocal());
}

}  // namespace game
