// Every Boolean flag the client declares is set by the client's own code,
// not only by its start value, the resets and the tests.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/client/main/source_flags.h"

namespace {

using main_test::DeclaredFlag;
using main_test::FindDeclaredFlags;

// The flags of the client's sources, read once.
const std::vector<DeclaredFlag>& Flags() {
  static const std::vector<DeclaredFlag> flags =
      FindDeclaredFlags(std::filesystem::path(ORV_TEST_SOURCE_DIR) / ".." / ".." / ".." / "client");
  return flags;
}

// Flags set by nothing but tests, each with why: no box, key, message or
// record field sets them. One that gains a setter leaves this list.
const std::map<std::string, std::string> kOpen = {
    {"DamageNumbersOn", "a client setting of actor drawing that no box, key or file sets"},
    {"FrameShortcuts", "always on; off only for the test that compares the frame drawn both ways"},
    {"HeroFusionAllowed", "the server settings carry it, but no byte of the record is named for it"},
};

TEST(FlagsSet, EveryDeclaredFlagIsSetByTheProgram) {
  const std::vector<DeclaredFlag>& flags = Flags();
  ASSERT_GT(flags.size(), 80u) << "the headers were not read";
  std::vector<std::string> unset, mended;
  for (const DeclaredFlag& f : flags) {
    const bool open = kOpen.contains(f.name);
    if (!f.set && !open) unset.push_back(f.name + " (" + f.header + ")");
    if (f.set && open) mended.push_back(f.name);
  }
  EXPECT_EQ(unset, std::vector<std::string>{}) << "flags only their start value, the resets and tests set";
  EXPECT_EQ(mended, std::vector<std::string>{}) << "set by the program now: take them off the open list";
}

// The scan tells a setting from a reset.
TEST(FlagsSet, TheScanTellsSettingFromResetting) {
  std::map<std::string, bool> set;
  for (const DeclaredFlag& f : Flags()) set[f.name] = f.set;
  EXPECT_TRUE(set.at("EnergyStoneSlotOn"));   // from the server settings
  EXPECT_TRUE(set.at("StrengthenPending"));   // by the strengthen window
  EXPECT_TRUE(set.at("DCheckVyrAvoidShift"));  // through its check box
  EXPECT_TRUE(set.at("AutoEquipping"));        // a reference chosen between two flags
  EXPECT_TRUE(set.at("RingToggle"));           // that reference passed on by reference
  EXPECT_TRUE(set.at("LayoutEditMode"));       // handed to a check box's bool&
  EXPECT_FALSE(set.at("DamageNumbersOn"));
}

}  // namespace
