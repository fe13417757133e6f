/*
 * Stands in for the pregame senders, so that a test can drive a scene and read back what it asked
 * for. Sends end up as strings in one log, in call order; an account record is also copied byte
 * for byte, since its text would not show in the log. A message box returns at once with an answer
 * the test queued beforehand. The fields are public so that tests can preset, read and clear them
 * between steps.
 */
#pragma once

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "client/scenes/pregame_requests.h"

// The main window's senders as a log of calls ("SendLogin demo/demo123"),
// message boxes answered from a queue (OK when it is empty).
class RecordingPregameRequests final : public IPregameRequests {
 public:
  void SendLogin(const std::string& Id, std::string Password) override { Log("SendLogin " + Id + "/" + Password); }
  void SendNewAccount(const uint8_t (&Record)[156]) override { Keep("SendNewAccount", Record); }
  void SendUpdateAccount(const uint8_t (&Record)[156]) override { Keep("SendUpdateAccount", Record); }
  void SendChangePassword(const std::string& Id, std::string Old, std::string New) override {
    Log("SendChangePassword " + Id + "\t" + Old + "\t" + New);
  }
  void SendLogoClick() override { Log("SendLogoClick"); }
  void SendCheckNum(const std::string& Code) override { Log("SendCheckNum " + Code); }
  void SendChangeCheckNum() override { Log("SendChangeCheckNum"); }
  void SendSelChr(const std::string& Name) override { Log("SendSelChr " + Name); }
  void SendNewChr(const std::string& Name, const std::string& Hair, const std::string& Job,
                  const std::string& Sex) override {
    Log("SendNewChr " + Name + "/" + Hair + "/" + Job + "/" + Sex);
  }
  void SendDelChr(const std::string& Name) override { Log("SendDelChr " + Name); }
  void SendQueryDelChr() override { Log("SendQueryDelChr"); }
  void SendResDelChr(const std::string& Name) override { Log("SendResDelChr " + Name); }
  void SendQueryChr(uint16_t Page) override {
    // Kept so that CharPage answers with the page last asked for.
    page = Page;
    Log("SendQueryChr " + std::to_string(Page));
  }
  int CharPage() override { return page; }
  int CharPageCount() override { return pageCount; }
  int RunMessageBox(const std::string& Text, int Buttons) override {
    boxes.push_back(Text);
    boxButtons.push_back(Buttons);
    // One answer is used up per box: with {7, 6} queued, the first box returns 7, the second 6 and
    // a third kAnswerOk.
    if (answers.empty()) return kAnswerOk;
    const int a = answers.front();
    answers.pop_front();
    return a;
  }
  void Beep() override { ++beeps; }
  void CloseMainWindow() override { Log("CloseMainWindow"); }

  std::vector<std::string> calls;
  std::vector<std::string> boxes;
  std::vector<int> boxButtons;
  std::deque<int> answers;
  uint8_t record[156] = {};
  int beeps = 0;
  int page = 1;
  int pageCount = 1;

 private:
  void Log(std::string S) { calls.push_back(std::move(S)); }
  // The array reference fixes the source at 156 bytes, so sizeof record can't read past it. A
  // second record overwrites the first.
  void Keep(const char* What, const uint8_t (&Record)[156]) {
    std::memcpy(record, Record, sizeof record);
    Log(What);
  }
};
