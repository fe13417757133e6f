/*
 * Builds one state window, for the player or the hero, and runs its pages. The constructor creates
 * the controls, ties their events to member functions and ends with RefreshPage, which shows the
 * controls of the page in Side.Page. Tab clicks, the equipment/fashion switch and Toggle change
 * the state and call RefreshPage again. Drawing starts in WinDirectPaint, which paints the
 * background, passes on to the painter for the page and adds the name and titles on top; the skill
 * rows paint themselves through their own handlers. Both kinds of window share this code and
 * differ through Side.
 */
#include "client/windows/character/state_window.h"

#include <span>
#include <string>

#include "client/engine/dx_image_texture.h"
#include "client/engine/dx_texture.h"
#include "client/engine/effect_drawing.h"
#include "client/state/library_table.h"
#include "client/state/name_tables.h"
#include "client/state/screen_globals.h"
#include "client/state/server_config.h"
#include "client/state/state_helpers.h"
#include "client/state/state_item_image.h"
#include "client/state/equip_effect_drawing.h"
#include "client/state/library_lookups.h"
#include "client/windows/bar_overlay.h"
#include "client/windows/character/character_requests.h"
#include "client/windows/character/character_state.h"
#include "client/windows/character/state_drawing.h"
#include "client/windows/frm_dlg.h"
#include "client/world/actor.h"

// May be null, for instance when there is no hero. WinDirectPaint checks this once, and the page
// painters it calls rely on that check.
TActor* TStateSide::Actor() const { return Hero ? HeroActor : PlayerActor; }

TStateSide PlayerSide() {
  // The values are matched to the members of TStateSide by position alone. Neighbours such as
  // AttrSubPage, MagicPage and InnerForcePage have the same type, so a swapped pair would still
  // compile.
  return TStateSide{false,          StatePage,        StateFashionView, AttrSubPage,     MagicPage,
                    InnerForcePage, MagicTopIndex,    EquipItems,       FashionItems,    EquipEffectAnims,
                    HoldingItem,    HeldItemSource,   HeldItem,         WaitingItem,     AutoEquipping,
                    HintItem,       MagicList,        InnerForceMagics, EnergyStone,     EnergyStoneMagicId,
                    EnergyStoneTick, RebirthActive,   SkillFButtonsOn,  RebirthLevel,    FashionShown};
}

namespace {

// The position is the slot number: it becomes the button's Tag, its index in Slots and the index
// into the item arrays. DrawFigure relies on 0 for the dress, 1 for the weapon, and 4 and 13 for
// headgear. kHeroSlots must keep the same order.
const char* const kPlayerSlots[14] = {"DSWDress",    "DSWWeapon", "DSWLight",  "DSWNecklace", "DSWHelmet",
                                      "DSWArmRingL", "DSWArmRingR", "DSWRingL", "DSWRingR",   "DSWBujuk",
                                      "DSWBelt",     "DSWBoots",  "DSWCharm",  "DSWHelmetL"};
const char* const kHeroSlots[14] = {"DSHDress",    "DSHWeapon", "DSHLight", "DSHNecklace", "DSHHelmet",
                                    "DSHArmRingL", "DSHArmRingR", "DSHRingL", "DSHRingR",   "DSHBujuk",
                                    "DSHBelt",     "DSHBoots",  "DSHCharm", "DSHHelmetL"};
// Indexed by page number; the hero window uses only the first five.
const char* const kTabTexts[6] = {"装备", "状态", "属性", "技能", "天赋", "灵兽"};

// Reads a switch from ServerConfig by its byte offset, so the offset must lie inside the struct,
// and moving a member there changes what the callers test.
bool ConfigByte(int Offset) { return reinterpret_cast<const uint8_t*>(&ServerConfig)[Offset] != 0; }

std::string Num(int64_t V) { return std::to_string(V); }

}  // namespace

// owned_ keeps the button alive until the destructor; the returned pointer is for use only and
// must not be deleted. It is taken before the move, which empties b.
TDButton* TStateWindow::Add(const std::string& Name, TDControl* Parent, int32_t Tag) {
  auto b = std::make_unique<TDButton>();
  b->Name = Name;
  b->Tag = Tag;
  b->SetDParent(Parent);
  TDButton* p = b.get();
  owned_.push_back(std::move(b));
  return p;
}

TStateWindow::TStateWindow(TFrmDlg& Form, bool Hero, IBarOverlay& Overlay)
    : Side(Hero ? HeroSide() : PlayerSide()), form_(Form), overlay_(Overlay) {
  Win = std::make_unique<TDWindow>();
  Win->Name = Hero ? "DStateHero" : "DStateWin";
  Win->Caption = Hero ? "英雄装备栏" : "DStateWindow";
  Win->Floating = true;
  Win->Visible = false;
  Win->SetDParent(&Form.DBackground);
  TDWindow* w = Win.get();
  // The handlers capture this, so the object has to stay at the same address for as long as its
  // controls can receive events.
  w->OnDirectPaint = [this](TDControl*, TDXTexture* s) { WinDirectPaint(s); };
  w->OnClick = [this](TDControl*, int X, int Y) { FigureClick(X, Y); };
  w->OnMouseMove = [this](TDControl*, TShiftState, int X, int Y) { FigureMouseMove(X, Y); };
  w->OnMouseDown = [this](TDControl*, TMouseButton B, TShiftState S, int X, int Y) { FigureMouseDown(B, S, X, Y); };

  Close = Add(Hero ? "DCloseHeroState" : "DCloseState", w, 0);
  Close->Caption = "X";
  Form.BindButton(*Close, TFrmDlg::TButtonPainter::Select1);
  Close->OnClick = [this](TDControl*, int, int) { Win->SetVisible(false); };

  // Only the player has the sixth tab, the beast page. Each tab's Tag is the page number TabClick
  // stores.
  const int tabs = Hero ? 5 : 6;
  for (int i = 0; i < tabs; ++i) {
    TDButton* t = Add(Hero ? "DStatePageHero" + Num(i + 1) : "DStatePage" + Num(i + 1), w, i);
    t->Caption = t->Hint = kTabTexts[i];
    Form.BindButton(*t, TFrmDlg::TButtonPainter::Select1);
    // Set after BindButton, so that this handler is the one that stays.
    t->OnDirectPaint = [this](TDControl* c, TDXTexture* s) { TabDirectPaint(c, s); };
    t->OnClick = [this](TDControl* c, int, int) { TabClick(c); };
    Tabs.push_back(t);
  }
  PageEx = Add(Hero ? "DStatePageHeroEx" : "DStatePageEx", w, 0);
  PageEx->Caption = "装备时装";
  PageEx->Hint = "装备";
  Form.BindButton(*PageEx, TFrmDlg::TButtonPainter::Select1);
  PageEx->OnDirectPaint = [this](TDControl*, TDXTexture* s) { PageExDirectPaint(s); };
  PageEx->OnClick = [this](TDControl*, int X, int Y) { PageExClick(X, Y); };
  Fashion = Add(Hero ? "DSHFashion" : "DSFashion", w, 14);
  Fashion->Caption = Fashion->Hint = "外显时装";
  Fashion->OnDirectPaint = [this](TDControl*, TDXTexture* s) { FashionDirectPaint(s); };
  Fashion->OnClick = [this](TDControl*, int, int) { FashionClick(); };
  const char* props[3] = {"DClickProperties", "DClickProperties1", "DClickProperties2"};
  const char* heroProps[3] = {"DClickPropertiesHero", "DClickPropertiesyx1", "DClickPropertiesyx2"};
  for (int i = 0; i < 3; ++i) {
    ClickProps[i] = Add(Hero ? heroProps[i] : props[i], w, 0);
    ClickProps[i]->Caption = ClickProps[i]->Hint = "点击";
    Form.BindButton(*ClickProps[i], TFrmDlg::TButtonPainter::Select1);
  }

  for (int i = 0; i < 14; ++i) {
    TDButton* s = Add(Hero ? kHeroSlots[i] : kPlayerSlots[i], w, i);
    s->OnDirectPaint = [this](TDControl* c, TDXTexture* d) { SlotDirectPaint(c, d); };
    s->OnClick = [this](TDControl* c, int, int) { SlotClick(c); };
    s->OnMouseMove = [this](TDControl* c, TShiftState, int, int) { SlotMouseMove(c); };
    Slots[i] = s;
  }
  Slots[1]->OnMouseDown = [this](TDControl*, TMouseButton B, TShiftState S, int, int) { WeaponMouseDown(B, S); };
  Slots[9]->OnMouseDown = [this](TDControl*, TMouseButton B, TShiftState, int, int) { BujukMouseDown(B); };
  // BeastSlot exists only in the player's window, which is why its other uses test it for null.
  if (!Hero) {
    Slots[7]->OnDblClick = [this](TDControl* c) { RingDblClick(c); };
    Slots[8]->OnDblClick = [this](TDControl* c) { RingDblClick(c); };
    BeastSlot = Add("DSWTHAND", w, 14);
    BeastSlot->OnDirectPaint = [this](TDControl*, TDXTexture* s) { BeastDirectPaint(s); };
    BeastSlot->OnClick = [this](TDControl*, int, int) { BeastClick(); };
    BeastSlot->OnMouseMove = [this](TDControl*, TShiftState, int, int) { BeastMouseMove(); };
  }

  // The Tag i is the row within a page. The skill handlers add it to the page's first entry, so
  // the three controls of a row must share it.
  for (int i = 0; i < 5; ++i) {
    Mags[i] = Add((Hero ? "DStMagHero" : "DStMag") + Num(i + 1), w, i);
    Mags[i]->OnDirectPaint = [this](TDControl* c, TDXTexture* s) { MagDirectPaint(c, s); };
    Mags[i]->OnClick = [this](TDControl* c, int, int) { MagClick(c); };
    Mags[i]->OnMouseMove = [this](TDControl* c, TShiftState, int, int) { MagMouseMove(c); };
    Form.BindButton(*Mags[i], TFrmDlg::TButtonPainter::Select1);
    // Assigned again because BindButton was called in between; the skill icon has to keep its own
    // painter.
    Mags[i]->OnDirectPaint = [this](TDControl* c, TDXTexture* s) { MagDirectPaint(c, s); };
    ExpBars[i] = Add((Hero ? "DHeroExp" : "DStateExp") + Num(i + 1), w, i);
    ExpBars[i]->OnDirectPaint = [this](TDControl* c, TDXTexture* s) { ExpDirectPaint(c, s); };
    ExpBars[i]->OnMouseMove = [this](TDControl* c, TShiftState, int, int) { ExpMouseMove(c); };
    RowButtons[i] = Add((Hero ? "DHeroF" : "DStateF") + Num(i + 1), w, i);
    Form.BindButton(*RowButtons[i], TFrmDlg::TButtonPainter::Select1);
    RowButtons[i]->OnDirectPaint = [this](TDControl* c, TDXTexture* s) { RowDirectPaint(c, s); };
    RowButtons[i]->OnClick = [this](TDControl* c, int, int) { RowClick(c); };
  }
  PageUp = Add(Hero ? "DSHPageUp" : "DStPageUp", w, 0);
  PageDown = Add(Hero ? "DSHPageDown" : "DStPageDown", w, 1);
  // Both buttons share one handler, which tells them apart by comparing Sender with PageUp.
  for (TDButton* b : {PageUp, PageDown}) {
    Form.BindButton(*b, TFrmDlg::TButtonPainter::Select1);
    b->OnClick = [this](TDControl* c, int, int) { PageButtonClick(c); };
  }
  // Has to come last: it positions and hides every control without null checks, so all of them
  // must exist by now.
  RefreshPage();
}

// Children are detached in reverse order of creation and freed while the window still exists; the
// window, as their parent, goes last.
TStateWindow::~TStateWindow() {
  for (auto it = owned_.rbegin(); it != owned_.rend(); ++it) (*it)->DetachFromParent();
  owned_.clear();
  if (Win) Win->DetachFromParent();
}

void TStateWindow::Toggle() {
  // Without a hero the call does nothing, so it neither opens nor closes the hero's window.
  if (Side.Hero && !HeroActor) return;
  Win->SetVisible(!Win->Visible);
  RefreshPage();
}

// Lays out the skill rows, hides all page controls and then shows those of the current page. It
// also resets that page's counter, so switching tabs or toggling the window returns to the first
// sub-page.
void TStateWindow::RefreshPage() {
  constexpr int kIconY[5] = {105, 147, 189, 231, 273};
  constexpr int kRowY[5] = {103, 145, 187, 229, 271};
  constexpr int kExpY[5] = {124, 166, 208, 250, 292};
  // Only the skill page is reordered. Icon 4, the stone's cell, then gets y 105, and icons 0 to 3
  // move down to 147, 189, 231 and 273; buttons and bars follow with the same row.
  const bool stoneTop = EnergyStoneSlotOn && Side.Page == 3;
  for (int i = 0; i < 5; ++i) {
    // With the stone slot on, the fifth row moves to the top.
    const int row = stoneTop ? (i == 4 ? 0 : i + 1) : i;
    Mags[i]->GLeft = 28, Mags[i]->GTop = kIconY[row], Mags[i]->GWidth = 31, Mags[i]->GHeight = 33;
    RowButtons[i]->GLeft = 218, RowButtons[i]->GTop = kRowY[row];
    ExpBars[i]->GLeft = 144, ExpBars[i]->GTop = kExpY[row];
  }
  overlay_.ClearHintText();
  // Hiding everything first means each case below lists only what its page needs.
  for (TDButton* b : Slots) b->SetVisible(false);
  for (int i = 0; i < 5; ++i) {
    Mags[i]->SetVisible(false);
    ExpBars[i]->SetVisible(false);
    RowButtons[i]->SetVisible(false);
  }
  for (TDButton* b : {PageUp, PageDown, PageEx, Fashion}) b->SetVisible(false);
  for (TDButton* b : ClickProps) b->SetVisible(false);
  auto setRowPicture = [this](THGImages* Lib, int Index) {
    for (TDButton* b : RowButtons) b->SetImage(Lib, Index);
  };
  switch (Side.Page) {
    case 0:
      if (Side.FashionView == 0) {
        ClickProps[0]->SetVisible(ConfigByte(43));
        ClickProps[1]->SetVisible(true);
        ClickProps[2]->SetVisible(true);
      } else {
        Fashion->SetVisible(true);
      }
      PageEx->SetVisible(true);
      // The slots serve both views, since Items() chooses which array they show.
      for (TDButton* b : Slots) b->SetVisible(true);
      break;
    case 2:
      PageUp->SetVisible(true);
      PageDown->SetVisible(true);
      Side.AttrSubPage = 0;
      break;
    case 3:
      for (int i = 0; i < 5; ++i) {
        ExpBars[i]->SetVisible(true);
        RowButtons[i]->SetVisible(Side.SkillButtonsOn);
        Mags[i]->SetVisible(true);
      }
      PageUp->SetVisible(true);
      PageDown->SetVisible(true);
      Side.MagicPage = 0;
      // The base picture that RowDirectPaint offsets for its disabled, pressed and waiting looks.
      // The stone mode has its own set because it needs more states.
      setRowPicture(PrgLib(), EnergyStoneSlotOn ? 1221 : 739);
      break;
    case 4:
      // Talents have no training bars, so ExpDirectPaint does not run here and DrawTalentPage sets
      // MagicTopIndex instead.
      for (int i = 0; i < 5; ++i) {
        RowButtons[i]->SetVisible(Side.RebirthActive);
        Mags[i]->SetVisible(true);
      }
      PageUp->SetVisible(true);
      PageDown->SetVisible(true);
      Side.InnerForcePage = 0;
      setRowPicture(UiLib(), 115);
      break;
    default:
      break;
  }
}

void TStateWindow::TabClick(TDControl* Sender) {
  const int page = Sender->Tag;
  // The tab still exists when the beast page is switched off and merely goes unpainted, so the
  // click needs the same test as TabDirectPaint.
  if (page == 5 && !ConfigByte(36)) return;
  if (page < 0 || page > 5) return;
  // The page must be stored first, because RefreshPage reads it.
  Side.Page = page;
  RefreshPage();
}

void TStateWindow::TabDirectPaint(TDControl* Sender, TDXTexture* Surface) {
  if (Sender->Tag == 5 && !ConfigByte(36)) return;
  DrawPageTab(Surface, *Sender, Sender->Tag == Side.Page);
}

void TStateWindow::PageExClick(int, int Y) {
  if (!ConfigByte(39)) return;
  // Y is in the window's coordinates: upper half the equipment, lower half the fashion view.
  const int view = (Y - PageEx->GTop) / 46;
  // 50 pixels below the button's top gives 50 / 46 = 1, the fashion view; anything from 0 to 45
  // gives 0. Larger quotients also count as 1.
  Side.FashionView = view <= 0 ? 0 : 1;
  RefreshPage();
}

void TStateWindow::PageExDirectPaint(TDXTexture* Surface) {
  if (!ConfigByte(39)) return;
  const int x = PageEx->ParentToScreenX(PageEx->GLeft);
  const int y = PageEx->ParentToScreenY(PageEx->GTop);
  if (Side.FashionView == 1)
    DrawPic(Surface, PageEx->ImageLibrary, PageEx->ImageIndex + 1, x, y + 1);
  else
    DrawPic(Surface, PageEx->ImageLibrary, PageEx->ImageIndex, x, y);
}

// Only sends the request. FashionShown is not touched, so the button's picture does not change
// from the click alone.
void TStateWindow::FashionClick() {
  if (CharacterRequestsHost)
    CharacterRequestsHost->SendItemRequest(character_ident::CS_FASHION_SHOW, Side.Owner(), 0,
                                           ItemName(WaitingItem.Item));
}

void TStateWindow::FashionDirectPaint(TDXTexture* Surface) {
  const int x = Fashion->ParentToScreenX(Fashion->GLeft);
  const int y = Fashion->ParentToScreenY(Fashion->GTop);
  // Four pictures in a row: 0 and 1 are normal and pressed while the fashion is not shown, 2 and 3
  // the same while it is. Shown and pressed therefore gives + 3.
  const int base = Fashion->ImageIndex + (Side.FashionShown ? 2 : 0);
  if (Fashion->Pressed)
    DrawPic(Surface, Fashion->ImageLibrary, base + 1, x, y + 1);
  else
    DrawPic(Surface, Fashion->ImageLibrary, base, x, y);
}

void TStateWindow::WinDirectPaint(TDXTexture* Surface) {
  TActor* actor = Side.Actor();
  if (!actor) return;
  const int X = Win->ParentToScreenX(Win->GLeft);
  const int Y = Win->ParentToScreenY(Win->GTop);
  DrawPic(Surface, Win->ImageLibrary, Win->ImageIndex, X, Y);
  // Hidden at the start of each paint; DrawBeastPage turns it on again when the beast has a slot,
  // so it disappears as soon as another page is drawn.
  if (BeastSlot) BeastSlot->SetVisible(false);
  switch (Side.Page) {
    case 0: DrawFigure(Surface, X, Y); break;
    case 1: DrawStatusPage(Surface, X, Y); break;
    case 2: DrawAttributePage(Surface, X, Y); break;
    case 3:
      // The skill page has no painter of its own, as icons, bars and buttons draw themselves. This
      // line sets the stone's row apart from the skills below it.
      if (EnergyStoneSlotOn) Line(Surface, X + 25, Y + 143, X + 275, Y + 143, Rgb(121, 121, 121));
      break;
    case 4: DrawTalentPage(Surface, X, Y); break;
    case 5:
      if (!Side.Hero) DrawBeastPage(Surface, X, Y);
      break;
  }
  // The name, centred on its own width, and the title before it.
  const std::string& name = actor->Name;
  const int w = TextWidth(name);
  TextPlain(Surface, X + 147 - w / 2, Y + 36, name, Side.Hero ? kWhite : actor->NameColour);
  if (Side.RebirthActive) {
    const int lib = actor->TitleByte;
    // A TitleByte below 11 takes the picture from PrgLib; from 11 on it selects another library,
    // 11 becoming kind 1 and 12 kind 2.
    IImageTexture* title = lib < 11 ? GetLibImage(PrgLib(), actor->TitleKind) : GetKindLibImage(lib - 10, actor->TitleKind);
    DrawTex(Surface, title, X + 130 - w / 2, Y + 36);
  }
  if (!Side.Hero) {
    const int w2 = TextWidth(MyGuildName + MyGuildRankName);
    TextPlain(Surface, X + 143 - w2 / 2, Y + 51, MyGuildName + " " + MyGuildRankName, kSilver);
  }
  // Three optional pictures 20 pixels apart; 0 means none, and the gap is not closed up.
  if (actor->WindowValue1 != 0) DrawPic(Surface, PrgLib(), actor->WindowValue1, X + 125, Y + 16);
  if (actor->WindowValue2 != 0) DrawPic(Surface, PrgLib(), actor->WindowValue2, X + 145, Y + 16);
  if (actor->WindowValue3 != 0) DrawPic(Surface, UiLib(), actor->WindowValue3, X + 165, Y + 16);
}

// Both arrays use the same slot numbers, so callers can index the result without knowing which
// view is open.
TGameItem* TStateWindow::Items() { return Side.FashionView == 1 ? Side.Fashion : Side.Equip; }

// Paints back to front: body, dress, weapon, hair, headgear. Changing the order changes what
// covers what.
void TStateWindow::DrawFigure(TDXTexture* Surface, int X, int Y) {
  TActor* a = Side.Actor();
  const bool fashion = Side.FashionView == 1;
  TGameItem* items = Items();
  DrawPic(Surface, UiLib(), (Side.Hero ? 2446 : 2442) + (a->Sex == 1 ? 1 : 0), X + 15, Y + 90, false);
  // One anchor for all worn layers; weapon, hair and headgear add the offsets px and py that come
  // with their pictures.
  const int ox = X + 57, oy = Y + 156;
  // Passed to the item effect functions as their way to draw, so glows are blended over the figure
  // instead of replacing its pixels.
  auto additive = [Surface](IImageTexture* t, int32_t x, int32_t y) {
    if (TDXTexture* p = AsDXTexture(t)) DrawBlend(Surface, x, y, p, true);
  };
  if (!ItemIsEmpty(items[0])) {
    // The fashion view passes 0, so the actor's dress effect shows only over real equipment; the
    // weapon does the same below.
    DrawDressEffect(Surface, ox, oy, items[0].Def.Look, fashion ? 0 : a->DressEffect);
    DrawItemEffect(additive, ox, oy, items[0], Side.Anims[0], a->Sex);
  }
  if (!ItemIsEmpty(items[1])) {
    int px = 0, py = 0;
    if (IImageTexture* t = GetStateItemImage(items[1].Def.Look, px, py)) DrawTex(Surface, t, ox + px, oy + py);
    DrawWeaponEffect(Surface, ox, oy, items[1].Def.Look, fashion ? 0 : a->WeaponEffect, a->Job);
    DrawItemEffectVariant(additive, ox, oy, items[1], Side.Anims[1], a->Sex, a->WeaponEffect);
  }
  // The index of the last picture in a block, 888 pictures long for job 3 and 600 otherwise. Sex 1
  // with Hair 2 gives 2 * 600 - 1 = 1199; Sex 1 with Hair 0 gives -1, and the test below then
  // draws no hair.
  int hair = 0;
  if (a->Job == 3)
    hair = a->Sex == 1 ? a->Hair * 888 - 1 : (a->Hair + 1) * 888 - 1;
  else
    hair = a->Sex == 1 ? a->Hair * 600 - 1 : (a->Hair + 1) * 600 - 1;
  if (hair > 0) {
    int px = 0, py = 0;
    // Must use the same job test as the index above, since the block sizes belong to these
    // libraries.
    THGImages* lib = Libraries[a->Job == 3 ? LibraryId::hair_ck : LibraryId::Hair2].get();
    if (IImageTexture* t = lib ? GetLibImageXY(lib, hair, px, py) : nullptr) DrawTex(Surface, t, ox + px, oy + py);
  }
  // Only one head item is drawn: slot 13 takes precedence over the helmet in slot 4.
  const TGameItem* head = !ItemIsEmpty(items[13]) ? &items[13] : !ItemIsEmpty(items[4]) ? &items[4] : nullptr;
  if (head) {
    int look = head->Def.Look;
    if (head == &items[13] && (look == 1338 || look == 1339 || look == 1340)) look = 0;
    int px = 0, py = 0;
    if (IImageTexture* t = GetStateItemImage(look, px, py)) DrawTex(Surface, t, ox + px, oy + py);
  }
}

void TStateWindow::DrawStatusPage(TDXTexture* Surface, int X, int Y) {
  TActor* a = Side.Actor();
  const TCharStats& s = a->Stats;
  constexpr int y0 = 98;
  // One line of the page: label in the left column, value in the right, both in the same colour.
  auto row = [&](int y, const std::string& label, const std::string& value, uint32_t color = kSilver) {
    TextBordered(Surface, X + 41, Y + y, label, color);
    TextBordered(Surface, X + 161, Y + y, value, color);
  };
  std::string text;
  GetJobName(a->Job, text);
  row(y0, "职业", text);
  FormatLevel(s.Level, text);
  row(y0 + 14, "等级", text);
  row(y0 + 28, "当前经验", Num(s.Exp));
  row(y0 + 42, "升级经验", Num(s.MaxExp));
  // This switch adds three rows, and the positions further down depend on it.
  const bool rebirthRows = ConfigByte(35);
  if (rebirthRows) {
    const uint8_t count = Side.Hero ? HeroRebirthCount : RebirthCount;
    std::string value;
    if (count > 0) {
      NumberToChinese(count, value);
      value += "转 ";
    }
    FormatLevel(Side.RebirthLevel, text);
    row(y0 + 61, "转生等级", value + text);
    // The cast to unsigned makes values with the top bit set print as large numbers instead of
    // negative ones.
    row(y0 + 75, "当前转生经验", Num(static_cast<uint32_t>(Side.Hero ? HeroRebirthExp : RebirthExp)));
    row(y0 + 89, "升级转生经验", Num(static_cast<uint32_t>(Side.Hero ? HeroRebirthNextExp : RebirthNextExp)));
  }
  // Start of the lower block: 98 + 14 * 8 = 210 with the rebirth rows, 98 + 14 * 5 = 168 without,
  // a shift of exactly three rows.
  const int b = y0 + 14 * (rebirthRows ? 8 : 5);
  auto pair = [](int64_t v, int64_t m) { return Num(v) + "/" + Num(m); };
  row(b - 4, "体力值", pair(s.HP, s.MaxHP));
  row(b + 10, "魔法值", pair(s.MP, s.MaxMP));
  // A load above its limit turns the row red; the two rows below follow the same rule.
  row(b + 24, "背包重量", pair(s.Weight, s.MaxWeight), s.MaxWeight < s.Weight ? kRed : kSilver);
  row(b + 38, "穿戴重量", pair(s.WearWeight, s.MaxWearWeight), s.MaxWearWeight < s.WearWeight ? kRed : kSilver);
  row(b + 52, "腕力", pair(s.HandWeight, s.MaxHandWeight), s.MaxHandWeight < s.HandWeight ? kRed : kSilver);
  const uint32_t sep = Rgb(79, 113, 113);
  if (!Side.Hero) {
    // The rows are not in storage order: they show entries 2, 3, 0 and 1.
    row(b + 72, DiamondName, Num(static_cast<uint32_t>(a->CurrencyValues[2])));
    row(b + 86, LingfuName, Num(static_cast<uint32_t>(a->CurrencyValues[3])));
    row(b + 100, YuanbaoName, Num(static_cast<uint32_t>(a->CurrencyValues[0])));
    row(b + 114, GamePointName, Num(static_cast<uint32_t>(a->CurrencyValues[1])));
    // Fixed heights that fit the row layout: the player's last line lies just above the currency
    // rows, 278 against b + 72 = 282, or 237 against 240. Moving rows means adjusting these. The
    // hero has no currency block and so one line fewer.
    static constexpr int kRebirthLines[] = {155, 203, 278}, kLines[] = {158, 237};
    for (int y : rebirthRows ? std::span<const int>(kRebirthLines) : std::span<const int>(kLines))
      Line(Surface, X + 30, Y + y, X + 260, Y + y, sep);
  } else {
    static constexpr int kRebirthLines[] = {155, 203}, kLines[] = {158};
    for (int y : rebirthRows ? std::span<const int>(kRebirthLines) : std::span<const int>(kLines))
      Line(Surface, X + 30, Y + y, X + 260, Y + y, sep);
  }
}

// Copies the stats into a neutral structure, so that DrawAttributeTable needs no actor. The Stat
// callback chooses between the hero's and the player's extra values.
void TStateWindow::DrawAttributePage(TDXTexture* Surface, int X, int Y) {
  TActor* a = Side.Actor();
  const TCharStats& s = a->Stats;
  TAttributeValues v;
  v.Dc = {s.DcLow, s.DcHigh}, v.Mc = {s.McLow, s.McHigh}, v.Sc = {s.ScLow, s.ScHigh}, v.Cc = {s.CcLow, s.CcHigh};
  v.Ac = {s.AcLow, s.AcHigh}, v.Mac = {s.MacLow, s.MacHigh};
  // Reads the value as a signed byte, so 0xFE shows as -2.
  v.AttackSpeed = static_cast<int8_t>(a->AttackSpeed);
  v.Stat = [this](TExtraStat e) { return Side.Hero ? HeroExtraStat(e) : PlayerExtraStat(e); };
  DrawAttributeTable(Surface, X, Y, Side.AttrSubPage, Side.Hero, v);
}

void DrawAttributeTable(TDXTexture* Surface, int X, int Y, int32_t SubPage, bool HeroOrder, const TAttributeValues& V) {
  constexpr int y0 = 95;
  constexpr uint32_t kBlue = Rgb(179, 217, 255);
  const auto& stat = V.Stat;
  auto fixed = [&](int lx, int vx, int y, const std::string& label, const std::string& value) {
    TextBordered(Surface, X + lx, Y + y, label, kWhite);
    TextBordered(Surface, X + vx, Y + y, value, kWhite);
  };
  // Values below 1 are drawn in silver and the rest in blue, label included, so active bonuses
  // stand out.
  auto valued = [&](int lx, int vx, int y, const std::string& label, int32_t v, const std::string& value) {
    const uint32_t c = v < 1 ? kSilver : kBlue;
    TextBordered(Surface, X + lx, Y + y, label, c);
    TextBordered(Surface, X + vx, Y + y, value, c);
  };
  auto plus = [&](int vx, int y, const std::string& label, TExtraStat e, const std::string& tail = "", int mul = 1) {
    // The colour follows the raw value, while mul only scales what is printed: a PoisonResist of 3
    // with mul 10 and tail "%" reads +30%.
    const int32_t v = stat(e);
    valued(152, vx, y, label, v, "+" + Num(static_cast<int64_t>(v) * mul) + tail);
  };
  auto range = [](std::pair<int32_t, int32_t> r) { return Num(r.first) + "-" + Num(r.second); };
  if (SubPage == 0) {
    fixed(33, 71, y0, "攻击", range(V.Dc));
    fixed(33, 71, y0 + 18, "魔法", range(V.Mc));
    fixed(33, 71, y0 + 36, "道术", range(V.Sc));
    if (AssassinEnabled) fixed(33, 71, y0 + 54, "刺术", range(V.Cc));
    // The assassin's row pushes the rest of the left column down 18 pixels, from 95 to 113 as its
    // base. The right column keeps y0 and does not move.
    const int c = y0 + (AssassinEnabled ? 18 : 0);
    fixed(33, 71, c + 54, "防御", range(V.Ac));
    fixed(33, 71, c + 72, "魔防", range(V.Mac));
    auto left = [&](int vx, int y, const std::string& label, int32_t v) { valued(33, vx, y, label, v, Num(v)); };
    left(71, c + 90, "准确", stat(TExtraStat::Accuracy));
    left(71, c + 108, "敏捷", stat(TExtraStat::Agility));
    left(71, c + 126, "攻速", V.AttackSpeed);
    left(71, c + 144, "暴击", stat(TExtraStat::Critical));
    left(71, c + 162, "闪避", stat(TExtraStat::Evasion));
    left(101, c + 180, "额外暴击率", stat(TExtraStat::ExtraCritRate));
    left(91, c + 198, "麻痹减伤", stat(TExtraStat::ParalysisReduction));
    plus(208, y0, "伤害吸收", TExtraStat::DamageAbsorb);
    plus(208, y0 + 18, "暴击精通", TExtraStat::CriticalMastery);
    plus(208, y0 + 36, "暴击吸收", TExtraStat::CriticalAbsorb);
    plus(208, y0 + 54, "魔法命中", TExtraStat::MagicHit);
    plus(208, y0 + 72, "魔法躲避", TExtraStat::MagicEvasion, "%");
    plus(208, y0 + 90, "体力恢复", TExtraStat::HpRecovery);
    plus(208, y0 + 108, "魔法恢复", TExtraStat::MpRecovery);
    plus(208, y0 + 126, "怒气回复", TExtraStat::RageRecovery);
    plus(208, y0 + 144, "技能抵抗", TExtraStat::SkillResist);
    plus(208, y0 + 162, "技能伤害", TExtraStat::SkillDamage);
    plus(228, y0 + 180, "合击伤害吸收", TExtraStat::ComboAbsorb);
    plus(208, y0 + 198, "合击攻击", TExtraStat::ComboAttack);
  } else {
    auto left = [&](int y, const std::string& label, TExtraStat e) { valued(33, 71, y, label, stat(e), Num(stat(e))); };
    left(y0, "幸运", TExtraStat::Luck);
    left(y0 + 18, "破闪", TExtraStat::AntiEvasion);
    left(y0 + 36, "反伤", TExtraStat::Reflect);
    left(y0 + 54, "吸血", TExtraStat::LifeSteal);
    plus(218, y0, "PK目标暴率", TExtraStat::PkDropRate);
    plus(208, y0 + 18, "怪物暴率", TExtraStat::MonsterDropRate, "%");
    // The two shield rows trade places between the hero's and the player's table; the values
    // themselves are the same kind.
    if (HeroOrder) {
      plus(208, y0 + 36, "神盾精通", TExtraStat::ShieldMastery);
      plus(208, y0 + 54, "护体神盾", TExtraStat::BodyShield);
    } else {
      plus(208, y0 + 36, "护体神盾", TExtraStat::BodyShield);
      plus(208, y0 + 54, "神盾精通", TExtraStat::ShieldMastery);
    }
    plus(208, y0 + 72, "中毒防御", TExtraStat::PoisonResist, "%", 10);
    plus(208, y0 + 90, "中毒恢复", TExtraStat::PoisonRecovery, "%", 10);
    plus(178, y0 + 108, "火抗", TExtraStat::FireResist);
    plus(208, y0 + 126, "麻痹躲避", TExtraStat::ParalysisEvasion);
    plus(208, y0 + 144, "龙星伤害", TExtraStat::DragonStarDamage);
    plus(208, y0 + 162, "伤害加深", TExtraStat::DamageBonus);
    plus(208, y0 + 180, "伤害减免", TExtraStat::DamageReduction);
  }
  Line(Surface, X + 144, Y + 100, X + 144, Y + 338, Rgb(79, 113, 113));
}

void TStateWindow::DrawTalentPage(TDXTexture* Surface, int X, int Y) {
  TSkillList& list = Side.InnerForce;
  // The talent page's counterpart of the assignment in ExpDirectPaint; MagMouseMove and RowClick
  // need it to find the entry under a row.
  Side.MagicTopIndex = Side.InnerForcePage * 5;
  const int first = Side.MagicTopIndex;
  // Capped at the list size, so a short last page draws fewer rows, and a page beyond the list
  // draws none.
  const int last = std::min<int>(first + 5, static_cast<int>(list.size()));
  constexpr int x0 = 15, y0 = 90;
  for (int i = first; i < last; ++i) {
    const int r = i - first;
    // Entries outside the talent range get two backing pictures. They are drawn in a pass of their
    // own, before the texts that lie over them.
    if (list[i]->MagicId < 180 || list[i]->MagicId > 199) {
      DrawPic(Surface, PrgLib(), 112, X + x0 + 60, Y + y0 + 42 * r + 33);
      DrawPic(Surface, PrgLib(), 111, X + x0 + 86, Y + y0 + 42 * r + 33);
    }
  }
  for (int i = std::max(first, 0); i < last; ++i) {
    const int r = i - first;
    const TSkillEntry& e = *list[i];
    // A level past the stages shows as 0; the list entry itself is left alone.
    const int level = e.Level >= 16 ? 0 : e.Level;
    static const char* const kStages[4] = {"", "一重", "二重", "三重"};
    // Four levels make a stage: level 13 is stage 3 and shows as Lv.1, because 13 - 4 * 3 = 1.
    // With level at most 15 the stage is at most 3, which keeps it inside kStages.
    const int stage = level / 4;
    TextBordered(Surface, X + x0 + 60, Y + y0 + 42 * r + 18, e.MagicName.Str(), Rgb(215, 181, 147));
    TextBordered(Surface, X + x0 + 92, Y + y0 + 42 * r + 33, "Lv." + Num(level - 4 * stage), kWhite);
    TextBordered(Surface, X + x0 + 60, Y + y0 + 42 * r + 33, kStages[stage], kSilver);
  }
}

void TStateWindow::DrawBeastPage(TDXTexture* Surface, int X, int Y) {
  constexpr int x0 = 70, y0 = 98;
  const int type = PetValue(0);
  struct Look {
    int back, bx, by, front;
  };
  Look look{2087, x0 + 28, y0 + 52, 2105};
  bool slot = true;
  // Beast types come in pairs that share pictures. Any type outside 2 to 7 keeps the default look
  // and leaves the slot hidden.
  if (type == 2 || type == 3) look = {2451, x0 - 15, y0 + 48, 2450};
  else if (type == 4 || type == 5) look = {2454, x0 - 26, y0 + 24, 2453};
  else if (type == 6 || type == 7) look = {2457, x0 - 54, y0 - 8, 2456};
  else slot = false;
  DrawPic(Surface, UiLib(), look.back, X + look.bx, Y + look.by);
  DrawPic(Surface, UiLib(), look.front, X + x0, Y + y0 - 3);
  if (slot && BeastSlot) BeastSlot->SetVisible(true);
  const uint32_t exp = static_cast<uint32_t>(PetValue(2)), expMax = static_cast<uint32_t>(PetValue(3));
  DrawPic(Surface, PrgLib(), 736, X + x0 + 60, Y + y0 + 29);
  // An expMax of 0 is harmless here, since BarWidth returns 0 for it and DrawPicPart then draws
  // nothing.
  if (exp != 0) DrawPicPart(Surface, PrgLib(), 737, X + x0 + 62, Y + y0 + 31, BarWidth(PicWidth(PrgLib(), 737), exp, expMax));
  std::string level;
  FormatLevel(PetValue(1), level);
  TextBordered(Surface, X + x0 - 46, Y + y0 + 27, "灵兽等级：" + level, kSilver);
  const std::string e = Num(exp) + "/" + Num(expMax);
  TextBordered(Surface, X + x0 + 118 - TextWidth(e) / 2, Y + y0 + 27, e, kSilver);
  const char* labels[6] = {"防御 ", "魔御 ", "攻击 ", "魔法 ", "道术 ", "刺术 "};
  for (int i = 0; i < 6; ++i) {
    // Each value packs two numbers, the lower bound in the low 16 bits and the upper in the high
    // ones: 0x00140005 prints as 5-20. Being unsigned, v >> 16 cannot go negative.
    const uint32_t v = static_cast<uint32_t>(PetValue(4 + i));
    // Two columns filled row by row: i = 3 goes to the right column, second row, at Y + 98 + 211 +
    // 15 = Y + 324.
    TextBordered(Surface, X + x0 + (i % 2 ? 52 : -31), Y + y0 + 211 + 15 * (i / 2),
                 labels[i] + Num(v & 0xFFFF) + "-" + Num(v >> 16), kSilver);
  }
  // Each divider is a lighter line with a darker one directly beneath it.
  for (int y : {118, 144, 305}) {
    Line(Surface, X + 24, Y + y, X + 274, Y + y, Rgb(85, 85, 85));
    Line(Surface, X + 24, Y + y + 1, X + 274, Y + y + 1, Rgb(35, 35, 35));
  }
}
