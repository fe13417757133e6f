#pragma once
// Drawing of the worn dress with its aura, the weapon aura and the glow of
// item slots from their image lists (equip_effects.h).

#include <vector>

#include "client/state/equip_effects.h"

class TDXTexture;

// Draws each image from its library in order: additive or as it is with
// transparency, moved by the image's own draw offsets when it takes them.
// Missing libraries and images draw nothing.
void DrawEffectImages(TDXTexture* Surface, const std::vector<EffectImage>& Images);

// The worn dress at (X, Y) with the aura of EffectCode (0 for none).
void DrawDressEffect(TDXTexture* Surface, int X, int Y, int Look, int EffectCode);
// The aura of the worn weapon by EffectCode and the character's job; Look is
// not used (the windows draw the weapon picture themselves).
void DrawWeaponEffect(TDXTexture* Surface, int X, int Y, int Look, int EffectCode, int Job);
// The glow of the item slot whose top-left corner is (X, Y), and its
// selection frame when Selected is 1.
void DrawSlotEffect(TDXTexture* Surface, int X, int Y, int Kind, int Selected);
