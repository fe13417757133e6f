#pragma once

// The in-game shop DShop: five tabs, a page of up to ten entries with their
// pictures, up to five special offers, the selected entry's animated picture
// and description, page arrows, buy, present, exchange and top-up buttons.
// The server sends the pages and the specials; purchases are answered with
// message boxes.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/widgets/d_button.h"
#include "client/widgets/d_window.h"
#include "client/windows/window_family.h"

class TDXTexture;
class TFrmDlg;
class ITradeRequests;

// One shop entry as the server sends it (389 bytes).
struct TShopItem {
  static constexpr std::size_t kSize = 389;
  std::array<uint8_t, kSize> Bytes{};

  std::string Name() const;
  uint16_t Look() const;
  uint16_t AltKind() const;   // byte 80
  int32_t Price() const;      // hundredths
  int32_t AltPrice() const;   // byte 87
  std::string Description() const;
  int32_t AnimFirst() const;
  int32_t AnimLast() const;
  std::string Subtitle() const;
};

class TShopWindow final : public TWindowFamily {
 public:
  TShopWindow(TFrmDlg& Form, ITradeRequests& Requests);
  ~TShopWindow() override;

  std::unique_ptr<TDWindow> DShop;
  std::array<TDButton*, 5> Tabs{};  // DShopDecorate .. DShopCapacity
  std::array<TDButton*, 10> DShopImg{};
  std::array<TDButton*, 5> DShopSpeciallyImg{};
  TDButton* DShopPrev = nullptr;
  TDButton* DShopNext = nullptr;
  TDButton* DShopBuy = nullptr;
  TDButton* DShopPresent = nullptr;
  TDButton* DShopClose1 = nullptr;
  TDButton* DShopClose = nullptr;
  TDButton* DGameGirdExchange = nullptr;
  TDButton* DInternet = nullptr;

  std::vector<TShopItem> ShopList;
  std::vector<TShopItem> ShopSpecials;
  int32_t ShopTab = 0;
  int32_t ShopPage = 0;
  int32_t ShopPageCount = 0;
  int32_t ShopSelected = -1;
  int32_t ShopSpecialSelected = -1;
  int32_t ShopAnimFrame = 0;
  uint32_t ShopAnimTick = 0;
  int32_t ShopAnimLast = 0;
  int32_t ShopExchangeValue = 0;

  // The bottom bar's button: toggled, the first tab opened when shown.
  void ToggleShopWindow();
  // The server's lists: "/"-separated encoded entries.
  void ShopPageReceived(int32_t PageCount, const std::string& Body);
  void ShopSpecialsReceived(const std::string& Body);

  // Published handlers.
  void DShopDirectPaint(TDXTexture* Surface);
  void DShopImg1DirectPaint(TDControl* Sender, TDXTexture* Surface);
  void DShopImg1Click(TDControl* Sender);
  void DShopSpeciallyImg1DirectPaint(TDControl* Sender, TDXTexture* Surface);
  void DShopSpeciallyImg1Click(TDControl* Sender);
  void DShopDecorateClick(TDControl* Sender);
  void DShopNextClick(TDControl* Sender);
  void DShopBuyClick();
  void DShopPresentClick();
  void DShopCloseClick();
  void DGameGirdExchangeDirectPaint(TDXTexture* Surface);
  void DGameGirdExchangeClick();
  void DInternetClick();
  void ShopStrWord(const std::string& Text, TDXTexture* Surface, int32_t X, int32_t Y);
  void ShopGifInfo(TDXTexture* Surface, int32_t X, int32_t Y, int32_t First, int32_t Last);

  // The lines ShopStrWord draws: "|"-separated, empty ones skipped.
  static std::vector<std::string> DescriptionLines(const std::string& Text);

 private:
  void ClearSelection();
  void StoreSelection(const TShopItem& Item);

  TFrmDlg& form_;
  ITradeRequests& requests_;
  std::vector<std::unique_ptr<TDButton>> buttons_;
};

// The entries of a "/"-separated list of encoded records.
std::vector<TShopItem> DecodeShopItems(const std::string& Body);
