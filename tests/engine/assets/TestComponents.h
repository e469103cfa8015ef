/*
 * Declares two behaviours and a data asset whose Fields methods pass members to a visitor by name.
 * Between them they cover numbers, a flag, text, vectors, a colour, an enum, lists, and references
 * to objects, components and assets. TestMover also records what its Awake saw, in members the
 * visitor is not given.
 */
#pragma once
// Components and a data asset type used by the asset tests' fixture files.
#include <string>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/DataAsset.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"

enum class TestLane { Left, Middle, Right };
ENGINE_ENUM_NAMES(TestLane, "Left", "Middle", "Right");

class TestMarker : public engine::Behaviour {
  ENGINE_COMPONENT(TestMarker)
  void Fields(engine::FieldVisitor& v) override { v("mId", mId); }
  int mId = 0;
};

class TestMover : public engine::Behaviour {
  ENGINE_COMPONENT(TestMover)
  void Fields(engine::FieldVisitor& v) override {
    // The keys are plain strings, so renaming a member leaves its key as it was until the string
    // is changed too.
    v("mSpeed", mSpeed);
    v("mLives", mLives);
    v("mCoins", mCoins);
    v("mLoop", mLoop);
    v("mLabel", mLabel);
    v("mOffset", mOffset);
    v("mAxis", mAxis);
    v("mTint", mTint);
    v("mLane", mLane);
    v("mSteps", mSteps);
    v("mPath", mPath);
    v("mTarget", mTarget);
    v("mMarker", mMarker);
    v("mNotes", mNotes);
    v("mSpawn", mSpawn);
  }
  void Awake() override {
    ++awakes;
    // Keeps whether the target was already bound when Awake ran; looking at mTarget later could
    // not tell.
    targetAtAwake = static_cast<bool>(mTarget);
  }

  float mSpeed = 1;
  int mLives = 1;
  int64_t mCoins = 0;
  bool mLoop = false;
  std::string mLabel;
  glm::vec2 mOffset{0};
  glm::vec3 mAxis{0, 1, 0};
  engine::Color mTint;
  TestLane mLane = TestLane::Middle;
  std::vector<int> mSteps;
  std::vector<glm::vec3> mPath;
  engine::Ref<engine::GameObject> mTarget;
  engine::Ref<TestMarker> mMarker;
  engine::AssetRef<engine::TextAsset> mNotes;
  engine::AssetRef<engine::Prefab> mSpawn;

  // Starts at zero, so 1 means Awake ran once and 2 means a repeat.
  int awakes = 0;
  bool targetAtAwake = false;
};

class TestTuning : public engine::DataAsset {
  ENGINE_DATA_ASSET(TestTuning)
  void Fields(engine::FieldVisitor& v) override {
    v("mCoinValue", mCoinValue);
    v("mRushSpeed", mRushSpeed);
    v("mNotes", mNotes);
  }
  int mCoinValue = 1;
  float mRushSpeed = 10;
  engine::AssetRef<engine::TextAsset> mNotes;
};

// The fixture folders.
inline std::string GoodAssets() { return std::string(RUNNER_TEST_FIXTURES) + "/assets/good"; }
inline std::string BadAssets() { return std::string(RUNNER_TEST_FIXTURES) + "/assets/bad"; }
