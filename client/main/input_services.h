#pragma once

// What the keyboard, mouse and item code of the main window need of the
// dialog forms, the screen overlay and automatic play beyond the other
// services. The dialog forms implement it; while it is missing
// (TMainServices::Input nullptr) the window toggles, chat edit changes,
// hints and automatic play steps of the input code do nothing.

#include <cstdint>
#include <string>

class IInputServices {
 public:
  virtual ~IInputServices() = default;

  // --- Screen overlay.
  // A green line of the short system list.
  virtual void AddSystemMessage(const std::string& Msg) = 0;
  // The hint box at (X, Y) with Text, and emptied.
  virtual void ShowHintText(int X, int Y, const std::string& Text, uint32_t Colour) = 0;
  virtual void ClearHintText() = 0;
  // Scrolls the chat board by Lines (negative: up), clamped to the board,
  // and places the bottom bar's scroll thumb anew.
  virtual void ScrollChatBoard(int Lines) = 0;

  // --- Windows.
  virtual bool LoginWindowVisible() = 0;
  // Enter while none of the login window's edits has the focus: what Enter
  // in its edits does.
  virtual void LoginEnter() = 0;
  virtual bool LogoVisible() = 0;
  virtual void ClickLogo() = 0;  // the logo window's click (it closes)
  virtual void ToggleMiniMap() = 0;       // the bottom bar's map button
  virtual bool MiniMapDragging() = 0;
  virtual bool ShopVisible() = 0;
  virtual void HideShop() = 0;
  virtual void ShopButtonClick() = 0;     // the bottom bar's shop button
  virtual void ArrangeBag() = 0;          // the bag's sort button
  virtual void ToggleBagWindow() = 0;
  virtual void ToggleStateWindow(int Page, int SubPage) = 0;
  virtual bool TreasureBoxVisible() = 0;
  // Prepares the treasure-box window for a box used from the cursor (its
  // refresh, retry and close buttons and belt places hidden, centred) and
  // shows it.
  virtual void ShowTreasureBox() = 0;
  virtual bool PlayerStallOpen() = 0;  // the player has a stall open

  // --- The assistant window.
  virtual bool AssistantVisible() = 0;
  virtual void SetAssistantVisible(bool Visible) = 0;
  virtual int AssistantPageIndex() = 0;
  virtual void SetSupplementBoxVisible(bool Visible) = 0;
  virtual void UncheckAutoMagic() = 0;  // its automatic-practice box unchecked
  virtual void SaveAssistantSettings() = 0;
  virtual void ClearWidgetFocus() = 0;

  // --- The chat edit.
  virtual bool ChatEditVisible() = 0;
  // Shown with Text and the focus.
  virtual void OpenChatEdit(const std::string& Text) = 0;
  // The flag the chat edit sets when it says a line so that the character
  // of that same key is ignored; read and cleared, and cleared by every key
  // going down.
  virtual bool ChatEditSkipsEnter() = 0;
  virtual void ClearChatEditSkipEnter() = 0;
  virtual bool GuildChatMode() = 0;  // the guild window's chat mode

  // --- The hovered-item records of the windows emptied.
  virtual void ResetHoverState() = 0;

  // --- Automatic play.
  virtual void AutoPlaySetActive(bool Active) = 0;
  virtual void AutoPlayTick() = 0;
  virtual bool AutoPlayHasTasks() = 0;
  virtual void AutoPlayClearTasks() = 0;
  // Forgets the cell it walks to (both coordinates -1).
  virtual void AutoPlayForgetTarget() = 0;
};
