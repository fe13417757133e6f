// The training bars and row buttons beside the skill icons of both state
// windows: a skill's name, stage, level and training points, the energy
// stone's row, the strengthen window's opener, the stone binding and the
// talent request.

#include "client/engine/dx_texture.h"
#include "client/state/library_table.h"
#include "client/windows/bar_overlay.h"
#include "client/windows/character/character_requests.h"
#include "client/windows/character/character_state.h"
#include "client/windows/character/state_drawing.h"
#include "client/windows/character/state_window.h"
#include "client/windows/character/strengthen_window.h"
#include "platform/clock/clock.h"

namespace {

// The same id range that DrawTalentPage tests; rows outside it get no button and send no request.
bool IsTalent(int Id) { return Id >= 180 && Id <= 199; }
// Unsigned arithmetic keeps the span right across a wrap of the tick counter.
uint32_t SinceBinding(uint32_t Tick) { return plat::clock::GetTickCount() - Tick; }
// The rebirth level a talent's next level needs.
int64_t TalentNeed(const TSkillEntry& E) { return E.NeedLevel[0] + static_cast<int64_t>(E.Level) * E.MaxTrain[0]; }

}  // namespace

// Paints one training row and, as a side effect, records in MagicTopIndex the first entry of the
// page. MagClick, MagMouseMove, ExpMouseMove and RowClick add a control's Tag to that value, so on
// the skill page they depend on this paint having run.
void TStateWindow::ExpDirectPaint(TDControl* Sender, TDXTexture* Surface) {
  const int X = Sender->ParentToScreenX(Sender->GLeft), Y = Sender->ParentToScreenY(Sender->GTop);
  const int n = EnergyStoneSlotOn ? 4 : 5;
  constexpr uint32_t kStone = Rgb(234, 193, 117);
  // The fifth bar describes the stone while the slot is on. It returns before MagicTopIndex is
  // set, which the four skill bars take care of.
  if (EnergyStoneSlotOn && Sender == ExpBars[4]) {
    const TGameItem& stone = Side.Stone;
    if (ItemIsEmpty(stone)) {
      TextBordered(Surface, X - 52, Y - 18, "镶嵌聚能石可激活强大的", kStone);
      TextBordered(Surface, X - 52, Y, "天赐神技", kStone);
      return;
    }
    TextBordered(Surface, X - 52, Y - 18, ItemName(stone), kStone);
    const int grade = stone.Def.Variant;
    // Variants 1 to 3 have a grade text; any other gives an empty string, which is not drawn.
    TextBordered(Surface, X - 52, Y, grade == 3 ? "高级" : grade == 2 ? "中级" : grade == 1 ? "初级" : "", kStone);
    // Capacity is 100 per StackMax, widened before multiplying: StackMax 50 gives 5000, and a
    // Value of 2500 then fills half the bar.
    const int64_t capacity = static_cast<int64_t>(stone.Def.StackMax) * 100;
    TextBordered(Surface, X, Y - 18, "能量:" + std::to_string(stone.Value) + "/" + std::to_string(capacity), kStone);
    DrawPic(Surface, Sender->ImageLibrary, Sender->ImageIndex, X, Y);
    DrawPicPart(Surface, PrgLib(), 735, X + 2, Y + 2, BarWidth(PicWidth(PrgLib(), 735), stone.Value, capacity));
    return;
  }
  // Must be stored before the range check, so that it is right even when this row has no skill.
  Side.MagicTopIndex = Side.MagicPage * n;
  const int index = std::max(Side.MagicPage * n + Sender->Tag, 0);
  if (index >= static_cast<int>(Side.Magics.size())) return;
  const TSkillEntry& e = *Side.Magics[index];
  // The player's magic 179 shows its name and level alone, without training bar or stage.
  if (e.MagicId == 179 && !Side.Hero) {
    TextBordered(Surface, X - 72, Y - 18, e.MagicName.Str(), Rgb(236, 218, 147));
    TextBordered(Surface, X - 50, Y - 3, "Lv." + std::to_string(e.Level), kSilver);
    return;
  }
  DrawPic(Surface, Sender->ImageLibrary, Sender->ImageIndex, X, Y);
  // A level past the thresholds shows as 0 (magic 68 keeps any level); the
  // entry itself is left as the server sent it.
  const int level = e.MagicId != 68 && e.Level > 4 ? 0 : e.Level;
  // A maximum of 0 means there is nothing to measure against, so the empty frame stays. The bar
  // goes 2 pixels inside the frame and over it, so the frame is drawn first.
  const int32_t max = SkillMaxTrain(e, level);
  if (max != 0) DrawPicPart(Surface, PrgLib(), 735, X + 2, Y + 2, BarWidth(PicWidth(PrgLib(), 735), e.TrainPoints, max));
  std::string name = e.MagicName.Str();
  uint32_t nameColor = Rgb(236, 218, 147);
  // A hero's HotKey is an on/off flag; when set, the name is greyed and marked 关 (off).
  if (Side.Hero && e.HotKey != 0) {
    name = (name + "[关]").substr(0, 18);
    nameColor = Rgb(128, 128, 128);
  }
  TextBordered(Surface, X - 72, Y - 18, name, nameColor);
  // The three stage labels share one position, so a skill should belong to one stage at most.
  if (IsFirstStageMagic(e.MagicId)) TextBordered(Surface, X - 50, Y - 2, "一重", kSilver);
  if (IsSecondStageMagic(e.MagicId)) TextBordered(Surface, X - 50, Y - 2, "二重", kSilver);
  if (IsThirdStageMagic(e.MagicId)) TextBordered(Surface, X - 50, Y - 2, "三重", kSilver);
  TextBordered(Surface, X + 30, Y - 3, "Lv." + std::to_string(level), e.MagicId == 68 ? kSilver : kWhite);
}

// The old hint is cleared first, so moving onto the stone's bar or an empty row leaves none
// behind.
void TStateWindow::ExpMouseMove(TDControl* Sender) {
  overlay_.ClearHintText();
  if (EnergyStoneSlotOn && Sender == ExpBars[4]) return;
  const int index = Sender->Tag + Side.MagicTopIndex;
  if (index < 0 || index >= static_cast<int>(Side.Magics.size())) return;
  const TSkillEntry& e = *Side.Magics[index];
  const int X = Sender->ParentToScreenX(Sender->GLeft), Y = Sender->ParentToScreenY(Sender->GTop);
  overlay_.ShowHintText(X + 10, Y - 20,
                        "经验值:" + std::to_string(e.TrainPoints) + "/" + std::to_string(SkillMaxTrain(e, e.Level)),
                        kWhite, false, 0);
}

void TStateWindow::RowDirectPaint(TDControl* Sender, TDXTexture* Surface) {
  auto* b = static_cast<TDButton*>(Sender);
  const int X = Sender->ParentToScreenX(Sender->GLeft), Y = Sender->ParentToScreenY(Sender->GTop);
  const int I = Sender->ImageIndex, t = Sender->Tag;
  int pic = -100;
  if (Side.Page == 3) {
    if (!EnergyStoneSlotOn) {
      const int index = Side.MagicPage * 5 + t;
      if (index < 0 || index >= static_cast<int>(Side.Magics.size())) return;
      const TSkillEntry& e = *Side.Magics[index];
      if (!IsTrainableMagic(e.MagicId)) return;
      // A third-stage skill at level 3 cannot go further, and RowClick refuses it by the same
      // test.
      pic = IsThirdStageMagic(e.MagicId) && e.Level == 3 ? I - 1 : I + (b->Pressed ? 1 : 0);
    } else {
      if (Sender == RowButtons[4]) return;
      const int index = Side.MagicPage * 4 + t;
      if (index < 0 || index >= static_cast<int>(Side.Magics.size())) return;
      const TSkillEntry& e = *Side.Magics[index];
      if (!IsTrainableMagic(e.MagicId)) return;
      const bool stone = !ItemIsEmpty(Side.Stone);
      // Unbound, a stone in the slot is enough to enable the rows. Once a skill is bound the other
      // rows are disabled, and the bound one waits 6000 ms before it is usable again, provided a
      // stone is still there.
      if (Side.StoneMagicId <= 0)
        pic = stone ? I + (b->Pressed ? 1 : 0) : I - 1;
      else if (Side.StoneMagicId != e.MagicId)
        pic = I - 1;
      else if (SinceBinding(Side.StoneTick) <= 6000)
        pic = I + 2;
      else
        pic = stone ? I + (b->Pressed ? 4 : 3) : I - 1;
    }
  } else {
    const int index = Side.InnerForcePage * 5 + t;
    if (index < 0 || index >= static_cast<int>(Side.InnerForce.size())) return;
    const TSkillEntry& e = *Side.InnerForce[index];
    if (!IsTalent(e.MagicId)) return;
    // Unavailable while the rebirth level is too low or the talent is above level 14. With
    // NeedLevel[0] = 2, MaxTrain[0] = 3 and Level 4, TalentNeed is 2 + 4 * 3 = 14.
    pic = Side.RebirthLevel < TalentNeed(e) || e.Level > 14 ? I - 1 : I + (b->Pressed ? 1 : 0);
  }
  DrawPic(Surface, Sender->ImageLibrary, pic, X, Y);
}

// Acts only where RowDirectPaint shows a usable button, since a disabled picture does not itself
// stop a click.
void TStateWindow::RowClick(TDControl* Sender) {
  const int index = Sender->Tag + Side.MagicTopIndex;
  if (Side.Page == 3) {
    if (index < 0 || index >= static_cast<int>(Side.Magics.size())) return;
    const TSkillEntry& e = *Side.Magics[index];
    if (EnergyStoneSlotOn) {
      if (Sender == RowButtons[4] || !IsTrainableMagic(e.MagicId)) return;
      // With nothing bound, a stone is all that is needed. Otherwise only the bound skill may send
      // again, and only after more than 6000 ms, the exact complement of the painter's <= 6000.
      const bool send = Side.StoneMagicId < 1 ? !ItemIsEmpty(Side.Stone)
                                              : Side.StoneMagicId == e.MagicId &&
                                                    SinceBinding(Side.StoneTick) > 6000 && !ItemIsEmpty(Side.Stone);
      // Only the request goes out; StoneMagicId and StoneTick are not changed here, so the row's
      // picture does not move on by itself.
      if (send && CharacterRequestsHost)
        CharacterRequestsHost->SendMagicItemSlot(e.MagicId, Side.Stone.MakeIndex, Side.Owner());
      return;
    }
    if (!IsTrainableMagic(e.MagicId) || (IsThirdStageMagic(e.MagicId) && e.Level == 3)) return;
    if (Strengthen) Strengthen->OpenFor(e, Side.Hero, Side.Hero ? 5 : 0);
    return;
  }
  if (index < 0 || index >= static_cast<int>(Side.InnerForce.size())) return;
  const TSkillEntry& e = *Side.InnerForce[index];
  // The talent's level is left alone as well: the click only asks the server to train it.
  if (e.Level > 14 || !IsTalent(e.MagicId) || Side.RebirthLevel < TalentNeed(e)) return;
  if (CharacterRequestsHost) CharacterRequestsHost->SendTrainMagic(e.MagicId, Side.Owner());
}
