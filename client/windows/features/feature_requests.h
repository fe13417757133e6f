#pragma once

// The requests of the feature windows, sent through the main window's
// senders (the windows never build wire text). The main window implements it
// and installs it as FeatureRequestsHost; tests install a recording double.

#include <cstdint>
#include <string>

class IFeatureRequests {
 public:
  virtual ~IFeatureRequests() = default;
  // A chat line (CS_CHAT).
  virtual void SendSay(const std::string& Text) = 0;
  // CS_DAYS_ITEMS: Recog the refine mode, the body the six ids.
  virtual void SendDaysItem(int32_t Mode, const std::string& Text) = 0;
  // CS_FITINTO: Param the merge mode, the body the three ids.
  virtual void SendFitInto(const std::string& Text, uint16_t Mode) = 0;
  // CS_MOSAIC: the body the eight ids.
  virtual void SendMosaic(const std::string& Text) = 0;
  // CS_AUCTION_LIST_ITEM: Recog the start price, Param and Tag the low and
  // high words of the buy-out price, the body the item's id.
  virtual void SendStartAuction(const std::string& Text, int32_t StartPrice, int32_t BuyoutPrice) = 0;
  // A header-only request.
  virtual void SendDefMsg(uint16_t Ident, int32_t Recog, uint16_t Param, uint16_t Tag, uint16_t Series) = 0;
};

// The main window's senders; nullptr while there is none (nothing is sent).
extern IFeatureRequests* FeatureRequestsHost;

// Client request identifiers the feature windows name.
namespace feature_ident {
inline constexpr uint16_t CS_PET_PICKUP = 20628;
inline constexpr uint16_t CS_PET_FEED = 20634;
inline constexpr uint16_t CS_AUCTION_MARKET = 20635;
inline constexpr uint16_t CS_AUCTION_MY_ITEMS = 20636;
inline constexpr uint16_t CS_AUCTION_BUY = 20644;
}  // namespace feature_ident
