/*
 * Paints a small borderless window and advances its bar by one step per timer tick. The
 * constructor loads the picture and a tip and starts the timer; at step 100 the timer stops,
 * OnFinished runs and the window is hidden.
 */
#include "client/main/splash_form.h"

#include "client/main/splash_tips.h"
#include "client/widgets/colors.h"
#include "platform/app/application.h"
#include "platform/fs/fs.h"
#include "platform/image/image.h"
#include "platform/ui/controls.h"
#include "shared/delphi/random.h"

namespace {

// Places of the labels and the bar in the client area.
constexpr float kStateLeft = 32, kStateTop = 34;
constexpr float kBarLeft = 11, kBarTop = 52, kBarWidth = 530, kBarHeight = 14;
constexpr float kTipLeft = 64, kTipTop = 74;
constexpr int32_t kWindowTextColor = 0x000000;

}  // namespace

TSplashForm::TSplashForm() : timer_(kTimerMs, true, [this] { Timer1Timer(); }) { FormCreate(); }

TSplashForm::~TSplashForm() {
  // Stopped first, so that no tick can reach the form once it is gone.
  timer_.SetEnabled(false);
  picture_.Clear();
  form_.reset();
  plat::app::App().Terminate();
}

void TSplashForm::FormCreate() {
  // The progress picture sets the window's size; a bad one is ignored.
  if (plat::fs::FileExists("Data\\progress.bmp")) {
    if (auto picture = plat::image::ReadFile(plat::fs::Resolve("Data\\progress.bmp"))) {
      // The size is read before the picture is moved away below.
      width_ = picture->width;
      height_ = picture->height;
      picture_.Set(std::move(*picture));
    }
  }
  if (const std::optional<std::vector<std::string>> lines = ReadSplashTips()) {
    Randomize();
    // The last line is never chosen.
    const int r = Random(static_cast<int>(lines->size()) - 1);
    // An empty list makes the argument above -1, so the result is checked; if it is out of range
    // the built-in tip stays. With five lines Random(4) picks index 0 to 3.
    if (r >= 0 && r < static_cast<int>(lines->size())) tipText_ = (*lines)[r];
  }
  // Made only now because the picture may have changed the size.
  form_ = std::make_unique<plat::ui::Form>("内存", width_, height_);
  form_->Window().SetBordered(false);
  form_->Window().CenterOnScreen();
  form_->OnBuild = [this] { Build(); };
}

void TSplashForm::Build() {
  namespace ui = plat::ui;
  // Drawn first, so that the bar and the texts lie on top.
  if (!picture_.Empty()) picture_.Draw(0, 0);
  ui::TextAt(kStateLeft, kStateTop, stateText_, kWindowTextColor);
  ui::ProgressBarAt(kBarLeft, kBarTop, kBarWidth, kBarHeight, static_cast<float>(position_) / 100.0f);
  // The tip: white, centred in its box, cut with an ellipsis to fit.
  std::string tip = FitWithEllipsis(tipText_, kTipWidth, [](std::string_view text) { return ui::TextSize(text).first; });
  const float width = ui::TextSize(tip).first;
  ui::TextAt(kTipLeft + (kTipWidth - width) / 2, kTipTop, tip, kWhite);
}

void TSplashForm::Show() {
  form_->Window().Show();
  form_->Render();
}

void TSplashForm::Hide() { form_->Window().Hide(); }

void TSplashForm::Timer1Timer() {
  if (position_ < 100) ++position_;
  if (position_ < 100) {
    // A hidden window is not redrawn, yet its steps go on counting.
    if (form_->Window().Visible()) form_->Render();
    return;
  }
  // The timer is stopped before the callback, so a long OnFinished can't be entered again by a
  // further tick. The window is hidden only after it, and so covers the wait.
  timer_.SetEnabled(false);
  if (OnFinished) OnFinished();
  Hide();
  picture_.Clear();
}
