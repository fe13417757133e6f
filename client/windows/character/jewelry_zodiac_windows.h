#pragma once

// The jewelry boxes (DJewelryWin, DJewelryWinck, DJewelryWinyx) and the zodiac
// windows (DAnimalWin, DAnimalWinck, DAnimalWinyx) of the player, a viewed
// character and the hero. The player's and the hero's slots take part in the
// held-item protocol (a bag item dropped on a slot is sent as an equip
// request, a worn one is taken into the hand); the viewed ones only show.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/state/item_record.h"
#include "client/windows/character/viewed_player_record.h"
#include "client/widgets/d_button.h"
#include "client/widgets/d_window.h"

class IBarOverlay;
class TDXTexture;
class TFrmDlg;

class TJewelryZodiacWindows {
 public:
  enum TOwner { Player = 0, Viewed = 1, Hero = 2 };

  TJewelryZodiacWindows(TFrmDlg& Form, IBarOverlay& Overlay);
  ~TJewelryZodiacWindows();
  TJewelryZodiacWindows(const TJewelryZodiacWindows&) = delete;
  TJewelryZodiacWindows& operator=(const TJewelryZodiacWindows&) = delete;

  struct TOwnerWindows {
    std::unique_ptr<TDWindow> Jewelry;
    std::unique_ptr<TDWindow> Zodiac;
    TDButton* JewelryClose = nullptr;
    TDButton* ZodiacClose = nullptr;
    std::array<TDButton*, 6> JewelrySlots{};
    std::array<TDButton*, 12> ZodiacSlots{};
  };
  std::array<TOwnerWindows, 3> Owners;

  // A property button of a state window: Zodiac false toggles the owner's
  // jewelry box, true its zodiac window.
  void BindPropertyButton(TDButton& Button, int Owner, bool Zodiac);
  void Toggle(int Owner, bool Zodiac);

  // DJewelryWin1Click / DAnimalWin1Click and the hero's twins; Tag the button's.
  void SlotClick(int Owner, bool Zodiac, int32_t Tag);
  void SlotDirectPaint(TDControl* Sender, TDXTexture* Surface, int Owner, bool Zodiac);
  void SlotMouseMove(TDControl* Sender, int Owner, bool Zodiac);
  // DAnimalWinMouseMove and its twins: X, Y relative to the window.
  void ZodiacMouseMove(int Owner, int X, int Y);
  void PropertyDirectPaint(TDControl* Sender, TDXTexture* Surface, bool Zodiac);

  // The item a slot shows, nullptr for a tag outside the window.
  static TGameItem* SlotItem(int Owner, bool Zodiac, int32_t Tag);

 private:
  TDButton* Add(const std::string& Name, TDControl* Parent, int32_t Tag);
  void Build(TFrmDlg& Form, int Owner);

  IBarOverlay& overlay_;
  std::vector<std::unique_ptr<TDButton>> owned_;
};

// The two hint texts of a zodiac box: the main one and the second one.
void ZodiacBoxHintTexts(const TZodiacBoxStats& Stats, std::string& Main, std::string& Second);
