#include "client/main/player_state_messages.h"

#include <string>

#include "client/main/dispatch_host.h"
#include "client/main/main_services.h"
#include "client/main/message_records.h"
#include "client/state/client_globals.h"
#include "client/state/world_values.h"

namespace {

using M = TServerMessage;

// The first billing kind with a value, as a chat line; empty when none.
std::string BillingLine(const TMessageHeader& paid) {
  const auto recog = static_cast<uint32_t>(paid.Recog);
  if ((recog & 0xFFFF) != 0) return "您当前通过包月帐号充值.";
  if (paid.Param != 0) return "您当前通过包月IP 充值.";
  if (paid.Tag != 0) return "您当前通过计时IP 充值.";
  if ((recog >> 16) != 0) return "您当前通过计时帐号充值.";
  return {};
}

constexpr THandlerBinding kBindings[] = {
    {SC_ENTER_GAME, TDispatchPhase::Game, ClientEnterGame},
};

}  // namespace

void ClientEnterGame(IDispatchHost& host, const TServerMessage& Msg) {
  TActorRecord28 r{};
  DecodeRecordBody(Msg.Body, r);
  const TMessageHeader& h = Msg.Header;
  host.Actors().SendMsg(SC_ENTER_GAME, h.Recog, h.Param, h.Tag, h.Series, r.Value1, static_cast<int32_t>(r.Status),
                        r.Feature, "");
  IWorldMsgHost& w = host.WorldMsgs();
  w.SwitchScene(stPlayGame);
  w.SendBagContents();
  AllowGroup = (r.Value2 & 0xFF) == 1;
  w.SetAllowGroup(AllowGroup);
  w.ClearGateReconnect();
  const std::string billing = BillingLine(w.PaidTime());
  if (!billing.empty()) w.AddChatLine(billing, 0x8000, 0xFFFFFF);
  w.LoadEnterGameData();
}

std::span<const THandlerBinding> PlayerStateBindings() { return kBindings; }
