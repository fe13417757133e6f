/*
 * Shows the state of one skill entry, the one in MagicList with MagicId 179, and turns clicks into
 * requests to the server. The constructor creates the widgets and binds their handlers, and
 * ApplyLayout gives them pictures and places. Each paint looks the entry up again, so no pet data
 * is cached in the window and a changed entry shows at the next paint. The feed and pick-up clicks
 * share one time guard and leave the pet's state alone; they just send a message.
 */
#include "client/windows/features/pet_window.h"

#include <cstring>

#include "client/engine/dx_image_texture.h"
#include "client/engine/dx_texture.h"
#include "client/state/client_globals.h"
#include "client/state/library_table.h"
#include "client/windows/character/state_drawing.h"
#include "client/windows/features/feature_drawing.h"
#include "client/windows/features/feature_requests.h"
#include "client/windows/frm_dlg.h"
#include "platform/clock/clock.h"
#include "shared/delphi/ticks.h"

namespace {

constexpr uint16_t kPetMagicId = 179;

// The pointer is borrowed from MagicList, so use it at once and don't keep it. Empty entries are
// skipped, and null means the player has no such skill.
const TSkillEntry* FindPet() {
  for (const auto& s : MagicList)
    if (s && s->MagicId == kPetMagicId) return s.get();
  return nullptr;
}

// Reads two bytes straight from the entry's memory, so the result depends on the exact layout of
// TSkillEntry: moving a field there changes the value without a compile error. Offset + 2 must
// stay within the record. The memcpy avoids an unaligned or aliased read.
uint16_t Word(const TSkillEntry& E, int Offset) {
  uint16_t v = 0;
  std::memcpy(&v, reinterpret_cast<const unsigned char*>(&E) + Offset, sizeof v);
  return v;
}

// The shared 10 ms command guard; true when the click may send.
bool CommandGuardPasses() {
  const uint32_t now = plat::clock::GetTickCount();
  // A refused click leaves the stored tick alone, so repeated clicking does not prolong the wait.
  if (!MoreThanElapsed(now, LastCommandClickTick, 10)) return false;
  LastCommandClickTick = now;
  return true;
}

}  // namespace

// With MaxTrain[1] at 0 or below, the target is fixed at MaxTrain[0] whatever the level. Otherwise
// it grows by MaxTrain[2] per level: with MaxTrain {100, 1, 50}, level 1 needs 100 and level 3
// needs 2 * 50 + 100 = 200.
int32_t PetTrainTarget(const TSkillEntry& Pet) {
  if (Pet.MaxTrain[1] <= 0) return Pet.MaxTrain[0];
  if (Pet.Level < 99) return (Pet.Level - 1) * Pet.MaxTrain[2] + Pet.MaxTrain[0];
  return 0;
}

// 30 here and 66 below are byte offsets into the entry, not field indexes.
uint16_t PetBonusPerLevel(const TSkillEntry& Pet) { return Word(Pet, 30); }
uint16_t PetBonusBase(const TSkillEntry& Pet) { return Word(Pet, 66); }

TPetWindow::TPetWindow(TFrmDlg& Form) {
  auto sound = [&Form](TDControl* s, TClickSound k) { Form.DLoginNewClickSound(s, k); };
  DWPandaWin = widgets_.Add<TDWindow>(&Form.DBackground, "DWPandaWin");
  DWPandaWin->Caption = "宠物状态";
  DWPandaWin->Floating = true;
  DWPandaWin->Visible = false;
  DWPandaWin->EnableFocus = false;
  // The handlers capture this, so the window object must stay at its address while the widgets
  // exist.
  DWPandaWin->OnDirectPaint = [this](TDControl*, TDXTexture* s) { DWPandaWinDirectPaint(s); };
  DCheckPandaPick = widgets_.Add<TDCheckBox>(DWPandaWin, "DCheckPandaPick");
  DCheckPandaPick->Hint = "开启捡物";
  DCheckPandaPick->Visible = false;
  DCheckPandaPick->OnClick = [this](TDControl*, int, int) { DCheckPandaPickClick(); };
  DCheckPandaPick->OnDirectPaint = [this](TDControl*, TDXTexture* s) { DCheckPandaPickDirectPaint(s); };
  DBPandaWinOk = widgets_.Add<TDButton>(DWPandaWin, "DBPandaWinOk");
  DBPandaWinOk->Tag = 7;
  DBPandaWinOk->Caption = DBPandaWinOk->Hint = "喂养";
  DBPandaWinOk->ClickCount = csNorm;
  DBPandaWinOk->OnClickSound = sound;
  DBPandaWinOk->OnClick = [this](TDControl*, int, int) { DBPandaWinOkClick(); };
  DBPandaWinOk->OnDirectPaint = [this](TDControl*, TDXTexture* s) { DBPandaWinOkDirectPaint(*DBPandaWinOk, s); };
  DBPandaWinClose = widgets_.Add<TDButton>(DWPandaWin, "DBPandaWinClose");
  DBPandaWinClose->Caption = "x";
  DBPandaWinClose->ClickCount = csNorm;
  DBPandaWinClose->OnClickSound = sound;
  DBPandaWinClose->OnClick = [this](TDControl*, int, int) { DBPandaWinCloseClick(); };
  DBPandaWinClose->OnDirectPaint = [this](TDControl*, TDXTexture* s) { DMosaicCloseDirectPaint(*DBPandaWinClose, s); };
}

void TPetWindow::ApplyLayout() {
  // DWPandaWinDirectPaint draws picture 974 by its own number, so change both together.
  DWPandaWin->SetImage(FeatureLib(LibraryId::L_XMPrguse), 974);
  DWPandaWin->GLeft = 240;
  DWPandaWin->GTop = 200;
  DCheckPandaPick->GLeft = 202;
  DCheckPandaPick->GTop = 133;
  DCheckPandaPick->GWidth = 91;
  DCheckPandaPick->GHeight = 17;
  DBPandaWinClose->SetImage(FeatureLib(LibraryId::ui), 0);
  DBPandaWinClose->GLeft = 355;
  DBPandaWinClose->GTop = 26;
  DBPandaWinOk->SetImage(FeatureLib(LibraryId::ui), 151);
  DBPandaWinOk->GLeft = 292;
  DBPandaWinOk->GTop = 133;
}

void TPetWindow::DWPandaWinDirectPaint(TDXTexture* Surface) {
  const int32_t x = ScreenLeft(*DWPandaWin), y = ScreenTop(*DWPandaWin);
  THGImages* lib = FeatureLib(LibraryId::L_XMPrguse);
  DrawPic(Surface, lib, 974, x, y);
  DrawPic(Surface, lib, 971, x + 46, y + 51);
  DrawPic(Surface, lib, 972, x + 195, y + 97);
  if (const TSkillEntry* pet = FindPet()) {
    const int32_t target = PetTrainTarget(*pet);
    TextBordered(Surface, x + 245, y + 79, "等级:" + std::to_string(pet->Level), kGold);
    // The Max text belongs to the same case in which PetTrainTarget returns 0 for the top level.
    if (pet->MaxTrain[1] <= 0 || pet->Level < 99) {
      TextBordered(Surface, x + 245, y + 115, std::to_string(pet->TrainPoints) + "/" + std::to_string(target), kGold);
    } else {
      TextBordered(Surface, x + 260, y + 115, "Max", kGold);
    }
    // A target of 0 gives no ratio to scale the bar by, so the bar is drawn full.
    if (target != 0) {
      DrawPicPart(Surface, lib, 973, x + 195, y + 97, BarWidth(PicWidth(lib, 973), pet->TrainPoints, target));
    } else {
      DrawPic(Surface, lib, 973, x + 195, y + 97);
    }
    const int32_t base = PetBonusBase(*pet), step = PetBonusPerLevel(*pet);
    // A base of 0 hides both bonus lines. With base 10, step 3 and level 5, the current bonus is
    // 10 + 4 * 3 = 22 and the next is 10 + 5 * 3 = 25.
    if (base != 0) {
      TextBordered(Surface, x + 195, y + 162, "目前切割技能属性增加：" + std::to_string(base + (pet->Level - 1) * step),
                   kGold);
      if (pet->Level < 99) {
        TextBordered(Surface, x + 195, y + 180, "下一等级切割属性增加：" + std::to_string(base + pet->Level * step), kGold);
      } else {
        TextBordered(Surface, x + 195, y + 180, "目前熊猫已经达到最大等级", kGold);
      }
    }
  }
  BoldText(Surface, x + 245, y + 58, "醉拳熊猫", kGold);
}

void TPetWindow::DBPandaWinOkClick() {
  if (!CommandGuardPasses()) return;
  if (FeatureRequestsHost) FeatureRequestsHost->SendDefMsg(feature_ident::CS_PET_FEED, 0, 0, 0, 0);
}

void TPetWindow::DBPandaWinCloseClick() { DWPandaWin->SetVisible(!DWPandaWin->Visible); }

void TPetWindow::DCheckPandaPickClick() {
  if (!CommandGuardPasses()) return;
  // Sends the state of the box as it stands when the handler runs, 1 for checked and 0 for not.
  if (FeatureRequestsHost)
    FeatureRequestsHost->SendDefMsg(feature_ident::CS_PET_PICKUP, 0, DCheckPandaPick->Checked ? 1 : 0, 1, 0);
}

void TPetWindow::DCheckPandaPickDirectPaint(TDXTexture* Surface) {
  const int32_t x = ScreenLeft(*DCheckPandaPick), y = ScreenTop(*DCheckPandaPick);
  THGImages* lib = FeatureLib(LibraryId::Prguse2_16);
  const int32_t index = DCheckPandaPick->Checked ? 229 : 228;
  // The label is placed by the picture's width, so without the picture neither is drawn.
  if (!DrawPic(Surface, lib, index, x, y)) return;
  TextBordered(Surface, x + PicWidth(lib, index) + 2, y + 3, DCheckPandaPick->Hint,
               DCheckPandaPick->IsMouseOver() ? 0xFFFFFF : 12632256);
}
