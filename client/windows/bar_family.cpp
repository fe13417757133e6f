#include "client/windows/bar_family.h"

#include "client/windows/frm_dlg.h"
#include "client/windows/frm_dlg_bar_windows.h"

void TBarRequestsRelay::SendMenuCommand(uint16_t Param, const std::string& Text) {
  if (BarRequestsHost) BarRequestsHost->SendMenuCommand(Param, Text);
}
void TBarRequestsRelay::SendSay(const std::string& Text) {
  if (BarRequestsHost) BarRequestsHost->SendSay(Text);
}
void TBarRequestsRelay::SendCallHero(uint16_t Param) {
  if (BarRequestsHost) BarRequestsHost->SendCallHero(Param);
}
void TBarRequestsRelay::SendPetPickup() {
  if (BarRequestsHost) BarRequestsHost->SendPetPickup();
}
void TBarRequestsRelay::SendQueryMiniMap() {
  if (BarRequestsHost) BarRequestsHost->SendQueryMiniMap();
}
void TBarRequestsRelay::SendDealTry() {
  if (BarRequestsHost) BarRequestsHost->SendDealTry();
}
void TBarRequestsRelay::SendOpenGuildDlg() {
  if (BarRequestsHost) BarRequestsHost->SendOpenGuildDlg();
}
void TBarRequestsRelay::SendAllowGroup(bool Allow) {
  if (BarRequestsHost) BarRequestsHost->SendAllowGroup(Allow);
}
void TBarRequestsRelay::SendChatLineClick(const std::string& Text, uint16_t A, uint16_t B) {
  if (BarRequestsHost) BarRequestsHost->SendChatLineClick(Text, A, B);
}
void TBarRequestsRelay::SendSplitItem(int32_t MakeIndex, uint16_t Count, const std::string& Name) {
  if (BarRequestsHost) BarRequestsHost->SendSplitItem(MakeIndex, Count, Name);
}
void TBarRequestsRelay::SendApplyItemToItem(int32_t TargetId, int32_t Count, uint16_t Owner, const std::string& Text) {
  if (BarRequestsHost) BarRequestsHost->SendApplyItemToItem(TargetId, Count, Owner, Text);
}
void TBarRequestsRelay::SendItemToHeroBag(uint8_t Slot, int32_t MakeIndex, const std::string& Name) {
  if (BarRequestsHost) BarRequestsHost->SendItemToHeroBag(Slot, MakeIndex, Name);
}
void TBarRequestsRelay::SendHeroFusion() {
  if (BarRequestsHost) BarRequestsHost->SendHeroFusion();
}
void TBarRequestsRelay::SendHeroReadyMode() {
  if (BarRequestsHost) BarRequestsHost->SendHeroReadyMode();
}
void TBarRequestsRelay::EatItem(int32_t Slot) {
  if (BarRequestsHost) BarRequestsHost->EatItem(Slot);
}
void TBarRequestsRelay::LogoutToSelectChr() {
  if (BarRequestsHost) BarRequestsHost->LogoutToSelectChr();
}
void TBarRequestsRelay::ExitGame() {
  if (BarRequestsHost) BarRequestsHost->ExitGame();
}
void TBarRequestsRelay::HoldOffCombatTicks() {
  if (BarRequestsHost) BarRequestsHost->HoldOffCombatTicks();
}
void TBarRequestsRelay::OpenVyrAssistant() {
  if (BarRequestsHost) BarRequestsHost->OpenVyrAssistant();
}
void TBarRequestsRelay::DrawReviveCountdown(TDXTexture* Surface, int32_t Left, int32_t Top) {
  if (BarRequestsHost) BarRequestsHost->DrawReviveCountdown(Surface, Left, Top);
}
void TBarRequestsRelay::DrawHeroReviveCountdown(TDXTexture* Surface, int32_t Left, int32_t Top) {
  if (BarRequestsHost) BarRequestsHost->DrawHeroReviveCountdown(Surface, Left, Top);
}
int TBarRequestsRelay::RunMessageBox(const std::string& Text, int Buttons, std::string& Input) {
  if (BarRequestsHost) return BarRequestsHost->RunMessageBox(Text, Buttons, Input);
  Input.clear();
  return 2;
}

void TBarOverlayRelay::AddChatLine(const std::string& Text, uint32_t FColor, uint32_t BColor) {
  if (BarOverlayHost) BarOverlayHost->AddChatLine(Text, FColor, BColor);
}
void TBarOverlayRelay::ShowHintText(int32_t X, int32_t Y, const std::string& Text, uint32_t Color, bool DrawUp,
                                    int32_t Kind) {
  if (BarOverlayHost) BarOverlayHost->ShowHintText(X, Y, Text, Color, DrawUp, Kind);
}
void TBarOverlayRelay::ClearHintText() {
  if (BarOverlayHost) BarOverlayHost->ClearHintText();
}
int32_t TBarOverlayRelay::HintHeight(const std::string& Text, int32_t Kind) {
  return BarOverlayHost ? BarOverlayHost->HintHeight(Text, Kind) : 0;
}

namespace {

// The windows of the icon buttons' place codes.
constexpr const char* kPlaceWindows[] = {nullptr,        "DStateWin",    "DStateHero", "DUserState1",
                                         "DItemBag",     "DHeroItemBag", "DBottom",    "DWMiniMap"};

}  // namespace

TBarFamily::TBarFamily(TFrmDlg& Form)
    : Windows(Form.BarWindows ? static_cast<IBarWindows&>(*Form.BarWindows) : NoWindows),
      Bar(Requests, Overlay, Windows),
      Chat(Requests, Overlay, Windows),
      Belt(Requests, Overlay),
      Hero(Requests, Overlay),
      IconButtons(Requests, Overlay) {
  TDControl* background = &Form.DBackground;
  Bar.Create(background);
  Chat.Create(Bar.DBottom.get());
  Bar.CreatePanelRow(Chat.DBottomStrs.get(), Chat.DPainting.get());
  Belt.Create(Bar.DBottom.get());
  Hero.Create(background, Bar.DBottom.get());
  for (size_t i = 0; i < Belt.DBelt.size(); ++i) Chat.BeltButtons[i] = Belt.DBelt[i].get();
  Bar.RelationSystem->OnClick = [this](TDControl*, int, int) { Chat.RelationSystemClick(); };
  Bar.ChatEditText = [this] { return Chat.DEditsay->GetText(); };
  Bar.HeroIconWindow = Hero.DHeroIcon.get();
  IconButtons.Background = background;
  IconButtons.ParentByCode = [&Form](int32_t Code) -> TDControl* {
    if (Code < 1 || Code > 7) return nullptr;
    return Form.FindControl(kPlaceWindows[Code]);
  };
}
