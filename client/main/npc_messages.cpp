/*
 * Turns the server's NPC messages into changes of shared NPC state and calls on INpcMessageHost,
 * whose implementation here drives the dialog, goods menu, sell window and hints. The same object
 * is also the dialog's request host, so the player's choices travel back through it to the main
 * window's senders. CurMerchantId ties both directions together: a message sets it to the NPC that
 * is speaking, and a change of NPC closes what the former one had open. The binding table joins
 * these rows with those of the goods messages, and the host must be made before rows that need it
 * have an effect.
 */
#include "client/main/npc_messages.h"

#include "client/main/action_pipeline.h"
#include "client/main/dispatch_host.h"
#include "client/main/main_window.h"
#include "client/main/message_records.h"
#include "client/main/npc_messages_form.h"
#include "client/scenes/draw_screen.h"
#include "client/state/client_globals.h"
#include "client/state/screen_globals.h"
#include "client/state/sell_pending.h"
#include "client/windows/npc_dialog.h"
#include "client/windows/npc_social/goods_menu.h"
#include "client/windows/npc_social/sell_dialog.h"
#include "client/world/play_scene.h"
#include "platform/clock/clock.h"
#include "shared/message_codec.h"
#include "shared/string_helpers.h"

void ClientGetNpcDialog(INpcMessageHost& Host, int32_t Recog, uint16_t Param, const std::string& Text) {
  // Only another NPC closes the open windows. A further page from the same NPC goes straight to
  // ShowNpcDialog and leaves the sub windows open.
  if (Recog != CurMerchantId) {
    CurMerchantId = Recog;
    Host.HideMerchantSubWindows();
    Host.HideNpcDialog();
  }
  int32_t x = 0, y = 0;
  // The player's cell at opening time becomes the dialog's origin. If it can't be read, the former
  // origin stays.
  if (Host.PlayerCell(x, y)) {
    NpcDialogOriginX = x;
    NpcDialogOriginY = y;
  }
  std::string name;
  // The name stands before the first slash: "Smith/Welcome" gives the name Smith and the markup
  // Welcome.
  const std::string markup = SplitAtChar(Text, name, '/');
  Host.ShowNpcDialog(Param, name, markup);
}

// Lines arrive separated by the escape character and leave with a backslash after each, the last
// one included, so the lines A and B become "A\B\".
void ClientGetServerNotice(INpcMessageHost& Host, const std::string& Text) {
  std::string shown;
  std::string rest = Text;
  while (!rest.empty()) {
    std::string line;
    rest = SplitAtChar(rest, line, '\x1b');
    shown += line + "\\";
  }
  // The server is told only when the box answers 1; any other result sends nothing.
  if (Host.RunNoticeBox(shown) == 1) Host.SendNoticeOk();
}

void ClientGetSlotItem(const TMessageHeader& Msg, std::string_view Body) {
  // Series indexes both seven-entry arrays below, so a larger value has to be dropped before
  // either is touched.
  if (Msg.Series >= 7) return;
  // The wait ends for any answer, even one whose item fails to decode below; otherwise the box
  // would go on waiting.
  NpcSpotAwaiting[Msg.Series] = false;
  TGameItem& box = NpcSpotItems[Msg.Series];
  switch (Msg.Param) {
    // Only the durability changes, taken from the low 16 bits of Recog: 0x00012345 gives 0x2345.
    case 1: box.Dura = static_cast<uint16_t>(Msg.Recog & 0xFFFF); break;
    case 2:
    case 3:
      // The item is decoded into a temporary, so an empty or bad body leaves the box's present
      // item whole.
      if (TGameItem item{}; !Body.empty() && DecodeWholeItem(Body, item, "ClientGetSlotItem")) box = item;
      break;
    // Every other Param, 0 included, empties the box.
    default: ZeroItem(box); break;
  }
}

namespace {
namespace npc_messages {

// The argument serves only to deduce its type; the handler builds a new F at each call and so
// carries no state itself. That works only for lambdas without captures. When there is no NPC
// host, the message is dropped.
template <typename F>
TServerHandler On(F) {
  return [](IDispatchHost& host, const TServerMessage& m) {
    if (INpcMessageHost* npc = host.NpcHost()) F{}(*npc, m);
  };
}

constexpr TDispatchPhase G = TDispatchPhase::Game;

void ItemHint(INpcMessageHost& h, const TServerMessage& m) {
  std::string itemText;
  // The item comes first and the name after the slash. Both are encoded separately, so the split
  // has to precede the decoding.
  const std::string nameText = SplitAtChar(m.Body, itemText, '/');
  TTaskNameItem task;
  task.X = m.Header.Recog;
  task.Y = m.Header.Param;
  task.Name = DecodeString(nameText);
  // Returning before HintItem is set keeps the former hint intact when the record is bad.
  if (!DecodeWholeItem(itemText, task.Item, "SC_ITEM_HINT")) return;
  HintItem = task.Item;
  h.ClearHintText();
  // The low byte of Series picks the window: 0 shows no hint, 1 means the merchant dialog and any
  // other value DTaskWJ.
  const uint8_t window = static_cast<uint8_t>(m.Header.Series & 0xFF);
  int32_t left = 0, top = 0;
  // The message's position is relative to the window. With an origin of 100, 50 and a position of
  // 40, 60, the hint appears at 150, 110.
  if (window != 0 && h.WindowOrigin(window == 1 ? "DMerchantDlg" : "DTaskWJ", left, top))
    h.ShowItemHint(task.Item, task.X + left + 10, task.Y + top);
  // The item is added even when no hint was shown, and its position stays relative to the window.
  h.AddTaskNameItem(task);
}

void ChatItemHint(INpcMessageHost& h, const TServerMessage& m) {
  TGameItem item{};
  // As in ItemHint, a bad record returns before the shown hint is cleared.
  if (!DecodeWholeItem(m.Body, item, "ClientGetChatItemHint")) return;
  HintItem = item;
  h.ClearHintText();
  h.ShowChatItemHint(item, m.Header.Recog, m.Header.Param);
}

// Rows wrapped in On need a host. The skin and slot rows only write shared state, so they work
// without one.
const THandlerBinding kBindings[] = {
    {SC_NPC_DIALOG, G,
     On([](INpcMessageHost& h, const TServerMessage& m) {
       ClientGetNpcDialog(h, m.Header.Recog, m.Header.Param, DecodeString(m.Body));
     })},
    {SC_NPC_DIALOG_CLOSE, G, On([](INpcMessageHost& h, const TServerMessage&) { h.HideNpcDialog(); })},
    {SC_GIVE_WINE_OK, G, On([](INpcMessageHost& h, const TServerMessage&) {
       // Accepting the wine settles the pending item before the dialog and the bag are hidden.
       h.UnlockNpcRequests();
       SellPendingAccepted(TSellMode::GiveWine);
       h.HideNpcDialog();
       h.HideItemBag();
     })},
    {SC_NPC_DIALOG_SKIN, G,
     [](IDispatchHost&, const TServerMessage& m) {
       NpcSkinIndex = m.Header.Param;
       NpcSkinPlacement = m.Header.Tag;
       // Series carries two values: 0x0201 sets NpcSkinNoClose to 1 and NpcSkinFloating to 2.
       NpcSkinNoClose = m.Header.Series & 0xFF;
       NpcSkinFloating = m.Header.Series >> 8;
       // An empty body keeps the library name of the last skin message.
       if (!m.Body.empty()) NpcSkinLibName = std::string(m.Body);
     }},
    {SC_SLOT_ITEM, G, [](IDispatchHost&, const TServerMessage& m) { ClientGetSlotItem(m.Header, m.Body); }},
    {SC_SERVER_NOTICE, G,
     On([](INpcMessageHost& h, const TServerMessage& m) { ClientGetServerNotice(h, DecodeString(m.Body)); })},
    {SC_ITEM_HINT, G, On([](INpcMessageHost& h, const TServerMessage& m) { ItemHint(h, m); })},
    {SC_CHAT_ITEM_HINT, G, On([](INpcMessageHost& h, const TServerMessage& m) { ChatItemHint(h, m); })},
};

TNpcDialog* Dialog() { return FormNpcDialog(); }

// The handlers' host and the dialog's requests over the main window.
class TMainNpcHost final : public INpcMessageHost, public INpcDialogHost {
 public:
  // Registers itself as the dialog's request host, so the host made last is the one in use.
  explicit TMainNpcHost(TfrmMain& Main) : main_(Main) { NpcDialogHost = this; }
  ~TMainNpcHost() override {
    // A newer host may have taken the place already; clearing it without this test would cut the
    // dialog off from that one.
    if (NpcDialogHost == this) NpcDialogHost = nullptr;
  }

  bool PlayerCell(int32_t& X, int32_t& Y) override {
    int x = 0, y = 0;
    // X and Y are written only on success, so a caller's values survive a false result.
    if (!main_.Services.World || !main_.Services.World->PlayerCell(x, y)) return false;
    X = x;
    Y = y;
    return true;
  }
  void ShowNpcDialog(int32_t Face, const std::string& Name, const std::string& Text) override {
    if (TNpcDialog* d = Dialog()) d->ShowNpcDialog(Face, Name, Text);
  }
  void HideNpcDialog() override {
    if (TNpcDialog* d = Dialog()) d->HideNpcDialog();
  }
  void HideMerchantSubWindows() override {
    if (TNpcDialog* d = Dialog()) d->HideMerchantSubWindows();
  }
  void UnlockNpcRequests() override {
    // Moving the guard's end to the present tick ends the wait for an answer at once.
    if (TNpcDialog* d = Dialog()) d->NpcClickGuardUntil = plat::clock::GetTickCount();
  }
  void HideItemBag() override { HideFormControl("DItemBag"); }
  int RunNoticeBox(const std::string& Text) override {
    UseNoticeBoxStyle();
    return main_.RunMessageBox(Text, mbOK);
  }
  void SendNoticeOk() override {
    // Without a scene both halves go out as 0; otherwise they are cut to 16 bits for the message.
    const int32_t hx = PlayScene ? PlayScene->HalfViewX : 0;
    const int32_t hy = PlayScene ? PlayScene->HalfViewY : 0;
    main_.SendNoticeOk(static_cast<uint16_t>(hx), static_cast<uint16_t>(hy));
  }
  void ClearHintText() override {
    if (DrawScreen) DrawScreen->ClearHintText();
  }
  void ShowItemHint(const TGameItem& Item, int32_t X, int32_t Y) override {
    std::string text;
    uint32_t color = 0;
    int32_t kind = 0;
    // No hint is drawn when no text could be made for the item.
    if (NpcItemHintText(Item, text, color, kind) && DrawScreen)
      DrawScreen->ShowHintText(X, Y, text, color, false, static_cast<uint8_t>(kind));
  }
  void ShowChatItemHint(const TGameItem& Item, int32_t X, int32_t Line) override {
    std::string text;
    uint32_t color = 0;
    int32_t kind = 0;
    if (!NpcItemHintText(Item, text, color, kind) || !DrawScreen) return;
    const TDControl* strip = FormControl("DBottomStrs");
    const int32_t y = GameScreenHeight + (strip ? strip->GTop : 0) + (Line - DrawScreen->ChatTopLine) * 12 -
                      DrawScreen->HintHeight(text, kind) - 231;
    DrawScreen->ShowHintText(X, y, text, color, false, static_cast<uint8_t>(kind));
  }
  bool WindowOrigin(const std::string& Name, int32_t& Left, int32_t& Top) override {
    const TDControl* w = FormControl(Name);
    if (!w) return false;
    Left = w->GLeft;
    Top = w->GTop;
    return true;
  }
  void AddTaskNameItem(const TTaskNameItem& Item) override {
    if (TNpcDialog* d = Dialog()) d->AddTaskNameItem(Item);
  }

  // The dialog's requests.
  void SendMerchantDlgSelect(int32_t MerchantId, const std::string& Command) override {
    main_.SendMerchantDlgSelect(MerchantId, Command);
  }
  void SendClickTextLink(const std::string& Command, int32_t X, int32_t Y, uint8_t Flag) override {
    main_.SendClickTextLink(Command, X, Y, Flag);
  }
  void SendPutSpotItem(const TGameItem& Item, int32_t Box, int32_t MerchantId) override {
    main_.SendPutSpotItem(Item, Box, MerchantId);
  }
  void SendReturnSpotItem(const TGameItem& Item, int32_t N) override { main_.SendReturnSpotItem(Item, N); }
  void SendBuyItem(int32_t MerchantId, int32_t Value, const std::string& Name) override {
    main_.SendBuyItem(MerchantId, Value, Name);
  }
  void SendTakeBackStoredItem(int32_t MerchantId, int32_t MakeIndex, const std::string& Name) override {
    main_.SendTakeBackStoredItem(MerchantId, MakeIndex, Name);
  }
  void SendQueryGoodsDetail(int32_t MerchantId, int32_t FirstIndex, const std::string& Name) override {
    main_.SendQueryGoodsDetail(MerchantId, FirstIndex, Name);
  }
  void SendMakeItem(int32_t MerchantId, const std::string& Name) override { main_.SendMakeItem(MerchantId, Name); }
  void SendSellWindowItem(int32_t Mode, int32_t MerchantId, int32_t MakeIndex, const std::string& Name) override {
    // These are the mode numbers that SellWindow opened the window with. A new mode needs a case
    // here too, or its item is never sent.
    switch (Mode) {
      case 0: main_.SendSellItem(MerchantId, MakeIndex, Name); break;
      case 1: main_.SendRepairItem(MerchantId, MakeIndex, Name); break;
      case 2: main_.SendStoreItem(MerchantId, MakeIndex, Name); break;
      case 3: main_.SendOfferDrinkItem(MerchantId, MakeIndex, Name); break;
      case 4: main_.SendCustomSellItem(MerchantId, MakeIndex, Name); break;
      default: break;
    }
  }

  // The goods menu and the sell window.
  void SetGoodsList(const std::string& Text, bool Make) override {
    if (TGoodsMenu* g = FormGoodsMenu()) g->SetGoodsList(Text, Make);
  }
  void SetStoredItems(std::vector<TGameItem> Items) override {
    // The list is taken by value and moved on, so Items must not be used after this.
    if (TGoodsMenu* g = FormGoodsMenu()) g->SetStoredItems(std::move(Items));
  }
  void SetDetailItems(std::vector<TGameItem> Items, int32_t Start) override {
    if (TGoodsMenu* g = FormGoodsMenu()) g->SetDetailItems(std::move(Items), Start);
  }
  void DropGoodsAtIndex(int32_t Value) override {
    if (TGoodsMenu* g = FormGoodsMenu()) g->DropGoodsAtIndex(Value);
  }
  void DropGoodsById(int32_t Id) override {
    if (TGoodsMenu* g = FormGoodsMenu()) g->DropGoodsById(Id);
  }
  void OpenSellWindow(int32_t Mode) override {
    // The cast does not check the range, so callers must pass a number that TSellMode knows.
    if (TSellDialog* s = FormSellDialog()) s->OpenSellWindow(static_cast<TSellMode>(Mode));
  }

 private:
  // Held by reference, so the main window must outlive this host.
  TfrmMain& main_;
};

}  // namespace npc_messages
}  // namespace

std::span<const THandlerBinding> NpcMessageBindings() {
  // The dialog's rows, then the goods and sell window's.
  static const std::vector<THandlerBinding> all = [] {
    std::vector<THandlerBinding> rows(std::begin(npc_messages::kBindings), std::end(npc_messages::kBindings));
    const std::span<const THandlerBinding> goods = NpcGoodsMessageBindings();
    rows.insert(rows.end(), goods.begin(), goods.end());
    return rows;
  }();
  return all;
}

// The caller owns the host; destroying it also ends its role as the dialog's request host.
std::unique_ptr<INpcMessageHost> MakeMainNpcHost(TfrmMain& Main) { return std::make_unique<npc_messages::TMainNpcHost>(Main); }
