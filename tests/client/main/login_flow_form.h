#pragma once

#include <memory>

class TFrmDlg;
struct TLoginWindows;
struct TSelectChrWindows;

// A dialog form (without a main-window host) with its pre-game windows; kept
// apart from the main window's header, which names the box buttons itself.
class PregameForm {
 public:
  PregameForm();
  ~PregameForm();
  TLoginWindows& Login();
  TSelectChrWindows& Select();

 private:
  std::unique_ptr<TFrmDlg> form_;
};
