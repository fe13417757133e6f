#pragma once

// The login scene: the login background and door animation, the login,
// new-account, account-update and change-password forms with the twelve
// account edits it owns, the field checks and the account record.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/state/short_string.h"
#include "client/world/scene.h"
#include "platform/app/keys.h"

class TDControl;
class TDEdit;
class IPregameRequests;

#pragma pack(push, 1)
// The account record of the new-account and update requests and of the
// server's account answer.
struct TAccountRecord {
  TShortString<10> Account;
  TShortString<10> Password;
  TShortString<20> UserName;
  TShortString<18> ReservedText1;
  TShortString<14> ReservedText2;
  TShortString<13> MobilePhone;
  TShortString<30> EMail;
  TShortString<20> Quiz;
  TShortString<12> Answer;
};
#pragma pack(pop)
static_assert(sizeof(TAccountRecord) == 156);
static_assert(offsetof(TAccountRecord, Password) == 11 && offsetof(TAccountRecord, UserName) == 22 &&
              offsetof(TAccountRecord, ReservedText1) == 43 && offsetof(TAccountRecord, ReservedText2) == 62 &&
              offsetof(TAccountRecord, MobilePhone) == 77 && offsetof(TAccountRecord, EMail) == 91 &&
              offsetof(TAccountRecord, Quiz) == 122 && offsetof(TAccountRecord, Answer) == 143);

// The dialog-form widgets the login scene shows, hides and reads; the login
// windows fill them in when they are made.
struct TLoginForms {
  TDControl* DLogIn = nullptr;
  TDControl* DNewAccount = nullptr;
  TDControl* DChgPw = nullptr;
  TDEdit* DEdId = nullptr;
  TDEdit* DEdPasswd = nullptr;
};

// The twelve account edits, in the scene's order.
enum TLoginEdit : int {
  leAccount,
  lePassword,
  leConfirm,
  leFullName,
  leEMail,
  leMobilePhone,
  leQuestion,
  leAnswer,
  leChgAccount,
  leChgOldPassword,
  leChgNewPassword,
  leChgConfirm,
  kLoginEditCount
};

// The password-strength word of the new-account window and its colour.
extern std::string PasswordStrengthText;
extern uint32_t PasswordStrengthColor;

// Bit set of CheckEmailText: 1 no "@" or "@" first; 2 the first "." last or
// right after the first "@".
int CheckEmailText(const std::string& Text);

class TLoginScene final : public TScene {
 public:
  // Creates the twelve edits, hidden.
  TLoginScene();
  ~TLoginScene() override;

  void EnterScene() override;
  void LeaveScene() override;
  void PaintScene(TDXTexture* Surface) override;

  // Puts the edits on the windows of Forms they belong to (new account,
  // change password), so that they show and take presses above them, at
  // their places for the current game size.
  void AttachEdits();
  // Places every edit relative to the surface centre, whatever window holds it.
  void PlaceEdits();

  // Kind 0 login, 1 new account, 2 account update, 3 change password, 4 none.
  void ShowForm(int Kind);
  void ShowLoginForm() { ShowForm(0); }
  void HideLoginForms() { ShowForm(4); }
  void ShowLoginEdits();
  void SubmitLogin();
  void OpenNewAccount();
  void LoadAccountInfo(const TAccountRecord& Record);
  void OpenUpdateAccount(bool Update);
  void OpenChangePassword() { ShowForm(3); }
  void SubmitNewAccount();
  void CloseNewAccount();
  void SubmitChangePassword();
  void StartDoorAnimation();

  bool CheckNewAccountId();
  bool ValidateNewAccount();
  // The key-press handler of the twelve edits.
  void EditKeyPress(TDControl* Sender, char& Key);
  // Tab and Shift+Tab move the focus to the next or the previous shown
  // edit of the same window.
  void EditKeyDown(TDControl* Sender, uint16_t& Key, plat::app::ShiftState Shift);
  // The focus-enter handler of the twelve edits.
  void UpdatePasswordStrength();

  TDEdit& Edit(TLoginEdit E) { return *edits_[E]; }
  const std::array<std::unique_ptr<TDEdit>, kLoginEditCount>& Edits() const { return edits_; }

  TLoginForms Forms;
  IPregameRequests* Requests = nullptr;

  int32_t DoorFrame = 0;
  int32_t DoorFrameCount = 18;
  uint32_t DoorTime = 0;
  bool DoorRunning = false;
  // The door's last frame started the screen's falling transition.
  bool DoorFading = false;
  TAccountRecord StoredAccount{};
  // The account id of the last new-account request as the player typed it
  // (the form is emptied when it goes out): the refusal names it and the
  // form opened again keeps it.
  std::string NewAccountId;
  std::string LoginId;
  std::string LoginPassword;
  bool UpdateMode = false;
  // The e-mail edit still holds the example address: the first key typed
  // there replaces it.
  bool EMailExample = false;
  // The note and the password-strength scale of the new-account window.
  std::string NewAccountNote;
  std::vector<std::string> PasswordScaleLines;

 private:
  // A refused field: the box (when Text is not empty), a beep, the focus.
  void Refuse(TLoginEdit E, const char* Text);
  // True when every text carries no field separator; else the refusal box.
  bool FieldsClean(std::initializer_list<const std::string*> Texts);
  int MessageBox(const std::string& Text, int Buttons);
  void FocusIfShown(TLoginEdit E);
  int IndexOf(const TDControl* Sender) const;

  std::array<std::unique_ptr<TDEdit>, kLoginEditCount> edits_;
};

extern std::unique_ptr<TLoginScene> LoginScene;
