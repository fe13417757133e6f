#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/image_library_writer.h"

namespace test_support {

// What a demo world holds, for tests and the demo server.
struct DemoWorldContents {
  std::vector<std::string> libraries;  // base names of the libraries under Data
  std::vector<std::string> maps;       // map names under Map
  int images = 0;                      // pictures drawn over all libraries
};

// Writes a complete game folder for the client into `folder` (created when
// missing): image libraries (ground, objects, people in every direction and
// action frame, an NPC, a creature, items, spell frames, interface pieces),
// the maps of the demo script, the data tables, the sound list with its
// sounds, and settings that point at a login gate and a resource server on
// 127.0.0.1 (the default ports are placeholders; WriteDemoSettings puts the
// real ones). False, with `error` set, when something cannot be written.
bool BuildDemoWorld(const std::filesystem::path& folder, DemoWorldContents* contents = nullptr,
                    std::string* error = nullptr);

// One family's pictures of the demo's image libraries, drawn on their own:
// library name -> picture number -> picture.
struct DemoPictureFamily {
  std::string name;
  std::map<std::string, std::map<int, LibraryImage>> libraries;
};
// Every family's pictures, in the order the demo world takes them.
std::vector<DemoPictureFamily> DrawDemoPictureFamilies();

// The files of the demo world a client can be made to fetch from the
// resource server ('/' separated, under the game folder): the ground tiles'
// and the map objects' libraries, the second map and the footstep sound.
std::vector<std::string> DemoHeldBackFiles();

// The demo world complete in `served` (the resource server's folder) and in
// `client` without the files of `held_back` (paths as above, ASCII case
// ignored); the held-back files are written into `served` only. Both get the
// placeholder settings of BuildDemoWorld.
bool BuildDemoWorldHeldBack(const std::filesystem::path& served, const std::filesystem::path& client,
                            const std::vector<std::string>& held_back, DemoWorldContents* contents = nullptr,
                            std::string* error = nullptr);

// Client.ini and the launcher's hand-over file of `folder`: the login gate
// and the resource server the client is to use, and downloads switched on.
bool WriteDemoSettings(const std::filesystem::path& folder, const std::string& host, uint16_t login_port,
                       uint16_t resource_port);

}  // namespace test_support
