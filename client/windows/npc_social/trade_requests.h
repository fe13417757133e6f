#pragma once

// What the trade, stall, consignment and shop windows need of the main
// window: its request senders (the windows never build wire text), the
// player's name, the sound list and the browser. The main window implements
// it over its senders; tests with a recording double.

#include <cstdint>
#include <string>

#include "client/state/item_record.h"

class ITradeRequests {
 public:
  virtual ~ITradeRequests() = default;
  // Trade: CS_DEAL_ADD_ITEM 1026 / CS_DEAL_DEL_ITEM 1027 (Recog the id, the
  // name as body), CS_DEAL_GOLD 1029 (Recog the amount), CS_DEAL_CONFIRM
  // 1030, CS_DEAL_CANCEL 1028.
  virtual void SendAddDealItem(const TGameItem& Item) = 0;
  virtual void SendDelDealItem(const TGameItem& Item) = 0;
  virtual void SendDealGold(int32_t Amount) = 0;
  virtual void SendDealEnd() = 0;
  virtual void SendDealCancel() = 0;
  // Stalls: CS_STALL_ADD_ITEM 20226 (Recog the id, Param the slot, Tag the
  // currency, "name/price" as body), CS_STALL_DEL_ITEM 20231, CS_STALL_CLOSE
  // 20236 (Param the code), CS_STALL_OPEN 20239 (the title), CS_STALL_BUY
  // 20247 (Recog the id, "name/owner" as body).
  virtual void SendAddStallItem(const TGameItem& Item, int32_t Price, int32_t Slot, uint16_t Currency) = 0;
  virtual void SendDelStallItem(const TGameItem& Item) = 0;
  virtual void SendStallClose(uint16_t Code) = 0;
  virtual void SendOpenStall(const std::string& Title) = 0;
  virtual void SendBuyStallItem(const TGameItem& Item, int32_t OwnerId) = 0;
  // Consignment: CS_SELLOFF_ADD_ITEM 23002, CS_SELLOFF_DEL_ITEM 23007,
  // CS_SELLOFF_END 23015 (Recog yuanbao, Param diamonds, Tag $FFFF, the
  // buyer), CS_SELLOFF_CANCEL 23012, CS_SELLOFF_LIST_CANCEL 23024,
  // CS_SELLOFF_BUY_CANCEL 23025 and CS_SELLOFF_BUY 23026 (the seller).
  virtual void SendAddSellOffItem(const TGameItem& Item) = 0;
  virtual void SendDelSellOffItem(const TGameItem& Item) = 0;
  virtual void SendSellOffEnd(int32_t Yuanbao, uint16_t Diamonds, const std::string& Buyer) = 0;
  virtual void SendSellOffCancel() = 0;
  virtual void SendSellOffListCancel() = 0;
  virtual void SendSellOffBuyCancel(const std::string& Seller) = 0;
  virtual void SendSellOffBuy(const std::string& Seller) = 0;
  // Shop: CS_QUERY_SHOP_PAGE 9000 (Param the page, Tag the tab),
  // CS_SHOP_BUY 9002 / CS_SHOP_BUY_USE 9009 (Param the count, the name),
  // CS_SHOP_PRESENT 9006 (each part encoded alone, "/" plain), CS_EXCHANGE
  // 20043 (Param the number).
  virtual void SendQueryShopPage(int32_t Page, int32_t Tab) = 0;
  virtual void SendShopBuy(int32_t Count, const std::string& Name, bool UseAtOnce) = 0;
  virtual void SendShopPresent(const std::string& Name, const std::string& Receiver, const std::string& Sender) = 0;
  virtual void SendShopExchange(int32_t Value) = 0;

  // The player's character name.
  virtual std::string CharName() = 0;
  // The stall title of the actor of Id; empty when he is not in view or has no stall.
  virtual std::string ActorStallTitle(int32_t Id) = 0;
  // A sound of the sound list.
  virtual void PlaySound(int32_t Index) = 0;
  // The top-up page's address (empty: none) and a page in the browser window.
  virtual std::string TopUpUrl() = 0;
  virtual void ShowUrl(const std::string& Url) = 0;
};
