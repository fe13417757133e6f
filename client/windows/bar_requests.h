#pragma once

// What the bottom bar, the chat panel, the belt, the hero panel and the
// server's icon buttons need of the main window: its request senders (the
// windows never build wire text) and a few of its operations. The main
// window implements it (window_requests_bar.cpp) and installs it as
// BarRequestsHost; tests implement it with a recording double.
//
// Implementations override every operation. The operations of the base
// itself relay to BarRequestsHost at each call, so the dialog form's bar
// family holds a plain IBarRequests and reaches a host installed after it
// was made; without one nothing is sent and every box answers Cancel.

#include <cstdint>
#include <string>

class TDXTexture;

class IBarRequests {
 public:
  virtual ~IBarRequests() = default;

  // CS_MENU_COMMAND 20165 with Param and the text as body.
  virtual void SendMenuCommand(uint16_t Param, const std::string& Text);
  // A chat line; lines beginning with "@" are server commands.
  virtual void SendSay(const std::string& Text);
  // CS_CALL_HERO 5000 with Param.
  virtual void SendCallHero(uint16_t Param);
  // CS_PET_PICKUP 20628, no body.
  virtual void SendPetPickup();
  virtual void SendQueryMiniMap();  // CS_MINIMAP 1033
  virtual void SendDealTry();       // CS_DEAL_REQUEST 1025
  virtual void SendOpenGuildDlg();  // CS_GUILD_WINDOW 1035
  virtual void SendAllowGroup(bool Allow);
  // CS_QUERY_CHAT_ITEM 20277; nothing for an empty text.
  virtual void SendChatLineClick(const std::string& Text, uint16_t A, uint16_t B);
  // CS_SPLIT_ITEM 20214: Recog the stack's id, Param the count, Tag 1, the name as body.
  virtual void SendSplitItem(int32_t MakeIndex, uint16_t Count, const std::string& Name);
  // CS_STACK_MERGE 20213, sent only when the id, the count and the text are all set.
  virtual void SendApplyItemToItem(int32_t TargetId, int32_t Count, uint16_t Owner, const std::string& Text);
  // CS_BAG_TO_HERO_BAG 5014.
  virtual void SendItemToHeroBag(uint8_t Slot, int32_t MakeIndex, const std::string& Name);
  // The hero fusion request (5019).
  virtual void SendHeroFusion();
  // CS_HERO_READY_MODE 5065: ends the fusion.
  virtual void SendHeroReadyMode();

  // Uses the bag item of a slot, or the held item with -1.
  virtual void EatItem(int32_t Slot);
  // The three combat ticks pushed past now + 10001 ms, then leave.
  virtual void LogoutToSelectChr();
  virtual void ExitGame();
  virtual void HoldOffCombatTicks();
  virtual void OpenVyrAssistant();
  // The revive count-downs drawn at a window's corner.
  virtual void DrawReviveCountdown(TDXTexture* Surface, int32_t Left, int32_t Top);
  virtual void DrawHeroReviveCountdown(TDXTexture* Surface, int32_t Left, int32_t Top);
  // The modal message box (button bits 4 OK, 16 input line); the typed
  // text in Input.
  virtual int RunMessageBox(const std::string& Text, int Buttons, std::string& Input);
};

// The main window's requests the bar family sends through; nullptr while
// there is none (nothing is sent then and every box answers Cancel).
extern IBarRequests* BarRequestsHost;
