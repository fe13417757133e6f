/*
 * Turns lists of effect images into draw calls on a surface. The three public drawers build their
 * list first, which also steps its animation counters, and hand it to DrawEffectImages, where
 * later images cover earlier ones.
 */
#include "client/state/equip_effect_drawing.h"

#include "client/engine/dx_image_texture.h"
#include "client/engine/dx_texture.h"
#include "client/engine/effect_drawing.h"
#include "client/state/library_table.h"

void DrawEffectImages(TDXTexture* Surface, const std::vector<EffectImage>& Images) {
  if (!Surface) return;
  for (const EffectImage& image : Images) {
    // Guards the index into Libraries; an entry with Library -1 is skipped and the rest of the
    // list is still drawn.
    if (image.Library < 0 || image.Library >= kLibraryCount) continue;
    THGImages* library = Libraries[static_cast<size_t>(image.Library)].get();
    // These stay 0 for an image without offsets, which then lands exactly at its X and Y.
    int px = 0, py = 0;
    IImageTexture* found =
        image.WithOffsets ? GetLibImageXY(library, image.Index, px, py) : GetLibImage(library, image.Index);
    TDXTexture* picture = AsDXTexture(found);
    if (!picture) continue;
    const int x = image.X + px;
    const int y = image.Y + py;
    if (image.Additive)
      DrawBlend(Surface, x, y, picture, true);
    else
      DrawImage(Surface, x, y, picture->GetClientRect(), picture, true);
  }
}

void DrawDressEffect(TDXTexture* Surface, int X, int Y, int Look, int EffectCode) {
  DrawEffectImages(Surface, DressEffectImages(X, Y, Look, EffectCode));
}

void DrawWeaponEffect(TDXTexture* Surface, int X, int Y, int, int EffectCode, int Job) {
  DrawEffectImages(Surface, WeaponEffectImages(X, Y, EffectCode, Job));
}

void DrawSlotEffect(TDXTexture* Surface, int X, int Y, int Kind, int Selected) {
  DrawEffectImages(Surface, SlotEffectImages(X, Y, Kind, Selected));
}
