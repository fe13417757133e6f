#pragma once

// The mount window DHorse: the mount of the horse card worn in equipment slot
// 2 with its level, growth, hunger and three skills; ride or dismount and
// feed. It hides itself whenever no valid horse card is worn.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/widgets/d_button.h"
#include "client/widgets/d_window.h"

class IBarOverlay;
class TDXTexture;
class TFrmDlg;
struct TGameItem;

// Skill states (0 normal, 1 under the mouse, 2 pressed) and the animation.
extern uint8_t HorseSkillState[3];
extern int32_t HorseAnimFrame;
extern uint32_t HorseAnimTick;

// A horse card: Kind 30 and Shape 50..100.
bool IsHorseCard(const TGameItem& Item);

class TMountWindow {
 public:
  TMountWindow(TFrmDlg& Form, IBarOverlay& Overlay);
  ~TMountWindow();
  TMountWindow(const TMountWindow&) = delete;
  TMountWindow& operator=(const TMountWindow&) = delete;

  std::unique_ptr<TDWindow> DHorse;
  TDButton* DHorseClose = nullptr;
  TDButton* DHorse1 = nullptr;
  TDButton* DHorse2 = nullptr;

  // Shows the window while a horse card is worn.
  void Open();

  void DHorseDirectPaint(TDXTexture* Surface);
  // X, Y relative to the window.
  void DHorseMouseMove(int X, int Y);
  void DHorseMouseDown(int X, int Y);
  void DHorseClick(int X, int Y);
  void DHorse1DirectPaint(TDControl* Sender, TDXTexture* Surface);
  void DHorse1Click();
  void DHorse2Click();

  // The skill (0..2) whose label holds the point, -1 when none; only
  // unlocked skills count.
  int SkillAt(int X, int Y) const;

 private:
  TDButton* Add(const std::string& Name, int Left, int Top);

  IBarOverlay& overlay_;
  std::vector<std::unique_ptr<TDButton>> owned_;
};
