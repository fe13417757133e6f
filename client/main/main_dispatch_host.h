#pragma once

// The main window as packet intake and dispatch see it: the connection's
// handlers and senders of TfrmMain, the world's actors and the dialog forms'
// widgets through the main window's services.

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "client/main/chat_messages.h"
#include "client/main/dispatch_host.h"
#include "client/main/npc_messages.h"
#include "client/main/social_messages.h"
#include "client/main/packet_intake.h"
#include "client/main/server_dispatch.h"
#include "client/main/world_messages_main_host.h"

class TfrmMain;

class TMainDispatchHost final : public IDispatchHost {
 public:
  explicit TMainDispatchHost(TfrmMain& Main)
      : main_(Main), chat_(MakeMainChatHost(Main, *this)), npc_(MakeMainNpcHost(Main)),
        social_(MakeMainSocialHost(Main, *this)), worldMsgs_(Main) {}

  IActorRouter& Actors() override;
  void ClearActionLock() override;
  void MoveFailed() override;
  void SetPlayerDigPending() override;
  int SellDlgMode() override;
  void SendQuerySellPrice(int32_t MerchantId, int32_t MakeIndex, const std::string& Name) override;
  void SendQueryRepairCost(int32_t MerchantId, int32_t MakeIndex, const std::string& Name) override;
  void ClearOtherActors() override;
  void EnableWaitMsgTimer() override;
  int RunMessageBox(const std::string& Text, int Buttons) override;
  void ClientGetLoginAccepted(const TMessageHeader& Msg, std::string_view Body) override;
  void ClientChgPasswdFail(int32_t Code) override;
  void ClientGetCharacterPage(const TMessageHeader& Msg, std::string_view Body) override;
  void SendQueryChr(int Series, int Page) override;
  int CharListPage() override;
  void ClientNewChrFail(int32_t Code) override;
  void ClientGetGameGate(std::string_view Body) override;
  void ReturnToServerSelection() override;
  void ClientQueryChrFail(uint16_t Series) override;
  void ClientGetPaidTime(const TMessageHeader& Msg) override;
  void ClientGetSelectionGate(std::string_view Body) override;
  void ClientGetAccountRecord(std::string_view Body) override;
  void ClientGetReceiveDelChrs(std::string_view Body, int32_t Count) override;
  void ClientGetRandomCode(std::string_view Body) override;
  void ClearCheckCodePicture() override;
  void ShowLoginEdits() override;
  void OpenUpdateAccount(bool Update) override;
  std::string NewAccountTypedId() override;
  IServerForms& Forms() override;
  int GameScreenWidth() override;
  void SendGroupPermission(int Param) override;
  IChatMessageHost* ChatHost() override { return chat_.get(); }
  INpcMessageHost* NpcHost() override { return npc_.get(); }
  ISocialMessageHost* SocialHost() override { return social_.get(); }
  IWorldMsgHost& WorldMsgs() override;
  IHealthMsgHost& HealthMsgs() override { return healthMsgs_; }
  void ClientGetSwitchGate(std::string_view Body) override;
  void TogglePasswordEntry() override;
  void ClientGetRefillTable(std::string_view Body) override;
  void ClientAutoGoto(const TMessageHeader& Msg, std::string_view Body) override;

  TfrmMain& Main() { return main_; }

 private:
  TfrmMain& main_;
  std::unique_ptr<IChatMessageHost> chat_;
  std::unique_ptr<INpcMessageHost> npc_;
  std::unique_ptr<ISocialMessageHost> social_;
  TMainWorldMsgHost worldMsgs_;
  TMainHealthMsgHost healthMsgs_;
};

// The connection's own message handlers (the gate switch).
std::span<const THandlerBinding> ConnectionBindings();

// The intake timer's work: received text cut into packets and dispatched,
// then the sell window's price query.
class TMainIntake {
 public:
  explicit TMainIntake(TfrmMain& Main);
  void Timer1Timer();
  // True while a tick would do nothing: no received text holds a packet's
  // end and no price query waits.
  bool Idle() const;

  TMainDispatchHost Host;
  TPacketIntake Intake;
  TServerDispatcher Dispatcher;
};
