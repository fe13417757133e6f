#pragma once

// The pet window DWPandaWin: the state of the player's pet, kept by the
// server as the player's skill 179 (level, training points as text and bar,
// the bonus now and at the next level), a feed button and a hidden pick-up
// check box.

#include <cstdint>

#include "client/state/skill_entry.h"
#include "client/widgets/d_button.h"
#include "client/widgets/d_check_box.h"
#include "client/widgets/d_window.h"
#include "client/windows/features/feature_widgets.h"

class TFrmDlg;

// The pet's training target: 0 from level 99 on (when the second target
// value is above 0).
int32_t PetTrainTarget(const TSkillEntry& Pet);
uint16_t PetBonusPerLevel(const TSkillEntry& Pet);
uint16_t PetBonusBase(const TSkillEntry& Pet);

class TPetWindow {
 public:
  explicit TPetWindow(TFrmDlg& Form);

  TDWindow* DWPandaWin = nullptr;
  TDCheckBox* DCheckPandaPick = nullptr;
  TDButton* DBPandaWinOk = nullptr;
  TDButton* DBPandaWinClose = nullptr;

  void ApplyLayout();
  void CloseWindows() { DWPandaWin->SetVisible(false); }

  void DWPandaWinDirectPaint(TDXTexture* Surface);
  void DBPandaWinOkClick();
  void DBPandaWinCloseClick();
  void DCheckPandaPickClick();
  void DCheckPandaPickDirectPaint(TDXTexture* Surface);

 private:
  TOwnedWidgets widgets_;
};
