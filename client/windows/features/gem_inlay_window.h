#pragma once

// The gem inlay window DMosaic: a piece of equipment in the large slot and
// one gem slot per socket, each showing the gem already set there. Gems are
// checked against the equipment's kind; OK sends the ids of the equipment
// and the new gems, kept in the sent copies until the server answers (no
// second request before that).

#include <cstdint>

#include "client/state/held_item_services.h"
#include "client/state/item_record.h"
#include "client/widgets/d_button.h"
#include "client/widgets/d_window.h"
#include "client/windows/features/feature_widgets.h"

class IBarOverlay;
class TFrmDlg;

// The item picture of a set gem of Type and Level; 0 for the types without one.
int32_t GemImageIndex(uint8_t Type, uint8_t Level);
// False when the equipment's Kind forbids a gem whose value at the kind's
// byte of the item record is above 0.
bool GemAllowedIn(const TGameItem& Gem, uint8_t EquipmentKind);

class TGemInlayWindow final : public IMosaicSocketButtons {
 public:
  TGemInlayWindow(TFrmDlg& Form, IBarOverlay& Overlay);
  ~TGemInlayWindow() override;

  TDWindow* DMosaic = nullptr;
  TDButton* DMosaicSlots[8] = {};  // DMosaic1 the equipment, DMosaic2..DMosaic8 the gems
  TDButton* DMosaicOK = nullptr;
  TDButton* DMosaicClose = nullptr;

  TGameItem MosaicSentItems[8] = {};
  bool MosaicAwaiting = false;
  int32_t MosaicAnimFrame = 0;
  uint32_t MosaicAnimTick = 0;

  void ApplyLayout();
  // SC_CRAFT_WINDOW 5.
  void Open();
  // SC_EIGHT_ITEMS.
  void ServerItems(uint16_t Param, const TGameItem (&Items)[8]);
  void CloseWindows();
  // The gem slots for an equipment of N sockets; all others hidden.
  void LayOutGemSlots(int N);
  void PlaceSocketButton(int Index, int Left, int Top, int Width, int Height) override;

  void DMosaicSlotClick(int Slot);
  void DMosaicOKClick();
  void DMosaicCloseClick();
  void DMosaicSlotMouseMove(int Slot);
  void DMosaicDirectPaint(TDXTexture* Surface);
  void DMosaicSlotDirectPaint(int Slot, TDXTexture* Surface);
  void DMosaicOKDirectPaint(TDXTexture* Surface);

 private:
  void HideGemSlots();
  bool AnyGem() const;

  IBarOverlay& overlay_;
  TOwnedWidgets widgets_;
};
