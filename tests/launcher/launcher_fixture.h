#pragma once

#include <gtest/gtest.h>

#include "tests/support/launcher_rig.h"

using namespace gatehouse;

// The launcher rig as a test fixture: a program file that cannot be written
// fails the test.
class LauncherTest : public ::testing::Test, public test_support::LauncherRig {
 protected:
  using LauncherRig::Run;  // not the Test's own Run
  void WriteProgram() { ASSERT_TRUE(LauncherRig::WriteProgram()); }
  void Start() { ASSERT_TRUE(LauncherRig::Start()); }
};
