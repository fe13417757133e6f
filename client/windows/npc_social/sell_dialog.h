#pragma once

// The sell window DSellDlg: one item spot and an OK button through which the
// player hands one bag item to an NPC to sell, repair, store, give as wine
// or give as a quest item. Selling and repairing ask the server for the
// price half a second after the item is put in. After OK the next hand-over
// waits until the server answers or five seconds pass; until the server
// answers, each item handed over waits among the pending items
// (sell_pending.h) so that a refusal can put it back into the bag.

#include <cstdint>
#include <memory>
#include <string>

#include "client/widgets/d_button.h"
#include "client/widgets/d_window.h"
#include "client/state/sell_pending.h"
#include "client/windows/window_family.h"

class TDXTexture;
class TFrmDlg;
class TNpcDialog;

class TSellDialog final : public TWindowFamily {
 public:
  TSellDialog(TFrmDlg& Form, TNpcDialog& Dialog);
  ~TSellDialog() override;
  TSellDialog(const TSellDialog&) = delete;
  TSellDialog& operator=(const TSellDialog&) = delete;

  std::unique_ptr<TDWindow> DSellDlg;
  std::unique_ptr<TDButton> DSellDlgOk;
  std::unique_ptr<TDButton> DSellDlgClose;
  std::unique_ptr<TDButton> DSellDlgSpot;

  TSellMode SellMode = TSellMode::Sell;

  // Opens the window in a mode: the spot's item goes back to the bag first.
  void OpenSellWindow(TSellMode Mode);
  void ShowSellWindow();
  // The title of the mode, drawn before SellPriceText.
  std::string Title() const;

  // Published handlers.
  void DSellDlgDirectPaint(TDXTexture* Surface);
  void DSellDlgSpotDirectPaint(TDXTexture* Surface);
  void DSellDlgSpotMouseMove();
  void DSellDlgSpotClick();
  void DSellDlgOkClick();
  void DSellDlgCloseClick();

 private:
  TFrmDlg& form_;
  TNpcDialog& dialog_;
};
