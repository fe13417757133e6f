// Packs a launcher file: the launcher program followed by its appended data
// (resources, background picture, data zip, button pictures, settings record).
//
//   pack_launcher --program Gatehouse --out Gatehouse.packed
//                 [--default-skin] [--background FILE] [--overlay-zip FILE]
//                 [--button TAG NORMAL OVER DOWN DISABLED] (a '-' leaves a picture out)
//                 [--client FILE] [--data FILE] [--resource TYPE FILE]
//                 [--set FIELD=VALUE] [--place TAG=VISIBLE,LEFT,TOP,WIDTH,HEIGHT]
//
// --client carries the client program (EXEFILE), --data the game data
// archive (ZIPFILE). FIELD is one of ServerListUrl, UpdateListUrl, HomePage,
// LocalListName, HttpServerPass, FullDlgConfig, AddDisplayModes, ColorKeyMode,
// ColorKey, InfoBold, ConnectedColor, DisconnectedColor, TreeFontColor,
// TreeColor, WindowedBoxBold, WindowedBoxColor, ComboFontColor, ComboColor,
// ShowPercent, BarColor, BarBackColor, BarBorderColor, DownloadBoxBold,
// DownloadBoxColor (numbers in decimal or 0x hex).

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "launcher/appended_data.h"
#include "platform/image/image.h"
#include "tests/support/launcher_skin.h"

using namespace gatehouse;

namespace {

// An empty result means the file could not be opened. An empty file gives an empty string instead,
// so callers can tell the two apart.
std::optional<std::string> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Returns the exit code so that main can end with one statement. It serves unreadable files and a
// failed write too, so those also exit with 2. The text is used only during the call, which lets
// callers pass c_str() of a temporary string.
int Usage(const char* why) {
  std::fprintf(stderr, "pack_launcher: %s\n(see the head of tools/pack_launcher.cpp for the options)\n", why);
  return 2;
}

// Looks the name up among the texts first and parses the value as a number only when it is none of
// them. False means an unknown name, a text that is too long or a malformed number; the settings
// are then unchanged. The maps hold pointers into s, so a match writes straight to the caller's
// record.
bool SetField(TLauncherSettings& s, const std::string& name, const std::string& value) {
  std::map<std::string, TShortString<50>*> texts = {{"ServerListUrl", &s.ServerListUrl},
                                                    {"UpdateListUrl", &s.UpdateListUrl},
                                                    {"HomePage", &s.HomePage},
                                                    {"LocalListName", &s.LocalListName}};
  if (auto t = texts.find(name); t != texts.end()) {
    // The limit counts bytes and matches the field's capacity: 50 are accepted, 51 refused.
    if (value.size() > 50) return false;
    t->second->Set(value);
    return true;
  }
  if (name == "HttpServerPass") {
    if (value.size() > 21) return false;
    s.HttpServerPass.Set(value);
    return true;
  }
  char* end = nullptr;
  // Base 0 lets the prefix choose the notation: 16 and 0x10 give the same number.
  long long number = std::strtoll(value.c_str(), &end, 0);
  // The whole value has to be a number, so 12x is refused. Empty text needs its own test, because
  // parsing it stops at the terminator just as a good number does.
  if (value.empty() || *end != '\0') return false;
  // Going through 64 bits lets a value with the top bit set be given in hex: 0xFF0000FF keeps its
  // 32 bits and is stored as -16776961.
  auto i32 = static_cast<int32_t>(number);
  auto u8 = static_cast<uint8_t>(number);
  std::map<std::string, int32_t*> ints = {
      {"FullDlgConfig", &s.FullDlgConfig},       {"AddDisplayModes", &s.AddDisplayModes},
      {"ColorKey", &s.ColorKey},                 {"ConnectedColor", &s.ConnectedColor},
      {"DisconnectedColor", &s.DisconnectedColor}, {"TreeFontColor", &s.TreeFontColor},
      {"TreeColor", &s.TreeColor},               {"WindowedBoxColor", &s.WindowedBoxColor},
      {"ComboFontColor", &s.ComboFontColor},     {"ComboColor", &s.ComboColor},
      {"BarColor", &s.BarColor},                 {"BarBackColor", &s.BarBackColor},
      {"BarBorderColor", &s.BarBorderColor},     {"DownloadBoxColor", &s.DownloadBoxColor}};
  std::map<std::string, uint8_t*> bytes = {{"ColorKeyMode", &s.ColorKeyMode}, {"InfoBold", &s.InfoBold},
                                           {"WindowedBoxBold", &s.WindowedBoxBold}, {"ShowPercent", &s.ShowPercent},
                                           {"DownloadBoxBold", &s.DownloadBoxBold}};
  if (auto f = ints.find(name); f != ints.end()) {
    // memcpy does not need the field's address to be aligned for an int32_t, as an assignment
    // through the pointer would.
    std::memcpy(f->second, &i32, sizeof i32);
    return true;
  }
  if (auto f = bytes.find(name); f != bytes.end()) {
    *f->second = u8;
    return true;
  }
  return false;
}

}  // namespace

// The loop only collects the options; they are applied afterwards in a fixed order, so the order
// of different options on the command line does not matter. Among repeats of one --set field,
// button tag or placement tag, the last wins. Nothing is written until every input has been read
// and accepted.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string program, out;
  TLauncherParts parts;
  std::vector<std::string> sets, places;
  std::vector<std::pair<int, std::vector<std::string>>> buttons;
  std::vector<std::pair<std::string, std::string>> resources;
  std::string background, overlay;
  bool defaultSkin = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the following argument and moves i past it. At the end of the list it gives an empty
    // string, which the checks below treat as an option not given or as an unreadable file.
    auto next = [&]() -> std::string { return i + 1 < args.size() ? args[++i] : std::string(); };
    if (a == "--program") program = next();
    else if (a == "--out") out = next();
    else if (a == "--default-skin") defaultSkin = true;
    else if (a == "--background") background = next();
    else if (a == "--overlay-zip") overlay = next();
    else if (a == "--client") resources.emplace_back("EXEFILE", next());
    else if (a == "--data") resources.emplace_back("ZIPFILE", next());
    else if (a == "--resource") {
      // The type is taken in a statement of its own because the order in which function arguments
      // are evaluated is not fixed; two next() calls in one call could swap type and file.
      std::string type = next();
      resources.emplace_back(type, next());
    } else if (a == "--set") sets.push_back(next());
    else if (a == "--place") places.push_back(next());
    else if (a == "--button") {
      // Text that is not a number becomes 0, which the tag check below refuses.
      int tag = std::atoi(next().c_str());
      std::vector<std::string> files;
      for (int k = 0; k < 4; ++k) files.push_back(next());
      buttons.emplace_back(tag, files);
    } else {
      return Usage(("unknown option " + a).c_str());
    }
  }
  if (program.empty() || out.empty()) return Usage("--program and --out are needed");
  // Replaces all of parts, so it has to come before the steps that put single pieces over the
  // skin.
  if (defaultSkin) parts = test_support::MakeLauncherParts();
  if (!background.empty()) {
    auto bytes = ReadAll(background);
    if (!bytes) return Usage("background unreadable");
    parts.Background = *bytes;
    // The type comes from the file's content, not its name: 2 for PNG, 1 for JPEG and 0 for
    // anything else.
    auto format = plat::image::DetectFormat(std::span(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()));
    parts.Settings.BackgroundType = format == plat::image::Format::Png ? 2 : format == plat::image::Format::Jpeg ? 1 : 0;
  }
  if (!overlay.empty()) {
    auto bytes = ReadAll(overlay);
    if (!bytes) return Usage("overlay zip unreadable");
    parts.OverlayZip = *bytes;
  }
  for (const auto& [tag, files] : buttons) {
    if (tag < 1 || tag > kImageButtonCount) return Usage("button tag out of 1..10");
    for (int k = 0; k < 4; ++k) {
      std::string picture;
      // A '-' stores an empty picture, which also clears the one the default skin may have put
      // there.
      if (files[k] != "-") {
        auto bytes = ReadAll(files[k]);
        if (!bytes) return Usage(("picture unreadable: " + files[k]).c_str());
        picture = *bytes;
      }
      // Each tag owns four places in a row, in the order normal, over, down, disabled: tag 3 with
      // its down picture (k = 2) goes to index 10.
      parts.Pictures[(tag - 1) * 4 + k] = picture;
    }
  }
  for (const auto& [type, file] : resources) {
    auto bytes = ReadAll(file);
    if (!bytes) return Usage(("resource unreadable: " + file).c_str());
    if (type.size() > kResourceTypeLength) return Usage("resource type too long");
    parts.Resources.emplace_back(type, *bytes);
  }
  for (const std::string& s : sets) {
    std::size_t eq = s.find('=');
    // Splits at the first '=', so the value may contain more of them: HomePage=a=b sets a=b. The
    // npos test has to come first, since the substr calls rely on a found position.
    if (eq == std::string::npos || !SetField(parts.Settings, s.substr(0, eq), s.substr(eq + 1))) {
      return Usage(("bad --set " + s).c_str());
    }
  }
  for (const std::string& p : places) {
    int tag = 0, v = 0, l = 0, t = 0, w = 0, h = 0;
    // All six numbers must be read. 3=1,10,20,80,24 fills Placements[2] with visible 1, left 10,
    // top 20, width 80 and height 24.
    if (std::sscanf(p.c_str(), "%d=%d,%d,%d,%d,%d", &tag, &v, &l, &t, &w, &h) != 6 || tag < 1 || tag > kPlacementCount) {
      return Usage(("bad --place " + p).c_str());
    }
    parts.Settings.Placements[tag - 1] = {v, l, t, w, h};
  }
  if (!test_support::WriteLauncherFile(program, parts, out)) return Usage("output not written");
  std::printf("%s\n", out.c_str());
  return 0;
}
