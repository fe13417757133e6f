#pragma once

// The window DWiGetHero in which the player picks one of the two heroes the
// server offers to hand back.

#include <memory>
#include <vector>

#include "client/widgets/d_button.h"
#include "client/widgets/d_window.h"
#include "client/windows/npc_social/social_widgets.h"
#include "client/windows/window_family.h"

class TFrmDlg;
class ISocialRequests;

// The portrait in Prguse2_16 of a class and sex.
int32_t HeroPortraitIndex(uint8_t Job, uint8_t Sex);

class TTakeBackHeroWindow final : public TWindowFamily {
 public:
  TTakeBackHeroWindow(TFrmDlg& Form, ISocialRequests& Requests);
  ~TTakeBackHeroWindow() override;

  void DGetHeroCloseClick();
  void DSelHero1Click(TDControl* Sender);  // both choice buttons
  void DWiGetHeroDirectPaint(TDControl* Sender, TDXTexture* Surface);
  // Names, levels and classes as the paint draws them, for the window at (Left, Top).
  static std::vector<TSocialText> ChoiceTexts(int32_t Left, int32_t Top);

  std::unique_ptr<TDWindow> DWiGetHero;
  TDButton* DGetHeroClose = nullptr;
  TDButton* DSelHero1 = nullptr;
  TDButton* DSelHero2 = nullptr;

 private:
  ISocialRequests& requests_;
  std::vector<std::unique_ptr<TDButton>> buttons_;
};
