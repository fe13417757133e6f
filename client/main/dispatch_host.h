#pragma once

// What packet intake and message dispatch need of the main window, which
// owns both. The main window implements it over the scenes, the dialog
// forms and the world; tests implement it with a recording double.

#include <cstdint>
#include <string>
#include <string_view>

#include "client/main/message_records.h"
#include "client/main/health_messages_host.h"
#include "client/main/world_messages_host.h"
#include "shared/message_codec.h"

class IActorRouter;
class TActor;
class IChatMessageHost;
class INpcMessageHost;
class ISocialMessageHost;

// Widgets that the server's settings and login answers show, hide, place or
// give hints.
enum class TServerWidget : uint8_t {
  DBooth,           // stall button
  CallHero1,        // second hero button
  DBRWU,            // quest button beside the hero buttons
  DBguaji,          // automatic-play button
  DActivities0,     // first activity-bar button (its Tag: the bar is folded)
  DActivities1,     // ... DActivities1 + 9 = DActivities10
  DActivities10 = DActivities1 + 9,
  DButtonSell,      // auction buttons
  DButtonSellItem,
  DBCallPanda,      // pet button
  DWPandaWin1,      // pet windows
  DWPandaWin,
  DBrwu1,           // quest buttons 1..4 (hints)
  DBrwu4 = DBrwu1 + 3,
  DWCheckNum,       // check-code window
};

// What the server's settings and login answers change on the dialog forms.
// These defaults answer where there are no forms: nothing is shown, placed
// or loaded.
class IServerForms {
 public:
  virtual ~IServerForms() = default;

  // Widgets that the server's settings show, hide, place or give hints.
  virtual void SetWidgetVisible(TServerWidget, bool) {}
  virtual bool WidgetVisible(TServerWidget) { return false; }
  virtual int WidgetLeft(TServerWidget) { return 0; }
  virtual int WidgetTop(TServerWidget) { return 0; }
  virtual int WidgetTag(TServerWidget) { return 0; }
  virtual void MoveWidget(TServerWidget, int /*Left*/, int /*Top*/) {}
  virtual void SetWidgetHint(TServerWidget, const std::string&) {}
  virtual void RelayoutActivityBar() {}
  // The quest log's text (emptied on leaving the game).
  virtual void ClearQuestLog() {}

  // The assistant's per-character settings.
  virtual bool AssistantSettingsLoaded() { return true; }
  virtual void LoadAssistantSettings() {}
  virtual void MarkAssistantSettingsUnloaded() {}  // entering the game loads them again
  virtual void LoadItemFilter() {}  // the player's own item filter flags
  virtual void ApplyAssistantSettings() {}
  virtual bool AssistantAllowsGroup() { return false; }
  virtual void SetAllowGroup() {}  // the allow-group flag and its check box := 1
};

class IDispatchHost {
 public:
  virtual ~IDispatchHost() = default;

  // The world's actors by server id.
  virtual IActorRouter& Actors() = 0;

  // Action results and the dig notice.
  virtual void ClearActionLock() = 0;        // ActionLocked := 0
  virtual void MoveFailed() = 0;             // undo the predicted move, hold moves
  virtual void SetPlayerDigPending() = 0;    // only while the player actor exists

  // The sell window's delayed price query.
  virtual int SellDlgMode() = 0;  // 0 sell, 1 repair, 2 storage, 3 give wine, 4 give item
  virtual void SendQuerySellPrice(int32_t MerchantId, int32_t MakeIndex, const std::string& Name) = 0;
  virtual void SendQueryRepairCost(int32_t MerchantId, int32_t MakeIndex, const std::string& Name) = 0;

  // The map-change pause.
  virtual void ClearOtherActors() = 0;     // every actor but the player and the hero
  virtual void EnableWaitMsgTimer() = 0;

  // The modal message box (button bits 1 Yes, 2 No, 4 OK, 8 Cancel).
  virtual int RunMessageBox(const std::string& Text, int Buttons) = 0;

  // Login-phase handlers of the connection.
  virtual void ClientGetLoginAccepted(const TMessageHeader& Msg, std::string_view Body) = 0;
  virtual void ClientChgPasswdFail(int32_t Code) = 0;
  virtual void ClientGetCharacterPage(const TMessageHeader& Msg, std::string_view Body) = 0;
  virtual void SendQueryChr(int Series, int Page) = 0;
  virtual int CharListPage() = 0;  // the character page shown
  virtual void ClientNewChrFail(int32_t Code) = 0;
  virtual void ClientGetGameGate(std::string_view Body) = 0;
  virtual void ReturnToServerSelection() = 0;
  virtual void ClientQueryChrFail(uint16_t Series) = 0;
  virtual void ClientGetPaidTime(const TMessageHeader& Msg) = 0;
  virtual void ClientGetSelectionGate(std::string_view Body) = 0;
  virtual void ClientGetAccountRecord(std::string_view Body) = 0;
  virtual void ClientGetReceiveDelChrs(std::string_view Body, int32_t Count) = 0;
  virtual void ClientGetRandomCode(std::string_view Body) = 0;
  virtual void ClearCheckCodePicture() = 0;  // the check-code picture's texture emptied

  // The login scene.
  virtual void ShowLoginEdits() = 0;
  virtual void OpenUpdateAccount(bool Update) = 0;
  virtual std::string NewAccountTypedId() = 0;  // the account id typed in the new-account form

  // The dialog forms' widgets and assistant settings; without the forms
  // nothing is changed or loaded.
  virtual IServerForms& Forms() {
    static IServerForms none;
    return none;
  }
  virtual int GameScreenWidth() = 0;
  virtual void SendGroupPermission(int Param) = 0;

  // What the world, player, item and map messages ask of the main window.
  virtual IWorldMsgHost& WorldMsgs() {
    static IWorldMsgHost none;
    return none;
  }
  // What the health and server-button messages ask of the main window.
  virtual IHealthMsgHost& HealthMsgs() {
    static IHealthMsgHost none;
    return none;
  }

  // The chat, notice and message-box handlers' host; without one they do nothing.
  virtual IChatMessageHost* ChatHost() { return nullptr; }
  // The NPC dialog handlers' host; without one they do nothing.
  virtual INpcMessageHost* NpcHost() { return nullptr; }
  // The group, guild, ranking and hero-choice handlers' host; without one
  // they store what they carry and show nothing.
  virtual ISocialMessageHost* SocialHost() { return nullptr; }

  // The main window's own game handlers: the gate switch, the masked chat
  // entry, the potion refill table and the server's walk order. Without the
  // main window they do nothing.
  virtual void ClientGetSwitchGate(std::string_view /*Body*/) {}
  virtual void TogglePasswordEntry() {}
  virtual void ClientGetRefillTable(std::string_view /*Body*/) {}
  virtual void ClientAutoGoto(const TMessageHeader& /*Msg*/, std::string_view /*Body*/) {}
};

// The world's actors as dispatch routes messages to them. The world finds
// an actor by its server id through an index, never by scanning its list.
class IActorRouter {
 public:
  virtual ~IActorRouter() = default;
  // True when an actor with that server id exists.
  virtual bool HasActor(int32_t Id) = 0;
  // Routes one server action message to the play scene (creating, placing,
  // removing or queuing on the actor of Id).
  virtual void SendMsg(int32_t Ident, int32_t Id, int32_t X, int32_t Y, int32_t Dir, int32_t Extra,
                       int32_t State, const TFeature& Feature, std::string_view Text) = 0;
  // Queues one message on the actor of Id; nothing when it does not exist.
  virtual void QueueMsg(int32_t Id, int32_t Ident, int32_t X, int32_t Y, int32_t Dir, int32_t Extra,
                        int32_t State, std::string_view Saying, int32_t Sound, const TFeature& Feature) = 0;
  // Shows a text in the speech bubble of the actor of Id; nothing when it does not exist.
  virtual void SetSpeech(int32_t Id, const std::string& Text) = 0;
  // The actor of Id for handlers that write its fields; nullptr when none.
  virtual TActor* FindActor(int32_t /*Id*/) { return nullptr; }
  // The actor of Id, made when it does not exist yet (nullptr when it cannot be).
  virtual TActor* NewActor(int32_t /*Id*/, int32_t /*X*/, int32_t /*Y*/, int32_t /*Dir*/, const TFeature& /*Feature*/,
                           int32_t /*State*/) {
    return nullptr;
  }
  // Every actor of Id taken out of the world.
  virtual void DeleteActor(int32_t /*Id*/) {}
};
