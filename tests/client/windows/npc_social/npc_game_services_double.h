/*
 * Turns the windows' requests into short lines of text, so that a test can compare a whole
 * exchange, in order, with a list of strings. Message boxes are answered from a queue filled
 * beforehand, and their texts are kept apart from the requests. The drinking dialog is the
 * exception: it is carried out and leaves no line.
 */
#pragma once

// A recording double of what the quest log, treasure box, notes and
// drinking windows ask of the main window.

#include <deque>
#include <string>
#include <vector>

#include "client/state/client_globals.h"
#include "client/windows/npc_social/drink_window.h"
#include "client/windows/npc_social/npc_game_services.h"
#include "client/windows/npc_social/npc_game_windows.h"
#include "tests/client/windows/bar_fixture.h"

class RecordingNpcGameServices : public INpcGameServices {
 public:
  std::vector<std::string> sent;
  std::vector<std::string> boxes;
  std::deque<int> answers;  // results of the next boxes (1 when none)
  std::vector<ShownHint> hints;
  // Widening to long long prints the signed and 16-bit arguments alike as plain decimals, such as
  // -5 or 65535.
  static std::string N(long long v) { return std::to_string(v); }
  void SendQueryQuestPage(int32_t Page) override { sent.push_back("list " + N(Page)); }
  void SendQuestCommand(const std::string& Text, int32_t N_) override {
    // An empty text leaves no line at all, so a test sees it as no request. The number is written
    // before the text, the reverse of the parameters.
    if (!Text.empty()) sent.push_back("detail " + N(N_) + " " + Text);
  }
  void SendBoxOpen(int32_t BoxId, int32_t KeyId) override { sent.push_back("open " + N(BoxId) + " " + N(KeyId)); }
  void SendBoxSpin(uint16_t Param) override { sent.push_back("spin " + N(Param)); }
  void SendBoxTake(int32_t Recog, uint16_t Param) override { sent.push_back("take " + N(Recog) + " " + N(Param)); }
  void SendBoxRandom(int32_t Recog, uint16_t Param, uint16_t Tag) override {
    sent.push_back("random " + N(Recog) + " " + N(Param) + " " + N(Tag));
  }
  void SendMerchantDlgSelect(int32_t MerchantId, const std::string& Command) override {
    sent.push_back("select " + N(MerchantId) + " " + Command);
  }
  void SendDrinkChoice(int32_t MerchantId, const std::string& Command) override {
    sent.push_back("choice " + N(MerchantId) + " " + Command);
  }
  void SendPlayFist(int32_t MerchantId, uint16_t Fist) override { sent.push_back("fist " + N(MerchantId) + " " + N(Fist)); }
  void SendDrink(int32_t MerchantId, uint16_t Target, uint16_t Flag) override {
    sent.push_back("drink " + N(MerchantId) + " " + N(Target) + " " + N(Flag));
  }
  void SendPleaseDrink(int32_t MerchantId, int32_t First, int32_t Second) override {
    sent.push_back("please " + N(MerchantId) + " " + N(First) + " " + N(Second));
  }
  void OpenDrinkDialog(int32_t MerchantId, int32_t Kind, const std::string& Text) override {
    // Works on global state, and the check lets it run where no drinking window is registered.
    CurMerchantId = MerchantId;
    if (NpcGameWindows.Drink) NpcGameWindows.Drink->SetDrinkNpcText(Kind, Text);
  }
  int RunMessageBox(const std::string& Text, int) override {
    boxes.push_back(Text);
    // Answers are used from the front: with 2 queued, the first box returns 2 and later ones 1.
    if (answers.empty()) return 1;
    const int a = answers.front();
    answers.pop_front();
    return a;
  }
  void ShowHintText(int32_t X, int32_t Y, const std::string& Text, uint32_t Color, bool DrawUp, int32_t Kind) override {
    hints.push_back({X, Y, Text, Color, DrawUp, Kind});
  }
  // After this, hints holds only what is shown from here on.
  void ClearHintText() override { hints.clear(); }
};

