#include "client/scenes/select_chr_scene.h"

#include "client/engine/sound_list.h"
#include "client/scenes/login_scene_pictures.h"
#include "client/scenes/pregame_requests.h"
#include "client/state/client_globals.h"
#include "client/state/equip_effects.h"
#include "client/state/library_table.h"
#include "client/state/screen_globals.h"
#include "client/state/state_helpers.h"
#include "client/widgets/d_edit.h"
#include "shared/string_helpers.h"
#include "platform/clock/clock.h"
#include "shared/delphi/rounding.h"
#include "shared/delphi/ticks.h"

std::unique_ptr<TSelectChrScene> SelectChrScene;

namespace {

constexpr size_t kMaxName = 20;
constexpr int kSlotShift = 265;  // P1 and P3 move this far right per slot
constexpr uint32_t kNameColor = 0xBEFAF7;


struct TPoint2 {
  int X, Y;
};

// P1 relative to (OX, OY), and P2 and P3 relative to P1, by job (0..3) and sex.
struct TSlotPoints {
  TPoint2 P1, P2, P3;
};
constexpr TSlotPoints kPoints[4][2] = {
    {{{65, 129}, {0, 0}, {75, 118}}, {{28, 130}, {30, -5}, {115, 118}}},
    {{{91, 128}, {-40, -8}, {52, 115}}, {{84, 132}, {-25, -10}, {53, 107}}},
    {{{62, 124}, {0, 0}, {72, 119}}, {{76, 137}, {-20, -10}, {65, 110}}},
    {{{-120, 0}, {180, 134}, {256, 256}}, {{-120, 0}, {180, 134}, {256, 256}}},
};
constexpr int kNameX[kCharSlotCount] = {31, 291, 548};

// A job past the table draws as the first job.
int JobRow(int Job) { return Job >= 0 && Job <= 3 ? Job : 0; }
int SexColumn(int Sex) { return Sex == 0 ? 0 : 1; }

THGImages* ChrSel() { return NamedLibrary(LibraryId::ChrSel_16); }

std::string TrimBlanks(const std::string& S) {
  size_t b = 0, e = S.size();
  while (b < e && static_cast<unsigned char>(S[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(S[e - 1]) <= ' ') --e;
  return S.substr(b, e - b);
}

void Show(TDControl* C, bool On) {
  if (C) C->SetVisible(On);
}

}  // namespace

TSelectChrScene::TSelectChrScene() : TScene(kSceneSelectChr) {}

void TSelectChrScene::EnterScene() { Show(Forms.DSelectChr, true); }

void TSelectChrScene::LeaveScene() {
  StopAllSounds();
  if (Creating()) CancelCreate();
  Show(Forms.DSelectChr, false);
}

bool TSelectChrScene::Creating() const {
  for (const TCharSlot& s : Slots)
    if (s.Creating) return true;
  return false;
}

TCharSlot& TSelectChrScene::CreatingSlot() {
  if (CreatingIndex < 0 || CreatingIndex >= kCharSlotCount) CreatingIndex = 0;
  return Slots[static_cast<size_t>(CreatingIndex)];
}

void TSelectChrScene::ClearSlots() {
  for (int k = 0; k < kCharSlotCount; ++k) {
    TCharSlot& s = Slots[static_cast<size_t>(k)];
    s = TCharSlot{};
    s.Selected = k == 0;
    s.IdlePose = k != 0;
  }
}

void TSelectChrScene::SetCharSlot(const std::string& Name, int Job, int Hair, int Level, int Sex) {
  for (TCharSlot& s : Slots) {
    if (s.Valid) continue;
    s.Name = std::string(CutOnCharBoundary(Name, kMaxName));
    s.Job = static_cast<uint8_t>(Job);
    s.Hair = static_cast<uint8_t>(Hair);
    s.Level = static_cast<uint16_t>(Level);
    s.Sex = static_cast<uint8_t>(Sex);
    s.Valid = true;
    return;
  }
}

void TSelectChrScene::SelectSlot(int N) {
  if (N < 0 || N >= kCharSlotCount || Creating()) return;
  TCharSlot& slot = Slots[static_cast<size_t>(N)];
  if (slot.Selected || !slot.Valid) return;
  SelectedIndex = N;
  for (TCharSlot& s : Slots) s.Selected = false;
  const uint32_t now = plat::clock::GetTickCount();
  slot.Selected = true;
  slot.Selecting = true;
  slot.Frame = 0;
  slot.Fade = 0;
  slot.FrameTime = slot.FadeTime = now;
  PlaySoundByIndex(101);
}

void TSelectChrScene::MarkSelected(int Index) {
  if (Index < 0 || Index >= kCharSlotCount) return;
  SelectedIndex = Index;
  for (int k = 0; k < kCharSlotCount; ++k) {
    Slots[static_cast<size_t>(k)].Selected = k == Index;
    Slots[static_cast<size_t>(k)].IdlePose = k != Index;
  }
}

void TSelectChrScene::StartGame() {
  if (Creating()) return;  // the selected slot is the half-made one
  const TCharSlot* chosen = nullptr;
  for (const TCharSlot& s : Slots)
    if (s.Valid && s.Selected) chosen = &s;
  if (!chosen) {
    if (Requests)
      Requests->RunMessageBox("当前没有可选择的角色。\\<创建角色>按钮可以打开创建角色对话框以便创建新的角色。", kBoxOk);
    return;
  }
  if (Requests) Requests->SendSelChr(chosen->Name);
}

void TSelectChrScene::NewCharacter() {
  if (Creating()) {
    if (Forms.DEdChrName) Forms.DEdChrName->SetFocus();
    return;
  }
  if (Slots[0].Valid && Slots[1].Valid && Slots[2].Valid) {
    if (Requests)
      Requests->RunMessageBox("你最多可以为每个单独的帐户创建三个角色。\\你可以先删除已有的角色再创建新的角色。", kBoxOk);
    return;
  }
  OpenCreateWindow(!Slots[0].Valid ? 0 : Slots[1].Valid ? 2 : 1);
}

void TSelectChrScene::DeleteCharacter() {
  const int n = Slots[2].Valid && Slots[2].Selected ? 2 : Slots[1].Valid && Slots[1].Selected ? 1 : 0;
  const TCharSlot& s = Slots[static_cast<size_t>(n)];
  // A character just picked still plays its selecting frames: it counts as picked.
  if (!s.Valid || (s.IdlePose && !s.Selecting) || s.Name.empty() || !Requests) return;
  const std::string name = s.Name;
  const std::string question = "“" + name +
                               "” 删除的角色是不能被恢复的,\\一段时间内您将不能使用相同的角色名称.\\你真的确定要删除吗？";
  if (Requests->RunMessageBox(question, kBoxYes | kBoxNo) == kAnswerYes) Requests->SendDelChr(name);
}

void TSelectChrScene::QueryDeletedChars() {
  if (Requests) Requests->SendQueryDelChr();
}

void TSelectChrScene::CloseGame() {
  if (Requests) Requests->CloseMainWindow();
}

void TSelectChrScene::OpenCreateWindow(int Slot) {
  if (Slot < 0 || Slot >= kCharSlotCount) return;
  CreatingIndex = Slot;
  if (Forms.DCreateChr) {
    Forms.DCreateChr->GLeft = GameScreenWidth / 2 - 301;
    Forms.DCreateChr->GTop = (GameScreenHeight - 600) / 2 + 30;
    Forms.DCreateChr->SetVisible(true);
  }
  TCharSlot& s = Slots[static_cast<size_t>(Slot)];
  s.Creating = true;
  s.Valid = true;
  s.IdlePose = false;
  if (Forms.DEdChrName) {
    Forms.DEdChrName->GLeft = 355;
    Forms.DEdChrName->GTop = 84;
    // A name typed before the window was last closed is not the new one's.
    Forms.DEdChrName->SetText("");
    Forms.DEdChrName->SetVisible(true);
    Forms.DEdChrName->SetFocus();
  }
  StartSlotAnimation(Slot);
  s.Name.clear();
  s.Job = 0;
  s.Hair = 0;
  s.Level = 0;
  s.Sex = 0;
}

void TSelectChrScene::StartSlotAnimation(int Slot) {
  if (Slot < 0 || Slot >= kCharSlotCount) return;
  for (TCharSlot& s : Slots) s.Selected = false;
  TCharSlot& s = Slots[static_cast<size_t>(Slot)];
  s.Selected = true;
  s.Fade = 30;
  s.FrameTime = s.FadeTime = plat::clock::GetTickCount();
}

void TSelectChrScene::SetNewJob(int Job) {
  if (Job < 0 || Job > 3) return;
  TCharSlot& s = CreatingSlot();
  if (s.Job == Job) return;
  s.Job = static_cast<uint8_t>(Job);
  StartSlotAnimation(CreatingIndex);
}

void TSelectChrScene::SetNewSex(int Sex) {
  if (Sex < 0 || Sex > 1) return;
  TCharSlot& s = CreatingSlot();
  if (s.Sex == Sex) return;
  s.Sex = static_cast<uint8_t>(Sex);
  StartSlotAnimation(CreatingIndex);
}

void TSelectChrScene::CancelCreate() {
  TCharSlot& s = CreatingSlot();
  s.Creating = false;
  s.Valid = false;
  Show(Forms.DCreateChr, false);
  Show(Forms.DEdChrName, false);
  if (Forms.DEdChrName && FocusedControl == Forms.DEdChrName) FocusedControl = nullptr;
  for (int k = 0; k < kCharSlotCount; ++k) {
    Slots[static_cast<size_t>(k)].Selected = k == SelectedIndex;
    Slots[static_cast<size_t>(k)].IdlePose = k != SelectedIndex;
  }
}

void TSelectChrScene::SubmitNewCharacter() {
  if (!Forms.DEdChrName) return;
  const std::string name = TrimBlanks(Forms.DEdChrName->GetText());
  if (name.empty()) return;
  if (CarriesFieldSeparator(name)) {
    if (Requests) {
      Requests->RunMessageBox(kFieldSeparatorRefusal, kBoxOk);
      Requests->Beep();
    }
    Forms.DEdChrName->SetFocus();
    return;
  }
  const TCharSlot& s = CreatingSlot();
  const std::string job = std::to_string(s.Job), sex = std::to_string(s.Sex);
  CancelCreate();
  if (Requests) Requests->SendNewChr(name, "1", job, sex);
}

void TSelectChrScene::PaintScene(TDXTexture* Surface) {
  const int w = GameScreenWidth, h = GameScreenHeight;
  const int lift = ScreenSizeClass * 22;
  const int x0 = w / 2 - 512, y0 = h / 2 - (lift + 340);
  const int oy = (h - 600) / 2;
  THGImages* chrSel2 = NamedLibrary(LibraryId::ChrSel2_16);
  THGImages* ui = NamedLibrary(LibraryId::ui);
  DrawPicture(Surface, chrSel2, 1, x0, y0, true);
  StepAnimFrame2(39, 30);
  const int f = AnimFrame2;
  DrawPictureAdditiveXY(Surface, chrSel2, 110 + f, w / 2 - 16, y0 + 287);
  DrawPictureAdditiveXY(Surface, chrSel2, 160 + f, w / 2 + 42, y0 + 287);
  DrawPictureAdditiveXY(Surface, chrSel2, 10 + f, w / 2 + 170, y0 + 314);
  DrawPictureAdditiveXY(Surface, chrSel2, 60 + f, w / 2 - 180, y0 + 314);
  DrawPicture(Surface, ui, 2018, x0 + 630, y0 + 60, true);
  for (int x : {x0 + 130, x0 + 390, x0 + 650}) {
    DrawPictureAlpha(Surface, ui, 2013, x, y0 + 110, 160);
    DrawPicture(Surface, ui, 1944, x, y0 + 110, true);
  }
  DrawPicture(Surface, ui, 1945, x0 + 425, y0 + 45, true);
  for (int n = 0; n < kCharSlotCount; ++n) PaintSlot(Surface, n);
  DrawOutlinedText(Surface, w / 2 - CanvasTextWidth(ServerName) / 2, oy + 18 - lift, ServerName, 0xFFFFFF, false);
}

void TSelectChrScene::PaintSlot(TDXTexture* Surface, int N) {
  const int w = GameScreenWidth, h = GameScreenHeight;
  const int lift = ScreenSizeClass * 22;
  const int ox = (w - 800) / 2, oy = (h - 600) / 2;
  TCharSlot& s = Slots[static_cast<size_t>(N)];
  THGImages* lib = ChrSel();
  if (s.Creating) DrawPicture(Surface, lib, AssassinEnabled ? 712 : 436, w / 2 - 301, oy + 30, false);
  if (!s.Valid) return;

  const int job = JobRow(s.Job), sex = SexColumn(s.Sex);
  const TSlotPoints& pt = kPoints[job][sex];
  const int shift = kSlotShift * N;
  const TPoint2 p1{ox + pt.P1.X + shift, oy + pt.P1.Y};
  const TPoint2 p2{ox + pt.P1.X + pt.P2.X, oy + pt.P1.Y + pt.P2.Y};
  const TPoint2 p3{p1.X + pt.P3.X, p1.Y + pt.P3.Y};
  const int a = job == 3 ? 630 + 60 * sex : 60 + 60 * job + 180 * sex;
  const int idle = job == 3 ? 590 + 60 * sex : 20 + 60 * job + 180 * sex;
  const int light = job == 3 ? 610 + 60 * sex : 40 + 60 * job + 180 * sex;
  const uint32_t now = plat::clock::GetTickCount();
  // One step of a select or deselect run: true when it has passed frame 15.
  auto step = [&] {
    if (MoreThanElapsed(now, s.FrameTime, 50)) {
      s.FrameTime = now;
      ++s.Frame;
    }
    return s.Frame > 15;
  };

  if (s.Selecting) {
    DrawPicture(Surface, lib, a + s.Frame, p1.X, p1.Y - lift, true);
    DrawPictureAdditiveXY(Surface, lib, s.Frame, p3.X, p3.Y - lift);
    if (step()) {
      s.Selecting = false;
      s.IdlePose = false;
      s.Frame = 0;
    }
  } else {
    if (!s.Selected && !s.IdlePose && !s.Deselecting) {
      s.Deselecting = true;
      s.Frame = 0;
      s.FrameTime = now;
    }
    if (s.Deselecting) {
      DrawPicture(Surface, lib, a + 15 - s.Frame, p1.X, p1.Y - lift, true);
      if (step()) {
        s.Deselecting = false;
        s.IdlePose = true;
        s.Frame = 0;
      }
    } else {
      if (!s.IdlePose) {
        const bool atCreate = s.Creating || s.Fade > 0;
        const int x = atCreate ? p2.X + 200 : p3.X;
        const int y = atCreate ? p2.Y + 90 : p3.Y - lift;
        if (s.Fade > 0) {
          DrawPictureFadedXY(Surface, lib, idle + s.Frame, x, y, Round(s.Fade * 255.0 / 30.0));
        } else {
          DrawPictureXY(Surface, lib, idle + s.Frame, x, y, true);
          DrawPictureAdditiveXY(Surface, lib, light + s.Frame, x, y);
        }
      } else {
        DrawPicture(Surface, lib, a, p1.X, p1.Y - lift, true);
      }
      if (s.Selected) {
        if (MoreThanElapsed(now, s.FrameTime, 200)) {
          s.FrameTime = now;
          if (++s.Frame > 15) s.Frame = 0;
        }
        if (MoreThanElapsed(now, s.FadeTime, 25)) {
          s.FadeTime = now;
          if (s.Fade > 0) --s.Fade;
        }
      }
    }
  }

  if (!s.Name.empty()) {
    std::string level, jobName;
    FormatLevel(s.Level, level);
    GetJobName(s.Job, jobName);
    const int x = ox + kNameX[N];
    DrawOutlinedText(Surface, x, oy + 100 - lift, s.Name, kNameColor, true, true);
    DrawOutlinedText(Surface, x, oy + 112 - lift, level, kNameColor, true, true);
    DrawOutlinedText(Surface, x, oy + 124 - lift, jobName, kNameColor, true, true);
  }
}
