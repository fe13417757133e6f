/*
 * Fills in the messages and rules that the script tables are made of; the form chosen here decides
 * how the body is later encoded and framed.
 */
#include "tests/support/gate_script.h"

namespace test_support {

ServerMessage HeaderMsg(uint16_t ident, int32_t recog, uint16_t param, uint16_t tag, uint16_t series) {
  ServerMessage m;
  m.header = MakeMessageHeader(ident, recog, param, tag, series);
  return m;
}

ServerMessage TextMsg(uint16_t ident, std::string text, int32_t recog, uint16_t param, uint16_t tag,
                      uint16_t series) {
  ServerMessage m = HeaderMsg(ident, recog, param, tag, series);
  m.form = BodyForm::Text;
  m.body = std::move(text);
  return m;
}

// The body must already be encoded, unlike that of TextMsg, which is encoded when put on the wire.
ServerMessage RawMsg(uint16_t ident, std::string body, int32_t recog, uint16_t param, uint16_t tag,
                     uint16_t series) {
  ServerMessage m = HeaderMsg(ident, recog, param, tag, series);
  m.form = BodyForm::Raw;
  m.body = std::move(body);
  return m;
}

// record_size stays 0 here, so a RecordList message needs it set afterwards, as RecordListMsg
// does.
ServerMessage BytesMsg(BodyForm form, uint16_t ident, std::string bytes, int32_t recog, uint16_t param,
                       uint16_t tag, uint16_t series) {
  ServerMessage m = HeaderMsg(ident, recog, param, tag, series);
  m.form = form;
  m.body = std::move(bytes);
  return m;
}

ServerMessage ActionResult(std::string keyword) {
  ServerMessage m;
  m.form = BodyForm::Short;
  m.body = "+" + std::move(keyword);
  return m;
}

// Conditions left unset match anything, so add them to the returned rule or it catches every
// message with this ident.
GateRule When(Gate gate, uint16_t ident, std::vector<ServerMessage> answers) {
  GateRule r;
  r.gate = gate;
  r.ident = ident;
  r.answers = std::move(answers);
  return r;
}

ServerMessage KeepAliveMsg() {
  ServerMessage m;
  m.form = BodyForm::KeepAlive;
  return m;
}

}  // namespace test_support
