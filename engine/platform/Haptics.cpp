/*
 * Counts each vibration request and forwards it to the installed backend, if there is one; setting
 * an empty function stops the forwarding.
 */
#include "engine/platform/Haptics.h"

namespace engine {
namespace {
int gCount = 0;
std::function<void(int)>& Backend() {
  static std::function<void(int)> b;
  return b;
}
}  // namespace

void Haptics::Vibrate(int milliseconds) {
  ++gCount;
  if (Backend()) Backend()(milliseconds);
}
int Haptics::VibrateCount() { return gCount; }
void Haptics::SetBackend(std::function<void(int)> backend) { Backend() = std::move(backend); }

}  // namespace engine
