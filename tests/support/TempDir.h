#pragma once
// A fresh folder of the test's own under the system's temporary one, removed with all it holds
// when the TempDir goes. Made kept on failure, it stays for a look at what the run left.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace testsupport {

class TempDir {
 public:
  enum class Keep { Never, OnFailure };

  explicit TempDir(const std::string& prefix, Keep keep = Keep::Never) : keep_(keep) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()))
      path_ = pattern;
    else
      ADD_FAILURE() << "cannot make a temporary folder from " << pattern;
  }
  ~TempDir() {
    if (path_.empty()) return;
    if (keep_ == Keep::OnFailure && ::testing::Test::HasFailure()) return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path_; }
  // A path inside the folder.
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
  Keep keep_;
};

}  // namespace testsupport
