#pragma once

// The player's state window DStateWin and its twin, the hero's DStateHero:
// the page tabs, the view tab, the fashion display toggle and the page
// contents (state_window.cpp, hero_state_window.cpp), the equipment slots and
// the figure (equipment_slots.cpp), the skill icons and page buttons
// (skill_pages.cpp) and the training bars and row buttons (skill_rows.cpp).
// One class serves both; Hero selects the hero's state and differences.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "client/state/client_globals.h"
#include "client/state/effect_item_list.h"
#include "client/windows/character/character_state.h"
#include "client/widgets/d_button.h"
#include "client/widgets/d_window.h"

class IBarOverlay;
class TActor;
class TDXTexture;
class TFrmDlg;
class TMagicKeyDialog;
class TStrengthenWindow;

// The state one window works on: the player's or the hero's.
struct TStateSide {
  bool Hero;
  int32_t& Page;
  int32_t& FashionView;
  int32_t& AttrSubPage;
  int32_t& MagicPage;
  int32_t& InnerForcePage;
  int32_t& MagicTopIndex;
  TGameItem* Equip;
  TGameItem* Fashion;
  TEffectAnim* Anims;
  bool& Holding;
  int32_t& HeldSource;
  TGameItem& Held;
  TWaitingItem& Waiting;
  bool& AutoEquip;
  TGameItem& Hint;
  TSkillList& Magics;
  TSkillList& InnerForce;
  TGameItem& Stone;
  int32_t& StoneMagicId;
  uint32_t& StoneTick;
  bool& RebirthActive;
  bool& SkillButtonsOn;
  uint16_t& RebirthLevel;
  bool& FashionShown;
  TActor* Actor() const;
  uint16_t Owner() const { return Hero ? 2 : 1; }
};
TStateSide PlayerSide();
TStateSide HeroSide();

// The values of the attribute page: the six ranges, the attack speed and the
// extra values by name.
struct TAttributeValues {
  std::pair<int32_t, int32_t> Dc, Mc, Sc, Cc, Ac, Mac;
  int32_t AttackSpeed = 0;
  std::function<int32_t(TExtraStat)> Stat;
};
// The attribute page of a state window (both sub-pages); HeroOrder puts
// "神盾精通" above "护体神盾".
void DrawAttributeTable(TDXTexture* Surface, int X, int Y, int32_t SubPage, bool HeroOrder, const TAttributeValues& V);

class TStateWindow {
 public:
  // Makes the window and its widgets under the form's background.
  TStateWindow(TFrmDlg& Form, bool Hero, IBarOverlay& Overlay);
  ~TStateWindow();
  TStateWindow(const TStateWindow&) = delete;
  TStateWindow& operator=(const TStateWindow&) = delete;

  // Other windows of the family this one opens.
  TMagicKeyDialog* KeyDialog = nullptr;
  TStrengthenWindow* Strengthen = nullptr;
  // The hero's rage window, shown and hidden by the amulet slot.
  std::function<void(bool)> ShowHeroSpleen;

  TStateSide Side;
  std::unique_ptr<TDWindow> Win;  // DStateWin / DStateHero
  TDButton* Close = nullptr;
  std::vector<TDButton*> Tabs;  // 6 on the player's window, 5 on the hero's
  TDButton* PageEx = nullptr;
  TDButton* Fashion = nullptr;
  std::array<TDButton*, 3> ClickProps{};
  std::array<TDButton*, 14> Slots{};  // by equipment index 0..13
  TDButton* BeastSlot = nullptr;       // DSWTHAND, the player's only
  std::array<TDButton*, 5> Mags{};
  TDButton* PageUp = nullptr;
  TDButton* PageDown = nullptr;
  std::array<TDButton*, 5> ExpBars{};
  std::array<TDButton*, 5> RowButtons{};

  // ToggleStateWindow / HeroStateClick (the hero's only while it exists).
  void Toggle();
  // RefreshStatePage / TFrmDlg.HeroPageChanged.
  void RefreshPage();

  // Window and tab handlers.
  void WinDirectPaint(TDXTexture* Surface);
  void TabClick(TDControl* Sender);
  void TabDirectPaint(TDControl* Sender, TDXTexture* Surface);
  void PageExClick(int X, int Y);
  void PageExDirectPaint(TDXTexture* Surface);
  void FashionClick();
  void FashionDirectPaint(TDXTexture* Surface);

  // Equipment slots and figure (equipment_slots.cpp).
  void SlotDirectPaint(TDControl* Sender, TDXTexture* Surface);
  void SlotClick(TDControl* Sender);
  void SlotMouseMove(TDControl* Sender);
  void WeaponMouseDown(TMouseButton Button, TShiftState Shift);
  void BujukMouseDown(TMouseButton Button);
  void RingDblClick(TDControl* Sender);
  void BeastDirectPaint(TDXTexture* Surface);
  void BeastClick();
  void BeastMouseMove();
  void FigureClick(int X, int Y);
  void FigureMouseMove(int X, int Y);
  void FigureMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);

  // Skill icons and page buttons (skill_pages.cpp).
  void MagDirectPaint(TDControl* Sender, TDXTexture* Surface);
  void MagClick(TDControl* Sender);
  void MagMouseMove(TDControl* Sender);
  void PageButtonClick(TDControl* Sender);
  // The last page index of the skill or talent page.
  int32_t LastPage(bool SkillPage) const;

  // Training bars and row buttons (skill_rows.cpp).
  void ExpDirectPaint(TDControl* Sender, TDXTexture* Surface);
  void ExpMouseMove(TDControl* Sender);
  void RowDirectPaint(TDControl* Sender, TDXTexture* Surface);
  void RowClick(TDControl* Sender);

 private:
  TDButton* Add(const std::string& Name, TDControl* Parent, int32_t Tag);
  void DrawFigure(TDXTexture* Surface, int X, int Y);
  void DrawStatusPage(TDXTexture* Surface, int X, int Y);
  void DrawAttributePage(TDXTexture* Surface, int X, int Y);
  void DrawTalentPage(TDXTexture* Surface, int X, int Y);
  void DrawBeastPage(TDXTexture* Surface, int X, int Y);
  // Wears or returns the held item through Sender (step 2 of a slot click);
  // the beast slot passes Beast.
  void WearThrough(TDButton* Sender, bool Beast);
  void TakeOff(int32_t Index, bool FashionSlot);
  void Wear(int32_t Code, bool Auto);
  void ReturnHeld();
  // A slot-bound request about the held item: Param and ident as the table gives.
  void ApplyRequest(uint16_t Ident, uint16_t Param);
  void ShowItemHint(const TGameItem& Item, bool Slot, int32_t AnchorDy, bool SetHint);
  TGameItem* Items();
  int32_t FigureArea(int X, int Y) const;  // 0 dress, 1 weapon, 2 head, -1 none

  TFrmDlg& form_;
  IBarOverlay& overlay_;
  std::vector<std::unique_ptr<TDButton>> owned_;
};
