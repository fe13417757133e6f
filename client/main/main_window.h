#pragma once

// The game window: builds the client at creation, owns the game socket, the
// engine, the widget manager and the timers, runs the frame loop and keeps
// the connection through the gates. One class over several source files,
// one per topic.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/engine/tovik_engine.h"
#include "client/main/hot_key_table.h"
#include "client/main/main_services.h"
#include "client/main/window_sight.h"
#include "platform/app/application.h"
#include "platform/app/keys.h"
#include "platform/app/timer.h"
#include "platform/app/window.h"
#include "platform/audio/device.h"
#include "platform/net/client_socket.h"
#include "client/state/item_record.h"
#include "client/windows/msg_dlg_buttons.h"
#include "platform/font/font.h"
#include "shared/message_codec.h"

class TDXFont;
class TDXDrawCanvas;
class TDXTexture;
class TDWinManager;
class TEngineWidgetHost;
class TFHttpClient;
class TfrmDlgConfig;
class IImageTextureFactory;
class TDownloadSpeedSurface;
class TMainIntake;
class TActor;
struct TSkillEntry;

// Settings of the hand-over file that the client reads ([Setup], [Server]).
struct THandOverSettings {
  std::string LoginGateAddr;
  std::string LoginGatePortText;
  int32_t LoginGatePort = 0;
  bool FullScreen = false;
  int32_t Width = 1024;
  int32_t Height = 768;
  bool ShowLayoutEditor = false;
  std::string ESystemUrl;
  // What could not be read and fell back to the stored default (for the
  // debug output), empty when everything was read.
  std::vector<std::string> Problems;
};

// Reads the hand-over file of the game folder; a missing file, a value that
// is not scrambled hexadecimal or a port that is no number gives the stored
// default of that value.
THandOverSettings ReadHandOverSettings();
// The stored defaults, descrambled.
std::string DefaultLoginGateAddr();
std::string DefaultLoginGatePortText();
std::string DefaultESystemUrl();

// Login gate, browser address and the two Setup switches.
extern bool FullScreenMode;
extern bool ShowLayoutEditor;
extern std::string LoginGateAddr;
extern std::string LoginGatePortText;
extern int32_t LoginGatePort;
extern std::string ESystemUrl;
extern TovikEnginePtr GameEngine;
// The frame loop's state.
// Off: every layer is drawn in full even where it cannot change a pixel.
extern bool FrameShortcuts;
extern bool FrameStepBusy;
extern bool DeviceReady;
extern uint32_t FrameTick;
extern uint32_t LastDrawTick;
// The next screenshot number tried.
extern int32_t ScreenshotIndex;
// The chat edit takes a password for the server.
extern bool PasswordEntry;

// N in decimal, with a leading "0" when it is 0 to 9.
std::string TwoDigitText(int32_t N);
// The packet sequence digit, 1..9.
extern uint8_t SendDigit;

// The check-code picture of a code: 140 x 40, drawn with the client's random
// generator.
plat::font::Bitmap CheckCodePicture(const std::string& Code);

class TBarRequests;
class TCharacterRequests;
class TFeatureRequests;
class THeldItemRequests;
class TfrmMain;
// The one main window.
extern TfrmMain* frmMain;

class TfrmMain {
 public:
  // Builds the client (FormCreate) in ProgramFolder, the game folder.
  explicit TfrmMain(const std::filesystem::path& ProgramFolder, TMainServices Services = {});
  // FormDestroy.
  ~TfrmMain();
  TfrmMain(const TfrmMain&) = delete;
  TfrmMain& operator=(const TfrmMain&) = delete;

  // The subsystems the window talks to; any may be missing.
  TMainServices Services;
  // System message boxes (audio and engine failures, the box used while no
  // dialog form exists); tests replace it. Returns the answer as mrOk etc.
  std::function<int(std::string_view Caption, std::string_view Text, int Buttons)> SystemMessageBox;
  // Received text, cut into packets and dispatched by Timer1.
  std::unique_ptr<TMainIntake> ServerIntake;
  // The requests of the bottom bar's family (installed as BarRequestsHost).
  std::unique_ptr<TBarRequests> BarRequests;
  // The character windows' requests (installed as CharacterRequestsHost).
  std::unique_ptr<TCharacterRequests> CharacterRequests;
  // The feature windows' requests (installed as FeatureRequestsHost).
  std::unique_ptr<TFeatureRequests> FeatureRequests;
  // The held item's drop requests (installed with SetHeldItemRequests).
  std::unique_ptr<THeldItemRequests> HeldItemRequests;

  plat::app::Window& Window() { return *window_; }

  // Form events.
  void FormCreate();
  void FormShow();
  void FormActivate();
  void FormClose();
  void FormDestroy();
  void FormClick(int X, int Y);
  void FormDblClick(int X, int Y);
  // Asks to close (system close command): true when the player confirmed.
  bool WMSysCommandClose();
  // After a user resize: adopts a new client size as the game size.
  void WMExitSizeMove();
  void WMReplayTab(plat::app::ShiftState Shift = {});
  void SetFullScreen(bool On);

  // Engine callbacks.
  void EngineInit(bool& Ok, std::string& Reason);
  void EngineShutdown();
  void EngineDeviceEvent(int Event);
  void AppException(const std::exception& E);

  // Frame loop.
  void TimerRunTimer();
  void RunFrameStep();
  bool DrawFrame();
  void DrawOverlay();
  void CountDownTimerTimer();
  void TimerBrowserUpdateTimer();
  // Runs frames and messages until StillShown() is false or the application
  // ends, with TimerRun stopped and the host edits hidden meanwhile.
  void RunModalLoop(const std::function<bool()>& StillShown);
  // The modal message box (the dialog form's, else a system box).
  int RunMessageBox(const std::string& Text, int Buttons);
  int RunMessageBox(const std::string& Text, int Buttons, std::string& Input);
  // Processes messages until Ms milliseconds have passed.
  void WaitWithMessages(uint32_t Ms);

  // Reset routines.
  void ClearGroundItems();
  void CloseGameWindows();
  void ResetSessionState();
  // The leaving character's whisper notes and guild chat; both hint boxes.
  void ClearSessionTexts();
  void ResetForGateReconnect();

  // Connection (socket events and timers).
  void SocketConnect();
  void SocketDisconnect();
  void SocketError(plat::net::ErrorEvent Event, int& ErrorCode);
  void SocketRead();
  void ArmCmdTimer(uint8_t Command);
  void CmdTimerTimer();
  void SelChrWaitTimerTimer();
  void CloseTimerTimer();
  void WaitMsgTimerTimer();
  void LogoutToSelectChr();
  void ExitGame();
  // Opens the socket to Addr:Port for Stage (the old connection closed first).
  void ConnectTo(const std::string& Addr, int32_t Port, uint8_t Stage);
  // Closes the window, which ends the program.
  void CloseMainWindow();

  // Login-phase handlers (header and still-encoded body).
  void ClientGetLoginAccepted(const TMessageHeader& Msg, const std::string& Body);
  void ClientGetPaidTime(const TMessageHeader& Msg);
  void ReturnToServerSelection();
  void ClientGetAccountRecord(const std::string& Body);
  void ClientGetSelectionGate(const std::string& Body);
  void ClientGetCharacterPage(const TMessageHeader& Msg, const std::string& Body);
  void ClientGetGameGate(const std::string& Body);
  void ClientGetSwitchGate(const std::string& Body);
  void ClientGetReceiveDelChrs(const TMessageHeader& Msg, const std::string& Body);
  void ClientQueryChrFail(const TMessageHeader& Msg);
  void ClientNewChrFail(const TMessageHeader& Msg);
  void ClientChgPasswdFail(const TMessageHeader& Msg);

  // Send path. A request made while the login gate, or the selection gate
  // after a logout, is being connected waits for the connection and goes out
  // on it in order; every other request made without a connection is lost.
  void SendSocketText(const std::string& Payload);
  void SendDefMsg(uint16_t Ident, int32_t Recog, uint16_t Param, uint16_t Tag, uint16_t Series);
  // Header plus EncodeString(Body); an empty body sends the header alone.
  void SendMsgText(const TMessageHeader& Msg, const std::string& Body);
  void SendRunLogin();
  // The run-login text: "**" id "/" character "/" certification "/" client identifier.
  std::string RunLoginText() const;

  // Requests (one sender each). Window values the requests carry are
  // passed in by the windows that hold them.
  void SendMsg(uint16_t Ident, int32_t Recog, uint16_t Param, uint16_t Tag, uint16_t Series, const std::string& Body);
  // Account, server and characters. The password is not kept after sending.
  void SendLogin(const std::string& Id, std::string Password);
  void SendLogoClick();
  void SendNewAccount(const uint8_t (&Record)[156]);
  void SendUpdateAccount(const uint8_t (&Record)[156]);
  void SendChangePassword(const std::string& Id, std::string Old, std::string New);
  void SendSelectServer(const std::string& Name);
  void SendQueryChr(uint16_t Series, uint16_t Page);
  void SendNewChr(const std::string& Id, const std::string& Name, const std::string& Hair, const std::string& Job,
                  const std::string& Sex);
  void SendDelChr(const std::string& Name);
  void SendSelChr(const std::string& Name);
  void SendQueryDelChr();
  void SendResDelChr(const std::string& Name);
  void SendCheckNum(const std::string& Code);
  void SendChangeCheckNum();
  // Chat, links and quests.
  void SendSay(const std::string& Text);
  void SendPasswordText(const std::string& Text, uint16_t Param);
  void SendChatLineClick(const std::string& Text, uint16_t A, uint16_t B);
  void SendClickTextLink(const std::string& Command, int32_t X, int32_t Y, uint8_t Source);
  void SendQuestCommand(const std::string& Text, int32_t N);
  void SendQueryQuestPage(int32_t Page);
  void SendMenuCommand(const std::string& Command);
  // Actions.
  void SendActMsg(uint16_t Ident, int32_t X, int32_t Y, int32_t Direction);
  void SendSpellMsg(uint16_t Ident, int32_t X, int32_t Y, int32_t Magic, int32_t TargetId);
  void SendQueryUserName(int32_t ActorId, int32_t X, int32_t Y);
  void SendButch(int32_t X, int32_t Y, int32_t Direction, int32_t ActorId);
  void SendPickup();
  // Items.
  void SendDropItem(const std::string& Name, int32_t ItemId);
  void SendHeroDropItem(const std::string& Name, int32_t ItemId);
  void SendTakeOnItem(uint8_t Slot, int32_t ItemId, const std::string& Name);
  void SendTakeOffItem(uint8_t Slot, int32_t ItemId, const std::string& Name);
  void SendHeroTakeOnItem(uint8_t Slot, int32_t ItemId, const std::string& Name);
  void SendHeroTakeOffItem(uint8_t Slot, int32_t ItemId, const std::string& Name);
  void SendItemFromHeroBag(uint8_t Slot, int32_t ItemId, const std::string& Name);
  void SendItemToHeroBag(uint8_t Slot, int32_t ItemId, const std::string& Name);
  void SendEat(int32_t ItemId, const std::string& Name);
  void SendHeroEat(int32_t ItemId, const std::string& Name);
  void SendApplyItemToItem(int32_t TargetId, int32_t Count, uint16_t Owner, const std::string& Text);
  void SendDropGold(int32_t Amount);
  // Skills and keys.
  void SendMagicKeyChange(int32_t MagicId, uint8_t Key);
  void SendHeroMagicKeyChange(int32_t MagicId, uint8_t Key);
  void SendTrainMagic(int32_t MagicId, uint16_t Owner);
  void SendMagicItemSlot(int32_t MagicId, int32_t ItemId, uint16_t Owner);
  // NPC dialogs, merchants and item boxes.
  void SendMerchantDlgSelect(int32_t MerchantId, const std::string& Command);
  void SendMerchantItem(uint16_t Ident, int32_t MerchantId, int32_t ItemId, const std::string& Name);
  void SendQuerySellPrice(int32_t MerchantId, int32_t ItemId, const std::string& Name);
  void SendQueryRepairCost(int32_t MerchantId, int32_t ItemId, const std::string& Name);
  void SendSellItem(int32_t MerchantId, int32_t ItemId, const std::string& Name);
  void SendRepairItem(int32_t MerchantId, int32_t ItemId, const std::string& Name);
  void SendStoreItem(int32_t MerchantId, int32_t ItemId, const std::string& Name);
  void SendCustomSellItem(int32_t MerchantId, int32_t ItemId, const std::string& Name);
  void SendOfferDrinkItem(int32_t MerchantId, int32_t ItemId, const std::string& Name);
  void SendBuyItem(int32_t MerchantId, int32_t ItemId, const std::string& Name);
  void SendTakeBackStoredItem(int32_t MerchantId, int32_t ItemId, const std::string& Name);
  void SendQueryGoodsDetail(int32_t MerchantId, int32_t FirstIndex, const std::string& Name);
  void SendMakeItem(int32_t MerchantId, const std::string& Name);
  void SendPutSpotItem(const TGameItem& Item, int32_t Spot, int32_t MerchantId);
  void SendTakeSpotItem(const TGameItem& Item, int32_t Spot, int32_t MerchantId);
  void SendReturnSpotItem(const TGameItem& Item, int32_t N);
  // Group, guild and trade.
  void SendAllowGroup(bool Allow);
  void SendCreateGroup(const std::string& Name);
  void SendAddGroupMember(const std::string& Name);
  void SendDelGroupMember(const std::string& Name);
  void SendOpenGuildDlg();
  void SendOpenGuildHome();
  void SendQueryGuildMembers();
  void SendAddGuildMember(const std::string& Name);
  void SendDelGuildMember(const std::string& Name);
  void SendGuildNotice(const std::string& Text);
  void SendGuildRanks(const std::string& Text);
  void SendDealTry();
  void SendAddDealItem(const TGameItem& Item);
  void SendDelDealItem(const TGameItem& Item);
  void SendDealCancel();
  void SendDealGold(int32_t Amount);
  void SendDealEnd();
  // Stalls and consignment.
  void SendAddStallItem(const TGameItem& Item, int32_t Price, int32_t Cell, uint16_t Currency);
  void SendDelStallItem(const TGameItem& Item);
  void SendStallCommand(uint16_t Code);
  void SendOpenStall(const std::string& Title);
  void SendBuyStallItem(const TGameItem& Item, int32_t StallNumber);
  void SendAddSellOffItem(const TGameItem& Item);
  void SendDelSellOffItem(const TGameItem& Item);
  void SendCloseSellOff();
  void SendSellOffConfirm(int32_t Amount, uint16_t SecondAmount, const std::string& Buyer);
  void SendCancelSellOffList();
  void SendCancelSellOffBuy(const std::string& RecordText);
  void SendSellOffBuy(const std::string& RecordText);
  // Feature windows.
  void SendQueryMiniMap();
  void SendShopExchange(int32_t Amount);
  void SendQueryShopPage(int32_t Page, int32_t Tab);
  void SendShopBuy(int32_t Count, const std::string& Name, bool UseAtOnce);
  // Each part encoded alone, joined by plain "/".
  void SendShopPresent(const std::string& Name, const std::string& Receiver, const std::string& Sender);
  void SendStrengthen(int32_t ItemId, const TGameItem& Item, const std::string& Owner);
  void SendStartAuction(const std::string& Text, int32_t Value1, int32_t Value2);
  void SendFitInto(const std::string& Text, uint16_t Mode);
  void SendMosaic(const std::string& Text);
  void SendDaysItem(int32_t N, const std::string& Text);
  void SendFeedHorse();
  void SendHorseSkill(uint16_t N);
  void SendSelHero(int32_t N, const std::string& Name);
  // CS_QUERY_RANKING 3500: Recog the page, Param the group, Tag the sub-list.
  void SendQueryRanking(int32_t Page, uint16_t Group, uint16_t Sub);
  // CS_VIEW_RANKED_PLAYER 83: Recog the record kind, the name as body.
  void SendViewRankedPlayer(int32_t Kind, const std::string& Name);
  void SendHeroAttackMode();
  void SendPetDeath();
  void SendDrinkChoice(int32_t MerchantId, const std::string& Command);
  void SendPlayFist(int32_t MerchantId, uint16_t Gesture);
  void SendDrink(int32_t MerchantId, uint16_t Target, uint16_t Flag);
  void SendPleaseDrink(int32_t MerchantId, int32_t N, int32_t M);
  // The NPC remembered (when it differs) and its drinking text of Kind set.
  void OpenDrinkDialog(int32_t MerchantId, int Kind, const std::string& Text);
  // The treasure box: CS_BOX_OPEN 20029, CS_BOX_SPIN 20030, CS_BOX_TAKE 20033, CS_BOX_RANDOM 20256.
  void SendBoxOpen(int32_t BoxId, int32_t KeyId);
  void SendBoxSpin(uint16_t Param);
  void SendBoxTake(int32_t Recog, uint16_t Param);
  void SendBoxRandom(int32_t Recog, uint16_t Param, uint16_t Tag);
  // Requests of the input code and other windows.
  void SendCallHero();
  void SendHeroState();
  void SendHeroTarget(int32_t ActorId, int32_t X, int32_t Y);
  void SendHeroGuard(int32_t X, int32_t Y);
  void SendHeroGoteth();
  void SendHeroHalfMoon(int32_t Value);
  void SendHeroAutoDefence(int32_t Value);
  void SendPetLockTarget(int32_t ActorId, int32_t X, int32_t Y);
  void SendViewPlayer(int32_t ActorId, int32_t X, int32_t Y);
  void SendViewStall(int32_t ActorId, int32_t X, int32_t Y);
  void SendNpcClick(int32_t NpcId);
  void SendClickRace150(int32_t ActorId, int32_t X, int32_t Y);
  void SendNoticeOk(uint16_t HalfWidth, uint16_t HalfHeight);
  void SendDoorOpen(int32_t DoorId, int32_t X, int32_t Y);
  void SendBagContents();

  // Check-code picture and screenshots.
  void ClientGetRandomCode(const std::string& Body);
  void GetCheckNum(const std::string& Code);
  void SaveScreenshot();

  // Player action pipeline (action_pipeline.cpp): the move request turned
  // into steps, the action slot sent, the action lock and timing gates.
  void ProcessPlayerAction();
  bool CanSendAction();
  bool CanActNow();
  bool CanHitNow();
  // The reaction to a refused move ("FAIL", SC_MOVE_REFUSED).
  void ApplyMoveFailed();
  bool CanMoveNow(int Ident, int Dir);
  // Sends a door request when a closed door is on (X, Y).
  bool TryOpenDoor(int X, int Y);
  void UseMagic(int ScreenX, int ScreenY, const TSkillEntry* Skill);
  const TSkillEntry* FindMagicByKey(char Key);
  const TSkillEntry* FindMagic(int MagicId, int Owner);
  bool GetMagicByID(int MagicId);
  void TogglePoisonColour(const TSkillEntry& Skill);

  // Keyboard and hot keys (keyboard.cpp).
  void FormKeyDown(uint16_t& Key, plat::app::ShiftState Shift);
  void FormKeyPress(char& Key);
  void FormKeyUp(uint16_t& Key, plat::app::ShiftState Shift);
  // The dialog-key message: true when the key is swallowed.
  bool CMDialogKey(uint16_t Key);
  void ProcessMagicKey();
  void ActCallHeroKeyExecute(THotKeyAction Action);
  void OpenVyrAssistant();
  void TogglePasswordEntry();
  // Password entry over: PasswordEntry cleared, the chat line unmasked and
  // hidden.
  void EndPasswordEntry();
  // Leaving the game is allowed: 10 s out of battle, or dead; else the
  // refusal is shown.
  bool LeaveGameAllowed();
  // The main window's twelve actions: enabled flags and shortcuts (the
  // assistant window assigns them; 0 none).
  bool ActionEnabled[kHotKeyActionCount] = {false, false, false, false, false, false,
                                            false, false, false, true,  false, false};
  uint16_t ActionShortcut[kHotKeyActionCount] = {};

  // Mouse, targeting and automatic attack (mouse_input.cpp).
  void FormMouseDown(plat::app::MouseButton Button, plat::app::ShiftState Shift, int X, int Y);
  void FormMouseMove(plat::app::ShiftState Shift, int X, int Y);
  void FormMouseUp(plat::app::MouseButton Button, plat::app::ShiftState Shift, int X, int Y);
  void FormMouseWheel(bool Down, plat::app::ShiftState Shift, int X, int Y);
  void GameMouseDown(plat::app::MouseButton Button, int X, int Y, plat::app::ShiftState Shift);
  // Notes that a press (not its repeat) asked for a step toward the move target.
  void PressStep();
  // The step a press asked for and not yet taken is dropped: the player did
  // something else (`Why`, for the debug output).
  void DropPressedStep(const char* Why);
  // The press being handed on lies on a window no frame had drawn when the
  // press was made.
  bool PressOnUnseenWindow(int X, int Y) const;
  void MouseTimerTimer();
  void AttackTarget(TActor* Actor);
  void AutoPickup();
  void AutoSelfMagic();
  void AutoCastSet85();
  void AutoCastSet87();
  void AutoCastFireSet();
  void AutoCastSet74();
  bool CanLongHit(int Dir);
  bool CanWideHit(int Dir);
  bool CanCrossHit(int Dir);

  // Walking to a place (walk_to.cpp).
  void ClientAutoGotoXY(int X, int Y, int Mode, const std::string& Text);
  void FindPathTimerTimer();
  // True while a tick of FindPathTimer would change nothing: no walk to a
  // cell, no step asked for and no action of the player waiting to be sent.
  bool FindPathTimerIdle() const;
  bool Checkwhethertheneedtoprompt();

  // Using items and automatic potions (item_use.cpp).
  void EatItem(int Index);
  void HeroEatItem(int Index);
  bool UnpackBundle(int Kind);
  void AutoUsePotions();
  void ClientGetRefillTable(const std::string& Body);

  // Connection state.
  uint8_t ConnectionStage = 0;
  bool SocketConnected = false;
  bool LoginSent = false;
  bool LogoutPending = false;
  bool GateReconnect = false;
  std::string SelGateAddr;
  int32_t SelGatePort = 0;
  std::string GameGateAddr;
  int32_t GameGatePort = 0;
  uint8_t CharListPage = 1;
  uint8_t CharListPageCount = 0;
  uint32_t PaidRecog = 0;
  uint16_t PaidParam = 0;
  uint16_t PaidTag = 0;
  // The state number of each server of ServerList.
  std::vector<int32_t> ServerStates;
  // Action messages sent.
  uint32_t ActionCount = 0;
  // The client identifier sent with the run-login text.
  std::string ClientIdent;

  // Private fields of the window, in the original order (the receive
  // buffers and the held map change are the intake's).
  uint8_t CmdTimerCommand = 0;
  std::string NewAccountId;
  uint32_t LastActionTick = 0;
  uint32_t LastHitTick = 0;
  bool MoveFailed = false;
  uint32_t MoveFailTick = 0;
  int32_t LastActionIdent = 0;
  int32_t LastActionTag = 0;
  uint32_t MouseDownTick = 0;
  std::string WhisperTarget;
  uint16_t PendingMagicKey = 0;
  int32_t ClientOriginX = 0;
  int32_t ClientOriginY = 0;
  std::string LoginId;
  std::string LoginPassword;
  std::string CharName;
  int32_t Certification = 0;
  bool ActionLocked = false;
  plat::net::ClientSocket GameSocket;

  // Timers.
  plat::app::Timer Timer1;
  plat::app::Timer MouseTimer;
  plat::app::Timer WaitMsgTimer;
  plat::app::Timer SelChrWaitTimer;
  plat::app::Timer CmdTimer;
  plat::app::Timer MinTimer;
  plat::app::Timer CloseTimer;
  plat::app::Timer TimerBrowserUpdate;
  plat::app::Timer CountDownTimer;
  plat::app::Timer FindPathTimer;
  plat::app::Timer TimerRun;

  // What the window owns.
  std::unique_ptr<TDWinManager> WinManager;
  std::unique_ptr<TDXFont> GlyphFont;
  std::unique_ptr<TDXDrawCanvas> DrawCanvas;
  std::unique_ptr<TfrmDlgConfig> LayoutEditor;
  plat::audio::Device AudioDevice;
  bool AudioStarted = false;
  bool FirstActivationPending = true;
  // Set when the engine failed to start; the window then closes.
  std::string EngineFailure;

  // The download client made when the libraries were opened.
  TFHttpClient* HttpClient() const { return httpClient_; }

 private:
  void BindWindowEvents();
  void ApplyWindowMode();
  void DrawHeldItem(bool Hero);
  void DrawHealthNotice();
  void ShowEngineFailure();
  void ResetPlayValues();
  void ClearSessionLists(int SpecialHitFlags);
  // Sends the requests held for the connection just made, in order.
  void SendHeldRequests();

  std::filesystem::path programFolder_;
  std::unique_ptr<plat::app::Window> window_;
  std::unique_ptr<TEngineWidgetHost> widgetHost_;
  std::unique_ptr<IImageTextureFactory> textureFactory_;
  std::unique_ptr<TDownloadSpeedSurface> speedSurface_;
  TFHttpClient* httpClient_ = nullptr;
  plat::app::Application::Token tabHook_ = 0;
  int stepDepth_ = 0;
  bool closingOnPurpose_ = false;
  bool leavingProgram_ = false;
  // Requests made while the socket connects (send_path.cpp).
  std::vector<std::string> heldRequests_;
  // Per mouse button: whether its last press reached the map; and whether
  // the press now held is kept off it (mouse_input.cpp).
  bool lastPressOnMap_[3] = {true, true, true};
  bool pressKeptOffMap_ = false;
  // Whether the press now held stayed off the map: its repeats stay off too.
  bool heldOffMap_ = false;
  // A press on the ground asked for a step toward the move target that has
  // not gone out yet: the target outlives the release until the player may
  // step (action_pipeline.cpp); when it was pressed.
  bool pressedStep_ = false;
  uint32_t pressedStepTick_ = 0;
  // The press now held was made before the window under it was drawn.
  bool pressUnseen_ = false;
  TWindowSight windowSight_;
  bool destroyed_ = false;
};
