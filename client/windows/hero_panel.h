#pragma once

// The hero panel: the hero's icon window with portrait, bars, name and
// level, the experience and fusion buttons, the fused icon with its release
// button, and the rage gauge at the right end of the bottom bar.

#include <cstdint>
#include <memory>

#include "client/widgets/d_button.h"
#include "client/widgets/d_window.h"

class IBarOverlay;
class IBarRequests;
class TDXTexture;

class THeroPanel {
 public:
  THeroPanel(IBarRequests& Requests, IBarOverlay& Overlay);

  std::unique_ptr<TDWindow> DHeroIcon;
  std::unique_ptr<TDButton> DHeroRoleIcon;
  std::unique_ptr<TDButton> DHeroExp;
  std::unique_ptr<TDButton> DHeroAttackMode;
  std::unique_ptr<TDWindow> DHeroIconOk;
  std::unique_ptr<TDButton> DHeroAttackModeOK;
  std::unique_ptr<TDWindow> DHeroSpleen;
  std::unique_ptr<TDButton> DButton3;

  // The rage gauge's blink frame (0/1) and the tick of its last change.
  int32_t RageFrame = 0;
  uint32_t RageFrameTick = 0;

  // Makes the windows: the icons under Background, the rage gauge under
  // Bottom, with their pictures, places and handlers.
  void Create(TDControl* Background, TDControl* Bottom);

  // Portrait index in Prguse3_16: 365 + Job for Sex 0, 368 + Job for Sex 1,
  // 0 for any other Sex.
  static int32_t HeroIcon(int32_t Sex, int32_t Job);
  // Steps the rage frame when more than 500 ms passed since its last change.
  void typeTimeimg();

  void DHeroIconDirectPaint(TDControl* Sender, TDXTexture* Surface);
  void DHeroIconMouseMove();
  void DHeroIconClick();
  void DHeroRoleIconDirectPaint(TDControl* Sender, TDXTexture* Surface);
  void DHeroExpDirectPaint(TDControl* Sender, TDXTexture* Surface);
  void DHeroExpMouseMove(TDControl* Sender, int32_t Y);
  void DHeroAttackModeDirectPaint(TDControl* Sender, TDXTexture* Surface);
  void DHeroAttackModeMouseMove();
  void DHeroAttackModeClick();
  void DHeroIconOkDirectPaint(TDControl* Sender, TDXTexture* Surface);
  void DHeroAttackModeOKDirectPaint(TDControl* Sender, TDXTexture* Surface);
  void DHeroAttackModeOKMouseMove();
  void DHeroAttackModeOKClick();
  void DHeroSpleenDirectPaint(TDControl* Sender, TDXTexture* Surface);
  void DButton3DirectPaint(TDControl* Sender, TDXTexture* Surface);

 private:
  // Fusion is offered: the server allows it and the hero is not fused.
  bool FusionOffered() const;
  // The hero's portrait at (X, Y), half-transparent (and its MP and
  // experience emptied) while the hero lies dead.
  void DrawPortrait(TDXTexture* Surface, int32_t Sex, int32_t Job, int32_t X, int32_t Y);
  void ShowButtonHint(const std::string& Text, int32_t Kind);

  IBarRequests& requests_;
  IBarOverlay& overlay_;
};
