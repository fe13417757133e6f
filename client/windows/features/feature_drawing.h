#pragma once

// Drawing and hint helpers shared by the feature form's windows: item slots,
// the caption and close buttons, bold text and the library pictures.

#include <cstdint>
#include <string>

#include "client/state/item_record.h"

class IBarOverlay;
class TDButton;
class TDControl;
class TDXTexture;
class THGImages;

// Caption-button text colours.
inline constexpr uint32_t kCaptionPressed = 7455992;
inline constexpr uint32_t kCaptionOver = 13429244;
inline constexpr uint32_t kCaptionNormal = 10278909;
inline constexpr uint32_t kCaptionDisabled = 7631988;
inline constexpr uint32_t kGold = 7455992;

THGImages* FeatureLib(int Id);  // a LibraryId

int32_t ScreenLeft(const TDControl& C);
int32_t ScreenTop(const TDControl& C);

// The hint-box kind of an item: 2 + Sockets for the equipment kinds, else 2.
int32_t ItemHintBoxKind(const TGameItem& Item);

// The item hint of a slot at its screen left and top + DY; an empty slot
// shows EmptyText (white, kind 0) instead.
void ShowSlotItemHint(IBarOverlay& Overlay, const TDControl& Slot, const TGameItem& Item, int32_t DY,
                      const std::string& EmptyText = "");
// The item's picture centred in the slot (+DX, +DY) and the count of a
// stackable kind right-aligned to CountX at CountY.
void DrawSlotItem(TDXTexture* Surface, const TDControl& Slot, const TGameItem& Item, int32_t DX, int32_t DY,
                  int32_t CountX, int32_t CountY);

// The shared close-button painter: ImageIndex + 1 while pressed.
void DMosaicCloseDirectPaint(TDButton& Button, TDXTexture* Surface);
// The shared caption-button painter: the picture by state, then the Hint.
void DBPandaWinOkDirectPaint(TDButton& Button, TDXTexture* Surface);

// The frame of the option and price edits, one pixel outside the edit: by
// the focus, the mouse over it, or neither.
void DEdtVyrCommonHpDirectPaint(const TDControl& Edit, TDXTexture* Surface);

// Bordered text in the canvas font made bold for the draw.
void BoldText(TDXTexture* Surface, int32_t X, int32_t Y, const std::string& Text, uint32_t Color);
// Bordered text on the GDI path in the canvas font made underlined for the draw.
void UnderlinedText(TDXTexture* Surface, int32_t X, int32_t Y, const std::string& Text, uint32_t Color);
