/*
 * Builds a jewelry box and a zodiac window for each of three owners and runs their slots, hints
 * and toggling through shared handlers. Build captures the owner and window kind in each button's
 * callbacks, and SlotItem turns these and the button's Tag into the item record that is painted,
 * hinted or moved. SlotClick shares the held and waiting item globals with the other windows,
 * keeping the player's and the hero's apart. Two ServerConfig bytes decide whether the windows can
 * be toggled and their property buttons drawn.
 */
#include "client/windows/character/jewelry_zodiac_windows.h"

#include "client/engine/dx_image_texture.h"
#include "client/engine/dx_texture.h"
#include "client/engine/effect_drawing.h"
#include "client/engine/sound_list.h"
#include "client/state/client_globals.h"
#include "client/state/equip_effect_drawing.h"
#include "client/state/item_hint.h"
#include "client/state/library_table.h"
#include "client/state/screen_globals.h"
#include "client/state/server_config.h"
#include "client/state/world_values.h"
#include "client/windows/bar_overlay.h"
#include "client/windows/character/character_requests.h"
#include "client/windows/character/state_drawing.h"
#include "client/windows/frm_dlg.h"
#include "client/world/actor.h"

namespace {

// Indexed by TOwner, so the order must stay player, viewed, hero.
const char* const kSuffix[3] = {"", "ck", "yx"};
const char* const kAnimals[12] = {"鼠", "牛", "虎", "兔", "龙", "蛇", "马", "羊", "猴", "鸡", "狗", "猪"};

// Reads the config by raw byte offset, so a change to the layout of ServerConfig before offsets 37
// and 38 would silently make these windows follow another setting.
bool ConfigByte(int Offset) { return reinterpret_cast<const uint8_t*>(&ServerConfig)[Offset] != 0; }

bool WearableBelow100(int Kind) {
  return Kind == 5 || Kind == 6 || Kind == 10 || Kind == 11 || Kind == 15 || Kind == 16 || (Kind >= 19 && Kind <= 24) ||
         Kind == 26 || Kind == 30 || (Kind >= 52 && Kind <= 55) || (Kind >= 61 && Kind <= 64);
}

// Gives the player's block for every owner but the hero; ZodiacMouseMove takes a viewed player's
// totals from ViewedPlayer instead.
const uint8_t (&BoxBlock(int Owner))[60] { return Owner == TJewelryZodiacWindows::Hero ? HeroExtraStats60 : ExtraStats60; }

}  // namespace

void ZodiacBoxHintTexts(const TZodiacBoxStats& S, std::string& Main, std::string& Second) {
  auto n = [](int64_t v) { return std::to_string(v); };
  Main = "生肖盒阶级 +" + n(S.BoxLevel) + "\\" + "基础体力值 +" + n(S.BaseHp) + "\\" + "额外体力值 +" + n(S.ExtraHp) + "\\";
  for (int k = 0; k < 12; ++k) {
    // AnimalLevels starts at 鼠 but the list is shown from 龙: k = 0 gives index 4, k = 7 gives 11,
    // and k = 8 wraps to 0.
    const int i = (k + 4) % 12;  // 龙 .. 猪, then 鼠 .. 兔
    Main += std::string(kAnimals[i]) + "阶级 +" + n(S.AnimalLevels[i]) + "\\";
  }
  const std::pair<const char*, int64_t> rows[7] = {
      {"生肖盒精炼 +", S.RefineLevel},     {"麻痹躲避 +", S.ParalysisEvasion}, {"技能抵抗 +", S.SkillResist},
      {"伤害减免 +", S.DamageReduction},  {"伤害吸收 +", S.DamageAbsorb},     {"暴击吸收 +", S.CriticalAbsorb},
      {"合击伤害吸收 +", S.ComboAbsorb},
  };
  Second.clear();
  for (const auto& [label, value] : rows) Second += std::string(label) + n(value) + "$00FAFAFA" + "\\";
}

TDButton* TJewelryZodiacWindows::Add(const std::string& Name, TDControl* Parent, int32_t Tag) {
  auto b = std::make_unique<TDButton>();
  b->Name = Name;
  b->Tag = Tag;
  b->SetDParent(Parent);
  TDButton* p = b.get();
  // The vector may grow and move its unique_ptrs, but the buttons themselves stay put, so the raw
  // pointers kept in Owners remain valid.
  owned_.push_back(std::move(b));
  return p;
}

TJewelryZodiacWindows::TJewelryZodiacWindows(TFrmDlg& Form, IBarOverlay& Overlay) : overlay_(Overlay) {
  for (int o = 0; o < 3; ++o) Build(Form, o);
}

void TJewelryZodiacWindows::Build(TFrmDlg& Form, int Owner) {
  TOwnerWindows& w = Owners[Owner];
  const std::string sfx = kSuffix[Owner];
  // Viewed slots are tagged from 0 and the others from 1; SlotItem checks for exactly these
  // ranges, so both places must change together.
  const int tagBase = Owner == Viewed ? 0 : 1;
  auto paintWindow = [](TDControl* c, TDXTexture* s) {
    DrawPic(s, c->ImageLibrary, c->ImageIndex, c->ParentToScreenX(c->GLeft), c->ParentToScreenY(c->GTop));
  };

  w.Jewelry = std::make_unique<TDWindow>();
  w.Jewelry->Name = "DJewelryWin" + sfx;
  w.Jewelry->Caption = "首饰盒";
  w.Jewelry->Floating = true;
  w.Jewelry->Visible = false;
  w.Jewelry->SetDParent(&Form.DBackground);
  // The viewed box keeps the default picture.
  if (Owner != Viewed) w.Jewelry->OnDirectPaint = paintWindow;
  w.JewelryClose = Add(Owner == Player ? "DJewelryWinClose" : "DJewelryWinClose" + sfx, w.Jewelry.get(), 0);
  // The caption has to be set before BindPropertyButton, which recognises a close button by "X"
  // and otherwise replaces its painter.
  w.JewelryClose->Caption = "X";
  Form.BindButton(*w.JewelryClose, TFrmDlg::TButtonPainter::Select1);
  BindPropertyButton(*w.JewelryClose, Owner, false);
  constexpr int kJewelX[3] = {45, 88, 131}, kJewelY[2] = {80, 118};
  for (int i = 0; i < 6; ++i) {
    TDButton* b = Add("DJewelryWin" + sfx + std::to_string(i + 1), w.Jewelry.get(), i + tagBase);
    // Fills row by row: i = 4 lands in column 1 of row 1, at (88, 118).
    b->GLeft = kJewelX[i % 3], b->GTop = kJewelY[i / 3], b->GWidth = 34, b->GHeight = 31;
    b->OnDirectPaint = [this, Owner](TDControl* c, TDXTexture* s) { SlotDirectPaint(c, s, Owner, false); };
    b->OnMouseMove = [this, Owner](TDControl* c, TShiftState, int, int) { SlotMouseMove(c, Owner, false); };
    if (Owner != Viewed) b->OnClick = [this, Owner](TDControl* c, int, int) { SlotClick(Owner, false, c->Tag); };
    w.JewelrySlots[i] = b;
  }

  w.Zodiac = std::make_unique<TDWindow>();
  w.Zodiac->Name = "DAnimalWin" + sfx;
  w.Zodiac->Caption = "生肖界面";
  w.Zodiac->Floating = true;
  w.Zodiac->Visible = false;
  w.Zodiac->SetDParent(&Form.DBackground);
  w.Zodiac->OnDirectPaint = paintWindow;
  w.Zodiac->OnMouseMove = [this, Owner](TDControl* c, TShiftState, int X, int Y) {
    // The mouse position arrives in the parent's space; subtracting the window's corner gives the
    // window-relative point ZodiacMouseMove tests.
    ZodiacMouseMove(Owner, X - c->GLeft, Y - c->GTop);
  };
  w.ZodiacClose = Add(Owner == Player ? "DAnimalWinClose" : "DAnimalWinClose" + sfx, w.Zodiac.get(), 0);
  w.ZodiacClose->Caption = "X";
  Form.BindButton(*w.ZodiacClose, TFrmDlg::TButtonPainter::Select1);
  BindPropertyButton(*w.ZodiacClose, Owner, true);
  constexpr int kZodX[4] = {45, 93, 141, 189}, kZodY[3] = {109, 157, 205};
  for (int i = 0; i < 12; ++i) {
    TDButton* b = Add("DAnimalWin" + sfx + std::to_string(i + 1), w.Zodiac.get(), i + tagBase);
    // Four columns by three rows: i = 5 lands at (93, 157).
    b->GLeft = kZodX[i % 4], b->GTop = kZodY[i / 4], b->GWidth = 34, b->GHeight = 31;
    b->OnDirectPaint = [this, Owner](TDControl* c, TDXTexture* s) { SlotDirectPaint(c, s, Owner, true); };
    b->OnMouseMove = [this, Owner](TDControl* c, TShiftState, int, int) { SlotMouseMove(c, Owner, true); };
    if (Owner != Viewed) b->OnClick = [this, Owner](TDControl* c, int, int) { SlotClick(Owner, true, c->Tag); };
    w.ZodiacSlots[i] = b;
  }
}

TJewelryZodiacWindows::~TJewelryZodiacWindows() {
  // Buttons leave their windows and are freed while those windows still exist; only then are the
  // windows taken off the form's background.
  for (auto it = owned_.rbegin(); it != owned_.rend(); ++it) (*it)->DetachFromParent();
  owned_.clear();
  for (TOwnerWindows& w : Owners) {
    if (w.Jewelry) w.Jewelry->DetachFromParent();
    if (w.Zodiac) w.Zodiac->DetachFromParent();
  }
}

// The handlers keep a pointer to this object, so a button owned by another window must not be
// clicked or painted after this object is destroyed.
void TJewelryZodiacWindows::BindPropertyButton(TDButton& Button, int Owner, bool Zodiac) {
  Button.OnClick = [this, Owner, Zodiac](TDControl*, int, int) { Toggle(Owner, Zodiac); };
  // The close buttons keep their own painter.
  if (Button.Caption != "X")
    Button.OnDirectPaint = [this, Zodiac](TDControl* c, TDXTexture* s) { PropertyDirectPaint(c, s, Zodiac); };
}

void TJewelryZodiacWindows::Toggle(int Owner, bool Zodiac) {
  if (!ConfigByte(Zodiac ? 37 : 38)) return;
  TDWindow* w = Zodiac ? Owners[Owner].Zodiac.get() : Owners[Owner].Jewelry.get();
  w->SetVisible(!w->Visible);
}

void TJewelryZodiacWindows::PropertyDirectPaint(TDControl* Sender, TDXTexture* Surface, bool Zodiac) {
  if (!ConfigByte(Zodiac ? 37 : 38)) return;
  const bool pressed = static_cast<TDButton*>(Sender)->Pressed;
  // The pressed picture is expected directly after the normal one in the same library.
  DrawPic(Surface, Sender->ImageLibrary, Sender->ImageIndex + (pressed ? 1 : 0), Sender->ParentToScreenX(Sender->GLeft),
          Sender->ParentToScreenY(Sender->GTop));
}

// Maps a tag to the live record, not a copy, so SlotClick moves items by writing through the
// result.
TGameItem* TJewelryZodiacWindows::SlotItem(int Owner, bool Zodiac, int32_t Tag) {
  switch (Owner) {
    case Player:
      if (Zodiac) return Tag >= 1 && Tag <= 12 ? &ZodiacItems[Tag - 1] : nullptr;
      return Tag >= 1 && Tag <= 6 ? &JewelryItems[Tag - 1] : nullptr;
    case Hero:
      if (Zodiac) return Tag >= 1 && Tag <= 12 ? &HeroZodiacItems[Tag - 1] : nullptr;
      return Tag >= 1 && Tag <= 6 ? &HeroJewelryItems[Tag - 1] : nullptr;
    case Viewed:
      if (Zodiac) return Tag >= 0 && Tag <= 11 ? &ViewedPlayer.Zodiac[Tag] : nullptr;
      return Tag >= 0 && Tag <= 5 ? &ViewedPlayer.Jewelry[Tag] : nullptr;
    default:
      return nullptr;
  }
}

// A click either sends a held bag item as an equip request, puts a held item back into this
// window, or picks up the slot's item. The slot is coded as base + Tag, giving 101 to 112 for the
// zodiac and 121 to 126 for the jewelry box; the negated code is the held item's source, which
// keeps it apart from bag sources of 0 and up.
void TJewelryZodiacWindows::SlotClick(int Owner, bool Zodiac, int32_t Tag) {
  if (Owner == Viewed) return;
  const bool hero = Owner == Hero;
  if (!(hero ? HeroActor : PlayerActor)) return;
  TGameItem* slot = SlotItem(Owner, Zodiac, Tag);
  if (!slot) return;
  const int base = Zodiac ? 100 : 120;
  const int count = Zodiac ? 12 : 6;
  bool& holding = hero ? HeroHoldingItem : HoldingItem;
  int32_t& source = hero ? HeroHeldItemSource : HeldItemSource;
  TGameItem& held = hero ? HeroHeldItem : HeldItem;
  TWaitingItem& waiting = hero ? HeroWaitingItem : WaitingItem;
  // Nothing is put down while an earlier request still occupies the waiting item, since its copy
  // would be overwritten. Sources -97 and -98 are not handled here and end at the pick-up test
  // below, because the hand is full.
  if (holding && source != -97 && source != -98 && !ItemIsEmpty(held) && ItemIsEmpty(waiting.Item)) {
    if (source >= 0) {
      // A bag item: the server decides whether it fits the slot.
      ItemClickSound(held.Def);
      // The copy must be taken before the hand is emptied; the slot itself is left unchanged until
      // the answer.
      waiting = TWaitingItem{base + Tag, held};
      if (CharacterRequestsHost) {
        const uint8_t code = static_cast<uint8_t>(base + Tag);
        if (hero)
          CharacterRequestsHost->SendHeroTakeOnItem(code, held.MakeIndex, ItemName(held));
        else
          CharacterRequestsHost->SendTakeOnItem(code, held.MakeIndex, ItemName(held));
      }
      EmptyItem(held);
      // Only sources of this very window pass: an item held from jewelry slot 3 has source -123
      // and stays in the hand when a zodiac slot is clicked.
      holding = false;
    } else if (source <= -(base + 1) && source >= -(base + count)) {
      // An item of this window goes back to its own slot, whichever is clicked.
      ItemClickSound(held.Def);
      *SlotItem(Owner, Zodiac, -source - base) = held;
      EmptyItem(held);
      holding = false;
    }
    return;
  }
  // Both hands must be free, the player's and the hero's, while the held and waiting records are
  // checked only for the slot's owner.
  if (HoldingItem || HeroHoldingItem || !ItemIsEmpty(held) || !ItemIsEmpty(waiting.Item) || ItemIsEmpty(*slot)) return;
  ItemClickSound(slot->Def);
  // The source is what later lets the item return to this slot. Picking up sends no request, and
  // the copy has to precede emptying the slot.
  source = -(base + Tag);
  held = *slot;
  EmptyItem(*slot);
  holding = true;
}

void TJewelryZodiacWindows::SlotDirectPaint(TDControl* Sender, TDXTexture* Surface, int Owner, bool Zodiac) {
  const TGameItem* item = SlotItem(Owner, Zodiac, Sender->Tag);
  if (!item || ItemIsEmpty(*item)) return;
  TDXTexture* icon = AsDXTexture(GetItemImage(item->Def.Look));
  if (!icon) return;
  // Centres the icon: one 28 wide in a 34 wide slot starts 3 pixels in, and a larger one overhangs
  // on both sides.
  const int x = Sender->ParentToScreenX(Sender->GLeft) + (Sender->GWidth - icon->Width) / 2;
  const int y = Sender->ParentToScreenY(Sender->GTop) + (Sender->GHeight - icon->Height) / 2;
  DrawImage(Surface, x, y, icon->GetClientRect(), icon, true);
  DrawSlotEffect(Surface, x, y, item->Def.GlowKind, item->Def.LockState);
}

void TJewelryZodiacWindows::SlotMouseMove(TDControl* Sender, int Owner, bool Zodiac) {
  overlay_.ClearHintText();
  const TGameItem* item = SlotItem(Owner, Zodiac, Sender->Tag);
  if (!item) return;
  TGameItem& hint = Owner == Hero ? HeroHintItem : HintItem;
  // BuildItemHint is not passed the item, so the globals are filled before the call. An empty slot
  // is copied as well, which replaces the item hovered before.
  MouseItem = *item;
  hint = *item;
  std::string title, t2, t3, t4, t5;
  bool usable = true;
  // The hint code numbers owners differently from TOwner: player 0 becomes 1, viewed 1 becomes 3
  // and hero 2 stays 2.
  BuildItemHint(title, t2, t3, t4, t5, usable, Owner == Player ? 1 : Owner == Hero ? 2 : 3);
  if (!title.empty()) {
    // Zero durability takes precedence over the usable check.
    const uint32_t color = item->Dura == 0 ? Rgb(255, 21, 21) : usable ? kWhite : kRed;
    // Sockets raise the hint kind only for the listed wearable kinds: 3 sockets give 5, none gives
    // 2.
    const int kind = item->Def.Sockets != 0 && WearableBelow100(item->Def.Kind) ? 2 + item->Def.Sockets : 2;
    const TDWindow* w = Zodiac ? Owners[Owner].Zodiac.get() : Owners[Owner].Jewelry.get();
    const int wx = w->ParentToScreenX(w->GLeft), wy = w->ParentToScreenY(w->GTop);
    const int x = wx < GameScreenHeight / 2 - 20 ? wx + 245 : wx - 135;
    overlay_.ShowHintText(x, wy + 150, title + t2 + "\\" + t3 + "\\" + t4 + "\\" + t5, color, false, kind);
  }
  // The hint record is only needed while the text is built; MouseItem keeps the hovered item.
  EmptyItem(hint);
}

void TJewelryZodiacWindows::ZodiacMouseMove(int Owner, int X, int Y) {
  overlay_.ClearHintText();  // the totals go when the mouse leaves the header
  // The header area is inclusive at its edges, from (70, 38) to (190, 68) within the window.
  if (X < 70 || X > 190 || Y < 38 || Y > 68) return;
  // A viewed player's totals are already held as stats, while the player's and the hero's are
  // unpacked from their 60-byte blocks at each move.
  const TZodiacBoxStats stats = Owner == Viewed ? ViewedPlayer.ZodiacBox : ZodiacBoxOf(BoxBlock(Owner));
  std::string main, second;
  ZodiacBoxHintTexts(stats, main, second);
  const TDWindow* w = Owners[Owner].Zodiac.get();
  const int left = w->ParentToScreenX(w->GLeft), top = w->ParentToScreenY(w->GTop);
  overlay_.ShowHintText(left + w->GWidth - 8, top + 30, main, kWhite, false, 88);
  overlay_.ShowSecondHint(left - 140, top + 30, second, 0xFFFFFF);
}
