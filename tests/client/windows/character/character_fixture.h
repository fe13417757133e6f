/*
 * Stands in for the two hosts the character windows talk to, so that a test reads what they asked
 * for as plain strings and hint records. The fixture resets the shared client state, hooks its
 * recorders and player actor into global pointers, and then builds the family on the form. A test
 * fills state through the builders and the hold helpers, works the windows through `family`, and
 * reads `requests` and `overlay`. Since the pointers and state are global, the destructor has to
 * undo them before the next test.
 */
#pragma once

// The character family on a dialog form with recording requests and overlay,
// a player actor and the game placement.

#include <memory>
#include <string>
#include <vector>

#include "client/state/client_globals.h"
#include "client/state/item_hint.h"
#include "client/state/server_config.h"
#include "client/state/world_values.h"
#include "client/windows/bar_overlay.h"
#include "client/windows/character/character_family.h"
#include "client/windows/character/character_requests.h"
#include "client/windows/character/character_state.h"
#include "client/world/actor.h"
#include "tests/client/windows/dialog_fixture.h"

// Each call adds one line, a word for the request and then its arguments: SendTakeOnItem(1, 900,
// "abc") gives "equip 1 900 abc". One list serves all the calls, so their order across kinds can
// be checked too.
class RecordingCharacterRequests : public ICharacterRequests {
 public:
  std::vector<std::string> sent;
  static std::string N(long long v) { return std::to_string(v); }
  void SendTakeOnItem(uint8_t Slot, int32_t MakeIndex, const std::string& Name) override {
    sent.push_back("equip " + N(Slot) + " " + N(MakeIndex) + " " + Name);
  }
  void SendHeroTakeOnItem(uint8_t Slot, int32_t MakeIndex, const std::string& Name) override {
    sent.push_back("heroequip " + N(Slot) + " " + N(MakeIndex) + " " + Name);
  }
  void SendItemRequest(uint16_t Ident, int32_t Recog, uint16_t Param, const std::string& Name) override {
    sent.push_back("item " + N(Ident) + " " + N(Recog) + " " + N(Param) + " " + Name);
  }
  void SendSlotRequest(uint16_t Ident, uint16_t Param, uint16_t Tag) override {
    sent.push_back("slot " + N(Ident) + " " + N(Param) + " " + N(Tag));
  }
  void SendMagicKeyChange(int32_t MagicId, uint8_t Key) override { sent.push_back("key " + N(MagicId) + " " + N(Key)); }
  void SendHeroMagicKeyChange(int32_t MagicId, uint8_t Key) override {
    sent.push_back("herokey " + N(MagicId) + " " + N(Key));
  }
  void SendMagicItemSlot(int32_t MagicId, int32_t ItemId, uint16_t Owner) override {
    sent.push_back("stone " + N(MagicId) + " " + N(ItemId) + " " + N(Owner));
  }
  void SendTrainMagic(int32_t MagicId, uint16_t Owner) override { sent.push_back("train " + N(MagicId) + " " + N(Owner)); }
  // Of the item just MakeIndex and Value are kept, with the owner between them: magic 5, item 900
  // of value 30 and owner "abc" give "strengthen 5 900/abc/30".
  void SendStrengthen(int32_t MagicId, const TGameItem& Item, const std::string& Owner) override {
    sent.push_back("strengthen " + N(MagicId) + " " + N(Item.MakeIndex) + "/" + Owner + "/" + N(Item.Value));
  }
  void SendHeaderRequest(uint16_t Ident, int32_t Recog, uint16_t Param, uint16_t Tag) override {
    sent.push_back("header " + N(Ident) + " " + N(Recog) + " " + N(Param) + " " + N(Tag));
  }
  void SendSay(const std::string& Text) override { sent.push_back("say " + Text); }
  void EatItem(int32_t Slot) override { sent.push_back("eat " + N(Slot)); }
  void HeroEatItem(int32_t Slot) override { sent.push_back("heroeat " + N(Slot)); }
};

struct CharacterHint {
  int32_t x = 0, y = 0;
  std::string text;
  uint32_t color = 0;
  int32_t kind = 0;
};

class RecordingOverlay : public IBarOverlay {
 public:
  std::vector<std::string> chat;
  std::vector<CharacterHint> hints;  // emptied by ClearHintText
  // Both colours are written in decimal, so "hi" in 255 on 0 is kept as "hi 255/0".
  void AddChatLine(const std::string& Text, uint32_t F, uint32_t B) override {
    chat.push_back(Text + " " + std::to_string(F) + "/" + std::to_string(B));
  }
  // The unnamed flag is not recorded, so a test cannot tell its two values apart.
  void ShowHintText(int32_t X, int32_t Y, const std::string& Text, uint32_t Color, bool, int32_t Kind) override {
    hints.push_back({X, Y, Text, Color, Kind});
  }
  // Empties both hint lists but keeps the chat lines.
  void ClearHintText() override {
    hints.clear();
    second.clear();
  }
  void ShowSecondHint(int32_t X, int32_t Y, const std::string& Text, uint32_t Color) override {
    second.push_back({X, Y, Text, Color, 0});
  }
  std::vector<CharacterHint> second;
  // A constant height keeps positions worked out from it independent of text and font.
  int32_t HintHeight(const std::string&, int32_t) override { return 40; }
};

inline TGameItem MakeItem(const std::string& Name, uint8_t Kind, int32_t MakeIndex, uint16_t Look = 1) {
  TGameItem item{};
  item.Def.Name.Assign(Name);
  item.Def.Kind = Kind;
  item.Def.Look = Look;
  item.MakeIndex = MakeIndex;
  item.Dura = item.DuraMax = 1000;
  return item;
}

// Returned as an owning pointer because the skill lists hold their entries that way.
inline std::unique_ptr<TSkillEntry> MakeSkill(uint16_t Id, const std::string& Name, uint8_t Level = 0,
                                              char Key = 0) {
  auto s = std::make_unique<TSkillEntry>();
  *s = TSkillEntry{};
  s->MagicId = Id;
  s->MagicName.Assign(Name);
  s->Level = Level;
  s->HotKey = Key;
  s->MaxTrain[0] = 100, s->MaxTrain[1] = 200, s->MaxTrain[2] = 300, s->MaxTrain[3] = 400;
  return s;
}

class CharacterTest : public DialogTest {
 protected:
  CharacterTest() {
    ResetClientState();
    ResetWorldValues();
    ResetServerConfig();
    ResetCharacterState();
    BarOverlayHost = &overlay;
    CharacterRequestsHost = &requests;
    // The form owns the family; `family` merely points into it. Both hosts are set by now, so
    // requests made while building or placing the windows are recorded too.
    family = &form->AddFamily(std::make_unique<TCharacterFamily>(*form));
    form->PlaceGameWindows();
    player.Name = "勇士";
    PlayerActor = &player;
    ItemHintSources sources;
    // Reports success for whichever actor is asked about and leaves the hint character as the
    // caller passed it.
    sources.ReadActor = [](const TActor*, HintCharacter&) { return true; };
    SetItemHintSources(sources);
  }
  ~CharacterTest() override {
    // The recorders and actors are members here and die before the base class with its form, so
    // the globals must let go of them first.
    SetItemHintSources(ItemHintSources{});
    PlayerActor = nullptr;
    // The constructor does not set this one, but a test may have pointed it at `hero`.
    HeroActor = nullptr;
    CharacterRequestsHost = nullptr;
    BarOverlayHost = nullptr;
    ResetClientState();
    ResetCharacterState();
    ResetWorldValues();
    ResetServerConfig();
  }

  // The item in the player's hand, taken from bag slot Slot.
  void Hold(const TGameItem& Item, int32_t Source = 10) {
    // These three globals describe the held item together; the bag slot named as source is not
    // emptied.
    HoldingItem = true;
    HeldItemSource = Source;
    HeldItem = Item;
  }
  // Uses the hero's own three globals, so it can be combined with Hold.
  void HeroHold(const TGameItem& Item, int32_t Source = 3) {
    HeroHoldingItem = true;
    HeroHeldItemSource = Source;
    HeroHeldItem = Item;
  }
  // Offset counts bytes from the start of ServerConfig and must stay below its size. The value
  // lasts until the destructor resets the configuration.
  void SetConfigByte(int Offset, uint8_t Value) { reinterpret_cast<uint8_t*>(&ServerConfig)[Offset] = Value; }

  RecordingCharacterRequests requests;
  RecordingOverlay overlay;
  TCharacterFamily* family = nullptr;
  TActor player;
  TActor hero;
};
