#pragma once

// Recording doubles of the bar family's requests and overlay, and a fixture
// with image libraries on the recording canvas and the widgets' engine host.

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <utility>
#include <memory>
#include <string>
#include <vector>

#include "client/state/client_globals.h"
#include "client/state/library_table.h"
#include "client/state/screen_globals.h"
#include "client/widgets/engine_widget_host.h"
#include "client/windows/bar_overlay.h"
#include "client/windows/bar_requests.h"
#include "client/windows/bar_state.h"
#include "platform/clock/clock.h"
#include "tests/client/state/library_canvas_fixture.h"

// Requests are kept as one string each: a short word, then the arguments separated by spaces.
// SendSplitItem(9, 2, "Potion") becomes "split 9 2 Potion".
class RecordingBarRequests : public IBarRequests {
 public:
  std::vector<std::string> sent;
  std::vector<std::string> boxes;     // texts of the message boxes run
  std::deque<std::string> answers;    // typed input of the next boxes

  // A bool is widened to 1 or 0, so SendAllowGroup(true) is recorded as "group 1".
  static std::string N(long long v) { return std::to_string(v); }
  void SendMenuCommand(uint16_t Param, const std::string& Text) override { sent.push_back("menu " + N(Param) + " " + Text); }
  void SendSay(const std::string& Text) override { sent.push_back("say " + Text); }
  void SendCallHero(uint16_t Param) override { sent.push_back("callhero " + N(Param)); }
  void SendPetPickup() override { sent.push_back("pet"); }
  void SendQueryMiniMap() override { sent.push_back("minimap"); }
  void SendDealTry() override { sent.push_back("deal"); }
  void SendOpenGuildDlg() override { sent.push_back("guild"); }
  void SendAllowGroup(bool Allow) override { sent.push_back("group " + N(Allow)); }
  void SendChatLineClick(const std::string& Text, uint16_t A, uint16_t B) override {
    sent.push_back("chatclick " + Text + " " + N(A) + " " + N(B));
  }
  void SendSplitItem(int32_t MakeIndex, uint16_t Count, const std::string& Name) override {
    sent.push_back("split " + N(MakeIndex) + " " + N(Count) + " " + Name);
  }
  void SendApplyItemToItem(int32_t TargetId, int32_t Count, uint16_t Owner, const std::string& Text) override {
    sent.push_back("merge " + N(TargetId) + " " + N(Count) + " " + N(Owner) + " " + Text);
  }
  void SendItemToHeroBag(uint8_t Slot, int32_t MakeIndex, const std::string& Name) override {
    sent.push_back("toherobag " + N(Slot) + " " + N(MakeIndex) + " " + Name);
  }
  void SendHeroFusion() override { sent.push_back("fusion"); }
  void SendHeroReadyMode() override { sent.push_back("readymode"); }
  void EatItem(int32_t Slot) override { sent.push_back("eat " + N(Slot)); }
  void LogoutToSelectChr() override { sent.push_back("logout"); }
  void ExitGame() override { sent.push_back("exit"); }
  void HoldOffCombatTicks() override { sent.push_back("holdoff"); }
  void OpenVyrAssistant() override { sent.push_back("assistant"); }
  // The countdown drawings leave no record, so painting does not disturb the list of requests.
  void DrawReviveCountdown(TDXTexture*, int32_t, int32_t) override {}
  void DrawHeroReviveCountdown(TDXTexture*, int32_t, int32_t) override {}
  // Input is emptied on every call. A queued answer is taken only when Buttons contains bit 16:
  // with answers {"5"}, Buttons 16 returns "5" in Input and shortens the queue, while Buttons 1
  // leaves the queue alone. The result is 1 in both cases.
  int RunMessageBox(const std::string& Text, int Buttons, std::string& Input) override {
    boxes.push_back(Text);
    Input.clear();
    if ((Buttons & 16) && !answers.empty()) {
      Input = answers.front();
      answers.pop_front();
    }
    return 1;
  }
};

// Filled by brace initialisation in ShowHintText, so the field order has to match the order used
// there.
struct ShownHint {
  int32_t x = 0, y = 0;
  std::string text;
  uint32_t color = 0;
  bool up = false;
  int32_t kind = 0;
};

class RecordingBarOverlay : public IBarOverlay {
 public:
  std::vector<std::string> chat;
  std::vector<ShownHint> hints;  // emptied by ClearHintText
  int32_t hintHeight = 40;
  void AddChatLine(const std::string& Text, uint32_t F, uint32_t B) override {
    // Colours are written in decimal: white on black ends in "16777215/0".
    chat.push_back(Text + " " + std::to_string(F) + "/" + std::to_string(B));
  }
  void ShowHintText(int32_t X, int32_t Y, const std::string& Text, uint32_t Color, bool DrawUp, int32_t Kind) override {
    hints.push_back({X, Y, Text, Color, DrawUp, Kind});
  }
  void ClearHintText() override { hints.clear(); }
  int32_t HintHeight(const std::string&, int32_t) override { return hintHeight; }
};

// Libraries are written by each test before OpenAll.
class BarTest : public LibraryCanvasTest {
 protected:
  void SetUp() override {
    LibraryCanvasTest::SetUp();
    ResetClientState();
    ResetBarState();
    GameScreenWidth = 800;
    GameScreenHeight = 600;
  }
  // The global pointer is cleared before its object is freed, and the host goes before the base
  // teardown because it was built on the image libraries.
  void TearDown() override {
    WidgetHost = nullptr;
    host_.reset();
    LibraryCanvasTest::TearDown();
  }
  void OpenAll() {
    OpenLibraries();
    // The host is built from *ImagesThread, so the libraries are opened first.
    host_ = std::make_unique<TEngineWidgetHost>(*ImagesThread, nullptr);
    WidgetHost = host_.get();
  }

  // Starts far above zero, so a guard whose last tick is 0 has long run out and does not block a
  // first press.
  plat::clock::ManualClock clock_{100000};
  RecordingBarRequests requests_;
  RecordingBarOverlay overlay_;

 private:
  std::unique_ptr<TEngineWidgetHost> host_;
};
