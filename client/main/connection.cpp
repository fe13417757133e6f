// The one connection through the login, selection and game gates: socket
// events, the timers that close and reopen it, leaving the game and the
// clean-up before a reconnection.

#include <algorithm>
#include <iterator>
#include <span>

#include "client/engine/debug_out.h"
#include "client/main/action_pipeline.h"
#include "client/main/client_idents.h"
#include "client/main/main_dispatch_host.h"
#include "client/main/main_window.h"
#include "client/main/server_idents.h"
#include "client/main/walk_to.h"
#include "client/state/bag_cache.h"
#include "client/state/bag_operations.h"
#include "client/state/client_globals.h"
#include "client/state/friend_lists.h"
#include "client/state/icon_buttons.h"
#include "client/state/screen_globals.h"
#include "client/state/social_state.h"
#include "client/state/world_values.h"
#include "client/windows/character/character_state.h"
#include "client/windows/character/strengthen_window.h"
#include "client/world/actor_host.h"
#include "client/world/path_finder.h"
#include "client/world/world_host.h"
#include "platform/clock/clock.h"

namespace {

// Told to the player when the connection is lost after the login was sent.
constexpr const char* kConnectionLost = "与服务器的连接已断开，请重新登录。";

// CmdTimer commands.
constexpr uint8_t kCmdClose = 0;
// Armed by SocketDisconnect when the drop follows LogoutToSelectChr.
constexpr uint8_t kCmdReconnectSelection = 1;
constexpr uint8_t kCmdQueryCharacters = 2;
// Armed by SocketDisconnect for a drop that no logout asked for, except at stage 0 before a login
// and while the program is being left.
constexpr uint8_t kCmdBackToLogin = 3;

}  // namespace

// Drops the current connection and opens the next one, whose Stage decides what SocketConnect does
// once it is up. While closingOnPurpose_ is set, SocketDisconnect still empties the held requests
// but starts no timer, so changing gates shows no message and causes no return to the login.
void TfrmMain::ConnectTo(const std::string& Addr, int32_t Port, uint8_t Stage) {
  // Our own close is no drop.
  closingOnPurpose_ = true;
  GameSocket.Close();
  closingOnPurpose_ = false;
  GameSocket.SetHost("");
  GameSocket.SetAddress("");
  GameSocket.SetPort(0);
  // Set before Open, because SocketConnect and SocketDisconnect both branch on it.
  ConnectionStage = Stage;
  GameSocket.SetHost(Addr);
  GameSocket.SetPort(Port);
  try {
    GameSocket.Open();
  } catch (const plat::net::SocketError& e) {
    DebugOut(std::string("TfrmMain.ConnectTo: ") + e.what());
    // A failed open takes the same way as a lost connection. closingOnPurpose_ is false again by
    // now, so the recovery timers are armed.
    SocketDisconnect();
  }
}

// Continues the sequence that ConnectTo's Stage chose: 0 shows the login, 1 opens the door and
// asks for the characters later, 2 asks for them almost at once, 3 enters the game.
void TfrmMain::SocketConnect() {
  SocketConnected = true;
  switch (ConnectionStage) {
    case 0:
      if (Services.Overlay) Services.Overlay->SwitchScene(stLogin);
      break;
    case 1:
      if (Services.Scenes) Services.Scenes->StartDoorAnimation();
      SelChrWaitTimer.SetEnabled(true);
      break;
    case 2:
      // The short interval holds for this one shot; CmdTimerTimer puts 500 back.
      CmdTimer.SetInterval(1);
      ArmCmdTimer(kCmdQueryCharacters);
      break;
    case 3:
      // A switch between game gates keeps the bag and the scene; a fresh entry empties the bag and
      // shows the login notice.
      if (GateReconnect) {
        ResetForGateReconnect();
      } else {
        for (TGameItem& item : BagItems) ZeroItem(item);
        if (Services.Overlay) {
          Services.Overlay->ClearAllMessages();
          Services.Overlay->SwitchScene(stLoginNotice);
        }
      }
      SendRunLogin();
      break;
    default:
      break;
  }
  // Whatever the intake still holds came over the previous connection and must go before new text
  // arrives.
  ServerIntake->Intake.Clear();
  SendHeldRequests();
}

void TfrmMain::SocketDisconnect() {
  SocketConnected = false;
  // What waited for this connection is not for the next one.
  heldRequests_.clear();
  // The purposeful close in ConnectTo ends here, after the held requests are dropped.
  if (closingOnPurpose_) return;
  if (Services.Dialogs) Services.Dialogs->HideLogo();
  // Started for each unplanned drop, but CloseTimerTimer acts only at stage 0 before a login was
  // sent.
  CloseTimer.SetEnabled(true);
  // The close that LogoutToSelectChr asked for arrives here. Clearing the flag first makes a later
  // failure of the selection gate count as an ordinary drop, which leads back to the login.
  if (LogoutPending) {
    LogoutPending = false;
    ArmCmdTimer(kCmdReconnectSelection);
    return;
  }
  // The login gate before a login is the close timer's; any other lost or
  // refused connection goes back to the login.
  if ((ConnectionStage != 0 || LoginSent) && !leavingProgram_) {
    CmdTimer.SetInterval(1);
    ArmCmdTimer(kCmdBackToLogin);
  }
}

// Zeroes the caller's error code and closes the socket. closingOnPurpose_ is not set here, so the
// close counts as a lost connection.
void TfrmMain::SocketError(plat::net::ErrorEvent, int& ErrorCode) {
  ErrorCode = 0;
  GameSocket.Close();
}

// Takes the keep-alive marks out before the intake sees the text: "ab**c" is answered with "**"
// and passed on as "abc".
void TfrmMain::SocketRead() {
  std::string text = GameSocket.ReceiveText();
  // Every keep-alive is answered, unframed.
  const auto alive = std::count(text.begin(), text.end(), '*');
  if (alive > 0) {
    std::erase(text, '*');
    GameSocket.SendText(std::string(static_cast<size_t>(alive), '*'));
  }
  ServerIntake->Intake.Receive(text);
}

// There is one command slot, so arming again replaces a command that has not run yet. The interval
// stays as the caller left it.
void TfrmMain::ArmCmdTimer(uint8_t Command) {
  CmdTimerCommand = Command;
  CmdTimer.SetEnabled(true);
}

void TfrmMain::CmdTimerTimer() {
  // Stopped before the command runs, since ConnectTo may fail and arm this timer again through
  // SocketDisconnect; stopping it afterwards would lose that command.
  CmdTimer.SetEnabled(false);
  CmdTimer.SetInterval(500);
  switch (CmdTimerCommand) {
    case kCmdClose:
      GameSocket.Close();
      break;
    case kCmdReconnectSelection:
      ResetSessionState();
      if (Services.Overlay) Services.Overlay->SwitchScene(stSelectChr);
      ConnectTo(SelGateAddr, SelGatePort, 2);
      break;
    case kCmdQueryCharacters:
      SendQueryChr(0, CharListPage);
      break;
    case kCmdBackToLogin:
      // The drop also started CloseTimer. Once the stage is 0 and LoginSent is false, its handler
      // would close the program in the middle of the new login.
      CloseTimer.SetEnabled(false);
      RunMessageBox(kConnectionLost, mbOK);
      ResetSessionState();
      // Cleared before ConnectTo, so that a refused login gate is left to CloseTimer instead of
      // arming this command again.
      LoginSent = false;
      GateReconnect = false;
      // The bag the cache was read for is gone: a later leave must not
      // write an empty bag over it.
      BagCacheLoaded = false;
      // The login starts over at the start logo, also from the login scene
      // itself (a door or a form left open).
      if (Services.Overlay) Services.Overlay->RestartScene(stLogin);
      if (Services.Dialogs) Services.Dialogs->ShowLogo();
      ConnectTo(LoginGateAddr, LoginGatePort, 0);
      break;
    default:
      break;
  }
}

void TfrmMain::SelChrWaitTimerTimer() {
  SelChrWaitTimer.SetEnabled(false);
  SendQueryChr(1, CharListPage);
}

void TfrmMain::CloseTimerTimer() {
  CloseTimer.SetEnabled(false);
  // These drops are handled by the command timer, which returns to the login or the selection.
  if (ConnectionStage != 0 || LoginSent) return;
  RunMessageBox("服务器关闭或网络不稳定,请联系官方客服人员!!", mbOK);
  CloseMainWindow();
}

void TfrmMain::CloseMainWindow() {
  // Set before FormClose, so that a disconnect during the closing does not arm the return to the
  // login.
  leavingProgram_ = true;
  FormClose();
  if (window_) window_->Hide();
}

// Leaves the game in steps: the leave message goes out now, CmdTimer closes the socket later, and
// SocketDisconnect then sees LogoutPending and arms the reconnection to the selection gate.
void TfrmMain::LogoutToSelectChr() {
  if (RunMessageBox("是否确认退出？", mbOK | mbCancel) != mrOk) return;
  SendDefMsg(CS_LEAVE_GAME, 0, 0, 0, 0);
  if (Services.World) Services.World->ClearActors();
  CloseGameWindows();
  if (Services.Dialogs) Services.Dialogs->ClearQuestLog();
  StartAnimMode = ReturnToSelectionFlag ? 100 : 0;
  StartAnimCounter = 37;
  LogoutPending = true;
  ArmCmdTimer(kCmdClose);
  // The bag is still filled here: CloseGameWindows leaves BagItems alone, and ResetSessionState
  // empties it only when the reconnection command runs.
  SaveBagCacheOnLeave(ServerName, CharName);
  if (Services.Dialogs) Services.Dialogs->MarkAssistantSettingsUnloaded();
  SaveFriendList(ServerName, CharName);
  SaveHeiMingDanList(ServerName, CharName);
}

void TfrmMain::ExitGame() {
  if (RunMessageBox("是否确认退出游戏？", mbOK | mbCancel) != mrOk) return;
  SaveBagCacheOnLeave(ServerName, CharName);
  CloseMainWindow();
}

void TfrmMain::ClearGroundItems() {
  if (Services.World) Services.World->ClearGroundItems();
}

// Resets what belongs to open windows and to the hero, but not the player's own bag or equipment.
// A logout runs it twice, here and again through ResetSessionState, so each step must bear
// repeating.
void TfrmMain::CloseGameWindows() {
  if (Services.Overlay) Services.Overlay->Countdown().Active = false;
  FreeIconButtons();
  if (Services.Dialogs) Services.Dialogs->CloseGameWindows();
  LeaveCharacterWindows();
  // The state windows' rebirth pages and skill buttons, with their counts.
  RebirthActive = HeroRebirthActive = false;
  RebirthCount = HeroRebirthCount = 0;
  RebirthLevel = HeroRebirthLevel = 0;
  SkillFButtonsOn = HeroSkillFButtonsOn = false;
  ZeroItem(MouseItem);
  ZeroItem(HintItem);
  ZeroItem(HeroHintItem);
  // The item spots of the windows just closed.
  for (auto items : {std::span<TGameItem>(DealItems), std::span<TGameItem>(DealRemoteItems),
                     std::span<TGameItem>(DrinkItems), std::span<TGameItem>(RefineItems),
                     std::span<TGameItem>(MergeItems), std::span<TGameItem>(MosaicItems),
                     std::span<TGameItem>(DialogSpotItems)})
    for (TGameItem& i : items) ZeroItem(i);
  ZeroItem(AuctionSellItem);
  InnerForceMagics.clear();
  HeroActor = nullptr;
  for (TGameItem& i : HeroEquipItems) ZeroItem(i);
  for (TGameItem& i : HeroFashionItems) ZeroItem(i);
  for (TGameItem& i : HeroZodiacItems) ZeroItem(i);
  for (TGameItem& i : HeroJewelryItems) ZeroItem(i);
  std::fill(std::begin(HeroExtraStats60), std::end(HeroExtraStats60), uint8_t{0});
  for (TGameItem& i : HeroBagItems) ZeroItem(i);
  for (THeroChoice& c : HeroChoices) c = THeroChoice{};
  HeroMagicList.clear();
  HeroInnerForceMagics.clear();
  // An id of -1 means no merchant dialog is open, which keeps a second run from closing it again.
  if (CurMerchantId != -1) {
    if (Services.Dialogs) Services.Dialogs->CloseMerchantDialog();
    CurMerchantId = -1;
  }
  HoldingItem = false;
  HeroHoldingItem = false;
  if (Services.World) Services.World->StopAutoWalk();
}

// The part of the clean-up shared by a full reset and a gate switch. SpecialHitFlags is how many
// leading entries of SpecialHitArmed are cleared.
void TfrmMain::ClearSessionLists(int SpecialHitFlags) {
  CloseGameWindows();
  ClearGroundItems();
  MagicList.clear();
  HoldingItem = false;
  ZeroItem(WaitingItem.Item);
  MoveTargetX = -1;
  // These pointers must not outlive the actors, which both callers remove after this call.
  AutoAttackTarget = nullptr;
  FocusActor = nullptr;
  MagicTarget = nullptr;
  ActionLocked = false;
  GroupMembers.clear();
  GroupMemberLabels.clear();
  ClearFriendLists();
  ExplainTexts.clear();
  ChgSkillDescs.clear();
  EqualSuitDescs.clear();
  // A map change still waiting is given up: its timer stops and the hold on decoding ends with it.
  MapChangePending = 0;
  WaitMsgTimer.SetEnabled(false);
  DecodeHeld = 0;
  // A gate switch passes 25, so entries 0 to 24 are cleared and later ones keep their state;
  // kSpecialHitCount bounds the loop.
  for (int i = 0; i < SpecialHitFlags && i < kSpecialHitCount; ++i) SpecialHitArmed[i] = 0;
}

// Empties all that the last character left behind before another login or selection. An exception
// skips the remaining steps but is only logged, so CmdTimerTimer still goes on to connect.
void TfrmMain::ResetSessionState() {
  try {
    ClearSessionLists(30);
    if (Services.Overlay) Services.Overlay->ClearShortNotice();
    ClearSessionTexts();
    // The list holds plain pointers, which carry no length, so the 15 slots are spelled out.
    for (auto* items : {EquipItems, FashionItems}) {
      for (int i = 0; i < 15; ++i) ZeroItem(items[i]);
    }
    for (TGameItem& i : ZodiacItems) ZeroItem(i);
    for (TGameItem& i : JewelryItems) ZeroItem(i);
    for (TGameItem& i : BagItems) ZeroItem(i);
    for (TGameItem& i : SellOffItems) ZeroItem(i);
    for (TGameItem& i : StallItems) ZeroItem(i);
    for (TStallEntry& e : StallEntries) e = TStallEntry{};
    for (TViewStallEntry& e : ViewStallEntries) e = TViewStallEntry{};
    if (Services.Scenes) Services.Scenes->ClearSlots();
    if (Services.World) {
      Services.World->ClearActors();
      Services.World->ClearGroundItems();
      Services.World->ClearEvents();
      Services.World->ClearOtherActors();
      Services.World->ClearPlayerActor();
    }
  } catch (const std::exception&) {
    DebugOut("TfrmMain.ResetSessionState");
    return;
  }
  HeroActor = nullptr;
}

void TfrmMain::ClearSessionTexts() {
  WhisperLog.clear();
  GuildState.GuildChatLines.clear();
  if (Services.Overlay) Services.Overlay->ClearHintText();
}

// The lighter reset for a change of game gate: bag, equipment, chat texts and the player's actor
// stay, since the same character plays on.
void TfrmMain::ResetForGateReconnect() {
  ClearSessionLists(25);
  ClearGroundItems();
  if (Services.World) {
    Services.World->ClearEvents();
    Services.World->ClearOtherActors();
  }
}

// Polls until the player's actor is ready, leaving the timer running on each early try, then
// carries out the map change that was held back.
void TfrmMain::WaitMsgTimerTimer() {
  IMainWorld* world = Services.World;
  if (!world || !world->PlayerReadyForMapChange()) return;
  WaitMsgTimer.SetEnabled(false);
  const TMessageHeader held = ServerIntake->Dispatcher.HeldMsg;
  if (held.Ident != SC_MAP_CHANGE) return;
  DecodeHeld = 0;
  MapChangePending = 0;
  if (CurMerchantId != -1) {
    if (Services.Dialogs) Services.Dialogs->CloseMerchantDialog();
    CurMerchantId = -1;
  }
  ClearGroundItems();
  MapTitle.clear();
  if (Services.Dialogs) Services.Dialogs->HideSignIcon();
  // The item being walked to lay on the old map, so its path is dropped too; -1 means none.
  if (PickupItemIndex >= 0) {
    if (PathFinder) PathFinder->ResetPath();
    PickupItemIndex = -1;
  }
  world->StopAutoWalk();
  world->EnterMapChange(held, ServerIntake->Dispatcher.HeldMsgBody);
  MoveTargetX = -1;
}
