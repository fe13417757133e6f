/*
 * Lets tests drive the server message code without a real window, gate or actors. FakeDispatchHost
 * plays both the main window and its forms, and hands out a FakeActors that writes to the same
 * log, so the order between actor calls and window calls can be checked. Widget state goes into
 * maps instead of the log, and a test presets the plain fields before it decodes a packet. Frame
 * and Packet build the text the dispatcher reads, while ResetDispatchGlobals and FakePlayerActor
 * set which phase, login or game, the globals stand for.
 */
#pragma once

// A recording stand-in for the main window: every call is logged as a line
// of text; queries answer from plain fields.

#include <map>
#include <string>
#include <vector>

#include "client/main/dispatch_host.h"
#include "client/main/packet_intake.h"
#include "client/main/server_dispatch.h"
#include "client/state/client_globals.h"
#include "client/state/server_config.h"

// Log has to be set before a logging method is called, as the pointer starts out null;
// FakeDispatchHost does this in its constructor.
class FakeActors : public IActorRouter {
 public:
  std::vector<std::string>* Log = nullptr;
  // Id 0 stands for no actor; other ids count as present, so a test needs no setup to address one.
  bool HasActor(int32_t Id) override { return Id != 0; }
  // Logs as "SendMsg ident id x,y,dir state". The unnamed parameters, the feature and the text
  // leave no trace, so a test cannot check them here.
  void SendMsg(int32_t Ident, int32_t Id, int32_t X, int32_t Y, int32_t Dir, int32_t, int32_t State,
               const TFeature&, std::string_view) override {
    Log->push_back("SendMsg " + std::to_string(Ident) + " " + std::to_string(Id) + " " + std::to_string(X) + "," +
                   std::to_string(Y) + "," + std::to_string(Dir) + " " + std::to_string(State));
  }
  // The id comes first in the call but the ident comes first in the log line, to match the form of
  // SendMsg.
  void QueueMsg(int32_t Id, int32_t Ident, int32_t, int32_t, int32_t, int32_t, int32_t, std::string_view, int32_t,
                const TFeature&) override {
    Log->push_back("QueueMsg " + std::to_string(Ident) + " " + std::to_string(Id));
  }
  void SetSpeech(int32_t Id, const std::string& Text) override {
    Log->push_back("SetSpeech " + std::to_string(Id) + " " + Text);
  }
};

class FakeDispatchHost : public IDispatchHost, public IServerForms {
 public:
  // The router gets the address of this object's own log. A copy of the host would still log its
  // actor calls into the first one.
  FakeDispatchHost() { actors.Log = &log; }

  std::vector<std::string> log;
  FakeActors actors;
  int sellMode = 0;
  // SendQueryChr lines end in this page, as in "SendQueryChr 0 2".
  int charPage = 2;
  // Shows up inside the refusal text for an account name that is already taken.
  std::string typedId = "abc";
  // Reads go through operator[], which adds a hidden entry for a widget not seen before, so the
  // size of the map counts widgets that were queried as well as set.
  std::map<TServerWidget, bool> visible;
  std::map<TServerWidget, std::string> hints;
  std::map<TServerWidget, std::pair<int, int>> pos;
  // Nonzero means the activity bar is folded, and a settings message then leaves the activity
  // buttons as they are.
  int activities0Tag = 0;
  bool assistantLoaded = false;
  bool assistantAllowsGroup = false;

  void Add(const std::string& s) { log.push_back(s); }
  static std::string Num(long long v) { return std::to_string(v); }

  IActorRouter& Actors() override { return actors; }
  void ClearActionLock() override { Add("ClearActionLock"); }
  void MoveFailed() override { Add("MoveFailed"); }
  void SetPlayerDigPending() override { Add("Dig"); }
  int SellDlgMode() override { return sellMode; }
  void SendQuerySellPrice(int32_t M, int32_t I, const std::string& N) override {
    Add("SellPrice " + Num(M) + " " + Num(I) + " " + N);
  }
  void SendQueryRepairCost(int32_t M, int32_t I, const std::string& N) override {
    Add("RepairCost " + Num(M) + " " + Num(I) + " " + N);
  }
  void ClearOtherActors() override { Add("ClearOtherActors"); }
  void EnableWaitMsgTimer() override { Add("WaitMsgTimer"); }
  // Logs the button value before the text, as in "Box 4 text", and answers 1 whatever the buttons
  // are.
  int RunMessageBox(const std::string& Text, int Buttons) override {
    Add("Box " + Num(Buttons) + " " + Text);
    return 1;
  }
  void ClientGetLoginAccepted(const TMessageHeader& M, std::string_view B) override {
    Add("LoginAccepted " + Num(M.Series) + " " + std::string(B));
  }
  void ClientChgPasswdFail(int32_t C) override { Add("ChgPasswdFail " + Num(C)); }
  void ClientGetCharacterPage(const TMessageHeader& M, std::string_view B) override {
    Add("CharacterPage " + Num(M.Recog) + " " + std::string(B));
  }
  void SendQueryChr(int S, int P) override { Add("SendQueryChr " + Num(S) + " " + Num(P)); }
  int CharListPage() override { return charPage; }
  void ClientNewChrFail(int32_t C) override { Add("NewChrFail " + Num(C)); }
  void ClientGetGameGate(std::string_view B) override { Add("GameGate " + std::string(B)); }
  void ReturnToServerSelection() override { Add("ReturnToServerSelection"); }
  void ClientQueryChrFail(uint16_t S) override { Add("QueryChrFail " + Num(S)); }
  void ClientGetPaidTime(const TMessageHeader& M) override {
    Add("PaidTime " + Num(M.Recog) + " " + Num(M.Param) + " " + Num(M.Tag));
  }
  void ClientGetSelectionGate(std::string_view B) override { Add("SelectionGate " + std::string(B)); }
  void ClientGetAccountRecord(std::string_view B) override { Add("AccountRecord " + std::string(B)); }
  void ClientGetReceiveDelChrs(std::string_view B, int32_t C) override {
    Add("DelChrs " + Num(C) + " " + std::string(B));
  }
  void ClientGetRandomCode(std::string_view B) override { Add("RandomCode " + std::string(B)); }
  void ClearCheckCodePicture() override { Add("ClearCheckCodePicture"); }
  void ShowLoginEdits() override { Add("ShowLoginEdits"); }
  void OpenUpdateAccount(bool U) override { Add(std::string("OpenUpdateAccount ") + (U ? "1" : "0")); }
  std::string NewAccountTypedId() override { return typedId; }
  // The host is its own forms object, so window calls and form calls share one log and one set of
  // fields.
  IServerForms& Forms() override { return *this; }
  // Not logged, so tests can compare the whole log without listing widget changes.
  void SetWidgetVisible(TServerWidget W, bool V) override { visible[W] = V; }
  bool WidgetVisible(TServerWidget W) override { return visible[W]; }
  int WidgetLeft(TServerWidget W) override { return pos[W].first; }
  int WidgetTop(TServerWidget W) override { return pos[W].second; }
  int WidgetTag(TServerWidget W) override { return W == TServerWidget::DActivities0 ? activities0Tag : 0; }
  void MoveWidget(TServerWidget W, int L, int T) override { pos[W] = {L, T}; }
  void SetWidgetHint(TServerWidget W, const std::string& H) override { hints[W] = H; }
  void RelayoutActivityBar() override { Add("RelayoutActivityBar"); }
  // Right-aligned positions in the tests are worked out from this width, such as 1024 - 248 = 776.
  int GameScreenWidth() override { return 1024; }
  bool AssistantSettingsLoaded() override { return assistantLoaded; }
  // Sets the flag that AssistantSettingsLoaded answers from, so a second settings message finds
  // the assistant already loaded.
  void LoadAssistantSettings() override {
    Add("LoadAssistantSettings");
    assistantLoaded = true;
  }
  void LoadItemFilter() override { Add("LoadItemFilter"); }
  void ApplyAssistantSettings() override { Add("ApplyAssistantSettings"); }
  bool AssistantAllowsGroup() override { return assistantAllowsGroup; }
  void SetAllowGroup() override { Add("SetAllowGroup"); }
  void SendGroupPermission(int P) override { Add("GroupPermission " + Num(P)); }
  void ClientGetSwitchGate(std::string_view B) override { Add("SwitchGate " + std::string(B)); }
  void TogglePasswordEntry() override { Add("TogglePasswordEntry"); }
  void ClientGetRefillTable(std::string_view B) override { Add("RefillTable " + std::string(B)); }
  void ClientAutoGoto(const TMessageHeader& M, std::string_view B) override {
    Add("AutoGoto " + Num(M.Param) + "," + Num(M.Tag) + " " + std::string(B));
  }
};

// A stand-in for the player's actor: only its address is used.
inline TActor* FakePlayerActor() {
  // Static storage gives the same non-null address on each call. The bytes hold no actor, so
  // nothing may be read or called through the pointer.
  alignas(16) static unsigned char storage[16];
  return reinterpret_cast<TActor*>(storage);
}

// Puts the intake and dispatch globals back to their start values.
inline void ResetDispatchGlobals() {
  // DispatchTest calls this before and after each test, because these globals outlive the fixture.
  IntakeBusy = 0;
  DecodeHeld = 0;
  MapChangePending = 0;
  FireArmTick = 0;
  for (uint8_t& f : SpecialHitArmed) f = 0;
  // A null player puts the dispatcher back in its login phase.
  PlayerActor = nullptr;
  ResetServerConfig();
}

// "#" + encoded header + body + "!".
inline std::string Frame(uint16_t ident, int32_t recog = 0, uint16_t param = 0, uint16_t tag = 0,
                         uint16_t series = 0, std::string_view body = {}) {
  // Only the header is encoded here; a body that needs encoding must be passed in already encoded.
  return "#" + EncodeMessageHeader(MakeMessageHeader(ident, recog, param, tag, series)) + std::string(body) + "!";
}
// The packet of a frame (without "#" and "!").
inline std::string Packet(uint16_t ident, int32_t recog = 0, uint16_t param = 0, uint16_t tag = 0,
                          uint16_t series = 0, std::string_view body = {}) {
  std::string f = Frame(ident, recog, param, tag, series, body);
  // Cuts one character from each end: a frame without a body has 18 characters and leaves a packet
  // of 16.
  return f.substr(1, f.size() - 2);
}
