/*
 * Carries the requests of the world message handlers to the parts of the client that fulfil them:
 * the main window, the overlay, the draw screen, the sound functions and shared state. The object
 * holds just a reference to the main window, so that window must outlive it. Where the target is a
 * pointer, such as the overlay or the browser form, it is tested first and the request is dropped
 * without an error when it is null. Switches and bar texts are read from or written to globals
 * directly.
 */
#include "client/main/world_messages_main_host.h"

#include "client/engine/music.h"
#include "client/engine/sound_list.h"
#include "client/main/main_dispatch_host.h"
#include "client/main/main_window.h"
#include "client/scenes/draw_screen.h"
#include "client/state/assistant_options.h"
#include "client/state/client_globals.h"
#include "client/state/data_loaders.h"
#include "client/state/friend_lists.h"
#include "client/state/library_table.h"
#include "client/state/world_values.h"
#include "client/windows/bar_state.h"
#include "client/windows/features/browser_window.h"

void TMainWorldMsgHost::AddChatLine(const std::string& Text, uint32_t FColor, uint32_t BColor) {
  if (main_.Services.Overlay) main_.Services.Overlay->AddChatLine(Text, FColor, BColor);
}

void TMainWorldMsgHost::PlaySound(const std::string& File) { MyPlaySound(File); }

// The leading :: picks the free function. Without it the name would find this method again and
// call itself without end.
void TMainWorldMsgHost::PlaySoundByIndex(int Index) { ::PlaySoundByIndex(Index); }

void TMainWorldMsgHost::PlayMapMusic() { ::PlayMapMusic(); }

void TMainWorldMsgHost::SwitchScene(int SceneType) {
  if (main_.Services.Overlay) main_.Services.Overlay->SwitchScene(SceneType);
}

void TMainWorldMsgHost::SendBagContents() { main_.SendBagContents(); }

void TMainWorldMsgHost::ClearGateReconnect() { main_.GateReconnect = false; }

// Just the three middle values carry data; the first and last arguments stay 0.
TMessageHeader TMainWorldMsgHost::PaidTime() {
  return MakeMessageHeader(0, static_cast<int32_t>(main_.PaidRecog), main_.PaidParam, main_.PaidTag, 0);
}

std::string TMainWorldMsgHost::CharName() { return main_.CharName; }

// The last two loads take the server and character names, so both must be set before this is
// called.
void TMainWorldMsgHost::LoadEnterGameData() {
  LoadExplainTexts(ExplainTexts);
  LoadChgSkillDescs(ChgSkillDescs);
  LoadEqualSuitDescs(EqualSuitDescs);
  LoadFriendList(ServerName, main_.CharName);
  LoadHeiMingDanList(ServerName, main_.CharName);
}

void TMainWorldMsgHost::SendHeroAutoDefence(int Value) { main_.SendHeroAutoDefence(Value); }

void TMainWorldMsgHost::SendHeroHalfMoon(int Value) { main_.SendHeroHalfMoon(Value); }

// Returns a reference to a member, valid as long as the dispatch host lives.
IWorldMsgHost& TMainDispatchHost::WorldMsgs() { return worldMsgs_; }

bool TMainWorldMsgHost::RefusePublicChat() { return PublicChatRefused; }
void TMainWorldMsgHost::SetAttackModeCaption(const std::string& Text) { AttackModeText = Text; }

void TMainWorldMsgHost::AddSystemMessage(const std::string& Text) {
  if (main_.Services.Overlay) main_.Services.Overlay->AddSystemMessage(Text);
}

void TMainWorldMsgHost::AddLeftMessage(const std::string& Text, int FColor, int BColor, int Seconds) {
  if (DrawScreen) DrawScreen->AddLeftMessage(Text, FColor, BColor, Seconds);
}

void TMainWorldMsgHost::SetCaption(const std::string& Caption, const std::string&) {
  main_.Window().SetCaption(Caption);
}

void TMainWorldMsgHost::SetWindowVisible(TWorldWindow W, bool Visible) { ShowWorldWindow(W, Visible); }

void TMainWorldMsgHost::ShowUrl(const std::string& Url) {
  if (frmBrowser) frmBrowser->ShowUrl(Url);
}

void TMainWorldMsgHost::SetWindowImage(TWorldWindow W, int Index) { SetWorldWindowImage(W, Index); }

void TMainWorldMsgHost::SetHeatDisplay(const std::string& Caption, bool Shown) { ShowHeatDisplay(Caption, Shown); }

// False both when the library slot is empty and when the library returns no image for Index.
bool TMainWorldMsgHost::UiImageExists(int Index) {
  THGImages* ui = Libraries[static_cast<size_t>(LibraryId::ui)].get();
  return ui && ui->GetImage(Index) != nullptr;
}

bool TMainWorldMsgHost::ExpFilterOn() { return DCheckVyrExpFiltrate; }
bool TMainWorldMsgHost::HeroShieldOn() { return DCheckVyrHeroShield; }
bool TMainWorldMsgHost::HeroHalfMoonOn() { return DHalfamonth; }
