/*
 * Adapts the drawing canvas to the surface interface through which the download client paints its
 * speed label.
 */
#pragma once

#include <cstdint>
#include <string>

#include "client/engine/resource_download_client.h"

class TDXDrawCanvas;

// The download client's speed label drawn on the canvas's screen surface.
class TDownloadSpeedSurface final : public IDownloadSpeedSurface {
 public:
  explicit TDownloadSpeedSurface(TDXDrawCanvas& Canvas) : canvas_(Canvas) {}
  void FillRectAlpha(int X, int Y, int Width, int Height, uint32_t Color, uint8_t Alpha) override;
  int TextWidth(const std::string& Text) override;
  void TextOutOutlined(int X, int Y, const std::string& Text, uint32_t Color) override;

 private:
  // Not owned: the canvas must outlive this object.
  TDXDrawCanvas& canvas_;
};
