// The asset checker as the runner runs it, with the game linked: tables are read as their
// managers read them, and what it prints is safe for a terminal.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

#include <unistd.h>

#include "engine/host/AssetCheckRun.h"

namespace fs = std::filesystem;

namespace {

struct CheckRun {
  int status = 0;
  std::string out;
  std::string err;
};

// Rewinds first because the writer left the position at the end. It also closes the file, so each
// handle can be passed only once.
std::string ReadAll(std::FILE* f) {
  std::string s;
  std::rewind(f);
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) s.append(buffer, n);
  std::fclose(f);
  return s;
}

// Writes the given files plus a sound set of tables into a fresh folder, runs the checker on it
// and returns the status with both streams. The default limit is 64 x 2^20 = 67108864 bytes.
CheckRun Check(const std::map<std::string, std::string>& files, uint64_t maxFileBytes = 64ull << 20) {
  // The process id keeps test processes running side by side apart. Calls within one process share
  // the folder, which is why it is emptied first.
  fs::path root = fs::path(testing::TempDir()) / ("asset-check-" + std::to_string(::getpid()));
  fs::remove_all(root);
  std::map<std::string, std::string> all = files;
  // Every run gets these valid tables, so a fault in the output comes from the case's own file.
  const std::map<std::string, std::string> good = {
      {"Tables/HeroInfo.json", R"([{"id": 0, "name": "A"}, {"id": 1, "name": "B"}])"},
      {"Tables/LevelInfo.json", R"([{"id": 1, "name": "Level1"}, {"id": 2, "name": "Level2"}])"},
      {"Tables/Sheet1.json", R"([{"id": 1, "name": "Dash"}])"},
  };
  all.insert(good.begin(), good.end());  // the case's own files win
  for (const auto& [address, text] : all) {
    fs::create_directories((root / address).parent_path());
    // This text is a marker, not content: it makes a link to a path that is not created, so the
    // address is listed but cannot be read.
    if (text == "<dangling link>") fs::create_symlink(root / "nowhere", root / address);
    else std::ofstream(root / address, std::ios::binary) << text;
  }
  engine::AssetCheckOptions options;
  options.folder = root.string();
  options.maxFileBytes = maxFileBytes;
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  CheckRun run;
  run.status = engine::RunAssetCheck(options, out, err);
  run.out = ReadAll(out);
  run.err = ReadAll(err);
  fs::remove_all(root);
  return run;
}

}  // namespace

TEST(AssetCheck, TablesAreCheckedAsTheirManagersReadThem) {
  struct Case {
    std::string file, text, fault;
  };
  // Nested 5001 deep. The checker has to report such a file as a fault and go on.
  std::string deep = "[" + std::string(5000, '[') + std::string(5000, ']') + "]";
  // Each fault is a substring of the output, so other messages may stand beside it. The skin key
  // limit follows from a key being the id plus 1000: 2147483647 - 1000 = 2147482647 is the largest
  // id that does not overflow an int.
  for (const Case& c : std::vector<Case>{
           {"Tables/HeroInfo.json", R"([{"id": "zero"}])", "Tables/HeroInfo.json: not a list of HeroInfoBean rows: "},
           {"Tables/HeroInfo.json", R"([{"id": 0}, {"id": 2}])",
            "Tables/HeroInfo.json: [1].id: row 1 has id 2; hero ids must equal their row positions"},
           // The same checks as the hero table gets when the game loads it.
           {"Tables/HeroInfo.json", R"([{"id": 0}, {"id": 2147483647}])",
            "Tables/HeroInfo.json: [1].id: id 2147483647 makes no skin key (0 to 2147482647)"},
           {"Tables/HeroInfo.json", R"([{"id": 0, "UnlockCount": -5}])",
            "Tables/HeroInfo.json: [0].UnlockCount: price -5 is negative; using 0"},
           // Tuning gets the ranges the game holds it to when it loads.
           {"Config/GameConfig.asset", R"({"type": "GameConfigBean", "fields": {"numberForMoneyFly": 5000}})",
            "Config/GameConfig.asset: numberForMoneyFly: 5000 coins to fly; from 0 to 1000, using 10"},
           {"Tables/LevelInfo.json", R"([{"id": 1}, {"id": 1}])", "Tables/LevelInfo.json: [1].id: id 1 is repeated"},
           {"Tables/LevelInfo.json", R"([{"id": 2}, {"id": 1}])",
            "Tables/LevelInfo.json: [1].id: id 1 comes after 2; rows are in order of rising ids"},
           {"Tables/Sheet1.json", deep, "Tables/Sheet1.json: not a list of Sheet1Bean rows: "},
           {"Tables/Sheet1.json", R"([{"id": 1e400}])", "Tables/Sheet1.json: unreadable JSON: number overflow parsing '1e400'"},
       }) {
    CheckRun run = Check({{c.file, c.text}});
    // Values the game gets over, such as a price of -5 taken as 0, count as faults here too.
    EXPECT_EQ(run.status, 1) << c.text;
    EXPECT_NE(run.out.find(c.fault), std::string::npos) << c.text << "\n" << run.out;
  }
  CheckRun clean = Check({});
  EXPECT_EQ(clean.status, 0) << clean.out;
  // Faults go to the output stream and the summary to the error stream, so a run without faults
  // leaves the first one empty.
  EXPECT_EQ(clean.out, "");
  EXPECT_NE(clean.err.find("checked 3 asset file(s)"), std::string::npos) << clean.err;
}

TEST(AssetCheck, UnreadableOversizedAndBrokenFilesFailWithWholeMessages) {
  // A table that cannot be read is a fault, not a pass; a parser's message is kept whole.
  CheckRun gone = Check({{"Tables/LevelInfo.json", "<dangling link>"}});
  EXPECT_EQ(gone.status, 1);
  EXPECT_NE(gone.out.find("Tables/LevelInfo.json: no asset at this address"), std::string::npos) << gone.out;
  // In this text the n stands at column 7. It can only begin null, so the parser stops at the o in
  // column 8, the column the message must give.
  CheckRun cut = Check({{"Data/Other.json", R"({"a": no})"}});
  EXPECT_NE(cut.out.find("Data/Other.json: malformed JSON at line 1, column 8: syntax error while parsing value - "
                         "invalid literal; last read: '\"a\": no'"),
            std::string::npos)
      << cut.out;
  // One bracket, 300 spaces and another bracket make 302 bytes, over the limit of 200 passed here.
  // The valid tables are all shorter than that, so only this file is too large.
  CheckRun big = Check({{"Data/Big.json", "[" + std::string(300, ' ') + "]"}}, 200);
  EXPECT_EQ(big.status, 1);
  EXPECT_NE(big.out.find("Data/Big.json: file too large: 302 bytes; asset files are limited to 200 bytes"),
            std::string::npos)
      << big.out;

  // Bytes from a file never reach the terminal raw.
  CheckRun raw = Check({{"Levels/Raw.scene", R"({"objects": [{"name": "A", "\u001b[2J": 1}]})"},
                        {"Data/Raw.json", "{\"\xff\x1b[2J\": 1}"}});
  EXPECT_EQ(raw.status, 1);
  // The two files bring the escape character in by different ways: as a JSON escape that parses
  // into a member name, and as a raw byte in malformed text. Both messages must show it in
  // printable form.
  EXPECT_EQ(raw.out.find('\x1b'), std::string::npos) << raw.out;
  EXPECT_EQ(raw.out.find('\xff'), std::string::npos) << raw.out;
  EXPECT_NE(raw.out.find("unknown member '\\x1B[2J'"), std::string::npos) << raw.out;
  EXPECT_NE(raw.out.find("Data/Raw.json: malformed JSON"), std::string::npos) << raw.out;
}
