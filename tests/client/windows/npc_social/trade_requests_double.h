/*
 * Stands in for the requests the trade windows make and turns each outgoing call into one line of
 * text, a keyword followed by its arguments. All lines go into one list in call order, so a test
 * can compare both content and sequence. The calls that ask for a value record nothing and answer
 * from fields the test sets, or with a fixed name.
 */
#pragma once

// A recording double of the trade, stall, consignment and shop windows'
// requests.

#include <map>
#include <string>
#include <vector>

#include "client/state/item_record.h"
#include "client/windows/npc_social/trade_requests.h"

class RecordingTradeRequests : public ITradeRequests {
 public:
  // Nothing here empties the list; a test clears it itself when it wants to see only the later
  // calls.
  std::vector<std::string> sent;
  std::map<int32_t, std::string> stallTitles;
  std::string url;
  // The wide parameter takes every integer type used below without loss and prints small ones as
  // digits.
  static std::string N(long long v) { return std::to_string(v); }
  // An item reads as make index, then name: index 11 named 木剑 gives "11 木剑".
  static std::string I(const TGameItem& i) { return N(i.MakeIndex) + " " + ItemName(i); }
  void SendAddDealItem(const TGameItem& Item) override { sent.push_back("dealadd " + I(Item)); }
  void SendDelDealItem(const TGameItem& Item) override { sent.push_back("dealdel " + I(Item)); }
  void SendDealGold(int32_t Amount) override { sent.push_back("dealgold " + N(Amount)); }
  void SendDealEnd() override { sent.push_back("dealend"); }
  void SendDealCancel() override { sent.push_back("dealcancel"); }
  // The numbers follow the item as price, slot and currency: 100, 2 and 1 end the line with "100 2
  // 1".
  void SendAddStallItem(const TGameItem& Item, int32_t Price, int32_t Slot, uint16_t Currency) override {
    sent.push_back("stalladd " + I(Item) + " " + N(Price) + " " + N(Slot) + " " + N(Currency));
  }
  void SendDelStallItem(const TGameItem& Item) override { sent.push_back("stalldel " + I(Item)); }
  void SendStallClose(uint16_t Code) override { sent.push_back("stallclose " + N(Code)); }
  void SendOpenStall(const std::string& Title) override { sent.push_back("stallopen " + Title); }
  void SendBuyStallItem(const TGameItem& Item, int32_t OwnerId) override {
    sent.push_back("stallbuy " + I(Item) + " " + N(OwnerId));
  }
  void SendAddSellOffItem(const TGameItem& Item) override { sent.push_back("selloffadd " + I(Item)); }
  void SendDelSellOffItem(const TGameItem& Item) override { sent.push_back("selloffdel " + I(Item)); }
  void SendSellOffEnd(int32_t Yuanbao, uint16_t Diamonds, const std::string& Buyer) override {
    sent.push_back("selloffend " + N(Yuanbao) + " " + N(Diamonds) + " " + Buyer);
  }
  void SendSellOffCancel() override { sent.push_back("selloffcancel"); }
  void SendSellOffListCancel() override { sent.push_back("listcancel"); }
  void SendSellOffBuyCancel(const std::string& Seller) override { sent.push_back("buycancel " + Seller); }
  void SendSellOffBuy(const std::string& Seller) override { sent.push_back("buy " + Seller); }
  void SendQueryShopPage(int32_t Page, int32_t Tab) override { sent.push_back("page " + N(Page) + " " + N(Tab)); }
  // The flag changes the keyword instead of adding an argument, so a count of 2 gives "shopbuyuse
  // 2 " or "shopbuy 2 " before the name.
  void SendShopBuy(int32_t Count, const std::string& Name, bool UseAtOnce) override {
    sent.push_back(std::string(UseAtOnce ? "shopbuyuse " : "shopbuy ") + N(Count) + " " + Name);
  }
  void SendShopPresent(const std::string& Name, const std::string& Receiver, const std::string& Sender) override {
    sent.push_back("present " + Name + " " + Receiver + " " + Sender);
  }
  void SendShopExchange(int32_t Value) override { sent.push_back("exchange " + N(Value)); }
  std::string CharName() override { return "我自己"; }
  std::string ActorStallTitle(int32_t Id) override {
    // Uses find, so asking for an unknown id yields an empty title and adds no entry to the map.
    auto it = stallTitles.find(Id);
    return it == stallTitles.end() ? std::string() : it->second;
  }
  // Sounds share the list with the requests, so a test comparing the whole list has to expect them
  // in their place.
  void PlaySound(int32_t Index) override { sent.push_back("sound " + N(Index)); }
  std::string TopUpUrl() override { return url; }
  void ShowUrl(const std::string& Url) override { sent.push_back("url " + Url); }
};
