#pragma once
// How many coin icons fly and for how long, from the tuning asset.
namespace game {

struct CoinFlyConfig {
  int number = 10;
  float seconds = 1;
  static CoinFlyConfig Current() { return {}; }
};

}  // namespace game
