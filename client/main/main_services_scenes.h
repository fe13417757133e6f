#pragma once

// The login and selection scenes as the main window uses them, and the main
// window's senders, message box and beep as those scenes and their windows
// use them.

#include <memory>
#include <string>

#include "client/main/main_services.h"
#include "client/scenes/pregame_requests.h"

namespace plat::audio {
class SoundBuffer;
}

class TMainScenes final : public IMainScenes {
 public:
  void HideLoginForms() override;
  void StartDoorAnimation() override;
  bool AccountUpdateMode() override;
  void LoadAccountInfo(const uint8_t (&Record)[156]) override;
  void ClearSlots() override;
  void SetCharSlot(const std::string& Name, int Job, int Hair, int Level, int Sex) override;
  void SelectSlot(int Index) override;
  void ShowLoginEdits() override;
  void OpenUpdateAccount(bool Update) override;
  std::string NewAccountTypedId() override;
};

// The senders of the main window frmMain (nothing happens while there is
// none). The login id of the selection requests is the main window's.
class TPregameRequests final : public IPregameRequests {
 public:
  TPregameRequests();
  ~TPregameRequests() override;

  void SendLogin(const std::string& Id, std::string Password) override;
  void SendNewAccount(const uint8_t (&Record)[156]) override;
  void SendUpdateAccount(const uint8_t (&Record)[156]) override;
  void SendChangePassword(const std::string& Id, std::string Old, std::string New) override;
  void SendLogoClick() override;
  void SendCheckNum(const std::string& Code) override;
  void SendChangeCheckNum() override;
  void SendSelChr(const std::string& Name) override;
  void SendNewChr(const std::string& Name, const std::string& Hair, const std::string& Job,
                  const std::string& Sex) override;
  void SendDelChr(const std::string& Name) override;
  void SendQueryDelChr() override;
  void SendResDelChr(const std::string& Name) override;
  void SendQueryChr(uint16_t Page) override;
  int CharPage() override;
  int CharPageCount() override;
  int RunMessageBox(const std::string& Text, int Buttons) override;
  // A short tone on the main window's sound device, when it plays.
  void Beep() override;
  void CloseMainWindow() override;

 private:
  std::unique_ptr<plat::audio::SoundBuffer> beep_;
};

// Hands Requests to the login and selection scenes (nullptr takes it back).
void ConnectPregameScenes(IPregameRequests* Requests);
