/*
 * Shows the mount of the horse card in equipment slot 2 and turns clicks into requests through
 * CharacterRequestsHost. The painter reads the card afresh on each call, advances the animation
 * and hides the window once the card is no longer valid. The mouse handlers and the painter share
 * HorseSkillState: moving over a skill sets 1, pressing sets 2, and a click puts back 0 before the
 * request goes out. Riding and feeding change nothing locally.
 */
#include "client/windows/character/mount_window.h"

#include "client/engine/dx_image_texture.h"
#include "client/engine/dx_texture.h"
#include "client/engine/effect_drawing.h"
#include "client/state/client_globals.h"
#include "client/state/library_table.h"
#include "client/state/world_values.h"
#include "client/windows/bar_overlay.h"
#include "client/windows/character/character_requests.h"
#include "client/windows/character/state_drawing.h"
#include "client/windows/frm_dlg.h"
#include "client/world/actor.h"
#include "platform/clock/clock.h"

uint8_t HorseSkillState[3] = {};
int32_t HorseAnimFrame = 0;
uint32_t HorseAnimTick = 0;

namespace {

// One skill label, in window coordinates. LabelX is where the text is drawn; Left..Right, both
// inclusive, is the part that reacts to the mouse.
struct TMountSkill {
  const char* Label;
  int LabelX;
  int Left, Right;
  const char* Hint;
  uint32_t HintColor;
};
// kSkillTop is both the text's top and the first row of the mouse area, so moving it moves the two
// together.
constexpr int kSkillTop = 244, kSkillBottom = 254;
const TMountSkill kSkills[3] = {
    {"[五行遁甲]", 24, 26, 82, "能够随处飞跃的技能..", 0x008000},
    {"[金刚护体]", 96, 98, 154, "增加自身防御魔御强度..", 0xFF000001},
    {"[无影神行]", 168, 170, 226, "隐型状态,让你逍遥自在..", 0xFF00FF},
};

const TGameItem& HorseCard() { return EquipItems[2]; }
uint8_t MountLevel() { return HorseCard().Def.SoulLevel; }
// MountSkillStates serves as the lowest level for each skill; a level equal to the entry already
// unlocks it.
bool Unlocked(int Skill) { return MountLevel() >= MountSkillStates[Skill]; }

}  // namespace

bool IsHorseCard(const TGameItem& Item) {
  return !ItemIsEmpty(Item) && Item.Def.Kind == 30 && Item.Def.Shape >= 50 && Item.Def.Shape <= 100;
}

// owned_ keeps the button alive, while the returned pointer stays valid when the vector grows,
// because only the unique_ptr moves.
TDButton* TMountWindow::Add(const std::string& Name, int Left, int Top) {
  auto b = std::make_unique<TDButton>();
  b->Name = Name;
  b->GLeft = Left, b->GTop = Top;
  b->SetDParent(DHorse.get());
  TDButton* p = b.get();
  owned_.push_back(std::move(b));
  return p;
}

TMountWindow::TMountWindow(TFrmDlg& Form, IBarOverlay& Overlay) : overlay_(Overlay) {
  DHorse = std::make_unique<TDWindow>();
  DHorse->Name = "DHorse";
  DHorse->Caption = "Horse";
  DHorse->Floating = true;
  DHorse->Visible = false;
  DHorse->SetDParent(&Form.DBackground);
  DHorse->OnDirectPaint = [this](TDControl*, TDXTexture* s) { DHorseDirectPaint(s); };
  // The handlers get X and Y in the same space as GLeft and GTop, so subtracting these gives the
  // window-relative points that SkillAt and the label table expect.
  DHorse->OnMouseMove = [this](TDControl* c, TShiftState, int X, int Y) { DHorseMouseMove(X - c->GLeft, Y - c->GTop); };
  DHorse->OnMouseDown = [this](TDControl* c, TMouseButton, TShiftState, int X, int Y) {
    DHorseMouseDown(X - c->GLeft, Y - c->GTop);
  };
  DHorse->OnClick = [this](TDControl* c, int X, int Y) { DHorseClick(X - c->GLeft, Y - c->GTop); };
  DHorseClose = Add("DHorseClose", 238, 5);
  DHorseClose->Caption = "X";
  Form.BindButton(*DHorseClose, TFrmDlg::TButtonPainter::Select1);
  DHorseClose->OnClick = [this](TDControl*, int, int) { DHorse->SetVisible(false); };
  DHorse1 = Add("DHorse1", 45, 262);
  DHorse1->Hint = "骑马/下马";
  DHorse2 = Add("DHorse2", 140, 262);
  DHorse2->Hint = "喂养骑宠";
  // Both buttons share one painter, which takes the caption from Hint; changing a Hint therefore
  // changes the text on the button.
  for (TDButton* b : {DHorse1, DHorse2}) {
    Form.BindButton(*b, TFrmDlg::TButtonPainter::Select1);
    b->OnDirectPaint = [this](TDControl* c, TDXTexture* s) { DHorse1DirectPaint(c, s); };
  }
  DHorse1->OnClick = [this](TDControl*, int, int) { DHorse1Click(); };
  DHorse2->OnClick = [this](TDControl*, int, int) { DHorse2Click(); };
}

TMountWindow::~TMountWindow() {
  // Buttons leave the widget tree before they are freed, and the window they hang on goes last.
  for (auto it = owned_.rbegin(); it != owned_.rend(); ++it) (*it)->DetachFromParent();
  owned_.clear();
  DHorse->DetachFromParent();
}

void TMountWindow::Open() {
  if (IsHorseCard(HorseCard())) DHorse->SetVisible(true);
}

// With all skills unlocked, X = 100, Y = 250 gives 1, while X = 90 falls in the gap between 82 and
// 98 and gives -1. A locked skill gives -1 too, which keeps presses and clicks from reaching it.
int TMountWindow::SkillAt(int X, int Y) const {
  if (Y < kSkillTop || Y > kSkillBottom) return -1;
  for (int i = 0; i < 3; ++i)
    if (X >= kSkills[i].Left && X <= kSkills[i].Right && Unlocked(i)) return i;
  return -1;
}

void TMountWindow::DHorseDirectPaint(TDXTexture* Surface) {
  const TGameItem& card = HorseCard();
  // This check comes before any card field is used, so taking the card off closes the window at
  // the next paint.
  if (!IsHorseCard(card)) {
    if (DHorse->Visible) DHorse->SetVisible(false);
    return;
  }
  const int X = DHorse->ParentToScreenX(DHorse->GLeft), Y = DHorse->ParentToScreenY(DHorse->GTop);
  DrawPic(Surface, DHorse->ImageLibrary, DHorse->ImageIndex, X, Y);
  const uint32_t now = plat::clock::GetTickCount();
  // The unsigned difference stays right when the tick counter wraps past zero. Frames run 0..6,
  // each held for more than 200 ms.
  if (now - HorseAnimTick > 200) {
    HorseAnimTick = now;
    HorseAnimFrame = HorseAnimFrame >= 6 ? 0 : HorseAnimFrame + 1;
  }
  THGImages* horses = Libraries[LibraryId::L_Horse].get();
  // Each shape has a block of 320 pictures, and the animation starts 81 into it: shape 53 gives 2
  // * 320 + 81 = 721, so frames 721..727.
  const int index = (card.Def.Shape - 51) * 320 + 81 + HorseAnimFrame;
  // The picture is centred on X + 137 by its own width. If the library or picture is absent, the
  // texts are still drawn.
  if (TDXTexture* p = horses ? AsDXTexture(GetLibImage(horses, index)) : nullptr)
    DrawImage(Surface, X + 137 - p->Width / 2, Y + 60, p->GetClientRect(), p, true);
  TextBordered(Surface, X + 24, Y + 148, "马牌名称：" + ItemName(card), kWhite);
  TextBordered(Surface, X + 24, Y + 164, "骑宠等级：" + std::to_string(MountLevel()), kWhite);
  TextBordered(Surface, X + 24, Y + 180,
               "成长程度：" + std::to_string(card.Value) + "/" + std::to_string(static_cast<uint32_t>(card.Def.SoulExpMax)),
               kWhite);
  TextBordered(Surface, X + 24, Y + 196, "饥饿程度：" + std::to_string(card.Dura) + "/" + std::to_string(card.DuraMax),
               kWhite);
  TextBordered(Surface, X + 30, Y + 228, "骑宠技能：", 0x00FFFF);
  for (int i = 0; i < 3; ++i) {
    const TMountSkill& s = kSkills[i];
    // The lock is tested first, so a state left over in HorseSkillState never shows on a locked
    // skill. Locked and pressed use the same colour; the underline tells them apart.
    if (!Unlocked(i))
      TextBordered(Surface, X + s.LabelX, Y + kSkillTop, s.Label, 0x0000FF);
    else if (HorseSkillState[i] == 2)
      TextBorderedUnderlined(Surface, X + s.LabelX, Y + kSkillTop, s.Label, 0x0000FF);
    else if (HorseSkillState[i] == 1)
      TextBorderedUnderlined(Surface, X + s.LabelX, Y + kSkillTop, s.Label, kWhite);
    else
      TextBordered(Surface, X + s.LabelX, Y + kSkillTop, s.Label, 0x00FFFF);
  }
}

void TMountWindow::DHorseMouseMove(int X, int Y) {
  overlay_.ClearHintText();
  // The loop visits every skill, not just the one under the pointer, so that the label just left
  // falls back from 1 to 0. State 2 is not touched here, so a press is not turned back into a
  // hover.
  for (int i = 0; i < 3; ++i) {
    if (!Unlocked(i)) continue;
    const bool inside = Y >= kSkillTop && Y <= kSkillBottom && X >= kSkills[i].Left && X <= kSkills[i].Right;
    if (inside && HorseSkillState[i] != 2) {
      HorseSkillState[i] = 1;
      overlay_.ShowHintText(DHorse->ParentToScreenX(DHorse->GLeft) + 90, DHorse->ParentToScreenY(DHorse->GTop) + 225,
                            kSkills[i].Hint, kSkills[i].HintColor, false, 0);
    } else if (!inside && HorseSkillState[i] == 1) {
      HorseSkillState[i] = 0;
    }
  }
}

void TMountWindow::DHorseMouseDown(int X, int Y) {
  const int i = SkillAt(X, Y);
  if (i >= 0) HorseSkillState[i] = 2;
}

void TMountWindow::DHorseClick(int X, int Y) {
  const int i = SkillAt(X, Y);
  if (i < 0) return;
  // The state is reset even when there is no host to send to. The request carries the skill number
  // from 1, so index 1 goes out as 2.
  HorseSkillState[i] = 0;
  if (CharacterRequestsHost)
    CharacterRequestsHost->SendHeaderRequest(character_ident::CS_MOUNT_SKILL, 0, static_cast<uint16_t>(i + 1), 0);
}

void TMountWindow::DHorse1DirectPaint(TDControl* Sender, TDXTexture* Surface) {
  auto* b = static_cast<TDButton*>(Sender);
  const int x = b->ParentToScreenX(b->GLeft), y = b->ParentToScreenY(b->GTop);
  DrawPic(Surface, b->ImageLibrary, b->ImageIndex + (b->Pressed ? 1 : 0), x, y);
  const std::string& label = b->Hint;
  // The label is centred on x + 36; a text 60 wide starts at x + 6. While pressed, text and centre
  // shift by one pixel and the next picture is used.
  const int w = TextWidth(label);
  if (b->Pressed)
    TextBordered(Surface, x + 37 - w / 2, y + 7, label, 0x71C4F8);
  else
    TextBordered(Surface, x + 36 - w / 2, y + 6, label, b->IsMouseOver() ? 0xCCE9FC : 0x9CD7FD);
}

void TMountWindow::DHorse1Click() {
  if (!CharacterRequestsHost) return;
  // Without a player actor this counts as not riding, so the mount command is sent. Both commands
  // go out as ordinary say text.
  const bool riding = PlayerActor && PlayerActor->Mount >= 50;
  CharacterRequestsHost->SendSay(riding ? "@下马" : "@骑马");
}

void TMountWindow::DHorse2Click() {
  if (CharacterRequestsHost) CharacterRequestsHost->SendHeaderRequest(character_ident::CS_FEED_HORSE, 0, 0, 0);
}
