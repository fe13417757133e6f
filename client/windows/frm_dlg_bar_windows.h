#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "client/windows/bar_windows.h"

class TDControl;
class TFrmDlg;

// The bottom bar's calls on the windows of the dialog form that exist so far
// (the plain windows of TGameWindows and the message box's check box): each
// toggles its window by name; a window that is not there is left alone.
class TFrmDlgBarWindows final : public IBarWindows {
 public:
  explicit TFrmDlgBarWindows(TFrmDlg& Form) : form_(Form) {}

  void ToggleStateWindow(int32_t FirstPage, bool ResetSecond) override;
  void ToggleBagWindow() override;
  void ToggleHeroStateWindow() override;
  void ToggleHeroBagWindow() override;
  void ToggleShopWindow() override;
  bool GuildWindowVisible() override;
  void HideGuildWindow() override;
  void ToggleGroupWindow() override;
  void ToggleFriendWindow() override;
  void ToggleRankingWindow() override;
  void OpenBoothWindow(bool YuanbaoShown, bool RmbShown) override;
  bool NeighbourRect(TBarNeighbour W, int32_t& Left, int32_t& Top, int32_t& Width) override;
  void SetMiniMapWindow(int32_t Left, int32_t Width, int32_t Height) override;
  void HideMiniMapWindow() override;
  void SetBottomMiniMapVisible(bool Visible) override;
  void SetGroupCheckBox(bool Checked) override;
  void SaveAssistantSettings() override;
  bool SoundCheckBoxChecked() override;
  void HidePopupLists() override;
  void TogglePandaWindow() override;
  void RelayoutActivityBar() override;

  // The ranking window's own toggle, set while that window lives.
  std::function<void()> RankingToggle;
  // The shop's and the stall window's own openers, set with those windows.
  std::function<void()> ShopToggle;
  std::function<void(bool YuanbaoShown, bool RmbShown)> BoothOpen;
  // The quest log's and the guide's bar buttons, set while those windows live.
  std::function<void()> QuestToggle;
  std::function<void()> GuideToggle;
  void QuestButtonClick() override {
    if (QuestToggle) QuestToggle();
  }
  void TaskButtonClick() override {
    if (GuideToggle) GuideToggle();
  }

  // Set by the character family: its state windows' openers.
  std::function<void(int32_t Page, bool ResetView)> StateWindowToggle;
  std::function<void()> HeroStateWindowToggle;
  // Set by the feature form: the activity bar laid out again.
  std::function<void()> ActivityBarRelayout;

  // Set by the assistant window: its settings saved, its group and sound
  // boxes, its drop-down lists hidden.
  std::function<void()> AssistantSave;
  std::function<void(bool Checked)> AssistantGroupBox;
  std::function<bool()> AssistantSoundBox;
  std::function<void()> AssistantPopupsHide;

 private:
  // Shows the window when hidden and hides it when shown, but leaves a window
  // shown for the player a moment ago shown; true when it showed the window.
  bool Toggle(const char* Name);

  TFrmDlg& form_;
  // The show serial of each window's last show by its toggle.
  std::map<std::string, uint32_t> toggleShownSerial_;
};
