#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/fs/fs.h"
#include "tests/support/temp_folder.h"

// Runs a test inside a fresh, empty game folder.
class GameFolderTest : public ::testing::Test {
 protected:
  void SetUp() override { plat::fs::SetRoot(folder_.path()); }
  void TearDown() override { plat::fs::SetRoot({}); }

  // Writes a file of the game folder, creating its folders.
  static void Put(std::string_view path, std::string_view data) {
    const std::string p(path);
    const std::size_t slash = p.find_last_of('\\');
    if (slash != std::string::npos) {
      ASSERT_TRUE(plat::fs::ForceDirectories(p.substr(0, slash)));
    }
    ASSERT_TRUE(plat::fs::WriteFile(p, data));
  }
  static std::string Get(std::string_view path) { return plat::fs::ReadFile(path).value_or("<missing>"); }

 private:
  TempFolder folder_;
};
