/*
 * Runs two NPC windows, a contest of thrown hands over six jars and an invitation to hand over two
 * wines. GameOpen shows one of them; from then on clicks send requests through services_, while
 * Round and State store the server's answers for the paint handlers to draw. The result slide, the
 * running light and the level animations advance inside painting, held back by tick counters. In
 * the contest a thrown hand unlocks the jars, Round reveals both hands, and State ends the turn
 * with new drink levels.
 */
#include "client/windows/npc_social/drink_window.h"

#include <algorithm>
#include <cctype>

#include "client/engine/dx_texture.h"
#include "client/engine/effect_drawing.h"
#include "client/engine/sound_list.h"
#include "client/state/bag_operations.h"
#include "client/state/client_globals.h"
#include "client/state/library_table.h"
#include "client/state/palette.h"
#include "client/widgets/colors.h"
#include "client/windows/bar_drawing.h"
#include "client/windows/frm_dlg.h"
#include "client/windows/npc_dialog.h"
#include "client/windows/npc_social/npc_game_services.h"
#include "client/windows/npc_social/npc_game_windows.h"
#include "client/windows/npc_social/quest_window.h"
#include "client/windows/npc_social/social_widgets.h"
#include "client/world/actor.h"
#include "platform/clock/clock.h"
#include "shared/delphi/random.h"
#include "shared/delphi/ticks.h"
#include "shared/number_helpers.h"
#include "shared/string_helpers.h"

namespace {

// In the link markup that DrawDrinkText reads, the part before the slash is shown and the part
// after it is the command, so the first link shows 对方 and carries @@@对方.
constexpr const char* kWhoDrinks = "这坛酒给谁喝好呢？  <对方/@@@对方> <自己/@@@自己>";

THGImages* Prg2() { return SocialLib(LibraryId::Prguse2_16); }
TDXTexture* Picture(int32_t Index) { return BarPicture(Prg2(), Index); }

void Draw(TDXTexture* Surface, int32_t Index, int32_t X, int32_t Y) {
  DrawBarPicture(Surface, Prg2(), Index, X, Y, true);
}
void DrawHalf(TDXTexture* Surface, int32_t Index, int32_t X, int32_t Y) { DrawBlend(Surface, X, Y, Picture(Index), false); }
void DrawAdditive(TDXTexture* Surface, int32_t Index, int32_t X, int32_t Y) {
  DrawBlend(Surface, X, Y, Picture(Index), true);
}

// Kinds other than 1 and 2 share the pictures from 370. The starts lie 20 apart and a long run
// counts DrinkAnimFrame to 15, so 370 + 15 = 385 still lies below kind 1's 390.
int32_t FrameBase(uint8_t Kind) { return Kind == 1 ? 390 : Kind == 2 ? 410 : 370; }

// Compares without regard to case. The cast to unsigned char matters because toupper is undefined
// for negative values, which bytes of Chinese text can be where char is signed.
bool SameLetters(const std::string& A, const char* B) {
  const std::string b = B;
  if (A.size() != b.size()) return false;
  for (std::size_t i = 0; i < A.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(A[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// GLeft and GTop are relative to the parent, while the drawing helpers are given screen positions.
int32_t LeftOf(const TDControl& C) { return C.ParentToScreenX(C.GLeft); }
int32_t TopOf(const TDControl& C) { return C.ParentToScreenY(C.GTop); }

// A window takes the size of its picture once the picture is there.
void FitToPicture(TDControl& W) {
  if (!W.ImageLibrary) {
    // The library may not have been there when the window was built, so it is asked for again at
    // each paint until it is.
    if (THGImages* l = Prg2()) W.SetImage(l, W.ImageIndex);
  }
  if (TDXTexture* p = W.ImageLibrary ? BarPicture(W.ImageLibrary, W.ImageIndex) : nullptr) {
    W.GWidth = p->Width;
    W.GHeight = p->Height;
  }
}

}  // namespace

TDrinkWindow::TDrinkWindow(TFrmDlg& Form, INpcGameServices& Services) : form_(Form), services_(Services) {
  // Builds a hidden, floating window on the form's background; GameOpen is what makes it appear.
  auto window = [&](const char* name, const char* caption, int32_t index, int32_t x, int32_t y) {
    auto win = std::make_unique<TDWindow>();
    win->Name = name;
    win->SetCaption(caption);
    win->Visible = false;
    win->Floating = true;
    win->GLeft = x;
    win->GTop = y;
    win->ImageIndex = index;
    if (THGImages* l = Prg2()) win->SetImage(l, index);
    win->SetDParent(&Form.DBackground);
    return win;
  };
  DPlayDrink = window("DPlayDrink", "斗酒", 341, 174, 50);
  DWPleaseDrink = window("DWPleaseDrink", "请酒", 340, 200, 139);
  TDWindow& c = *DPlayDrink;
  TDWindow& p = *DWPleaseDrink;
  c.OnDirectPaint = [this](TDControl* s, TDXTexture* d) { DPlayDrinkDirectPaint(s, d); };
  p.OnDirectPaint = [this](TDControl* s, TDXTexture* d) { DWPleaseDrinkDirectPaint(s, d); };
  for (TDWindow* w : {&c, &p}) {
    // The loop's pointer is captured by value, so each handler keeps its own window; a reference
    // to w would dangle once the loop ends.
    w->OnMouseDown = [this, w](TDControl*, TMouseButton, TShiftState, int X, int Y) { TextMouseDown(*w, X, Y); };
    // Releasing the button forgets the pressed command, and the next paint shows the link in its
    // normal colour again.
    w->OnMouseUp = [this](TDControl*, TMouseButton, TShiftState, int, int) { NpcDownCmd().clear(); };
    w->OnClick = [this, w](TDControl*, int X, int Y) { TextClick(*w, X, Y); };
  }
  // ShowHint serves as the hover mark: a jar sets its own when the mouse moves over it, and a move
  // over the bare window clears all six.
  c.OnMouseMove = [this](TDControl*, TShiftState, int, int) {
    for (TDButton* j : Jars) j->ShowHint = false;
  };
  p.OnMouseMove = [this](TDControl*, TShiftState, int, int) {
    for (TDButton* s : WineSlots) s->ShowHint = false;
  };

  // The vector holds the buttons by unique_ptr, so the returned reference and the pointers kept in
  // members stay valid while the vector grows. Tag is the index the shared click and paint
  // handlers work with.
  auto add = [&](TDWindow& parent, const char* name, const char* caption, int32_t index, int32_t x, int32_t y,
                 int32_t tag, bool sound = true) -> TDButton& {
    TDButton& b = AddSocialButton(buttons_, parent, name, caption, LibraryId::Prguse2_16, index, x, y);
    if (sound) Form.BindButton(b, TFrmDlg::TButtonPainter::LoginNew);  // the csNorm click sound
    b.Tag = tag;
    return b;
  };
  // Shared by the close and the throw button. The pressed picture follows the idle one, 148 then
  // 149 or 358 then 359, and both buttons are blended while the result is on show.
  auto closePaint = [this](TDControl* s, TDXTexture* d) {
    auto* b = dynamic_cast<TDButton*>(s);
    const int32_t index = s->ImageIndex + (b && b->Pressed ? 1 : 0);
    if (DrinkShowingResult)
      DrawBlend(d, LeftOf(*s), TopOf(*s), BarPicture(s->ImageLibrary, index), false);
    else
      DrawBarPicture(d, s->ImageLibrary, index, LeftOf(*s), TopOf(*s), true);
  };
  DPlayDrinkClose = &add(c, "DPlayDrinkClose", "x", 148, 428, 34, 0);
  DPlayDrinkClose->OnDirectPaint = closePaint;
  DPlayDrinkClose->OnClick = [this](TDControl*, int, int) { DPlayDrink->SetVisible(false); };
  const char* handNames[] = {"DPlayDrinkFist", "DPlayDrinkScissors", "DPlayDrinkCloth"};
  const char* handCaptions[] = {"拳", "剪刀", "布"};
  // Picture, x and y of each hand. DPlayDrinkDirectPaint repeats this table to draw them, so the
  // two must change together or the click areas part from the pictures.
  const int32_t handPlaces[3][3] = {{348, 395, 240}, {350, 351, 250}, {352, 342, 294}};
  for (int32_t i = 0; i < 3; ++i) {
    TDButton& b = add(c, handNames[i], handCaptions[i], handPlaces[i][0], handPlaces[i][1], handPlaces[i][2], i);
    b.OnDirectPaint = [](TDControl*, TDXTexture*) {};  // the window draws the hands
    b.OnClick = [this](TDControl* s, int, int) { DPlayDrinkFistClick(s); };
    Hands[i] = &b;
  }
  DPlayFist = &add(c, "DPlayFist", "出拳", 358, 390, 286, 0);
  DPlayFist->OnDirectPaint = closePaint;
  DPlayFist->OnClick = [this](TDControl*, int, int) { DPlayFistClick(); };
  DPlayFist->Visible = false;
  const char* jarNames[] = {"DDrink1", "DDrink2", "DDrink4", "DDrink6", "DDrink5", "DDrink3"};
  // The places run clockwise from the upper left, in Tag order. The running light counts through
  // the Tags, so this order is what makes it travel round the circle.
  const int32_t jarPlaces[6][2] = {{155, 140}, {225, 140}, {280, 170}, {230, 190}, {160, 190}, {100, 170}};
  for (int32_t i = 0; i < 6; ++i) {
    TDButton& b = add(c, jarNames[i], "酒", 363, jarPlaces[i][0], jarPlaces[i][1], i, false);
    b.OnDirectPaint = [this](TDControl* s, TDXTexture* d) { DDrink1DirectPaint(s, d); };
    b.OnClick = [this](TDControl* s, int, int) { DDrink1Click(s); };
    b.OnMouseMove = [this](TDControl* s, TShiftState, int, int) {
      if (!DrinkShowingResult && !DrinkRolling) s->ShowHint = true;
    };
    Jars[i] = &b;
  }
  // The handler keeps a pointer to a member of this window and reads it at each paint, so a new
  // Round changes the picture without touching the button. A DrinkResult of 1, for instance, draws
  // 334 + 1 = 335.
  auto result = [&](const char* name, const char* caption, int32_t x, int32_t y, int32_t base,
                    const uint8_t* value) -> TDButton* {
    TDButton& b = AddSocialButton(buttons_, c, name, caption, -1, 0, x, y, 1, 1);
    b.Visible = false;
    b.OnDirectPaint = [base, value](TDControl* s, TDXTexture* d) { Draw(d, base + *value, LeftOf(*s), TopOf(*s)); };
    return &b;
  };
  DPlayDrinkNpcNum = result("DPlayDrinkNpcNum", "NPC拳码", 0, 172, 366, &DrinkNpcFist);
  DPlayDrinkPlayNum = result("DPlayDrinkPlayNum", "玩家拳码", 269, 172, 345, &DrinkPlayerFist);
  DPlayDrinkWhoWin = result("DPlayDrinkWhoWin", "赢与输", 173, 128, 334, &DrinkResult);

  for (int32_t i = 0; i < 2; ++i) {
    // The Tag, 0 or 1, is also the index into DrinkItems that the click and paint handlers use.
    TDButton& b = add(p, i == 0 ? "DPDrink1" : "DPDrink2", "酒", 365, i == 0 ? 125 : 210, i == 0 ? 136 : 165, i);
    b.OnDirectPaint = [this](TDControl* s, TDXTexture* d) { DPDrink1DirectPaint(s, d); };
    b.OnClick = [this](TDControl* s, int, int) { DPDrink1Click(s); };
    b.OnMouseMove = [](TDControl* s, TShiftState, int, int) { s->ShowHint = true; };
    WineSlots[i] = &b;
  }
  DPleaseDrinkClose = &add(p, "DPleaseDrinkClose", "x", 148, 376, 40, 0);
  DPleaseDrinkDrink = &add(p, "DPleaseDrinkDrink", "饮酒", 354, 287, 263, 0);
  DPleaseDrinkExit = &add(p, "DPleaseDrinkExit", "离开", 356, 338, 263, 0);
  for (TDButton* b : {DPleaseDrinkClose, DPleaseDrinkDrink, DPleaseDrinkExit}) {
    b->OnDirectPaint = [](TDControl* s, TDXTexture* d) {
      auto* bt = dynamic_cast<TDButton*>(s);
      DrawOwnSocialPicture(s, d, bt && bt->Pressed ? 1 : 0);
    };
  }
  DPleaseDrinkClose->OnClick = [this](TDControl*, int, int) { DPleaseDrinkExitClick(); };
  DPleaseDrinkExit->OnClick = [this](TDControl*, int, int) { DPleaseDrinkExitClick(); };
  DPleaseDrinkDrink->OnClick = [this](TDControl*, int, int) { DPleaseDrinkDrinkClick(); };
  // Registered last, when all the buttons that the message methods touch exist.
  NpcGameWindows.Drink = this;
}

TDrinkWindow::~TDrinkWindow() {
  // Another window may have registered itself since, and its entry must stay.
  if (NpcGameWindows.Drink == this) NpcGameWindows.Drink = nullptr;
  // The buttons go first, while the windows that are their parents still exist.
  buttons_.clear();
}

// The pressed command is shared with the NPC dialog when there is one; otherwise a string of this
// window stands in, so callers need no null check.
std::string& TDrinkWindow::NpcDownCmd() { return form_.NpcDialog ? form_.NpcDialog->NpcDownCmd : noDownCmd_; }

// --- Server messages ----------------------------------------------------------

void TDrinkWindow::GameOpen(uint16_t Tag, uint16_t Series, const std::string& NpcName) {
  if (form_.NpcDialog) form_.NpcDialog->HideNpcDialog();
  DrinkAnim = 0;
  // Tag 1 opens the contest and 2 the invitation. Any other value opens neither, yet the NPC's
  // kind and name below are still taken over.
  if (Tag == 1) {
    DPlayDrink->SetVisible(true);
    for (TDButton* j : Jars) j->SetVisible(true);
    for (TDButton* h : Hands) h->SetVisible(true);
    ShowPlayDrinkImg(false);
    DPlayFist->SetVisible(false);
    DrinkGameOver = DrinkShowingResult = DrinkCupsActive = false;
    DrinkLevels[0] = DrinkLevels[1] = DrinkLevelTargets[0] = DrinkLevelTargets[1] = 0;
    // 3 is none of the results that Round's handling tests for, so a hand can be chosen at once.
    // With 0 the choice would wait for DrinkMayThrow.
    DrinkResult = 3;
    // Hands are numbered 0 to 2, so 4 means no choice and keeps the blinking mark off.
    DrinkFistChoice = 4;
    // The Tags of the jars still on the table. The random pick in DPlayGameNum draws from this
    // list, so it has to agree with the jars made visible above.
    DrinkCups = {0, 1, 2, 3, 4, 5};
  } else if (Tag == 2) {
    // The window goes to the top left corner and the bag beside it, so that wine can be carried
    // from one to the other.
    DWPleaseDrink->GLeft = 0;
    DWPleaseDrink->GTop = 0;
    DWPleaseDrink->SetVisible(true);
    if (TDControl* bag = form_.FindControl("DItemBag")) {
      bag->GLeft = 425;
      bag->GTop = 20;
      bag->SetVisible(true);
    }
  }
  DrinkNpcKind = static_cast<uint8_t>(Series & 0xFF);
  DrinkAnimFrame = 0;
  DrinkNpcName = NpcName;
}

// Stores both hands and the result and restarts the slide from the edge. Result 2 locks the jars.
// Result 0 bars a new hand until State arrives. Result 1 lets DPlayGameNum start the running light
// once the slide is over.
void TDrinkWindow::Round(int32_t Recog, uint16_t Tag, uint16_t Series) {
  DrinkPlayerFist = static_cast<uint8_t>(Recog & 0xFF);
  DrinkNpcFist = static_cast<uint8_t>(Tag & 0xFF);
  DrinkResult = static_cast<uint8_t>(Series & 0xFF);
  if (DrinkResult == 2) DrinkCupsActive = false;
  if (DrinkResult == 0) DrinkMayThrow = false;
  DrinkNumX = 0;
  DrinkNumHold = 0;
  DrinkShowingResult = true;
  ShowPlayDrinkImg(true);
}

// Tag is the NPC's new level and Series the player's, but both are only targets: StepAnimation
// copies the one for the side it animates when that animation ends. A nonzero Recog animates the
// NPC, zero the player.
void TDrinkWindow::State(int32_t Recog, uint16_t Param, uint16_t Tag, uint16_t Series) {
  // Lifts the bar that Round set, so the next hand can be chosen.
  if (DrinkResult == 0) DrinkMayThrow = true;
  if (Param == 1) DrinkGameOver = true;
  DrinkLevelTargets[0] = static_cast<uint8_t>(Tag & 0xFF);
  DrinkLevelTargets[1] = static_cast<uint8_t>(Series & 0xFF);
  DrinkAnim = Recog != 0 ? 1 : 2;
  DrinkAnimFrame = 0;
  // The jars stay locked until DPlayFistClick sends another hand.
  DrinkCupsActive = false;
}

// Only hides the windows. Wine still in the slots stays there, unlike on the exit button's path.
void TDrinkWindow::GameClose() {
  DPlayDrink->SetVisible(false);
  DWPleaseDrink->SetVisible(false);
}

// The wine is gone for good, so the slots are emptied without returning anything to the bag, and
// the NPC's drinking animation starts.
void TDrinkWindow::ExchangeClear() {
  for (TGameItem& wine : DrinkItems) wine = TGameItem{};
  DrinkAnim = 1;
}

void TDrinkWindow::ExchangeBack() {
  // The wine goes back to the bag and leaves the slots, so that a later
  // close cannot return it a second time.
  for (TGameItem& wine : DrinkItems) {
    if (ItemIsEmpty(wine)) continue;
    AddBagItem(wine, false);
    ZeroItem(wine);
  }
}

// Other kinds change no text but still drop the links. Areas are not measured here: the dirty mark
// makes the next DrawDrinkText of that text record them, since only drawing knows the widths.
void TDrinkWindow::SetDrinkNpcText(int32_t Kind, const std::string& Text) {
  if (Kind == 1 || Kind == 2) DrinkText[Kind - 1] = Text;
  DrinkLinks.clear();
  if (Kind == 1 || Kind == 2) DrinkTextDirty[Kind - 1] = true;
}

// The Tag also leaves DrinkCups, or a later random pick could land on a jar that is no longer
// shown. The starting value 7 matches no jar, so nothing happens then.
void TDrinkWindow::TakeChosenCup() {
  if (DrinkSelCup < 6) Jars[DrinkSelCup]->SetVisible(false);
  const auto it = std::find(DrinkCups.begin(), DrinkCups.end(), static_cast<int32_t>(DrinkSelCup));
  if (it != DrinkCups.end()) DrinkCups.erase(it);
}

void TDrinkWindow::ShowPlayDrinkImg(bool Value) {
  for (TDButton* b : {DPlayDrinkWhoWin, DPlayDrinkNpcNum, DPlayDrinkPlayNum}) b->SetVisible(Value);
}

// --- Buttons -------------------------------------------------------------------

void TDrinkWindow::DPlayDrinkFistClick(TDControl* Sender) {
  if (DrinkShowingResult || DrinkRolling) return;
  // After a result of 0 the hands stay closed until State has come.
  if (DrinkResult == 0 && !DrinkMayThrow) return;
  DrinkFistChoice = static_cast<uint8_t>(Sender->Tag);
  DPlayFist->SetVisible(true);
}

// The jars are unlocked as soon as the hand is sent, without waiting for Round. Hiding the button
// keeps the same choice from being sent twice; choosing a hand shows it again.
void TDrinkWindow::DPlayFistClick() {
  services_.SendPlayFist(CurMerchantId, DrinkFistChoice);
  DrinkCupsActive = true;
  DPlayFist->SetVisible(false);
}

// Only remembers the jar and asks who shall drink; the jar itself leaves the table in
// TakeChosenCup.
void TDrinkWindow::DDrink1Click(TDControl* Sender) {
  if (DrinkShowingResult || DrinkRolling || !DrinkCupsActive) return;
  DrinkSelCup = static_cast<uint8_t>(Sender->Tag);
  services_.OpenDrinkDialog(CurMerchantId, 2, kWhoDrinks);
}

// Moves wine between the slot and the mouse. The codes -45 and -46 in HeldItemSource say that the
// held item came from slot 0 or slot 1.
void TDrinkWindow::DPDrink1Click(TDControl* Sender) {
  const int32_t slot = Sender->Tag;
  TGameItem& wine = DrinkItems[slot];
  const int32_t code = slot == 0 ? -45 : -46;
  if (!HoldingItem) {
    if (ItemIsEmpty(wine)) return;
    ItemClickSound(wine.Def);
    // Never overwrites an item still stored as held, which would lose it.
    if (!ItemIsEmpty(HeldItem)) return;
    HoldingItem = true;
    HeldItemSource = code;
    HeldItem = wine;
    ZeroItem(wine);
    return;
  }
  // Negative sources other than the two slots are refused; zero and positive ones pass.
  if (HeldItemSource < 0 && HeldItemSource != -45 && HeldItemSource != -46) return;
  if (HeldItem.Def.Kind != 60 || HeldItem.Def.Shape != 0) return;
  ItemClickSound(HeldItem.Def);
  if (ItemIsEmpty(wine)) {
    wine = HeldItem;
    EmptyItem(HeldItem);
    HoldingItem = false;
  } else {
    // The two items change places and the held one now counts as coming from this slot. With wine
    // from slot 1 (-46) dropped on a full slot 0, the source becomes -45.
    std::swap(wine, HeldItem);
    HeldItemSource = code;
  }
}

// Sends the two wines by MakeIndex and leaves the slots filled; ExchangeClear or ExchangeBack
// empties them when the server has answered. With only the first slot filled the NPC asks why the
// player does not drink; in the remaining cases he asks for his wine.
void TDrinkWindow::DPleaseDrinkDrinkClick() {
  const bool first = !ItemIsEmpty(DrinkItems[0]), second = !ItemIsEmpty(DrinkItems[1]);
  if (first && second) {
    services_.SendPleaseDrink(CurMerchantId, DrinkItems[0].MakeIndex, DrinkItems[1].MakeIndex);
  } else if (first) {
    services_.OpenDrinkDialog(CurMerchantId, 1, "年轻人，你请我喝酒，怎么自己不喝呢？");
  } else {
    services_.OpenDrinkDialog(CurMerchantId, 1, "年轻人，你不是请我喝酒吗？我的酒呢？");
  }
}

// Each slot is zeroed after its wine went to the bag, so a second close or a later ExchangeBack
// finds nothing to return.
void TDrinkWindow::DPleaseDrinkExitClick() {
  DWPleaseDrink->SetVisible(false);
  for (TGameItem& wine : DrinkItems) {
    if (ItemIsEmpty(wine)) continue;
    AddBagItem(wine, false);
    ZeroItem(wine);
  }
}

// Remembers the command under the mouse so that painting can show the link in red. Areas are
// relative to the window, hence the subtraction, and include their edges; if two overlap, the
// earlier one wins.
void TDrinkWindow::TextMouseDown(TDWindow& Window, int X, int Y) {
  std::string& down = NpcDownCmd();
  down.clear();
  const int x = X - Window.GLeft, y = Y - Window.GTop;
  for (const TClickPoint& p : DrinkLinks) {
    if (x >= p.Left && x <= p.Right && y >= p.Top && y <= p.Bottom) {
      down = p.Command;
      return;
    }
  }
}

void TDrinkWindow::TextClick(TDWindow& Window, int X, int Y) {
  const int x = X - Window.GLeft, y = Y - Window.GTop;
  for (const TClickPoint& p : DrinkLinks) {
    if (x >= p.Left && x <= p.Right && y >= p.Top && y <= p.Bottom) {
      const std::string command = p.Command;  // the choice may replace the links
      services_.SendDrinkChoice(CurMerchantId, command);
      // Leaving right after the send also keeps the loop from going on in a list that may have
      // been replaced.
      return;
    }
  }
}

// --- Animations ------------------------------------------------------------------

void TDrinkWindow::DPlayGameNum() {
  // One step of the slide, taken when more than 50 ms have passed, however often the window is
  // painted.
  const uint32_t now = plat::clock::GetTickCount();
  if (!MoreThanElapsed(now, slideTick_, 50)) return;
  slideTick_ = now;
  // The offset goes 30, 60, 90, 120, 150 and then stands. The hold must reach 31, so the whole
  // show takes 5 + 31 = 36 steps, at least 1.8 seconds.
  if (DrinkNumX < 130)
    DrinkNumX += 30;
  else
    ++DrinkNumHold;
  if (DrinkNumHold <= 30) return;
  DrinkShowingResult = false;
  ShowPlayDrinkImg(false);
  // Only result 1 goes on to a random jar, and an empty list must not reach Random and the index
  // below.
  if (DrinkResult != 1 || DrinkCups.empty()) return;
  Randomize();
  const std::size_t pick = static_cast<std::size_t>(Random(static_cast<int32_t>(DrinkCups.size())));
  DrinkPickedCup = DrinkCups[pick];
  // Taken off the list at once, though the jar stays visible until the light has stopped on it.
  DrinkCups.erase(DrinkCups.begin() + static_cast<std::ptrdiff_t>(pick));
  DrinkRolling = true;
  // The first step raises this to 0, so the light starts at the first jar.
  DrinkRollPos = -1;
  DrinkRollLaps = 0;
}

// Called from the paint of the jars, several times a frame; the shared tick lets one call through
// per 150 ms, so the speed does not depend on how many jars are left.
void TDrinkWindow::StepDrinkRoll() {
  if (!DPlayDrink->Visible || !DrinkRolling) return;
  const uint32_t now = plat::clock::GetTickCount();
  if (!MoreThanElapsed(now, rollTick_, 150)) return;
  rollTick_ = now;
  if (++DrinkRollPos > 5) {
    DrinkRollPos = 0;
    ++DrinkRollLaps;
  }
  // The light makes two full rounds and stops in the third. For jar 3 that is 6 + 6 + 4 = 16
  // steps, at least 2.4 seconds. Only then is the drink reported to the server.
  if (DrinkRollLaps == 2 && DrinkRollPos == DrinkPickedCup) {
    Jars[DrinkRollPos]->SetVisible(false);
    DrinkRolling = false;
    services_.SendDrink(CurMerchantId, 0, 0);
  }
}

// Both sides and both windows share one tick and one frame counter, so one animation can run at a
// time. Side is 0 for the NPC and 1 for the player.
void TDrinkWindow::StepAnimation(int32_t Side, bool LongEnd) {
  const uint32_t now = plat::clock::GetTickCount();
  if (!MoreThanElapsed(now, animTick_, 150)) return;
  animTick_ = now;
  ++DrinkAnimFrame;
  // A target of 93 or more plays four further pictures, but only where LongEnd allows it.
  const int32_t last = LongEnd && DrinkLevelTargets[Side] >= 93 ? 14 : 10;
  if (DrinkAnimFrame > last) {
    DrinkAnim = 0;
    // The level, and with it the bar, jumps here at the end of the animation and not when the
    // message comes.
    DrinkLevels[Side] = DrinkLevelTargets[Side];
  }
}

// --- Painting ----------------------------------------------------------------------

void TDrinkWindow::DrawDrinkText(TDXTexture* Surface, TDWindow& Window, int32_t Index, int32_t X0, int32_t Y0) {
  // Draws one text line by line, 16 pixels apart, and records its link areas if the text is new.
  // It works without a surface too: the areas are still measured.
  const int32_t left = LeftOf(Window), top = TopOf(Window);
  const std::string& down = NpcDownCmd();
  const bool dirty = DrinkTextDirty[Index];
  int32_t k = 0;
  for (const std::string& line : QuestMarkupLines(DrinkText[Index])) {
    const int32_t y = Y0 + 16 * k++;
    int32_t pen = 0;
    std::string rest = line;
    while (true) {
      const std::size_t lt = rest.find('<');
      // A '<' without a closing '>' ends the search, and the remainder is drawn as plain text.
      const std::size_t gt = lt == std::string::npos ? lt : rest.find('>', lt);
      if (gt == std::string::npos) break;
      const std::string plain = rest.substr(0, lt);
      const std::string inner = rest.substr(lt + 1, gt - lt - 1);
      rest.erase(0, gt + 1);
      if (SameLetters(inner, "C") || SameLetters(inner, "/C")) continue;
      if (!plain.empty()) {
        if (Surface) Surface->TextOutBordered(left + X0 + pen, top + y, plain, kWhite, 0, false);
        pen += SocialTextWidth(plain);
      }
      // An empty tag, <>, hides the contest window.
      if (inner.empty()) {
        DPlayDrink->SetVisible(false);
        continue;
      }
      const std::size_t slash = inner.find('/');
      const std::string label = inner.substr(0, slash);
      const std::string command = slash == std::string::npos ? std::string() : inner.substr(slash + 1);
      const int32_t width = SocialTextWidth(label);
      // Recorded in window coordinates, without left and top, so the areas stay right when the
      // window is moved. Doing this on each paint would pile up duplicates.
      if (dirty) DrinkLinks.push_back({X0 + pen, y, X0 + pen + width, y + 14, command});
      // A number after '=' is a palette colour: for <Yes/@yes=250> the label takes colour 250, and
      // the command keeps the "=250". Without a number, or with 0, the link is yellow and
      // underlined.
      const std::size_t eq = command.find('=');
      const int32_t color = eq == std::string::npos ? 0 : ParseIntDef(command.substr(eq + 1), 0);
      const int32_t x = left + X0 + pen;
      if (Surface) {
        // The match is by command, so two links with the same command turn red together.
        if (!command.empty() && command == down) {
          Surface->TextOutBordered(x, top + y, label, kRed, 0, true);
          Surface->FillRect(TRect{x, top + y + 13, width, 1}, kRed);
        } else if (color != 0) {
          Surface->TextOutBordered(x, top + y, label, static_cast<uint32_t>(PaletteColor(static_cast<uint8_t>(color), 8)),
                                   0, false);
        } else {
          Surface->TextOutBordered(x, top + y, label, kYellow, 0, false);
          Surface->FillRect(TRect{x, top + y + 13, width, 1}, kYellow);
        }
      }
      pen += width;
    }
    if (!rest.empty() && Surface) Surface->TextOutBordered(left + X0 + pen, top + y, rest, kWhite, 0, false);
  }
  DrinkTextDirty[Index] = false;
}

// Paints from back to front and drives the animations on the way. Sizes are fitted first because
// the result pictures below are placed by the window's width.
void TDrinkWindow::DPlayDrinkDirectPaint(TDControl* Sender, TDXTexture* Surface) {
  FitToPicture(*DPlayDrink);
  FitButtonsToPictures(buttons_);
  const int32_t left = LeftOf(*Sender), top = TopOf(*Sender);
  const uint32_t now = plat::clock::GetTickCount();
  Draw(Surface, 341, left, top);
  const int32_t base = FrameBase(DrinkNpcKind);
  // Up to level 92 the resting portrait lies beneath, and a running animation is drawn over it.
  if (DrinkLevels[0] <= 92) Draw(Surface, 342 + DrinkNpcKind, left + 16, top + 19);
  if (DrinkAnim == 1) {
    StepAnimation(0, true);
    Draw(Surface, base + DrinkAnimFrame, left + 16, top + 19);
  }
  // After the long run the counter stands at 15, so for kind 0 this keeps showing 370 + 15 - 1 =
  // 384, the last picture of the run. The player's side does the same with 429 and 449.
  if (DrinkLevels[0] > 92) Draw(Surface, base + DrinkAnimFrame - 1, left + 16, top + 19);
  const bool female = PlayerActor && PlayerActor->Sex != 0;
  if (DrinkLevels[1] <= 92) Draw(Surface, female ? 338 : 337, left + 16, top + 248);
  if (DrinkAnim == 2) {
    StepAnimation(1, true);
    Draw(Surface, (female ? 450 : 430) + DrinkAnimFrame, left + 16, top + 248);
  }
  if (DrinkLevels[1] > 92) Draw(Surface, (female ? 449 : 429) + DrinkAnimFrame, left + 16, top + 248);
  if (TDXTexture* bar = Picture(369)) {
    // A level above 100 fills the bar and no more.
    for (int32_t side = 0; side < 2; ++side) {
      const int32_t w = BarCutWidth(bar->Width, DrinkLevels[side], 100);
      DrawBarPicturePart(Surface, bar, left + 111, top + (side == 0 ? 97 : 326), TRect{0, 0, w, bar->Height}, true);
    }
  }
  if (Surface) {
    Surface->TextOut(left + 60 - SocialTextWidth(DrinkNpcName) / 2, top + 97, DrinkNpcName, kWhite, false);
    if (PlayerActor)
      Surface->TextOut(left + 60 - SocialTextWidth(PlayerActor->Name) / 2, top + 326, PlayerActor->Name, kWhite, false);
  }
  const int32_t hands[3][3] = {{348, 395, 240}, {350, 351, 250}, {352, 342, 294}};
  for (const auto& h : hands) {
    if (DrinkGameOver)
      DrawHalf(Surface, h[0], left + h[1], top + h[2]);
    else
      Draw(Surface, h[0], left + h[1], top + h[2]);
  }
  // Two pictures, 361 and 362, take turns over the chosen hand; the value 4 from GameOpen draws
  // nothing.
  if (!DrinkGameOver && DrinkFistChoice <= 2) {
    if (MoreThanElapsed(now, blinkTick_, 100)) {
      blinkTick_ = now;
      DrinkBlinkFrame = DrinkBlinkFrame == 0 ? 1 : 0;
    }
    const TDButton& hand = *Hands[DrinkFistChoice];
    DrawAdditive(Surface, 361 + DrinkBlinkFrame, LeftOf(hand), TopOf(hand));
  }
  // While the result shows, the texts are not drawn and their dirty marks stay set, so new links
  // are recorded once they are painted again.
  if (!DrinkShowingResult) {
    DrawDrinkText(Surface, *DPlayDrink, 0, 120, 46);
    DrawDrinkText(Surface, *DPlayDrink, 1, 120, 274);
  } else {
    DrawHalf(Surface, 339, left, top);
    DPlayGameNum();
    DPlayDrinkNpcNum->GLeft = DrinkNumX;
    // The NPC's hand comes in from the left edge and the player's from the right by the same
    // offset, both ending 150 pixels inside.
    if (TDXTexture* p = Picture(345)) DPlayDrinkPlayNum->GLeft = DPlayDrink->GWidth - p->Width - DrinkNumX;
  }
}

void TDrinkWindow::DWPleaseDrinkDirectPaint(TDControl* Sender, TDXTexture* Surface) {
  FitToPicture(*DWPleaseDrink);
  FitButtonsToPictures(buttons_);
  const int32_t left = LeftOf(*Sender), top = TopOf(*Sender);
  Draw(Surface, 340, left, top);
  Draw(Surface, 342 + DrinkNpcKind, left + 16, top + 19);
  if (DrinkAnim == 1) {
    // Without the long ending the run stops after picture 10, whatever the level.
    StepAnimation(0, false);
    Draw(Surface, FrameBase(DrinkNpcKind) + DrinkAnimFrame, left + 16, top + 19);
  }
  if (Surface) Surface->TextOut(left + 60 - SocialTextWidth(DrinkNpcName) / 2, top + 97, DrinkNpcName, kWhite, false);
  DrawDrinkText(Surface, *DWPleaseDrink, 0, 115, 55);
  DrawDrinkText(Surface, *DWPleaseDrink, 1, 30, 263);
  Draw(Surface, 364, left + 96, top + 186);
  Draw(Surface, 364, left + 290, top + 196);
}

// The light is advanced here, before drawing, so that this jar already sees the new position.
void TDrinkWindow::DDrink1DirectPaint(TDControl* Sender, TDXTexture* Surface) {
  StepDrinkRoll();
  const int32_t x = LeftOf(*Sender), y = TopOf(*Sender);
  if (!DrinkCupsActive) {
    DrawHalf(Surface, 363, x, y);
    return;
  }
  Draw(Surface, Sender->ShowHint ? 329 : 363, x, y);
  // While the light runs it alone marks a jar; otherwise the player's own choice is marked.
  if ((DrinkRolling && Sender->Tag == DrinkRollPos) || (!DrinkRolling && Sender->Tag == DrinkSelCup))
    Draw(Surface, 329, x, y);
}

// Picture 365 is drawn for an empty slot too, and the jar 363 goes over it when the slot holds
// wine.
void TDrinkWindow::DPDrink1DirectPaint(TDControl* Sender, TDXTexture* Surface) {
  const int32_t x = LeftOf(*Sender), y = TopOf(*Sender);
  const bool filled = !ItemIsEmpty(DrinkItems[Sender->Tag]);
  for (int32_t index : {365, 363}) {
    if (index == 363 && !filled) break;
    TDXTexture* p = Picture(index);
    if (!p) continue;
    // Under the mouse the picture is blended at the button's corner. Otherwise it is centred: one
    // 40 wide in a button 60 wide starts 10 pixels in.
    if (Sender->ShowHint)
      DrawBlend(Surface, x, y, p, false);
    else
      DrawBarPicture(Surface, Prg2(), index, x + (Sender->GWidth - p->Width) / 2, y + (Sender->GHeight - p->Height) / 2,
                     true);
  }
}
