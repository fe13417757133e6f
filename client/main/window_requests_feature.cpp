/*
 * Relays the feature windows' requests to the main window with their arguments unchanged and in
 * the same order.
 */
#include "client/main/window_requests_feature.h"

#include "client/main/main_window.h"

void TFeatureRequests::SendSay(const std::string& Text) { main_.SendSay(Text); }
void TFeatureRequests::SendDaysItem(int32_t Mode, const std::string& Text) { main_.SendDaysItem(Mode, Text); }
void TFeatureRequests::SendFitInto(const std::string& Text, uint16_t Mode) { main_.SendFitInto(Text, Mode); }
void TFeatureRequests::SendMosaic(const std::string& Text) { main_.SendMosaic(Text); }
void TFeatureRequests::SendStartAuction(const std::string& Text, int32_t StartPrice, int32_t BuyoutPrice) {
  main_.SendStartAuction(Text, StartPrice, BuyoutPrice);
}
// The caller supplies the identifier and the four header fields, so a new message without text
// needs no new method here.
void TFeatureRequests::SendDefMsg(uint16_t Ident, int32_t Recog, uint16_t Param, uint16_t Tag, uint16_t Series) {
  main_.SendDefMsg(Ident, Recog, Param, Tag, Series);
}
