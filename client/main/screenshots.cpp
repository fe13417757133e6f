// Screenshots: the screen written to the next free "Images\ImagesNN.bmp".

#include "client/main/main_window.h"
#include "client/state/palette.h"
#include "platform/fs/fs.h"

int32_t ScreenshotIndex = 0;

std::string TwoDigitText(int32_t N) { return (N >= 0 && N <= 9 ? "0" : "") + std::to_string(N); }

void TfrmMain::SaveScreenshot() {
  if (!GameEngine || !GameEngine->GetDevice()) return;
  plat::fs::ForceDirectories("Images");
  auto fileName = [] { return "Images\\Images" + TwoDigitText(ScreenshotIndex) + ".bmp"; };
  while (plat::fs::FileExists(fileName())) ++ScreenshotIndex;
  const std::string name = fileName();
  GameEngine->SaveScreenshot(name);
  // Only a file that was written is reported as saved.
  const bool written = plat::fs::FileExists(name);
  const std::string line = (written ? "[屏幕载图：Images" : "[屏幕载图失败：Images") +
                           TwoDigitText(ScreenshotIndex) + ".bmp]";
  if (Services.Overlay) Services.Overlay->AddChatLine(line, PaletteColor(219, 0), 0xFFFFFF);
}
