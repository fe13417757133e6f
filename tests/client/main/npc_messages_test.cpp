#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "client/main/action_pipeline.h"
#include "client/main/npc_messages.h"
#include "client/windows/npc_dialog.h"
#include "tests/client/main/dispatch_fake_host.h"

namespace {

class FakeNpcHost final : public INpcMessageHost {
 public:
  static std::string N(long long v) { return std::to_string(v); }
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
  bool WindowOrigin(const std::string& Name, int32_t& Left, int32_t& Top) override {
    Left = Name == "DMerchantDlg" ? 100 : 300;
    Top = 50;
    return true;
  }
  void AddTaskNameItem(const TTaskNameItem& Item) override {
    log.push_back("task " + Item.Name + " " + N(Item.X) + "," + N(Item.Y) + " " + ItemName(Item.Item));
  }

  std::vector<std::string> log;
  std::deque<int> answers;
};

class NpcDispatch final : public FakeDispatchHost {
 public:
  INpcMessageHost* NpcHost() override { return &npc; }
  FakeNpcHost npc;
};

TGameItem MakeItem(const std::string& name, uint16_t dura) {
  TGameItem item{};
  item.Def.Name.Assign(name);
  item.Dura = dura;
  return item;
}

std::string Encoded(const TGameItem& item) { return EncodeBuffer(&item, sizeof(item)); }

class NpcMessages : public ::testing::Test {
 protected:
  NpcMessages() {
    ResetDispatchGlobals();
    PlayerActor = FakePlayerActor();
    CurMerchantId = -1;
    NpcDialogOriginX = NpcDialogOriginY = -1;
    for (TGameItem& i : NpcSpotItems) ZeroItem(i);
    ResetNpcSkin();
  }
  ~NpcMessages() override {
    ResetDispatchGlobals();
    ResetNpcSkin();
  }
  void Send(uint16_t ident, int32_t recog, uint16_t param, uint16_t tag, uint16_t series, const std::string& body) {
    dispatcher.DecodeMessagePacket(Packet(ident, recog, param, tag, series, body));
  }
  std::vector<std::string>& Log() { return host.npc.log; }

  NpcDispatch host;
  TServerDispatcher dispatcher{host, {NpcMessageBindings()}};
};

TEST_F(NpcMessages, ADialogFromAnotherNpcClosesTheSubWindowsFirst) {
  Send(SC_NPC_DIALOG, 7, 3, 0, 0, EncodeString("村长/你好\\<离开/@exit>"));
  EXPECT_EQ(CurMerchantId, 7);
  EXPECT_EQ(NpcDialogOriginX, 24);
  EXPECT_EQ(NpcDialogOriginY, 18);
  Send(SC_NPC_DIALOG, 7, 3, 0, 0, EncodeString("村长/again/more"));
  Send(SC_NPC_DIALOG, 8, 0, 0, 0, EncodeString("铁匠"));
  Send(SC_NPC_DIALOG_CLOSE, 8, 0, 0, 0, "");
  Send(SC_GIVE_WINE_OK, 0, 0, 0, 0, "");
  EXPECT_EQ(Log(), (std::vector<std::string>{"subwindows", "hide", "show 3 村长 你好\\<离开/@exit>",
                                             "show 3 村长 again/more", "subwindows", "hide", "show 0 铁匠 ",
                                             "hide", "unlock", "hide", "bag hidden"}));
  EXPECT_EQ(CurMerchantId, 8);
}

TEST_F(NpcMessages, OnlyTheNoticesOkAnswers) {
  host.npc.answers = {1, 2};
  Send(SC_SERVER_NOTICE, 0, 0, 0, 0, EncodeString("第一行\x1b第二行"));
  Send(SC_SERVER_NOTICE, 0, 0, 0, 0, EncodeString("再见"));
  EXPECT_EQ(Log(), (std::vector<std::string>{"notice 第一行\\第二行\\", "notice ok", "notice 再见\\"}));
  // The notice is shown before the player exists too.
  PlayerActor = nullptr;
  Send(SC_SERVER_NOTICE, 0, 0, 0, 0, EncodeString("登录"));
  EXPECT_EQ(Log().back(), "notice ok");
}

TEST_F(NpcMessages, SlotItemsByActionAndBox) {
  NpcSpotItems[2] = MakeItem("木剑", 1);
  Send(SC_SLOT_ITEM, 0x10005, 1, 0, 2, "");
  EXPECT_EQ(NpcSpotItems[2].Dura, 5);
  Send(SC_SLOT_ITEM, 0, 2, 0, 4, Encoded(MakeItem("铁剑", 9)));
  EXPECT_EQ(ItemName(NpcSpotItems[4]), "铁剑");
  Send(SC_SLOT_ITEM, 0, 3, 0, 4, "");  // no body: kept
  EXPECT_EQ(ItemName(NpcSpotItems[4]), "铁剑");
  Send(SC_SLOT_ITEM, 0, 0, 0, 2, "");
  EXPECT_TRUE(ItemIsEmpty(NpcSpotItems[2]));
  // Boxes 7 and above do not exist.
  for (uint16_t param : {0, 1, 2}) Send(SC_SLOT_ITEM, 3, param, 0, 7, Encoded(MakeItem("x", 1)));
  Send(SC_SLOT_ITEM, 3, 0, 0, 0xFFFF, "");
  EXPECT_EQ(ItemName(NpcSpotItems[4]), "铁剑");
  EXPECT_EQ(NpcSpotItems[4].Dura, 9);
}

TEST_F(NpcMessages, SkinOfTheNextDialog) {
  Send(SC_NPC_DIALOG_SKIN, 0, 12, 2, 0x0201, "ui");
  EXPECT_EQ(NpcSkinLibName, "ui");
  EXPECT_EQ(NpcSkinIndex, 12);
  EXPECT_EQ(NpcSkinPlacement, 2);
  EXPECT_EQ(NpcSkinNoClose, 1);
  EXPECT_EQ(NpcSkinFloating, 2);
}

TEST_F(NpcMessages, ItemHintsBesideTheirWindowAndRecordedForTheText) {
  Send(SC_ITEM_HINT, 40, 20, 0, 1, Encoded(MakeItem("木剑", 3)) + "/" + EncodeString("木剑"));
  Send(SC_ITEM_HINT, 40, 20, 0, 2, Encoded(MakeItem("铁剑", 3)) + "/" + EncodeString("铁剑"));
  Send(SC_ITEM_HINT, 5, 6, 0, 0x100, Encoded(MakeItem("药", 3)) + "/" + EncodeString("药"));
  Send(SC_CHAT_ITEM_HINT, 70, 4, 0, 0, Encoded(MakeItem("灯", 3)));
  EXPECT_EQ(Log(), (std::vector<std::string>{"clear", "hint 木剑 150,70", "task 木剑 40,20 木剑", "clear",
                                             "hint 铁剑 350,70", "task 铁剑 40,20 铁剑", "clear", "task 药 5,6 药",
                                             "clear", "chat hint 灯 70 4"}));
  EXPECT_EQ(ItemName(HintItem), "灯");
}

}  // namespace
