/*
 * Turns each request of the social windows into a line of text and closes their message boxes from
 * a queue, so that a test can work the widgets and then compare plain vectors. SetUp writes the
 * picture libraries, opens them, builds the form and puts the windows on it with the recording
 * double behind them. Answer hooks into the application's pump and serves one answer to each box
 * it finds open. Click goes through the form's background like real mouse input, so position, size
 * and visibility count. TearDown undoes this in reverse and empties the global name lists.
 */
#pragma once

// The group, guild, friend, ranking and hero-choice windows on a dialog form
// over sparse image libraries on the recording canvas, with a recording
// double of their requests and scripted answers to the message boxes.

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "client/state/friend_lists.h"
#include "client/state/social_state.h"
#include "client/widgets/d_control.h"
#include "client/windows/frm_dlg.h"
#include "client/windows/msg_dlg_buttons.h"
#include "client/windows/npc_social/friend_window.h"
#include "client/windows/npc_social/group_window.h"
#include "client/windows/npc_social/guild_window.h"
#include "client/windows/npc_social/ranking_window.h"
#include "client/windows/npc_social/social_requests.h"
#include "client/windows/npc_social/social_windows.h"
#include "client/windows/npc_social/take_back_hero_window.h"
#include "platform/app/application.h"
#include "tests/client/windows/bar_fixture.h"
#include "tests/client/windows/dialog_fixture.h"

// Keeps the requests in call order, each as a verb and its arguments parted by spaces:
// SendQueryRanking(2, 0, 1) gives "rank 2 0 1". Group and guild use different verbs ("add" and
// "guildadd", "remove" and "expel"), so a request that went to the wrong one shows up. The list
// grows until the test clears it.
class RecordingSocialRequests : public ISocialRequests {
 public:
  std::vector<std::string> sent;
  static std::string N(long long v) { return std::to_string(v); }
  // The bool widens to a number, so the text is "allow 1" or "allow 0".
  void SendAllowGroup(bool Allow) override { sent.push_back("allow " + N(Allow)); }
  void SendCreateGroup(const std::string& Name) override { sent.push_back("create " + Name); }
  void SendAddGroupMember(const std::string& Name) override { sent.push_back("add " + Name); }
  void SendDelGroupMember(const std::string& Name) override { sent.push_back("remove " + Name); }
  void SendOpenGuildHome() override { sent.push_back("home"); }
  void SendQueryGuildMembers() override { sent.push_back("members"); }
  void SendAddGuildMember(const std::string& Name) override { sent.push_back("guildadd " + Name); }
  void SendDelGuildMember(const std::string& Name) override { sent.push_back("expel " + Name); }
  void SendGuildNotice(const std::string& Text) override { sent.push_back("notice " + Text); }
  void SendGuildRanks(const std::string& Text) override { sent.push_back("ranks " + Text); }
  void SendSay(const std::string& Text) override { sent.push_back("say " + Text); }
  void SendQueryRanking(int32_t Page, uint16_t Group, uint16_t Sub) override {
    sent.push_back("rank " + N(Page) + " " + N(Group) + " " + N(Sub));
  }
  void SendViewRankedPlayer(int32_t Kind, const std::string& Name) override {
    sent.push_back("view " + N(Kind) + " " + Name);
  }
  void SendSelHero(int32_t ChoiceId, const std::string& Name) override {
    sent.push_back("hero " + N(ChoiceId) + " " + Name);
  }
};

class SocialTest : public BarTest {
 protected:
  void SetUp() override {
    BarTest::SetUp();
    // Window faces and the buttons' pictures (with their pressed looks).
    WriteSparseLibrary("Prguse_16", 400, {{120, {264, 241}}, {121, {60, 20}}, {122, {60, 20}}, {123, {60, 20}},
                                          {124, {60, 20}}, {125, {60, 20}}, {180, {628, 453}}, {204, {608, 327}},
                                          {372, {16, 16}}, {373, {16, 16}}, {396, {16, 16}}, {398, {16, 16}}});
    // Each entry is a picture's index followed by its width and height.
    WriteSparseLibrary("Prguse2_16", 520, {{160, {344, 419}}, {279, {16, 16}}, {501, {280, 240}}, {502, {80, 100}},
                                           {503, {80, 100}}, {504, {80, 100}}, {506, {80, 100}}, {508, {40, 20}},
                                           {510, {40, 20}}});
    WriteSparseLibrary("Prguse3_16", 640, {{423, {290, 24}}, {450, {40, 20}}, {452, {40, 20}}, {454, {40, 20}},
                                           {456, {40, 20}}, {458, {60, 20}}, {475, {208, 284}}, {478, {160, 180}},
                                           {481, {40, 20}}, {482, {40, 20}}, {483, {40, 20}}, {484, {50, 20}}, {485, {50, 20}}});
    // The libraries must be written before this call opens them.
    OpenAll();
    form = std::make_unique<TFrmDlg>(&dialogHost);
    form->FormCreate();
    AddSocialWindows(*form, requests);
    // Comes after AddSocialWindows, as only windows already on the form can be placed.
    form->PlaceGameWindows();
    clock_.Set(100000);
  }
  void TearDown() override {
    // The handler reads form through the captured this, so it has to go before the form does. A
    // token of 0 means that none was added.
    if (pump) app.RemovePumpHandler(pump);
    form.reset();
    // These lists are global and would otherwise carry their names into the next test.
    FriendList.clear();
    BlackList.clear();
    BarTest::TearDown();
  }

  // The next message boxes are answered in turn: the typed text and OK, or
  // Cancel for an answer of "\x1b".
  void Answer(std::vector<std::string> Inputs) {
    // Replaces answers left from an earlier call; it does not add to them.
    answers.assign(Inputs.begin(), Inputs.end());
    // One handler is enough for the whole test: a second would handle the same box again and use
    // up two answers for it.
    if (pump) return;
    pump = app.AddPumpHandler([this] {
      if (!form->DMsgDlg.Visible) return;
      boxes.push_back(form->MessageBoxText);
      // When the answers run out, a box gets an empty text and OK, so an unexpected one still
      // closes and shows up in boxes.
      const std::string input = answers.empty() ? std::string() : answers.front();
      if (!answers.empty()) answers.pop_front();
      if (input == "\x1b") {
        form->DMsgDlg.ModalResult = mrCancel;
      } else {
        form->MessageBoxEdit.SetText(input);
        form->DMsgDlg.ModalResult = mrOk;
      }
      form->DMsgDlg.SetVisible(false);
    });
  }
  // A left click at the centre of a widget, through the form's widgets.
  void Click(TDControl& c) {
    // Widgets keep positions relative to their parent, so the corner is converted to the screen
    // first. Buttons take their sizes in a Paint, so paint once before clicking one.
    const int x = c.ParentToScreenX(c.GLeft) + c.GWidth / 2;
    const int y = c.ParentToScreenY(c.GTop) + c.GHeight / 2;
    form->DBackground.MouseDown(plat::app::mbLeft, plat::app::ssLeft, x, y);
    form->DBackground.MouseUp(plat::app::mbLeft, 0, x, y);
  }
  // One frame of every shown window (pictures load and buttons take their sizes).
  void Paint() { form->DBackground.DirectPaint(Screen()); }

  plat::app::Application app;
  RecordingDialogHost dialogHost;
  // Declared before form and so destroyed after it, because the windows on the form send to this
  // object.
  RecordingSocialRequests requests;
  std::unique_ptr<TFrmDlg> form;
  std::deque<std::string> answers;
  std::vector<std::string> boxes;
  plat::app::Application::Token pump = 0;
};
