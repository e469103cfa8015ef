#pragma once
// Unlock progress of one hero skin in the player record.
namespace game {

struct UserSkinAdInfo {
  int id = 0;           // skin key: hero id + 1000
  float value = 0;      // advert views counted so far
  int type = 0;         // the hero's unlockType when the record was made
  bool isUnlock = false;

  bool operator==(const UserSkinAdInfo&) const = default;

  template <class V>
  void Fields(V& v) {
    v("id", id);
    v("value", value);
    v("type", type);
    v("isUnlock", isUnlock);
  }
};

}  // namespace game
