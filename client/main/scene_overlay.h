#pragma once

// The screen overlay (DrawScreen) and its scenes as the main window uses
// them, and the making and freeing of the overlay, the scenes, the map and
// the path finder.

#include "client/main/main_services.h"

class TSceneOverlay final : public IMainOverlay {
 public:
  // The marquee textures are made on the engine's shared drawing canvas.
  void Initialize() override;
  void Finalize() override;
  bool PlaySceneCurrent() override;
  void SwitchScene(int SceneType) override;
  void RestartScene(int SceneType) override;
  void DrawScene(TDXTexture* Surface) override;
  void DrawTopMessages(TDXTexture* Surface) override;
  void DrawItemHint(TDXTexture* Surface) override;
  void ClearAllMessages() override;
  void ClearShortNotice() override;
  void ClearHintText() override;
  void AddChatLine(const std::string& Msg, uint32_t FColor, uint32_t BColor) override;
  void ShowSystemMessage(uint16_t Param, uint16_t Tag, uint16_t Series, const std::string& Msg) override;
  void AddSystemMessage(const std::string& Msg) override;
  // DrawScreen's countdown (a spare one before the overlay exists).
  TScreenCountdown& Countdown() override;

 private:
  TScreenCountdown spare_;
};

// The overlay, then the intro, login, selection, play and notice scenes,
// then the map and the path finder.
void CreateSceneObjects();
// Frees them in the opposite order.
void FreeSceneObjects();
