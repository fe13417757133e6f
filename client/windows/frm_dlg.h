#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/state/merchant_dialog_layout.h"
#include "client/widgets/d_button.h"
#include "client/widgets/d_check_box.h"
#include "client/widgets/d_edit.h"
#include "client/widgets/d_window.h"
#include "client/windows/msg_dlg_buttons.h"

class IDialogHost;
class TDXTexture;
struct TLoginWindows;
struct TSelectChrWindows;
struct TGameWindows;
class TFrmDlgBarWindows;
struct TBarFamily;
class TNpcDialog;
class TWindowFamily;


// One die of the dice box.
struct TDiceInfo {
  int32_t FinalFace = 0;  // 1..6, from the server
  int32_t Face = 0;       // picture now shown
  int32_t X = 0;          // position inside the box
  int32_t Y = 0;
  int32_t Step = 0;
  int32_t StepCount = 0;
  uint32_t LastStepTick = 0;
};
inline constexpr int kMaxDice = 10;

// The message box window: as the modal window it gets every key; a key its
// children leave unhandled goes to its OnKeyDown whether or not it has the
// focus.
class TMsgDlgWindow : public TDWindow {
 public:
  bool KeyDown(uint16_t& Key, TShiftState Shift) override;
  void SetVisible(bool Value) override;
  // Runs as the shown window is hidden, before the next event is handled.
  std::function<void()> OnHidden;
};

// The dialog form: owner of the pre-game and in-game windows. Every window is
// a descendant of DBackground, the one top-level window of the widget
// manager. Window families live in structs of their own (one header each)
// that the form holds and creates in FormCreate; placement finds their
// widgets by Name under DBackground.
class TFrmDlg {
 public:
  // Host may be null (no frame timer, no frame step, no gold drop).
  explicit TFrmDlg(IDialogHost* Host);
  ~TFrmDlg();
  TFrmDlg(const TFrmDlg&) = delete;
  TFrmDlg& operator=(const TFrmDlg&) = delete;

  IDialogHost* Host() const { return host_; }

  // Creates the lists and the window families; the form's state starts as
  // after creation (MessageBoxStyle 1, no dice).
  void FormCreate();
  // Frees the families and the lists.
  void FormDestroy();

  // The widget of that Name under DBackground (DBackground itself included);
  // nullptr when none.
  TDControl* FindControl(std::string_view Name);

  // Host edits: the single-line edits of the main window (the login scene's
  // typing edits). Owners register them; HideHostEdits hides the visible ones
  // around modal loops. A registered edit keeps the keys through presses on
  // the widgets that take none.
  void RegisterHostEdit(TDControl* Edit);
  void UnregisterHostEdit(TDControl* Edit);
  // Empties HostEditList, then hides every visible registered edit except
  // MessageBoxEdit and lists it there.
  void HideHostEdits();
  // Shows every edit of HostEditList again (the list keeps its entries).
  void RestoreHostEdits();

  // DBackground's events.
  void DBackgroundBackgroundClick(TDControl* Sender);
  void DBackgroundMouseDown(TDControl* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);

  // The generic button painters: picture ImageIndex plus the state offset.
  void DLoginNewDirectPaint(TDControl* Sender, TDXTexture* dsurface);     // +2 pressed, +1 over
  void DscSelect1DirectPaint(TDControl* Sender, TDXTexture* dsurface);    // +1 pressed (buttons only)
  void DSelectChrPrevDirectPaint(TDControl* Sender, TDXTexture* dsurface);  // +1 pressed
  // The click sound of a button by its kind: stone 104, glass 105, normal 103.
  void DLoginNewClickSound(TDControl* Sender, TClickSound Clicksound);
  // Binds a button's painter and click sound to the handlers above.
  enum class TButtonPainter { LoginNew, Select1, SelectChrPrev };
  void BindButton(TDButton& Button, TButtonPainter Painter);

  // Message box (message_box.cpp).
  int RunMessageBox(const std::string& Text, int Buttons, int Extra = 0);
  void DMsgDlgOkClick(TDControl* Sender, int X, int Y);
  void DMsgDlgKeyDown(TDControl* Sender, uint16_t& Key, TShiftState Shift);
  void DMsgDlgDirectPaint(TDControl* Sender, TDXTexture* dsurface);
  void DMsgDlgEditDirectPaint(TDControl* Sender, TDXTexture* dsurface);
  void DMsgDlgEditKeyPress(TDControl* Sender, char& Key);
  void DMsgDlgUpClick(TDControl* Sender, int X, int Y);
  void DMsgBuyDirectPaint(TDControl* Sender, TDXTexture* dsurface);
  void StepDiceAnimation();
  // The dice of the next box: Count (clamped to kMaxDice) and the final faces.
  void SetDice(int Count, const std::vector<int32_t>& Faces);

  // Placement (placement.cpp): every window for the game surface size.
  void PlaceLoginWindows();
  void PlaceGameWindows();

  // Widgets of this form's core.
  TDWindow DBackground;
  TMsgDlgWindow DMsgDlg;
  TDButton DMsgDlgOk;
  TDButton DMsgDlgYes;
  TDButton DMsgDlgCancel;
  TDButton DMsgDlgNo;
  TDEdit DMsgDlgEdit;
  TDButton DMsgDlgUp;
  TDButton DMsgDlgNext;
  TDCheckBox DMsgBuy;
  // The message box's input line.
  TDEdit MessageBoxEdit;

  // Window families.
  std::unique_ptr<TLoginWindows> LoginWindows;
  std::unique_ptr<TSelectChrWindows> SelectChrWindows;
  std::unique_ptr<TGameWindows> GameWindows;
  // What the bottom bar asks of the other windows (IBarWindows).
  std::unique_ptr<TFrmDlgBarWindows> BarWindows;
  std::unique_ptr<TBarFamily> BarFamily;
  std::unique_ptr<TNpcDialog> NpcDialog;
  // Families of the libraries above this one, in the order they were added.
  std::vector<std::unique_ptr<TWindowFamily>> Families;
  // Takes a family over and answers it.
  template <class T>
  T& AddFamily(std::unique_ptr<T> Family) {
    T& f = *Family;
    Families.push_back(std::move(Family));
    return f;
  }

  // Form state.
  std::vector<TDControl*> HostEditList;
  int32_t MessageBoxStyle = 1;
  std::string MessageBoxText;
  int32_t MessageBoxExtra = 0;
  int32_t MessageBoxTextX = 0;
  int32_t MessageBoxTextY = 0;
  bool MessageBoxInputActive = false;
  std::string MessageBoxInput;
  int32_t DiceCount = 0;
  bool DiceRunning = false;
  std::array<TDiceInfo, kMaxDice> Dice{};
  std::vector<TClickPoint> ClickPointList;
  // The shop item the purchase view shows.
  std::string ShopSelectedName;
  int32_t ShopSelectedLook = 0;
  int32_t ShopSelectedPrice = 0;
  int32_t ShopSelectedPointPrice = 0;
  int32_t ShopSelectedExtraPrice = 0;

 private:
  struct TOpenBox;
  // What closed a box and the text of its input line as it closed; a box
  // opened before the closed one's loop has looked cannot change them.
  struct TBoxAnswer {
    bool Given = false;
    int32_t Result = 0;
    std::string Input;
  };
  void CreateMessageBox();
  void SaveOpenBox(TOpenBox& Box);
  void RestoreOpenBox(const TOpenBox& Box);
  void DrawPurchaseView(TDXTexture* dsurface, int X, int Y);

  IDialogHost* host_;
  std::vector<TDControl*> hostEdits_;
  TBoxAnswer* openAnswer_ = nullptr;  // the innermost running box's
};

extern std::unique_ptr<TFrmDlg> FrmDlg;
