/*
 * Lets bag tests drive the windows' handlers directly and read back what they asked for. A helper
 * turns a slot number into a grid cell and calls the handler; what the handler requests through
 * IBagServices ends up as text in the recorder's lists, while its effect on the held item and the
 * bags is read from the client globals. Those globals outlive a single test, so the fixture resets
 * them both before and after.
 */
#pragma once

// A recording double of the bag family's services and a fixture with the
// dialog form, the bag family under it, the player's actor and a clean
// client state.

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "client/state/bag_operations.h"
#include "client/state/client_globals.h"
#include "client/state/item_hint.h"
#include "client/windows/bar_state.h"
#include "client/windows/character/bag_family.h"
#include "client/windows/character/bag_services.h"
#include "client/world/actor.h"
#include "tests/client/windows/dialog_fixture.h"

class RecordingBagServices : public IBagServices {
 public:
  // An entry is a short verb followed by the arguments in call order, parted by spaces:
  // SendTakeOffItem(5, 7, "x") becomes "takeoff 5 7 x". Sounds are recorded here too, so they
  // count when a test compares the whole list.
  std::vector<std::string> sent;   // requests and uses, in order
  std::vector<std::string> boxes;  // texts of the message boxes run
  std::deque<std::string> answers;  // typed input of the next boxes with an input line
  std::vector<std::string> chat;
  struct Hint {
    int32_t x, y;
    std::string text;
    uint32_t color;
    int32_t kind;
  };
  std::vector<Hint> hints, second;  // emptied by ClearHintText
  bool ctrl = false;

  // The wide parameter keeps unsigned 32-bit values positive: a colour of 0xFFFFFFFF is written as
  // 4294967295, not -1.
  static std::string N(long long v) { return std::to_string(v); }
  void Add(const std::string& s) { sent.push_back(s); }
  void SendTakeOffItem(uint8_t S, int32_t Id, const std::string& Name) override {
    Add("takeoff " + N(S) + " " + N(Id) + " " + Name);
  }
  void SendHeroTakeOffItem(uint8_t S, int32_t Id, const std::string& Name) override {
    Add("herotakeoff " + N(S) + " " + N(Id) + " " + Name);
  }
  void SendItemFromHeroBag(uint8_t S, int32_t Id, const std::string& Name) override {
    Add("fromhero " + N(S) + " " + N(Id) + " " + Name);
  }
  void SendItemToHeroBag(uint8_t S, int32_t Id, const std::string& Name) override {
    Add("tohero " + N(S) + " " + N(Id) + " " + Name);
  }
  void SendApplyItemToItem(int32_t T, int32_t C, uint16_t O, const std::string& Text) override {
    Add("merge " + N(T) + " " + N(C) + " " + N(O) + " " + Text);
  }
  void SendSplitItem(int32_t Id, uint16_t C, uint16_t O, const std::string& Name) override {
    Add("split " + N(Id) + " " + N(C) + " " + N(O) + " " + Name);
  }
  void SendTakeSpotItem(const TGameItem& I, int32_t Box, int32_t M) override {
    Add("spot " + N(I.MakeIndex) + " " + N(Box) + " " + N(M));
  }
  void SendBagContents() override { Add("bag"); }
  void SendHeroBagContents() override { Add("herobag"); }
  void SendMenuCommand(const std::string& Text) override { Add("menu " + Text); }
  // Recording is all that happens here: the item stays in its slot, and a test that needs it gone
  // has to change the bag itself.
  void EatItem(int32_t S) override { Add("eat " + N(S)); }
  void HeroEatItem(int32_t S) override { Add("heroeat " + N(S)); }
  void EquipFromBag(int32_t Who, int32_t S) override { Add("equip " + N(Who) + " " + N(S)); }
  bool CtrlHeld() override { return ctrl; }
  void PlaySound(int32_t I) override { Add("sound " + N(I)); }
  // Answers at once with 1, whatever the buttons. Bit 16 of Buttons marks a box with an input
  // line, and such a box takes the next queued answer. With "3" queued, a box without the bit
  // leaves Input empty and the queue as it was; the next box with the bit gets "3". An empty queue
  // gives empty input.
  int RunMessageBox(const std::string& Text, int Buttons, std::string& Input) override {
    boxes.push_back(Text);
    Input.clear();
    if ((Buttons & 16) && !answers.empty()) {
      Input = answers.front();
      answers.pop_front();
    }
    return 1;
  }
  // The second colour is dropped, so lines that differ in it alone look the same to a test.
  void AddChatLine(const std::string& Text, uint32_t F, uint32_t) override { chat.push_back(Text + " " + N(F)); }
  // Hints pile up until ClearHintText, so a list of one after several moves shows that the old
  // hint was cleared first.
  void ShowHintText(int32_t X, int32_t Y, const std::string& Text, uint32_t Color, bool, int32_t Kind) override {
    hints.push_back({X, Y, Text, Color, Kind});
  }
  void ShowSecondHint(int32_t X, int32_t Y, const std::string& Text, uint32_t Color) override {
    second.push_back({X, Y, Text, Color, 0});
  }
  void ClearHintText() override {
    hints.clear();
    second.clear();
  }
};

// An item record as the server sends it.
inline TGameItem MakeItem(const std::string& Name, uint8_t Kind, int32_t Id, uint16_t Dura = 1, uint16_t DuraMax = 1,
                          uint16_t StackMax = 0) {
  // Zeroed first, so fields not set below, such as LockState and Sockets, start at 0.
  TGameItem item{};
  item.Def.Name.Assign(Name);
  item.Def.Kind = Kind;
  item.Def.Look = 1;
  item.Def.StackMax = StackMax;
  item.MakeIndex = Id;
  item.Dura = Dura;
  item.DuraMax = DuraMax;
  return item;
}

class BagTest : public DialogTest {
 protected:
  BagTest() {
    ResetClientState();
    ResetBarState();
    family = std::make_unique<TBagFamily>(*form, services);
    form->PlaceGameWindows();
    player.Gold = 1234567;
    PlayerActor = &player;
    // Timed guards compare against the clock, which a test moves by hand.
    clock.Advance(10000);  // past every guard
    ItemHintSources sources;
    // Reports success with a blank character, so hint texts don't depend on the actor's real
    // attributes.
    sources.ReadActor = [](const TActor*, HintCharacter& out) {
      out = {};
      return true;
    };
    SetItemHintSources(sources);
  }
  // Runs before the base class's destructor, so the form is still alive when the family built on
  // it goes. The actor pointers are cleared because the actors are members of this fixture.
  ~BagTest() override {
    SetItemHintSources({});
    PlayerActor = nullptr;
    HeroActor = nullptr;
    family.reset();
    ResetClientState();
  }

  TItemBag& bag() { return family->ItemBag; }
  THeroItemBag& hero() { return family->HeroItemBag; }
  // Bag slot s as a grid cell.
  void Click(int s, TShiftState Shift = 0) { bag().DItemGridGridSelect(&bag().DItemGrid, (s - 6) % 8, (s - 6) / 8, Shift); }
  // Slots below 6 lie outside the grid, and the grid has 8 columns: slot 17 gives 11, which is
  // column 3, row 1. Pass 6 or more, as a smaller slot gives a negative column.
  void Move(int s, TShiftState Shift = 0) { bag().DItemGridGridMouseMove(&bag().DItemGrid, (s - 6) % 8, (s - 6) / 8, Shift); }
  // The double-click handler is given no cell, so the selected cell is set on the grid beforehand.
  void DblClick(int s) {
    bag().DItemGrid.SelCol = (s - 6) % 8;
    bag().DItemGrid.SelRow = (s - 6) / 8;
    bag().DItemGridDblClick(&bag().DItemGrid);
  }
  // The hero's grid has 5 columns and starts at slot 0, so slot 6 is column 1, row 1.
  void HeroClick(int slot, TShiftState Shift = 0) {
    hero().DHeroItemGridGridSelect(&hero().DHeroItemGrid, slot % 5, slot / 5, Shift);
  }
  void HeroMove(int slot, TShiftState Shift = 0) {
    hero().DHeroItemGridGridMouseMove(&hero().DHeroItemGrid, slot % 5, slot / 5, Shift);
  }
  void HeroDblClick(int slot) {
    hero().DHeroItemGrid.SelCol = slot % 5;
    hero().DHeroItemGrid.SelRow = slot / 5;
    hero().DHeroItemGridDblClick(&hero().DHeroItemGrid);
  }
  // Leaves the source slot alone; a test that wants it empty must empty it.
  void Hold(const TGameItem& Item, int32_t Source) {
    HoldingItem = true;
    HeldItem = Item;
    HeldItemSource = Source;
  }

  RecordingBagServices services;
  std::unique_ptr<TBagFamily> family;
  TActor player;
  // Not attached by the constructor: a test that needs a hero points HeroActor at it.
  TActor heroActor;
};
