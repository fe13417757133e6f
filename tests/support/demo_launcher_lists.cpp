/*
 * Fills the launcher's HTTP test server with the demo's home page and its three list files. The
 * two port numbers go into both the page text and the server line, so what the player reads agrees
 * with where the launcher connects.
 */
#include "tests/support/demo_launcher_lists.h"

#include "tests/support/gate_script.h"

namespace test_support {
namespace {

// The home page (GBK): what the demo server offers and how to log in.
std::string HomePage(uint16_t login_port, uint16_t resource_port) {
  return "<!DOCTYPE html>\r\n<html><head><meta charset=\"gbk\"><title>演示世界</title></head><body>\r\n"
         "<h1>演示世界</h1>\r\n<p>演示服务器正在运行：登录网关 127.0.0.1:" +
         std::to_string(login_port) + "，资源服务器 127.0.0.1:" + std::to_string(resource_port) +
         "。</p>\r\n<p>演示帐号 " + kDemoAccount + "，密码 " + kDemoPassword +
         "；在启动器里选择“演示服务器”，按开始按钮进入游戏。</p>\r\n</body></html>\r\n";
}

}  // namespace

std::string ServeDemoLauncherLists(LauncherHttpPeer& peer, uint16_t login_port, uint16_t resource_port) {
  // One address serves as the server line's page and as the return value, so both lead to the page
  // set below.
  const std::string page = peer.Url("/");
  HttpTestServer::Reply home;
  home.body = HomePage(login_port, resource_port);
  // Must name the same charset as the page's meta tag.
  home.content_type = "text/html; charset=gbk";
  peer.Server().Set("/", home);
  peer.SetText("/redirect.txt", {});
  peer.SetText("/serverlist.txt", {LauncherHttpPeer::ServerLine("演示区", demo::kServerName, "127.0.0.1", login_port,
                                                                page, "127.0.0.1", resource_port)});
  peer.SetText("/updatelist.txt", {});
  return page;
}

}  // namespace test_support
