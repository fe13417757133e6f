#include <charconv>
#include <stdexcept>

#include "client/main/main_window.h"
#include "platform/fs/fs.h"
#include "platform/ini/ini_file.h"
#include "shared/text_scramble.h"

namespace {

// The stored defaults, scrambled with the built-in key.
const char kLoginGateAddrHex[] = "262520392739273926";            // the login gate
const char kLoginGatePortHex[] = "20272727";                      // its port
const char kESystemUrlHex[] = "7F6363672D383826252039273927392638";  // the browser page

std::string Descramble(const std::string& Hex, const std::string& Key) {
  std::string out;
  DecodeKeyedHexText(Hex, Key, out);
  return out;
}

// A scrambled value of Section/Key: the file's when it decodes, else the
// stored default (and a note of the problem).
std::string ReadScrambled(plat::ini::IniFile& Ini, const char* Section, const char* Key, const char* DefaultHex,
                          std::vector<std::string>& Problems) {
  const std::string key = ScrambleKeyText();
  const std::string value = Ini.ReadString(Section, Key, DefaultHex);
  if (value.size() % 2 == 0) {
    try {
      return Descramble(value, key);
    } catch (const std::invalid_argument&) {
    }
  }
  Problems.push_back(std::string("[") + Section + "] " + Key + " is not a scrambled text");
  return Descramble(DefaultHex, DefaultScrambleKeyText());
}

bool ParsePort(const std::string& Text, int32_t& Port) {
  int32_t value = 0;
  const char* end = Text.data() + Text.size();
  auto [ptr, ec] = std::from_chars(Text.data(), end, value);
  if (ec != std::errc() || ptr != end || Text.empty()) return false;
  Port = value;
  return true;
}

}  // namespace

std::string DefaultLoginGateAddr() { return Descramble(kLoginGateAddrHex, DefaultScrambleKeyText()); }
std::string DefaultLoginGatePortText() { return Descramble(kLoginGatePortHex, DefaultScrambleKeyText()); }
std::string DefaultESystemUrl() { return Descramble(kESystemUrlHex, DefaultScrambleKeyText()); }

THandOverSettings ReadHandOverSettings() {
  THandOverSettings s;
  const std::string name = HandOverFileName();
  if (!plat::fs::FileExists(".\\" + name)) s.Problems.push_back(name + " is missing");
  plat::ini::IniFile ini(".\\" + name);
  // Values are scrambled with the shared key; the stored defaults with the
  // built-in one, which is the shared key unless a setting replaces it.
  const bool sameKey = ScrambleKeyText() == DefaultScrambleKeyText();
  auto read = [&](const char* section, const char* key, const char* defHex, const std::string& def) {
    if (!sameKey && !ini.ValueExists(section, key)) return def;
    return ReadScrambled(ini, section, key, defHex, s.Problems);
  };
  s.LoginGateAddr = read("Setup", "ServerAddr", kLoginGateAddrHex, DefaultLoginGateAddr());
  s.LoginGatePortText = read("Setup", "ServerPort", kLoginGatePortHex, DefaultLoginGatePortText());
  if (!ParsePort(s.LoginGatePortText, s.LoginGatePort)) {
    s.Problems.push_back("[Setup] ServerPort is no number");
    s.LoginGatePortText = DefaultLoginGatePortText();
    ParsePort(s.LoginGatePortText, s.LoginGatePort);
  }
  s.FullScreen = ini.ReadBool("Setup", "FullScreen", false);
  s.Width = ini.ReadInteger("Setup", "FullScreenX", 1024);
  s.Height = ini.ReadInteger("Setup", "FullScreenY", 768);
  s.ShowLayoutEditor = ini.ReadBool("Setup", "FullDlgConfig", false);
  s.ESystemUrl = read("Server", "GameESystem", kESystemUrlHex, DefaultESystemUrl());
  return s;
}
