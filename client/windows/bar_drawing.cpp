/*
 * Draws library pictures for the bar windows and turns a value and its maximum into gauge pixels.
 * The gauge functions only calculate, and DrawBarPicturePart draws the part a caller picks,
 * skipping a missing picture or an empty or reversed rectangle.
 */
#include "client/windows/bar_drawing.h"

#include <algorithm>

#include "client/engine/dx_image_texture.h"
#include "client/engine/effect_drawing.h"
#include "client/state/library_table.h"
#include "shared/delphi/rounding.h"

TDXTexture* BarPicture(THGImages* Lib, int32_t Index) { return AsDXTexture(GetLibImage(Lib, Index)); }

void DrawBarPicture(TDXTexture* Surface, THGImages* Lib, int32_t Index, int32_t X, int32_t Y, bool Transparent) {
  TDXTexture* picture = BarPicture(Lib, Index);
  if (picture) DrawImage(Surface, X, Y, picture->GetClientRect(), picture, Transparent);
}

void DrawBarPicturePart(TDXTexture* Surface, TDXTexture* Picture, int32_t X, int32_t Y, const TRect& Src,
                        bool Transparent) {
  if (!Picture || Src.Right <= Src.Left || Src.Bottom <= Src.Top) return;
  DrawImage(Surface, X, Y, Src, Picture, Transparent);
}

int32_t FillTopCut(int32_t Height, int64_t Value, int64_t Max) {
  if (Max <= 0) return -1;
  // Height 100, Value 30 and Max 120 cut 100 / 120 x 90 = 75 rows and leave 25 showing. The inner
  // max keeps the clamp bounds in order when Height is negative.
  const int32_t cut = Round(static_cast<double>(Height) / static_cast<double>(Max) * static_cast<double>(Max - Value));
  return std::clamp(cut, 0, std::max(Height, 0));
}

int32_t BarCutWidth(int32_t Width, int64_t Value, int64_t Max) {
  if (Max <= 0) return -1;
  // Width 80, Value 30 and Max 120 show 80 x 30 / 120 = 20 columns.
  const int32_t w = Round(static_cast<double>(Width) * static_cast<double>(Value) / static_cast<double>(Max));
  return std::clamp(w, 0, std::max(Width, 0));
}
