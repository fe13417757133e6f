/*
 * Draws and runs the pulse panel for the player or the hero, chosen by a constructor flag. On page
 * 0 the window's edges scroll a wide panorama, and releasing the mouse over one of its regions
 * opens that region's page. WinMouseUp then shows the group buttons and calls GroupClick, which
 * places the nine points and their hints. PointClick sends a request and leaves the table as it
 * is, so a point looks open only once the shared table says so. Page, group, hover and scroll live
 * in a global TPulseState, and ToClick returns to page 0.
 */
#include "client/windows/character/pulse_panel.h"

#include <algorithm>

#include "client/engine/dx_image_texture.h"
#include "client/engine/dx_texture.h"
#include "client/engine/effect_drawing.h"
#include "client/state/data_loaders.h"
#include "client/state/equip_effects.h"
#include "client/state/library_table.h"
#include "client/state/world_values.h"
#include "client/windows/bar_overlay.h"
#include "client/windows/character/character_requests.h"
#include "client/windows/character/state_drawing.h"
#include "client/windows/frm_dlg.h"
#include "client/windows/msg_dlg_buttons.h"
#include "platform/clock/clock.h"

TPulseState PulseState;
TPulseState HeroPulseState;

// WinMouseMove sets a direction but never clears it. Without this call before each move, the
// panorama would go on scrolling after the pointer had left the edge.
void StopPulseScrolling() { PulseState.ScrollDir = HeroPulseState.ScrollDir = 0; }

namespace {

// At this limit the mouse area covers panorama columns 2140 to 2778, so the last region, ending at
// 2750, can be reached in full.
constexpr int kScrollMax = 2104;
constexpr uint32_t kValueColor = Rgb(215, 181, 147);

struct TRegion {
  int From, To;  // panorama columns, exclusive
};
constexpr TRegion kRegions[9] = {{45, 285},    {305, 604},   {624, 931},   {951, 1224}, {1264, 1525},
                                 {1570, 1845}, {1885, 2110}, {2165, 2435}, {2485, 2750}};

// O is subtracted from ScrollX to get the first source column, R is the fixed right column unless
// negative, and Y is the offset from the window's top.
struct THighlight {
  int O, R, Y;  // R < 0: the smaller of left + 636 and 290
};
constexpr THighlight kHighlights[9] = {{5, 244, 61},     {276, 290, 65},   {595, -1, 63},   {902, -1, 57},
                                       {1215, -1, 62},   {1526, -1, 62},   {1845, -1, 66},  {2120, -1, 63},
                                       {2435, -1, 62}};

// Indexed by group - 1, then point - 1, giving left and top within the window. The page plays no
// part, so a group has the same layout on every page.
constexpr int kPointPos[9][9][2] = {
    {{567, 102}, {509, 66}, {485, 92}, {540, 158}, {520, 212}, {472, 130}, {409, 113}, {464, 182}, {423, 218}},
    {{562, 67}, {508, 80}, {546, 120}, {521, 171}, {492, 125}, {438, 144}, {508, 207}, {448, 218}, {404, 182}},
    {{541, 97}, {500, 72}, {474, 102}, {548, 145}, {542, 212}, {482, 148}, {488, 210}, {412, 174}, {434, 122}},
    {{546, 142}, {526, 88}, {470, 66}, {522, 142}, {502, 227}, {470, 110}, {410, 88}, {468, 206}, {408, 172}},
    {{565, 188}, {514, 180}, {458, 218}, {492, 145}, {545, 125}, {498, 74}, {456, 138}, {414, 102}, {472, 58}},
    {{532, 68}, {458, 68}, {536, 114}, {540, 180}, {484, 146}, {422, 131}, {478, 182}, {450, 195}, {498, 220}},
    {{530, 68}, {458, 70}, {530, 106}, {486, 118}, {532, 208}, {450, 218}, {482, 158}, {436, 132}, {425, 210}},
    {{556, 202}, {502, 223}, {548, 140}, {492, 142}, {464, 230}, {422, 150}, {518, 112}, {436, 94}, {495, 51}},
    {{508, 138}, {562, 158}, {498, 196}, {474, 142}, {442, 217}, {432, 148}, {505, 95}, {468, 76}, {420, 92}},
};

// Up to five pieces per region, with nullptr for an unused place. WinMouseMove joins them with
// nothing in between, so each piece has to bring its own markup.
const char* const kLore[9][5] = {
    {"狴犴(bì àn)", "\\    又名宪章，传说狴犴不仅急公好义，仗义执言，而且能明$00FDFDFD",
     "\\辩是非，秉公而断，再加上它的形象威风凛凛，因此除装饰在$00FDFDFD", "\\狱门上外，还匐伏在官衙的大堂两侧。$00FDFDFD",
     nullptr},
    {"赑屃(bì xì)", "\\    又名霸下。形似龟，好负重，长年累月地驮戴着石碑。人$00FDFDFD",
     "\\们在庙院祠堂里，处处可以见到这位任劳任怨的大力士。据说$00FDFDFD", "\\触摸它能给人带来福气。$00FDFDFD", nullptr},
    {"蒲牢(pū láo)", "\\    受击就大声吼叫，充作洪钟提梁的兽钮，助其鸣声远扬。$00FDFDFD",
     "\\据说它是住在海滨的，但却十分怕鲸鱼，一担鲸鱼发起攻击，$00FDFDFD",
     "\\它就会吓得乱叫。故人们把木杵造成鲸的形状，以令铜钟格外$00FDFDFD", "\\响亮。$00FDFDFD"},
    {"睚眦(yá zī)", "\\    龙身豹首，性格刚烈，好勇擅斗，嗜杀好斗，总是嘴衔宝$00FDFDFD",
     "\\剑，怒目而视，刻镂于刀环，剑柄吞口，以增加自身的强大威$00FDFDFD", "\\力。$00FDFDFD", nullptr},
    {"囚牛(qiu niu)", "\\    平生爱好音乐，它常常蹲在琴头上欣赏弹拨炫拉的音乐，$00FDFDFD",
     "\\因此琴头上便刻上它的遗像。一些贵重的胡琴头部至今仍刻有$00FDFDFD", "\\龙头的形象，称其为“龙头胡琴”。$00FDFDFD",
     nullptr},
    {"麒麟(qi lin)", "\\    麒麟外形像鹿，头上独角，全身有麒甲，尾像牛尾。主太$00FDFDFD",
     "\\平，长寿，民间有麒麟送子之说。麒麟也是凶猛的瑞兽，且护$00FDFDFD",
     "\\主心特别强，固有招财纳福，镇灾避邪的作用。$00FDFDFD", nullptr},
    {"狻猊(suan ni)", "\\    形如狮，喜烟好坐。所以形象一般出现在香炉上，随之吞$00FDFDFD",
     "\\烟吐雾。古书记载是与狮子同类能食虎豹的猛兽，亦是威武百$00FDFDFD", "\\兽率众之意。$00FDFDFD", nullptr},
    {"负屃(fu xì)", "\\    雅好斯文，盘绕在石碑头顶。似龙形。平生好文，石碑两$00FDFDFD",
     "\\边的文龙是其遗像。碑碣的历史久远，内容丰富，而负屃十分$00FDFDFD",
     "\\爱好这种闪耀着艺术光彩的碑文，它甘愿化做图案文龙去衬托$00FDFDFD", "\\这些传世的文学珍品。$00FDFDFD"},
    {"螭吻(chi wen)", "\\    又名鸱尾。喜欢东张西望，经常被安排在建筑物的屋脊上$00FDFDFD",
     "\\，做张口吞脊状，并有一剑似固定之。螭吻属水性，用它作镇$00FDFDFD", "\\邪之物以避火。$00FDFDFD", nullptr},
};

// Pages, groups and points count from 1, and 0 means none, so this must hold before 1 is
// subtracted for an array index.
bool Valid(int V) { return V >= 1 && V <= 9; }

// Part of a picture: source columns Left .. Right, full height, clipped to the
// picture without moving the destination.
void DrawColumns(TDXTexture* Surface, int Index, int X, int Y, int Left, int Right, bool Transparent) {
  TDXTexture* p = AsDXTexture(GetLibImage(UiLib(), Index));
  if (!p) return;
  // Left is negative while ScrollX is still below a highlight's O. It becomes 0 and X stays as
  // given; a range left empty by the clipping draws nothing.
  Left = std::max(Left, 0);
  Right = std::min(Right, p->Width);
  if (Right <= Left) return;
  DrawImage(Surface, X, Y, TRect{Left, 0, Right, p->Height}, p, Transparent);
}

}  // namespace

// Both ends are excluded: column 45 gives 0, 46 gives 1, and 285 gives 0 again.
int PulseRegionOfColumn(int Column) {
  for (int r = 0; r < 9; ++r)
    if (Column > kRegions[r].From && Column < kRegions[r].To) return r + 1;
  return 0;
}

// Buttons start hidden because page 0 needs none of the group and point buttons. Tag holds the
// number from 1 that the click handlers read.
TDButton* TPulsePanel::Add(const std::string& Name, int32_t Tag) {
  auto b = std::make_unique<TDButton>();
  b->Name = Name;
  b->Tag = Tag;
  b->Visible = false;
  b->SetDParent(Win.get());
  TDButton* p = b.get();
  owned_.push_back(std::move(b));
  return p;
}

// State is a reference to one of the two globals, so the page and scroll position belong to the
// global and not to this object.
TPulsePanel::TPulsePanel(TFrmDlg& Form, IBarOverlay& Overlay, bool IsHero)
    : Hero(IsHero), State(IsHero ? HeroPulseState : PulseState), overlay_(Overlay) {
  const std::string base = Hero ? "DHeroWindragon" : "DStateWindragon";
  Win = std::make_unique<TDWindow>();
  Win->Name = Hero ? "DHeroWindrago" : "DStateWindragon";
  Win->Caption = "龙";
  Win->Floating = true;
  Win->Visible = false;
  Win->SetDParent(&Form.DBackground);
  Win->OnDirectPaint = [this](TDControl*, TDXTexture* s) { WinDirectPaint(s); };
  Win->OnMouseDown = [this](TDControl* c, TMouseButton, TShiftState, int X, int Y) {
    WinMouseDown(X - c->GLeft, Y - c->GTop);
  };
  Win->OnMouseMove = [this](TDControl* c, TShiftState, int X, int Y) { WinMouseMove(X - c->GLeft, Y - c->GTop); };
  Win->OnMouseUp = [this](TDControl* c, TMouseButton, TShiftState, int X, int Y) { WinMouseUp(X - c->GLeft, Y - c->GTop); };
  Close = Add(base + "Close", 0);
  Close->Caption = "X";
  Close->Visible = true;
  To = Add(base + "To", 0);
  To->Caption = "+";
  for (TDButton* b : {Close, To}) Form.BindButton(*b, TFrmDlg::TButtonPainter::LoginNew);
  Close->OnClick = [this](TDControl*, int, int) { Win->SetVisible(!Win->Visible); };
  To->OnClick = [this](TDControl*, int, int) { ToClick(); };
  // Each turn makes one group and one point with the same Tag; their separate handlers tell them
  // apart. Groups form a 3 by 3 grid: k = 5 lands at left 250, top 120. Points get their places
  // later, in GroupClick.
  for (int k = 0; k < 9; ++k) {
    TDButton* g = Add(base + std::to_string(k + 1), k + 1);
    g->Caption = "-";
    g->GLeft = 50 + 100 * (k % 3), g->GTop = 55 + 65 * (k / 3);
    g->OnClick = [this](TDControl* c, int, int) { GroupClick(c); };
    g->OnDirectPaint = [this](TDControl* c, TDXTexture* s) { GroupDirectPaint(c, s); };
    g->OnMouseMove = [this](TDControl* c, TShiftState, int, int) { ButtonMouseMove(c, false); };
    Groups[k] = g;
    TDButton* p = Add(base + std::to_string(k + 11), k + 1);
    p->Caption = "-";
    p->OnClick = [this](TDControl* c, int, int) { PointClick(c); };
    p->OnDirectPaint = [this](TDControl* c, TDXTexture* s) { PointDirectPaint(c, s); };
    p->OnMouseMove = [this](TDControl* c, TShiftState, int, int) { ButtonMouseMove(c, true); };
    Points[k] = p;
  }
  // The lambda keeps a reference to Form, so Form has to outlive this panel. PointClick allows for
  // ShowMessage being empty.
  ShowMessage = [&Form](const std::string& Text) { Form.RunMessageBox(Text, mbOK); };
}

TPulsePanel::~TPulsePanel() {
  // Every button is detached before it is freed, and the window that is their parent comes last.
  for (auto it = owned_.rbegin(); it != owned_.rend(); ++it) (*it)->DetachFromParent();
  owned_.clear();
  Win->DetachFromParent();
}

const std::vector<TextPulsesName>& TPulsePanel::Descs() const { return Hero ? HeroPulseDescs : PulseDescs; }

bool TPulsePanel::IsOpen(int Page, int Group, int Point) const {
  // Page is 0 on the panorama, which would index the table at -1 without this check.
  if (!Valid(Page) || !Valid(Group) || !Valid(Point)) return false;
  return (Hero ? HeroPulsePoints : PulsePoints)[Page - 1][Group - 1][Point - 1] != 0;
}

void TPulsePanel::ClickPropertiesClick() {
  if (CharacterRequestsHost)
    CharacterRequestsHost->SendHeaderRequest(Hero ? character_ident::CS_HERO_PULSE_CLICK : character_ident::CS_PULSE_CLICK,
                                             0, 0, 0);
  // This flips the window whether or not a request could be sent, so the panel also opens without
  // a host.
  Win->SetVisible(!Win->Visible);
}

void TPulsePanel::ClickPropertiesDirectPaint(TDControl* Sender, TDXTexture* Surface) {
  const int x = Sender->ParentToScreenX(Sender->GLeft), y = Sender->ParentToScreenY(Sender->GTop);
  DrawPic(Surface, Sender->ImageLibrary, Sender->ImageIndex, x, y);
  // The frame is stepped before AnimFrame2 is added to 1550, so the picture fetched belongs to the
  // current step.
  StepAnimFrame2(9, 100);
  if (TDXTexture* p = AsDXTexture(GetLibImage(PrgLib(), 1550 + AnimFrame2))) DrawBlend(Surface, x - 40, y - 48, p, true);
}

void TPulsePanel::WinDirectPaint(TDXTexture* Surface) {
  const uint32_t now = plat::clock::GetTickCount();
  // Scrolling happens while painting, by 8 columns at most per paint and with no catching up after
  // a delay. The full way from 0 to 2104 takes 263 steps, and the clamps stop it exactly at either
  // end.
  if (now - State.ScrollTick > 10) {
    State.ScrollTick = now;
    if (State.ScrollDir == 1) State.ScrollX = std::max(State.ScrollX - 8, 0);
    if (State.ScrollDir == 2) State.ScrollX = std::min(State.ScrollX + 8, kScrollMax);
  }
  const int X = Win->ParentToScreenX(Win->GLeft), Y = Win->ParentToScreenY(Win->GTop);
  THGImages* ui = UiLib();
  DrawPic(Surface, ui, 2091, X, Y, false);
  DrawPic(Surface, ui, 2094, X + 32, Y + 6, false);
  DrawPic(Surface, ui, 2092, X + 668, Y, false);
  if (State.Page > 0) DrawPic(Surface, ui, 2129 + State.Page, X + 615, Y + 40);
  if (State.Group > 0) DrawPic(Surface, ui, 2139 + State.Group, X + 391, Y + 45, false);
  if (State.Page == 0) {
    DrawColumns(Surface, 2090, X + 32, Y + 6, State.ScrollX, State.ScrollX + 636, false);
    const int hover = State.Hover;
    // A pressed region is stored as its number plus 10; both forms lead to the same highlight.
    // Pictures come in pairs: hover 3 uses 2108 + 6 = 2114 and pressed 13 uses 2109 + 6 = 2115.
    const int r = hover > 10 ? hover - 10 : hover;
    if (Valid(r)) {
      const THighlight& h = kHighlights[r - 1];
      // The highlight is cut to follow the scroll. For region 3 at ScrollX 700, left is 700 - 595
      // = 105 and right is min(741, 290) = 290; at ScrollX 900, left is 305, past 290, and nothing
      // is drawn.
      const int left = State.ScrollX - h.O;
      const int right = h.R >= 0 ? h.R : std::min(left + 636, 290);
      DrawColumns(Surface, (hover > 10 ? 2109 : 2108) + 2 * r, X + 32, Y + h.Y, left, right, false);
    }
  }
  DrawPic(Surface, ui, 2093, X + 154, Y + 7);
  // The table's order is free points, level, progress and progress maximum. The level is cut to 16
  // bits, and both progress values are read as unsigned.
  const int32_t* values = Hero ? HeroPulseValues : PulseValues;
  const int32_t points = values[0];
  const uint16_t level = static_cast<uint16_t>(values[1]);
  const uint32_t progress = static_cast<uint32_t>(values[2]), progressMax = static_cast<uint32_t>(values[3]);
  TextBordered(Surface, X + 174, Y + 16, "等级：" + std::to_string(level), kValueColor);
  DrawPic(Surface, ui, 1427, X + 248, Y + 16);
  if (progress > 0) {
    // ProgressMax 0 draws the fill with width 0.
    const int w = progressMax == 0 ? 0 : BarWidth(PicWidth(ui, 1428), progress, progressMax);
    if (TDXTexture* p = AsDXTexture(GetLibImage(ui, 1428)))
      DrawImage(Surface, X + 248, Y + 16, TRect{0, 0, w, p->Height}, p, true);
  }
  const std::string bar = std::to_string(progress) + "/" + std::to_string(progressMax);
  // Half the text width is taken off so that the figures stay centred on X + 310 however many
  // digits they have.
  TextBordered(Surface, X + 310 - TextWidth(bar) / 2, Y + 16, bar, kWhite);
  TextBordered(Surface, X + 398, Y + 16, "可用点数：" + std::to_string(points), kValueColor);
}

int TPulsePanel::RegionAt(int X, int Y) const {
  // The limits are exclusive and keep clear of the scrolling edges. Adding ScrollX turns a window
  // position into a panorama column: X = 100 at ScrollX 600 is column 700, region 3.
  if (!(X > 35 && X < 675 && Y > 65 && Y < 235)) return 0;
  return PulseRegionOfColumn(State.ScrollX + X);
}

void TPulsePanel::WinMouseMove(int X, int Y) {
  // On a dragon page the buttons show their own hints, and leaving here keeps this handler from
  // clearing them.
  if (State.Page != 0) return;
  overlay_.ClearHintText();
  // While a region is held down, moving neither changes the highlight nor starts a scroll;
  // WinMouseUp ends that state.
  if (State.Hover > 10) return;
  State.Hover = 0;
  if (X > 0 && X < 35 && Y > 0 && Y < 335) State.ScrollDir = 1;
  if (X > 675 && X < 710 && Y > 0 && Y < 335) State.ScrollDir = 2;
  const int r = RegionAt(X, Y);
  if (r == 0) return;
  State.Hover = r;
  std::string lore;
  for (const char* line : kLore[r - 1])
    if (line) lore += line;
  // The hint has a fixed place relative to the window and does not follow the pointer.
  overlay_.ShowHintText(Win->ParentToScreenX(Win->GLeft) + 160, Win->ParentToScreenY(Win->GTop) + 240, lore,
                        Rgb(206, 189, 123), false, 1);
}

void TPulsePanel::WinMouseDown(int X, int Y) {
  if (State.Page != 0) return;
  State.Hover = 0;
  overlay_.ClearHintText();
  // The added 10 marks the region as pressed, which selects the other highlight picture and
  // freezes WinMouseMove.
  if (const int r = RegionAt(X, Y)) State.Hover = r + 10;
}

void TPulsePanel::WinMouseUp(int X, int Y) {
  if (State.Page != 0) return;
  State.Hover = 0;
  overlay_.ClearHintText();
  // The region under the release point decides, not the one that was pressed. Releasing outside
  // every region just clears the highlight and stays on the panorama.
  const int r = RegionAt(X, Y);
  if (r == 0) return;
  State.Page = r;
  // Each page has 30 pictures: nine groups, with their hover and pressed forms 10 and 20 further
  // on. Page 3 starts at 2160 + 60 = 2220, so its groups use 2220..2228.
  const int base = 2160 + 30 * (r - 1);
  for (int k = 0; k < 9; ++k) {
    TDButton* g = Groups[k];
    g->ImageIndex = base + k;
    g->SetImage(UiLib(), base + k);  // with the picture's size
    g->SetVisible(true);
  }
  To->SetVisible(true);
  // The group must be set before the call, because GroupClick keeps State.Group as it is when the
  // sender is null.
  State.Group = 1;
  GroupClick(nullptr);
}

void TPulsePanel::GroupClick(TDControl* Sender) {
  if (Sender) State.Group = Sender->Tag;
  // All hints are emptied first, so a page without descriptions shows none instead of those of the
  // page before.
  for (int k = 0; k < 9; ++k) Groups[k]->Hint.clear(), Points[k]->Hint.clear();
  if (!Valid(State.Group)) return;
  for (int k = 0; k < 9; ++k) {
    Points[k]->GLeft = kPointPos[State.Group - 1][k][0];
    Points[k]->GTop = kPointPos[State.Group - 1][k][1];
  }
  const auto& descs = Descs();
  // The description list may be shorter than the page number; the points are then still placed and
  // shown, just without hints.
  if (Valid(State.Page) && static_cast<int>(descs.size()) >= State.Page) {
    const TextPulsesName& d = descs[State.Page - 1];
    for (int k = 0; k < 9; ++k) {
      Groups[k]->Hint = d.Titles[k];
      Points[k]->Hint = d.Texts[State.Group - 1][k];
    }
  }
  // The points appear last, when their positions and hints already fit the chosen group.
  for (TDButton* p : Points) p->SetVisible(true);
}

void TPulsePanel::GroupDirectPaint(TDControl* Sender, TDXTexture* Surface) {
  auto* b = static_cast<TDButton*>(Sender);
  // Pressed wins over hover. The offsets match the blocks of ten that WinMouseUp leaves between
  // the pictures of a page.
  const int offset = b->Pressed ? 20 : b->IsMouseOver() ? 10 : 0;
  DrawPic(Surface, b->ImageLibrary, b->ImageIndex + offset, b->ParentToScreenX(b->GLeft), b->ParentToScreenY(b->GTop));
}

void TPulsePanel::PointDirectPaint(TDControl* Sender, TDXTexture* Surface) {
  auto* b = static_cast<TDButton*>(Sender);
  int index = 2098;
  // An open point looks the same whatever the mouse does. A closed one changes under the pointer,
  // but goes back to the plain picture while pressed.
  if (IsOpen(State.Page, State.Group, b->Tag)) index = 2100;
  else if (!b->Pressed && b->IsMouseOver()) index = 2099;
  DrawPic(Surface, UiLib(), index, b->ParentToScreenX(b->GLeft), b->ParentToScreenY(b->GTop));
}

void TPulsePanel::ButtonMouseMove(TDControl* Sender, bool Point) {
  // Clearing comes before the empty check, so moving onto a button without a hint removes the hint
  // of the previous one.
  overlay_.ClearHintText();
  if (Sender->Hint.empty()) return;
  overlay_.ShowHintText(Sender->ParentToScreenX(Sender->GLeft) + 100, Sender->ParentToScreenY(Sender->GTop) + 26,
                        Sender->Hint, kWhite, false, Point ? 1 : 0);
}

void TPulsePanel::PointClick(TDControl* Sender) {
  const int point = Sender->Tag;
  if (!Valid(State.Page) || !Valid(State.Group) || !Valid(point)) return;
  // A point already open gets a message and no request. For a closed one the page, group and point
  // go out counted from 1, and nothing is marked open here.
  if (IsOpen(State.Page, State.Group, point)) {
    if (ShowMessage) ShowMessage("已开启！");
    return;
  }
  if (CharacterRequestsHost)
    CharacterRequestsHost->SendHeaderRequest(Hero ? character_ident::CS_HERO_OPEN_PULSE : character_ident::CS_OPEN_PULSE,
                                             State.Page, static_cast<uint16_t>(State.Group),
                                             static_cast<uint16_t>(point));
}

// Hiding the group and point buttons along with this one leaves the panorama free for the mouse.
// ScrollX is not reset, so the panorama returns at the position it had before.
void TPulsePanel::ToClick() {
  To->SetVisible(false);
  for (TDButton* b : Groups) b->SetVisible(false);
  for (TDButton* b : Points) b->SetVisible(false);
  State.Page = 0;
}
