#pragma once

// The screen overlay (DrawScreen) and its scenes as the main window uses
// them, and the making and freeing of the overlay, the scenes, the map and
// the path finder.

#include "client/main/main_services.h"

class TSceneOverlay final : public IMainOverlay {
 public:
  // The overlay's own set-up steps are empty.
  void Initialize() override {}
  void Finalize() override {}
  bool PlaySceneCurrent() override;
  void SwitchScene(int SceneType) override;
  void DrawScene(TDXTexture* Surface) override;
  // The overlay keeps no message queues, chat board or hints yet: these
  // have nothing to draw or change until it does.
  void DrawTopMessages(TDXTexture*) override {}
  void DrawItemHint(TDXTexture*) override {}
  void ClearAllMessages() override {}
  void ClearShortNotice() override {}
  void AddChatLine(const std::string&, uint32_t, uint32_t) override {}
  TScreenCountdown& Countdown() override { return countdown_; }

 private:
  TScreenCountdown countdown_;
};

// The overlay, then the intro scene, the play scene and the login notice
// (the scenes that exist), then the map and the path finder.
void CreateSceneObjects();
// Frees them in the opposite order.
void FreeSceneObjects();
