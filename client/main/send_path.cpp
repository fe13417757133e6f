// Packet framing: every request leaves through SendSocketText.

#include "client/main/main_window.h"
#include "shared/delphi/format.h"

uint8_t SendDigit = 1;

void TfrmMain::SendSocketText(const std::string& Payload) {
  if (!GameSocket.Connected()) return;
  std::string frame;
  frame.reserve(Payload.size() + 3);
  frame += '#';
  frame += static_cast<char>('0' + SendDigit);
  frame += Payload;
  frame += '!';
  GameSocket.SendText(frame);
  SendDigit = SendDigit >= 9 ? 1 : SendDigit + 1;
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
