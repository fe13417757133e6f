#include <memory>

#include "launcher/frm_main.h"
#include "launcher/text_helpers.h"
#include "platform/clock/clock.h"
#include "platform/http/http_client.h"
#include "platform/net/host_lookup.h"
#include "shared/delphi/ticks.h"

namespace gatehouse {

namespace {

bool SkippedLine(const std::string& line) { return line.empty() || line[0] == ';'; }

}  // namespace

void TFrmMain::Redirect() {
  if (env_.RedirectUrl.empty()) return;
  plat::http::Client http;
  std::string text;
  if (!http.GetText(env_.RedirectUrl, text).ok) return;
  for (const std::string& line : TextLines(text)) {
    if (SkippedLine(line)) continue;
    std::size_t bar = line.find('|');
    if (bar == std::string::npos) continue;
    if (line.compare(0, bar, ServerListUrl) == 0 && bar == ServerListUrl.size()) {
      ServerListUrl = line.substr(bar + 1);
      return;
    }
  }
}

void TFrmMain::ParseServerList(const std::vector<std::string>& lines) {
  RzTreeView1.Nodes.clear();
  RzTreeView1.Selected = -1;
  ServerList.clear();
  for (const std::string& line : lines) {
    if (SkippedLine(line)) continue;
    std::vector<std::string> f = SplitFields(line, '|', 7);
    if (f[0].empty() || f[2].empty() || f[3].empty()) continue;
    auto info = std::make_unique<TServerInfo>();
    info->Group = f[0];
    info->Name = f[1];
    info->Host = f[2];
    info->WebPage = f[4];
    info->HttpHost = f[5];
    bool httpPortOk = f[6].empty() || ParseDecimal(f[6], info->HttpPort);
    if (!ParseDecimal(f[3], info->Port) || !httpPortOk) {
      SkippedLines.push_back(line);
      DebugOut("server list line skipped: " + line);
      continue;
    }
    ServerList.push_back(std::move(info));
  }
  BuildServerTree();
  if (RzTreeView1.Nodes.size() > 1) RzTreeView1.Selected = 1;
  TreeView1Click();
}

void TFrmMain::BuildServerTree() {
  RzTreeView1.Nodes.clear();
  RzTreeView1.Selected = -1;
  for (const auto& entry : ServerList) {
    bool known = false;
    for (const TTreeView::Node& node : RzTreeView1.Nodes) {
      if (node.Data == nullptr && SameText(node.Text, entry->Group)) known = true;
    }
    if (known) continue;
    int group = static_cast<int>(RzTreeView1.Nodes.size());
    RzTreeView1.Nodes.push_back({entry->Group, nullptr, -1});
    for (const auto& server : ServerList) {
      if (SameText(server->Group, entry->Group)) RzTreeView1.Nodes.push_back({server->Name, server.get(), group});
    }
  }
}

void TFrmMain::RzTreeView1Click() { ServerClick(); }

void TFrmMain::TreeView1Click() { ServerClick(); }

void TFrmMain::ServerClick() {
  const TServerInfo* server = SelectedServer();
  if (!server || server->Host.empty()) return;
  uint32_t now = plat::clock::GetTickCount();
  if (!MoreThanElapsed(now, LastServerClick, 500)) return;
  LastServerClick = now;
  ClientSocket.SetActive(false);
  ClientSocket.SetHost("");
  ClientSocket.SetAddress("");
  if (IsDottedAddress(server->Host)) {
    ClientSocket.SetAddress(server->Host);
  } else {
    std::string address = plat::net::LookupIPv4(server->Host);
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
  RzPanel1.Url = server->WebPage;
}

}  // namespace gatehouse
