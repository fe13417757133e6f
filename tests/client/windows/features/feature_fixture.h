/*
 * Runs the feature form against recorders in place of its real hosts. What the form asks for goes
 * through the global FeatureRequestsHost and ends as lines of text in sent, in call order. The
 * constructor points globals at members of this fixture, so the destructor must clear them before
 * those members are gone.
 */
#pragma once

// The feature form on a dialog form with recording requests and overlay and
// the game placement.

#include <memory>
#include <string>
#include <vector>

#include "client/state/client_globals.h"
#include "client/state/item_hint.h"
#include "client/state/palette.h"
#include "client/state/server_config.h"
#include "client/windows/bar_state.h"
#include "client/windows/features/feature_requests.h"
#include "client/windows/features/frm_dlg1.h"
#include "client/world/actor.h"
#include "tests/client/windows/character/character_fixture.h"

class RecordingFeatureRequests : public IFeatureRequests {
 public:
  std::vector<std::string> sent;
  static std::string N(long long v) { return std::to_string(v); }
  void SendSay(const std::string& Text) override { sent.push_back("say " + Text); }
  void SendDaysItem(int32_t Mode, const std::string& Text) override { sent.push_back("days " + N(Mode) + " " + Text); }
  void SendFitInto(const std::string& Text, uint16_t Mode) override { sent.push_back("fit " + N(Mode) + " " + Text); }
  void SendMosaic(const std::string& Text) override { sent.push_back("mosaic " + Text); }
  // The text goes last although it is the first argument, so the numbers keep their places even if
  // it has spaces: "a b" with start 100 and buyout 500 gives "auction 100 500 a b".
  void SendStartAuction(const std::string& Text, int32_t Start, int32_t Buyout) override {
    sent.push_back("auction " + N(Start) + " " + N(Buyout) + " " + Text);
  }
  void SendDefMsg(uint16_t Ident, int32_t Recog, uint16_t Param, uint16_t Tag, uint16_t Series) override {
    sent.push_back("msg " + N(Ident) + " " + N(Recog) + " " + N(Param) + " " + N(Tag) + " " + N(Series));
  }
};

class FeatureTest : public DialogTest {
 protected:
  FeatureTest() {
    ResetClientState();
    ResetServerConfig();
    MiniMapSize = 0;
    BarOverlayHost = &overlay;
    FeatureRequestsHost = &requests;
    form->PlaceGameWindows();
    // The form takes ownership of the family; f only borrows it.
    f = &form->AddFamily(std::make_unique<TFrmDlg1>(*form));
    f->CloseWindows();
    player.Name = "勇士";
    PlayerActor = &player;
    ItemHintSources sources;
    // Reports success without filling the HintCharacter, so its values stay as the caller set
    // them.
    sources.ReadActor = [](const TActor*, HintCharacter&) { return true; };
    SetItemHintSources(sources);
    clock.Advance(1000);
  }
  ~FeatureTest() override {
    // Close while the hosts and the player are still set, and only then clear the globals.
    f->CloseWindows();
    SetItemHintSources(ItemHintSources{});
    PlayerActor = nullptr;
    FeatureRequestsHost = nullptr;
    BarOverlayHost = nullptr;
    MiniMapSize = 0;
    ResetClientState();
    ResetServerConfig();
  }
  void Hold(const TGameItem& Item, int32_t Source = 10) {
    HoldingItem = true;
    HeldItemSource = Source;
    HeldItem = Item;
  }
  // 0xFFFFFF prints as 16777215, and the cast makes the palette colour print as an unsigned
  // number.
  static std::string Chat(const std::string& Text) {
    return Text + " " + std::to_string(0xFFFFFF) + "/" + std::to_string(static_cast<uint32_t>(PaletteColor(219, 0)));
  }

  RecordingFeatureRequests requests;
  RecordingOverlay overlay;
  TFrmDlg1* f = nullptr;
  TActor player;
};
