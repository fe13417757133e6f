/*
 * Reads the server list, shows it as a tree and connects to the server picked there. Redirect may
 * first replace ServerListUrl; the parse methods then fill ServerList line by line, rebuild the
 * tree and select its first server as if it had been clicked. ServerList owns the entries and the
 * tree nodes only point into it, so the two must be rebuilt together. User clicks and that
 * automatic selection both end in ServerClick.
 */
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "launcher/frm_main.h"
#include "launcher/text_helpers.h"
#include "platform/clock/clock.h"
#include "platform/http/http_client.h"
#include "platform/net/host_lookup.h"
#include "shared/delphi/ticks.h"

namespace gatehouse {

namespace {

bool SkippedLine(std::string_view line) { return line.empty() || line[0] == ';'; }

}  // namespace

std::optional<std::string> RedirectedListUrl(std::string_view table, std::string_view listUrl) {
  std::optional<std::string> url;
  ForEachLine(table, [&](std::string_view line) {
    if (SkippedLine(line)) return true;
    const std::size_t bar = line.find('|');
    // The part before the first bar must equal listUrl exactly, case included. For "old|new|x" and
    // "old" the result is "new|x"; returning false ends the search, so the first match wins.
    if (bar == std::string_view::npos || line.substr(0, bar) != listUrl) return true;
    url = std::string(line.substr(bar + 1));
    return false;
  });
  return url;
}

void TFrmMain::Redirect() {
  if (env_.RedirectUrl.empty()) return;
  plat::http::Client http;
  std::string text;
  // A failed request keeps the ServerListUrl already set.
  if (!http.GetText(env_.RedirectUrl, text).ok) return;
  if (std::optional<std::string> url = RedirectedListUrl(text, ServerListUrl)) ServerListUrl = std::move(*url);
}

void TFrmMain::ParseServerList(const std::vector<std::string>& lines) {
  ReadServerList(lines);
  // Node 0 is the first group and node 1 its first server, since a group exists only through a
  // server in it.
  if (RzTreeView1.Nodes.size() > 1) RzTreeView1.Selected = 1;
  TreeView1Click();
}

void TFrmMain::ParseServerListText(std::string_view text) {
  ReadServerListText(text);
  if (RzTreeView1.Nodes.size() > 1) RzTreeView1.Selected = 1;
  TreeView1Click();
}

void TFrmMain::ReadServerList(const std::vector<std::string>& lines) {
  ReadServerLines([&](const LineVisitor& visit) {
    for (const std::string& line : lines)
      if (!visit(line)) return;
  });
}

void TFrmMain::ReadServerListText(std::string_view text) {
  ReadServerLines([&](const LineVisitor& visit) { ForEachLine(text, visit); });
}

void TFrmMain::ReadServerLines(const LineSource& lines) {
  // The nodes hold raw pointers to the entries of ServerList, so they go first.
  RzTreeView1.Nodes.clear();
  RzTreeView1.Selected = -1;
  ServerList.clear();
  lines([&](std::string_view line) {
    if (SkippedLine(line)) return true;
    std::vector<std::string> f = SplitFields(line, '|', 7);
    // Group, host and port are required, and a line without one is passed over silently. A port
    // that does not parse is instead recorded in SkippedLines. "A|One|h|5000|||" is accepted, with
    // HttpPort left at 0.
    if (f[0].empty() || f[2].empty() || f[3].empty()) return true;
    auto info = std::make_unique<TServerInfo>();
    info->Group = f[0];
    info->Name = f[1];
    info->Host = f[2];
    info->WebPage = f[4];
    info->HttpHost = f[5];
    bool httpPortOk = f[6].empty() || ParseDecimal(f[6], info->HttpPort);
    if (!ParseDecimal(f[3], info->Port) || !httpPortOk) {
      SkippedLines.emplace_back(line);
      DebugOut("server list line skipped: " + std::string(line));
      return true;
    }
    ServerList.push_back(std::move(info));
    return true;
  });
  BuildServerTree();
}

void TFrmMain::BuildServerTree() {
  RzTreeView1.Nodes.clear();
  RzTreeView1.Selected = -1;
  // Groups in the order they first appear (named as there), each with its
  // servers in list order; one pass over the list.
  std::vector<std::pair<const std::string*, std::vector<TServerInfo*>>> groups;
  std::unordered_map<std::string, std::size_t> groupOf;  // group name as SameText compares it
  for (const auto& server : ServerList) {
    // emplace leaves an existing entry alone, so its index is still that of the first appearance.
    // For "East", "West", "EAST" the third server joins group 0 and the group is shown as "East".
    const auto [it, added] = groupOf.emplace(LowerAscii(server->Group), groups.size());
    if (added) groups.push_back({&server->Group, {}});
    groups[it->second].second.push_back(server.get());
  }
  RzTreeView1.Nodes.reserve(groups.size() + ServerList.size());
  for (const auto& [name, servers] : groups) {
    // Taken before the group's node is added, so it is that node's own index. Groups of two
    // servers and one server land at 0 and 3. TFrmMain::Build depends on servers following their
    // group directly.
    const int group = static_cast<int>(RzTreeView1.Nodes.size());
    RzTreeView1.Nodes.push_back({*name, nullptr, -1});
    for (TServerInfo* server : servers) RzTreeView1.Nodes.push_back({server->Name, server, group});
  }
}

void TFrmMain::RzTreeView1Click(uint32_t pressedAt) { ServerClick(pressedAt); }

void TFrmMain::TreeView1Click() { ServerClick(plat::clock::GetTickCount()); }

void TFrmMain::ServerClick(uint32_t at) {
  const TServerInfo* server = SelectedServer();
  if (!server || server->Host.empty()) return;
  // Drops a click that comes too soon after the last accepted one. ServerClickTaken lets the first
  // click through, when LastServerClick holds no click time yet.
  if (ServerClickTaken && !MoreThanElapsed(at, LastServerClick, 500)) return;
  LastServerClick = at;
  ServerClickTaken = true;
  // The old connection is closed before its host and address are replaced.
  ClientSocket.SetActive(false);
  ClientSocket.SetHost("");
  ClientSocket.SetAddress("");
  if (IsDottedAddress(server->Host)) {
    ClientSocket.SetAddress(server->Host);
  } else {
    std::string address = plat::net::LookupIPv4(server->Host);
    // A lookup that yields no dotted address leaves the address cleared, so the previous server's
    // address is not reused.
    if (IsDottedAddress(address)) ClientSocket.SetAddress(address);
  }
  ClientSocket.SetPort(server->Port);
  try {
    ClientSocket.SetActive(true);
  } catch (const plat::net::SocketError& e) {
    DebugOut(std::string("login server: ") + e.what());
    lbInfo.Caption = "状态:[错误]";
    return;  // the browser keeps its page
  }
  // Reached only when SetActive did not throw.
  RzPanel1.Url = server->WebPage;
}

}  // namespace gatehouse
