/*
 * Wires up three character windows and turns their clicks into calls on the selection scene and
 * the pre-game senders. The constructor builds the widgets, binds lambdas that hold this, and
 * hands the scene pointers to the selection window, the creation window and the name edit; the
 * destructor takes them back. The selection and creation buttons share click handlers that tell
 * them apart by the address in Sender. The start lock is global state that DHelpDirectPaint runs
 * down while painting, and the recovery grid's Tag carries the selected row from
 * dgrdRecoverNameGridSelect to btnRecoverClick.
 */
#include "client/windows/select_chr_windows.h"

#include <string>

#include "client/engine/effect_drawing.h"
#include "client/scenes/login_scene.h"
#include "client/scenes/login_scene_pictures.h"
#include "client/scenes/pregame_requests.h"
#include "client/scenes/select_chr_scene.h"
#include "client/state/client_globals.h"
#include "client/state/deleted_characters.h"
#include "client/state/library_table.h"
#include "client/state/screen_globals.h"
#include "client/state/state_helpers.h"
#include "client/widgets/colors.h"
#include "client/windows/frm_dlg.h"
#include "client/windows/pregame_controls.h"
#include "platform/clock/clock.h"
#include "shared/delphi/ticks.h"

// Any value but 0 keeps DscStart from starting the game. DHelpDirectPaint counts down from 100
// alone; another locked value stays until something else writes 0.
uint8_t SelectStartLock = 0;
uint8_t SelectStartLockHeight = 0;
uint8_t ClassCycle = 0;

namespace {

constexpr uint32_t kPageColor = 7455992;
constexpr uint32_t kLockShadeColor = 2302755;
constexpr uint32_t kJobNameColor = 14474460;
// Bounds both the grid's rows and the entries it may select; kNoRecoverRow (20) must stay at or
// above it, or the idle Tag would count as a selected row.
constexpr int kRecoverRows = 10;

using pregame::PaintOwnPicture;
using pregame::Pressed;
using pregame::Requests;
using pregame::ScreenX;
using pregame::ScreenY;

void Setup(TDControl& C, TDControl& Parent, const char* Name, const char* Caption, int32_t Tag = 0,
           bool Visible = true) {
  pregame::SetupControl(C, Parent, Name, Caption, Visible, Tag);
}

}  // namespace

// Form.DBackground must already exist, since two of the windows are parented to it. The handlers
// capture this, so the object has to stay at one address and outlive its widgets' events.
TSelectChrWindows::TSelectChrWindows(TFrmDlg& AForm) : Form(AForm) {
  Setup(DSelectChr, Form.DBackground, "DSelectChr", "", 0, false);
  DSelectChr.OnClick = [this](TDControl*, int x, int y) { DSelectChrClick(x, y); };
  const pregame::TRowButton buttons[] = {
      {&DscStart, "DscStart", "开始游戏"},       {&DscNewChr, "DscNewChr", "创建人物"},
      {&DscEraseChr, "DscEraseChr", "删出人物"}, {&DscCredits, "DscCredits", "恢复人物"},
      {&DscExit, "DscExit", "退出"}};
  for (const pregame::TRowButton& b : buttons) {
    pregame::SetupButton(Form, DSelectChr, b, TFrmDlg::TButtonPainter::LoginNew, true);
    b.Button->OnClick = [this](TDControl* s, int, int) { DscSelect1Click(s); };
  }
  // Comes after SetupButton so that it replaces the form's painter; the start button also draws
  // the page number and the lock shade.
  DscStart.OnDirectPaint = [this](TDControl* s, TDXTexture* d) { DHelpDirectPaint(s, d); };
  const pregame::TRowButton pages[] = {{&DSelectChrPrev, "DSelectChrPrev", "<", csNorm},
                                       {&DSelectChrNext, "DSelectChrNext", ">", csNorm}};
  for (const pregame::TRowButton& b : pages) {
    pregame::SetupButton(Form, DSelectChr, b, TFrmDlg::TButtonPainter::SelectChrPrev, true);
    b.Button->OnClick = [this](TDControl* s, int, int) { DSelectChrPrevClick(s); };
  }

  Setup(DCreateChr, DSelectChr, "DCreateChr", "创建人物", 0, false);
  Setup(DEdChrName, DCreateChr, "DEdChrName", "", 0, false);
  DEdChrName.MaxLength = 14;
  DEdChrName.EnableFocus = true;
  DEdChrName.GWidth = 176;
  DEdChrName.GHeight = 21;
  // Drawn as a box of its own: the creation window's picture has no field there.
  DEdChrName.Transparent = false;
  DEdChrName.Color = 0x000000;
  DEdChrName.Font.Color = 0xFFFFFF;
  DEdChrName.OnDirectPaint = [this](TDControl*, TDXTexture* d) {
    PaintEditFrame(DEdChrName, d, DEdChrName.IsMouseOver());
  };
  // Enter is the window's OK, Escape its close button.
  DEdChrName.OnKeyDown = [this](TDControl*, uint16_t& k, TShiftState) {
    // k arrives by reference: a key used here is zeroed to mark it as consumed, and other keys
    // pass through unchanged.
    TDButton* button = k == plat::app::VK_RETURN ? &DccOk : k == plat::app::VK_ESCAPE ? &DccClose : nullptr;
    if (!button) return;
    k = 0;
    DccCloseClick(button);
  };
  const pregame::TRowButton create[] = {
      {&DccWarrior, "DccWarrior", "战", csStone, 55}, {&DccWizzard, "DccWizzard", "法", csStone, 56},
      {&DccMonk, "DccMonk", "道", csStone, 57},       {&DccAssa, "DccAssa", "刺", csStone, 57},
      {&DccReserved, "DccReserved", "?"},             {&DccMale, "DccMale", "男", csStone, 58},
      {&DccFemale, "DccFemale", "女", csStone, 59},   {&DccOk, "DccOk", "O K"},
      {&DccClose, "DccClose", "X", csNorm},
  };
  for (const pregame::TRowButton& b : create) {
    pregame::SetupButton(Form, DCreateChr, b, TFrmDlg::TButtonPainter::LoginNew, true);
    // The class and sex buttons paint themselves; OK and close keep the form's painter.
    if (b.Button != &DccOk && b.Button != &DccClose) b.Button->OnDirectPaint = [this](TDControl* s, TDXTexture* d) { DccCloseDirectPaint(s, d); };
    b.Button->OnClick = [this](TDControl* s, int, int) { DccCloseClick(s); };
  }

  Setup(dwRecoverChr, Form.DBackground, "dwRecoverChr", "", 0, false);
  dwRecoverChr.Floating = true;
  Setup(dgrdRecoverName, dwRecoverChr, "dgrdRecoverName", "RecoverName", kNoRecoverRow);
  dgrdRecoverName.ColCount = 1;
  dgrdRecoverName.RowCount = kRecoverRows;
  dgrdRecoverName.ColWidth = 216;
  dgrdRecoverName.RowHeight = 18;
  dgrdRecoverName.OnGridPaint = [this](TDControl*, int c, int r, TRect rect, TDGridDrawState, TDXTexture* d) {
    dgrdRecoverNameGridPaint(c, r, rect, d);
  };
  dgrdRecoverName.OnGridSelect = [this](TDControl*, int c, int r, TShiftState) { dgrdRecoverNameGridSelect(c, r); };
  pregame::SetupButton(Form, dwRecoverChr, {&btnRecover, "btnRecover", "OK"}, TFrmDlg::TButtonPainter::LoginNew, true);
  btnRecover.OnClick = [this](TDControl*, int, int) { btnRecoverClick(); };
  pregame::SetupButton(Form, dwRecoverChr, {&btnRecvChrClose, "btnRecvChrClose", "X", csNorm},
                       TFrmDlg::TButtonPainter::Select1, true);
  btnRecvChrClose.OnClick = [this](TDControl*, int, int) { btnRecvChrCloseClick(); };
  dwRecoverChr.OnKeyDown = [this](TDControl*, uint16_t& k, TShiftState) {
    if (k != plat::app::VK_ESCAPE) return;
    k = 0;
    btnRecvChrCloseClick();
  };

  // The scene must exist by now to receive its widgets; nothing in this class hands them over
  // later.
  if (SelectChrScene) SelectChrScene->Forms = {&DSelectChr, &DCreateChr, &DEdChrName};
}

TSelectChrWindows::~TSelectChrWindows() {
  if (SelectChrScene) SelectChrScene->Forms = {};
}

void TSelectChrWindows::DSelectChrClick(int X, int Y) {
  if (!SelectChrScene) return;
  // The clickable columns are measured on an 800 x 600 layout centred on the game surface. At 1024
  // x 768 the offsets are 112 and 84, so slot 0 takes X 141 to 371 and Y 159 to 533; the bounds
  // themselves and the gaps between columns select nothing.
  const int ox = (GameScreenWidth - 800) / 2, oy = (GameScreenHeight - 600) / 2;
  if (Y <= oy + 74 || Y >= oy + 450) return;
  if (X > ox + 28 && X < ox + 260)
    SelectChrScene->SelectSlot0();
  else if (X > ox + 285 && X < ox + 515)
    SelectChrScene->SelectSlot1();
  else if (X > ox + 542 && X < ox + 770)
    SelectChrScene->SelectSlot2();
}

void TSelectChrWindows::DscSelect1Click(TDControl* Sender) {
  // The class row is laid out again on each click of a selection button, before the creation
  // window can open, so it follows the current AssassinEnabled.
  DccAssa.SetVisible(AssassinEnabled);
  // The first row is for four buttons; its 0 stands in the assassin column, which the loop skips
  // when that class is off.
  const int lefts[2][5] = {{326, 376, 427, 0, 478}, {300, 351, 402, 453, 504}};
  TDButton* order[5] = {&DccWarrior, &DccWizzard, &DccMonk, &DccAssa, &DccReserved};
  for (int i = 0; i < 5; ++i) {
    if (i == 3 && !AssassinEnabled) continue;
    order[i]->GLeft = lefts[AssassinEnabled ? 1 : 0][i];
    order[i]->GTop = 150;
  }
  if (!SelectChrScene) return;
  if (Sender == &DscNewChr) SelectChrScene->NewCharacter();
  // Makes the first "?" click pick job 1 if no other creation button was used before it; see
  // DccCloseClick.
  ClassCycle = 1;
  if (Sender == &DscEraseChr)
    SelectChrScene->DeleteCharacter();
  else if (Sender == &DscCredits)
    SelectChrScene->QueryDeletedChars();
  else if (Sender == &DscExit)
    SelectChrScene->CloseGame();
  else if (Sender == &DscStart && SelectStartLock == 0)
    SelectChrScene->StartGame();
}

void TSelectChrWindows::DSelectChrPrevClick(TDControl* Sender) {
  IPregameRequests* r = Requests();
  if (!r) return;
  // Pages count from 1. On page 1 of 3 the back arrow sends nothing and the forward arrow asks for
  // page 2; on page 3 the forward arrow sends nothing.
  const int page = r->CharPage();
  if (Sender == &DSelectChrPrev) {
    if (page < 2) return;
    r->SendQueryChr(static_cast<uint16_t>(page - 1));
  } else if (Sender == &DSelectChrNext) {
    if (page >= r->CharPageCount()) return;
    r->SendQueryChr(static_cast<uint16_t>(page + 1));
  }
}

void TSelectChrWindows::DHelpDirectPaint(TDControl* Sender, TDXTexture* dsurface) {
  int offset = 0;
  if (SelectStartLock == 0) offset = Pressed(Sender) ? 2 : Sender->IsMouseOver() ? 1 : 0;
  PaintOwnPicture(Sender, dsurface, offset);
  const int sx = ScreenX(Sender), sy = ScreenY(Sender);
  IPregameRequests* r = Requests();
  const std::string page = "第 " + std::to_string(r ? r->CharPage() : 1) + "/" +
                           std::to_string(r ? r->CharPageCount() : 0) + " 页";
  DrawOutlinedText(dsurface, sx + 67 - CanvasTextWidth(page) / 2, sy - 28, page, kPageColor, false);
  if (SelectStartLock == 100) {
    const uint32_t now = plat::clock::GetTickCount();
    // The shade loses one pixel per step of more than 180 ms, and only while this button is
    // painted. From a height of 20 it takes 19 steps, over 3 seconds, to reach 1 and free the
    // lock.
    if (MoreThanElapsed(now, SelectStartLockTick, 180)) {
      SelectStartLockTick = now;
      // The height is an unsigned byte, so stepping below 0 would wrap it to 255.
      if (SelectStartLockHeight > 0) --SelectStartLockHeight;
      if (SelectStartLockHeight <= 1) SelectStartLock = 0;
    }
    FillRectangleAlpha(dsurface, TRect{sx, sy, sx + 136, sy + SelectStartLockHeight}, kLockShadeColor, 180);
  }
}

void TSelectChrWindows::DccCloseClick(TDControl* Sender) {
  if (TSelectChrScene* scene = SelectChrScene.get()) {
    if (Sender == &DccClose)
      scene->CancelCreate();
    else if (Sender == &DccWarrior)
      scene->SetNewJob(0);
    else if (Sender == &DccWizzard)
      scene->SetNewJob(1);
    else if (Sender == &DccMonk)
      scene->SetNewJob(2);
    else if (Sender == &DccAssa)
      scene->SetNewJob(3);
    else if (Sender == &DccMale)
      scene->SetNewSex(0);
    else if (Sender == &DccFemale)
      scene->SetNewSex(1);
    else if (Sender == &DccOk)
      scene->SubmitNewCharacter();
    if (Sender == &DccReserved) scene->SetNewJob(ClassCycle <= 2 ? ClassCycle : 0);
  }
  // Runs after every click handled here, not just "?". From 1, three "?" clicks in a row pick jobs
  // 1, 2 and 0; a click on a sex button in between moves the cycle on by one.
  ClassCycle = ClassCycle == 0 ? 1 : ClassCycle == 1 ? 2 : 0;
}

void TSelectChrWindows::DccCloseDirectPaint(TDControl* Sender, TDXTexture* dsurface) {
  PaintOwnPicture(Sender, dsurface, 0);
  if (!SelectChrScene) return;
  const TCharSlot& slot = SelectChrScene->CreatingSlot();
  const int sx = ScreenX(Sender), sy = ScreenY(Sender);
  if (Sender == &DccReserved) {
    std::string job;
    GetJobName(slot.Job, job);
    // The job name belongs near the window's left side but is placed from this button, whose left
    // depends on the layout: 504 - 456 gives 48 with the assassin, 478 - 428 gives 50 without.
    DrawOutlinedText(dsurface, sx - (AssassinEnabled ? 456 : 428), sy - 114, job, kJobNameColor, true, true);
  }
  struct TMark {
    const TDButton* Button;
    bool Chosen;
    int Picture;
  };
  // Each mark is a fixed picture number in the button's own library, laid over the base picture
  // when the slot being created has that job or sex.
  const TMark marks[] = {{&DccWarrior, slot.Job == 0, 441}, {&DccWizzard, slot.Job == 1, 444},
                         {&DccMonk, slot.Job == 2, 447},    {&DccAssa, slot.Job == 3, 711},
                         {&DccMale, slot.Sex == 0, 450},    {&DccFemale, slot.Sex == 1, 453}};
  for (const TMark& m : marks)
    if (m.Button == Sender && m.Chosen) DrawPicture(dsurface, Sender->ImageLibrary, m.Picture, sx, sy, true);
  if (Sender == &DccReserved) {
    if (Pressed(Sender))
      PaintOwnPicture(Sender, dsurface, 2);
    else if (Sender->IsMouseOver())
      PaintOwnPicture(Sender, dsurface, 1);
  }
}

void TSelectChrWindows::ShowRecoverChr() {
  dwRecoverChr.SetVisible(true);
  dwRecoverChr.TakeFocus();  // for Escape
}

void TSelectChrWindows::dgrdRecoverNameGridPaint(int ACol, int ARow, TRect Rect, TDXTexture* dsurface) {
  // With one column this is simply the row. Rows past the end of the list stay blank.
  const int entry = ACol + ARow * dgrdRecoverName.ColCount;
  if (entry < 0 || entry >= static_cast<int>(DeletedCharacters.size())) return;
  const TDeletedCharacter& c = DeletedCharacters[static_cast<size_t>(entry)];
  if (c.Name.empty()) return;
  const int x = dgrdRecoverName.ParentToScreenX(Rect.Left), y = dgrdRecoverName.ParentToScreenY(Rect.Top);
  uint32_t color = kWhite;
  if (entry == dgrdRecoverName.Tag) {
    color = kRed;
    DrawPlainText(dsurface, x + 8, y + 4, "√", color);
  }
  std::string job, level;
  GetJobName(c.Job, job);
  DrawPlainText(dsurface, x + 18, y + 4, c.Name, color);
  DrawPlainText(dsurface, x + 125, y + 4, c.Sex == 0 ? "男" : "女", color);
  DrawPlainText(dsurface, x + 168, y + 4, job, color);
  DrawPlainText(dsurface, x + 220, y + 4, std::to_string(c.Level) + "级", color);
}

void TSelectChrWindows::dgrdRecoverNameGridSelect(int ACol, int ARow) {
  const int entry = ACol + ARow * dgrdRecoverName.ColCount;
  if (entry >= 0 && entry < kRecoverRows) dgrdRecoverName.Tag = entry;
}

void TSelectChrWindows::btnRecoverClick() {
  const int entry = dgrdRecoverName.Tag;
  if (entry < 0 || entry >= kRecoverRows) return;
  // The choice is spent at once, so a second click needs a new selection.
  dgrdRecoverName.Tag = kNoRecoverRow;
  // A row without a character sends nothing and leaves the window open.
  if (entry >= static_cast<int>(DeletedCharacters.size()) || DeletedCharacters[static_cast<size_t>(entry)].Name.empty())
    return;
  // Must come before the close, which clears the list the name is read from. Without senders the
  // window still closes.
  if (IPregameRequests* r = Requests()) r->SendResDelChr(DeletedCharacters[static_cast<size_t>(entry)].Name);
  btnRecvChrCloseClick();
}

void TSelectChrWindows::btnRecvChrCloseClick() {
  dwRecoverChr.SetVisible(false);
  if (FocusedControl == &dwRecoverChr) FocusedControl = nullptr;
  DeletedCharacters.clear();
}
