#pragma once

// The bottom bar: the window DBottom along the lower edge with the HP and MP
// globes, level, map and position, clock and experience, the buttons that
// open the main windows, the chat filters and the short server commands.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/widgets/d_button.h"
#include "client/widgets/d_window.h"

class IBarOverlay;
class IBarRequests;
class IBarWindows;
class TDXTexture;

class TBottomBar {
 public:
  TBottomBar(IBarRequests& Requests, IBarOverlay& Overlay, IBarWindows& Windows);

  std::unique_ptr<TDWindow> DBottom;
  // Buttons of the bar (parent DBottom).
  TDButton *DMyState = nullptr, *DMyBag = nullptr, *DMyMagic = nullptr, *DOption = nullptr, *DBotMemo = nullptr,
           *CallHero = nullptr, *CallHero1 = nullptr, *HeroState = nullptr, *HeroPackage = nullptr,
           *DHelp = nullptr, *DBRWU = nullptr, *DAttackMode = nullptr;
  TDButton *RefusePublicChat = nullptr, *RefuseCRY = nullptr, *RefuseWHISPER = nullptr, *Refuseguild = nullptr,
           *AutoCRY = nullptr, *RelationSystem = nullptr;
  TDButton *DButtonHP = nullptr, *DButtonMP = nullptr, *DMagic81Point = nullptr, *DBCallPanda = nullptr,
           *DWPandaWin1 = nullptr, *DBguaji = nullptr;
  // The row on the chat panel's top edge (parent DBottomStrs).
  TDButton *DBotMiniMap = nullptr, *DBotTrade = nullptr, *DBotGuild = nullptr, *DBotGroup = nullptr,
           *DBotFriend = nullptr, *CharacterSranking = nullptr, *DBooth = nullptr, *DButtonvip = nullptr,
           *DBotLogout = nullptr, *DBotExit = nullptr, *DTask = nullptr;
  // Outside the bar (parent DBackground).
  TDButton *DSighIcon = nullptr, *DHEATVOLUMEDISPLAY = nullptr;

  // The chat edit's text (the automatic shout records it) and the hero
  // icon window (the heat-volume display follows it).
  std::function<std::string()> ChatEditText;
  const TDControl* HeroIconWindow = nullptr;

  // Blink frames (0/1) and the ticks of their last change.
  int32_t SighIconFrame = 0, QuestFrame = 0, TaskFrame = 0;
  uint32_t SighIconTick = 0, QuestTick = 0, TaskTick = 0;

  // Makes DBottom under Background with its buttons and the buttons outside
  // the bar.
  void Create(TDControl* Background);
  // Makes the row of buttons on the chat panel's top edge (ChatPanel is its
  // DBottomStrs); a press on the bar also closes the quick-command list.
  void CreatePanelRow(TDControl* ChatPanel, TDControl* QuickList);

  void SetBottomBarVisible(bool Visible);
  void DOptionClick();
  // The main window's minute timer: the automatic shout while it is on.
  void AutoShoutStep();

  void DBottomDirectPaint(TDControl* Sender, TDXTexture* Surface);
  bool DBottomInRealArea(int32_t X, int32_t Y) const;
  void DBottomMouseDown();
  void DBotMouseMove(TDControl* Sender, int32_t X, int32_t Y);
  // The hint of a class button of the character creation (Job 0..3).
  void ShowClassHint(TDControl* Sender, int32_t Job);
  void ButtonClick(TDControl* Sender);
  void DBotMiniMapClick();
  void DBotGroupMouseDown(TMouseButton Button);
  void DBoothClick();
  void DMagic81PointDirectPaint(TDControl* Sender, TDXTexture* Surface);
  void DHEATVOLUMEDISPLAYDirectPaint(TDControl* Sender, TDXTexture* Surface);

  // The class descriptions the creation window's hints show.
  static const char* ClassDescription(int32_t Job);

 private:
  enum class Painter : uint8_t {
    PressedOnly, PressedPlusOne, GroupMark, Relation, Quest, Task, SighIcon, Panda, AttackMode, Select, LoginNew,
    Toggle, None,
  };
  TDButton* Add(const char* Name, TDControl* Parent, Painter P, int32_t Library, int32_t Index);
  void Paint(TDButton* B, Painter P, TDXTexture* Surface);
  void PaintToggle(TDButton* B, TDXTexture* Surface);
  void ToggleFilter(TDControl* Sender);
  void ShowHintAbove(TDControl* Sender, const std::string& Text);
  void Line(const std::string& Text, uint32_t FColor, uint32_t BColor);
  bool SendGuardPassed();

  IBarRequests& requests_;
  IBarOverlay& overlay_;
  IBarWindows& windows_;
  TDControl* quickList_ = nullptr;
  uint32_t autoShoutTick_ = 0;
  std::vector<std::unique_ptr<TDButton>> buttons_;
};
