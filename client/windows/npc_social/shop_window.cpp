/*
 * Shows the shop: pages of up to ten entries under five tabs, five specials, and buttons for
 * buying, giving and exchanging. A tab or page click empties ShopList and asks the server for a
 * page; ShopPageReceived and ShopSpecialsReceived decode the answers. A click on an entry sets one
 * of ShopSelected and ShopSpecialSelected and resets the other. Painting then copies the selected
 * entry's name, look and prices into the form, where the buy and present handlers pick up the
 * name, so these handlers depend on a paint after the click.
 */
#include "client/windows/npc_social/shop_window.h"

#include <algorithm>
#include <cstring>

#include "client/engine/dx_image_texture.h"
#include "client/engine/dx_texture.h"
#include "client/engine/effect_drawing.h"
#include "client/state/client_globals.h"
#include "client/state/library_table.h"
#include "client/state/short_string.h"
#include "client/state/text_lines.h"
#include "client/widgets/colors.h"
#include "client/widgets/widget_host.h"
#include "client/windows/frm_dlg.h"
#include "client/windows/msg_dlg_buttons.h"
#include "client/windows/npc_social/social_widgets.h"
#include "client/windows/npc_social/trade_requests.h"
#include "client/windows/npc_social/trade_windows.h"
#include "platform/clock/clock.h"
#include "client/engine/debug_out.h"
#include "shared/message_codec.h"
#include "shared/number_helpers.h"
#include "shared/string_helpers.h"

namespace {

constexpr int32_t L = 170;
constexpr int32_t T = 10;
constexpr int32_t kStillPicture = 380;


// Copies out a short string field of at most N characters; the caller has to keep At plus the
// field's size within kSize.
template <std::size_t N>
std::string Short(const std::array<uint8_t, TShopItem::kSize>& B, std::size_t At) {
  TShortString<N> s;
  std::memcpy(&s, B.data() + At, sizeof s);
  return s.Str();
}

// A copy rather than a cast, since fields such as AltPrice at byte 87 are not aligned.
template <class T>
T Read(const std::array<uint8_t, TShopItem::kSize>& B, std::size_t At) {
  T v{};
  std::memcpy(&v, B.data() + At, sizeof v);
  return v;
}

THGImages* Effect() { return SocialLib(LibraryId::Effect); }

}  // namespace

std::string TShopItem::Name() const { return Short<14>(Bytes, 0); }
uint16_t TShopItem::Look() const { return Read<uint16_t>(Bytes, 24); }
uint16_t TShopItem::AltKind() const { return Read<uint16_t>(Bytes, 80); }
int32_t TShopItem::Price() const { return Read<int32_t>(Bytes, 82); }
int32_t TShopItem::AltPrice() const { return Read<int32_t>(Bytes, 87); }
std::string TShopItem::Description() const {
  // The text ends at the first zero byte or after 201 bytes; strnlen keeps a full field without a
  // zero from running into the next one.
  const char* p = reinterpret_cast<const char*>(Bytes.data() + 153);
  return std::string(p, strnlen(p, 201));
}
// The picture numbers travel as text of up to five characters; text that is no number gives 0,
// which for AnimLast means the still picture.
int32_t TShopItem::AnimFirst() const { return ParseIntDef(Short<5>(Bytes, 356), 0); }
int32_t TShopItem::AnimLast() const { return ParseIntDef(Short<5>(Bytes, 362), 0); }
std::string TShopItem::Subtitle() const { return Short<20>(Bytes, 368); }

// Splits Body at slashes and decodes each token into one fixed-size record. An empty token ends
// the loop; a token shorter than the encoded length of a full record is logged and dropped, and
// the ones after it are still read.
std::vector<TShopItem> DecodeShopItems(const std::string& Body) {
  std::vector<TShopItem> out;
  std::string rest = Body, token;
  while (!rest.empty()) {
    rest = SplitToken(rest, token, "/");
    if (token.empty()) break;
    TShopItem item;
    DecodeBuffer(token, item.Bytes.data(), static_cast<int32_t>(item.Bytes.size()));
    if (token.size() < EncodedLength(item.Bytes.size())) {
      DebugOut("DecodeShopItems: record cut short, dropped");
      continue;
    }
    out.push_back(item);
  }
  return out;
}

// Builds the window; buttons_ owns the buttons, and the arrays and pointers refer to them. Tags
// link buttons to data: 0 to 4 for tabs, 0 to 9 for page entries, 10 to 14 for specials.
TShopWindow::TShopWindow(TFrmDlg& Form, ITradeRequests& Requests) : form_(Form), requests_(Requests) {
  using P = TFrmDlg::TButtonPainter;
  DShop = std::make_unique<TDWindow>();
  TDWindow& w = *DShop;
  w.Name = "DShop";
  w.SetCaption("商铺");
  w.Visible = false;
  w.GWidth = 628;
  w.GHeight = 404;
  w.SetDParent(&Form.DBackground);
  w.OnDirectPaint = [this](TDControl*, TDXTexture* d) { DShopDirectPaint(d); };

  const char* tabNames[] = {"DShopDecorate", "DShopSupplies", "DshopStrengthen", "DShopFriend", "DShopCapacity"};
  const char* tabCaptions[] = {"首饰", "补给", "强化", "好友", "限量"};
  for (int t = 0; t < 5; ++t) {
    // Picture -1 leaves a tab bare until DShopDecorateClick gives the active one its picture. Tabs
    // are 56 wide in steps of 58, so tab 3 starts at 350.
    TDButton& b = AddSocialButton(buttons_, w, tabNames[t], tabCaptions[t], LibraryId::Prguse3_16, -1, 176 + 58 * t,
                                  13, 56, 16);
    b.Tag = t;
    b.OnDirectPaint = [](TDControl* s, TDXTexture* d) { DrawOwnSocialPicture(s, d); };
    b.OnClick = [this](TDControl* s, int, int) { DShopDecorateClick(s); };
    Tabs[static_cast<std::size_t>(t)] = &b;
  }
  // Left and right places alternate, so entries 0 and 1 share the first row, as their texts in
  // DShopDirectPaint do.
  const int32_t imgPlaces[10][2] = {{178, 61},  {349, 61},  {178, 115}, {349, 115}, {178, 167},
                                    {349, 169}, {178, 223}, {349, 220}, {178, 277}, {349, 277}};
  for (int n = 0; n < 10; ++n) {
    TDButton& b = AddSocialButton(buttons_, w, "", "", -1, 0, imgPlaces[n][0], imgPlaces[n][1], 160, 52);
    b.Name = "DShopImg" + std::to_string(n + 1);
    b.Tag = n;
    b.OnDirectPaint = [this](TDControl* s, TDXTexture* d) { DShopImg1DirectPaint(s, d); };
    b.OnClick = [this](TDControl* s, int, int) { DShopImg1Click(s); };
    DShopImg[static_cast<std::size_t>(n)] = &b;
  }
  for (int k = 0; k < 5; ++k) {
    TDButton& b = AddSocialButton(buttons_, w, "", "", -1, 0, 517, 67 + 65 * k, 90, 60);
    b.Name = "DShopSpeciallyImg" + std::to_string(k + 1);
    b.Tag = 10 + k;
    b.OnDirectPaint = [this](TDControl* s, TDXTexture* d) { DShopSpeciallyImg1DirectPaint(s, d); };
    b.OnClick = [this](TDControl* s, int, int) { DShopSpeciallyImg1Click(s); };
    DShopSpeciallyImg[static_cast<std::size_t>(k)] = &b;
  }
  DShopPrev = &AddSocialButton(buttons_, w, "DShopPrev", "<", LibraryId::Prguse_16, 388, 199, 343);
  DShopNext = &AddSocialButton(buttons_, w, "DShopNext", ">", LibraryId::Prguse_16, 387, 253, 343);
  for (TDButton* b : {DShopPrev, DShopNext}) {
    b->OnDirectPaint = PaintSocialWhilePressed;
    b->OnClick = [this](TDControl* s, int, int) { DShopNextClick(s); };
  }
  DShopBuy = &AddSocialButton(buttons_, w, "DShopBuy", "购买", LibraryId::Prguse3_16, 304, 329, 365);
  DShopPresent = &AddSocialButton(buttons_, w, "DShopPresent", "赠送", LibraryId::Prguse3_16, 305, 387, 365);
  DShopClose1 = &AddSocialButton(buttons_, w, "DShopClose1", "关闭", LibraryId::Prguse3_16, 306, 445, 365);
  DShopClose = &AddSocialButton(buttons_, w, "DShopClose", "", LibraryId::Prguse2_16, 279, 606, 5);
  for (TDButton* b : {DShopBuy, DShopPresent, DShopClose1, DShopClose}) Form.BindButton(*b, P::Select1);
  DShopBuy->OnClick = [this](TDControl*, int, int) { DShopBuyClick(); };
  DShopPresent->OnClick = [this](TDControl*, int, int) { DShopPresentClick(); };
  for (TDButton* b : {DShopClose1, DShopClose}) b->OnClick = [this](TDControl*, int, int) { DShopCloseClick(); };
  DGameGirdExchange =
      &AddSocialButton(buttons_, w, "DGameGirdExchange", "兑换", LibraryId::Prguse3_16, 313, 338, 332, 64, 19);
  DGameGirdExchange->OnDirectPaint = [this](TDControl*, TDXTexture* d) { DGameGirdExchangeDirectPaint(d); };
  DGameGirdExchange->OnClick = [this](TDControl*, int, int) { DGameGirdExchangeClick(); };
  DInternet = &AddSocialButton(buttons_, w, "DInternet", "E系统", LibraryId::Prguse3_16, 315, 418, 332);
  DInternet->Hint = "我要冲值";
  Form.BindButton(*DInternet, P::Select1);
  DInternet->OnClick = [this](TDControl*, int, int) { DInternetClick(); };
  TradeWindows.Shop = this;
}

TShopWindow::~TShopWindow() {
  if (TradeWindows.Shop == this) TradeWindows.Shop = nullptr;
  buttons_.clear();
}

// Drops both selections and the copy in the form, so no value of the former tab stays behind for
// the buy and present handlers.
void TShopWindow::ClearSelection() {
  ShopSelected = -1;
  ShopSpecialSelected = -1;
  form_.ShopSelectedName.clear();
  form_.ShopSelectedLook = 0;
  form_.ShopSelectedPrice = 0;
  form_.ShopSelectedPointPrice = 0;
  form_.ShopSelectedExtraPrice = 0;
}

void TShopWindow::StoreSelection(const TShopItem& Item) {
  form_.ShopSelectedName = Item.Name();
  form_.ShopSelectedLook = Item.Look();
  // The division by 100 drops the remainder: 1250 becomes 12. The two alternative values are
  // stored undivided.
  form_.ShopSelectedPrice = Item.Price() / 100;
  form_.ShopSelectedPointPrice = Item.AltKind();
  form_.ShopSelectedExtraPrice = Item.AltPrice();
}

void TShopWindow::ToggleShopWindow() {
  form_.DMsgBuy.Hint = "使用" + GamePointName + "购买";
  DShop->SetVisible(!DShop->Visible);
  // Each opening starts afresh on the first tab, which also requests its page 0.
  if (DShop->Visible) DShopDecorateClick(Tabs[0]);
}

// Replaces the page as a whole. The selection indices are not touched here, and the paint handlers
// check them against the size of the list before use.
void TShopWindow::ShopPageReceived(int32_t PageCount, const std::string& Body) {
  ShopPageCount = PageCount;
  ShopList = DecodeShopItems(Body);
}

void TShopWindow::ShopSpecialsReceived(const std::string& Body) { ShopSpecials = DecodeShopItems(Body); }

// Cuts at each bar and leaves out empty parts: a||b gives a and b. After a closing bar start
// equals Text.size(), where substr still returns an empty string, and the loop ends as no further
// bar is found.
std::vector<std::string> TShopWindow::DescriptionLines(const std::string& Text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= Text.size()) {
    const std::size_t bar = Text.find('|', start);
    const std::string part = Text.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    if (!part.empty()) lines.push_back(part);
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return lines;
}

// Line k lands at Y + 14 + 14k, so the third line is 42 below Y.
void TShopWindow::ShopStrWord(const std::string& Text, TDXTexture* Surface, int32_t X, int32_t Y) {
  if (!Surface) return;
  const std::vector<std::string> lines = DescriptionLines(Text);
  for (std::size_t k = 0; k < lines.size(); ++k)
    Surface->TextOut(X, Y + 14 + 14 * static_cast<int32_t>(k), lines[k], kWhite, false);
}

// Paints one frame and moves the animation on, so it advances only when the window is painted.
// ShopAnimFrame is an offset from First: with First 100 and Last 105 it goes from 0 to 5 and back
// to 0. One call advances at most one frame, and only once more than 400 ms have passed. Frame and
// tick are shared by page entries and specials.
void TShopWindow::ShopGifInfo(TDXTexture* Surface, int32_t X, int32_t Y, int32_t First, int32_t Last) {
  THGImages* lib = Effect();
  if (Last == 0) {
    if (lib && Surface)
      if (TDXTexture* p = AsDXTexture(lib->GetImage(kStillPicture))) DrawImage(Surface, X, Y, p->GetClientRect(), p, true);
    return;
  }
  ShopAnimLast = Last - First;
  if (static_cast<int32_t>(plat::clock::GetTickCount() - ShopAnimTick) > 400) {
    ShopAnimTick = plat::clock::GetTickCount();
    ++ShopAnimFrame;
  }
  // Also covers Last below First: the limit is then negative, so the frame stays at 0.
  if (ShopAnimFrame > ShopAnimLast) ShopAnimFrame = 0;
  if (lib && Surface)
    if (TDXTexture* p = AsDXTexture(lib->GetImage(First + ShopAnimFrame)))
      DrawImage(Surface, X, Y, p->GetClientRect(), p, false);
}

void TShopWindow::DShopDirectPaint(TDXTexture* Surface) {
  FitButtonsToPictures(buttons_);
  TDWindow& w = *DShop;
  DrawOwnSocialPicture(&w, Surface);
  const int32_t x = w.ParentToScreenX(w.GLeft), y = w.ParentToScreenY(w.GTop);
  DrawSocialPicture(Surface, Effect(), kStillPicture, x + 18, y + 35);
  if (ShopSpecialSelected >= 0 && ShopSpecialSelected < static_cast<int32_t>(ShopSpecials.size())) {
    const TShopItem& s = ShopSpecials[static_cast<std::size_t>(ShopSpecialSelected)];
    ShopGifInfo(Surface, x + 18, y + 35, s.AnimFirst(), s.AnimLast());
  }
  if (ShopSelected >= 0 && ShopSelected < static_cast<int32_t>(ShopList.size())) {
    const TShopItem& s = ShopList[static_cast<std::size_t>(ShopSelected)];
    ShopGifInfo(Surface, x + 18, y + 35, s.AnimFirst(), s.AnimLast());
  }
  // The selected entry's values for the buttons and the purchase box.
  if (ShopSelected >= 0 && ShopSelected < static_cast<int32_t>(ShopList.size()))
    StoreSelection(ShopList[static_cast<std::size_t>(ShopSelected)]);
  // Done before the surface check, so the form gets the values even when there is nothing to draw
  // on.
  if (ShopSpecialSelected >= 0 && ShopSpecialSelected < static_cast<int32_t>(ShopSpecials.size()))
    StoreSelection(ShopSpecials[static_cast<std::size_t>(ShopSpecialSelected)]);
  if (!Surface) return;
  for (std::size_t n = 0; n < ShopList.size() && n < 10; ++n) {
    const TShopItem& e = ShopList[n];
    const int32_t i = static_cast<int32_t>(n);
    const bool even = i % 2 == 0;
    const int32_t ex = x + L + (even ? 60 : 230);
    // The two offsets put a pair on one row: entry 0 gives 0 + 52 and entry 1 gives 27 + 25, both
    // 52; entries 2 and 3 both give 106.
    const int32_t ey = y + T + 27 * i + (even ? 52 : 25);
    const bool selected = i == ShopSelected;
    const uint32_t c = selected ? kRed : kWhite;
    Surface->TextOut(ex, ey, e.Name(), c, false);
    Surface->TextOut(ex, ey + 15, e.Subtitle(), c, false);
    Surface->TextOut(ex, ey + 30, std::to_string(e.Price() / 100) + " 元宝", c, false);
    if (selected) ShopStrWord(e.Description(), Surface, x + L - 150, y + T + 230);
  }
  for (std::size_t n = 0; n < ShopSpecials.size() && n < 5; ++n) {
    const TShopItem& e = ShopSpecials[n];
    const int32_t i = static_cast<int32_t>(n);
    const bool selected = i == ShopSpecialSelected;
    const uint32_t c = selected ? kRed : kWhite;
    Surface->TextOut(x + L + 350, y + T + 65 * i + 89, e.Name(), c, false);
    Surface->TextOut(x + L + 350, y + T + 65 * i + 102, std::to_string(e.Price() / 100) + " 元宝", c, false);
    if (selected) ShopStrWord(e.Description(), Surface, x + L - 150, y + T + 230);
  }
}

// Centres the entry's item picture in a box at the button's corner: a picture 32 wide in a box of
// 50 starts 9 in. An index past the list, as while a page is awaited, draws nothing.
static void DrawEntryPicture(TDControl* Sender, TDXTexture* Surface, const std::vector<TShopItem>& List, int32_t Index,
                      int32_t BoxW, int32_t BoxH) {
  if (!Surface || Index < 0 || Index >= static_cast<int32_t>(List.size())) return;
  TDXTexture* p = AsDXTexture(GetItemImage(List[static_cast<std::size_t>(Index)].Look()));
  if (!p) return;
  const int32_t x = Sender->ParentToScreenX(Sender->GLeft), y = Sender->ParentToScreenY(Sender->GTop);
  DrawImage(Surface, x + (BoxW - p->Width) / 2, y + (BoxH - p->Height) / 2, p->GetClientRect(), p, true);
}

void TShopWindow::DShopImg1DirectPaint(TDControl* Sender, TDXTexture* Surface) {
  DrawEntryPicture(Sender, Surface, ShopList, std::max(Sender->Tag, 0), 50, 50);
}

void TShopWindow::DShopSpeciallyImg1DirectPaint(TDControl* Sender, TDXTexture* Surface) {
  // Tags of the specials start at 10, so tag 12 is special 2.
  DrawEntryPicture(Sender, Surface, ShopSpecials, std::max(Sender->Tag - 10, 0), 120, 31);
}

// Restarts the animation and drops the special, so at most one selection feeds ShopGifInfo and
// StoreSelection.
void TShopWindow::DShopImg1Click(TDControl* Sender) {
  ShopAnimFrame = 0;
  ShopSpecialSelected = -1;
  ShopSelected = Sender->Tag;
}

void TShopWindow::DShopSpeciallyImg1Click(TDControl* Sender) {
  ShopAnimFrame = 0;
  ShopSelected = -1;
  ShopSpecialSelected = Sender->Tag - 10;
}

void TShopWindow::DShopDecorateClick(TDControl* Sender) {
  for (TDButton* b : Tabs) b->ImageIndex = -1;
  ClearSelection();
  ShopList.clear();
  const int32_t t = Sender ? Sender->Tag : 0;
  // Tab 2 gets picture 301; the other tabs keep the -1 set above.
  Tabs[static_cast<std::size_t>(std::clamp(t, 0, 4))]->ImageIndex = 299 + t;
  requests_.SendQueryShopPage(0, t);
  ShopTab = t;
  ShopPage = 0;
}

// Pages count from 0, so with three pages Next stops at 2. The list is emptied before the request,
// so the old page no longer shows while the answer is under way.
void TShopWindow::DShopNextClick(TDControl* Sender) {
  if (Sender == DShopPrev) {
    if (ShopPage <= 0) return;
    --ShopPage;
  } else {
    if (ShopPage >= ShopPageCount - 1) return;
    ++ShopPage;
  }
  ShopList.clear();
  requests_.SendQueryShopPage(ShopPage, ShopTab);
}

void TShopWindow::DShopBuyClick() {
  // A copy, so the name confirmed in the box is the name sent even if painting writes the form's
  // field meanwhile.
  const std::string name = form_.ShopSelectedName;
  if (form_.RunMessageBox("是否确认购买 " + name + " ？", mbOK | mbCancel, form_.ShopSelectedLook) != mrOk) return;
  // Text that is no number counts as 1.
  const int32_t count = ParseIntDef(form_.DMsgDlgEdit.GetText(), 1);
  requests_.SendShopBuy(count, name, form_.DMsgBuy.Checked);
}

void TShopWindow::DShopPresentClick() {
  if (ShopSelected < 0 && ShopSpecialSelected < 0) {
    form_.RunMessageBox("请选择一个物品才能赠送！", mbOK);
    return;
  }
  const std::string name = form_.ShopSelectedName;
  form_.MessageBoxStyle = 1;
  form_.RunMessageBox("请输入 " + name + " 要赠送的人物名称：", mbOK | mbInput);
  // Trimmed first, so a name of blanks counts as empty.
  const std::string receiver = TrimText(form_.MessageBoxInput);
  if (receiver.empty()) {
    form_.RunMessageBox("请写入需要赠送人的名称！", mbOK);
    return;
  }
  requests_.SendShopPresent(name, receiver, requests_.CharName());
}

void TShopWindow::DShopCloseClick() { DShop->SetVisible(false); }

void TShopWindow::DGameGirdExchangeDirectPaint(TDXTexture* Surface) {
  TDButton& b = *DGameGirdExchange;
  DrawSocialPicture(Surface, SocialLib(LibraryId::Prguse3_16), b.Pressed ? 314 : 313, b.ParentToScreenX(b.GLeft),
                    b.ParentToScreenY(b.GTop));
}

void TShopWindow::DGameGirdExchangeClick() {
  form_.MessageBoxStyle = 1;
  form_.RunMessageBox("请输入数值,只能为数字,最多4位数。", mbOK | mbInput);
  const std::string text = form_.MessageBoxInput;
  // The test for empty is needed because all_of holds for an empty text. What passes lies in 0 to
  // 9999.
  const bool digits = !text.empty() && text.size() <= 4 &&
                      std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (!digits) {
    form_.RunMessageBox("您输入的数值不正确，请重新输入！", mbOK);
    return;
  }
  ShopExchangeValue = ParseIntDef(text, 0);
  requests_.SendShopExchange(ShopExchangeValue);
}

void TShopWindow::DInternetClick() {
  // With an empty address the click does nothing.
  const std::string url = requests_.TopUpUrl();
  if (!url.empty()) requests_.ShowUrl(url);
}
