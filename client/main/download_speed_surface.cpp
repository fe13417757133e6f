/*
 * Passes the speed label's drawing on to the canvas's screen texture and its measuring to the
 * shared image font. Without a screen texture the drawing calls do nothing.
 */
#include "client/main/download_speed_surface.h"

#include "client/engine/draw_canvas.h"
#include "client/engine/dx_texture.h"
#include "client/engine/image_font.h"

void TDownloadSpeedSurface::FillRectAlpha(int X, int Y, int Width, int Height, uint32_t Color, uint8_t Alpha) {
  // TRect takes edges, so X 10 with Width 50 ends at 60.
  if (canvas_.ScreenTexture) canvas_.ScreenTexture->FillRectAlpha(TRect{X, Y, X + Width, Y + Height}, Color, Alpha);
}

int TDownloadSpeedSurface::TextWidth(const std::string& Text) { return TImageFont::Instance().TextWidth(Text); }

void TDownloadSpeedSurface::TextOutOutlined(int X, int Y, const std::string& Text, uint32_t Color) {
  if (canvas_.ScreenTexture) canvas_.ScreenTexture->TextOutBordered(X, Y, Text, Color, 0, false);
}
