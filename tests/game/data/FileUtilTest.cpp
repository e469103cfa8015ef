/*
 * Exercises the game's file helpers on real files in the fixture's temporary folder. Failures come
 * back as false or nullopt and not as exceptions, and they reach the log only while
 * UtilsLog::LogEnabled is on.
 */
#include <gtest/gtest.h>

#include "DataTestSupport.h"
#include "engine/assets/Texture.h"
#include "engine/core/Log.h"
#include "game/data/FileUtil.h"
#include "game/foundation/UtilsLog.h"

namespace {

using game::FileUtil;
using FileUtilTest = DataTest;

TEST_F(FileUtilTest, TextFiles) {
  EXPECT_TRUE(FileUtil::WriteText(dir_, "note.txt", "first"));
  // Writing to an existing name replaces the content.
  EXPECT_TRUE(FileUtil::WriteText(dir_, "note.txt", "second"));
  EXPECT_EQ(FileUtil::ReadText(dir_ + "/note.txt"), "second");

  engine::LogCapture capture;
  EXPECT_EQ(FileUtil::ReadText(dir_ + "/missing.txt"), std::nullopt);
  EXPECT_EQ(capture.Records().size(), 0u);  // the game log is off
  game::UtilsLog::LogEnabled = true;
  EXPECT_EQ(FileUtil::ReadText(dir_ + "/missing.txt"), std::nullopt);
  // WriteText does not create missing folders. This and the failed read before it are the two
  // warnings counted below.
  EXPECT_FALSE(FileUtil::WriteText(dir_ + "/no/such/dir", "x.txt", "x"));
  // The flag is shared by the whole process, so it is put back for the tests that follow.
  game::UtilsLog::LogEnabled = false;
  EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 2);
  EXPECT_TRUE(capture.Contains("missing.txt"));

  FileUtil::CopyFile(dir_ + "/note.txt", dir_ + "/copy.txt", false);
  // Copying an absent source is silently skipped and leaves no empty target behind.
  FileUtil::CopyFile(dir_ + "/absent.txt", dir_ + "/copy2.txt", false);
  EXPECT_EQ(FileUtil::ReadText(dir_ + "/copy.txt"), "second");
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/copy2.txt"));
}

TEST_F(FileUtilTest, DirectoryChores) {
  // A missing folder gives nullopt, which callers can tell from a folder with no files.
  EXPECT_EQ(FileUtil::GetFiles(dir_ + "/none"), std::nullopt);
  EXPECT_FALSE(FileUtil::DeleteFiles(dir_ + "/none"));

  std::string cache = dir_ + "/cache";
  std::filesystem::create_directories(cache + "/sub");
  for (const char* name : {"a.bin", "b.keep", "sub/a.bin", "sub/c.bin"}) ASSERT_TRUE(FileUtil::WriteText(cache, name, "x"));
  ASSERT_TRUE(FileUtil::GetFiles(cache).has_value());
  // GetFiles descends into subfolders: two files at the top and two in sub make 4.
  EXPECT_EQ(FileUtil::GetFiles(cache)->size(), 4u);
  EXPECT_TRUE(FileUtil::DeleteFiles(cache));
  // Files are removed by name from the top folder only; kept ones stay.
  EXPECT_FALSE(std::filesystem::exists(cache + "/a.bin"));
  EXPECT_TRUE(std::filesystem::exists(cache + "/b.keep"));
  EXPECT_TRUE(std::filesystem::exists(cache + "/sub/c.bin"));

  std::string flat = dir_ + "/flat";
  std::filesystem::create_directories(flat);
  ASSERT_TRUE(FileUtil::WriteText(flat, "x.bin", "x"));
  // The folder still holds a file, so this removes content and folder together.
  FileUtil::DeleteDirectory(flat);
  EXPECT_FALSE(std::filesystem::exists(flat));
}

TEST_F(FileUtilTest, SaveTextureJpg) {
  // 8 by 4 pixels with 4 bytes each, 128 bytes in all, each set to 200.
  std::vector<uint8_t> pixels(8 * 4 * 4, 200);
  engine::Texture texture(8, 4, pixels);
  std::string path = dir_ + "/shot.jpg";
  ASSERT_TRUE(FileUtil::SaveTextureJpg(path, texture));
  auto bytes = engine::ReadTextFile(path);
  ASSERT_TRUE(bytes);
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  std::string error;
  ASSERT_TRUE(engine::DecodeImage(*bytes, w, h, rgba, error)) << error;
  EXPECT_EQ(w, 8);
  EXPECT_EQ(h, 4);
  // JPEG is lossy, so the first red value may land anywhere from 196 to 204.
  EXPECT_NEAR(rgba[0], 200, 4);
  // A texture without pixels is refused.
  EXPECT_FALSE(FileUtil::SaveTextureJpg(path, engine::Texture()));
}

}  // namespace
