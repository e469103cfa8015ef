#pragma once
// One row of the hero table: a hero that serves as a player skin. `id` equals the row's
// position, so skin key k (id + 1000) is row k - 1000.
#include <climits>
#include <optional>
#include <string>

namespace game {

struct HeroInfoBean {
  static constexpr const char* kTypeName = "HeroInfoBean";

  int id = 0;
  std::string Des;          // shown on the skin screen for heroes that are not free
  std::string name;
  int unlockType = 0;       // 0 free, 1 coins, 2 adverts, 3 next-day gift
  int UnlockCount = 0;      // price in coins (1) or advert views needed (2)
  std::string source_name;  // icon sprite name
  int life_count = 0;
  float coin_Range = 0;     // factor on the coin sensor radius
  float prop_time = 0;
  bool Double_En = false;   // energy gains count twice
  float Coin_ex = 0;
  float prop_range = 0;     // factor on the prop sensor radius
  float rush_time_rate = 0; // factor on the rush duration
  bool invincible = false;  // periodic shield
  float speed_rate = 0;     // road speed x (1 + speed_rate) outside a rush

  // Skin keys and hero ids, both ways, the only place either is worked out: ids and keys come
  // from data files, so nothing here may wrap. Nothing for an id below 0 or too large for a key,
  // or a key below kSkinKeyBase.
  static constexpr int kSkinKeyBase = 1000;
  static std::optional<int> SkinKeyOf(int heroId) {
    if (heroId < 0 || heroId > INT_MAX - kSkinKeyBase) return std::nullopt;
    return heroId + kSkinKeyBase;
  }
  static std::optional<int> HeroIdOf(int skinKey) {
    if (skinKey < kSkinKeyBase) return std::nullopt;
    return skinKey - kSkinKeyBase;
  }
  static bool TrySkinKey(int heroId, int& key) {
    auto k = SkinKeyOf(heroId);
    if (k) key = *k;
    return k.has_value();
  }

  template <class V>
  void Fields(V& v) {
    v("id", id);
    v("Des", Des);
    v("name", name);
    v("unlockType", unlockType);
    v("UnlockCount", UnlockCount);
    v("source_name", source_name);
    v("life_count", life_count);
    v("coin_Range", coin_Range);
    v("prop_time", prop_time);
    v("Double_En", Double_En);
    v("Coin_ex", Coin_ex);
    v("prop_range", prop_range);
    v("rush_time_rate", rush_time_rate);
    v("invincible", invincible);
    v("speed_rate", speed_rate);
  }
};

}  // namespace game
