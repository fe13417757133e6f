// The client's requests: one sender per request.

#include "client/main/client_idents.h"
#include "client/main/main_window.h"

void TfrmMain::SendQueryChr(uint16_t Series, uint16_t Page) {
  SendMsgText(MakeMessageHeader(CS_CHARACTER_PAGE, 0, 0, Page, Series), LoginId + "/" + std::to_string(Certification));
}
