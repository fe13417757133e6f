/*
 * Checks the start values of the client's global variables, the order in which SharedUnitStartup
 * and SharedUnitShutdown make and free the two owned objects, and that ResetClientState brings
 * changed globals back. The factories handed to startup, and the deleters in the pointers they
 * return, append to g_events, so the order of the calls can be read from that one list.
 */
#include "client/state/client_globals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/engine/dx_texture.h"
#include "client/state/bag_operations.h"
#include "client/state/library_table.h"
#include "state_fixture.h"

namespace {

// The list outlives a test, so a test that reads it clears it first.
std::vector<std::string> g_events;
// The objects belong to other folders; the test hands over addresses of its
// own and records what the deleters are asked to free.
int g_texture_token, g_guaji_token;

// The pointer is really the address of an int, so it may be compared but not dereferenced. The
// deleter only logs, because a static must not be deleted.
OwnedTexture MakeTexture() {
  g_events.push_back("make texture");
  return OwnedTexture(reinterpret_cast<TDXTexture*>(&g_texture_token),
                      [](TDXTexture*) { g_events.push_back("free texture"); });
}

OwnedGuaJi MakeGuaJi() {
  g_events.push_back("make automatic play");
  return OwnedGuaJi(reinterpret_cast<TGuaJi*>(&g_guaji_token),
                    [](TGuaJi*) { g_events.push_back("free automatic play"); });
}

using ClientGlobalsTest = ClientStateTest;

}  // namespace

TEST_F(ClientGlobalsTest, StartValues) {
  EXPECT_EQ(GoldName, "金币");
  EXPECT_EQ(YuanbaoName, "元宝");
  EXPECT_EQ(GamePointName, "游戏点");
  EXPECT_EQ(LingfuName, "灵符");
  EXPECT_EQ(DiamondName, "金刚石");
  EXPECT_EQ(EngineName, "Qesta引擎");
  EXPECT_EQ(VersionText, "版本号：2024.05.31");
  EXPECT_FALSE(JobNameFallback.empty());
  EXPECT_FALSE(DownloadEnabled);
  EXPECT_EQ(ChatVisibleLines, 9);
  EXPECT_EQ(ChatThumbMaxTop, 102);
  EXPECT_EQ(PlayerActor, nullptr);
  // Both names reach the same storage, so a write through one shows in the other.
  EXPECT_EQ(&NpcSpotItems[6], &DialogSpotItems[6]);
}

TEST_F(ClientGlobalsTest, StartupAndShutdownOrder) {
  g_events.clear();
  SharedUnitStartup({MakeTexture, MakeGuaJi});
  EXPECT_NE(CheckCodeTexture, nullptr);
  EXPECT_NE(GuaJiInstance, nullptr);
  WhisperLog.push_back("a line");
  SharedUnitShutdown();
  // The objects are freed in the order they were made, not in reverse.
  EXPECT_EQ(g_events, (std::vector<std::string>{"make texture", "make automatic play",
                                                "free texture", "free automatic play"}));
  EXPECT_EQ(CheckCodeTexture, nullptr);
  EXPECT_EQ(GuaJiInstance, nullptr);
  EXPECT_TRUE(WhisperLog.empty());
  // Shutdown leaves the texts empty; it does not put back their start values.
  EXPECT_TRUE(EngineName.empty());
  EXPECT_TRUE(JobNameFallback.empty());
}

TEST_F(ClientGlobalsTest, TheStartMakesACheckCodeTextureWithoutCanvas) {
  // Without factories startup still provides a texture but leaves GuaJiInstance null.
  SharedUnitStartup({});
  ASSERT_NE(CheckCodeTexture, nullptr);
  EXPECT_EQ(CheckCodeTexture->Canvas, nullptr);
  EXPECT_EQ(GuaJiInstance, nullptr);
}

TEST_F(ClientGlobalsTest, ResetRestoresEverything) {
  g_events.clear();
  SharedUnitStartup({MakeTexture, MakeGuaJi});
  BagItems[51] = MakeItem("Ring", 1);
  AuctionSellItem = MakeItem("Lot", 2);
  HoldingItem = true;
  HeldItemSource = -7;
  YuanbaoName = "other";
  HeroBagSize = 40;
  ChatVisibleLines = 3;
  MagicList.push_back(std::make_unique<TSkillEntry>());
  ServerList.push_back("Server");
  AddPendingItem(MakeItem("Gone", 3));
  AddPendingFaceId(4);
  ResetClientState();
  // Two entries come from making and two from freeing.
  EXPECT_EQ(g_events.size(), 4u);  // both objects freed
  EXPECT_TRUE(ItemIsEmpty(BagItems[51]));
  EXPECT_EQ(BagItems[51].MakeIndex, 0);
  EXPECT_TRUE(ItemIsEmpty(AuctionSellItem));
  EXPECT_FALSE(HoldingItem);
  EXPECT_EQ(HeldItemSource, 0);
  EXPECT_EQ(YuanbaoName, "元宝");
  EXPECT_EQ(HeroBagSize, 0);
  EXPECT_EQ(ChatVisibleLines, 9);
  EXPECT_TRUE(MagicList.empty());
  EXPECT_TRUE(ServerList.empty());
  EXPECT_TRUE(PendingItems.empty());
  EXPECT_FALSE(IsPendingFaceId(4));
}
