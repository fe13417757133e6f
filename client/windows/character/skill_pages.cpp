// The skill icons of both state windows' skill and talent pages, the energy
// stone's slot, the page buttons, and the hot-key dialog opened from a
// player's skill.

#include <cmath>

#include "client/engine/dx_image_texture.h"
#include "client/engine/dx_texture.h"
#include "client/engine/effect_drawing.h"
#include "client/engine/sound_list.h"
#include "client/state/data_loaders.h"
#include "client/state/held_item.h"
#include "client/state/library_lookups.h"
#include "client/state/library_table.h"
#include "client/state/name_tables.h"
#include "client/state/screen_globals.h"
#include "client/state/state_helpers.h"
#include "client/windows/bar_overlay.h"
#include "client/windows/character/character_requests.h"
#include "client/windows/character/character_state.h"
#include "client/windows/character/magic_key_dialog.h"
#include "client/windows/character/state_drawing.h"
#include "client/windows/character/state_window.h"
#include "platform/clock/clock.h"

namespace {

// Label of a hot-key code; "" for none.
std::string KeyLabel(uint8_t Key, bool& Ctrl) {
  // Codes '1' to '8' stand for F1 to F8, and 'E' to 'L' for the same keys with Ctrl: 'G' sets Ctrl
  // and gives 'G' - 'E' + 1 = 3, so F3. Other codes, 0 included, leave Ctrl false and the label
  // empty, and TextBordered then draws nothing.
  Ctrl = Key >= 'E' && Key <= 'L';
  if (Key >= '1' && Key <= '8') return "F" + std::to_string(Key - '0') + "　";
  if (Ctrl) return "F" + std::to_string(Key - 'E' + 1);
  return "";
}

// Hero skills that cannot be switched: MagClick ignores a click on them, and MagDirectPaint shows
// their pressed icon unfaded.
bool HeroFixedMagic(int Id) { return Id == 3 || Id == 4 || (Id >= 60 && Id <= 65) || Id == 67; }

// The unsigned subtraction still gives the right span when the tick counter wraps past zero
// between the two readings.
uint32_t Elapsed(uint32_t Since) { return plat::clock::GetTickCount() - Since; }

}  // namespace

int32_t TStateWindow::LastPage(bool SkillPage) const {
  const int32_t c = static_cast<int32_t>(SkillPage ? Side.Magics.size() : Side.InnerForce.size());
  if (EnergyStoneSlotOn && SkillPage) return (c + 4) / 4 - 1;
  // Pages count from 0. Here 10 hero entries give 14 / 5 - 1 = 1 and 11 give 2; an empty list
  // gives -1, and PageButtonClick then cannot move down because 0 < -1 is false.
  if (Side.Hero) return (c + 4) / 5 - 1;
  return (c + 5) / 5 - 1;
}

// Points field at the counter of the open page and moves it one step, held between 0 and last. The
// last page is worked out on each click, so a list that has grown is followed at once.
void TStateWindow::PageButtonClick(TDControl* Sender) {
  const bool up = Sender == PageUp;
  int32_t* field = nullptr;
  int32_t last = 0;
  switch (Side.Page) {
    case 2: field = &Side.AttrSubPage, last = 1; break;
    case 3: field = &Side.MagicPage, last = LastPage(true); break;
    case 4: field = &Side.InnerForcePage, last = LastPage(false); break;
    default: return;
  }
  if (up) {
    if (*field > 0) --*field;
  } else if (*field < last) {
    ++*field;
  }
}

void TStateWindow::MagDirectPaint(TDControl* Sender, TDXTexture* Surface) {
  auto* b = static_cast<TDButton*>(Sender);
  const int X = Sender->ParentToScreenX(Sender->GLeft), Y = Sender->ParentToScreenY(Sender->GTop);
  DrawPic(Surface, Sender->ImageLibrary, Sender->ImageIndex, X, Y);
  const int t = Sender->Tag;
  if (Side.Page == 3) {
    // With the stone slot on, the fifth cell shows the stone instead of a skill; an empty slot
    // keeps just the cell picture drawn above.
    if (EnergyStoneSlotOn && b == Mags[4]) {
      if (ItemIsEmpty(Side.Stone)) return;
      TDXTexture* p = AsDXTexture(GetItemImage(Side.Stone.Def.Look));
      if (!p) return;
      // Half the size difference centres the picture, then 3 and 2 pixels shift it: a 25 by 25
      // picture in the 31 by 33 cell lands at +6, +6.
      DrawImage(Surface, X + (Sender->GWidth - p->Width) / 2 + 3, Y + (Sender->GHeight - p->Height) / 2 + 2,
                p->GetClientRect(), p, true);
      return;
    }
    const int n = EnergyStoneSlotOn ? 4 : 5;
    // The cell's Tag counts within the page: page 2, cell 1 is entry 9 with four skills to a page
    // and entry 11 with five. Cells past the end of the list stay empty.
    const int index = Side.MagicPage * n + t;
    if (index < 0 || index >= static_cast<int>(Side.Magics.size())) return;
    const TSkillEntry& e = *Side.Magics[index];
    uint8_t effect = e.Effect;
    // While the stone slot is on, only the skill bound to the stone keeps its own effect number;
    // the others fall back to the base one before the icon is looked up.
    if (EnergyStoneSlotOn && e.MagicId != Side.StoneMagicId) effect = static_cast<uint8_t>(BaseMagicEffect(effect));
    int32_t icon = 0;
    THGImages* lib = GetMagicIcon(effect, e.Level, e.MagicId, b->Pressed, icon);
    if (!lib || icon < 0) return;
    if (!Side.Hero) {
      DrawPic(Surface, lib, icon + (b->Pressed ? 1 : 0), X + 3, Y + 3);
      bool ctrl = false;
      const std::string label = KeyLabel(static_cast<uint8_t>(e.HotKey), ctrl);
      if (ctrl) TextBorderedSized(Surface, X + 14, Y + 13, "Ctrl", Rgb(0, 255, 0), UiFontSize - 3);
      TextBordered(Surface, X + 18, Y + 20, label, Rgb(0, 255, 0));
    } else {
      // A switched-on skill is half transparent, except the fixed skills'
      // pressed icon.
      int shown = icon;
      THGImages* shownLib = lib;
      // For a hero HotKey is a flag, not a key code: MagClick flips it between 0 and 1, and
      // ExpDirectPaint greys the name when it is set.
      bool faded = e.HotKey != 0;
      if (b->Pressed) {
        if (HeroFixedMagic(e.MagicId)) {
          shownLib = MagIconLib();
          faded = false;
        } else if (icon < 1340) {
          shown = icon + 1;
        }
      }
      TDXTexture* p = AsDXTexture(GetLibImage(shownLib, shown));
      if (p && faded)
        DrawImageAlpha(Surface, X + 3, Y + 3, p->Width, p->Height, p->GetClientRect(), p, 128);
      else if (p)
        DrawImage(Surface, X + 3, Y + 3, p->GetClientRect(), p, true);
    }
    // The test above 0 keeps "no bound skill" from matching an entry. For 6000 ms after StoneTick
    // a shade slides down over the icon in 60 ms steps: at 3000 ms, 50 * 0.36 = 18 pixels. It must
    // come after the icon to lie on top of it.
    if (Side.StoneMagicId > 0 && Side.StoneMagicId == e.MagicId) {
      const uint32_t elapsed = Elapsed(Side.StoneTick);
      if (elapsed < 6000) {
        const int s = static_cast<int>(std::lround(static_cast<double>(elapsed / 60) * 0.36));
        if (TDXTexture* shade = AsDXTexture(GetLibImage(PrgLib(), 382)))
          DrawImageAlpha(Surface, X, Y + s, shade->Width, shade->Height, shade->GetClientRect(), shade, 160);
      }
    }
    return;
  }
  const int index = Side.InnerForcePage * 5 + t;
  if (index < 0 || index >= static_cast<int>(Side.InnerForce.size())) return;
  DrawPic(Surface, MagIconLib(), TalentIconOf(*Side.InnerForce[index]), X + 3, Y + 3);
}

void TStateWindow::MagClick(TDControl* Sender) {
  if (Side.Page != 3) return;
  overlay_.ClearHintText();
  if (EnergyStoneSlotOn && Sender == Mags[4]) {
    const uint16_t owner = Side.Owner();
    // Tells the server which stone the bound skill now has, 0 for none; with no bound skill the
    // change stays local.
    auto sendStone = [&](int32_t Id) {
      if (Side.StoneMagicId > 0 && CharacterRequestsHost)
        CharacterRequestsHost->SendMagicItemSlot(Side.StoneMagicId, Id, owner);
    };
    if (!Side.Holding) {
      if (ItemIsEmpty(Side.Stone)) return;
      Side.Holding = true;
      Side.HeldSource = kSourceEnergyStone;
      // The stone is copied to the hand before the slot is zeroed; the other way round it would be
      // lost.
      Side.Held = Side.Stone;
      ZeroItem(Side.Stone);
      sendStone(0);
      return;
    }
    // Takes only items of kind 66 that came from a source of 0 or above or from this slot;
    // anything else stays in the hand.
    if (Side.Held.Def.Kind != 66 || !(Side.HeldSource >= 0 || Side.HeldSource == kSourceEnergyStone)) return;
    if (!ItemIsEmpty(Side.Stone)) {
      // The old stone ends up in the hand, so its source must now name this slot or a later click
      // could not put it back.
      std::swap(Side.Stone, Side.Held);
      Side.HeldSource = kSourceEnergyStone;
    } else {
      Side.Stone = Side.Held;
      EmptyItem(Side.Held);
      Side.Holding = false;
    }
    sendStone(Side.Stone.MakeIndex);
    return;
  }
  // MagicTopIndex is written during painting by ExpDirectPaint, so a click resolves against the
  // page last drawn.
  const int index = Sender->Tag + Side.MagicTopIndex;
  if (index < 0 || index >= static_cast<int>(Side.Magics.size())) return;
  TSkillEntry& clicked = *Side.Magics[index];
  if (Side.Hero) {
    if (HeroFixedMagic(clicked.MagicId)) return;
    clicked.HotKey = clicked.HotKey == 0 ? 1 : 0;
    if (CharacterRequestsHost) CharacterRequestsHost->SendHeroMagicKeyChange(clicked.MagicId, static_cast<uint8_t>(clicked.HotKey));
    return;
  }
  if (!KeyDialog) return;
  int32_t icon = 0;
  KeyDlgIconLib = GetMagicIcon(clicked.Effect, clicked.Level, clicked.MagicId, false, icon);
  uint8_t key = static_cast<uint8_t>(clicked.HotKey);
  // The list may change while the dialog runs: the skill is found again by its id.
  const uint16_t id = clicked.MagicId;
  if (!KeyDialog->RunMagicKeyModal(icon, clicked.MagicName.Str(), key)) return;
  // A key belongs to one skill, so its current holders are cleared and reported first. Running
  // this after the assignment below would wipe the new key too.
  for (auto& e : Side.Magics) {
    if (static_cast<uint8_t>(e->HotKey) == key) {
      e->HotKey = 0;
      if (CharacterRequestsHost) CharacterRequestsHost->SendMagicKeyChange(e->MagicId, 0);
    }
  }
  for (auto& e : Side.Magics) {
    if (e->MagicId != id) continue;
    e->HotKey = static_cast<char>(key);
    if (CharacterRequestsHost) CharacterRequestsHost->SendMagicKeyChange(id, key);
    break;
  }
}

void TStateWindow::MagMouseMove(TDControl* Sender) {
  overlay_.ClearHintText();
  if (static_cast<TDButton*>(Sender)->Pressed) return;
  const int X = Sender->ParentToScreenX(Sender->GLeft), Y = Sender->ParentToScreenY(Sender->GTop);
  const int index = Sender->Tag + Side.MagicTopIndex;
  constexpr uint32_t kHintColor = Rgb(206, 189, 123);
  if (Side.Page == 3) {
    if (EnergyStoneSlotOn && Sender == Mags[4]) return;
    if (index < 0 || index >= static_cast<int>(Side.Magics.size())) return;
    const TSkillEntry& e = *Side.Magics[index];
    std::string text = e.MagicName.Str();
    // The level test also bounds the index into NeedLevel.
    if (e.Level <= 3 && e.NeedLevel[e.Level] > 0) text += "\\下一修炼等级:" + std::to_string(e.NeedLevel[e.Level]) + "$00FF00";
    std::string desc, wrapped;
    GetSkillDesc(e.MagicName.Str(), desc);
    WrapByChars(desc, 20, wrapped);
    text += "\\" + wrapped + (Side.Hero ? "\\（点击图标开启/关闭技能）$00FDFDFD" : "\\（点击图标设置快捷键）$00FDFDFD");
    overlay_.ShowHintText(X - (Side.Hero ? 170 : 150), Y, text, kHintColor, false, 1);
    return;
  }
  if (index < 0 || index >= static_cast<int>(Side.InnerForce.size()) || ChgSkillDescs.empty()) return;
  const TSkillEntry& e = *Side.InnerForce[index];
  const std::string name = e.MagicName.Str();
  std::string desc;
  // Lines have the form name=text or name, tab, text; blank lines and those starting with ';' are
  // skipped. The name must match exactly, with no space before the separator, and the last
  // matching line wins.
  for (const std::string& raw : ChgSkillDescs) {
    std::string line = raw;
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r' || line.back() == '\t')) line.pop_back();
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.erase(0, 1);
    if (line.empty() || line[0] == ';') continue;
    const size_t cut = line.find_first_of("=\t");
    if (cut == std::string::npos) continue;
    if (line.substr(0, cut) == name) desc = line.substr(cut + 1);
  }
  std::string text = name;
  // Talents end at level 15. With NeedLevel[0] = 1, MaxTrain[0] = 2 and Level = 3 the hint asks
  // for 1 + 2 * 3 = 7.
  if (e.Level < 15)
    text += "\\下一领悟需转生等级:" + std::to_string(e.NeedLevel[0] + static_cast<int64_t>(e.MaxTrain[0]) * e.Level) +
            "$00FF00";
  text += "\\" + desc + "\\（根据转生等级成长）$00FDFDFD";
  overlay_.ShowHintText(X - 170, Y, text, kHintColor, false, 1);
}
