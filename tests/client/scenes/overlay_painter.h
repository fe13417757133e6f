#pragma once

// A painter that measures 6 px a byte and 12 px a line and records what the
// overlay draws, one line of text per call.

#include <string>
#include <vector>

#include "client/scenes/draw_screen.h"

class RecordingPainter final : public IOverlayPainter {
 public:
  struct TextCall {
    int x, y;
    std::string text;
    uint32_t color, outline;
    int alpha;
    bool gdi;
    int fontDelta;
    bool bold;
  };

  int TextWidth(std::string_view Text) override { return 6 * static_cast<int>(Text.size()); }
  int TextHeight(std::string_view) override { return 12; }
  void SetFont(int SizeDelta, bool Bold) override {
    fontDelta = SizeDelta;
    bold = Bold;
  }
  void Text(TDXTexture*, int X, int Y, std::string_view Text, uint32_t Color, uint32_t Outline, uint8_t Alpha,
            bool Gdi) override {
    texts.push_back({X, Y, std::string(Text), Color, Outline, Alpha, Gdi, fontDelta, bold});
  }
  void FillAlpha(TDXTexture*, const TRect& R, uint32_t Color, uint8_t Alpha) override {
    fills.push_back({R.Left, R.Top, R.Right, R.Bottom, static_cast<int>(Color), Alpha});
  }
  void Frame(TDXTexture*, int X, int Y, int W, int H, uint32_t Color) override {
    frames.push_back({X, Y, W, H, static_cast<int>(Color)});
  }

  // The first text call showing Text; nullptr when none.
  const TextCall* Find(const std::string& Text) const {
    for (const TextCall& c : texts)
      if (c.text == Text) return &c;
    return nullptr;
  }

  std::vector<TextCall> texts;
  std::vector<std::vector<int>> fills;   // left, top, right, bottom, colour, alpha
  std::vector<std::vector<int>> frames;  // x, y, w, h, colour
  int fontDelta = 0;
  bool bold = false;
};
