/*
 * Defines the state that the client's parts share: item arrays of player and hero, held and
 * waiting items, merchant and stall data, display texts, skill lists and two owned objects.
 * SharedUnitStartup installs the owned objects and empties the string lists, SharedUnitShutdown
 * releases them and clears display texts, and ResetClientState puts back the starting values. The
 * default texts live in named constants that both the definitions and the reset use.
 */
#include "client/state/client_globals.h"

#include <cstring>

#include "client/engine/dx_texture.h"
#include "client/state/bag_operations.h"
#include "client/state/library_table.h"
#include "client/state/sell_pending.h"
#include "client/state/social_state.h"

TActor* PlayerActor = nullptr;
TActor* HeroActor = nullptr;

TGameItem BagItems[kBagSlots];
TGameItem EquipItems[15];
TGameItem FashionItems[15];
TGameItem ZodiacItems[12];
TGameItem JewelryItems[6];
TGameItem HeroBagItems[kBagSlots];
TGameItem HeroEquipItems[15];
TGameItem HeroFashionItems[15];
TGameItem HeroZodiacItems[12];
TGameItem HeroJewelryItems[6];
TGameItem DealItems[10];
TGameItem DealRemoteItems[20];
TGameItem StallItems[20];
TGameItem SellOffItems[9];
TGameItem DrinkItems[2];
TGameItem RefineItems[6];
TGameItem MergeItems[3];
TGameItem MosaicItems[8];
TGameItem DialogSpotItems[7];
TGameItem AuctionSellItem;
TGameItem EnergyStone;
TGameItem HeroEnergyStone;
uint32_t EnergyStoneTick = 0;
uint32_t HeroEnergyStoneTick = 0;
int32_t EnergyStoneMagicId = 0;
int32_t HeroEnergyStoneMagicId = 0;
TGameItem UsedStackItem;
TGameItem UsedItem;
std::vector<TGameItem> StoredItems;
std::vector<TGameItem> GoodsDetailItems;

// Clamped where the bag operations use it; at 0 no hero slot is shown and AddHeroBagItem stores
// nothing.
int32_t HeroBagSize = 0;

// SetStallEntry and SetViewStallEntry repeat this 20 as their bound; smaller arrays need both
// changed too, or they write past the end.
TStallEntry StallEntries[20];
TViewStallEntry ViewStallEntries[20];

bool HoldingItem = false;
// ArrangeBag sets this to 0 and empties HeldItem when the bag turns out to hold the held item.
int32_t HeldItemSource = 0;
TGameItem HeldItem;
TWaitingItem WaitingItem;
bool HeroHoldingItem = false;
int32_t HeroHeldItemSource = 0;
TGameItem HeroHeldItem;
TWaitingItem HeroWaitingItem;

TGameItem MouseItem;
TGameItem HintItem;
TGameItem HeroHintItem;
bool BladeSoulOn = false;
bool HeroBladeSoulOn = false;
uint16_t RebirthLevel = 0;
uint16_t HeroRebirthLevel = 0;
uint8_t RebirthCount = 0;
uint8_t HeroRebirthCount = 0;
bool AssassinEnabled = false;
int32_t CurMerchantId = 0;
TGameItem SellDlgItem{};
bool PriceQueryPending = false;
uint32_t PriceQueryTick = 0;
bool NpcSpotAwaiting[7] = {};
std::string SellPriceText;
std::string SubmitCaption;
std::string ServerName;
std::string SignIconText;

namespace {
// These pointers are constants fixed at compile time, so they are ready before the std::string
// globals below are constructed from them.
const char* const kGoldName = "金币";
const char* const kYuanbaoName = "元宝";
const char* const kGamePointName = "游戏点";
const char* const kLingfuName = "灵符";
const char* const kDiamondName = "金刚石";
const char* const kEngineName = "Qesta引擎";
const char* const kVersionText = "版本号：2024.05.31";
const char* const kJobNameFallback = "未知";
}  // namespace

std::string GoldName = kGoldName;
std::string YuanbaoName = kYuanbaoName;
std::string GamePointName = kGamePointName;
std::string LingfuName = kLingfuName;
std::string DiamondName = kDiamondName;

bool EnergyStoneSlotOn = false;
bool StallAllowYuanbao = false;
bool StallAllowRmb = false;
bool GroupButtonLit = false;
uint32_t GroupCmdTick = 0;
uint32_t QueryCmdTick = 0;
uint32_t UiClickTick = 0;
uint32_t LastCommandClickTick = 0;

// ResetClientState repeats this 9 and the 102 below as literals, so a change here is needed there
// as well.
uint8_t ChatVisibleLines = 9;
int32_t ChatThumbMaxTop = 102;

TSkillList MagicList;
TSkillList InnerForceMagics;
TSkillList HeroMagicList;
TSkillList HeroInnerForceMagics;

std::vector<std::string> MarkupColorParts;
std::vector<std::string> MarkupSpotParts;
std::vector<std::string> WhisperLog;
std::vector<std::string> ServerList;
std::vector<std::string> GroupMembers;
std::vector<std::string> GroupMemberLabels;

std::string EngineName = kEngineName;
std::string VersionText = kVersionText;
std::string JobNameFallback = kJobNameFallback;

// Starts empty with no deleter; the object assigned in SharedUnitStartup brings its own, as the
// one from MakeCanvaslessTexture does.
OwnedTexture CheckCodeTexture{nullptr, nullptr};
OwnedGuaJi GuaJiInstance{nullptr, nullptr};

namespace {

template <class T, std::size_t N>
void ZeroAll(T (&arr)[N]) {
  // sizeof covers the whole array because arr is a reference to it, not a pointer. The wipe suits
  // plain records; on a std::string or std::vector it would overwrite the internals, so those are
  // emptied by their own methods.
  std::memset(static_cast<void*>(arr), 0, sizeof arr);
}
template <class T>
void ZeroOne(T& rec) {
  std::memset(static_cast<void*>(&rec), 0, sizeof rec);
}

void ClearStringLists() {
  for (auto* list : {&MarkupColorParts, &MarkupSpotParts, &WhisperLog, &ServerList,
                     &GroupMembers, &GroupMemberLabels}) {
    list->clear();
    // clear keeps the capacity; this asks the library to give the memory back, which it may
    // decline.
    list->shrink_to_fit();
  }
}

}  // namespace

OwnedTexture MakeCanvaslessTexture() {
  // The deleter travels with the pointer, so the holder can release the texture without knowing
  // how it was made.
  return OwnedTexture(new TDXTexture(nullptr), [](TDXTexture* T) { delete T; });
}

void SharedUnitStartup(const SharedUnitMakers& makers) {
  // A maker left unset is skipped, and the owner keeps what it had.
  if (makers.MakeCheckCodeTexture) CheckCodeTexture = makers.MakeCheckCodeTexture();
  if (makers.MakeGuaJi) GuaJiInstance = makers.MakeGuaJi();
  ClearStringLists();  // the six lists start empty
}

void SharedUnitShutdown() {
  CheckCodeTexture.reset();
  GuaJiInstance.reset();
  ClearStringLists();
  // These texts stay empty after shutdown; ResetClientState assigns the defaults again, except for
  // ServerName, which has none.
  for (auto* text : {&GoldName, &YuanbaoName, &GamePointName, &LingfuName, &DiamondName,
                     &EngineName, &VersionText, &JobNameFallback, &ServerName}) {
    text->clear();
  }
}

void ResetClientState() {
  ResetSocialState();
  CheckCodeTexture.reset();
  GuaJiInstance.reset();
  // Nulled without a delete, so freeing the actors is up to whoever owns them.
  PlayerActor = nullptr;
  HeroActor = nullptr;
  // A global added above needs its own line in this function, or its value outlives the reset.
  ZeroAll(BagItems);
  ZeroAll(EquipItems);
  ZeroAll(FashionItems);
  ZeroAll(ZodiacItems);
  ZeroAll(JewelryItems);
  ZeroAll(HeroBagItems);
  ZeroAll(HeroEquipItems);
  ZeroAll(HeroFashionItems);
  ZeroAll(HeroZodiacItems);
  ZeroAll(HeroJewelryItems);
  ZeroAll(DealItems);
  ZeroAll(DealRemoteItems);
  ZeroAll(StallItems);
  ZeroAll(SellOffItems);
  ZeroAll(DrinkItems);
  ZeroAll(RefineItems);
  ZeroAll(MergeItems);
  ZeroAll(MosaicItems);
  ZeroAll(DialogSpotItems);
  ZeroAll(StallEntries);
  ZeroAll(ViewStallEntries);
  for (TGameItem* item : {&AuctionSellItem, &EnergyStone, &HeroEnergyStone, &UsedStackItem,
                          &UsedItem, &HeldItem, &HeroHeldItem, &MouseItem, &HintItem,
                          &HeroHintItem}) {
    ZeroOne(*item);
  }
  ZeroOne(WaitingItem);
  ZeroOne(HeroWaitingItem);
  StoredItems.clear();
  GoodsDetailItems.clear();
  EnergyStoneTick = HeroEnergyStoneTick = 0;
  EnergyStoneMagicId = HeroEnergyStoneMagicId = 0;
  HeroBagSize = 0;
  HoldingItem = HeroHoldingItem = false;
  HeldItemSource = HeroHeldItemSource = 0;
  BladeSoulOn = HeroBladeSoulOn = false;
  RebirthLevel = HeroRebirthLevel = 0;
  RebirthCount = HeroRebirthCount = 0;
  AssassinEnabled = false;
  CurMerchantId = 0;
  SellDlgItem = TGameItem{};
  PriceQueryPending = false;
  PriceQueryTick = 0;
  SellPendingItems.clear();
  for (bool& awaiting : NpcSpotAwaiting) awaiting = false;
  SellPriceText.clear();
  SubmitCaption.clear();
  ServerName.clear();
  SignIconText.clear();
  GoldName = kGoldName;
  YuanbaoName = kYuanbaoName;
  GamePointName = kGamePointName;
  LingfuName = kLingfuName;
  DiamondName = kDiamondName;
  EnergyStoneSlotOn = StallAllowYuanbao = StallAllowRmb = GroupButtonLit = false;
  GroupCmdTick = QueryCmdTick = UiClickTick = LastCommandClickTick = 0;
  ChatVisibleLines = 9;
  ChatThumbMaxTop = 102;
  MagicList.clear();
  InnerForceMagics.clear();
  HeroMagicList.clear();
  HeroInnerForceMagics.clear();
  ClearStringLists();
  DownloadEnabled = false;
  EngineName = kEngineName;
  VersionText = kVersionText;
  JobNameFallback = kJobNameFallback;
  // Frees the copies in PendingItems, so a pointer from FindPendingItem must not be used after a
  // reset.
  ClearPendingItems();
  PendingFaceIds.clear();
}
