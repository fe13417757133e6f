#pragma once

// The input code's services over the dialog form (FrmDlg and its families,
// found when each call comes, so the form may be made after this object),
// the screen overlay (DrawScreen) and automatic play (GuaJiInstance).
//
// Windows that are only empty hidden windows so far (DShop, DItemBag,
// DStateWin, DBoxs) are shown and hidden as they are; windows that do not
// exist at all (the assistant, the mini map, the guild window's chat mode)
// answer "not shown" and their changes are left undone.

#include "client/main/input_services.h"
#include "client/world/auto_play_host.h"

class TfrmMain;
struct TServerMessage;

class TMainInput final : public IInputServices {
 public:
  // Screen overlay.
  void AddSystemMessage(const std::string& Msg) override;
  void ShowHintText(int X, int Y, const std::string& Text, uint32_t Colour) override;
  void ClearHintText() override;
  void ScrollChatBoard(int Lines) override;

  // Windows.
  bool LoginWindowVisible() override;
  void LoginEnter() override;
  bool LogoVisible() override;
  void ClickLogo() override;
  void ToggleMiniMap() override;
  bool MiniMapDragging() override;
  bool ShopVisible() override;
  void HideShop() override;
  void ShopButtonClick() override;
  void ArrangeBag() override;
  void ToggleBagWindow() override;
  void ToggleStateWindow(int Page, int SubPage) override;
  bool TreasureBoxVisible() override;
  void ShowTreasureBox() override;
  bool PlayerStallOpen() override;

  // The assistant window.
  bool AssistantVisible() override;
  void SetAssistantVisible(bool Visible) override;
  int AssistantPageIndex() override;
  void SetSupplementBoxVisible(bool Visible) override;
  void UncheckAutoMagic() override;
  void SaveAssistantSettings() override;
  void ClearWidgetFocus() override;

  // The chat edit.
  bool ChatEditVisible() override;
  void OpenChatEdit(const std::string& Text) override;
  bool ChatEditSkipsEnter() override;
  void ClearChatEditSkipEnter() override;
  bool GuildChatMode() override;

  void ResetHoverState() override;

  // Automatic play.
  void AutoPlaySetActive(bool Active) override;
  void AutoPlayTick() override;
  bool AutoPlayHasTasks() override;
  void AutoPlayClearTasks() override;
  void AutoPlayForgetTarget() override;
};

// What automatic play asks of the main window, over Main; installed as
// AutoPlayHost while it lives.
class TMainAutoPlayHost final : public IAutoPlayHost {
 public:
  explicit TMainAutoPlayHost(TfrmMain& Main);
  ~TMainAutoPlayHost() override;
  TMainAutoPlayHost(const TMainAutoPlayHost&) = delete;
  TMainAutoPlayHost& operator=(const TMainAutoPlayHost&) = delete;

  bool MagicKeyPending() override;
  void UseMagic(int ScreenX, int ScreenY, const TSkillEntry* Magic) override;
  void SetCastPoint(int ScreenX, int ScreenY) override;
  void SetMoveTarget(int X, int Y, bool Run) override;
  void AutoGotoXY(int X, int Y, uint8_t Mode) override;
  int PickupItemIndex() override;
  void SetPickupItemIndex(int Index) override;
  void SendPickup() override;
  void SendQueryUserName(int32_t ActorId, int X, int Y) override;
  void SendHeroTarget(int32_t ActorId, int X, int Y) override;
  void AddChatLine(const std::string& Text, uint32_t Fore, uint32_t Back) override;
  int FreeSupply(int Supply) override;
  void HeroGauge(int32_t& Rage, int32_t& RageMax, int32_t& MP) override;
  bool AssistantOption(const std::string& Key) override;

 private:
  TfrmMain& main_;
};

// The server's automatic-walk order (SC_AUTO_GOTO, body as it arrived, goal
// cell in Param and Tag): automatic play's texts, the NPC command or click
// waiting for the arrival, the map-title check, the walk and the mini map.
void ClientAutoGoto(TfrmMain& Main, const TServerMessage& Msg);
