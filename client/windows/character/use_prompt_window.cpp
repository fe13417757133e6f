/*
 * Walks the player through UsePrompts one entry at a time, with the front entry always the one on
 * display. Painting the item slot drives the countdown: it starts the clock on the entry's first
 * paint and, once the time is up, calls the same handler as the OK button. That handler looks the
 * item up again in the right bag, uses or wears it, and then drops the entry. Closing drops it
 * without using it. When the list runs empty the window hides itself.
 */
#include "client/windows/character/use_prompt_window.h"

#include <cstdio>

#include "client/engine/dx_image_texture.h"
#include "client/engine/dx_texture.h"
#include "client/engine/effect_drawing.h"
#include "client/state/bag_operations.h"
#include "client/state/client_globals.h"
#include "client/state/item_hint.h"
#include "client/state/library_table.h"
#include "client/state/world_values.h"
#include "client/windows/bar_overlay.h"
#include "client/windows/character/character_requests.h"
#include "client/windows/character/state_drawing.h"
#include "client/windows/frm_dlg.h"
#include "platform/clock/clock.h"

namespace {

// Picks the request for an item: these kinds go to EatItem or HeroEatItem, every other kind goes
// to EquipFromBag.
bool IsUsedNotWorn(int Kind) { return Kind <= 4 || Kind == 31; }

}  // namespace

// owned_ keeps the button alive; the raw pointer stays valid while the vector grows, because only
// the unique_ptr moves.
TDButton* TUsePromptWindow::Add(const std::string& Name) {
  auto b = std::make_unique<TDButton>();
  b->Name = Name;
  b->SetDParent(DTaskAdd.get());
  TDButton* p = b.get();
  owned_.push_back(std::move(b));
  return p;
}

TUsePromptWindow::TUsePromptWindow(TFrmDlg& Form, IBarOverlay& Overlay) : overlay_(Overlay) {
  DTaskAdd = std::make_unique<TDWindow>();
  DTaskAdd->Name = "DTaskAdd";
  DTaskAdd->Caption = "穿戴使用提示";
  DTaskAdd->Visible = false;
  DTaskAdd->SetDParent(&Form.DBackground);
  DTaskAdd->OnDirectPaint = [](TDControl* c, TDXTexture* s) {
    DrawPic(s, c->ImageLibrary, c->ImageIndex, c->ParentToScreenX(c->GLeft), c->ParentToScreenY(c->GTop));
  };
  DTaskAddItem = Add("DTaskAddItem");
  DTaskAddItem->OnDirectPaint = [this](TDControl*, TDXTexture* s) { DTaskAddItemDirectPaint(s); };
  DTaskAddItem->OnMouseMove = [this](TDControl*, TShiftState, int, int) { DTaskAddItemMouseMove(); };
  DTaskAddClose = Add("DTaskAddClose");
  DTaskAddClose->Caption = "X";
  Form.BindButton(*DTaskAddClose, TFrmDlg::TButtonPainter::Select1);
  DTaskAddClose->OnClick = [this](TDControl*, int, int) { DTaskAddCloseClick(); };
  DTaskAddOk = Add("DTaskAddOk");
  DTaskAddOk->Hint = "确定使用";
  DTaskAddOk->GLeft = 50, DTaskAddOk->GTop = 105, DTaskAddOk->GWidth = 50, DTaskAddOk->GHeight = 18;
  DTaskAddOk->OnDirectPaint = [this](TDControl*, TDXTexture* s) { DTaskAddOkDirectPaint(s); };
  DTaskAddOk->OnClick = [this](TDControl*, int, int) { DTaskAddOkClick(); };
}

TUsePromptWindow::~TUsePromptWindow() {
  // Children are detached before they are destroyed, newest first, and the parent window goes
  // last.
  for (auto it = owned_.rbegin(); it != owned_.rend(); ++it) (*it)->DetachFromParent();
  owned_.clear();
  DTaskAdd->DetachFromParent();
}

// Removes the front entry, so the next one is shown at the following paint; the window is hidden
// only once nothing is left.
void TUsePromptWindow::DropOldest() {
  if (!UsePrompts.empty()) UsePrompts.erase(UsePrompts.begin());
  if (UsePrompts.empty()) DTaskAdd->SetVisible(false);
}

void TUsePromptWindow::DTaskAddItemDirectPaint(TDXTexture* Surface) {
  const int x = DTaskAddItem->ParentToScreenX(DTaskAddItem->GLeft);
  const int y = DTaskAddItem->ParentToScreenY(DTaskAddItem->GTop);
  DrawPic(Surface, DTaskAddItem->ImageLibrary, DTaskAddItem->ImageIndex, x, y);
  if (UsePrompts.empty()) return;
  TUsePrompt& e = UsePrompts.front();
  if (!ItemIsEmpty(e.Item)) {
    if (TDXTexture* icon = AsDXTexture(GetItemImage(e.Item.Def.Look)))
      DrawImage(Surface, x + (DTaskAddItem->GWidth - icon->Width) / 2, y + (DTaskAddItem->GHeight - icon->Height) / 2,
                icon->GetClientRect(), icon, true);
  }
  const uint32_t now = plat::clock::GetTickCount();
  // The clock starts at the entry's first paint as the front one, so time spent waiting behind
  // other prompts does not count. Shown moves from 1 (waiting) to 2 (counting) to 3 (expired).
  if (e.Shown == 1) {
    e.Shown = 2;
    e.StartTick = now;
  }
  if (e.Shown != 2) return;
  // Unsigned subtraction survives the tick counter's wrap: a start of 0xFFFFFFF0 and a now of 0x10
  // give 32 ms.
  const int64_t elapsed = static_cast<uint32_t>(now - e.StartTick);
  if (e.Duration < elapsed) {
    // The click handler erases the front entry, so e dangles after the call and the function must
    // return at once.
    e.Shown = 3;
    DTaskAddOkClick();
    return;
  }
  char text[64];
  // Whole seconds, rounded down: a Duration of 5000 with 1200 ms elapsed shows 3.
  std::snprintf(text, sizeof text, e.Kind == 1 ? "英雄%d秒后自动使用" : "人物%d秒后自动使用",
                static_cast<int>((e.Duration - elapsed) / 1000));
  TextBordered(Surface, x - 28, y + 55, text, 0x00FFFF);
}

void TUsePromptWindow::DTaskAddOkClick() {
  if (UsePrompts.empty()) {
    DTaskAdd->SetVisible(false);
    return;
  }
  // A copy, so the entry stays valid even if a call below changes UsePrompts.
  const TUsePrompt e = UsePrompts.front();
  if (!ItemIsEmpty(e.Item)) {
    const bool use = IsUsedNotWorn(e.Item.Def.Kind);
    if (e.Kind == 1) {
      // The slot is searched for at click time, since the item may have moved or gone since it was
      // offered. If it is not found nothing is sent, yet the prompt is still dropped.
      const int slot = FindHeroBagItem(e.Item);
      if (slot >= 0) {
        if (use) {
          if (CharacterRequestsHost) CharacterRequestsHost->HeroEatItem(slot);
        } else if (EquipFromBag) {
          EquipFromBag(2, slot);
        }
      }
    } else {
      const int slot = FindBagItem(e.Item);
      if (slot >= 0) {
        if (use) {
          if (CharacterRequestsHost) CharacterRequestsHost->EatItem(slot);
        } else if (EquipFromBag) {
          EquipFromBag(1, slot);
        }
      }
    }
  }
  DropOldest();
}

void TUsePromptWindow::DTaskAddCloseClick() { DropOldest(); }

void TUsePromptWindow::DTaskAddItemMouseMove() {
  overlay_.ClearHintText();
  if (UsePrompts.empty() || ItemIsEmpty(UsePrompts.front().Item)) return;
  // BuildItemHint takes no item argument, so the item is put in these globals first.
  MouseItem = HintItem = UsePrompts.front().Item;
  std::string title, t2, t3, t4, t5;
  bool usable = true;
  BuildItemHint(title, t2, t3, t4, t5, usable, 1);
  std::string text = title;
  for (const std::string* part : {&t2, &t3, &t4})
    if (!part->empty()) text += *part + "\\";
  if (!t5.empty()) text += t5;
  const int left = DTaskAdd->ParentToScreenX(DTaskAdd->GLeft), top = DTaskAdd->ParentToScreenY(DTaskAdd->GTop);
  overlay_.ShowHintText(left - 160, top + 32, text, 0x232323, false, 2);
}

void TUsePromptWindow::DTaskAddOkDirectPaint(TDXTexture* Surface) {
  const int x = DTaskAddOk->ParentToScreenX(DTaskAddOk->GLeft);
  const int y = DTaskAddOk->ParentToScreenY(DTaskAddOk->GTop);
  const std::string& label = DTaskAddOk->Hint;
  if (DTaskAddOk->Pressed)
    TextBorderedUnderlined(Surface, x + 2, y + 2, label, 0x0000FF);
  else
    TextBorderedUnderlined(Surface, x, y, label, DTaskAddOk->IsMouseOver() ? 0xFFFFFF : 0x00FFFF);
}
