// The quest log and guide, treasure box, notes and drinking windows: their
// requests over the main window's senders, and the server's messages that
// open, fill and close them (with the dice of the message box).

#include "client/main/npc_game_messages.h"

#include <vector>

#include "client/engine/debug_out.h"
#include "client/main/main_services_dialogs.h"
#include "client/main/main_window.h"
#include "client/main/message_records.h"
#include "client/scenes/draw_screen.h"
#include "client/state/client_globals.h"
#include "client/windows/frm_dlg.h"
#include "client/windows/npc_social/drink_window.h"
#include "client/windows/npc_social/hidden_dragon_window.h"
#include "client/windows/npc_social/npc_game_services.h"
#include "client/windows/npc_social/npc_game_windows.h"
#include "client/windows/npc_social/quest_window.h"
#include "client/windows/npc_social/treasure_box_window.h"
#include "shared/message_codec.h"

namespace {
namespace npc_game_messages {

// Relays to frmMain and the overlay at each call; nothing is sent without them.
class TMainNpcGameServices final : public INpcGameServices {
 public:
  // Like the other senders here, this tests frmMain at the moment of the call, so a window may ask
  // for something before the main window exists or after it is gone, and the request is simply
  // dropped without an error to the caller.
  void SendQueryQuestPage(int32_t Page) override {
    if (frmMain) frmMain->SendQueryQuestPage(Page);
  }
  void SendQuestCommand(const std::string& Text, int32_t N) override {
    if (frmMain) frmMain->SendQuestCommand(Text, N);
  }
  void SendBoxOpen(int32_t BoxId, int32_t KeyId) override {
    if (frmMain) frmMain->SendBoxOpen(BoxId, KeyId);
  }
  void SendBoxSpin(uint16_t Param) override {
    if (frmMain) frmMain->SendBoxSpin(Param);
  }
  void SendBoxTake(int32_t Recog, uint16_t Param) override {
    if (frmMain) frmMain->SendBoxTake(Recog, Param);
  }
  void SendBoxRandom(int32_t Recog, uint16_t Param, uint16_t Tag) override {
    if (frmMain) frmMain->SendBoxRandom(Recog, Param, Tag);
  }
  void SendMerchantDlgSelect(int32_t MerchantId, const std::string& Command) override {
    if (frmMain) frmMain->SendMerchantDlgSelect(MerchantId, Command);
  }
  void SendDrinkChoice(int32_t MerchantId, const std::string& Command) override {
    if (frmMain) frmMain->SendDrinkChoice(MerchantId, Command);
  }
  void SendPlayFist(int32_t MerchantId, uint16_t Fist) override {
    if (frmMain) frmMain->SendPlayFist(MerchantId, Fist);
  }
  void SendDrink(int32_t MerchantId, uint16_t Target, uint16_t Flag) override {
    if (frmMain) frmMain->SendDrink(MerchantId, Target, Flag);
  }
  void SendPleaseDrink(int32_t MerchantId, int32_t First, int32_t Second) override {
    if (frmMain) frmMain->SendPleaseDrink(MerchantId, First, Second);
  }
  void OpenDrinkDialog(int32_t MerchantId, int32_t Kind, const std::string& Text) override {
    if (frmMain) frmMain->OpenDrinkDialog(MerchantId, Kind, Text);
  }
  int RunMessageBox(const std::string& Text, int Buttons) override {
    // Without a main window no box is shown and the caller gets 2 at once, so code that waits for
    // an answer still goes on.
    return frmMain ? frmMain->RunMessageBox(Text, Buttons) : 2;
  }
  void ShowHintText(int32_t X, int32_t Y, const std::string& Text, uint32_t Color, bool DrawUp,
                    int32_t Kind) override {
    // Kind is cut to its low eight bits here, so only 0 to 255 arrive unchanged; 256 would arrive
    // as 0.
    if (DrawScreen) DrawScreen->ShowHintText(X, Y, Text, Color, DrawUp, static_cast<uint8_t>(Kind));
  }
  void ClearHintText() override {
    if (DrawScreen) DrawScreen->ClearHintText();
  }
};

// One object serves the windows for the whole run. AddMainNpcGameWindows hands it out by
// reference, so it must outlive them, and it can be shared because it holds no state.
TMainNpcGameServices g_services;

// These three accessors read NpcGameWindows afresh at each call instead of keeping a pointer. The
// result can be null, which is why the handlers below test it before use and drop the message
// otherwise.
TQuestWindow* Quest() { return NpcGameWindows.Quest; }
TTreasureBoxWindow* Box() { return NpcGameWindows.Box; }
TDrinkWindow* Drink() { return NpcGameWindows.Drink; }

using M = const TServerMessage&;

// Rows pair a message with a lambda that captures nothing. Most text bodies go through
// DecodeString first, but SC_BOX_ITEMS and SC_DRINK_GAME_OPEN hand over the body as received, so
// the window's method has to decode it; keep that split when adding rows.
constexpr THandlerBinding kBindings[] = {
    // Quests and the guide.
    {SC_QUEST_FLAG_OFF, TDispatchPhase::Game, [](IDispatchHost&, M) { if (Quest()) Quest()->QuestFlagOff(); }},
    {SC_QUEST_OPEN, TDispatchPhase::Game,
     [](IDispatchHost&, M m) { if (Quest()) Quest()->QuestOpen(m.Header.Recog, DecodeString(m.Body)); }},
    {SC_QUEST_TAB, TDispatchPhase::Game, [](IDispatchHost&, M m) { if (Quest()) Quest()->QuestTabSet(m.Header.Recog); }},
    {SC_QUEST_LIST_TEXT, TDispatchPhase::Game,
     [](IDispatchHost&, M m) {
       if (!Quest()) return;
       // LoadQuestList takes no argument, so the text must be in its list before the call. Slot 0
       // holds the quest list, slot 1 the detail and slot 2 the guide; a wrong index would
       // overwrite another page's text.
       Quest()->List[0].Text = DecodeString(m.Body);
       Quest()->LoadQuestList();
     }},
    {SC_QUEST_DETAIL_TEXT, TDispatchPhase::Game,
     [](IDispatchHost&, M m) {
       if (!Quest()) return;
       // The detail has its own slot, so a new detail leaves the quest list's text in place.
       Quest()->List[1].Text = DecodeString(m.Body);
       Quest()->LoadQuestDetail();
     }},
    {SC_GUIDE_TEXT, TDispatchPhase::Game,
     [](IDispatchHost&, M m) {
       if (!Quest()) return;
       // The same order applies to the guide: fill slot 2, then load.
       Quest()->List[2].Text = DecodeString(m.Body);
       Quest()->LoadGuideText();
     }},
    {SC_QUEST_REQUEST, TDispatchPhase::Game,
     [](IDispatchHost&, M m) { if (Quest()) Quest()->QuestRequest(m.Header.Recog, DecodeString(m.Body)); }},
    // The treasure box.
    {SC_BOX_ITEMS, TDispatchPhase::Game, [](IDispatchHost&, M m) { if (Box()) Box()->ClientGetBoxItems(m.Body, m.Header.Recog); }},
    {SC_BOX_OPEN, TDispatchPhase::Game, [](IDispatchHost&, M) { if (Box()) Box()->BoxOpen(); }},
    {SC_BOX_RESULT, TDispatchPhase::Game,
     [](IDispatchHost&, M m) { if (Box()) Box()->BoxResult(m.Header.Recog, m.Header.Param, m.Header.Tag); }},
    {SC_BOX_ITEM_MOVE, TDispatchPhase::Game,
     [](IDispatchHost&, M m) { if (Box()) Box()->BoxItemMove(m.Header.Param, m.Header.Tag); }},
    {SC_BOX_CLOSE, TDispatchPhase::Game, [](IDispatchHost&, M) { if (Box()) Box()->BoxClose(); }},
    // The notes.
    {SC_LIE_DRAGON, TDispatchPhase::Game,
     [](IDispatchHost&, M m) {
       if (NpcGameWindows.Notes) NpcGameWindows.Notes->Open(m.Header.Recog, m.Header.Param);
     }},
    // The drinking game.
    {SC_DRINK_NPC_SAY, TDispatchPhase::Game,
     [](IDispatchHost&, M m) {
       // This goes through the main window and not Drink(), the same route as the service's
       // OpenDrinkDialog, so both ways of opening the dialog end in one method.
       if (frmMain) frmMain->OpenDrinkDialog(m.Header.Recog, m.Header.Param, DecodeString(m.Body));
     }},
    {SC_DRINK_GAME_OPEN, TDispatchPhase::Game,
     [](IDispatchHost&, M m) { if (Drink()) Drink()->GameOpen(m.Header.Tag, m.Header.Series, std::string(m.Body)); }},
    {SC_DRINK_ROUND, TDispatchPhase::Game,
     [](IDispatchHost&, M m) { if (Drink()) Drink()->Round(m.Header.Recog, m.Header.Tag, m.Header.Series); }},
    {SC_DRINK_STATE, TDispatchPhase::Game,
     [](IDispatchHost&, M m) {
       if (Drink()) Drink()->State(m.Header.Recog, m.Header.Param, m.Header.Tag, m.Header.Series);
     }},
    {SC_DRINK_GAME_CLOSE, TDispatchPhase::Game, [](IDispatchHost&, M) { if (Drink()) Drink()->GameClose(); }},
    {SC_EXCHANGE_CLEAR, TDispatchPhase::Game, [](IDispatchHost&, M) { if (Drink()) Drink()->ExchangeClear(); }},
    {SC_EXCHANGE_BACK, TDispatchPhase::Game, [](IDispatchHost&, M) { if (Drink()) Drink()->ExchangeBack(); }},
    // The dice of the message box, then the NPC's command.
    {SC_DICE_GAME, TDispatchPhase::Game, [](IDispatchHost&, M m) { ClientGetDiceGame(m.Header, m.Body); }},
};

}  // namespace npc_game_messages
}  // namespace

// Splits the body at a fixed place into the encoded dice record and the encoded command, shows the
// dice, and then answers the server. Only a record that fails to decode stops it early; a missing
// form or main window skips just its own step.
void ClientGetDiceGame(const TMessageHeader& Msg, std::string_view Body) {
  // At six bits a character, 28 bytes are 224 bits and need 37.3 characters, hence 38. This must
  // change together with the size of the record below.
  constexpr std::size_t kRecordChars = 38;  // 28 bytes encoded
  uint8_t record[28] = {};
  // On failure neither the dice nor the command goes out, so the server gets no answer to this
  // message.
  if (!DecodeWholeRecord(Body.substr(0, std::min(Body.size(), kRecordChars)), record, "SC_DICE_GAME")) return;
  // The size test matters because substr throws when its start lies past the end. A body of 50
  // characters gives a command of 12; one of exactly 38 gives an empty command, which is still
  // sent.
  const std::string command = Body.size() > kRecordChars ? DecodeString(Body.substr(kRecordChars)) : std::string();
  // A count that is too high is only logged; handling goes on with the count as received.
  if (Msg.Param > kMaxDice) DebugOut("SC_DICE_GAME: " + std::to_string(Msg.Param) + " dice");
  // Each of the first kMaxDice bytes becomes one face. kMaxDice must not exceed 28, or the range
  // would run past the record.
  std::vector<int32_t> faces(record, record + kMaxDice);
  if (FrmDlg) {
    // The dice are set before the box runs, since the box is what shows them.
    FrmDlg->SetDice(Msg.Param, faces);  // at most kMaxDice
    FrmDlg->RunMessageBox("", 0, 0);
  }
  // The command follows once RunMessageBox has returned, whatever its result, and is also sent
  // when there was no form to show the dice.
  if (frmMain) frmMain->SendMerchantDlgSelect(Msg.Recog, command);
}

std::span<const THandlerBinding> NpcGameMessageBindings() { return npc_game_messages::kBindings; }

// Needs FrmDlg to exist already; called earlier it does nothing and does not try again later.
void AddMainNpcGameWindows() {
  if (FrmDlg) AddNpcGameWindows(*FrmDlg, npc_game_messages::g_services);
}
