#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/windows/features/browser_window.h"
#include "platform/process/process.h"
#include "tests/support/fake_browser_opener.h"
#include "tests/client/windows/dialog_fixture.h"

// Addresses open in the user's browser only when they are http or https and
// the player agrees in the message box; every other address is refused with
// a message and nothing is started.
namespace {

class BrowserTest : public DialogTest {
 protected:
  BrowserTest() {
    browser = &form->AddFamily(std::make_unique<TfrmBrowser>(*form));
    browser->StartBrowser = [this](std::string_view Url, std::function<void(bool)>) {
      started.emplace_back(Url);
      return startWorks;
    };
  }

  // ShowUrl with every box answered, also later ones: a question by Yes or
  // No, a notice by OK. The texts of the boxes, in order (kept in `boxes`).
  std::vector<std::string> Show(const std::string& Url, bool Agree) {
    boxes.clear();
    OnPass([&](int) {
      if (!form->DMsgDlg.Visible) return;
      boxes.push_back(form->MessageBoxText);
      if (form->DMsgDlgYes.Visible) ClickOn(Agree ? form->DMsgDlgYes : form->DMsgDlgNo);
      else ClickOn(form->DMsgDlgOk);
    });
    browser->ShowUrl(Url);
    return boxes;
  }

  TfrmBrowser* browser = nullptr;
  std::vector<std::string> boxes;
  std::vector<std::string> started;
  bool startWorks = true;
};

TEST_F(BrowserTest, OnlyHttpAndHttpsAreAskedForAndOnlyAgreedOnesStart) {
  const std::string ask = "是否在浏览器中打开以下网址？\\";
  const std::string refuse = "只能打开以 http:// 或 https:// 开头的网址。\\";
  struct Case {
    std::string url;
    bool agree;
    std::vector<std::string> boxes;
    bool starts;
  };
  const Case cases[] = {
      {"http://127.0.0.1/pay", true, {ask + "http://127.0.0.1/pay"}, true},
      {"HTTPS://shop.example/充值?id=1&x=%s", true, {ask + "HTTPS://shop.example/充值?id=1&x=%s"}, true},
      {"https://shop.example/", false, {ask + "https://shop.example/"}, false},
      {"ftp://files.example/", true, {refuse + "ftp://files.example/"}, false},
      {"file:///etc/passwd", true, {refuse + "file:///etc/passwd"}, false},
      {"javascript:alert(1)", true, {refuse + "javascript:alert(1)"}, false},
      {"--help http://x", true, {refuse + "--help http://x"}, false},
      {" http://lead.example/", true, {refuse + " http://lead.example/"}, false},
      {"http://", true, {refuse + "http://"}, false},
      {"http://a.example/\nrm -rf", true, {refuse + "http://a.example/\nrm -rf"}, false},
      {"http://a.example/\x7f", true, {refuse + "http://a.example/\x7f"}, false},
  };
  for (const Case& c : cases) {
    started.clear();
    EXPECT_EQ(Show(c.url, c.agree), c.boxes) << c.url;
    EXPECT_EQ(started, c.starts ? std::vector<std::string>{c.url} : std::vector<std::string>{}) << c.url;
  }
}

TEST_F(BrowserTest, ABrowserThatCannotStartIsToldToThePlayer) {
  startWorks = false;
  Show("https://shop.example/", true);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1], "无法启动浏览器，请手工打开以下网址：\\https://shop.example/");
  EXPECT_EQ(started.size(), 1u);
}

// A browser opener that starts but then fails (no browser set up) is told the
// same way once it has ended; one that ends well is not.
TEST_F(BrowserTest, AnOpenerThatEndsWithAFailureIsToldToThePlayer) {
  const std::string ask = "是否在浏览器中打开以下网址？\\https://shop.example/";
  struct Case { const char* body; std::vector<std::string> boxes; };
  const Case cases[] = {
      {"exit 0", {ask}},
      {"exit 1", {ask, "无法启动浏览器，请手工打开以下网址：\\https://shop.example/"}},
  };
  for (const Case& c : cases) {
    FakeBrowserOpener opener(c.body);
    int ends = 0;
    browser->StartBrowser = [&ends](std::string_view Url, std::function<void(bool)> OnEnded) {
      return plat::process::OpenUrl(Url, [&ends, OnEnded](bool Opened) {
        ++ends;
        OnEnded(Opened);
      });
    };
    Show("https://shop.example/", true);
    // A late box is answered inside the wait, by the same pass handler.
    ASSERT_TRUE(FakeBrowserOpener::WaitFor([&] { return ends == 1; })) << c.body;
    EXPECT_EQ(boxes, c.boxes) << c.body;
  }
}

}  // namespace
