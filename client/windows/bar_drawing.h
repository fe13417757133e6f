#pragma once

// Pictures and gauges of the bar family: library pictures drawn whole or in
// part, and the cuts of bars and globes, which never divide by a zero
// maximum and never reach outside the picture.

#include <cstdint>

#include "client/engine/geometry.h"

class TDXTexture;
class THGImages;

// Picture Index of Lib as a drawable texture; nullptr when it is missing.
TDXTexture* BarPicture(THGImages* Lib, int32_t Index);
// Draws the whole picture at (X, Y); nothing when it is missing.
void DrawBarPicture(TDXTexture* Surface, THGImages* Lib, int32_t Index, int32_t X, int32_t Y, bool Transparent);
// Draws the part Src of the picture at (X, Y); nothing when Src is empty.
void DrawBarPicturePart(TDXTexture* Surface, TDXTexture* Picture, int32_t X, int32_t Y, const TRect& Src,
                        bool Transparent);

// Rows cut from the top of a fill Height high so that Value of Max shows:
// Round(Height / Max x (Max - Value)), kept in 0..Height (a value above its
// maximum shows full, below 0 empty). -1 when Max is not above 0.
int32_t FillTopCut(int32_t Height, int64_t Value, int64_t Max);
// Columns of a bar Width wide that Value of Max shows: Round(Width x Value /
// Max), kept in 0..Width. -1 when Max is not above 0.
int32_t BarCutWidth(int32_t Width, int64_t Value, int64_t Max);
