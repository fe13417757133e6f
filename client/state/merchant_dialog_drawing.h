#pragma once
// Drawing of the NPC dialog markup onto a surface, with the measurements the
// layout takes from the main window's font, the image libraries and the bags.

#include <cstdint>
#include <string>
#include <vector>

#include "client/state/merchant_dialog.h"
#include "client/state/merchant_dialog_layout.h"

class TDXTexture;

// Text widths in the main window's font (the font-set extents in that face at
// the given size and weight), pictures of the open libraries by name, and the
// item counts of the bag and the hero bag.
class EngineDialogMetrics final : public DialogMetrics {
 public:
  int32_t TextWidth(const std::string& text) override;
  void FontTextExtent(const std::string& text, int32_t size, bool bold, int32_t& width, int32_t& height) override;
  bool LibraryExists(const std::string& library) override;
  bool Picture(const std::string& library, int32_t index, DialogPicture& out) override;
  int32_t BagCount(const std::string& name, bool hero) override;
};

// Draws laid-out operations with the window origin at (X, Y): texts with a
// black outline in the glyph font or, set in their size and style, through
// the cached text pictures; pictures as they are, additive or half
// transparent, a gauge's fill cut to its width. Missing pictures draw
// nothing.
void DrawDialogOps(TDXTexture* Surface, int32_t X, int32_t Y, const std::vector<DialogDrawOp>& Ops);

// Draws a run of plain text with its braced elements at (X + PenX, Y) and
// advances PenX; item boxes it names are shown when not yet visible.
void DrawDialogSpotLine(TDXTexture* Surface, int32_t X, int32_t Y, const std::string& Text, int32_t& PenX,
                        DialogMetrics& Metrics, MerchantDialogHost& Host);

// Renders a dialog text into the window whose screen origin is (X, Y), the
// text starting at (XOff, YOff) inside it, then applies the layout: item
// boxes, hints, and on the layout frame (AddLinks) the click points appended
// to Links, task-item requests and the items of hidden boxes given back.
// Clears AddLinks and steps the dialog counters.
void DrawMerchantDialog(int32_t X, int32_t Y, TDXTexture* Surface, const std::string& Text,
                        const std::string& DownCmd, const std::string& HoverCmd, int32_t XOff, int32_t YOff,
                        std::vector<TClickPoint>& Links, bool& AddLinks, DialogMetrics& Metrics,
                        MerchantDialogHost& Host);
