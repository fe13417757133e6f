/*
 * Checks where the registry store lies on disk and what it keeps, using real files. The tests
 * point HOME or XDG_CONFIG_HOME at a temporary folder, write through one Registry in an inner
 * scope, then read back through a fresh one. The environment belongs to the whole process, so the
 * overrides rely on scope to be undone in reverse order.
 */
#include "platform/registry/registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "platform/fs/fs.h"
#include "tests/support/temp_folder.h"

using plat::registry::Registry;
using plat::registry::StorePath;

namespace {

// Sets an environment variable for the scope, then puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The value is copied because setenv may invalidate the pointer getenv returned. An unset
    // variable leaves old_ empty, so the destructor unsets it again instead of setting it to "".
    if (const char* old = std::getenv(name)) old_ = old;
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

 private:
  // Only the pointer is kept, so the name must outlive the object; the callers pass literals.
  const char* name_;
  std::optional<std::string> old_;
};

constexpr const char* kKey = "SOFTWARE\\Test\\Launcher";

TEST(Registry, StoreFollowsTheUsersConfigFolder) {
  TempFolder dir;
  {
    ScopedEnv xdg("XDG_CONFIG_HOME", dir.path().c_str());
    EXPECT_EQ(StorePath(), dir.path() / "gatehouse/registry.ini");
  }
  ScopedEnv home("HOME", dir.path().c_str());
  // Unset, empty and relative values must all fall back to .config under HOME. The cast gives the
  // list one element type, which a bare nullptr would prevent.
  for (const char* xdg : {static_cast<const char*>(nullptr), "", "relative/path"}) {
    ScopedEnv unset("XDG_CONFIG_HOME", xdg);
    EXPECT_EQ(StorePath(), dir.path() / ".config/gatehouse/registry.ini");
  }
}

// The home folder is taken as the system names it, even with characters GBK
// lacks, and ".config" is the folder used when ".CONFIG" stands beside it.
TEST(Registry, StoreUsesTheNativeHomePath) {
  TempFolder dir;
  const std::filesystem::path home = dir.path() / reinterpret_cast<const char*>(u8"s\u00f8ren");
  std::filesystem::create_directories(home / ".CONFIG");
  std::filesystem::create_directories(home / ".config");
  ScopedEnv homeEnv("HOME", home.c_str());
  // Unset so that HOME decides the path, whatever the caller's environment holds.
  ScopedEnv xdg("XDG_CONFIG_HOME", nullptr);
  {
    Registry reg;
    ASSERT_TRUE(reg.OpenKey(kKey, true));
    ASSERT_TRUE(reg.WriteString("Name", "v"));
  }
  EXPECT_TRUE(std::filesystem::exists(home / ".config/gatehouse/registry.ini"));
  EXPECT_FALSE(std::filesystem::exists(home / ".CONFIG/gatehouse"));
  Registry again;
  ASSERT_TRUE(again.OpenKey(kKey, false));
  EXPECT_EQ(again.ReadString("Name"), "v");
}

TEST(Registry, ValuesPersistUnderTheirKey) {
  TempFolder dir;
  ScopedEnv xdg("XDG_CONFIG_HOME", dir.path().c_str());
  const std::string route = " /home/p \"game\"/\xCC\xE1\xCA\xBE/ ";  // spaces, quotes and GBK kept
  {
    Registry reg;
    // With false a missing key is not created and the open fails, so the write below has no key to
    // go to.
    EXPECT_FALSE(reg.OpenKey(kKey, false));  // not there yet
    EXPECT_FALSE(reg.WriteString("Route", "x"));  // no key open
    ASSERT_TRUE(reg.OpenKey(kKey, true));
    EXPECT_EQ(reg.ReadString("Route"), "");
    EXPECT_EQ(reg.ReadInteger("Count", 7), 7);
    ASSERT_TRUE(reg.WriteString("Route", route));
    ASSERT_TRUE(reg.WriteString("FullScreen", "1"));
    ASSERT_TRUE(reg.WriteInteger("Count", -12));
    EXPECT_FALSE(reg.WriteString("Bad", "a\nb"));
  }
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() / "gatehouse/registry.ini"));

  Registry reg;
  EXPECT_TRUE(reg.KeyExists("\\software\\test\\LAUNCHER"));
  // A parent of a stored key does not count as a key itself; only letter case and a leading
  // backslash are overlooked.
  EXPECT_FALSE(reg.KeyExists("SOFTWARE\\Test"));
  ASSERT_TRUE(reg.OpenKey("software\\TEST\\launcher", false));
  EXPECT_EQ(reg.ReadString("ROUTE"), route);
  EXPECT_EQ(reg.ReadString("fullscreen"), "1");
  EXPECT_EQ(reg.ReadInteger("count", 0), -12);
  EXPECT_TRUE(reg.ValueExists("Route"));
  EXPECT_TRUE(reg.DeleteValue("route"));
  EXPECT_FALSE(reg.DeleteValue("route"));
  EXPECT_FALSE(reg.ValueExists("Route"));
  EXPECT_EQ(reg.ReadString("Route"), "");
  reg.CloseKey();
  // "FullScreen" is still stored as "1", but with no key open a read gives the empty default.
  EXPECT_EQ(reg.ReadString("FullScreen"), "");
}

}  // namespace
