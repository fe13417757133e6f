#pragma once

// The splash window: shows a progress bar for about three seconds, then hands
// over to the main window and stays hidden until the program ends.

#include <functional>
#include <memory>
#include <string>

#include "platform/app/timer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/form.h"

class TSplashForm {
 public:
  static constexpr int kWidth = 546;
  static constexpr int kHeight = 96;
  static constexpr int kTimerMs = 30;
  // The width of the tip's box.
  static constexpr float kTipWidth = 409;

  // Builds the window (FormCreate) from the game folder's files; hidden.
  TSplashForm();
  // Ends the application (FormDestroy).
  ~TSplashForm();
  TSplashForm(const TSplashForm&) = delete;
  TSplashForm& operator=(const TSplashForm&) = delete;

  void Show();
  void Hide();
  void Timer1Timer();

  // Called once when the bar is full: creates the main window and the forms.
  std::function<void()> OnFinished;

  plat::ui::Form& Form() { return *form_; }
  int Position() const { return position_; }
  const std::string& TipText() const { return tipText_; }
  int ClientWidth() const { return width_; }
  int ClientHeight() const { return height_; }
  bool TimerEnabled() const { return timer_.Enabled(); }
  // The progress picture (Data\progress.bmp) while the window shows it.
  const plat::ui::Picture& ProgressPicture() const { return picture_; }

 private:
  void FormCreate();
  void Build();

  std::unique_ptr<plat::ui::Form> form_;
  plat::ui::Picture picture_;
  plat::app::Timer timer_;
  int position_ = 0;
  int width_ = kWidth;
  int height_ = kHeight;
  std::string tipText_ = "提示信息：提示奥文里面的信息！";
  std::string stateText_ = "请 稍 等......";
};
