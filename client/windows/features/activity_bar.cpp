/*
 * Builds the fold button and ten activity buttons on the form's background and routes their clicks
 * and paints back into TActivityBar. The server flags in ServerConfig decide which buttons an
 * unfold shows, and RelayoutActivityBar then packs the visible ones into slots without gaps.
 * ApplyLayout has to set the base pictures before painting, since the paint methods add a state
 * offset to ImageIndex.
 */
#include "client/windows/features/activity_bar.h"

#include <string>

#include "client/state/library_table.h"
#include "client/state/screen_globals.h"
#include "client/state/server_config.h"
#include "client/windows/bar_state.h"
#include "client/windows/character/state_drawing.h"
#include "client/windows/features/feature_drawing.h"
#include "client/windows/features/feature_requests.h"
#include "client/windows/frm_dlg.h"

namespace {

// Indexed by button number. Entries 1 to 10 are more than hints: DActivities1Click sends them
// after "@", so changing a word changes the command.
constexpr const char* kHints[] = {"收放", "传到", "兑换", "副本", "领奖", "每日", "装备", "礼包", "奖品", "攻城", "保留"};

// The bar's right edge by the mini map's size.
int32_t MiniMapBase() { return MiniMapSize == 1 ? 130 : MiniMapSize == 2 ? 210 : 0; }

}  // namespace

bool ActivityButtonFlag(int Cell) {
  if (Cell == 0) return ServerConfig.ShowActivity10 != 0;
  return Cell >= 1 && Cell <= 9 && ServerConfig.ShowActivities[Cell - 1] != 0;
}

void ClearActivityButtonFlags() {
  ServerConfig.ShowActivity10 = 0;
  for (uint8_t& f : ServerConfig.ShowActivities) f = 0;
}

TActivityBar::TActivityBar(TFrmDlg& Form) {
  for (int i = 0; i <= 10; ++i) {
    auto b = std::make_unique<TDButton>();
    b->Name = "DActivities" + std::to_string(i);
    b->Hint = kHints[i];
    b->Tag = i >= 8 ? i : 0;
    b->Visible = false;
    b->ClickCount = csNorm;
    b->OnClickSound = [&Form](TDControl* s, TClickSound k) { Form.DLoginNewClickSound(s, k); };
    // The raw pointer stays valid after the move into DActivities, because only the ownership
    // moves, not the button.
    TDButton* p = b.get();
    if (i == 0) {
      b->OnClick = [this](TDControl*, int, int) { DActivities0Click(); };
      b->OnDirectPaint = [this](TDControl*, TDXTexture* s) { DActivities0DirectPaint(s); };
    } else {
      b->OnClick = [this, p](TDControl*, int, int) { DActivities1Click(*p); };
      b->OnDirectPaint = [this, p](TDControl*, TDXTexture* s) { DActivities1DirectPaint(*p, s); };
    }
    b->SetDParent(&Form.DBackground);
    DActivities[i] = std::move(b);
  }
}

TActivityBar::~TActivityBar() {
  // The buttons must leave their parent before the unique_ptrs delete them, or the background
  // would keep dangling pointers.
  for (auto& b : DActivities) b->DetachFromParent();
}

void TActivityBar::ApplyLayout() {
  DActivities[0]->SetImage(FeatureLib(LibraryId::ui), 1516);
  for (int i = 1; i <= 7; ++i) DActivities[i]->SetImage(FeatureLib(LibraryId::Prguse_16), 1800 + 3 * (i - 1));
  for (int i = 8; i <= 10; ++i) DActivities[i]->SetImage(FeatureLib(LibraryId::Prguse_16), 1821);
}

// Slots fill from right to left, five to a row. With width 1024 and MiniMapSize 1, slot 7 has c =
// 1, so X = 1024 - 130 - 85 - 54 = 755 and Y = 90.
void TActivityBar::GetActivitySlotPos(int Slot, int32_t& X, int32_t& Y) {
  if (Slot < 1 || Slot > 10) return;
  const int32_t c = (Slot - 1) % 5;
  X = GameScreenWidth - MiniMapBase() - 85 - 54 * c;
  Y = Slot <= 5 ? 30 : 90;
}

void TActivityBar::RelayoutActivityBar() {
  int n = 0;
  for (int i = 1; i <= 10; ++i) {
    TDButton& b = *DActivities[i];
    if (!b.Visible) continue;
    ++n;
    GetActivitySlotPos(n, b.GLeft, b.GTop);
  }
  DActivities[0]->GLeft = GameScreenWidth - MiniMapBase() - 33;
  DActivities[0]->GTop = 80;
  // With no visible button the fold button's visibility is left alone, so it stays on screen after
  // folding and can unfold the bar.
  if (n > 0) DActivities[0]->SetVisible(true);
}

void TActivityBar::DActivities1Click(TDButton& Sender) {
  if (Folded()) return;
  if (FeatureRequestsHost) FeatureRequestsHost->SendSay("@" + Sender.Hint);
}

void TActivityBar::DActivities0Click() {
  TDButton& fold = *DActivities[0];
  if (fold.Tag == 0) {
    fold.Tag = 1;
    for (int i = 1; i <= 10; ++i) DActivities[i]->SetVisible(false);
  } else {
    fold.Tag = 0;
    for (int i = 1; i <= 9; ++i) DActivities[i]->SetVisible(ActivityButtonFlag(i));
    DActivities[10]->SetVisible(ActivityButtonFlag(0));
  }
  RelayoutActivityBar();
}

void TActivityBar::DActivities1DirectPaint(TDButton& Sender, TDXTexture* Surface) {
  const int32_t k = Sender.Pressed ? 2 : Sender.IsMouseOver() ? 1 : 0;
  DrawPic(Surface, Sender.ImageLibrary, Sender.ImageIndex + k, ScreenLeft(Sender), ScreenTop(Sender));
}

void TActivityBar::DActivities0DirectPaint(TDXTexture* Surface) {
  TDButton& b = *DActivities[0];
  // Four pictures in a row: 0 and 1 for folded, 2 and 3 for unfolded, the odd one of each pair
  // pressed.
  const int32_t k = (Folded() ? 0 : 2) + (b.Pressed ? 1 : 0);
  DrawPic(Surface, b.ImageLibrary, b.ImageIndex + k, ScreenLeft(b), ScreenTop(b));
}

void TActivityBar::CloseWindows() {
  for (auto& b : DActivities) b->SetVisible(false);
  ClearActivityButtonFlags();
}
