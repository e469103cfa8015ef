/*
 * Runs the save-tool executable as a child process and checks its exit status and printed text for
 * showing, sealing and unsealing records. A test builds a shell argument string, RunTool executes
 * it and returns a Result, and the fixture supplies the temporary folder that inputs and outputs
 * share. The statuses carry the contract: 0 for success, 1 for an input or output that cannot be
 * used, 2 for a command line that makes no sense.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/platform/FileUtil.h"
#include "game/data/EncryptManager.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// The tool sits in the build tree beside the tests: <build>/tools/save-tool.
fs::path Tool() { return fs::canonical("/proc/self/exe").parent_path().parent_path() / "tools" / "save-tool"; }

struct Result {
  // Stays -1 when popen fails, and is set to -1 when the child did not exit normally, so neither
  // can pass for the statuses 0, 1 or 2.
  int status = -1;
  std::string out;
};

// Standard output only, or both streams with `withErrors`.
Result RunTool(const std::string& args, bool withErrors = false) {
  Result r;
  // popen hands this line to a shell, so callers put single quotes around the paths in args.
  std::string cmd = Tool().string() + " " + args + (withErrors ? " 2>&1" : " 2>/dev/null");
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
  int st = pclose(p);
  // pclose returns a wait status, not an exit code: on Linux an exit with 1 arrives as 256, which
  // WEXITSTATUS turns back into 1.
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

class SaveToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running.
    if (!fs::exists(Tool())) GTEST_SKIP() << "save-tool is not built beside the tests";
  }
  // Returns the path already in single quotes, ready to be joined into args. Code that needs the
  // file itself rebuilds the path from dir_, as the resize_file call below does.
  std::string Write(const std::string& name, const std::string& text) const {
    std::string path = dir_ + "/" + name;
    EXPECT_TRUE(engine::WriteFileAtomic(path, text));
    return "'" + path + "'";
  }
  // Must stay above dir_: members are initialised in declaration order, and dir_ reads
  // temp_.Path().
  testsupport::TempDir temp_{"savetool"};
  const std::string dir_ = temp_.Path();
  const std::string plain_ = RUNNER_TEST_FIXTURES "/game/record-plain.json";
};

TEST_F(SaveToolTest, SealShowAndUnsealRoundTrip) {
  std::string sealed = dir_ + "/sealed.txt", unsealed = dir_ + "/plain.json";
  ASSERT_EQ(RunTool("seal '" + plain_ + "' '" + sealed + "'").status, 0);
  EXPECT_EQ(engine::ReadTextFile(sealed)->find('{'), std::string::npos);

  Result shownPlain = RunTool("show '" + plain_ + "'");
  Result shownSealed = RunTool("show '" + sealed + "'");
  EXPECT_EQ(shownPlain.status, 0);
  EXPECT_EQ(shownSealed.out, shownPlain.out);
  EXPECT_NE(shownPlain.out.find("\n  \"money\": 4250,\n"), std::string::npos) << shownPlain.out;
  // Compared as parsed JSON because show may lay the text out differently; unseal below must give
  // back the same text.
  EXPECT_EQ(nlohmann::json::parse(shownPlain.out), nlohmann::json::parse(*engine::ReadTextFile(plain_)));

  ASSERT_EQ(RunTool("unseal '" + sealed + "' '" + unsealed + "'").status, 0);
  EXPECT_EQ(engine::ReadTextFile(unsealed), engine::ReadTextFile(plain_));
}

TEST_F(SaveToolTest, UnreadableInputFailsWithStatusOne) {
  std::string garbage = dir_ + "/garbage.txt";
  ASSERT_TRUE(engine::WriteFileAtomic(garbage, "neither json nor base64 {"));
  EXPECT_EQ(RunTool("show '" + dir_ + "/missing.json'").status, 1);
  EXPECT_EQ(RunTool("show '" + garbage + "'").status, 1);
  EXPECT_EQ(RunTool("unseal '" + plain_ + "' '" + dir_ + "/out'").status, 1);
  EXPECT_EQ(RunTool("seal '" + garbage + "' '" + dir_ + "/out'").status, 1);
  // Both failed commands above named this output, so a failure must not leave a file behind.
  EXPECT_FALSE(fs::exists(dir_ + "/out"));
  EXPECT_EQ(RunTool("frobnicate").status, 2);
}

TEST_F(SaveToolTest, WhatIsNoRecordFailsWithAClearMessage) {
  std::string record = *engine::ReadTextFile(plain_);
  // A changed character in the first block: the envelope still decrypts, to bytes that are no record.
  std::string tampered = game::EncryptManager::EncryptSave(record);
  // Takes B only when the character is already A, so the text is sure to change and stays within
  // the base64 alphabet.
  tampered[3] = tampered[3] == 'A' ? 'B' : 'A';
  struct Case {
    std::string args;
    const char* message;
  } cases[] = {
      {"show " + Write("list.json", "[1,2]"), "is not a player record: top level: expected an object"},
      {"show " + Write("wrong.json", R"({"money":"lots"})"), "is not a player record: member 'money'"},
      {"show " + Write("deep.json", "{\"x\":" + std::string(50000, '[') + std::string(50000, ']') + "}"),
       "nested more than"},
      {"show " + Write("huge.json", R"({"money":1e400})"), "not valid JSON"},
      {"show " + Write("bytes.json", "{\"currentVersion\":\"\xff\"}"), "not UTF-8 text: byte 0xff at line 1, column 20"},
      {"show '" + dir_ + "'", "is a folder"},
      {"unseal " + Write("tampered.txt", tampered) + " '" + dir_ + "/out'", "decrypts, but not to a player record"},
      {"unseal " + Write("sealed-list.txt", game::EncryptManager::EncryptSave("[1]")) + " '" + dir_ + "/out'",
       "decrypts, but not to a player record"},
      {"seal '" + plain_ + "' '" + dir_ + "'", "it is a folder"},
      {"show " + Write("oversized.json", "{}") + " ", "is larger than 16 MB"},
  };
  // The file exists by now because the table's Write calls ran while cases was initialised. It
  // grows from 2 bytes to 1 GiB, far over the 16 MB limit.
  fs::resize_file(dir_ + "/oversized.json", uintmax_t{1} << 30);
  for (const auto& c : cases) {
    Result r = RunTool(c.args, true);
    EXPECT_EQ(r.status, 1) << c.args << "\n" << r.out;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << c.args << "\n" << r.out;
    EXPECT_EQ(r.out.find("\xff"), std::string::npos) << "raw bytes echoed";
  }
  EXPECT_FALSE(fs::exists(dir_ + "/out"));
  // The same record sealed without tampering is accepted, so the failures above come from the
  // contents and not from sealing.
  EXPECT_EQ(RunTool("show " + Write("sealed-ok.txt", game::EncryptManager::EncryptSave(record))).status, 0);
}

TEST_F(SaveToolTest, HelpIsNoError) {
  // Errors are discarded here, so the usage text has to arrive on standard output.
  Result help = RunTool("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("usage: save-tool show FILE"), std::string::npos) << help.out;
  EXPECT_EQ(RunTool("").status, 2);
  EXPECT_EQ(RunTool("show").status, 2);
}

}  // namespace
