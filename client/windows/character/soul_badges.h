#pragma once

// The badges on the top edge of the game screen: DSelfSoul and DHeroSoul
// while the player's or the hero's blade-soul bonus is on, Clewattribute
// while the player has the castle lord's attribute reward. They move right
// of the hero panel or an open NPC dialog.

#include <cstdint>
#include <memory>
#include <string>

#include "client/widgets/d_window.h"

class IBarOverlay;
class TDXTexture;
class TFrmDlg;

// The bonus lines of the two soul badges' hints.
extern std::string SoulBonusText;
extern std::string HeroSoulBonusText;

class TSoulBadges {
 public:
  TSoulBadges(TFrmDlg& Form, IBarOverlay& Overlay);
  ~TSoulBadges();
  TSoulBadges(const TSoulBadges&) = delete;
  TSoulBadges& operator=(const TSoulBadges&) = delete;

  std::unique_ptr<TDWindow> DSelfSoul;
  std::unique_ptr<TDWindow> DHeroSoul;
  std::unique_ptr<TDWindow> Clewattribute;

  // SC_SOUL_BONUS: Who "人物" or "英雄" (anything else hides both), the
  // bonus kinds in Tag and Param, their values in Series and Recog.
  void SoulBonus(const std::string& Who, int32_t Recog, uint16_t Param, uint16_t Tag, uint16_t Series);

  void DSelfSoulDirectPaint(TDControl* Sender, TDXTexture* Surface);
  void ClewattributeDirectPaint(TDXTexture* Surface);
  void SoulMouseMove(bool Hero);
  void ClewattributeMouseMove();

 private:
  TFrmDlg& form_;
  IBarOverlay& overlay_;
};
