/*
 * Shows up to two heroes from the shared HeroChoices and sends the player's pick to the server.
 * The painter and the click handler both read HeroChoices afresh by slot number, and a slot with
 * an empty name is neither drawn nor selectable. The window registers itself in SocialWindows
 * while it lives.
 */
#include "client/windows/npc_social/take_back_hero_window.h"

#include <string>

#include "client/state/library_table.h"
#include "client/state/social_state.h"
#include "client/state/state_helpers.h"
#include "client/windows/frm_dlg.h"
#include "client/windows/npc_social/social_requests.h"
#include "client/windows/npc_social/social_windows.h"

namespace {

constexpr uint32_t kNameColor = 0xF0CAA6;
constexpr uint32_t kValueColor = 0x40BBF1;

}  // namespace

// Each job has a pair of pictures, with sex 1 taking the second: job 2 with sex 1 gives 504 + 1 =
// 505. Any job other than 1 or 2 falls back to 502.
int32_t HeroPortraitIndex(uint8_t Job, uint8_t Sex) {
  const int32_t base = Job == 1 ? 506 : Job == 2 ? 504 : 502;
  return base + (Sex == 1 ? 1 : 0);
}

TTakeBackHeroWindow::TTakeBackHeroWindow(TFrmDlg& Form, ISocialRequests& Requests) : requests_(Requests) {
  DWiGetHero = std::make_unique<TDWindow>();
  TDWindow& w = *DWiGetHero;
  w.Name = "DWiGetHero";
  w.SetCaption("取回英雄");
  w.Visible = false;
  w.Floating = true;
  w.GWidth = 280;
  w.GHeight = 240;
  w.SetDParent(&Form.DBackground);
  w.OnDirectPaint = [this](TDControl* s, TDXTexture* d) { DWiGetHeroDirectPaint(s, d); };

  DGetHeroClose = &AddSocialButton(buttons_, w, "DGetHeroClose", "x", LibraryId::Prguse2_16, 279, 244, 16, 14, 20);
  Form.BindButton(*DGetHeroClose, TFrmDlg::TButtonPainter::Select1);
  DGetHeroClose->OnClick = [this](TDControl*, int, int) { DGetHeroCloseClick(); };
  const int32_t xs[] = {66, 184};
  // Pointers to the members let the loop below fill both fields.
  TDButton** slots[] = {&DSelHero1, &DSelHero2};
  for (int32_t i = 0; i < 2; ++i) {
    TDButton& b = AddSocialButton(buttons_, w, i == 0 ? "DSelHero1" : "DSelHero2", "选择", LibraryId::Prguse2_16, 508,
                                  xs[i], 171);
    // The tag is the slot in HeroChoices that DSelHero1Click reads.
    b.Tag = i;
    b.OnDirectPaint = [](TDControl* s, TDXTexture* d) {
      auto* bt = dynamic_cast<TDButton*>(s);
      // The pressed picture lies two after the normal one, so 508 becomes 510.
      DrawOwnSocialPicture(s, d, bt && bt->Pressed ? 2 : 0);
    };
    b.OnClick = [this](TDControl* s, int, int) { DSelHero1Click(s); };
    *slots[i] = &b;
  }
  SocialWindows.TakeBackHero = this;
}

TTakeBackHeroWindow::~TTakeBackHeroWindow() {
  // Clears the entry only if it still points here, so a window registered later is not lost.
  if (SocialWindows.TakeBackHero == this) SocialWindows.TakeBackHero = nullptr;
  // The buttons go while their parent DWiGetHero still exists, since members are destroyed after
  // this body.
  buttons_.clear();
}

void TTakeBackHeroWindow::DGetHeroCloseClick() { DWiGetHero->SetVisible(false); }

void TTakeBackHeroWindow::DSelHero1Click(TDControl* Sender) {
  if (Sender->Tag < 0 || Sender->Tag > 1) return;
  const THeroChoice& c = HeroChoices[Sender->Tag];
  // An empty slot sends nothing and leaves the window open.
  if (c.Name.Empty()) return;
  requests_.SendSelHero(c.ChoiceId, c.Name.Str());
  DWiGetHero->SetVisible(false);
}

// Gives three texts per filled slot, in slot order, so the result is empty when no hero is
// offered.
std::vector<TSocialText> TTakeBackHeroWindow::ChoiceTexts(int32_t Left, int32_t Top) {
  std::vector<TSocialText> out;
  const int32_t centres[] = {74, 192};
  const int32_t values[] = {67, 184};
  for (int32_t i = 0; i < 2; ++i) {
    const THeroChoice& c = HeroChoices[i];
    if (c.Name.Empty()) continue;
    const std::string name = c.Name.Str();
    // The name is centred on its column: with Left 100 and a name 60 wide, slot 0 starts at 100 +
    // 74 - 30 = 144.
    out.push_back({Left + centres[i] - SocialTextWidth(name) / 2, Top + 58, name, kNameColor});
    out.push_back({Left + values[i], Top + 192, std::to_string(c.Level), kValueColor});
    std::string job;
    GetJobName(c.Job, job);
    out.push_back({Left + values[i], Top + 206, job, kValueColor});
  }
  return out;
}

void TTakeBackHeroWindow::DWiGetHeroDirectPaint(TDControl* Sender, TDXTexture* Surface) {
  // The choice buttons were made without a size, so they get one here once their pictures load.
  FitButtonsToPictures(buttons_);
  const int32_t left = Sender->ParentToScreenX(Sender->GLeft);
  const int32_t top = Sender->ParentToScreenY(Sender->GTop);
  DrawOwnSocialPicture(Sender, Surface);
  const int32_t px[] = {32, 150};
  const int32_t py[] = {76, 77};
  for (int32_t i = 0; i < 2; ++i) {
    const THeroChoice& c = HeroChoices[i];
    if (c.Name.Empty()) continue;
    DrawSocialPicture(Surface, SocialLib(LibraryId::Prguse2_16), HeroPortraitIndex(c.Job, c.Sex), left + px[i],
                      top + py[i]);
  }
  DrawSocialTexts(Surface, ChoiceTexts(left, top));
}
