#pragma once

// The strengthen window DStrengthen: trains one skill of the player or the
// hero with an unsealed jade in its slot. Its item is never lost: hiding the
// window gives it back to the bag, a full bag keeps it in the slot, and while
// a training request is out it stays the server's until the answer.

#include <memory>
#include <string>
#include <vector>

#include "client/state/skill_entry.h"
#include "client/widgets/d_button.h"
#include "client/widgets/d_window.h"

class IBarOverlay;
class TDXTexture;
class TFrmDlg;

// The window: hidden by any path, its item goes back to the bag.
class TStrengthenWindowFrame final : public TDWindow {
 public:
  void SetVisible(bool Value) override;
};

class TStrengthenWindow {
 public:
  TStrengthenWindow(TFrmDlg& Form, IBarOverlay& Overlay);
  ~TStrengthenWindow();
  TStrengthenWindow(const TStrengthenWindow&) = delete;
  TStrengthenWindow& operator=(const TStrengthenWindow&) = delete;

  std::unique_ptr<TStrengthenWindowFrame> DStrengthen;
  TDButton* DStrengOK = nullptr;
  TDButton* DStrengClose = nullptr;
  TDButton* DStrengRelease = nullptr;

  // Fills the window from a skill and shows it; an empty slot takes the first
  // unsealed jade of the bag from slot FirstSlot on.
  void OpenFor(const TSkillEntry& Skill, bool Hero, int FirstSlot);
  // SC_STRENGTHEN_RESULT: Recog the magic id, the decoded body.
  void ServerResult(int32_t MagicId, const std::string& Body);

  void DStrengthenDirectPaint(TDXTexture* Surface);
  void DStrengReleaseDirectPaint(TDXTexture* Surface);
  void DStrengReleaseClick();
  void DStrengReleaseMouseMove();
  void DStrengOKClick();
  void DStrengCloseClick();

 private:
  void Fill(const TSkillEntry& Skill, bool Hero);
  void LoadJade(int FirstSlot);
  TDButton* Add(const std::string& Name);

  IBarOverlay& overlay_;
  std::vector<std::unique_ptr<TDButton>> owned_;
};

// Gives the slot's item back to the bag unless a request holds it; false
// when the bag has no room (the item stays in the slot).
bool ReturnStrengthenItem();
// Leaving the game, its gate or the character: a training request still out
// is given up with its jade back in the bag, and the character windows'
// state starts over (ResetCharacterState).
void LeaveCharacterWindows();
