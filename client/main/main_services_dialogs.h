#pragma once

// The dialog forms as the main window uses them: the message box, the
// placement, the pre-game and in-game windows and the widgets the server's
// settings change, over the dialog form FrmDlg and the windows of its
// families found by their names. Windows that are not built yet are not
// found, and what would be done to them is left undone.

#include <memory>

#include "client/main/main_services.h"

class TDControl;
class IDialogHost;
class TMiniMapWindow;

// The main window's frame timer, frame step and gold drop for the form.
std::unique_ptr<IDialogHost> MakeMainDialogHost();
// Makes FrmDlg over them (after the main window, whose widget manager the
// form's windows join).
void CreateDialogForms();
// Frees FrmDlg.
void FreeDialogForms();
// The mini map's family of FrmDlg; nullptr without the form.
TMiniMapWindow* MiniMapWindow();
// The group, guild, friend, ranking and hero-choice windows added to FrmDlg
// over the main window's senders.
void AddMainSocialWindows();
// The trade, stall, consignment and shop windows with their requests.
void AddMainTradeWindows();
// The quest log and guide, treasure box, notes and drinking windows added to
// FrmDlg over the main window's senders.
void AddMainNpcGameWindows();
// The character family of FrmDlg; nullptr without the form.
class TCharacterFamily;
TCharacterFamily* CharacterFamily();
// The feature form (the activity bar and the feature windows); nullptr
// without the dialog form.
class TFrmDlg1;
TFrmDlg1* FeatureForm();

// The assistant window of FrmDlg (main_services_assistant.cpp): made after
// the other families, found, and forgotten when the form is freed.
class TAssistantWindow;
void AddAssistantWindow();
TAssistantWindow* AssistantWindow();
void ForgetAssistantWindow();

class TMainDialogs final : public IMainDialogs {
 public:
  int RunMessageBox(const std::string& Text, int Buttons, std::string& Input) override;
  void PlaceLoginWindows() override;
  void PlaceGameWindows() override;
  void ShowServerButtons() override;
  void HideServerWindow() override;
  void HideLogo() override;
  void ShowLogo() override;
  bool CheckCodeVisible() override;
  void ShowCheckCode() override;
  void HideCheckCode() override;
  void ShowRecoverChr() override;
  void CloseRecoverChr() override;
  void CloseGameWindows() override;
  void HideHostEdits() override;
  void RestoreHostEdits() override;
  void SetChatPasswordMask(bool On) override;
  bool ChatPasswordMask() override;
  void HideChatEdit() override;
  void FocusChatEdit() override;
  void SetDrinkNpcText(int Kind, const std::string& Text) override;
  void ClearQuestLog() override;
  void TakeChosenDrinkCup() override;
  void SetWidgetVisible(TServerWidget W, bool Visible) override;
  bool WidgetVisible(TServerWidget W) override;
  int WidgetLeft(TServerWidget W) override;
  int WidgetTop(TServerWidget W) override;
  int WidgetTag(TServerWidget W) override;
  void MoveWidget(TServerWidget W, int Left, int Top) override;
  void SetWidgetHint(TServerWidget W, const std::string& Hint) override;
  int SellDlgMode() override;
  void HideSignIcon() override;
  void ShowSignIcon() override;
  void UnlockNpcRequests() override;
  void CloseMerchantDialog() override;
  void AppendGuildChat(const std::string& Line) override;
  bool ShoutsHidden() override;
  // The assistant's per-character settings.
  bool AssistantSettingsLoaded() override;
  void LoadAssistantSettings() override;
  void MarkAssistantSettingsUnloaded() override;
  void LoadItemFilter() override;
  void ApplyAssistantSettings() override;
  bool AssistantAllowsGroup() override;
  void SetAllowGroup() override;
  void RelayoutActivityBar() override;
  void StepAuctionCountdown() override;
};

// The designed name of a widget the server's settings change.
const char* ServerWidgetName(TServerWidget W);
