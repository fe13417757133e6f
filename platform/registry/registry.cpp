/*
 * Maps registry-style keys and values onto the sections and lines of a per-user ini file. OpenKey
 * picks the section that later reads, writes and deletes work on; without an open key they give
 * defaults or false. Opening a key that does not exist yet writes nothing by itself.
 */
#include "platform/registry/registry.h"

#include <cstdlib>

#include "platform/fs/fs.h"

namespace plat::registry {
namespace {

// A key of nothing but backslashes comes out empty, which OpenKey refuses.
std::string_view KeyPath(std::string_view key) {
  while (!key.empty() && key.front() == '\\') key.remove_prefix(1);
  return key;
}

// Makes the folder of a file (with its parents) before a write.
void MakeFolderOf(const std::string& file) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
}

}  // namespace

std::filesystem::path StorePath() {
  return fs::UserBaseFolder("XDG_CONFIG_HOME", ".config") / "gatehouse" / "registry.ini";
}

// The path is taken once here; a later change of the environment does not move this store.
Registry::Registry() : store_(ini::IniFile::AtDiskPath(StorePath())) {}

bool Registry::OpenKey(std::string_view key, bool canCreate) {
  // The previous key is given up even when the new one cannot be opened.
  CloseKey();
  if (KeyPath(key).empty() || (!canCreate && !KeyExists(key))) return false;
  key_ = KeyPath(key);
  open_ = true;
  return true;
}

void Registry::CloseKey() {
  key_.clear();
  open_ = false;
}

bool Registry::KeyExists(std::string_view key) {
  for (const std::string& section : store_.ReadSections()) {
    if (ini::IniFile::SameName(section, KeyPath(key))) return true;
  }
  return false;
}

std::string Registry::ReadString(std::string_view name) {
  return open_ ? store_.ReadString(key_, name, "") : std::string();
}

int32_t Registry::ReadInteger(std::string_view name, int32_t def) {
  return open_ ? store_.ReadInteger(key_, name, def) : def;
}

bool Registry::WriteString(std::string_view name, std::string_view value) {
  if (!open_) return false;
  MakeFolderOf(store_.FileName());
  return store_.WriteString(key_, name, "\"" + std::string(value) + "\"");
}

bool Registry::WriteInteger(std::string_view name, int32_t value) {
  if (!open_) return false;
  MakeFolderOf(store_.FileName());
  return store_.WriteInteger(key_, name, value);
}

bool Registry::DeleteValue(std::string_view name) {
  // Asks for the value first, so deleting a missing one gives false.
  return open_ && store_.ValueExists(key_, name) && store_.DeleteKey(key_, name);
}

bool Registry::ValueExists(std::string_view name) { return open_ && store_.ValueExists(key_, name); }

}  // namespace plat::registry
