/*
 * Joins the pregame scenes and the main window in both directions. TMainScenes passes the window's
 * orders to LoginScene and SelectChrScene, and TPregameRequests passes the scenes' requests to
 * frmMain. ConnectPregameScenes closes the circle by giving the scenes their request object.
 * Scenes and window are tested for null at each call, so a missing one drops the order or gives a
 * default answer.
 */
#include "client/main/main_services_scenes.h"

#include <cmath>
#include <cstring>

#include "client/engine/debug_out.h"
#include "client/main/main_window.h"
#include "client/scenes/login_scene.h"
#include "client/scenes/select_chr_scene.h"
#include "client/widgets/d_edit.h"
#include "platform/audio/sound_buffer.h"

// The scenes.

void TMainScenes::HideLoginForms() {
  if (LoginScene) LoginScene->HideLoginForms();
}

void TMainScenes::StartDoorAnimation() {
  if (LoginScene) LoginScene->StartDoorAnimation();
}

bool TMainScenes::AccountUpdateMode() { return LoginScene && LoginScene->UpdateMode; }

void TMainScenes::LoadAccountInfo(const uint8_t (&Record)[156]) {
  if (!LoginScene) return;
  TAccountRecord r{};
  // Copies sizeof r bytes, so TAccountRecord must not grow beyond the 156 bytes of Record.
  std::memcpy(&r, Record, sizeof r);
  // The text lengths come straight from the raw bytes, so they are clamped before the scene reads
  // the texts. A new text field in the record needs the same call here.
  r.Account.ClampLength();
  r.Password.ClampLength();
  r.UserName.ClampLength();
  r.ReservedText1.ClampLength();
  r.ReservedText2.ClampLength();
  r.MobilePhone.ClampLength();
  r.EMail.ClampLength();
  r.Quiz.ClampLength();
  r.Answer.ClampLength();
  LoginScene->LoadAccountInfo(r);
}

void TMainScenes::ClearSlots() {
  if (SelectChrScene) SelectChrScene->ClearSlots();
}

void TMainScenes::SetCharSlot(const std::string& Name, int Job, int Hair, int Level, int Sex) {
  if (SelectChrScene) SelectChrScene->SetCharSlot(Name, Job, Hair, Level, Sex);
}

void TMainScenes::SelectSlot(int Index) {
  if (SelectChrScene) SelectChrScene->MarkSelected(Index);
}

void TMainScenes::ShowLoginEdits() {
  if (LoginScene) LoginScene->ShowLoginEdits();
}

void TMainScenes::OpenUpdateAccount(bool Update) {
  if (LoginScene) LoginScene->OpenUpdateAccount(Update);
}

std::string TMainScenes::NewAccountTypedId() {
  return LoginScene ? LoginScene->NewAccountId : std::string();
}

void ConnectPregameScenes(IPregameRequests* Requests) {
  // The scenes hold a plain pointer and a scene that does not exist yet is skipped. So call this
  // once both are made, and again with nullptr before the request object goes.
  if (LoginScene) LoginScene->Requests = Requests;
  if (SelectChrScene) SelectChrScene->Requests = Requests;
}

// The main window's senders.

TPregameRequests::TPregameRequests() = default;
// Defined here, where SoundBuffer is a complete type; the header only declares it, and beep_ could
// not be deleted there.
TPregameRequests::~TPregameRequests() = default;

void TPregameRequests::SendLogin(const std::string& Id, std::string Password) {
  if (frmMain) frmMain->SendLogin(Id, std::move(Password));
}

void TPregameRequests::SendNewAccount(const uint8_t (&Record)[156]) {
  if (frmMain) frmMain->SendNewAccount(Record);
}

void TPregameRequests::SendUpdateAccount(const uint8_t (&Record)[156]) {
  if (frmMain) frmMain->SendUpdateAccount(Record);
}

void TPregameRequests::SendChangePassword(const std::string& Id, std::string Old, std::string New) {
  if (frmMain) frmMain->SendChangePassword(Id, std::move(Old), std::move(New));
}

void TPregameRequests::SendLogoClick() {
  if (frmMain) frmMain->SendLogoClick();
}

void TPregameRequests::SendCheckNum(const std::string& Code) {
  if (frmMain) frmMain->SendCheckNum(Code);
}

void TPregameRequests::SendChangeCheckNum() {
  if (frmMain) frmMain->SendChangeCheckNum();
}

void TPregameRequests::SendSelChr(const std::string& Name) {
  if (frmMain) frmMain->SendSelChr(Name);
}

void TPregameRequests::SendNewChr(const std::string& Name, const std::string& Hair, const std::string& Job,
                                  const std::string& Sex) {
  if (frmMain) frmMain->SendNewChr(frmMain->LoginId, Name, Hair, Job, Sex);
}

void TPregameRequests::SendDelChr(const std::string& Name) {
  if (frmMain) frmMain->SendDelChr(Name);
}

void TPregameRequests::SendQueryDelChr() {
  if (frmMain) frmMain->SendQueryDelChr();
}

void TPregameRequests::SendResDelChr(const std::string& Name) {
  if (frmMain) frmMain->SendResDelChr(Name);
}

void TPregameRequests::SendQueryChr(uint16_t Page) {
  if (!frmMain) return;
  // Noted before the request goes out, so CharPage gives the new page without waiting for the
  // reply.
  frmMain->CharListPage = static_cast<uint8_t>(Page);
  frmMain->SendQueryChr(1, Page);
}

int TPregameRequests::CharPage() { return frmMain ? frmMain->CharListPage : 1; }

int TPregameRequests::CharPageCount() { return frmMain ? frmMain->CharListPageCount : 0; }

int TPregameRequests::RunMessageBox(const std::string& Text, int Buttons) {
  return frmMain ? frmMain->RunMessageBox(Text, Buttons) : 0;
}

void TPregameRequests::Beep() {
  if (!frmMain || !frmMain->AudioStarted || !frmMain->AudioDevice.Initialized()) return;
  try {
    // The tone is built on the first beep and kept in beep_ for later ones.
    if (!beep_) {
      // 150 ms of an 880 Hz tone, 16-bit mono.
      plat::audio::Wave wave;
      // The figures depend on each other: 22050 samples a second of 2 bytes make 44100 bytes a
      // second.
      wave.format = {plat::audio::kWaveFormatPcm, 1, 22050, 44100, 2, 16};
      // Multiplies first, as 150 / 1000 would be 0 in whole numbers: 3307500 / 1000 gives 3307
      // samples, or 6614 bytes.
      const int samples = 22050 * 150 / 1000;
      wave.data.resize(static_cast<size_t>(samples) * 2);
      for (int i = 0; i < samples; ++i) {
        // The peak of 6000 stays well within the 16-bit limit of 32767. One wave takes about 25
        // samples.
        const auto v = static_cast<int16_t>(6000 * std::sin(2 * 3.14159265358979 * 880 * i / 22050.0));
        std::memcpy(&wave.data[static_cast<size_t>(i) * 2], &v, 2);
      }
      auto buffer = std::make_unique<plat::audio::SoundBuffer>(frmMain->AudioDevice);
      buffer->LoadWave(wave);
      // Stored only after LoadWave succeeds; if it throws, beep_ stays empty and the next beep
      // builds the tone again.
      beep_ = std::move(buffer);
    }
    beep_->Play(false);
  } catch (const std::exception& e) {
    // A failed beep is only logged, so the scene that asked for it carries on.
    DebugOut(std::string("Beep: ") + e.what());
  }
}

void TPregameRequests::CloseMainWindow() {
  if (frmMain) frmMain->CloseMainWindow();
}
