#pragma once

// The requests of the character windows, sent through the main window's
// senders (the windows never build wire text). The main window implements it
// and installs it as CharacterRequestsHost; tests install a recording double.

#include <cstdint>
#include <string>

#include "client/state/item_record.h"

class ICharacterRequests {
 public:
  virtual ~ICharacterRequests() = default;
  // CS_EQUIP / CS_HERO_EQUIP: Recog the item's id, Param the slot code.
  virtual void SendTakeOnItem(uint8_t Slot, int32_t MakeIndex, const std::string& Name) = 0;
  virtual void SendHeroTakeOnItem(uint8_t Slot, int32_t MakeIndex, const std::string& Name) = 0;
  // Header and name body requests of the slots: CS_APPLY_ITEM_TO_EQUIP,
  // CS_REFILL_AMULET, CS_CHARGE_AMULET, CS_HERO_APPLY_ITEM, CS_FASHION_SHOW.
  virtual void SendItemRequest(uint16_t Ident, int32_t Recog, uint16_t Param, const std::string& Name) = 0;
  // Header-only requests: CS_SLOT_MOUSE_DOWN, CS_RING_DBLCLICK, CS_BUJUK_CLICK.
  virtual void SendSlotRequest(uint16_t Ident, uint16_t Param, uint16_t Tag) = 0;
  // CS_SKILL_KEY / CS_HERO_SKILL_KEY.
  virtual void SendMagicKeyChange(int32_t MagicId, uint8_t Key) = 0;
  virtual void SendHeroMagicKeyChange(int32_t MagicId, uint8_t Key) = 0;
  // CS_MAGIC_SETTING: Recog the stone's id, Param the magic id, Tag the owner.
  virtual void SendMagicItemSlot(int32_t MagicId, int32_t ItemId, uint16_t Owner) = 0;
  // CS_TRAIN_SKILL: Recog the magic id, Param the owner.
  virtual void SendTrainMagic(int32_t MagicId, uint16_t Owner) = 0;
  // CS_STRENGTHEN: Recog the magic id, the body the item's id, the owner
  // text and the item's value.
  virtual void SendStrengthen(int32_t MagicId, const TGameItem& Item, const std::string& Owner) = 0;
  // Header-only requests with Series 0: CS_PULSE_CLICK, CS_OPEN_PULSE, the
  // hero's twins, CS_FEED_HORSE, CS_MOUNT_SKILL.
  virtual void SendHeaderRequest(uint16_t Ident, int32_t Recog, uint16_t Param, uint16_t Tag) = 0;
  // A chat line as typed ("@骑马").
  virtual void SendSay(const std::string& Text) = 0;
  // Uses the item of a bag or hero-bag slot.
  virtual void EatItem(int32_t Slot) = 0;
  virtual void HeroEatItem(int32_t Slot) = 0;
};

// The main window's senders; nullptr while there is none (nothing is sent).
extern ICharacterRequests* CharacterRequestsHost;

// Client request identifiers the windows name (values of the game protocol).
namespace character_ident {
inline constexpr uint16_t CS_REFILL_AMULET = 5061;
inline constexpr uint16_t CS_BUJUK_CLICK = 5064;
inline constexpr uint16_t CS_HERO_APPLY_ITEM = 5058;
inline constexpr uint16_t CS_CHARGE_AMULET = 20060;
inline constexpr uint16_t CS_APPLY_ITEM_TO_EQUIP = 20062;
inline constexpr uint16_t CS_FASHION_SHOW = 20116;
inline constexpr uint16_t CS_SLOT_MOUSE_DOWN = 20259;
inline constexpr uint16_t CS_RING_DBLCLICK = 20265;
inline constexpr uint16_t CS_OPEN_PULSE = 20110;
inline constexpr uint16_t CS_PULSE_CLICK = 20111;
inline constexpr uint16_t CS_HERO_OPEN_PULSE = 20113;
inline constexpr uint16_t CS_HERO_PULSE_CLICK = 20114;
inline constexpr uint16_t CS_FEED_HORSE = 20206;
inline constexpr uint16_t CS_MOUNT_SKILL = 20209;
}  // namespace character_ident
