/*
 * Turns elapsed time into a frame index and hands the matching sprite to the image. Enabling the
 * component restarts it, so a widget hidden and shown again begins at its first frame; after that,
 * Update touches the image only when the index changes.
 */
#include "engine/ui/AnimatedWidget.h"

#include <cmath>

#include "engine/core/Time.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(AnimatedWidget);

void AnimatedWidget::Fields(FieldVisitor& v) {
  v("image", image);
  v("framesPerSecond", framesPerSecond);
  v("loop", loop);
  v("unscaledTime", unscaledTime);
  v("frames", frames);
}

void AnimatedWidget::Show() { GetGameObject().SetActive(true); }
void AnimatedWidget::Hide() { GetGameObject().SetActive(false); }
bool AnimatedWidget::IsShown() const { return GetGameObject().ActiveInHierarchy(); }

void AnimatedWidget::Awake() {
  if (!image) image = Ref<Image>(GetComponent<Image>());
}

void AnimatedWidget::OnEnable() { Restart(); }

void AnimatedWidget::Restart() {
  time_ = 0;
  frame_ = 0;
  Apply();
}

void AnimatedWidget::Apply() {
  Image* img = image.Get();
  if (!img || frames.empty()) return;
  img->SetSprite(frames[static_cast<size_t>(frame_)]);
}

void AnimatedWidget::Update() {
  if (frames.empty() || framesPerSecond <= 0) return;
  time_ += unscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime();
  int count = static_cast<int>(frames.size());
  // With 4 frames at 12 per second, 0.35 s gives floor(4.2) = 4: looping wraps that to frame 0 and
  // the time to about 0.017 s, while a non-looping widget stays on frame 3.
  int f = static_cast<int>(std::floor(time_ * framesPerSecond));
  f = loop ? f % count : std::min(f, count - 1);
  if (loop && time_ * framesPerSecond >= static_cast<float>(count)) time_ = std::fmod(time_, static_cast<float>(count) / framesPerSecond);
  if (f != frame_) {
    frame_ = f;
    Apply();
  }
}

}  // namespace engine
