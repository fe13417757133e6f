#pragma once

// The modal magic hot-key dialog DKeySelDlg: F1..F8, Ctrl+F1..Ctrl+F8 or no
// key for one skill. While it is open the dialog runs the frame itself.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/widgets/d_button.h"
#include "client/widgets/d_window.h"
#include "client/windows/frm_dlg.h"

class TDXTexture;
class TFrmDlg;

// The dialog's window: Escape closes it whichever button has the focus.
class TKeySelWindow final : public TMsgDlgWindow {
 public:
  std::function<void()> OnEscape;
  bool KeyDown(uint16_t& Key, TShiftState Shift) override;
};

class TMagicKeyDialog {
 public:
  explicit TMagicKeyDialog(TFrmDlg& Form);
  ~TMagicKeyDialog();
  TMagicKeyDialog(const TMagicKeyDialog&) = delete;
  TMagicKeyDialog& operator=(const TMagicKeyDialog&) = delete;

  // Shows the dialog for one skill with Key chosen, runs the frames until it
  // closes and gives the chosen key in Key. False, with Key unchanged, when
  // Escape closed it or the program is ending.
  bool RunMagicKeyModal(int32_t IconIndex, const std::string& MagicName, uint8_t& Key);

  std::unique_ptr<TKeySelWindow> DKeySelDlg;
  TDButton* DKsIcon = nullptr;
  std::array<TDButton*, 8> DKsF{};
  std::array<TDButton*, 8> DKsConF{};
  TDButton* DKsNone = nullptr;
  TDButton* DKsOk = nullptr;

  // The key code of a key button or DKsNone; -1 for other controls.
  int32_t KeyOf(const TDControl* Button) const;

 private:
  void DirectPaint(TDXTexture* Surface);
  void IconPaint(TDXTexture* Surface);
  void KeyPaint(TDControl* Sender, TDXTexture* Surface);
  TDButton* Add(const std::string& Name);

  TFrmDlg& form_;
  bool cancelled_ = false;
  std::vector<std::unique_ptr<TDButton>> owned_;
};
