/*
 * Runs the window where a skill of the player or hero is trained with a jade from the bag. Opening
 * it copies the skill's values and moves one jade into the window's slot; the OK button sends a
 * request, and the server's answer either uses the jade up or gives it back. The jade is in one
 * place at a time: bag, slot or the shared held item. While StrengthenPending is set the slot is
 * frozen, so handlers test that flag before they move the item.
 */
#include "client/windows/character/strengthen_window.h"

#include "client/engine/dx_image_texture.h"
#include "client/engine/dx_texture.h"
#include "client/engine/effect_drawing.h"
#include "client/engine/sound_list.h"
#include "client/state/bag_operations.h"
#include "client/state/library_table.h"
#include "client/state/palette.h"
#include "client/windows/bar_overlay.h"
#include "client/windows/character/character_requests.h"
#include "client/windows/character/character_state.h"
#include "client/windows/character/state_drawing.h"
#include "client/windows/frm_dlg.h"
#include "platform/clock/clock.h"
#include "shared/delphi/ticks.h"

namespace {

// Both values must match: Kind 65 with Variant 1 is refused.
bool IsUnsealedJade(const TGameItem& Item) { return Item.Def.Kind == 65 && Item.Def.Variant == 2; }

// The result points into an entry the list owns, so it must not be kept beyond that entry's life;
// null when no entry has the id.
TSkillEntry* FindSkill(TSkillList& List, int32_t MagicId) {
  for (auto& e : List)
    if (e->MagicId == MagicId) return e.get();
  return nullptr;
}

}  // namespace

// True means the window may close, not that the slot is empty: during a pending request it returns
// true and leaves the jade in place. False means the bag did not take the item.
bool ReturnStrengthenItem() {
  if (ItemIsEmpty(StrengthenItem) || StrengthenPending) return true;
  // When adding fails but the item is found in the bag already, the slot copy is cleared,
  // otherwise the same item would exist twice.
  if (!AddBagItem(StrengthenItem, false)) return FindBagItem(StrengthenItem) >= 0 && (ZeroItem(StrengthenItem), true);
  ZeroItem(StrengthenItem);
  return true;
}

void LeaveCharacterWindows() {
  // Must come first: with the flag still set, ReturnStrengthenItem would return at once and leave
  // the jade in the slot.
  StrengthenPending = false;
  ReturnStrengthenItem();
  ResetCharacterState();
}

// Only the change from visible to hidden returns the item. The window hides even when the bag is
// full; the item then stays in the slot.
void TStrengthenWindowFrame::SetVisible(bool Value) {
  if (!Value && Visible) ReturnStrengthenItem();
  TDWindow::SetVisible(Value);
}

// The vector owns the button; the returned raw pointer stays good when the vector grows, since
// only the owning pointers move.
TDButton* TStrengthenWindow::Add(const std::string& Name) {
  auto b = std::make_unique<TDButton>();
  b->Name = Name;
  b->SetDParent(DStrengthen.get());
  TDButton* p = b.get();
  owned_.push_back(std::move(b));
  return p;
}

// The handlers capture this, so the object must outlive its widgets' use and keep its address.
TStrengthenWindow::TStrengthenWindow(TFrmDlg& Form, IBarOverlay& Overlay) : overlay_(Overlay) {
  DStrengthen = std::make_unique<TStrengthenWindowFrame>();
  DStrengthen->Name = "DStrengthen";
  DStrengthen->Caption = "强化";
  DStrengthen->Visible = false;
  DStrengthen->Floating = true;
  DStrengthen->SetDParent(&Form.DBackground);
  DStrengthen->OnDirectPaint = [this](TDControl*, TDXTexture* s) { DStrengthenDirectPaint(s); };
  DStrengOK = Add("DStrengOK");
  DStrengClose = Add("DStrengClose");
  DStrengClose->Caption = "X";
  DStrengRelease = Add("DStrengRelease");
  Form.BindButton(*DStrengOK, TFrmDlg::TButtonPainter::Select1);
  Form.BindButton(*DStrengClose, TFrmDlg::TButtonPainter::Select1);
  DStrengOK->OnClick = [this](TDControl*, int, int) { DStrengOKClick(); };
  DStrengClose->OnClick = [this](TDControl*, int, int) { DStrengCloseClick(); };
  DStrengRelease->OnDirectPaint = [this](TDControl*, TDXTexture* s) { DStrengReleaseDirectPaint(s); };
  DStrengRelease->OnClick = [this](TDControl*, int, int) { DStrengReleaseClick(); };
  DStrengRelease->OnMouseMove = [this](TDControl*, TShiftState, int, int) { DStrengReleaseMouseMove(); };
}

TStrengthenWindow::~TStrengthenWindow() {
  // Buttons leave their parent while it still exists, the last made first; only then is the window
  // itself detached.
  for (auto it = owned_.rbegin(); it != owned_.rend(); ++it) (*it)->DetachFromParent();
  owned_.clear();
  DStrengthen->DetachFromParent();
}

// Copies the values instead of keeping the entry, so later training shows only after another Fill.
// The owner text also goes out with the request.
void TStrengthenWindow::Fill(const TSkillEntry& Skill, bool Hero) {
  StrengthenIcon = StrengthenIconOf(InnerForceCode(Skill));
  StrengthenSkillName = Skill.MagicName.Str();
  StrengthenExpMax = SkillMaxTrain(Skill, Skill.Level);
  StrengthenExp = Skill.TrainPoints;
  StrengthenLevel = Skill.Level;
  StrengthenMagicId = Skill.MagicId;
  StrengthenOwner = Hero ? "英雄" : "人物";
}

// Takes at most one jade, the first at or after FirstSlot, and does nothing if the slot is
// occupied.
void TStrengthenWindow::LoadJade(int FirstSlot) {
  if (!ItemIsEmpty(StrengthenItem)) return;
  for (int i = FirstSlot; i < kBagSlots; ++i) {
    TGameItem& slot = BagItems[i];
    if (ItemIsEmpty(slot) || !IsUnsealedJade(slot)) continue;
    ItemClickSound(slot.Def);
    StrengthenItem = slot;
    EmptyItem(slot);
    slot.Def.Kind = 0;
    ArrangeBag();
    return;
  }
}

void TStrengthenWindow::OpenFor(const TSkillEntry& Skill, bool Hero, int FirstSlot) {
  Fill(Skill, Hero);
  DStrengthen->SetVisible(true);
  LoadJade(FirstSlot);
}

void TStrengthenWindow::ServerResult(int32_t MagicId, const std::string& Body) {
  // The request's jade is the server's once the skill is trained; a refusal
  // gives it back to the bag (it stays in the slot when the bag is full).
  const bool trained = Body == "1" || Body == "2";
  // The order of the tests matters: a trained skill skips AddBagItem, so a used jade is not handed
  // back. Without a pending request the slot is left alone.
  if (StrengthenPending && (trained || AddBagItem(StrengthenItem, false) || FindBagItem(StrengthenItem) >= 0))
    ZeroItem(StrengthenItem);
  // Cleared before the window is hidden below, so that hiding can try once more to return a jade
  // the bag refused.
  StrengthenPending = false;
  TSkillEntry* skill = nullptr;
  bool hero = false;
  if (Body == "1") {
    skill = FindSkill(MagicList, MagicId);
  } else if (Body == "2") {
    skill = FindSkill(HeroMagicList, MagicId);
    hero = true;
  } else {
    DStrengthen->SetVisible(false);
    overlay_.AddChatLine("[提示]:技能已达到最高修炼等级,无法修炼.!", 0xFDFDFD, static_cast<uint32_t>(PaletteColor(219, 0)));
  }
  if (Body == "0") return;
  if (skill) Fill(*skill, hero);
  // A hidden window takes no jade from the bag.
  if (DStrengthen->Visible) LoadJade(0);
}

void TStrengthenWindow::DStrengReleaseClick() {
  if (StrengthenPending) return;
  if (HoldingItem) {
    // Source -99 marks an item picked up from this slot. So 7 and -99 are accepted here, while -3
    // is refused.
    if (HeldItemSource < 0 && HeldItemSource != -99) return;
    ItemClickSound(HeldItem.Def);
    if (!ItemIsEmpty(StrengthenItem)) {
      // After a swap the hand still holds an item, now the one from this slot, hence the new
      // source.
      std::swap(StrengthenItem, HeldItem);
      HeldItemSource = -99;
    } else {
      StrengthenItem = HeldItem;
      EmptyItem(HeldItem);
      HoldingItem = false;
    }
    return;
  }
  // A leftover held item blocks the pick-up, which would otherwise overwrite it.
  if (ItemIsEmpty(StrengthenItem) || !ItemIsEmpty(HeldItem)) return;
  ItemClickSound(StrengthenItem.Def);
  HoldingItem = true;
  HeldItemSource = -99;
  HeldItem = StrengthenItem;
  EmptyItem(StrengthenItem);
}

void TStrengthenWindow::DStrengReleaseMouseMove() { HintItem = StrengthenItem; }

void TStrengthenWindow::DStrengOKClick() {
  const uint32_t now = plat::clock::GetTickCount();
  if (!MoreThanElapsed(now, UiClickTick, 800)) return;
  // Set before the other checks, so a click that is then refused also restarts the 800 ms wait.
  UiClickTick = now;
  if (StrengthenPending) return;
  // The slot accepts whatever was held, so the kind of item is tested only here.
  if (!IsUnsealedJade(StrengthenItem) || ItemIsEmpty(StrengthenItem)) {
    overlay_.AddChatLine("需要已解封的乾坤玉壁.", 0xFFFFFF, static_cast<uint32_t>(PaletteColor(219, 0)));
    return;
  }
  // Freezes the slot until ServerResult or LeaveCharacterWindows clears the flag.
  StrengthenPending = true;
  if (CharacterRequestsHost)
    CharacterRequestsHost->SendStrengthen(StrengthenMagicId, StrengthenItem, StrengthenOwner);
}

void TStrengthenWindow::DStrengCloseClick() {
  // With no room in the bag the window stays open and keeps its item.
  if (!ReturnStrengthenItem()) return;
  DStrengthen->SetVisible(false);
}

void TStrengthenWindow::DStrengthenDirectPaint(TDXTexture* Surface) {
  const int x = DStrengthen->ParentToScreenX(DStrengthen->GLeft), y = DStrengthen->ParentToScreenY(DStrengthen->GTop);
  DrawPic(Surface, DStrengthen->ImageLibrary, DStrengthen->ImageIndex, x, y);
  DrawPic(Surface, PrgLib(), 733, x + 16, y + 65);
  DrawPic(Surface, PrgLib(), 731, x + 35, y + 74);
  DrawPic(Surface, PrgLib(), 736, x + 102, y + 94);
  DrawPic(Surface, MagIconLib(), StrengthenIcon, x + 37, y + 76);
  // A maximum of 0 draws no bar, though the text below still shows the numbers.
  if (StrengthenExpMax != 0)
    DrawPicPart(Surface, PrgLib(), 737, x + 104, y + 96, BarWidth(PicWidth(PrgLib(), 737), StrengthenExp, StrengthenExpMax));
  TextBordered(Surface, x + 161, y + 154, "可以放入已解封", 0xC0C0C0);
  TextBordered(Surface, x + 161, y + 171, "的乾坤玉壁", 0xC0C0C0);
  TextBordered(Surface, x + 75, y + 75, StrengthenSkillName, 0x93DAEC);
  TextBordered(Surface, x + 35, y + 116,
               "经验值:" + std::to_string(StrengthenExp) + "/" + std::to_string(StrengthenExpMax), kWhite);
  TextBordered(Surface, x + 144, y + 91, "Lv." + std::to_string(StrengthenLevel), kWhite);
  if (IsFirstStageMagic(StrengthenMagicId)) TextBordered(Surface, x + 75, y + 91, "一重", 0xC0C0C0);
  if (IsSecondStageMagic(StrengthenMagicId)) TextBordered(Surface, x + 75, y + 91, "二重", 0xC0C0C0);
  if (IsThirdStageMagic(StrengthenMagicId)) TextBordered(Surface, x + 75, y + 91, "三重", 0xC0C0C0);
}

void TStrengthenWindow::DStrengReleaseDirectPaint(TDXTexture* Surface) {
  const int x = DStrengRelease->ParentToScreenX(DStrengRelease->GLeft);
  const int y = DStrengRelease->ParentToScreenY(DStrengRelease->GTop);
  DrawPic(Surface, DStrengRelease->ImageLibrary, DStrengRelease->ImageIndex, x, y);
  if (ItemIsEmpty(StrengthenItem)) return;
  // An item without a picture draws nothing. Others are centred: a 36 wide picture in a 60 wide
  // slot starts 12 pixels in.
  if (TDXTexture* p = AsDXTexture(GetItemImage(StrengthenItem.Def.Look)))
    DrawImage(Surface, x + (DStrengRelease->GWidth - p->Width) / 2, y + (DStrengRelease->GHeight - p->Height) / 2,
              p->GetClientRect(), p, true);
}
