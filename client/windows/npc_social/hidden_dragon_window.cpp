/*
 * Builds two picture windows on the form's background, both hidden until Open shows one of them.
 * Open stores the NPC's id and then either resets the notebook's page counter or stores the
 * picture number. The paint handlers read those numbers at every draw, so a handler that changes a
 * page only sets the counter and the button visibility. The notebook's last page sends a command
 * to the stored NPC through the services, so Open has to run before that button means anything.
 */
#include "client/windows/npc_social/hidden_dragon_window.h"

#include "client/state/client_globals.h"
#include "client/state/library_table.h"
#include "client/windows/frm_dlg.h"
#include "client/windows/npc_social/npc_game_services.h"
#include "client/windows/npc_social/npc_game_windows.h"
#include "client/windows/npc_social/social_widgets.h"

namespace {

THGImages* Uib() { return SocialLib(LibraryId::UIB); }

}  // namespace

THiddenDragonWindow::THiddenDragonWindow(TFrmDlg& Form, INpcGameServices& Services) : services_(Services) {
  auto window = [&](const char* name, const char* caption, int32_t x, int32_t y, int32_t w, int32_t h) {
    auto win = std::make_unique<TDWindow>();
    win->Name = name;
    win->SetCaption(caption);
    win->Visible = false;
    win->Floating = true;
    win->GLeft = x;
    win->GTop = y;
    win->GWidth = w;
    win->GHeight = h;
    win->SetDParent(&Form.DBackground);
    return win;
  };
  DHiddenDragon = window("DHiddenDragon", "潜龙笔记", 136, 10, 528, 371);
  DHiddenDragonNpc = window("DHiddenDragonNpc", "潜龙NPC", 128, 50, 544, 287);
  DHiddenDragon->OnDirectPaint = [this](TDControl* s, TDXTexture* d) { DHiddenDragonDirectPaint(s, d); };
  DHiddenDragonNpc->OnDirectPaint = [this](TDControl* s, TDXTexture* d) { DHiddenDragonNpcDirectPaint(s, d); };

  // Buttons with no picture of their own; their painters draw the idle or the pressed UIB picture.
  auto add = [&](TDWindow& parent, const char* name, const char* caption, int32_t x, int32_t y, int32_t w, int32_t h,
                 int32_t idle, int32_t pressed) -> TDButton& {
    TDButton& b = AddSocialButton(buttons_, parent, name, caption, -1, 0, x, y, w, h);
    Form.BindButton(b, TFrmDlg::TButtonPainter::LoginNew);  // the csNorm click sound
    // idle and pressed are captured by value because the painter outlives this call. The close
    // button passes 22 and 21, so it shows 21 while held down and 22 otherwise.
    b.OnDirectPaint = [idle, pressed](TDControl* s, TDXTexture* d) {
      auto* bt = dynamic_cast<TDButton*>(s);
      DrawSocialPicture(d, Uib(), bt && bt->Pressed ? pressed : idle, s->ParentToScreenX(s->GLeft),
                        s->ParentToScreenY(s->GTop));
    };
    return b;
  };
  DHiddenDragonClose = &add(*DHiddenDragon, "DHiddenDragonClose", "x", 508, 4, 17, 16, 22, 21);
  DHiddenDragonPrevPage = &add(*DHiddenDragon, "DHiddenDragonPrevPage", "上一页", 51, 319, 60, 18, 26, 25);
  DHiddenDragonNextPage = &add(*DHiddenDragon, "DHiddenDragonNextPage", "下一页", 414, 319, 60, 18, 24, 23);
  DGoToHiddenDragon = &add(*DHiddenDragon, "DGoToHiddenDragon", "前往潜龙", 371, 317, 108, 21, 33, 32);
  DHiddenDragonNpcClose = &add(*DHiddenDragonNpc, "DHiddenDragonNpcClose", "x", 508, 0, 17, 16, 22, 21);
  // The buttons start in the state of page 0: nothing to go back to, and the travel button belongs
  // to page 4.
  DHiddenDragonPrevPage->Visible = false;
  DGoToHiddenDragon->Visible = false;
  DHiddenDragonClose->OnClick = [this](TDControl*, int, int) { DHiddenDragon->SetVisible(false); };
  DHiddenDragonNpcClose->OnClick = [this](TDControl*, int, int) { DHiddenDragonNpc->SetVisible(false); };
  // One handler serves both directions and tells them apart by Sender.
  for (TDButton* b : {DHiddenDragonPrevPage, DHiddenDragonNextPage})
    b->OnClick = [this](TDControl* s, int, int) { DHiddenDragonNextPageClick(s); };
  DGoToHiddenDragon->OnClick = [this](TDControl*, int, int) { DGoToHiddenDragonClick(); };
  NpcGameWindows.Notes = this;
}

THiddenDragonWindow::~THiddenDragonWindow() {
  // Cleared only while it still points here, so a window registered later keeps its entry.
  if (NpcGameWindows.Notes == this) NpcGameWindows.Notes = nullptr;
  // The buttons go while their parent windows still exist, since the window members are destroyed
  // after this body.
  buttons_.clear();
}

// A Param outside 0..5 stores the id and shows nothing.
void THiddenDragonWindow::Open(int32_t MerchantId, int32_t Param) {
  CurMerchantId = MerchantId;
  if (Param == 0) {
    // The notebook may have been closed on its last page, so page and buttons are put back
    // together.
    HiddenDragonPage = 0;
    DHiddenDragonPrevPage->SetVisible(false);
    DGoToHiddenDragon->SetVisible(false);
    DHiddenDragonNextPage->SetVisible(true);
    DHiddenDragon->SetVisible(true);
  } else if (Param >= 1 && Param <= 5) {
    HiddenDragonNpcKind = Param;
    DHiddenDragonNpc->SetVisible(true);
  }
}

// The counter is not clamped here; hiding a button at each end keeps it in 0..4. Next on page 3
// gives 4, which swaps the next button for the travel button; back from 4 gives 3 and swaps them
// again; back from 1 gives 0 and hides the back button.
void THiddenDragonWindow::DHiddenDragonNextPageClick(TDControl* Sender) {
  if (Sender == DHiddenDragonNextPage) {
    ++HiddenDragonPage;
    if (HiddenDragonPage > 0) DHiddenDragonPrevPage->SetVisible(true);
    if (HiddenDragonPage > 3) {
      DHiddenDragonNextPage->SetVisible(false);
      DGoToHiddenDragon->SetVisible(true);
    }
  } else {
    --HiddenDragonPage;
    if (HiddenDragonPage <= 3) {
      DHiddenDragonNextPage->SetVisible(true);
      DGoToHiddenDragon->SetVisible(false);
      if (HiddenDragonPage <= 0) DHiddenDragonPrevPage->SetVisible(false);
    }
  }
}

void THiddenDragonWindow::DGoToHiddenDragonClick() {
  services_.SendMerchantDlgSelect(CurMerchantId, "@goHero1");
  DHiddenDragon->SetVisible(false);
}

void THiddenDragonWindow::DHiddenDragonDirectPaint(TDControl* Sender, TDXTexture* Surface) {
  const int32_t left = Sender->ParentToScreenX(Sender->GLeft), top = Sender->ParentToScreenY(Sender->GTop);
  DrawSocialPicture(Surface, Uib(), 20, left, top);
  // Pages 0..4 use pictures 27..31, set inside the frame drawn just before.
  if (HiddenDragonPage >= 0 && HiddenDragonPage <= 4)
    DrawSocialPicture(Surface, Uib(), 27 + HiddenDragonPage, left + 43, top + 30);
}

void THiddenDragonWindow::DHiddenDragonNpcDirectPaint(TDControl* Sender, TDXTexture* Surface) {
  // Kinds 1..5 use pictures 34..38; the initial 0 draws nothing.
  if (HiddenDragonNpcKind >= 1 && HiddenDragonNpcKind <= 5)
    DrawSocialPicture(Surface, Uib(), 33 + HiddenDragonNpcKind, Sender->ParentToScreenX(Sender->GLeft),
                      Sender->ParentToScreenY(Sender->GTop));
}
