#pragma once

// The launcher's registry values. They are kept per user in an ini file,
// $XDG_CONFIG_HOME/gatehouse/registry.ini (else ~/.config/gatehouse/...):
// the key path ("SOFTWARE\Vendor\Program", no hive; a leading '\' ignored)
// is the section, each value a line of it. Key and value names are found
// without regard to case, as the registry does. String values are stored in
// quotes so that they read back byte for byte (spaces and quotes included).

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/ini/ini_file.h"

namespace plat::registry {

// Where the values are kept, from the environment as it is now.
std::filesystem::path StorePath();

class Registry {
 public:
  Registry();

  // Opens a key; with `canCreate` a missing key is made by its first write.
  bool OpenKey(std::string_view key, bool canCreate);
  void CloseKey();
  bool KeyExists(std::string_view key);
  const std::string& CurrentPath() const { return key_; }

  // Missing values (or no open key) read as empty text / `def`.
  std::string ReadString(std::string_view name);
  int32_t ReadInteger(std::string_view name, int32_t def);
  // False when no key is open or the value could not be stored (a name with
  // '=' or a line break, a value with a line break, or the file not written).
  bool WriteString(std::string_view name, std::string_view value);
  bool WriteInteger(std::string_view name, int32_t value);
  bool DeleteValue(std::string_view name);
  bool ValueExists(std::string_view name);

 private:
  std::string key_;
  bool open_ = false;
  ini::IniFile store_;
};

}  // namespace plat::registry
