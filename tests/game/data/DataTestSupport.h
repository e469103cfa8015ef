/*
 * Gives each test a temporary folder, a fixed local time and a running engine. StartEngine can be
 * called repeatedly within a test: the folder stays, so the next engine finds what the last one
 * saved. Tests put their input in place with WriteAsset or WriteSave and inspect the result
 * through ReadSave and FilesInDir.
 */
#pragma once
// A headless engine on a temporary data folder, with the clock pinned.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/Clock.h"
#include "engine/host/HeadlessHost.h"
#include "engine/platform/FileUtil.h"
#include "support/TempDir.h"

class DataTest : public ::testing::Test {
 protected:
  // 2026-12-29 22:16:18 local time.
  static std::time_t Day0() { return engine::Clock::FromLocal({2026, 12, 29, 22, 16, 18}); }

  // The clock is pinned before the engine starts, and TearDown destroys the engine before
  // releasing it, so start-up and shutdown both see the fixed time.
  void SetUp() override {
    engine::Clock::SetFixed(Day0());
    StartEngine();
  }
  void TearDown() override {
    host_.reset();
    engine::Clock::SetSource(nullptr);
  }

  // A new process on the same data folder.
  void StartEngine() {
    // Without this reset the new host would be built while the old one still lived, with two
    // engines on one folder.
    host_.reset();
    engine::EngineConfig config;
    config.dataDir = dir_;
    config.assetsDir = assetsDir_.empty() ? dir_ + "/assets" : assetsDir_;
    host_ = std::make_unique<engine::HeadlessHost>(config);
  }

  // Writes a file under the test's own assets folder.
  void WriteAsset(const std::string& address, const std::string& text) const {
    // Writes below dir_ even when assetsDir_ points elsewhere.
    std::filesystem::path path = std::filesystem::path(dir_) / "assets" / address;
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(engine::WriteFileAtomic(path.string(), text));
  }

  std::string SavePath() const { return dir_ + "/UserInfo.json"; }
  void WriteSave(const std::string& text) const { ASSERT_TRUE(engine::WriteFileAtomic(SavePath(), text)); }
  std::string ReadSave() const { return engine::ReadTextFile(SavePath()).value_or("<missing>"); }
  std::vector<std::string> FilesInDir() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_))
      if (e.path().filename() != "assets") names.push_back(e.path().filename().string());
    // Directory iteration has no set order; sorting lets tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
  }

  // Must stay above dir_, which is initialised from it.
  testsupport::TempDir temp_{"gamedata"};
  const std::string dir_ = temp_.Path();
  std::string assetsDir_;  // empty: the test's own folder
  std::unique_ptr<engine::HeadlessHost> host_;
};
