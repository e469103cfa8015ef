/*
 * Writes tiny pictures with WritePng and loads them back to compare bytes, then makes it fail on a
 * missing folder, a zero width and a full device.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/render/PngWriter.h"
#include "support/Png.h"
#include "support/TempDir.h"

TEST(PngWriter, RoundTripsPixelsTopRowFirst) {
  testsupport::TempDir dir("render-png");
  const std::string path = dir / "out.png";
  const uint8_t px[] = {255, 0, 0, 255, 0, 255, 0, 255,    // top: red, green
                        0, 0, 255, 255, 10, 20, 30, 128};  // bottom: blue, half-transparent
  std::string error;
  ASSERT_TRUE(engine::WritePng(path, 2, 2, px, &error)) << error;
  testsupport::Image back;
  ASSERT_TRUE(testsupport::LoadPng(path, back));
  EXPECT_EQ(back.w, 2);
  EXPECT_EQ(back.h, 2);
  // 2 x 2 pixels of 4 bytes give the 16 compared; rows stored bottom first would put blue at the
  // front.
  EXPECT_EQ(back.rgba, std::vector<uint8_t>(px, px + 16));
}

TEST(PngWriter, ReportsWhyItCannotWrite) {
  const uint8_t px[4] = {};
  std::string error;
  EXPECT_FALSE(engine::WritePng("/nonexistent-folder/x.png", 1, 1, px, &error));
  EXPECT_FALSE(error.empty());
  // The call above already filled error, so only the result can tell anything here.
  EXPECT_FALSE(engine::WritePng("/tmp/never.png", 0, 1, px, &error));
}

TEST(PngWriter, AFullDiskIsAFailure) {
  // Small and large pictures: one fails in the flush, the other in the writes themselves.
  for (int side : {1, 512}) {
    std::vector<uint8_t> px(static_cast<size_t>(side) * side * 4, 77);
    std::string error;
    // On Linux every write to this device fails with ENOSPC, whose message is matched below.
    EXPECT_FALSE(engine::WritePng("/dev/full", side, side, px.data(), &error)) << side;
    EXPECT_NE(error.find("No space left"), std::string::npos) << error;
  }
}
