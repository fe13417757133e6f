#pragma once

// The notes windows an NPC opens: DHiddenDragon, a five-page notebook whose
// last page asks the NPC to send the player on, and DHiddenDragonNpc, one
// picture chosen by the server. Everything they show is a picture of UIB.

#include <cstdint>
#include <memory>
#include <vector>

#include "client/widgets/d_button.h"
#include "client/widgets/d_window.h"
#include "client/windows/window_family.h"

class TFrmDlg;
class INpcGameServices;

class THiddenDragonWindow final : public TWindowFamily {
 public:
  THiddenDragonWindow(TFrmDlg& Form, INpcGameServices& Services);
  ~THiddenDragonWindow() override;

  // SC_LIE_DRAGON: Param 0 the notebook at its first page, 1..5 the NPC picture.
  void Open(int32_t MerchantId, int32_t Param);
  void DHiddenDragonNextPageClick(TDControl* Sender);  // both page buttons
  void DGoToHiddenDragonClick();
  void DHiddenDragonDirectPaint(TDControl* Sender, TDXTexture* Surface);
  void DHiddenDragonNpcDirectPaint(TDControl* Sender, TDXTexture* Surface);

  int32_t HiddenDragonPage = 0;
  int32_t HiddenDragonNpcKind = 0;

  std::unique_ptr<TDWindow> DHiddenDragon;
  std::unique_ptr<TDWindow> DHiddenDragonNpc;
  TDButton* DHiddenDragonClose = nullptr;
  TDButton* DHiddenDragonPrevPage = nullptr;
  TDButton* DHiddenDragonNextPage = nullptr;
  TDButton* DGoToHiddenDragon = nullptr;
  TDButton* DHiddenDragonNpcClose = nullptr;

 private:
  INpcGameServices& services_;
  std::vector<std::unique_ptr<TDButton>> buttons_;
};
