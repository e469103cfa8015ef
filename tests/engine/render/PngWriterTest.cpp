#include <gtest/gtest.h>

#include <filesystem>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include "engine/render/PngWriter.h"

TEST(PngWriter, RoundTripsPixelsTopRowFirst) {
  auto path = std::filesystem::temp_directory_path() / "render-png-test.png";
  const uint8_t px[] = {255, 0, 0, 255, 0, 255, 0, 255,    // top: red, green
                        0, 0, 255, 255, 10, 20, 30, 128};  // bottom: blue, half-transparent
  std::string error;
  ASSERT_TRUE(engine::WritePng(path.string(), 2, 2, px, &error)) << error;
  int w = 0, h = 0, n = 0;
  uint8_t* back = stbi_load(path.string().c_str(), &w, &h, &n, 4);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(w, 2);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(std::vector<uint8_t>(back, back + 16), std::vector<uint8_t>(px, px + 16));
  stbi_image_free(back);
  std::filesystem::remove(path);
}

TEST(PngWriter, ReportsWhyItCannotWrite) {
  const uint8_t px[4] = {};
  std::string error;
  EXPECT_FALSE(engine::WritePng("/nonexistent-folder/x.png", 1, 1, px, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(engine::WritePng("/tmp/never.png", 0, 1, px, &error));
}

TEST(PngWriter, AFullDiskIsAFailure) {
  // Small and large pictures: one fails in the flush, the other in the writes themselves.
  for (int side : {1, 512}) {
    std::vector<uint8_t> px(static_cast<size_t>(side) * side * 4, 77);
    std::string error;
    EXPECT_FALSE(engine::WritePng("/dev/full", side, side, px.data(), &error)) << side;
    EXPECT_NE(error.find("No space left"), std::string::npos) << error;
  }
}
