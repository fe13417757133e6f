/*
 * Adapts the main window to the interface that message dispatch works against. Calls go on to
 * TfrmMain or to one of its services; body views are copied into strings where a handler wants
 * one, and a lone code is wrapped in a header. Where a service may be missing, the call does
 * nothing or gives a neutral result. TMainIntake joins this host to the packet intake and the
 * dispatcher, and its timer tick drives them.
 */
#include "client/main/main_dispatch_host.h"

#include "client/engine/dx_texture.h"
#include "client/main/client_idents.h"
#include "client/main/input_bindings.h"
#include "client/main/main_services_input.h"
#include "client/main/main_window.h"
#include "client/main/server_idents.h"
#include "client/state/client_globals.h"
#include "client/state/screen_globals.h"
#include "platform/clock/clock.h"

namespace {

// Without a world there are no actors to route to.
class TNoActors final : public IActorRouter {
 public:
  // Reports every id as absent, while the other methods drop what they are given, so callers need
  // no null check.
  bool HasActor(int32_t) override { return false; }
  void SendMsg(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, const TFeature&,
               std::string_view) override {}
  void QueueMsg(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, std::string_view, int32_t,
                const TFeature&) override {}
  void SetSpeech(int32_t, const std::string&) override {}
};

const THandlerBinding kConnectionBindings[] = {
    {SC_SWITCH_GATE, TDispatchPhase::Game,
     [](IDispatchHost& host, const TServerMessage& m) { host.ClientGetSwitchGate(m.Body); }},
};

}  // namespace

// The array has static storage, so the span stays valid for the whole run.
std::span<const THandlerBinding> ConnectionBindings() { return kConnectionBindings; }

IActorRouter& TMainDispatchHost::Actors() {
  // One shared object is enough because it holds no state. It serves both when there is no world
  // and when the world returns no router, so the reference returned here never comes from a null
  // pointer.
  static TNoActors none;
  IActorRouter* router = main_.Services.World ? main_.Services.World->Actors() : nullptr;
  return router ? *router : none;
}

void TMainDispatchHost::ClearActionLock() { main_.ActionLocked = false; }

void TMainDispatchHost::MoveFailed() { main_.ApplyMoveFailed(); }

void TMainDispatchHost::SetPlayerDigPending() {
  if (main_.Services.World) main_.Services.World->SetPlayerDigPending();
}

// Without the dialog forms the mode reads as 0.
int TMainDispatchHost::SellDlgMode() { return main_.Services.Dialogs ? main_.Services.Dialogs->SellDlgMode() : 0; }

void TMainDispatchHost::SendQuerySellPrice(int32_t MerchantId, int32_t MakeIndex, const std::string& Name) {
  main_.SendQuerySellPrice(MerchantId, MakeIndex, Name);
}

void TMainDispatchHost::SendQueryRepairCost(int32_t MerchantId, int32_t MakeIndex, const std::string& Name) {
  main_.SendQueryRepairCost(MerchantId, MakeIndex, Name);
}

void TMainDispatchHost::ClearOtherActors() {
  if (main_.Services.World) main_.Services.World->ClearOtherActors();
}

void TMainDispatchHost::EnableWaitMsgTimer() { main_.WaitMsgTimer.SetEnabled(true); }

int TMainDispatchHost::RunMessageBox(const std::string& Text, int Buttons) {
  return main_.RunMessageBox(Text, Buttons);
}

void TMainDispatchHost::ClientGetLoginAccepted(const TMessageHeader& Msg, std::string_view Body) {
  main_.ClientGetLoginAccepted(Msg, std::string(Body));
}

void TMainDispatchHost::ClientChgPasswdFail(int32_t Code) {
  // The second argument becomes Recog, the only header field the handler reads, so the zeros have
  // no effect.
  main_.ClientChgPasswdFail(MakeMessageHeader(0, Code, 0, 0, 0));
}

void TMainDispatchHost::ClientGetCharacterPage(const TMessageHeader& Msg, std::string_view Body) {
  main_.ClientGetCharacterPage(Msg, std::string(Body));
}

void TMainDispatchHost::SendQueryChr(int Series, int Page) {
  // Both numbers are cut to 16 bits: 65537 would go out as 1.
  main_.SendQueryChr(static_cast<uint16_t>(Series), static_cast<uint16_t>(Page));
}

int TMainDispatchHost::CharListPage() { return main_.CharListPage; }

void TMainDispatchHost::ClientNewChrFail(int32_t Code) { main_.ClientNewChrFail(MakeMessageHeader(0, Code, 0, 0, 0)); }

void TMainDispatchHost::ClientGetGameGate(std::string_view Body) { main_.ClientGetGameGate(std::string(Body)); }

void TMainDispatchHost::ReturnToServerSelection() { main_.ReturnToServerSelection(); }

void TMainDispatchHost::ClientQueryChrFail(uint16_t Series) {
  // Here the code travels in the last argument, Series, which the handler compares with 1 to
  // decide whether to hide the check code.
  main_.ClientQueryChrFail(MakeMessageHeader(0, 0, 0, 0, Series));
}

void TMainDispatchHost::ClientGetPaidTime(const TMessageHeader& Msg) { main_.ClientGetPaidTime(Msg); }

void TMainDispatchHost::ClientGetSelectionGate(std::string_view Body) {
  main_.ClientGetSelectionGate(std::string(Body));
}

void TMainDispatchHost::ClientGetAccountRecord(std::string_view Body) {
  main_.ClientGetAccountRecord(std::string(Body));
}

void TMainDispatchHost::ClientGetReceiveDelChrs(std::string_view Body, int32_t Count) {
  // Count goes in as Recog, where it limits how many records are read. The handler also stops when
  // the text runs out, so a count of 50 with two records reads two.
  main_.ClientGetReceiveDelChrs(MakeMessageHeader(0, Count, 0, 0, 0), std::string(Body));
}

void TMainDispatchHost::ClientGetRandomCode(std::string_view Body) { main_.ClientGetRandomCode(std::string(Body)); }

void TMainDispatchHost::ClearCheckCodePicture() {
  // The texture may not exist, in which case there is nothing to blank.
  if (CheckCodeTexture) CheckCodeTexture->Fill(0);
}

void TMainDispatchHost::ShowLoginEdits() {
  if (main_.Services.Scenes) main_.Services.Scenes->ShowLoginEdits();
}

void TMainDispatchHost::OpenUpdateAccount(bool Update) {
  if (main_.Services.Scenes) main_.Services.Scenes->OpenUpdateAccount(Update);
}

std::string TMainDispatchHost::NewAccountTypedId() {
  // Without scenes the id is empty, and the box for an account already registered then shows an
  // empty pair of quotes.
  return main_.Services.Scenes ? main_.Services.Scenes->NewAccountTypedId() : std::string();
}

IServerForms& TMainDispatchHost::Forms() {
  // The dialog forms are themselves an IServerForms, so they are returned directly. Without them
  // the base class supplies its own forms, and callers get a reference either way.
  return main_.Services.Dialogs ? *main_.Services.Dialogs : IDispatchHost::Forms();
}
// The leading :: is needed: inside the class the plain name means this method, not the global
// value.
int TMainDispatchHost::GameScreenWidth() { return ::GameScreenWidth; }


void TMainDispatchHost::SendGroupPermission(int Param) {
  main_.SendDefMsg(CS_GROUP_PERMISSION, 0, static_cast<uint16_t>(Param), 0, 0);
}

void TMainDispatchHost::ClientGetSwitchGate(std::string_view Body) { main_.ClientGetSwitchGate(std::string(Body)); }

void TMainDispatchHost::TogglePasswordEntry() { main_.TogglePasswordEntry(); }

void TMainDispatchHost::ClientGetRefillTable(std::string_view Body) { main_.ClientGetRefillTable(std::string(Body)); }

// The :: picks the free function of the same name instead of this method. The message built for it
// is a temporary that ends with the call.
void TMainDispatchHost::ClientAutoGoto(const TMessageHeader& Msg, std::string_view Body) {
  ::ClientAutoGoto(main_, TServerMessage{Msg, Body});
}

// Members are built in the order they are declared, not as listed here. Host has to stay declared
// before Dispatcher, which takes it in its constructor.
TMainIntake::TMainIntake(TfrmMain& Main) : Host(Main), Dispatcher(Host) {}

void TMainIntake::Timer1Timer() {
  // The price query comes after the tick's dispatching, and only when TickWith returns true.
  if (Intake.TickWith(Dispatcher)) RunPriceQuery(Host);
}

bool TMainIntake::Idle() const {
  // A packet ends with '!', so a partial packet in PacketBuffer still counts as idle, while any
  // text in RecvBuffer does not. A waiting price query also keeps this false, since a tick is what
  // sends it on.
  return Intake.RecvBuffer.empty() && Intake.PacketBuffer.find('!') == std::string::npos && !PriceQueryPending;
}
