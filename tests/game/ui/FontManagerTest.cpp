/*
 * Checks the text FontManager::GetFontText builds: sprite fonts get a nobr prefix and one sprite
 * tag per character, with spaces kept as they are. The é case shows that characters are counted,
 * not bytes, since UTF-8 stores it in two.
 */
#include <gtest/gtest.h>

#include "game/services/FontManager.h"

namespace {

using game::FontManager;
using game::FontType;

TEST(FontManager, EachCharacterBecomesASpriteOfItsFont) {
  struct Case {
    FontType type;
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {FontType::Blood, "", "<nobr>"},
      {FontType::Blood, "12", R"(<nobr><sprite asset="BloodFont" name="BloodFont_1"><sprite asset="BloodFont" name="BloodFont_2">)"},
      {FontType::CriticalFont, "x 9",
       R"(<nobr><sprite asset="CriticalFont" name="CriticalFont_x"> <sprite asset="CriticalFont" name="CriticalFont_9">)"},
      {FontType::CriticalFont, "é", R"(<nobr><sprite asset="CriticalFont" name="CriticalFont_é">)"},
      {FontType::Normal, "1 2", "1 2"},  // no sprite font: the text as it is
  };
  for (const Case& c : cases) EXPECT_EQ(FontManager::GetFontText(c.type, c.text), c.expected) << c.text;
}

}  // namespace
