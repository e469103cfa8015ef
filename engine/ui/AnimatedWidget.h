#pragma once
// A looping frame animation on an image, shown and hidden as a whole. Frames advance on real
// time by default, so the animation plays while the game is paused.
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/Image.h"

namespace engine {

class AnimatedWidget : public Behaviour {
  ENGINE_COMPONENT(AnimatedWidget)
 public:
  void Fields(FieldVisitor& v) override;

  Ref<Image> image;             // the image on the same object when empty
  float framesPerSecond = 12;
  bool loop = true;
  bool unscaledTime = true;
  std::vector<AssetRef<Sprite>> frames;

  void Show();
  void Hide();
  bool IsShown() const;
  int CurrentFrame() const { return frame_; }
  // Back to the first frame.
  void Restart();

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  void Apply();
  float time_ = 0;
  int frame_ = 0;
};

}  // namespace engine
