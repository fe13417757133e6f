/*
 * Shows another character's equipment, fashion, attributes and beast from one record received from
 * the server. Receive resets the view and stores the record; TabClick then decides which buttons
 * are visible, and each paint draws the page named by ViewedPage. What the record lacks, such as
 * the title, icons and glow effects, is taken from the actor of the same name in the scene and
 * cached until the window closes or another record arrives. The view state lives in file-level
 * globals, which the paint, click and mouse handlers share. Slot buttons and the areas over the
 * figure both lead to ShowHint for the item under the mouse.
 */
#include "client/windows/character/viewed_player_window.h"

#include <utility>

#include "client/engine/dx_image_texture.h"
#include "client/engine/dx_texture.h"
#include "client/engine/effect_drawing.h"
#include "client/state/data_loaders.h"
#include "client/state/equip_effect_drawing.h"
#include "client/state/item_hint.h"
#include "client/state/library_lookups.h"
#include "client/state/library_table.h"
#include "client/state/screen_globals.h"
#include "client/state/server_config.h"
#include "client/state/state_item_image.h"
#include "client/widgets/d_edit.h"
#include "client/windows/bar_overlay.h"
#include "client/windows/character/item_set_hint.h"
#include "client/windows/character/state_drawing.h"
#include "client/windows/character/state_window.h"
#include "client/windows/frm_dlg.h"
#include "client/world/actor.h"
#include "client/world/play_scene.h"

// Whose state is shown: 1 labels the second line as a hero, 2 as a 分身, and 0 shows guild and rank
// there. Only 0 offers the beast tab.
uint8_t ViewedPlayerMode = 0;
// The open page, equal to the Tag of its tab: 0 equipment, 1 attributes, 2 beast.
uint8_t ViewedPage = 0;
// 0 shows ViewedPlayer.Equip, 1 shows ViewedPlayer.Fashion; Shown() makes the choice.
uint8_t ViewedFashionView = 0;
// Page of the attribute table, kept at 0 or 1 by UpClick.
int32_t ViewedAttrSubPage = 0;
// Highlight of the two text lines: 0 none, 1 name hovered, 2 second line hovered, 3 name pressed,
// 4 second line pressed.
uint8_t ViewedNameHot = 0;
// While set, mouse moves leave ViewedNameHot alone, so the pressed colour holds until the button
// is released.
bool ViewedLinePressed = false;
// Library and index of the title picture, cached from the actor by FillActorCache.
THGImages* ViewedTitleLibrary = nullptr;
int32_t ViewedTitleIndex = 0;
// Picture indices of the icons above the name, 0 meaning none. The first two come from PrgLib, the
// third from UiLib.
uint16_t ViewedIcons[3] = {};
uint16_t ViewedWeaponEffect = 0;
uint16_t ViewedDressEffect = 0;
// Animation state by slot index. Entries 0 and 1 serve both the slot buttons and the figure's
// dress and weapon.
TEffectAnim ViewedEffectAnims[15] = {};

namespace {

// The position in this table is also the button's Tag and the index into Equip or Fashion, so its
// order must match the record and kSlotPos.
const char* const kSlotNames[14] = {"DDressUS1",    "DWeaponUS1",   "DLightUS1", "DNecklaceUS1", "DHelmetUS1",
                                    "DArmringLUS1", "DArmringRUS1", "DRingLUS1", "DRingRUS1",    "DBujukUS1",
                                    "DBeltUS1",     "DBootsUS1",    "DCharmUS1", "DHelmetLUS1"};
// Left and top of each slot button, relative to the window.
constexpr int kSlotPos[14][2] = {{243, 197}, {66, 317}, {243, 157}, {23, 197},  {23, 157},  {243, 237}, {23, 237},
                                 {243, 277}, {23, 277}, {23, 317},  {111, 317}, {155, 317}, {245, 317}, {201, 317}};
const char* const kTabs[3] = {"装备", "属性", "灵兽"};

// Reads one byte of ServerConfig as a switch. Offset must lie inside the structure, and the
// callers' offsets depend on its layout staying as it is.
bool ConfigByte(int Offset) { return reinterpret_cast<const uint8_t*>(&ServerConfig)[Offset] != 0; }

// Limits a string to N bytes, not characters.
std::string Cut(const std::string& S, size_t N) { return S.size() > N ? S.substr(0, N) : S; }

// Both hit areas use window-relative coordinates and include their edges.
bool InName(int X, int Y) { return X >= 81 && X <= 205 && Y >= 35 && Y <= 47; }
bool InSecondLine(int X, int Y) { return X >= 67 && X <= 226 && Y >= 51 && Y <= 64; }

// In the fashion view kinds from 100 up are tested as their counterpart 100 lower, so 105 counts
// as 5 and passes. Kind 100 itself would become 0 and fail, hence its own line.
bool WearableKind(int Kind, bool Fashion) {
  const int k = Fashion && Kind >= 100 ? Kind - 100 : Kind;
  if (Fashion && Kind == 100) return true;
  return k == 5 || k == 6 || k == 10 || k == 11 || k == 15 || k == 16 || (k >= 19 && k <= 24) || k == 26 || k == 30 ||
         (k >= 52 && k <= 55) || (k >= 61 && k <= 64);
}

// Gives the attribute table its values by name. It captures nothing and reads the global record,
// so it can be handed over as a plain function; each field is widened to int32_t by value, which
// also keeps references to packed fields from escaping. A stat without a case yields 0.
int32_t ViewedStat(TExtraStat E) {
  const TUserStateRecord& r = ViewedPlayer;
  switch (E) {
    case TExtraStat::Agility: return r.Agility;
    case TExtraStat::Accuracy: return r.Accuracy;
    case TExtraStat::PoisonResist: return r.PoisonResist;
    case TExtraStat::PoisonRecovery: return r.PoisonRecovery;
    case TExtraStat::HpRecovery: return r.HpRecovery;
    case TExtraStat::MpRecovery: return r.MpRecovery;
    case TExtraStat::Critical: return r.Critical;
    case TExtraStat::CriticalMastery: return r.CriticalMastery;
    case TExtraStat::Evasion: return r.Evasion;
    case TExtraStat::SkillDamage: return r.SkillDamage;
    case TExtraStat::SkillResist: return r.SkillResist;
    case TExtraStat::CriticalAbsorb: return r.CriticalAbsorb;
    case TExtraStat::ComboAttack: return r.ComboAttack;
    case TExtraStat::ComboAbsorb: return r.ComboAbsorb;
    case TExtraStat::BodyShield: return r.BodyShield;
    case TExtraStat::ShieldMastery: return r.ShieldMastery;
    case TExtraStat::MonsterDropRate: return r.MonsterDropRate;
    case TExtraStat::PkDropRate: return r.PkDropRate;
    case TExtraStat::MagicHit: return r.MagicHit;
    case TExtraStat::MagicEvasion: return r.MagicEvasion;
    case TExtraStat::DamageBonus: return r.DamageBonus;
    case TExtraStat::DamageReduction: return r.DamageReduction;
    case TExtraStat::DamageAbsorb: return r.DamageAbsorb;
    case TExtraStat::RageRecovery: return r.RageRecovery;
    case TExtraStat::ExtraCritRate: return r.ExtraCritRate;
    case TExtraStat::ParalysisReduction: return r.ParalysisReduction;
    case TExtraStat::FireResist: return r.FireResist;
    case TExtraStat::ParalysisEvasion: return r.ParalysisEvasion;
    case TExtraStat::DragonStarDamage: return r.DragonStarDamage;
    case TExtraStat::AntiEvasion: return r.AntiEvasion;
    case TExtraStat::Reflect: return r.Reflect;
    case TExtraStat::LifeSteal: return r.LifeSteal;
    case TExtraStat::Luck: return r.Luck;
  }
  return 0;
}

// Forgets everything taken from the actor. Without this, FillActorCache would find the old title
// and return early, leaving the previous character's title and effects on the new one.
void ClearActorCache() {
  ViewedTitleLibrary = nullptr;
  ViewedTitleIndex = 0;
  ViewedIcons[0] = ViewedIcons[1] = ViewedIcons[2] = 0;
  ViewedWeaponEffect = ViewedDressEffect = 0;
}

}  // namespace

// A Width of 0 leaves the button's own size untouched. owned_ holds the button, and the returned
// pointer is good for the window's lifetime.
TDButton* TViewedPlayerWindow::Add(const std::string& Name, int32_t Tag, int Left, int Top, int Width, int Height) {
  auto b = std::make_unique<TDButton>();
  b->Name = Name;
  b->Tag = Tag;
  b->GLeft = Left, b->GTop = Top;
  if (Width > 0) b->GWidth = Width, b->GHeight = Height;
  b->SetDParent(DUserState1.get());
  TDButton* p = b.get();
  owned_.push_back(std::move(b));
  return p;
}

TViewedPlayerWindow::TViewedPlayerWindow(TFrmDlg& Form, IBarOverlay& Overlay) : form_(Form), overlay_(Overlay) {
  DUserState1 = std::make_unique<TDWindow>();
  TDWindow* w = DUserState1.get();
  w->Name = "DUserState1";
  w->Floating = true;
  w->Visible = false;
  w->SetDParent(&Form.DBackground);
  w->OnDirectPaint = [this](TDControl*, TDXTexture* s) { WinDirectPaint(s); };
  // Mouse positions arrive in the coordinates of the window's parent; subtracting the window's
  // corner gives the offsets the hit tests expect.
  w->OnMouseDown = [this](TDControl* c, TMouseButton, TShiftState, int X, int Y) {
    WinMouseDown(X - c->GLeft, Y - c->GTop);
  };
  w->OnMouseMove = [this](TDControl* c, TShiftState S, int X, int Y) { WinMouseMove(S, X - c->GLeft, Y - c->GTop); };
  w->OnMouseUp = [this](TDControl*, TMouseButton, TShiftState, int, int) { WinMouseUp(); };

  DCloseUS1 = Add("DCloseUS1", 0, 267, 34, 0, 0);
  DCloseUS1->Caption = "Close";
  Form.BindButton(*DCloseUS1, TFrmDlg::TButtonPainter::Select1);
  DCloseUS1->OnClick = [this](TDControl*, int, int) { CloseClick(); };
  constexpr int kTabX[3] = {17, 60, 103};
  for (int i = 0; i < 3; ++i) {
    TDButton* t = Add("UserSelectPage" + std::to_string(i + 1), i, kTabX[i], 63, 44, 26);
    t->Caption = t->Hint = kTabs[i];
    Form.BindButton(*t, TFrmDlg::TButtonPainter::Select1);
    // Set after BindButton, so this painter is the one left in place whatever BindButton installs.
    t->OnDirectPaint = [this](TDControl* c, TDXTexture* s) { TabDirectPaint(c, s); };
    t->OnClick = [this](TDControl* c, int, int) { TabClick(c); };
    Tabs[i] = t;
  }
  PageEx = Add("UserSelectPageEx", 0, -5, 92, 19, 92);
  PageEx->Caption = "装备时装";
  PageEx->Hint = "装备";
  Form.BindButton(*PageEx, TFrmDlg::TButtonPainter::Select1);
  PageEx->OnDirectPaint = [this](TDControl*, TDXTexture* s) { PageExDirectPaint(s); };
  PageEx->OnClick = [this](TDControl*, int, int Y) { PageExClick(Y); };
  Up = Add("UserSelectUP", 0, 213, 323, 24, 15);
  Down = Add("UserSelectDown", 1, 243, 323, 24, 15);
  // Both buttons share one handler, which tells them apart by Sender.
  for (TDButton* b : {Up, Down}) {
    Form.BindButton(*b, TFrmDlg::TButtonPainter::Select1);
    b->OnClick = [this](TDControl* c, int, int) { UpClick(c); };
  }
  ClickProps[0] = Add("DClickPropertiesck1", 0, 65, 278, 0, 0);
  ClickProps[1] = Add("DClickPropertiesck2", 0, 198, 278, 0, 0);
  for (TDButton* b : ClickProps) b->Caption = b->Hint = "点击";
  // i serves as Tag, item index and position in Slots alike.
  for (int i = 0; i < 14; ++i) {
    TDButton* s = Add(kSlotNames[i], i, kSlotPos[i][0], kSlotPos[i][1], 34, 31);
    s->OnDirectPaint = [this](TDControl* c, TDXTexture* d) { SlotDirectPaint(c, d); };
    s->OnMouseMove = [this](TDControl* c, TShiftState, int, int) { SlotMouseMove(c); };
    Slots[i] = s;
  }
  // Its Tag of 13 is not its item index: the beast's item is Equip[14], and SlotMouseMove
  // substitutes that for this button.
  Beast = Add("DTHANDUS1", 13, 40, 160, 51, 49);
  Beast->OnDirectPaint = [this](TDControl*, TDXTexture* s) { BeastDirectPaint(s); };
  Beast->OnMouseMove = [this](TDControl* c, TShiftState, int, int) { SlotMouseMove(c); };
  // Hands out pointers to the globals, not copies, so later records are seen without calling
  // again. The destructor withdraws them.
  SetViewedPlayerEquipment(ViewedPlayer.Equip, &ViewedPlayerMode);
}

TViewedPlayerWindow::~TViewedPlayerWindow() {
  SetViewedPlayerEquipment(nullptr, nullptr);
  // Children leave the parent before they are freed, and the window itself is detached last.
  for (auto it = owned_.rbegin(); it != owned_.rend(); ++it) (*it)->DetachFromParent();
  owned_.clear();
  DUserState1->DetachFromParent();
}

void TViewedPlayerWindow::Receive(uint8_t Mode, const TUserStateRecord& Rec) {
  ViewedPlayerMode = Mode;
  Tabs[2]->SetVisible(Mode == 0);
  // Both resets must come before ShowViewedPlayer, whose TabClick reads ViewedFashionView to
  // decide whether the ClickProps buttons appear.
  ViewedPage = 0;
  ViewedFashionView = 0;
  ShowViewedPlayer(Rec);
}

// The cache is cleared before the new record goes in, so the next paint searches for the actor
// under the new name.
void TViewedPlayerWindow::ShowViewedPlayer(const TUserStateRecord& Rec) {
  ClearActorCache();
  ViewedPlayer = Rec;
  ViewedAttrSubPage = 0;
  TabClick(Tabs[0]);
  DUserState1->SetVisible(true);
}

void TViewedPlayerWindow::TabClick(TDControl* Sender) {
  // Everything that belongs to a page is hidden first, then each branch shows its own. A new page
  // button must be added here too, or it stays visible on the other pages.
  for (TDButton* b : {Up, Down, ClickProps[0], ClickProps[1], PageEx}) b->SetVisible(false);
  for (TDButton* b : Slots) b->SetVisible(false);
  if (Sender == Tabs[0]) {
    ViewedPage = 0;
    PageEx->SetVisible(true);
    for (TDButton* b : Slots) b->SetVisible(true);
    // These two buttons belong to the equipment view only, not to fashion.
    if (ViewedFashionView == 0)
      for (TDButton* b : ClickProps) b->SetVisible(true);
  } else if (Sender == Tabs[1]) {
    ViewedPage = 1;
    Up->SetVisible(true);
    Down->SetVisible(true);
  } else if (Sender == Tabs[2] && ConfigByte(36)) {
    ViewedPage = 2;
  }
}

void TViewedPlayerWindow::TabDirectPaint(TDControl* Sender, TDXTexture* Surface) {
  if (Sender == Tabs[2] && !ConfigByte(36)) return;
  // The tab is drawn as selected when its Tag equals the open page.
  DrawPageTab(Surface, *Sender, Sender->Tag == ViewedPage);
}

void TViewedPlayerWindow::PageExClick(int Y) {
  if (!ConfigByte(39)) return;
  // Y is in the window's coordinates: upper half the equipment, lower half the fashion view.
  const int view = (Y - PageEx->GTop) / 46;
  // The button is 92 high with its top at 92, so Y 137 gives 45 / 46 = 0, equipment, and Y 138
  // gives 1, fashion. Anything beyond either end is clamped to the nearer view.
  ViewedFashionView = view <= 0 ? 0 : 1;
  // Runs the tab logic again so that the ClickProps buttons follow the new view.
  TabClick(Tabs[0]);
}

void TViewedPlayerWindow::PageExDirectPaint(TDXTexture* Surface) {
  if (!ConfigByte(39)) return;
  const int x = PageEx->ParentToScreenX(PageEx->GLeft), y = PageEx->ParentToScreenY(PageEx->GTop);
  // The fashion state uses the next picture in the library, drawn one pixel lower.
  if (ViewedFashionView == 1)
    DrawPic(Surface, PageEx->ImageLibrary, PageEx->ImageIndex + 1, x, y + 1);
  else
    DrawPic(Surface, PageEx->ImageLibrary, PageEx->ImageIndex, x, y);
}

void TViewedPlayerWindow::UpClick(TDControl* Sender) {
  // Keeps the sub-page within 0 and 1; further clicks at either end do nothing.
  if (Sender == Up && ViewedAttrSubPage > 0) --ViewedAttrSubPage;
  if (Sender == Down && ViewedAttrSubPage < 1) ++ViewedAttrSubPage;
}

void TViewedPlayerWindow::CloseClick() {
  // Only the actor's data is dropped; ViewedPlayer keeps its contents.
  ClearActorCache();
  DUserState1->SetVisible(false);
}

// Runs at every paint. Once a title picture loads it returns at once and the effects stay as
// cached; until then it searches the scene again each time, so a character who comes into view
// later is still picked up. If the actor is not found, values cached earlier remain.
IImageTexture* TViewedPlayerWindow::FillActorCache() {
  if (IImageTexture* title = GetLibImage(ViewedTitleLibrary, ViewedTitleIndex)) return title;
  if (!PlayScene) return nullptr;
  TActor* a = PlayScene->FindActorByName(ViewedPlayer.Name.Str());
  if (!a) return nullptr;
  ViewedWeaponEffect = a->WeaponEffect;
  ViewedDressEffect = a->DressEffect;
  if (a->TitleKind > 0) {
    // TitleByte above 10 selects a library by its excess over 10, so 12 means KindLibrary(2);
    // lower values use PrgLib.
    ViewedTitleLibrary = a->TitleByte > 10 ? KindLibrary(a->TitleByte - 10) : PrgLib();
    ViewedTitleIndex = a->TitleKind;
  }
  const int32_t icons[3] = {a->WindowValue1, a->WindowValue2, a->WindowValue3};
  // A zero does not overwrite, so an icon seen earlier stays until ClearActorCache.
  for (int i = 0; i < 3; ++i)
    if (icons[i] != 0) ViewedIcons[i] = static_cast<uint16_t>(icons[i]);
  return GetLibImage(ViewedTitleLibrary, ViewedTitleIndex);
}

// Equip has 15 entries but Fashion only 14, so callers must not use index 14 in the fashion view.
TGameItem* TViewedPlayerWindow::Shown() { return ViewedFashionView == 1 ? ViewedPlayer.Fashion : ViewedPlayer.Equip; }

void TViewedPlayerWindow::WinDirectPaint(TDXTexture* Surface) {
  // Comes first because DrawFigure below uses the weapon and dress effects it caches.
  IImageTexture* title = FillActorCache();
  TDWindow* w = DUserState1.get();
  const int X = w->ParentToScreenX(w->GLeft), Y = w->ParentToScreenY(w->GTop);
  DrawPic(Surface, w->ImageLibrary, w->ImageIndex, X, Y);
  // Hidden at each paint and shown again only by DrawBeastPage, so the beast slot never lingers on
  // another page.
  Beast->SetVisible(false);
  switch (ViewedPage) {
    case 0: DrawFigure(Surface, X, Y); break;
    case 1: {
      const TUserStateRecord& r = ViewedPlayer;
      TAttributeValues v;
      // The record is packed: its fields are copied, never bound by reference.
      auto range = [](int32_t Low, int32_t High) { return std::pair{Low, High}; };
      v.Dc = range(r.Dc, r.DcMax), v.Mc = range(r.Mc, r.McMax), v.Sc = range(r.Sc, r.ScMax);
      v.Cc = range(r.Cc, r.CcMax), v.Ac = range(r.Ac, r.AcMax), v.Mac = range(r.Mac, r.MacMax);
      v.AttackSpeed = r.AttackSpeed;
      // The table fetches the remaining stats through this function as it needs them.
      v.Stat = ViewedStat;
      DrawAttributeTable(Surface, X, Y, ViewedAttrSubPage, false, v);
      break;
    }
    case 2: DrawBeastPage(Surface, X, Y); break;
    default: break;
  }
  const std::string name = ViewedPlayer.Name.Str();
  const uint32_t nameColor = ViewedNameHot == 1   ? kSilver
                             : ViewedNameHot == 3 ? kRed
                                                  : static_cast<uint32_t>(ViewedPlayer.NameColor);
  const int w1 = TextWidth(name);
  // Centred on X + 147: a name 60 wide starts at X + 117, and the title picture 17 pixels before
  // it, at X + 100.
  TextPlain(Surface, X + 147 - w1 / 2, Y + 36, name, nameColor);
  if (title) DrawTex(Surface, title, X + 130 - w1 / 2, Y + 36);
  const uint32_t lineColor = ViewedNameHot == 2 ? kWhite : ViewedNameHot == 4 ? kRed : kSilver;
  const std::string guild = ViewedPlayer.GuildName.Str(), rank = ViewedPlayer.GuildRankName.Str();
  std::string line;
  int w2 = 0;
  // For a hero or 分身 the GuildName field is printed as the owner's name, followed by the matching
  // suffix; the rank is not used.
  if (ViewedPlayerMode == 1 || ViewedPlayerMode == 2) {
    line = Cut(guild + (ViewedPlayerMode == 1 ? " 的英雄" : " 的分身"), 27);
    w2 = TextWidth(line);
  } else {
    // The first cut keeps guild and space within 21 bytes so that a long guild name leaves room
    // for the rank; the second limits the whole line.
    line = Cut(Cut(guild + " ", 21) + rank, 37);
    w2 = TextWidth(Cut(guild + rank, 36));
  }
  TextPlain(Surface, X + 143 - w2 / 2, Y + 50, line, lineColor);
  if (ViewedIcons[0] != 0) DrawPic(Surface, PrgLib(), ViewedIcons[0], X + 125, Y + 16);
  if (ViewedIcons[1] != 0) DrawPic(Surface, PrgLib(), ViewedIcons[1], X + 145, Y + 16);
  if (ViewedIcons[2] != 0) DrawPic(Surface, UiLib(), ViewedIcons[2], X + 165, Y + 16);
}

// Draws from back to front: body, dress, weapon, hair, then headgear, each covering what came
// before. Changing the order changes what hides what.
void TViewedPlayerWindow::DrawFigure(TDXTexture* Surface, int X, int Y) {
  const TUserStateRecord& r = ViewedPlayer;
  const bool fashion = ViewedFashionView == 1;
  const TGameItem* items = fashion ? r.Fashion : r.Equip;
  DrawPic(Surface, UiLib(), 2442 + (r.Sex() == 1 ? 1 : 0), X + 15, Y + 90, false);
  // Common origin of the figure; the image lookups return px and py as offsets from it.
  const int ox = X + 57, oy = Y + 156;
  auto additive = [Surface](IImageTexture* t, int32_t x, int32_t y) {
    if (TDXTexture* p = AsDXTexture(t)) DrawBlend(Surface, x, y, p, true);
  };
  if (!ItemIsEmpty(items[0])) {
    // The actor's dress effect belongs to the equipment worn, so the fashion view passes 0
    // instead.
    DrawDressEffect(Surface, ox, oy, items[0].Def.Look, fashion ? 0 : ViewedDressEffect);
    DrawItemEffect(additive, ox, oy, items[0], ViewedEffectAnims[0], r.Sex());
  }
  if (!ItemIsEmpty(items[1])) {
    int px = 0, py = 0;
    if (IImageTexture* t = GetStateItemImage(items[1].Def.Look, px, py)) DrawTex(Surface, t, ox + px, oy + py);
    DrawWeaponEffect(Surface, ox, oy, items[1].Def.Look, fashion ? 0 : ViewedWeaponEffect, r.Job);
    DrawItemEffectVariant(additive, ox, oy, items[1], ViewedEffectAnims[1], r.Sex(), ViewedWeaponEffect);
  }
  // The hair index does not depend on Sex here.
  const int hair = r.Job == 3 ? (r.Hair + 1) * 888 - 1 : (r.Hair + 1) * 600 - 1;
  // Job 3 has its own hair library with blocks of 888 pictures, the others have blocks of 600.
  // Hair 0 gives 887 or 599, and Hair 2 gives 2663 or 1799.
  if (hair > 0) {
    int px = 0, py = 0;
    THGImages* lib = Libraries[r.Job == 3 ? LibraryId::hair_ck : LibraryId::Hair2].get();
    if (IImageTexture* t = lib ? GetLibImageXY(lib, hair, px, py) : nullptr) DrawTex(Surface, t, ox + px, oy + py);
  }
  // Slot 13 covers slot 4 whenever it holds an item.
  const TGameItem* head = !ItemIsEmpty(items[13]) ? &items[13] : !ItemIsEmpty(items[4]) ? &items[4] : nullptr;
  if (head) {
    int look = head->Def.Look;
    // These three looks in slot 13 are replaced by look 0. The choice of slot is already made, so
    // the item in slot 4 is not drawn in its place.
    if (head == &items[13] && (look == 1338 || look == 1339 || look == 1340)) look = 0;
    int px = 0, py = 0;
    if (IImageTexture* t = GetStateItemImage(look, px, py)) DrawTex(Surface, t, ox + px, oy + py);
  }
}

void TViewedPlayerWindow::DrawBeastPage(TDXTexture* Surface, int X, int Y) {
  const TUserStateRecord& r = ViewedPlayer;
  constexpr int x0 = 70, y0 = 98;
  struct Look {
    int back, bx, by, front;
  };
  // Default pictures for a PetType outside 2 to 7, which also gets no item slot. Each pair of
  // types, such as 2 and 3, shares one background, its offset and one front picture.
  Look look{2087, x0 + 28, y0 + 52, 2105};
  bool slot = true;
  if (r.PetType == 2 || r.PetType == 3) look = {2451, x0 - 15, y0 + 48, 2450};
  else if (r.PetType == 4 || r.PetType == 5) look = {2454, x0 - 26, y0 + 24, 2453};
  else if (r.PetType == 6 || r.PetType == 7) look = {2457, x0 - 54, y0 - 8, 2456};
  else slot = false;
  DrawPic(Surface, UiLib(), look.back, X + look.bx, Y + look.by);
  DrawPic(Surface, UiLib(), look.front, X + x0, Y + y0 - 3);
  // Undoes the hiding done by WinDirectPaint, for pet types that have a slot.
  if (slot) Beast->SetVisible(true);
  DrawPic(Surface, PrgLib(), 736, X + x0 + 60, Y + y0 + 29);
  // The filled part of the bar is cut to the ratio of PetExp to PetExpMax, and is left out
  // entirely at zero experience.
  if (r.PetExp != 0)
    DrawPicPart(Surface, PrgLib(), 737, X + x0 + 62, Y + y0 + 31, BarWidth(PicWidth(PrgLib(), 737), r.PetExp, r.PetExpMax));
  TextBordered(Surface, X + x0 - 31, Y + y0 + 27, "灵兽等级：" + std::to_string(r.PetLevel), kSilver);
  const std::string e = std::to_string(r.PetExp) + "/" + std::to_string(r.PetExpMax);
  TextBordered(Surface, X + x0 + 118 - TextWidth(e) / 2, Y + y0 + 27, e, kSilver);
  const char* labels[6] = {"防御 ", "魔御 ", "攻击 ", "魔法 ", "道术 ", "刺术 "};
  const uint32_t values[6] = {r.PetAc, r.PetMac, r.PetDc, r.PetMc, r.PetSc, r.PetCc};
  // Two columns, three rows of 15 pixels: i = 3 lands in the right column of the second row. Each
  // value packs its low bound in the lower 16 bits, so 0x000A0005 prints as 5-10.
  for (int i = 0; i < 6; ++i)
    TextBordered(Surface, X + x0 + (i % 2 ? 52 : -31), Y + y0 + 211 + 15 * (i / 2),
                 labels[i] + std::to_string(values[i] & 0xFFFF) + "-" + std::to_string(values[i] >> 16), kSilver);
  // Each separator is a lighter line with a darker one directly below it.
  for (int y : {118, 144, 305}) {
    Line(Surface, X + 24, Y + y, X + 274, Y + y, Rgb(85, 85, 85));
    Line(Surface, X + 24, Y + y + 1, X + 274, Y + y + 1, Rgb(35, 35, 35));
  }
}

void TViewedPlayerWindow::SlotDirectPaint(TDControl* Sender, TDXTexture* Surface) {
  if (ViewedPage != 0) return;
  const int tag = Sender->Tag;
  // 0 to 13 is valid for both Equip and Fashion, so the check holds whichever array Shown()
  // returns.
  if (tag < 0 || tag > 13) return;
  const TGameItem& item = Shown()[tag];
  if (ItemIsEmpty(item)) return;
  TDXTexture* icon = AsDXTexture(GetItemImage(item.Def.Look));
  // Without an icon there is no position to work from, so the glow and the animation are skipped
  // as well.
  if (!icon) return;
  const int left = Sender->ParentToScreenX(Sender->GLeft), top = Sender->ParentToScreenY(Sender->GTop);
  // Centres the icon: in a slot 34 wide, an icon 30 wide starts 2 pixels in.
  const int x = left + (Sender->GWidth - icon->Width) / 2, y = top + (Sender->GHeight - icon->Height) / 2;
  DrawImage(Surface, x, y, icon->GetClientRect(), icon, true);
  DrawSlotEffect(Surface, x, y, item.Def.GlowKind, item.Def.LockState);
  TEffectItem fx;
  FindEffectItemByName(ItemName(item), fx);
  // Only items with state frames get the animated overlay.
  if (fx.StateFrames <= 0) return;
  StepItemEffectAnim(ViewedEffectAnims[tag], fx.StateFrames);
  int px = 0, py = 0;
  THGImages* lib = LibraryByName(fx.StateLib);
  if (TDXTexture* p = lib ? AsDXTexture(GetLibImageXY(lib, fx.StateStart + ViewedEffectAnims[tag].Frame, px, py)) : nullptr)
    DrawBlend(Surface, left + px + fx.StateX, top + py + fx.StateY, p, true);
}

void TViewedPlayerWindow::BeastDirectPaint(TDXTexture* Surface) {
  if (ViewedPage != 2) return;
  const int x = Beast->ParentToScreenX(Beast->GLeft), y = Beast->ParentToScreenY(Beast->GTop);
  DrawPic(Surface, Beast->ImageLibrary, Beast->ImageIndex, x, y);
  // Read from Equip directly rather than through Shown(), because Fashion has no entry 14.
  const TGameItem& item = ViewedPlayer.Equip[14];
  if (ItemIsEmpty(item)) return;
  if (TDXTexture* p = AsDXTexture(GetStateItemImageOnly(item.Def.Look)))
    DrawImage(Surface, x + (Beast->GWidth - p->Width) / 2, y + (Beast->GHeight - p->Height) / 2, p->GetClientRect(), p,
              true);
}

void TViewedPlayerWindow::WinMouseDown(int X, int Y) {
  // The fashion view gives the two lines no pressed state.
  if (ViewedFashionView == 1) return;
  if (InName(X, Y)) {
    ViewedNameHot = 3;
    ViewedLinePressed = true;
  } else if (InSecondLine(X, Y)) {
    ViewedNameHot = 4;
    ViewedLinePressed = true;
  }
}

// ViewedNameHot keeps the pressed colour until the next mouse move resets it.
void TViewedPlayerWindow::WinMouseUp() { ViewedLinePressed = false; }

void TViewedPlayerWindow::WinMouseMove(TShiftState Shift, int X, int Y) {
  // Cleared first and set again below if the mouse is still over a line, so the highlight goes out
  // when the mouse leaves.
  if (!ViewedLinePressed) ViewedNameHot = 0;
  // Moving with the left button held over a line starts a whisper: the chat box is shown, filled
  // with a slash, the name and a space, and given focus. The cuts leave at most 20 bytes of the
  // name. It does nothing if no edit control called DEditsay exists.
  auto whisper = [this, Shift](const std::string& To) {
    if (!(Shift & plat::app::ssLeft)) return;
    auto* say = dynamic_cast<TDEdit*>(form_.FindControl("DEditsay"));
    if (!say) return;
    say->SetVisible(true);
    say->SetText(Cut(Cut("/" + To, 21) + " ", 22));
    say->TakeFocus();
  };
  if (InName(X, Y)) {
    if (!ViewedLinePressed) ViewedNameHot = 1;
    whisper(ViewedPlayer.Name.Str());
  } else if (InSecondLine(X, Y)) {
    if (!ViewedLinePressed) ViewedNameHot = 2;
    whisper(ViewedPlayer.GuildName.Str());
  }
  // The old hint is removed before the checks below, so it also disappears when the mouse is over
  // nothing.
  overlay_.ClearHintText();
  if (DUserState1->Pressed || ViewedPage != 0) return;
  int index = -1;
  // The areas overlap and the last match wins: (130, 190) lies in the first two and gives 0, the
  // dress, while (145, 160) gives the headgear. The tests therefore run from the least to the most
  // specific.
  if (X >= 72 && X <= 174 && Y >= 115 && Y <= 210) index = 1;
  if (X >= 121 && X <= 149 && Y >= 177 && Y <= 287) index = 0;
  // Follows DrawFigure: slot 13 if it holds an item, otherwise slot 4.
  if (X >= 140 && X <= 158 && Y >= 148 && Y <= 166) index = ItemIsEmpty(Shown()[13]) ? 4 : 13;
  if (index < 0) return;
  ShowHint(Shown()[index], false);
}

void TViewedPlayerWindow::SlotMouseMove(TDControl* Sender) {
  overlay_.ClearHintText();
  // Senders are the slot buttons and Beast, all of them TDButton, which the static_cast relies on.
  if (static_cast<TDButton*>(Sender)->Pressed) return;
  int index = Sender->Tag;
  if (Sender == Beast) {
    // The beast's item exists only in Equip, and Shown() returns Fashion here.
    if (ViewedFashionView == 1) return;
    index = 14;
  }
  if (index < 0 || index > 14 || (index == 14 && ViewedFashionView == 1)) return;
  ShowHint(Shown()[index], true);
}

// Slot is true for the item buttons and false for the areas over the figure; it changes how the
// hint's kind and side are chosen and whether the set hint is added.
void TViewedPlayerWindow::ShowHint(const TGameItem& Item, bool Slot) {
  // BuildItemHint is given no item, so both globals must be filled before the call.
  MouseItem = Item;
  HintItem = Item;
  std::string title, t2, t3, t4, t5;
  bool usable = true;
  BuildItemHint(title, t2, t3, t4, t5, usable, 3);
  if (!title.empty()) {
    // An item with no durability left is shown in red ahead of the usable check.
    const uint32_t color = Item.Dura == 0 ? Rgb(255, 21, 21) : usable ? kWhite : kRed;
    int kind = 2;
    // The hint kind grows with the sockets: 2 plain, 5 for three sockets. Over a slot button this
    // applies only to wearable kinds.
    if (Item.Def.Sockets != 0 && (!Slot || WearableKind(Item.Def.Kind, ViewedFashionView == 1)))
      kind = 2 + Item.Def.Sockets;
    const TDWindow* w = DUserState1.get();
    const int L = w->ParentToScreenX(w->GLeft), T = w->ParentToScreenY(w->GTop);
    const bool left = Slot ? !(L < GameScreenHeight / 2 - 20) : w->GLeft >= GameScreenHeight / 2;
    // The hint stands 135 pixels before the window's left edge or 245 after it; the set hint gets
    // the same position and side so that the two stay together.
    const int x = left ? L - 135 : L + 245;
    overlay_.ShowHintText(x, T + 140, title + t2 + "\\" + t3 + "\\" + t4 + "\\" + t5, color, false, kind);
    if (Slot) BuildSetHint(overlay_, x, T + 140, HintItem, 3, left);
  }
  // Must come last, as BuildSetHint above still reads HintItem. MouseItem keeps the item.
  EmptyItem(HintItem);
}
