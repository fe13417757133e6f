#include "client/main/splash_form.h"
#include "client/main/splash_tips.h"
#include "fuzz/harness.h"
#include "platform/ui/canvas.h"
#include "platform/ui/form.h"
#include "tests/support/leak_check.h"

namespace fuzz {

// The splash window's tips file: read, and every tip fitted to the tip's box
// inside a frame as the window draws its one.
void RunTipsFile(Input data) {
  GameFolder();
  WriteGameFile("Data/Tips.dat", AsText(data));
  const std::optional<std::vector<std::string>> tips = ReadSplashTips();
  if (!tips) return;
  // The window system's and the GL driver's allocations last the process.
  LeakCheckPause pause;
  NeedApplication();
  static plat::ui::Form form("tips", TSplashForm::kWidth, TSplashForm::kHeight);
  form.OnBuild = [&] {
    for (const std::string& tip : *tips) {
      const std::string shown = FitWithEllipsis(tip, TSplashForm::kTipWidth, [](std::string_view text) {
        return plat::ui::TextSize(text).first;
      });
      plat::ui::TextAt(0, 0, shown, 0xFFFFFF);
    }
  };
  form.Render();
  form.OnBuild = nullptr;
}

std::vector<std::string> SeedsTipsFile() {
  return {"欢迎来到演示世界。\r\n按住鼠标右键可以跑步。\r\n",
          "  \r\nfirst\n\t\nsecond tip, long enough that the box cannot hold it whole: " + std::string(80, 'x') +
              "，还有中文。\r\nlast"};
}

}  // namespace fuzz
