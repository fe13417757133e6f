// The modal message box of the dialog form: OK, Yes/No, OK/Cancel, a typed
// answer, the dice game and the shop's purchase view, with the game drawing
// on while it is open.

#include <algorithm>
#include <utility>

#include "client/engine/dx_image_texture.h"
#include "client/engine/effect_drawing.h"
#include "client/state/client_globals.h"
#include "client/state/library_table.h"
#include "client/state/screen_globals.h"
#include "client/widgets/colors.h"
#include "client/widgets/widget_host.h"
#include "client/windows/frm_dlg.h"
#include "client/windows/frm_dlg_host.h"
#include "platform/app/application.h"
#include "platform/clock/clock.h"
#include "shared/delphi/random.h"
#include "shared/number_helpers.h"
#include "shared/string_helpers.h"

namespace {

constexpr uint32_t kOutline = 0x000000;
constexpr uint32_t kHintGray = 12632256;
constexpr int kLineHeight = 14;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 34;
// Distance between the left edges of neighbouring buttons; with buttons 80 wide it leaves a gap of
// 30.
constexpr int kButtonStep = 110;
// Added to a die's Face to get its picture: a resting 1 to 6 uses 376 to 381, while the tumbling
// faces from 8 up start at 383.
constexpr int kDiceImageBase = 375;

// Text and button positions count from the box's top left corner. ButtonX is the place of the
// rightmost button; RunMessageBox puts further ones to its left.
struct TBoxStyle {
  int Picture;
  int Width;
  int Height;
  int TextX;
  int TextY;
  int ButtonX;
  int ButtonY;
};

// Indexed by MessageBoxStyle. Row 1 is the default, because RunMessageBox sets the style back to 1
// as a box closes.
constexpr TBoxStyle kBoxStyles[] = {
    {381, 188, 105, 39, 38, 90, 36},
    {360, 452, 179, 39, 38, 324, 126},
    {380, 256, 359, 23, 20, 90, 305},
};

// Returns a borrowed pointer, null when that library is not loaded. Id is not checked against the
// table's size.
THGImages* Lib(int Id) { return Libraries[static_cast<std::size_t>(Id)].get(); }

// True only when the library, the widget host and the picture are all there. Callers rely on this
// and use WidgetHost without a test of their own after a true result.
bool Picture(THGImages* Library, int Index, int& W, int& H) {
  return Library && WidgetHost && WidgetHost->PictureSize(Library, Index, W, H);
}

void Label(TDXTexture* dsurface, int X, int Y, const std::string& Text, uint32_t Color = kWhite) {
  if (WidgetHost) WidgetHost->TextOutOutlined(dsurface, X, Y, Text, Color, kOutline);
}

void Centred(TDXTexture* dsurface, int C, int Y, const std::string& Text) {
  // Without a host the width counts as 0, which does no harm because Label then draws nothing.
  const int w = WidgetHost ? WidgetHost->TextWidth(Text) : 0;
  Label(dsurface, C - w / 2, Y, Text);
}

void Place(TDControl& C, int X, int Y, int W, int H) {
  C.GLeft = X;
  C.GTop = Y;
  C.GWidth = W;
  C.GHeight = H;
}

}  // namespace

// Everything one open box keeps, so that a box opened while another one is
// open hands the first one back as it was.
struct TFrmDlg::TOpenBox {
  // Control is a borrowed pointer, so no child of the box may be destroyed while a nested box is
  // open.
  struct TWidgetState {
    TDControl* Control;
    bool Visible;
    int32_t Left, Top, Width, Height;
  };
  std::vector<TWidgetState> Widgets;
  int32_t ImageIndex;
  THGImages* ImageLibrary;
  bool Floating;
  int32_t ModalResult;
  int32_t Style;
  std::string Text;
  int32_t Extra;
  int32_t TextX, TextY;
  bool InputActive;
  std::u32string EditText;
  std::u32string CountText;
  bool BuyChecked;
  int32_t DiceCount;
  bool DiceRunning;
  std::array<TDiceInfo, kMaxDice> Dice;
};

// Builds the single box that every RunMessageBox call reuses; all of it starts hidden. Each part
// is made a child of DMsgDlg, which places it relative to the box and lets SaveOpenBox find it in
// the child list.
void TFrmDlg::CreateMessageBox() {
  DMsgDlg.Name = "DMsgDlg";
  DMsgDlg.Visible = false;
  DMsgDlg.SetDParent(&DBackground);
  DMsgDlg.OnKeyDown = [this](TDControl* s, uint16_t& k, TShiftState sh) { DMsgDlgKeyDown(s, k, sh); };
  DMsgDlg.OnDirectPaint = [this](TDControl* s, TDXTexture* d) { DMsgDlgDirectPaint(s, d); };
  struct {
    TDButton* Button;
    const char* Name;
  } buttons[] = {{&DMsgDlgOk, "DMsgDlgOk"}, {&DMsgDlgYes, "DMsgDlgYes"}, {&DMsgDlgCancel, "DMsgDlgCancel"},
                 {&DMsgDlgNo, "DMsgDlgNo"}};
  for (auto& b : buttons) {
    b.Button->Name = b.Name;
    b.Button->Visible = false;
    b.Button->ClickCount = csNorm;
    b.Button->GWidth = kButtonWidth;
    b.Button->GHeight = kButtonHeight;
    b.Button->SetDParent(&DMsgDlg);
    BindButton(*b.Button, TButtonPainter::Select1);
    // All four buttons share this handler, which turns the sender into the modal result.
    b.Button->OnClick = [this](TDControl* s, int x, int y) { DMsgDlgOkClick(s, x, y); };
  }
  DMsgDlgEdit.Name = "DMsgDlgEdit";
  DMsgDlgEdit.Visible = false;
  // One character, together with the key filter that refuses 0, limits a typed count to 1 to 9.
  DMsgDlgEdit.MaxLength = 1;
  DMsgDlgEdit.EnableFocus = true;
  DMsgDlgEdit.Text.assign(1, U'1');
  DMsgDlgEdit.SetDParent(&DMsgDlg);
  DMsgDlgEdit.OnKeyPress = [this](TDControl* s, char& k) { DMsgDlgEditKeyPress(s, k); };
  DMsgDlgEdit.OnDirectPaint = [this](TDControl* s, TDXTexture* d) { DMsgDlgEditDirectPaint(s, d); };
  for (TDButton* b : {&DMsgDlgUp, &DMsgDlgNext}) {
    b->Name = b == &DMsgDlgUp ? "DMsgDlgUp" : "DMsgDlgNext";
    b->Visible = false;
    b->SetDParent(&DMsgDlg);
    BindButton(*b, TButtonPainter::Select1);
    b->OnClick = [this](TDControl* s, int x, int y) { DMsgDlgUpClick(s, x, y); };
  }
  DMsgBuy.Name = "DMsgBuy";
  DMsgBuy.Visible = false;
  DMsgBuy.SetDParent(&DMsgDlg);
  DMsgBuy.OnDirectPaint = [this](TDControl* s, TDXTexture* d) { DMsgBuyDirectPaint(s, d); };

  MessageBoxEdit.Name = "MessageBoxEdit";
  MessageBoxEdit.Visible = false;
  MessageBoxEdit.Transparent = false;
  MessageBoxEdit.Color = 0x000000;
  MessageBoxEdit.Font.Color = 0xFFFFFF;
  MessageBoxEdit.MaxLength = 30;
  MessageBoxEdit.GHeight = 16;
  MessageBoxEdit.EnableFocus = true;
  MessageBoxEdit.SetDParent(&DMsgDlg);
  // The prompt's field keeps the keys; Escape is the box's.
  MessageBoxEdit.OnKeyDown = [this](TDControl* s, uint16_t& k, TShiftState sh) {
    if (k == 27) DMsgDlgKeyDown(s, k, sh);
  };
  // The answer is taken as the box closes: events handled after it in the
  // same pass may open the next box, which empties the input line.
  DMsgDlg.OnHidden = [this] {
    // openAnswer_ is null while no box is running. Given lets just the first hide count, so a
    // later one can't overwrite an answer already taken.
    if (!openAnswer_ || openAnswer_->Given) return;
    openAnswer_->Given = true;
    // The result is read at the moment of hiding, so handlers must set ModalResult before they
    // call SetVisible(false).
    openAnswer_->Result = DMsgDlg.ModalResult;
    openAnswer_->Input = MessageBoxEdit.GetText();
  };
}

void TFrmDlg::SaveOpenBox(TOpenBox& B) {
  // Walks all children, so a control newly added to the box is saved without a change here. State
  // kept outside the widgets has to be added by hand to TOpenBox, to this method and to
  // RestoreOpenBox.
  for (TDControl* c : DMsgDlg.DControls) B.Widgets.push_back({c, c->Visible, c->GLeft, c->GTop, c->GWidth, c->GHeight});
  B.Widgets.push_back({&DMsgDlg, DMsgDlg.Visible, DMsgDlg.GLeft, DMsgDlg.GTop, DMsgDlg.GWidth, DMsgDlg.GHeight});
  B.ImageIndex = DMsgDlg.ImageIndex;
  B.ImageLibrary = DMsgDlg.ImageLibrary;
  B.Floating = DMsgDlg.Floating;
  B.ModalResult = DMsgDlg.ModalResult;
  B.Style = MessageBoxStyle;
  B.Text = MessageBoxText;
  B.Extra = MessageBoxExtra;
  B.TextX = MessageBoxTextX;
  B.TextY = MessageBoxTextY;
  B.InputActive = MessageBoxInputActive;
  B.EditText = MessageBoxEdit.Text;
  B.CountText = DMsgDlgEdit.Text;
  B.BuyChecked = DMsgBuy.Checked;
  B.DiceCount = DiceCount;
  B.DiceRunning = DiceRunning;
  B.Dice = Dice;
}

void TFrmDlg::RestoreOpenBox(const TOpenBox& B) {
  for (const auto& w : B.Widgets) {
    // A plain assignment, so no handler such as OnHidden runs. It also makes DMsgDlg visible
    // again, which is what keeps the outer call's loop going after the inner box has closed.
    w.Control->Visible = w.Visible;
    Place(*w.Control, w.Left, w.Top, w.Width, w.Height);
  }
  DMsgDlg.ImageIndex = B.ImageIndex;
  DMsgDlg.ImageLibrary = B.ImageLibrary;
  DMsgDlg.Floating = B.Floating;
  DMsgDlg.ModalResult = B.ModalResult;
  MessageBoxStyle = B.Style;
  MessageBoxText = B.Text;
  MessageBoxExtra = B.Extra;
  MessageBoxTextX = B.TextX;
  MessageBoxTextY = B.TextY;
  MessageBoxInputActive = B.InputActive;
  MessageBoxEdit.Text = B.EditText;
  // The caret counts from 1 and is put behind the last character: for "abc" it becomes 4. It is
  // set by hand because Text is assigned directly.
  MessageBoxEdit.Caret = static_cast<int32_t>(B.EditText.size()) + 1;
  MessageBoxEdit.ViewStart = 1;
  DMsgDlgEdit.Text = B.CountText;
  DMsgDlgEdit.Caret = static_cast<int32_t>(B.CountText.size()) + 1;
  DMsgDlgEdit.ViewStart = 1;
  DMsgBuy.Checked = B.BuyChecked;
  DiceCount = B.DiceCount;
  DiceRunning = B.DiceRunning;
  Dice = B.Dice;
  if (MessageBoxEdit.Visible) MessageBoxEdit.SetFocus();
}

// Prepares a dice box; call it before RunMessageBox, which sets DiceCount back to 0 as the box
// closes. Every slot is written, so faces of an earlier roll can't remain: missing ones become 0
// and surplus ones are ignored.
void TFrmDlg::SetDice(int Count, const std::vector<int32_t>& Faces) {
  DiceCount = std::clamp(Count, 0, kMaxDice);
  for (int i = 0; i < kMaxDice; ++i) {
    Dice[static_cast<std::size_t>(i)].FinalFace = i < static_cast<int>(Faces.size()) ? Faces[static_cast<std::size_t>(i)] : 0;
  }
}

// Blocks in its own loop until the box is hidden or the program ends, then returns the modal
// result and leaves typed text in MessageBoxInput. Set MessageBoxStyle and the dice before the
// call, as both are reset on closing. An Extra above 0 shows the purchase view in place of Text.
int TFrmDlg::RunMessageBox(const std::string& Text, int Buttons, int Extra) {
  // A box opened while another is open (from a handler inside its loop)
  // takes the window over and hands it back when it closes.
  std::unique_ptr<TOpenBox> outer;
  if (DMsgDlg.Visible) {
    outer = std::make_unique<TOpenBox>();
    SaveOpenBox(*outer);
  }
  // When boxes nest, ModalWindow is already this box; null is kept then, and the end of the method
  // makes the box modal again itself.
  TDWindow* previousModal = ModalWindow != &DMsgDlg ? ModalWindow : nullptr;
  TBoxAnswer answer;
  // Each call keeps its answer on its own stack. If a handler closes this box and opens another in
  // the same pass, the new one fills its own answer, and this call still finds the first one when
  // its loop goes on.
  TBoxAnswer* const outerAnswer = std::exchange(openAnswer_, &answer);
  DiceCount = std::clamp(DiceCount, 0, kMaxDice);

  const int W = GameScreenWidth;
  const int H = GameScreenHeight;
  // DrawPurchaseView takes a hidden count edit as the sign of a fresh box, so hiding it here makes
  // the next purchase start again at 1.
  DMsgDlgEdit.SetVisible(false);
  DMsgDlgUp.SetVisible(false);
  DMsgDlgNext.SetVisible(false);
  DMsgBuy.SetVisible(false);
  // The same position as in row 1 of the table, used when the style is outside it. Picture and
  // size then stay as they were.
  int bx = 324;
  int by = 126;
  if (MessageBoxStyle >= 0 && MessageBoxStyle < static_cast<int>(std::size(kBoxStyles))) {
    const TBoxStyle& s = kBoxStyles[MessageBoxStyle];
    DMsgDlg.SetImage(Lib(LibraryId::Prguse_16), s.Picture);
    DMsgDlg.ImageIndex = s.Picture;
    DMsgDlg.GWidth = s.Width;
    DMsgDlg.GHeight = s.Height;
    MessageBoxTextX = s.TextX;
    MessageBoxTextY = s.TextY;
    bx = s.ButtonX;
    by = s.ButtonY;
  }
  MessageBoxText = Text;
  MessageBoxExtra = Extra;
  MessageBoxInputActive = false;
  DMsgDlg.Floating = true;
  // The key handler decides by which buttons are visible, so those left from the previous box must
  // go first.
  for (TDButton* b : {&DMsgDlgOk, &DMsgDlgYes, &DMsgDlgCancel, &DMsgDlgNo}) b->SetVisible(false);
  DMsgDlg.GLeft = (W - DMsgDlg.GWidth) / 2;
  DMsgDlg.GTop = (H - DMsgDlg.GHeight) / 2;
  if (MessageBoxTextX < 1) MessageBoxTextX = 39;
  if (MessageBoxTextY < 1) MessageBoxTextY = 38;

  const uint32_t now = plat::clock::GetTickCount();
  // Each die gets a random length in multiples of 5. With two dice Random(4) gives 0 to 3, so they
  // roll 10, 15, 20 or 25 steps and can stop one after the other. A single die ignores StepCount.
  for (int i = 0; i < DiceCount; ++i) {
    TDiceInfo& d = Dice[static_cast<std::size_t>(i)];
    d.Step = 0;
    d.StepCount = Random(DiceCount + 2) * 5 + 10;
    d.Face = 1;
    d.LastStepTick = now;
  }

  bool placed = false;
  auto placeButton = [&](TDButton& b) {
    b.GLeft = bx;
    b.GTop = by;
    b.SetVisible(true);
    placed = true;
  };
  // Buttons are placed from right to left. For OK and Cancel in style 1, Cancel goes to 324 and OK
  // to 214.
  if (Buttons & mbCancel) placeButton(DMsgDlgCancel), bx -= kButtonStep;
  if (Buttons & mbNo) placeButton(DMsgDlgNo), bx -= kButtonStep;
  if (Buttons & mbYes) placeButton(DMsgDlgYes), bx -= kButtonStep;
  // A box asked for without buttons still gets OK when its row starts at 324. Styles 0 and 2 start
  // at 90 and stay without one.
  if ((Buttons & mbOK) || (!placed && bx == 324)) placeButton(DMsgDlgOk);

  // The fields of the windows under the box stay as they are: the box is
  // drawn over them and takes every key and press while it is open.
  DMsgDlg.ShowAsModal();
  MessageBoxEdit.SetVisible(false);
  if (Buttons & mbInput) {
    MessageBoxInputActive = true;
    DMsgDlg.Floating = false;
    MessageBoxEdit.SetText("");
    // For style 1 on an 800 by 600 screen the box lies at 174, 210. The line is then 382 wide,
    // with GLeft 209 - 174 = 35 and GTop 282 - 210 = 72.
    MessageBoxEdit.GWidth = DMsgDlg.GWidth - 70;
    // Centred on the screen, in the box's space.
    MessageBoxEdit.GLeft = (W - MessageBoxEdit.GWidth) / 2 - DMsgDlg.GLeft;
    MessageBoxEdit.GTop = (H - MessageBoxEdit.GHeight) / 2 - 10 - DMsgDlg.GTop;
    // Keys typed before the box is first drawn are its own.
    MessageBoxEdit.SetVisible(true);
    MessageBoxEdit.SetFocus();
  }
  // The loop below draws the frames itself through RunFrameStep, so the timer is off until the box
  // closes.
  if (host_) host_->SetFrameTimerEnabled(false);

  int result = mrOk;
  for (;;) {
    // Visibility alone ends the loop: buttons, keys and the dice all close the box by hiding it,
    // and the result is collected here.
    if (!DMsgDlg.Visible) {
      if (host_) host_->SetFrameTimerEnabled(true);
      MessageBoxEdit.SetVisible(false);
      // The captured answer comes first, since another box may have emptied the input line by now;
      // the live text serves when none was captured.
      MessageBoxInput = answer.Given ? answer.Input : MessageBoxEdit.GetText();
      if (TDControl* say = FindControl("DEditsay"); say && say->Visible) {
        if (auto* e = dynamic_cast<TDEdit*>(say)) {
          e->SetFocus();
        } else {
          say->TakeFocus();
        }
      }
      MessageBoxInputActive = false;
      result = answer.Given ? answer.Result : DMsgDlg.ModalResult;
      // Back to the defaults for the next caller. This must happen before RestoreOpenBox below,
      // which puts back the style and dice of an outer box.
      MessageBoxStyle = 1;
      DiceCount = 0;
      DiceRunning = false;
      break;
    }
    if (host_) host_->RunFrameStep();
    // Handlers run from here can hide the box or call RunMessageBox again; such a nested call
    // finishes completely before this loop goes on.
    plat::app::App().ProcessMessages();
    if (DiceCount > 0) {
      DiceRunning = true;
      for (int i = 0; i < DiceCount; ++i) {
        TDiceInfo& d = Dice[static_cast<std::size_t>(i)];
        // Centres a row of dice 33 pixels apart, with a shift of 6. Two dice in a box 452 wide get
        // X 199 and 232.
        d.X = DMsgDlg.GWidth / 2 + 6 - (DiceCount * 33) / 2 + 33 * i;
        d.Y = DMsgDlg.GHeight / 2 - 14;
      }
      StepDiceAnimation();
    }
    if (plat::app::App().Terminated()) {
      // The program ends: no answer was given.
      MessageBoxInput.clear();
      MessageBoxEdit.Text.clear();
      result = mrCancel;
      break;
    }
    // Gives up the processor briefly in each pass, so waiting for an answer doesn't keep a core
    // busy.
    plat::clock::Sleep(1);
  }

  // answer is a local of this call, so the pointer to it must be replaced before returning.
  openAnswer_ = outerAnswer;
  if (outer) {
    RestoreOpenBox(*outer);
    ModalWindow = &DMsgDlg;
    // The inner loop switched the timer on as it closed, but the outer loop is still drawing its
    // own frames.
    if (host_) host_->SetFrameTimerEnabled(false);
  } else {
    // The earlier modal window may have been hidden while the box was open; it becomes modal again
    // only if it is still shown.
    ModalWindow = previousModal && previousModal->Visible ? previousModal : nullptr;
  }
  return result;
}

// Stores the result first and hides the box second, because OnHidden copies ModalResult while the
// box is being hidden. Any other sender leaves the box open.
void TFrmDlg::DMsgDlgOkClick(TDControl* Sender, int, int) {
  if (Sender == &DMsgDlgOk) {
    DMsgDlg.ModalResult = mrOk;
  } else if (Sender == &DMsgDlgYes) {
    DMsgDlg.ModalResult = mrYes;
  } else if (Sender == &DMsgDlgCancel) {
    DMsgDlg.ModalResult = mrCancel;
  } else if (Sender == &DMsgDlgNo) {
    DMsgDlg.ModalResult = mrNo;
  } else {
    return;
  }
  DMsgDlg.SetVisible(false);
}

// Enter answers only where the choice is clear: OK without Yes or No, even beside Cancel, or Yes
// as the sole button. A Yes/No box ignores it.
void TFrmDlg::DMsgDlgKeyDown(TDControl*, uint16_t& Key, TShiftState) {
  if (Key == 13) {
    if (DMsgDlgOk.Visible && !DMsgDlgYes.Visible && !DMsgDlgNo.Visible) {
      DMsgDlg.ModalResult = mrOk;
      DMsgDlg.SetVisible(false);
    } else if (DMsgDlgYes.Visible && !DMsgDlgOk.Visible && !DMsgDlgNo.Visible && !DMsgDlgCancel.Visible) {
      DMsgDlg.ModalResult = mrYes;
      DMsgDlg.SetVisible(false);
    }
  } else if (Key == 27) {
    // Escape cancels; a notice with only OK closes too, as read. A prompt
    // without Cancel stays open: only its OK answers it.
    if (DMsgDlgCancel.Visible) {
      DMsgDlg.ModalResult = mrCancel;
      DMsgDlg.SetVisible(false);
    } else if (DMsgDlgOk.Visible && !DMsgDlgYes.Visible && !DMsgDlgNo.Visible && !MessageBoxInputActive) {
      DMsgDlg.ModalResult = mrOk;
      DMsgDlg.SetVisible(false);
    }
  }
}

// Advances the dice by time and hides the box once they have rested long enough. It is called on
// each pass of the message loop, so the tick tests set the speed, not the number of calls.
void TFrmDlg::StepDiceAnimation() {
  const uint32_t now = plat::clock::GetTickCount();
  auto step = [&](TDiceInfo& d) {
    if (plat::clock::TicksSince(now, d.LastStepTick) <= 100) return;
    // Each face lasts five steps: steps 0 to 4 show 8, 5 to 9 show 9, and 15 to 19 show 11. Steps
    // 20 to 24 show random faces from 1 to 6, which a single die never reaches because it stops at
    // 20.
    d.Face = d.Step / 5 == 4 ? Random(6) + 1 : d.Step / 5 + 8;
    d.LastStepTick = now;
    ++d.Step;
  };
  if (DiceCount == 1) {
    TDiceInfo& d = Dice[0];
    if (d.Step < 20) {
      step(d);
    } else {
      d.Face = d.FinalFace;
      // The final face stays for a little more than 1.5 seconds, counted from the last rolling
      // step.
      if (plat::clock::TicksSince(now, d.LastStepTick) > 1500) DMsgDlg.SetVisible(false);
    }
    return;
  }
  // Stays true only if every die has stopped and has rested for at least two seconds, so the die
  // that stops last decides when the box closes.
  bool finished = true;
  for (int i = 0; i < DiceCount; ++i) {
    TDiceInfo& d = Dice[static_cast<std::size_t>(i)];
    if (d.Step < d.StepCount) {
      step(d);
      finished = false;
    } else {
      d.Face = d.FinalFace;
      if (plat::clock::TicksSince(now, d.LastStepTick) <= 1999) finished = false;
    }
  }
  if (finished) DMsgDlg.SetVisible(false);
}

void TFrmDlg::DMsgDlgDirectPaint(TDControl*, TDXTexture* dsurface) {
  const int sx = DMsgDlg.ParentToScreenX(DMsgDlg.GLeft);
  const int sy = DMsgDlg.ParentToScreenY(DMsgDlg.GTop);
  int w = 0;
  int h = 0;
  bool exists = Picture(DMsgDlg.ImageLibrary, DMsgDlg.ImageIndex, w, h);
  // The true result above means that WidgetHost is set.
  if (exists) WidgetHost->DrawPicture(dsurface, sx, sy, DMsgDlg.ImageLibrary, DMsgDlg.ImageIndex);
  if (DiceRunning) {
    for (int i = 0; i < DiceCount; ++i) {
      const TDiceInfo& d = Dice[static_cast<std::size_t>(i)];
      int px = 0;
      int py = 0;
      THGImages* items = Lib(LibraryId::Items);
      exists = GetLibImageXY(items, d.Face + kDiceImageBase, px, py) != nullptr && WidgetHost;
      // px and py are the picture's own offsets from the library, added so that faces of different
      // sizes line up.
      if (exists) WidgetHost->DrawPicture(dsurface, sx + d.X + px - 14, sy + d.Y + py + 38, items, d.Face + kDiceImageBase);
    }
  }
  if (exists) {
    if (MessageBoxExtra <= 0) {
      std::string rest = MessageBoxText;
      std::string line;
      // Text is split at backslashes, one line per part and 14 pixels apart. An empty part ends
      // the drawing, even if more text follows.
      for (int k = 0; !rest.empty(); ++k) {
        rest = SplitToken(rest, line, "\\");
        if (line.empty()) break;
        Label(dsurface, sx + MessageBoxTextX, sy + MessageBoxTextY + kLineHeight * k, line);
      }
    } else {
      DrawPurchaseView(dsurface, sx, sy);
    }
  }
  // Brings the prompt's input line back, with the focus, if something has hidden it while the box
  // is still open.
  if (MessageBoxInputActive && !MessageBoxEdit.Visible) {
    MessageBoxEdit.SetVisible(true);
    MessageBoxEdit.SetFocus();
  }
}

void TFrmDlg::DrawPurchaseView(TDXTexture* dsurface, int sx, int sy) {
  // First paint of a fresh purchase: the count starts at 1 and its controls appear. The choice to
  // pay with points is offered only when the item has a point price; otherwise it is cleared, so
  // an earlier purchase can't carry it over.
  if (!DMsgDlgEdit.Visible) {
    DMsgDlgEdit.SetVisible(true);
    DMsgDlgEdit.SetText("1");
    DMsgDlgUp.SetVisible(true);
    DMsgDlgNext.SetVisible(true);
    if (ShopSelectedPointPrice > 0) {
      DMsgBuy.SetVisible(true);
    } else {
      DMsgBuy.Checked = false;
    }
  }
  // An empty or unreadable count is taken as 1, so the prices remain drawable while the field is
  // being edited.
  const int count = ParseIntDef(DMsgDlgEdit.GetText(), 1);
  const bool points = DMsgBuy.Checked;
  // With points chosen, an extra price above 0 means that two sums are due. The fields then move
  // left to make room for a third column.
  const bool both = points && ShopSelectedExtraPrice > 0;
  const int fieldX = both ? 198 : 238;
  DMsgDlgEdit.GLeft = fieldX;
  DMsgDlgUp.GLeft = fieldX + 22;
  DMsgDlgNext.GLeft = fieldX + 23;
  const int itemX = both ? 40 : 60;
  Label(dsurface, sx + itemX, sy + 35, "物品名称");
  if (both) {
    Label(dsurface, sx + 190, sy + 35, "购买数量");
    Label(dsurface, sx + 265, sy + 35, "使用" + GamePointName);
    Label(dsurface, sx + 355, sy + 35, "使用元宝");
    // Both sums grow with the count: 3 pieces at 50 points and an extra price of 20 show 150 + 60.
    Centred(dsurface, sx + 290, sy + 80, std::to_string(count * ShopSelectedPointPrice));
    Label(dsurface, sx + 338, sy + 80, "+");
    Centred(dsurface, sx + 380, sy + 80, std::to_string(count * ShopSelectedExtraPrice));
  } else {
    Label(dsurface, sx + 230, sy + 35, "购买数量");
    Label(dsurface, sx + 330, sy + 35, points ? "使用" + GamePointName : std::string("使用元宝"));
    Centred(dsurface, sx + 355, sy + 80, std::to_string(count * (points ? ShopSelectedPointPrice : ShopSelectedPrice)));
  }
  // The value given as Extra selects the item's picture, of which the low 16 bits are used. If
  // there is no picture, the name is still drawn.
  if (TDXTexture* item = AsDXTexture(GetItemImage(static_cast<uint16_t>(MessageBoxExtra)))) {
    DrawImage(dsurface, sx + itemX, sy + 70, TRect{0, 0, item->Width, item->Height}, item, true);
  }
  Label(dsurface, sx + itemX + 40, sy + 80, ShopSelectedName);
}

void TFrmDlg::DMsgDlgEditDirectPaint(TDControl* Sender, TDXTexture* dsurface) {
  if (Sender) PaintEditFrame(*Sender, dsurface, DMsgDlgEdit.LastMoveResult);
}

void TFrmDlg::DMsgDlgEditKeyPress(TDControl*, char& Key) {
  // Backspace and Enter pass along with 1 to 9. Zero is refused, so a count of nothing can't be
  // typed.
  if (Key == 8 || Key == 13 || (Key >= '1' && Key <= '9')) return;
  Key = 0;
}

// DMsgDlgNext lowers the count and the other button raises it. The tests before each change keep
// it within 1 to 9: at 9 a raise does nothing, and at 1 a lowering does nothing.
void TFrmDlg::DMsgDlgUpClick(TDControl* Sender, int, int) {
  int n = ParseIntDef(DMsgDlgEdit.GetText(), 1);
  if (Sender == &DMsgDlgNext) {
    if (n < 2) return;
    --n;
  } else {
    if (n > 8) return;
    ++n;
  }
  DMsgDlgEdit.SetText(std::to_string(n));
}

void TFrmDlg::DMsgBuyDirectPaint(TDControl* Sender, TDXTexture* dsurface) {
  if (!Sender) return;
  const int sx = Sender->ParentToScreenX(Sender->GLeft);
  const int sy = Sender->ParentToScreenY(Sender->GTop);
  THGImages* lib = Lib(LibraryId::Prguse2_16);
  const int index = DMsgBuy.Checked ? 229 : 228;
  int w = 0;
  int h = 0;
  // Without the box picture the caption is skipped too, since its position depends on the width
  // read here.
  if (!Picture(lib, index, w, h)) return;
  WidgetHost->DrawPicture(dsurface, sx, sy, lib, index);
  Label(dsurface, sx + w + 2, sy + 3, Sender->Hint, Sender->IsMouseOver() ? kWhite : kHintGray);
}
