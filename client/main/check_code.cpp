// The check-code picture: the code the server sends, drawn noisy into the
// check-code window's texture.

#include "client/engine/debug_out.h"
#include "client/engine/dx_texture.h"
#include "client/engine/image_font.h"
#include "client/main/main_window.h"
#include "client/state/client_globals.h"
#include "client/state/screen_globals.h"
#include "platform/font/font.h"
#include "shared/delphi/random.h"

namespace {

constexpr int kPictureWidth = 140;
constexpr int kPictureHeight = 40;
constexpr uint32_t kBackground = 0x120000;  // red 18 ($00RRGGBB)
constexpr uint32_t kInk = 0xD6C6AD;         // red 214, green 198, blue 173

// Swaps the red and blue bytes, from $00RRGGBB to $00BBGGRR: kInk 0xD6C6AD becomes 0xADC6D6.
uint32_t ToColorRef(uint32_t rgb) { return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF); }

// The picture code picks an entry with Random(4), so the entry count and that argument must change
// together.
const uint8_t kStyles[4] = {
    plat::font::kBold | plat::font::kItalic,
    plat::font::kBold | plat::font::kItalic | plat::font::kUnderline,
    plat::font::kBold,
    plat::font::kBold | plat::font::kUnderline,
};

}  // namespace

plat::font::Bitmap CheckCodePicture(const std::string& Code) {
  plat::font::Bitmap picture(kPictureWidth, kPictureHeight);
  std::fill(picture.pixels.begin(), picture.pixels.end(), kBackground);
  int x = 13;
  for (const char c : Code) {
    // Random(10) gives 0 to 9, so sizes run from UiFontSize + 6 to UiFontSize + 15.
    const int size = Random(10) + UiFontSize + 6;
    const uint8_t style = kStyles[Random(4)];
    const int dx = Random(10);
    const int y = Random(4);
    const std::string text(1, c);
    auto font = plat::font::Font::Open("宋体", plat::font::Font::PointsToPixels(size), style);
    x += dx;
    uint32_t color = kInk;
    // The ink passes around the centre form a thick outline. When no font opens, the character is
    // left out but x still moves on.
    if (font) {
      font->Draw(picture, x + 1, y, text, color);
      font->Draw(picture, x + 2, y + 1, text, color);
      font->Draw(picture, x + 1, y, text, color);
      font->Draw(picture, x + 1, y + 2, text, color);
    }
    // In about one case of three the centre is drawn in the background colour, which leaves the
    // character hollow.
    if (Random(3) == 0) color = kBackground;
    if (font) font->Draw(picture, x + 1, y + 1, text, color);
    // The step is the width in the game's font plus 13, on top of the random 0 to 9 added before
    // drawing.
    x += TImageFont::Instance().TextWidth(text) + 13;
  }
  return picture;
}

void TfrmMain::ClientGetRandomCode(const std::string& Body) {
  const std::string code = DecodeString(Body);
  if (code.empty()) return;
  GetCheckNum(code);
  // The picture is drawn before the window opens; a window already open just gets the new code.
  if (Services.Dialogs && !Services.Dialogs->CheckCodeVisible()) Services.Dialogs->ShowCheckCode();
}

void TfrmMain::GetCheckNum(const std::string& Code) {
  try {
    TDXTexture* texture = CheckCodeTexture.get();
    if (!texture) return;
    // Clears what the picture may not cover when the texture is larger than 140 x 40.
    texture->Fill(0);
    const plat::font::Bitmap picture = CheckCodePicture(Code);
    // The picture's top-left part that the texture holds.
    for (int y = 0; y < std::min(picture.height, texture->Height); ++y)
      for (int x = 0; x < std::min(picture.width, texture->Width); ++x)
        texture->SetPixel(x, y, ToColorRef(picture.At(x, y)));
  } catch (const std::exception&) {
    // A failure midway blanks the texture again, so no half-drawn code stays visible.
    DebugOut("TfrmMain.GetCheckNum");
    if (CheckCodeTexture) CheckCodeTexture->Fill(0);
  }
}
