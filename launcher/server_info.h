#pragma once

#include <cstdint>
#include <string>

namespace gatehouse {

// One game server of the server list.
struct TServerInfo {
  std::string Group;
  std::string Name;
  std::string Host;
  int32_t Port = 0;
  std::string WebPage;
  std::string HttpHost;
  int32_t HttpPort = 0;
};

// One entry of the update list.
struct TPatchInfo {
  int32_t PatchType = 0;
  std::string Folder;
  std::string FileName;
  std::string Md5;
  std::string Url;
};

}  // namespace gatehouse
