/*
 * Turns the server's chat, notice and question messages into calls on IChatMessageHost. The
 * bindings lead to small handlers that decode the body, apply the black list and the shout switch,
 * and choose between chat line, message box and log. TMainChatHost carries those calls out on the
 * main window's overlay and dialogs, and skips the ones whose service is absent. Handlers reach
 * the host through the dispatch host and do nothing when it returns null.
 */
#include "client/main/chat_messages.h"

#include "client/engine/image_font.h"
#include "client/main/dispatch_host.h"
#include "client/main/main_window.h"
#include "client/state/client_globals.h"
#include "client/state/friend_lists.h"
#include "client/state/palette.h"
#include "client/state/state_helpers.h"
#include "client/world/play_scene.h"
#include "platform/clock/clock.h"
#include "shared/delphi/date_time.h"
#include "shared/message_codec.h"
#include "shared/string_helpers.h"

void ClientGetServerQuestion(IChatMessageHost& Host, const std::string& Text) {
  // Comes before the empty check, so even an empty answer releases the NPC windows.
  Host.UnlockNpcRequests();
  if (Text.empty()) return;
  if (Text.find("/@") == std::string::npos) {
    Host.RunMessageBox(Text, 4);
    return;
  }
  std::string question, command;
  // "Enter?/@yes/@no" gives the question "Enter?", the command "@yes" and the rest "@no". OK sends
  // "@yes", Cancel sends "@no".
  std::string rest = SplitToken(Text, question, "/");
  rest = SplitToken(rest, command, "/");
  // 12 is OK (4) plus Cancel (8). An answer other than 1 or 2 sends nothing, and neither does an
  // empty command.
  const int answer = Host.RunMessageBox(question, 12);
  if (answer == 1) {
    if (!command.empty()) Host.SendMenuCommand(command);
  } else if (answer == 2 && !rest.empty()) {
    Host.SendMenuCommand(rest);
  }
}

namespace {
namespace chat_messages {

uint32_t Palette(uint8_t Index) { return static_cast<uint32_t>(PaletteColor(Index, 0)); }

// Idents 99 to 104: the system message forms and the chat lines.
void ChatFamily(IDispatchHost& host, const TServerMessage& m) {
  IChatMessageHost* chat = host.ChatHost();
  if (!chat) return;
  const std::string text = DecodeString(m.Body);
  // Tested before the idents are told apart, so a black-listed speaker's text reaches neither the
  // chat, a box, the guild window nor the whisper log.
  if (chat->SpeakerBlackListed(m.Header.Recog)) return;
  const uint16_t ident = m.Header.Ident;
  if (ident == SC_SYSTEM_MESSAGE) {
    chat->ShowSystemMessage(m.Header.Param, m.Header.Tag, m.Header.Series, text);
    return;
  }
  // The switch holds back shouts only; the other idents pass whatever its state.
  if (ident != SC_SHOUT || !chat->ShoutsHidden()) {
    // Series 88 asks for a box instead of a chat line. Otherwise Param packs two palette indexes,
    // text colour in the low byte and background in the high byte: 0x38FF is text 255 on
    // background 56.
    if (m.Header.Series == 88) chat->RunMessageBox(text, 4);
    else chat->AddChatLine(text, Palette(m.Header.Param & 0xFF), Palette(m.Header.Param >> 8));
  }
  // Guild and private lines are copied to their own logs as well, even when the text was shown as
  // a box.
  if (ident == SC_GUILD_LINE) chat->AppendGuildChat(text);
  if (ident == SC_PRIVATE_LINE) chat->AddWhisperLog(FormatDateTime(LongTimeFormat, Now()) + " " + text);
}

// A box with the decoded body, when it is not empty.
void BodyBox(IDispatchHost& host, const TServerMessage& m) {
  IChatMessageHost* chat = host.ChatHost();
  const std::string text = DecodeString(m.Body);
  if (chat && !text.empty()) chat->RunMessageBox(text, 4);
}

// Wraps a handler that needs only the chat host, so the null test stands in one place.
template <typename F>
TServerHandler On(F) {
  // The handler is rebuilt from its type with F{}, so the returned lambda captures nothing. This
  // works only for lambdas without captures; one that captures does not compile here.
  return [](IDispatchHost& host, const TServerMessage& m) {
    if (IChatMessageHost* chat = host.ChatHost()) F{}(*chat, m);
  };
}

constexpr TDispatchPhase G = TDispatchPhase::Game;

const THandlerBinding kBindings[] = {
    {SC_SYSTEM_MESSAGE, G, ChatFamily},
    {SC_SHOUT, G, ChatFamily},
    {SC_CHAT_TEXT, G, ChatFamily},
    {SC_CHAT_TEXT2, G, ChatFamily},
    {SC_PRIVATE_LINE, G, ChatFamily},
    {SC_GUILD_LINE, G, ChatFamily},
    {SC_SESSION_ENDED, G, On([](IChatMessageHost& c, const TServerMessage&) {
       // The modal box runs first, so the player can read the reason before the window closes and
       // the program ends.
       c.RunMessageBox("服务器连接被强行中断。\\连接时间可能超过限制。", 4);
       c.CloseMainWindow();
     })},
    {SC_DOOR_LOCKED, G, On([](IChatMessageHost& c, const TServerMessage&) { c.AddSystemMessage("此门被锁定."); })},
    {SC_SERVER_QUESTION, G,
     On([](IChatMessageHost& c, const TServerMessage& m) { ClientGetServerQuestion(c, DecodeString(m.Body)); })},
    {SC_MESSAGE_BOX, G, BodyBox},
    {SC_MESSAGE_BOX2, G, BodyBox},
    {SC_MESSAGE_BOX3, G, BodyBox},
    {SC_SHOP_MESSAGE, G, BodyBox},
    {SC_SHOP_MESSAGE2, G, BodyBox},
    {SC_SHOP_MESSAGE3, G, BodyBox},
    {SC_SHOP_MESSAGE4, G, BodyBox},
    {SC_CHAT_TEXT_RAW, G,
     On([](IChatMessageHost& c, const TServerMessage& m) { c.AddChatLine(std::string(m.Body), 0xFFFFFF, 0xDB); })},
    {SC_SIGN_ICON, G, On([](IChatMessageHost& c, const TServerMessage& m) { c.SetSignIcon(DecodeString(m.Body)); })},
    {SC_SIGN_ICON_HIDE, G, On([](IChatMessageHost& c, const TServerMessage&) { c.HideSignIcon(); })},
    {SC_COUNT_DOWN, G, On([](IChatMessageHost& c, const TServerMessage& m) {
       // Zero and negative seconds are ignored, so this message cannot stop a running count-down.
       if (m.Header.Recog >= 1) c.RestartCountdown(m.Header.Recog);
     })},
};

// The handlers' host over the main window.
class TMainChatHost final : public IChatMessageHost {
 public:
  TMainChatHost(TfrmMain& Main, IDispatchHost& Dispatch) : main_(Main), dispatch_(Dispatch) {}

  bool SpeakerBlackListed(int32_t Id) override {
    // Only actors the scene currently finds can be matched by name; a speaker it does not find
    // counts as not black-listed.
    TActor* speaker = PlayScene ? PlayScene->FindActor(Id) : nullptr;
    return speaker && IsBlackListed(speaker->Name);
  }
  void ShowSystemMessage(uint16_t Param, uint16_t Tag, uint16_t Series, const std::string& Text) override {
    if (!main_.Services.Overlay) return;
    main_.Services.Overlay->ShowSystemMessage(Param, Tag, Series, Text);
    // Series 2 is the form that needs the count-down timer, so it is switched on once the overlay
    // has the message.
    if (Series == 2) main_.CountDownTimer.SetEnabled(true);
  }
  void AddSystemMessage(const std::string& Text) override {
    if (main_.Services.Overlay) main_.Services.Overlay->AddSystemMessage(Text);
  }
  void AddChatLine(const std::string& Text, uint32_t Color, uint32_t BackColor) override {
    if (main_.Services.Overlay) main_.Services.Overlay->AddChatLine(Text, Color, BackColor);
  }
  bool RestartCountdown(int32_t Seconds) override {
    if (!main_.Services.Overlay) return false;
    TScreenCountdown& c = main_.Services.Overlay->Countdown();
    if (!c.Active) return false;
    c.Seconds = Seconds;
    // Both ticks get the same reading, so the new seconds are counted from now and not from the
    // earlier start.
    c.StepTick = c.CheckTick = plat::clock::GetTickCount();
    return true;
  }
  bool ShoutsHidden() override { return main_.Services.Dialogs && main_.Services.Dialogs->ShoutsHidden(); }
  void AppendGuildChat(const std::string& Line) override {
    if (main_.Services.Dialogs) main_.Services.Dialogs->AppendGuildChat(Line);
  }
  // The leading :: picks the global function; without it the call would look up this method. The
  // callback measures text in the game's own font.
  void AddWhisperLog(const std::string& Line) override {
    ::AddWhisperLog(Line, [](const std::string& s) { return TImageFont::Instance().TextWidth(s); });
  }
  int RunMessageBox(const std::string& Text, int Buttons) override { return dispatch_.RunMessageBox(Text, Buttons); }
  void CloseMainWindow() override { main_.CloseMainWindow(); }
  void SetSignIcon(const std::string& Command) override {
    // The command is stored even when it is empty, but an empty one does not hide a button already
    // shown.
    SignIconText = Command;
    if (!Command.empty() && main_.Services.Dialogs) main_.Services.Dialogs->ShowSignIcon();
  }
  void HideSignIcon() override {
    if (main_.Services.Dialogs) main_.Services.Dialogs->HideSignIcon();
  }
  void UnlockNpcRequests() override {
    if (main_.Services.Dialogs) main_.Services.Dialogs->UnlockNpcRequests();
  }
  void SendMenuCommand(const std::string& Command) override { main_.SendMenuCommand(Command); }

 private:
  TfrmMain& main_;
  IDispatchHost& dispatch_;
};

}  // namespace chat_messages
}  // namespace

std::span<const THandlerBinding> ChatMessageBindings() { return chat_messages::kBindings; }

// The host keeps references to both arguments, so they must outlive it.
std::unique_ptr<IChatMessageHost> MakeMainChatHost(TfrmMain& Main, IDispatchHost& Dispatch) {
  return std::make_unique<chat_messages::TMainChatHost>(Main, Dispatch);
}
