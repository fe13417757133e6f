#pragma once

// The viewed-player window DUserState1: another character's equipment or
// fashion items on its figure, its attributes and its spirit beast, as the
// server's record gives them. Read-only: nothing here sends a message.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/state/effect_item_list.h"
#include "client/widgets/d_button.h"
#include "client/widgets/d_window.h"
#include "client/windows/character/viewed_player_record.h"

class IBarOverlay;
class IImageTexture;
class TDXTexture;
class THGImages;
class TFrmDlg;

// Window state (the record itself is ViewedPlayer).
extern uint8_t ViewedPlayerMode;  // 0 a player, 1 a hero, 2 a clone
extern uint8_t ViewedPage;        // 0 equipment, 1 attributes, 2 spirit beast
extern uint8_t ViewedFashionView;
extern int32_t ViewedAttrSubPage;
extern uint8_t ViewedNameHot;
extern bool ViewedLinePressed;
// The actor cache. The title picture is kept as its library (nullptr: none)
// and index and asked for at every drawing, which keeps it loaded while the
// window shows it.
extern THGImages* ViewedTitleLibrary;
extern int32_t ViewedTitleIndex;
extern uint16_t ViewedIcons[3];
extern uint16_t ViewedWeaponEffect;
extern uint16_t ViewedDressEffect;
extern TEffectAnim ViewedEffectAnims[15];

class TViewedPlayerWindow {
 public:
  TViewedPlayerWindow(TFrmDlg& Form, IBarOverlay& Overlay);
  ~TViewedPlayerWindow();
  TViewedPlayerWindow(const TViewedPlayerWindow&) = delete;
  TViewedPlayerWindow& operator=(const TViewedPlayerWindow&) = delete;

  std::unique_ptr<TDWindow> DUserState1;
  TDButton* DCloseUS1 = nullptr;
  std::array<TDButton*, 3> Tabs{};
  TDButton* PageEx = nullptr;
  TDButton* Up = nullptr;
  TDButton* Down = nullptr;
  std::array<TDButton*, 2> ClickProps{};  // DClickPropertiesck1, DClickPropertiesck2
  std::array<TDButton*, 14> Slots{};      // by index 0..13
  TDButton* Beast = nullptr;              // DTHANDUS1

  // SC_VIEWED_PLAYER: Mode the low byte of Recog; Rec the record with its
  // name colour converted.
  void Receive(uint8_t Mode, const TUserStateRecord& Rec);
  // TFrmDlg.ShowViewedPlayer.
  void ShowViewedPlayer(const TUserStateRecord& Rec);

  void WinDirectPaint(TDXTexture* Surface);
  void TabClick(TDControl* Sender);
  void TabDirectPaint(TDControl* Sender, TDXTexture* Surface);
  void PageExClick(int Y);
  void PageExDirectPaint(TDXTexture* Surface);
  void UpClick(TDControl* Sender);
  void CloseClick();
  void SlotDirectPaint(TDControl* Sender, TDXTexture* Surface);
  void SlotMouseMove(TDControl* Sender);
  void BeastDirectPaint(TDXTexture* Surface);
  // X, Y relative to the window.
  void WinMouseDown(int X, int Y);
  void WinMouseMove(TShiftState Shift, int X, int Y);
  void WinMouseUp();

 private:
  TDButton* Add(const std::string& Name, int32_t Tag, int Left, int Top, int Width, int Height);
  // The title picture, taking the actor cache from the viewed character's
  // actor while it has none.
  IImageTexture* FillActorCache();
  void DrawFigure(TDXTexture* Surface, int X, int Y);
  void DrawBeastPage(TDXTexture* Surface, int X, int Y);
  void ShowHint(const TGameItem& Item, bool Slot);
  TGameItem* Shown();

  TFrmDlg& form_;
  IBarOverlay& overlay_;
  std::vector<std::unique_ptr<TDButton>> owned_;
};
