#pragma once
// Owns the player record: reads it from the save file when created, writes it back whenever the
// application loses focus, and offers the operations screens and the game flow use. Screens
// also read and change `_data` directly.
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "game/data/UserInfoModel.h"
#include "game/foundation/SingleBehaviour.h"

namespace game {

struct HeroInfoBean;

class UserInfoManager : public SingleBehaviour<UserInfoManager> {
 public:
  static inline const std::string kSaveFileName = "UserInfo.json";
  static inline const std::string kNotEnoughMoneyText = "Not enough coins";
  // A record is a few kilobytes; a larger file is refused (and moved aside) before it is read.
  static constexpr size_t kMaxSaveBytes = size_t{16} << 20;

  bool isInit = false;
  UserInfoModel _data;

  // Reads the save file (plain, or in the encrypted envelope) or starts a fresh record. A file
  // that is not a valid record is moved aside first, with one warning naming where it went.
  void LoadData();
  // Writes the record in the clear, replacing the file atomically. False when the write failed
  // or the record has grown past kMaxSaveBytes: an error line, the old file kept, the record in
  // memory for the next save point; the first failure after a good save raises
  // GameEvent::OnSaveFailed (the UI tells the player once).
  bool SaveData();

  int64_t GetMoney() const { return _data.money; }
  // Saturates at the 64-bit bounds rather than wrapping round.
  void AddMoney(int64_t amount) {
    int64_t sum = 0;
    _data.money = __builtin_add_overflow(_data.money, amount, &sum)
                      ? (amount > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min())
                      : sum;
  }
  // Pays `price` when the balance allows and raises GameEvent::OnMoneyChange. The result also
  // goes to `callback` when given; telling the player (kNotEnoughMoneyText) is the screen's part.
  bool CostMoney(int64_t price, const std::function<void(bool)>& callback = nullptr);
  int GetLevel() const { return _data.leveleId; }
  // The level number grows for ever; at the top of its range it stays there.
  void AddLevel(int steps) {
    int sum = 0;
    _data.leveleId = __builtin_add_overflow(_data.leveleId, steps, &sum)
                         ? (steps > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min())
                         : sum;
  }
  int GetSkinId() const { return _data.skinId; }
  const std::string& GetVersion() const { return _data.currentVersion; }
  int GetFirstLoad() const { return _data.isFirstLoad; }

  // The first skin record with this key. Pointers stay valid until the list changes.
  bool TryGetSkinAdInfo(int key, UserSkinAdInfo*& info);
  UserSkinAdInfo* GetSkinAdInfo(int key);
  void UnlockSkin(int key);
  // Counts advert views toward the hero's skin; unlocks it at the hero's UnlockCount.
  void AddSkinAdValue(const HeroInfoBean& hero, int views);
  // Unlocks the first skin of type 3 and marks the gift claimed; nothing when there is none.
  void UnlockNextDaySkin();
  // The next-day gift is taken on the calendar day the record was made, and once claimed.
  bool IsNextDayGiftTaken() const;

  const std::string& FilePath() const { return _filePath; }

 protected:
  void Awake() override;
  void OnApplicationFocus(bool focus) override;

  std::string _filePath;
  bool _saveFailing = false;
};

}  // namespace game
