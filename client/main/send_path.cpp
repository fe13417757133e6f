// Packet framing: every request leaves through SendSocketText.

#include "client/main/main_window.h"
#include "shared/delphi/format.h"

uint8_t SendDigit = 1;

namespace {

// The gates whose requests can be made before their connection is: the
// start logo goes whenever the player clicks it, and the selection scene
// shows before the selection gate is joined again after a logout. A game
// gate begins with the run-login and is told nothing made before it: those
// requests were the selection scene's or the old gate's.
bool HoldsEarlyRequests(uint8_t Stage) { return Stage == 0 || Stage == 2; }

}  // namespace

void TfrmMain::SendSocketText(const std::string& Payload) {
  if (!GameSocket.Connected()) {
    if (GameSocket.Active() && HoldsEarlyRequests(ConnectionStage)) heldRequests_.push_back(Payload);
    return;
  }
  std::string frame;
  frame.reserve(Payload.size() + 3);
  frame += '#';
  frame += static_cast<char>('0' + SendDigit);
  frame += Payload;
  frame += '!';
  GameSocket.SendText(frame);
  SendDigit = SendDigit >= 9 ? 1 : SendDigit + 1;
}

void TfrmMain::SendHeldRequests() {
  std::vector<std::string> held;
  held.swap(heldRequests_);
  for (const std::string& payload : held) SendSocketText(payload);
}

void TfrmMain::SendDefMsg(uint16_t Ident, int32_t Recog, uint16_t Param, uint16_t Tag, uint16_t Series) {
  SendSocketText(EncodeMessageHeader(MakeMessageHeader(Ident, Recog, Param, Tag, Series)));
}

void TfrmMain::SendMsgText(const TMessageHeader& Msg, const std::string& Body) {
  SendSocketText(EncodeMessageHeader(Msg) + EncodeString(Body));
}

std::string TfrmMain::RunLoginText() const {
  return Format("**%s/%s/%d/%s", {LoginId, CharName, Certification, ClientIdent});
}

void TfrmMain::SendRunLogin() { SendSocketText(EncodeString(RunLoginText())); }
