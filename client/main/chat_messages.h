#pragma once

// The server's chat, notice and message-box messages: the system message
// family 99 to 104, plain and question boxes, the locked door, the end of the
// session, the sign icon, the raw chat line and the count-down's seconds.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "client/main/server_dispatch.h"

// What these handlers need of the main window, its overlay and its dialogs.
class IChatMessageHost {
 public:
  virtual ~IChatMessageHost() = default;
  // The actor of Id exists and its name is black-listed.
  virtual bool SpeakerBlackListed(int32_t Id) = 0;
  // The overlay's system message forms (Series 0..7; Param: colour indexes).
  virtual void ShowSystemMessage(uint16_t Param, uint16_t Tag, uint16_t Series, const std::string& Text) = 0;
  virtual void AddSystemMessage(const std::string& Text) = 0;
  // Colours are $00BBGGRR.
  virtual void AddChatLine(const std::string& Text, uint32_t Color, uint32_t BackColor) = 0;
  // The running count-down's seconds and both its ticks; false when none runs.
  virtual bool RestartCountdown(int32_t Seconds) = 0;
  // The assistant's switch that hides shouts.
  virtual bool ShoutsHidden() = 0;
  virtual void AppendGuildChat(const std::string& Line) = 0;
  // A line of the private-message history (time and blank already in front).
  virtual void AddWhisperLog(const std::string& Line) = 0;
  // The modal box (button bits 1 Yes, 2 No, 4 OK, 8 Cancel); 1 OK, 2 Cancel.
  virtual int RunMessageBox(const std::string& Text, int Buttons) = 0;
  // Closes the main window, which ends the program.
  virtual void CloseMainWindow() = 0;
  // SignIconText := Command; the sign button is shown when it is not empty.
  virtual void SetSignIcon(const std::string& Command) = 0;
  virtual void HideSignIcon() = 0;
  // The NPC windows may send again at once.
  virtual void UnlockNpcRequests() = 0;
  // CS_MENU_COMMAND with the command as body.
  virtual void SendMenuCommand(const std::string& Command) = 0;
};

// The question box of 767: "question/command/fallback" (with "/@" in it) asks
// OK or Cancel and sends the command of the answer; other texts are a box.
void ClientGetServerQuestion(IChatMessageHost& Host, const std::string& Text);

std::span<const THandlerBinding> ChatMessageBindings();

class TfrmMain;
class IDispatchHost;
// The handlers' host over the main window's services; Dispatch answers the
// message boxes.
std::unique_ptr<IChatMessageHost> MakeMainChatHost(TfrmMain& Main, IDispatchHost& Dispatch);
