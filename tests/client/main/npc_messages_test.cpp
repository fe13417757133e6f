/*
 * Drives the NPC message handlers with encoded packets and checks both what they ask of their host
 * and what they leave in the client globals. Packets go through a real dispatcher bound to the NPC
 * bindings. The fake host turns calls into strings in one ordered log, so comparing the log checks
 * the calls and their order together. Message boxes take another path and land in the dispatch
 * host's own log. The globals outlive a test, so the fixture resets them before and after each
 * one.
 */
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "client/main/action_pipeline.h"
#include "client/main/npc_messages.h"
#include "client/state/bag_operations.h"
#include "client/state/client_globals.h"
#include "client/state/sell_pending.h"
#include "client/state/world_values.h"
#include "client/world/actor.h"
#include "client/windows/npc_dialog.h"
#include "tests/client/main/dispatch_fake_host.h"

namespace {

// Answers queries with fixed values and records commands as one string each, so an extra, missing
// or misplaced call fails a comparison of the whole log. PlayerCell and WindowOrigin leave no
// entry.
class FakeNpcHost final : public INpcMessageHost {
 public:
  static std::string N(long long v) { return std::to_string(v); }
  // This fixed cell is what the dialog test expects to find in NpcDialogOriginX and
  // NpcDialogOriginY.
  bool PlayerCell(int32_t& X, int32_t& Y) override {
    X = 24;
    Y = 18;
    return true;
  }
  void ShowNpcDialog(int32_t Face, const std::string& Name, const std::string& Text) override {
    log.push_back("show " + N(Face) + " " + Name + " " + Text);
  }
  void HideNpcDialog() override { log.push_back("hide"); }
  void HideMerchantSubWindows() override { log.push_back("subwindows"); }
  void UnlockNpcRequests() override { log.push_back("unlock"); }
  void HideItemBag() override { log.push_back("bag hidden"); }
  // Takes answers from the front of the queue and falls back to 1, the answer that accepts the
  // notice, once the queue is empty.
  int RunNoticeBox(const std::string& Text) override {
    log.push_back("notice " + Text);
    const int a = answers.empty() ? 1 : answers.front();
    if (!answers.empty()) answers.pop_front();
    return a;
  }
  void SendNoticeOk() override { log.push_back("notice ok"); }
  void ClearHintText() override { log.push_back("clear"); }
  void ShowItemHint(const TGameItem& Item, int32_t X, int32_t Y) override {
    log.push_back("hint " + ItemName(Item) + " " + N(X) + "," + N(Y));
  }
  void ShowChatItemHint(const TGameItem& Item, int32_t X, int32_t Line) override {
    log.push_back("chat hint " + ItemName(Item) + " " + N(X) + " " + N(Line));
  }
  // The two left edges differ so that a hint's logged x tells which window was asked for: a hint
  // at 40 is logged at 150 beside DMerchantDlg and at 350 beside the other one.
  bool WindowOrigin(const std::string& Name, int32_t& Left, int32_t& Top) override {
    Left = Name == "DMerchantDlg" ? 100 : 300;
    Top = 50;
    return true;
  }
  void AddTaskNameItem(const TTaskNameItem& Item) override {
    log.push_back("task " + Item.Name + " " + N(Item.X) + "," + N(Item.Y) + " " + ItemName(Item.Item));
  }

  // Both menus arrive through this one call, so the prefix is what shows whether the Make flag was
  // right.
  void SetGoodsList(const std::string& Text, bool Make) override {
    log.push_back(std::string(Make ? "make " : "goods ") + Text);
  }
  void SetStoredItems(std::vector<TGameItem> Items) override { log.push_back("stored" + Names(Items)); }
  void SetDetailItems(std::vector<TGameItem> Items, int32_t Start) override {
    log.push_back("detail " + N(Start) + Names(Items));
  }
  void DropGoodsAtIndex(int32_t Value) override { log.push_back("drop " + N(Value)); }
  void DropGoodsById(int32_t Id) override { log.push_back("drop id " + N(Id)); }
  void OpenSellWindow(int32_t Mode) override { log.push_back("sell window " + N(Mode)); }
  // Puts a space before each name, so an empty list adds nothing and is logged as plain "stored"
  // or "detail 0".
  static std::string Names(const std::vector<TGameItem>& Items) {
    std::string s;
    for (const TGameItem& i : Items) s += " " + ItemName(i);
    return s;
  }

  std::vector<std::string> log;
  std::deque<int> answers;
};

// Gives the dispatcher the fake NPC host and inherits everything else, including the separate log
// in which the message boxes appear.
class NpcDispatch final : public FakeDispatchHost {
 public:
  INpcMessageHost* NpcHost() override { return &npc; }
  FakeNpcHost npc;
};

// The empty braces give the unset fields definite values, which matters because Encoded sends the
// bytes of the whole object.
TGameItem MakeItem(const std::string& name, uint16_t dura) {
  TGameItem item{};
  item.Def.Name.Assign(name);
  item.Dura = dura;
  return item;
}

// The settling test hands one item to each of these and checks them all after each answer, so that
// an answer settling the wrong service is noticed.
constexpr TSellMode kServices[] = {TSellMode::Sell, TSellMode::Repair, TSellMode::Storage, TSellMode::GiveWine,
                                   TSellMode::GiveItem};

// The item handed to a service: one of its own for each.
TGameItem Handed(TSellMode service) {
  TGameItem item = MakeItem("木剑", 1);
  item.Def.Kind = 5;
  // Name and kind are the same for all services, so this id alone tells whose item came back to
  // the bag.
  item.MakeIndex = 11 + static_cast<int32_t>(service);
  return item;
}

// The packet form is the struct's own memory, encoded as text, so a change to the layout of
// TGameItem changes the packets too.
std::string Encoded(const TGameItem& item) { return EncodeBuffer(&item, sizeof(item)); }

class NpcMessages : public ::testing::Test {
 protected:
  NpcMessages() {
    ResetClientState();
    ResetDispatchGlobals();
    // Set after the resets so that a test starts with a player; the notice test removes it and the
    // settling test puts in its own.
    PlayerActor = FakePlayerActor();
    // No dialog or list in these tests comes from NPC -1, so a handler that fails to store its NPC
    // is seen.
    CurMerchantId = -1;
    NpcDialogOriginX = NpcDialogOriginY = -1;
    for (TGameItem& i : NpcSpotItems) ZeroItem(i);
    ResetNpcSkin();
  }
  ~NpcMessages() override {
    ResetClientState();
    ResetDispatchGlobals();
    ResetNpcSkin();
  }
  void Send(uint16_t ident, int32_t recog, uint16_t param, uint16_t tag, uint16_t series, const std::string& body) {
    dispatcher.DecodeMessagePacket(Packet(ident, recog, param, tag, series, body));
  }
  std::vector<std::string>& Log() { return host.npc.log; }

  // Declared before the dispatcher because members are constructed in this order and the
  // dispatcher is given the host.
  NpcDispatch host;
  TServerDispatcher dispatcher{host, {NpcMessageBindings()}};
};

TEST_F(NpcMessages, ADialogFromAnotherNpcClosesTheSubWindowsFirst) {
  // Recog is the NPC, Param the face, and the first slash parts the name from the text. The id
  // differs from the initial -1, so this first dialog also counts as a change of NPC.
  Send(SC_NPC_DIALOG, 7, 3, 0, 0, EncodeString("村长/你好\\<离开/@exit>"));
  EXPECT_EQ(CurMerchantId, 7);
  EXPECT_EQ(NpcDialogOriginX, 24);
  EXPECT_EQ(NpcDialogOriginY, 18);
  // The same NPC again: the log gains only a "show", without closing anything. Only the first
  // slash splits, so the text keeps "again/more".
  Send(SC_NPC_DIALOG, 7, 3, 0, 0, EncodeString("村长/again/more"));
  // A body without a slash is all name and gives an empty text, hence the space at the end of
  // "show 0 铁匠 ".
  Send(SC_NPC_DIALOG, 8, 0, 0, 0, EncodeString("铁匠"));
  Send(SC_NPC_DIALOG_CLOSE, 8, 0, 0, 0, "");
  Send(SC_GIVE_WINE_OK, 0, 0, 0, 0, "");
  EXPECT_EQ(Log(), (std::vector<std::string>{"subwindows", "hide", "show 3 村长 你好\\<离开/@exit>",
                                             "show 3 村长 again/more", "subwindows", "hide", "show 0 铁匠 ",
                                             "hide", "unlock", "hide", "bag hidden"}));
  // Neither the close nor the accepted wine clears the current NPC.
  EXPECT_EQ(CurMerchantId, 8);
}

TEST_F(NpcMessages, OnlyTheNoticesOkAnswers) {
  // The first notice is answered 1 and the second 2, and only the first sends the OK. The third
  // finds the queue empty and gets 1.
  host.npc.answers = {1, 2};
  // The \x1b separates lines in the packet; the box gets a backslash after each line, the last one
  // included.
  Send(SC_SERVER_NOTICE, 0, 0, 0, 0, EncodeString("第一行\x1b第二行"));
  Send(SC_SERVER_NOTICE, 0, 0, 0, 0, EncodeString("再见"));
  EXPECT_EQ(Log(), (std::vector<std::string>{"notice 第一行\\第二行\\", "notice ok", "notice 再见\\"}));
  // The notice is shown before the player exists too.
  PlayerActor = nullptr;
  Send(SC_SERVER_NOTICE, 0, 0, 0, 0, EncodeString("登录"));
  ASSERT_FALSE(Log().empty());
  // The second notice left the log ending in its own text, so an OK at the end must come from the
  // third.
  EXPECT_EQ(Log().back(), "notice ok");
}

TEST_F(NpcMessages, SlotItemsByActionAndBox) {
  NpcSpotItems[2] = MakeItem("木剑", 1);
  // Param 1 changes only the durability, taken from the low word of Recog: 0x10005 gives 5.
  Send(SC_SLOT_ITEM, 0x10005, 1, 0, 2, "");
  EXPECT_EQ(NpcSpotItems[2].Dura, 5);
  // Param 2 puts the item from the body into the box numbered by Series.
  Send(SC_SLOT_ITEM, 0, 2, 0, 4, Encoded(MakeItem("铁剑", 9)));
  EXPECT_EQ(ItemName(NpcSpotItems[4]), "铁剑");
  Send(SC_SLOT_ITEM, 0, 3, 0, 4, "");  // no body: kept
  EXPECT_EQ(ItemName(NpcSpotItems[4]), "铁剑");
  // Param 0 empties the box.
  Send(SC_SLOT_ITEM, 0, 0, 0, 2, "");
  EXPECT_TRUE(ItemIsEmpty(NpcSpotItems[2]));
  // Boxes 7 and above do not exist.
  for (uint16_t param : {0, 1, 2}) Send(SC_SLOT_ITEM, 3, param, 0, 7, Encoded(MakeItem("x", 1)));
  // 0xFFFF would be -1 if the box number were read as a signed 16-bit value, so a check of the
  // upper limit alone would then let it through.
  Send(SC_SLOT_ITEM, 3, 0, 0, 0xFFFF, "");
  EXPECT_EQ(ItemName(NpcSpotItems[4]), "铁剑");
  EXPECT_EQ(NpcSpotItems[4].Dura, 9);
}

TEST_F(NpcMessages, SkinOfTheNextDialog) {
  // The library name travels as plain text here, unlike the encoded dialog bodies. Series carries
  // two flags: of 0x0201 the low byte 1 goes to NpcSkinNoClose and the high byte 2 to
  // NpcSkinFloating.
  Send(SC_NPC_DIALOG_SKIN, 0, 12, 2, 0x0201, "ui");
  EXPECT_EQ(NpcSkinLibName, "ui");
  EXPECT_EQ(NpcSkinIndex, 12);
  EXPECT_EQ(NpcSkinPlacement, 2);
  EXPECT_EQ(NpcSkinNoClose, 1);
  EXPECT_EQ(NpcSkinFloating, 2);
}

TEST_F(NpcMessages, ItemHintsBesideTheirWindowAndRecordedForTheText) {
  // The body is an encoded item, a slash and an encoded name. Series 1 places the hint beside
  // DMerchantDlg: left 100 plus 40 plus 10 gives 150, and top 50 plus 20 gives 70.
  Send(SC_ITEM_HINT, 40, 20, 0, 1, Encoded(MakeItem("木剑", 3)) + "/" + EncodeString("木剑"));
  Send(SC_ITEM_HINT, 40, 20, 0, 2, Encoded(MakeItem("铁剑", 3)) + "/" + EncodeString("铁剑"));
  // With Series 0x100 no hint is shown; the item is only recorded for the text, at its unshifted
  // 5,6.
  Send(SC_ITEM_HINT, 5, 6, 0, 0x100, Encoded(MakeItem("药", 3)) + "/" + EncodeString("药"));
  Send(SC_CHAT_ITEM_HINT, 70, 4, 0, 0, Encoded(MakeItem("灯", 3)));
  EXPECT_EQ(Log(), (std::vector<std::string>{"clear", "hint 木剑 150,70", "task 木剑 40,20 木剑", "clear",
                                             "hint 铁剑 350,70", "task 铁剑 40,20 铁剑", "clear", "task 药 5,6 药",
                                             "clear", "chat hint 灯 70 4"}));
  // Each hint replaces the one before, so the chat item, sent last, remains.
  EXPECT_EQ(ItemName(HintItem), "灯");
}

TEST_F(NpcMessages, ListsCloseTheSubWindowsAndFillTheGoodsMenu) {
  std::string items;
  for (const char* name : {"木剑", "铁剑"}) items += Encoded(MakeItem(name, 1)) + "/";
  Send(SC_GOODS_MENU, 5, 0, 0, 0, EncodeString("药/0/10/7/"));
  Send(SC_MAKE_MENU, 6, 0, 0, 0, EncodeString("剑/1/20/8/"));
  // The piece "short" is too small for an item and is skipped without losing the two before it.
  Send(SC_STORED_ITEMS, 7, 0, 0, 0, items + "short/");
  // Unlike the stored items, this list is encoded once more as a whole. Tag 20 is the start passed
  // on with it.
  Send(SC_GOODS_DETAIL_MENU, 8, 0, 20, 0, EncodeString(items));
  EXPECT_EQ(Log(), (std::vector<std::string>{"subwindows", "goods 药/0/10/7/", "subwindows", "make 剑/1/20/8/",
                                             "subwindows", "stored 木剑 铁剑", "subwindows", "detail 20 木剑 铁剑"}));
  EXPECT_EQ(CurMerchantId, 8);
}

TEST_F(NpcMessages, DamagedListsGiveOnlyTheirWholeRecords) {
  const std::string whole = Encoded(MakeItem("木剑", 1));
  struct Case {
    uint16_t ident;
    std::string body;
    std::string shown;
  };
  // A damaged piece costs only itself: the second case has a cut record, a whole one and a loose
  // tail, and shows one sword. One character too many, as in whole + "x", still decodes. The cut
  // at 100 characters counts as damage only while an encoded item is longer than that. Even with
  // nothing readable the list is delivered empty.
  const Case cases[] = {
      {SC_STORED_ITEMS, "////", "stored"},
      {SC_STORED_ITEMS, whole.substr(0, 100) + "/" + whole + "/" + whole.substr(0, 3), "stored 木剑"},
      {SC_STORED_ITEMS, std::string("\x01\x02/") + whole + "x/", "stored 木剑"},
      {SC_GOODS_DETAIL_MENU, EncodeString(whole.substr(0, 50) + "/"), "detail 0"},
      {SC_GOODS_DETAIL_MENU, "!!!!", "detail 0"},
      {SC_GOODS_MENU, "\x01\x7f", "goods "},
  };
  for (const Case& c : cases) {
    Log().clear();
    Send(c.ident, 9, 0, 0, 0, c.body);
    EXPECT_EQ(Log(), (std::vector<std::string>{"subwindows", c.shown})) << c.ident << " " << c.body.size();
  }
}

TEST_F(NpcMessages, SellWindowOpenersTakeTheirModeAndTheNpc) {
  // Each opener is paired with the mode number that the host must receive.
  const std::pair<uint16_t, int> openers[] = {{SC_SELL_WINDOW, 0}, {SC_REPAIR_WINDOW, 1}, {SC_STORAGE_WINDOW, 2},
                                              {SC_GIVE_WINE_DIALOG, 3}, {SC_SUBMIT_DIALOG, 4}};
  for (auto [ident, mode] : openers) {
    Log().clear();
    // The NPC id varies with the mode, 40 for the first and 44 for the last, so an id left by the
    // previous opener cannot pass.
    Send(ident, 40 + mode, 0, 0, 0, EncodeString("交任务物品"));
    EXPECT_EQ(Log(), (std::vector<std::string>{"sell window " + std::to_string(mode)})) << ident;
    EXPECT_EQ(CurMerchantId, 40 + mode);
  }
  EXPECT_EQ(SubmitCaption, "交任务物品");
}

TEST_F(NpcMessages, PriceAnswersShowOnlyWhileTheSpotHoldsAnItem) {
  struct Case {
    uint16_t ident;
    int32_t recog;
    std::string shown;
  };
  const std::string gold = " " + GoldName;
  // Zero means different things to the two answers: a sell price of 0 shows as unknown, while a
  // repair cost of 0 is a real price and only the negative value is unknown.
  const Case cases[] = {{SC_SELL_PRICE, 120, "120" + gold}, {SC_SELL_PRICE, 0, "????" + gold},
                        {SC_REPAIR_COST, 0, "0" + gold},    {SC_REPAIR_COST, -1, "????" + gold}};
  // The spot must hold an item before the loop, or the answers would leave the text alone.
  SellDlgItem = MakeItem("木剑", 1);
  for (const Case& c : cases) {
    Send(c.ident, c.recog, 0, 0, 0, "");
    EXPECT_EQ(SellPriceText, c.shown) << c.ident << " " << c.recog;
  }
  ZeroItem(SellDlgItem);
  // The loop left a price here, so the text is cleared first to show that the answer writes
  // nothing for an empty spot.
  SellPriceText.clear();
  Send(SC_SELL_PRICE, 5, 0, 0, 0, "");
  EXPECT_EQ(SellPriceText, "");
}

// Each answer: unlocks, settles the pending item (kept, emptied or back in
// the bag), sets the gold and shows its box.
TEST_F(NpcMessages, AnswersSettleThePendingItem) {
  TActor player;
  PlayerActor = &player;
  enum Pending { Kept, Emptied, Returned };
  struct Case {
    uint16_t ident;
    int32_t recog;
    Pending pending;
    int32_t gold;  // -1 unchanged
    std::vector<std::string> npcLog;
    std::string box;
    TSellMode service = TSellMode::Sell;  // whose hand-over it answers
  };
  // In the sell, repair, buy and make successes Recog is the new gold total, not a difference; in
  // the buy and make failures it is a reason code. Codes without a text of their own, such as 4
  // for buying or 9 for making, unlock the requests but show no box.
  const Case cases[] = {
      {SC_SELL_OK, 900, Emptied, 900, {"unlock"}, ""},
      {SC_SELL_FAIL, 0, Returned, -1, {"unlock"}, "您不能出售此物品."},
      {SC_REPAIR_OK, 800, Returned, 800, {"unlock"}, "", TSellMode::Repair},
      {SC_REPAIR_FAIL, 0, Returned, -1, {"unlock"}, "您不能修理此物品.", TSellMode::Repair},
      {SC_STORE_OK, 0, Emptied, -1, {"unlock"}, "", TSellMode::Storage},
      {SC_STORE_FULL, 0, Returned, -1, {"unlock"}, "您的仓库已经满了，不能再保管任何东西了.", TSellMode::Storage},
      {SC_STORE_FAIL, 0, Returned, -1, {"unlock"}, "您不能寄存物品.", TSellMode::Storage},
      {SC_GIVE_WINE_FAIL, 0, Returned, -1, {"unlock"}, "你给我的酒在哪呢？", TSellMode::GiveWine},
      {SC_GIVE_WINE_OK, 0, Emptied, -1, {"unlock", "hide", "bag hidden"}, "", TSellMode::GiveWine},
      {SC_SUBMIT_OK, 0, Emptied, -1, {"unlock"}, "", TSellMode::GiveItem},
      {SC_SUBMIT_FAIL, 0, Returned, -1, {"unlock"}, "", TSellMode::GiveItem},
      {SC_BUY_OK, 700, Kept, 700, {"unlock", "drop 3"}, ""},
      {SC_BUY_FAIL, 0, Kept, -1, {"unlock"}, ""},
      {SC_BUY_FAIL, 1, Kept, -1, {"unlock"}, "此物品被卖出."},
      {SC_BUY_FAIL, 2, Kept, -1, {"unlock"}, "您无法携带更多物品了."},
      {SC_BUY_FAIL, 3, Kept, -1, {"unlock"}, "您没有足够的钱来购买此物品."},
      {SC_BUY_FAIL, 4, Kept, -1, {"unlock"}, ""},
      {SC_TAKE_BACK_OK, 5007, Kept, -1, {"unlock", "drop id 5007"}, ""},
      {SC_TAKE_BACK_FAIL, 0, Kept, -1, {"unlock"}, "您无法取回物品."},
      {SC_TAKE_BACK_FULL, 0, Kept, -1, {"unlock"}, "您无法携带更多物品了."},
      {SC_MAKE_OK, 600, Kept, 600, {"unlock"}, "您要的物品已经搞好了"},
      {SC_MAKE_FAIL, 0, Kept, -1, {"unlock"}, ""},
      {SC_MAKE_FAIL, 1, Kept, -1, {"unlock"}, "物品不存在."},
      {SC_MAKE_FAIL, 2, Kept, -1, {"unlock"}, "您无法携带更多物品了."},
      {SC_MAKE_FAIL, 3, Kept, -1, {"unlock"}, GoldName + "不足."},
      {SC_MAKE_FAIL, 4, Kept, -1, {"unlock"}, "你缺乏所必需的物品。"},
      {SC_MAKE_FAIL, 5, Kept, -1, {"unlock"}, ""},
      {SC_MAKE_FAIL, 9, Kept, -1, {"unlock"}, ""},
  };
  for (const Case& c : cases) {
    ClearBag();
    Log().clear();
    host.log.clear();
    PlayerActor->Gold = 50;
    // One item handed to each service: the answer settles its own service's.
    SellPendingItems.clear();
    for (TSellMode service : kServices) SellPendingSent(Handed(service), service);
    // The same Param and Tag go with each answer: SC_BUY_OK reads the 3 as the goods index to
    // drop, and SC_REPAIR_OK reads 3 and 4 as the durability and its maximum.
    Send(c.ident, c.recog, 3, 4, 0, "");
    EXPECT_EQ(Log(), c.npcLog) << c.ident;
    EXPECT_EQ(PlayerActor->Gold, c.gold < 0 ? 50 : c.gold) << c.ident;
    for (TSellMode service : kServices) {
      // For SC_STORE_FULL only the Storage item may leave the pending list and turn up in the bag;
      // the other four must still be pending.
      const bool settled = c.pending != Kept && service == c.service;
      EXPECT_EQ(SellPendingOldest(service) == nullptr, settled) << c.ident;
      EXPECT_EQ(FindBagItem(Handed(service)) >= 0, settled && c.pending == Returned) << c.ident;
    }
    EXPECT_EQ(CountBagItems(), c.pending == Returned ? 1 : 0) << c.ident;
    EXPECT_EQ(host.log, c.box.empty() ? std::vector<std::string>{} : std::vector<std::string>{"Box 4 " + c.box})
        << c.ident;
  }
  // A repair answer carries the new durability; without a pending item it
  // still releases the guard and sets the gold.
  ClearBag();
  SellPendingItems.clear();
  SellPendingSent(MakeItem("木剑", 1), TSellMode::Repair);
  Send(SC_REPAIR_OK, 10, 3000, 4000, 0, "");
  // Searched for with durability 1 although the returned item now has 3000, so the match must not
  // depend on durability.
  const int slot = FindBagItem(MakeItem("木剑", 1));
  ASSERT_GE(slot, 0);
  EXPECT_EQ(BagItems[slot].Dura, 3000);
  EXPECT_EQ(BagItems[slot].DuraMax, 4000);
  Log().clear();
  // Nothing is pending any more, so this answer has no item to return.
  Send(SC_REPAIR_OK, 99, 1, 1, 0, "");
  EXPECT_EQ(PlayerActor->Gold, 99);
  EXPECT_EQ(Log(), std::vector<std::string>{"unlock"});
  EXPECT_TRUE(SellPendingItems.empty());
  Send(SC_MAKE_FAIL_CODE, 0, 17, 0, 0, "");
  // The code arrives in Param, not in Recog as with SC_MAKE_FAIL.
  EXPECT_EQ(ExtraStats[6], 17);
}

TEST_F(NpcMessages, ASlotItemAnswerReleasesItsBox) {
  // Two boxes wait so that the test also sees an answer for box 3 leave box 4 waiting.
  NpcSpotAwaiting[3] = NpcSpotAwaiting[4] = true;
  Send(SC_SLOT_ITEM, 0, 2, 0, 3, Encoded(MakeItem("铁剑", 9)));
  EXPECT_FALSE(NpcSpotAwaiting[3]);
  EXPECT_TRUE(NpcSpotAwaiting[4]);
}

// The first and the last spot box take their item and its count; box 7 and
// above are tested with the other malformed boxes.
TEST_F(NpcMessages, TheFirstAndTheLastSpotBoxTakeTheirItem) {
  for (uint16_t box : {0, 6}) {
    NpcSpotAwaiting[box] = true;
    Send(SC_SLOT_ITEM, 0, 2, 0, box, Encoded(MakeItem("铁剑", 9)));
    EXPECT_EQ(ItemName(NpcSpotItems[box]), "铁剑") << box;
    EXPECT_FALSE(NpcSpotAwaiting[box]) << box;
    // Sent after the item is in place: the low word 7 must replace the 9 it arrived with.
    Send(SC_SLOT_ITEM, 0x10007, 1, 0, box, "");
    EXPECT_EQ(NpcSpotItems[box].Dura, 7) << box;
  }
}

}  // namespace
