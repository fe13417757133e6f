#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/state/item_record.h"
#include "client/state/skill_entry.h"
#include "client/state/stall_entry.h"

// The state that many windows and message handlers share. Touched on the
// window thread only.

class TActor;      // client/world
class TGuaJi;      // client/world: the automatic-play object
class TDXTexture;  // client/engine

// Actors: nil before the player enters the game, and without a hero.
extern TActor* PlayerActor;
extern TActor* HeroActor;

// Bag layout: 0..5 the belt, 6..45 the 40-slot grid, 46..51 overflow.
constexpr int kBagSlots = 52;
constexpr int kBeltSlots = 6;
constexpr int kBagGridFirst = 6;
constexpr int kBagGridLast = 45;
constexpr int kBagOverflowFirst = 46;
constexpr int kHeroBagMaxShown = 40;

extern TGameItem BagItems[kBagSlots];
extern TGameItem EquipItems[15];
extern TGameItem FashionItems[15];
extern TGameItem ZodiacItems[12];
extern TGameItem JewelryItems[6];
extern TGameItem HeroBagItems[kBagSlots];
extern TGameItem HeroEquipItems[15];
extern TGameItem HeroFashionItems[15];
extern TGameItem HeroZodiacItems[12];
extern TGameItem HeroJewelryItems[6];
extern TGameItem DealItems[10];
extern TGameItem DealRemoteItems[20];
extern TGameItem StallItems[20];
extern TGameItem SellOffItems[9];
extern TGameItem DrinkItems[2];
extern TGameItem RefineItems[6];
extern TGameItem MergeItems[3];
extern TGameItem MosaicItems[8];
extern TGameItem DialogSpotItems[7];
// The NPC dialog's name for the same seven item boxes.
inline auto& NpcSpotItems = DialogSpotItems;
// Item boxes whose put item the server has not answered yet (SC_SLOT_ITEM
// for the box); such a box takes and gives no item until then, so the item
// it shows is never overwritten by another hand-over.
extern bool NpcSpotAwaiting[7];
extern TGameItem AuctionSellItem;
// The item in the skill window's special slot, and the hero's.
extern TGameItem EnergyStone;
extern TGameItem HeroEnergyStone;
extern uint32_t EnergyStoneTick;
extern uint32_t HeroEnergyStoneTick;
extern int32_t EnergyStoneMagicId;
extern int32_t HeroEnergyStoneMagicId;
// The last used stackable item awaiting the server, the last used box.
extern TGameItem UsedStackItem;
extern TGameItem UsedItem;
// The merchant's stored items and detailed goods.
extern std::vector<TGameItem> StoredItems;
extern std::vector<TGameItem> GoodsDetailItems;

// Usable hero-bag slots, from the server.
extern int32_t HeroBagSize;

extern TStallEntry StallEntries[20];
extern TViewStallEntry ViewStallEntries[20];

// The item on the mouse cursor and where it came from (HeldItemSource codes:
// held_item.h).
struct TWaitingItem {
  int32_t Source;
  TGameItem Item;
};
extern bool HoldingItem;
extern int32_t HeldItemSource;
extern TGameItem HeldItem;
extern TWaitingItem WaitingItem;
extern bool HeroHoldingItem;
extern int32_t HeroHeldItemSource;
extern TGameItem HeroHeldItem;
extern TWaitingItem HeroWaitingItem;

extern TGameItem MouseItem;
extern TGameItem HintItem;
extern TGameItem HeroHintItem;
extern bool BladeSoulOn;
extern bool HeroBladeSoulOn;
extern uint16_t RebirthLevel;
extern uint16_t HeroRebirthLevel;
extern uint8_t RebirthCount;
extern uint8_t HeroRebirthCount;
extern bool AssassinEnabled;
extern int32_t CurMerchantId;
// The sell window's item, and its price query waiting to be sent.
extern TGameItem SellDlgItem;
extern bool PriceQueryPending;
extern uint32_t PriceQueryTick;
// The price or cost text shown after the sell window's title; the title of
// the give-item mode. (What the window handed over: sell_pending.h.)
extern std::string SellPriceText;
extern std::string SubmitCaption;
extern std::string ServerName;  // the chosen server
// The command the sign button sends; set by the server's sign-icon message.
extern std::string SignIconText;

// Currency words; YuanbaoName may be replaced by the server.
extern std::string GoldName;
extern std::string YuanbaoName;
extern std::string GamePointName;
extern std::string LingfuName;
extern std::string DiamondName;

// Server options and shared request guards.
extern bool EnergyStoneSlotOn;
extern bool StallAllowYuanbao;
extern bool StallAllowRmb;
extern bool GroupButtonLit;
extern uint32_t GroupCmdTick;
extern uint32_t QueryCmdTick;
extern uint32_t UiClickTick;
extern uint32_t LastCommandClickTick;

// The chat panel's shown line count and the lowest top of its scroll thumb.
extern uint8_t ChatVisibleLines;
extern int32_t ChatThumbMaxTop;

// Skill lists; each owns its records.
using TSkillList = std::vector<std::unique_ptr<TSkillEntry>>;
extern TSkillList MagicList;
extern TSkillList InnerForceMagics;
extern TSkillList HeroMagicList;
extern TSkillList HeroInnerForceMagics;

// String lists of the shared unit.
extern std::vector<std::string> MarkupColorParts;
extern std::vector<std::string> MarkupSpotParts;
extern std::vector<std::string> WhisperLog;
extern std::vector<std::string> ServerList;
extern std::vector<std::string> GroupMembers;
extern std::vector<std::string> GroupMemberLabels;

// Constant texts (DownloadEnabled: library_table.h).
extern std::string EngineName;
extern std::string VersionText;
extern std::string JobNameFallback;

// Objects of other folders that the shared unit creates and frees. Each
// maker hands over the object with the deleter that frees it.
using OwnedTexture = std::unique_ptr<TDXTexture, void (*)(TDXTexture*)>;
using OwnedGuaJi = std::unique_ptr<TGuaJi, void (*)(TGuaJi*)>;
extern OwnedTexture CheckCodeTexture;  // the check-code picture
extern OwnedGuaJi GuaJiInstance;       // automatic play

// A check-code texture without canvas; the engine's start replaces it by
// one bound to its canvas.
OwnedTexture MakeCanvaslessTexture();

struct SharedUnitMakers {
  OwnedTexture (*MakeCheckCodeTexture)() = &MakeCanvaslessTexture;
  OwnedGuaJi (*MakeGuaJi)() = nullptr;
};

// Start-up: the check-code texture, the automatic-play object, then the six
// string lists in the order declared above.
void SharedUnitStartup(const SharedUnitMakers& makers);
// Shutdown: frees the texture, the automatic-play object and the string
// lists in that order, then clears the unit's texts.
void SharedUnitShutdown();

// Puts every global of the client state back to its start value (all item
// arrays zero, lists empty, texts and flags as at start).
void ResetClientState();
