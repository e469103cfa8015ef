// File helpers and the UTF-8 check every reader of outside text uses.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <string>

#include "engine/platform/FileUtil.h"
#include "engine/platform/Utf8.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

class FileTest : public ::testing::Test {
 protected:
  void SetUp() override {
  }
  // Linux lists a process's open descriptors in /proc/self/fd. The listing holds one open itself,
  // which cancels out when two counts are compared.
  static size_t OpenDescriptors() {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/fd")) ++n;
    return n;
  }
  // Must stay above dir_: members are initialised in declaration order, and dir_ takes its path
  // from this one.
  testsupport::TempDir temp_{"files"};
  const std::string dir_ = temp_.Path();
};

TEST_F(FileTest, AFailingWriteLeaksNoDescriptorAndLeavesTheOldFile) {
  std::string path = dir_ + "/save.json";
  ASSERT_TRUE(engine::WriteFileAtomic(path, "old"));
  // A disk that is full after two bytes, whoever the test runs as.
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  // Writing past the size limit raises SIGXFSZ, which by default ends the process. With the signal
  // ignored, the write fails with EFBIG instead.
  auto handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  // Only the soft limit is lowered. The hard one stays as it was, so the old limit can be put back
  // without privileges.
  small.rlim_cur = 2;
  setrlimit(RLIMIT_FSIZE, &small);
  size_t before = OpenDescriptors();
  for (int i = 0; i < 20; ++i) {
    errno = 0;
    EXPECT_FALSE(engine::WriteFileAtomic(path, "new contents"));
    EXPECT_EQ(errno, EFBIG);
  }
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, handler);
  EXPECT_EQ(OpenDescriptors(), before);
  EXPECT_EQ(engine::ReadTextFile(path), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);  // no temporary left
}

TEST_F(FileTest, ALinkPlantedWhereTheTemporaryFileWentIsNeverFollowed) {
  std::string path = dir_ + "/save.json";
  std::string victim = dir_ + "/victim.txt";
  ASSERT_TRUE(engine::WriteFileAtomic(victim, "precious"));
  fs::create_symlink(victim, path + ".tmp");
  // Opening the fixed .tmp name and writing through it would put the new text into the victim. The
  // link must also still be there afterwards, neither used nor cleared away.
  ASSERT_TRUE(engine::WriteFileAtomic(path, "new"));
  EXPECT_EQ(engine::ReadTextFile(victim), "precious");
  EXPECT_EQ(engine::ReadTextFile(path), "new");
  EXPECT_TRUE(fs::is_symlink(path + ".tmp"));
  // The file gets the mode a plain create gives, not the temporary's private one.
  EXPECT_NE(fs::status(path).permissions() & fs::perms::owner_read, fs::perms::none);
  // A plain create asks for 0666 and the umask takes bits away: the common 022 leaves 0644, which
  // others cannot write.
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::others_write, fs::perms::none);
}

TEST_F(FileTest, APipeIsRefusedAtOnceNeitherReadNorReplaced) {
  std::string fifo = dir_ + "/save.json";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // No writer ever opens the pipe: a blocking open would wait for ever.
  errno = 0;
  EXPECT_EQ(engine::ReadTextFile(fifo), std::nullopt);
  EXPECT_EQ(errno, engine::kErrNotRegularFile);
  EXPECT_THAT(engine::FileErrorText(errno), ::testing::HasSubstr("not a regular file"));
  EXPECT_FALSE(engine::WriteFileAtomic(fifo, "x"));
  EXPECT_EQ(errno, engine::kErrNotRegularFile);
  // A rename over a pipe would succeed and replace it, so the writer has to check what stands at
  // the path first.
  EXPECT_TRUE(fs::is_fifo(fifo));
}

TEST_F(FileTest, ADataFolderIsHeldByOneHolderUntilItLetsGo) {
  engine::DataFolderLock first, second;
  EXPECT_TRUE(first.Acquire(dir_));
  // A second holder is turned away at once rather than made to wait, even within the same process.
  EXPECT_FALSE(second.Acquire(dir_));
  EXPECT_EQ(errno, EWOULDBLOCK);
  first.Release();
  EXPECT_TRUE(second.Acquire(dir_));
  EXPECT_TRUE(first.Acquire(dir_ + "/missing"));  // nothing to hold: the stores say their own faults
  // The lock leaves no file of its own in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 0);
}

TEST_F(FileTest, FoldersAreNeitherReadAsTextNorMovedAside) {
  std::string folder = dir_ + "/save.json";
  fs::create_directory(folder);
  ASSERT_TRUE(engine::WriteFileAtomic(folder + "/inside.txt", "x"));
  errno = 0;
  EXPECT_EQ(engine::ReadTextFile(folder), std::nullopt);
  EXPECT_EQ(errno, EISDIR);
  // An empty name means nothing was moved, with the reason in errno. A plain rename would have
  // taken the folder and its contents along.
  EXPECT_EQ(engine::MoveAside(folder), "");
  EXPECT_EQ(errno, EISDIR);
  EXPECT_TRUE(fs::exists(folder + "/inside.txt"));
  EXPECT_FALSE(engine::WriteFileAtomic(folder, "over it"));
  EXPECT_TRUE(fs::exists(folder + "/inside.txt"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(FileTest, AFileAboveTheLimitIsRefusedBeforeItIsRead) {
  std::string path = dir_ + "/huge.json";
  ASSERT_TRUE(engine::WriteFileAtomic(path, "{}"));
  fs::resize_file(path, uintmax_t{5} << 30);  // sparse: 5 GB that take no disk
  errno = 0;
  EXPECT_EQ(engine::ReadTextFile(path, 1 << 20), std::nullopt);
  EXPECT_EQ(errno, EFBIG);
  fs::resize_file(path, 10);
  // The limit is inclusive: ten bytes pass a limit of 10 and fail a limit of 9.
  EXPECT_EQ(engine::ReadTextFile(path, 10)->size(), 10u);
  EXPECT_EQ(engine::ReadTextFile(path, 9), std::nullopt);
  EXPECT_EQ(engine::ReadTextFile(dir_ + "/missing"), std::nullopt);
  EXPECT_EQ(errno, ENOENT);
}

TEST(Utf8, FindsTheFirstByteThatIsNotUtf8) {
  struct Case {
    std::string text;
    size_t offset;  // npos: valid
    const char* message;
  } cases[] = {
      {"plain \xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 \xf4\x8f\xbf\xbf", std::string::npos, ""},
      {"", std::string::npos, ""},
      {"ab\xff", 2, "not UTF-8 text: byte 0xff at line 1, column 3"},
      {"a\n\nb\x80", 4, "not UTF-8 text: byte 0x80 at line 3, column 2"},
      {"\xc0\xaf", 0, "not UTF-8 text: byte 0xc0 at line 1, column 1"},     // overlong '/'
      {"\xe0\x80\xaf", 1, "not UTF-8 text: byte 0x80 at line 1, column 2"}, // overlong
      {"\xed\xa0\x80", 1, "not UTF-8 text: byte 0xa0 at line 1, column 2"}, // a surrogate
      {"\xf4\x90\x80\x80", 1, "not UTF-8 text: byte 0x90 at line 1, column 2"},  // above U+10FFFF
      {"x\xe2\x82", 1, "not UTF-8 text: byte 0xe2 at line 1, column 2"},    // cut short
      {"\xe2\x82x", 2, "not UTF-8 text: byte 0x78 at line 1, column 3"},
  };
  for (const auto& c : cases) {
    auto fault = engine::FindInvalidUtf8(c.text);
    if (c.offset == std::string::npos) {
      EXPECT_FALSE(fault) << c.text;
      EXPECT_EQ(engine::ToValidUtf8(c.text), c.text);
      continue;
    }
    ASSERT_TRUE(fault) << c.text;
    EXPECT_EQ(fault->offset, c.offset) << c.text;
    EXPECT_EQ(fault->Message(), c.message);
    std::string fixed = engine::ToValidUtf8(c.text);
    EXPECT_FALSE(engine::FindInvalidUtf8(fixed)) << fixed;
    // EF BF BD is U+FFFD, the replacement character, in UTF-8.
    EXPECT_NE(fixed.find("\xEF\xBF\xBD"), std::string::npos);
  }
  // One replacement per broken part, the rest kept.
  EXPECT_EQ(engine::ToValidUtf8("a\xe2\x82" "b\xff\xfe" "c"), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD\xEF\xBF\xBD" "c");
}

}  // namespace
