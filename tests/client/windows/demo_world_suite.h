#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/support/demo_world.h"
#include "tests/support/temp_folder.h"

// A suite whose tests share one demo world, built once for the suite.
class DemoWorldSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new TempFolder();
    problem_.clear();
    built_ = test_support::BuildDemoWorld(folder_->path(), nullptr, &problem_);
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }

  static inline TempFolder* folder_ = nullptr;
  static inline bool built_ = false;
  static inline std::string problem_;
};
