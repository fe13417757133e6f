#pragma once

// The character family of the dialog form: the player's and the hero's state
// windows with their slots, skill pages and rows, the magic hot-key dialog
// and the strengthen window.

#include <cstdint>
#include <string>

#include "client/windows/bar_family.h"
#include "client/windows/character/jewelry_zodiac_windows.h"
#include "client/windows/character/magic_key_dialog.h"
#include "client/windows/character/mount_window.h"
#include "client/windows/character/pulse_panel.h"
#include "client/windows/character/soul_badges.h"
#include "client/windows/character/use_prompt_window.h"
#include "client/windows/character/viewed_player_window.h"
#include "client/windows/character/state_window.h"
#include "client/windows/character/strengthen_window.h"
#include "client/windows/window_family.h"

class TFrmDlg;

class TCharacterFamily final : public TWindowFamily {
 public:
  explicit TCharacterFamily(TFrmDlg& Form);
  ~TCharacterFamily() override;

  TBarOverlayRelay Overlay;
  TMagicKeyDialog KeyDialog;
  TStrengthenWindow Strengthen;
  TStateWindow State;
  TStateWindow HeroState;
  TJewelryZodiacWindows JewelryZodiac;
  TUsePromptWindow UsePrompt;
  TSoulBadges Badges;
  TMountWindow Mount;
  TPulsePanel Pulse;
  TPulsePanel HeroPulse;
  TViewedPlayerWindow Viewed;

  // Wears the item of a bag slot (Who 1) or a hero-bag slot (Who 2) through
  // the slot button it belongs to.
  void EquipFromBag(int32_t Who, int32_t Slot);

  // The bottom bar's buttons and F10, F11: the page, the view reset to the
  // equipment when ResetView, then ToggleStateWindow.
  void ToggleStateWindow(int32_t Page, bool ResetView);
  // The hero-state button: DStateHero toggled while the hero exists, its page refreshed.
  void ToggleHeroStateWindow();
  void RefreshStatePage() { State.RefreshPage(); }
  void HeroPageChanged() { HeroState.RefreshPage(); }
  // Hides every window of the family (leaving the game); the strengthen
  // window's item goes back to the bag.
  void CloseWindows();
  // SC_STRENGTHEN_RESULT.
  void StrengthenResult(int32_t MagicId, const std::string& Body) { Strengthen.ServerResult(MagicId, Body); }

 private:
  TFrmDlg& form_;
};
