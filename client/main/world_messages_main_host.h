#pragma once

// The main window's side of the world, player, item and map messages.

#include "client/main/world_messages_host.h"

class TfrmMain;

// The dialog form's windows of these messages, found by name under FrmDlg;
// a window that is not built is left alone.
const char* WorldWindowName(TWorldWindow W);
void ShowWorldWindow(TWorldWindow W, bool Visible);
// The window takes image Index of the ui library.
void SetWorldWindowImage(TWorldWindow W, int Index);
// The heat display: caption, its picture (Prguse_16 1210), shown or hidden.
void ShowHeatDisplay(const std::string& Caption, bool Shown);

class TMainWorldMsgHost final : public IWorldMsgHost {
 public:
  explicit TMainWorldMsgHost(TfrmMain& Main) : main_(Main) {}

  void AddChatLine(const std::string& Text, uint32_t FColor, uint32_t BColor) override;
  void PlaySound(const std::string& File) override;
  void PlaySoundByIndex(int Index) override;
  void PlayMapMusic() override;
  void SwitchScene(int SceneType) override;
  void SendBagContents() override;
  void ClearGateReconnect() override;
  TMessageHeader PaidTime() override;
  std::string CharName() override;
  void LoadEnterGameData() override;
  void SendHeroAutoDefence(int Value) override;
  void SendHeroHalfMoon(int Value) override;
  // The bottom bar's public-chat filter and attack-mode text.
  bool RefusePublicChat() override;
  void SetAttackModeCaption(const std::string& Text) override;
  // The overlay's system and left-side message queues.
  void AddSystemMessage(const std::string& Text) override;
  void AddLeftMessage(const std::string& Text, int FColor, int BColor, int Seconds) override;
  // The main window's caption (the application's title is the caption here).
  void SetCaption(const std::string& Caption, const std::string& Title) override;
  // The dialog form's windows (above) and the ui library.
  void SetWindowVisible(TWorldWindow W, bool Visible) override;
  void ShowUrl(const std::string& Url) override;
  void SetWindowImage(TWorldWindow W, int Index) override;
  bool UiImageExists(int Index) override;
  void SetHeatDisplay(const std::string& Caption, bool Shown) override;
  // The assistant's switches.
  bool ExpFilterOn() override;
  bool HeroShieldOn() override;
  bool HeroHalfMoonOn() override;

 private:
  TfrmMain& main_;
};
