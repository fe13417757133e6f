#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "client/engine/draw_canvas.h"
#include "client/engine/dx_texture.h"
#include "client/engine/image_font.h"
#include "tests/support/recording_engine.h"

// A started recording engine with the texture unit bound, a drawing canvas
// without font, and a scene open on the screen.
struct CanvasFixture : orv::test::RecordingEngine {
  CanvasFixture() {
    BindTextureEngine();
    canvas = std::make_unique<TDXDrawCanvas>(nullptr);
    EXPECT_TRUE(engine->Gfx_BeginScene(nullptr));
    Device().ClearRecord();
  }
  ~CanvasFixture() {
    TImageFont::Instance().Clear();
    canvas.reset();
    UnbindTextureEngine();
  }

  // An active managed texture of the size and format.
  std::unique_ptr<TDXTexture> Texture(int w, int h, int format = kFormatA1R5G5B5, uint8_t kind = 0) {
    auto t = std::make_unique<TDXTexture>(canvas.get());
    t->SetSize(TPoint{w, h});
    t->SetPatternSize(TPoint{w, h});
    t->SetFormat(format);
    t->SetKind(kind);
    t->SetActive(true);
    return t;
  }

  // Flushes the scene and returns what was drawn.
  const std::vector<plat::gfx::RecordedDraw>& Draws() {
    engine->Gfx_FinishScene();
    return Device().Draws();
  }

  std::unique_ptr<TDXDrawCanvas> canvas;
};

// The raw 16-bit value of pixel (x, y).
inline uint16_t Raw16(TDXTexture& t, int x, int y) {
  auto tex = t.D3DTexture();
  const auto& p = tex->Pixels();
  size_t at = (static_cast<size_t>(y) * tex->Width() + x) * 2;
  return static_cast<uint16_t>(p[at] | (p[at + 1] << 8));
}

inline uint32_t Raw32(const plat::gfx::Texture& tex, int x, int y) {
  const auto& p = tex.Pixels();
  size_t at = (static_cast<size_t>(y) * tex.Width() + x) * 4;
  return static_cast<uint32_t>(p[at] | (p[at + 1] << 8) | (p[at + 2] << 16) | (static_cast<uint32_t>(p[at + 3]) << 24));
}
