#pragma once

// What the bottom bar needs of the other windows of the dialog forms (state,
// bag, hero, shop, guild, group, friend, ranking, stall, mini-map and the
// assistant's windows), which are built in their own families. Every call
// has a default that does nothing (or answers "not shown"), so the dialog
// form binds what exists.

#include <cstdint>

// Windows whose place the heat-volume display follows.
enum class TBarNeighbour : uint8_t { Clewattribute, DSelfSoul, DMerchantDlg };

class IBarWindows {
 public:
  virtual ~IBarWindows() = default;
  // The state window's first page index := FirstPage (and the second := 0
  // when ResetSecond), then the window toggled.
  virtual void ToggleStateWindow(int32_t /*FirstPage*/, bool /*ResetSecond*/) {}
  virtual void ToggleBagWindow() {}
  // DStateHero toggled, then its page refreshed.
  virtual void ToggleHeroStateWindow() {}
  // DHeroItemBag toggled; arranged when now shown.
  virtual void ToggleHeroBagWindow() {}
  // DShop toggled with its first tab opened, no selection and the buy hint.
  virtual void ToggleShopWindow() {}
  virtual void TogglePandaWindow() {}
  virtual bool GuildWindowVisible() { return false; }
  virtual void HideGuildWindow() {}
  virtual void ToggleGroupWindow() {}
  virtual void ToggleFriendWindow() {}
  // DLevelOrder toggled, ranking kind 0, its first page asked for.
  virtual void ToggleRankingWindow() {}
  // The stall window shown with the two sale check boxes shown as given and
  // the first visible one checked; the price window hidden.
  virtual void OpenBoothWindow(bool /*YuanbaoShown*/, bool /*RmbShown*/) {}
  // The quest buttons' own handlers.
  virtual void QuestButtonClick() {}
  virtual void TaskButtonClick() {}
  // The mini-map window of the assistant form.
  virtual void SetMiniMapWindow(int32_t /*Left*/, int32_t /*Width*/, int32_t /*Height*/) {}
  virtual void HideMiniMapWindow() {}
  virtual void SetBottomMiniMapVisible(bool /*Visible*/) {}
  virtual void RelayoutActivityBar() {}
  // The assistant's group check box and its settings saved for the player.
  virtual void SetGroupCheckBox(bool /*Checked*/) {}
  virtual void SaveAssistantSettings() {}
  // The assistant's sound check box.
  virtual bool SoundCheckBoxChecked() { return false; }
  // The assistant's pop-up lists hidden.
  virtual void HidePopupLists() {}
  // The viewed-player window's hover mark cleared.
  virtual void ClearViewedPlayerHover() {}
  // Place and width of a neighbour window; false when it is hidden.
  virtual bool NeighbourRect(TBarNeighbour /*W*/, int32_t& /*Left*/, int32_t& /*Top*/, int32_t& /*Width*/) {
    return false;
  }
};
