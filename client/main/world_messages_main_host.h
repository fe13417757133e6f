#pragma once

// The main window's side of the world, player, item and map messages.

#include "client/main/world_messages_host.h"

class TfrmMain;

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

 private:
  TfrmMain& main_;
};
