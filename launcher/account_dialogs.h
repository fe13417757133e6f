#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace gatehouse {

class TFrmMain;

// 0 when an e-mail text is acceptable; bit 0: no "@" or "@" first; bit 1:
// the first "." is the last character or follows the first "@" directly.
int CheckEmailText(std::string_view text);

// The new-account dialog.
class TFrmNewAccount {
 public:
  explicit TFrmNewAccount(TFrmMain& main) : main_(main) {}

  enum Field { kAccount, kPassword, kConfirm, kYourName, kMobPhone, kQuiz, kAnswer, kEMail, kFieldCount };
  std::string EditAccount, EditPassword, EditConfirm, EditYourName, EditMobPhone, EditQuiz, EditAnswer, EditEMail;
  bool ButtonOKEnabled = true;
  int FocusedField = kAccount;
  bool Showing = false;

  // Enables OK, empties the fields (the e-mail gets an example) and shows the
  // dialog modally until it is closed.
  void Open();
  // Prepares the fields as Open does, without showing anything.
  void Reset();
  bool CheckFields();
  void ButtonOKClick();
  void Close() { Showing = false; }

 private:
  void Build();
  TFrmMain& main_;
};

// The change-password dialog.
class TFrmChangePassword {
 public:
  explicit TFrmChangePassword(TFrmMain& main) : main_(main) {}

  enum Field { kAccount, kPassword, kNewPassword, kConfirm, kFieldCount };
  std::string EditAccount, EditPassword, EditNewPassword, EditConfirm;
  bool ButtonOKEnabled = true;
  int FocusedField = kAccount;
  bool Showing = false;

  void Open();
  void Reset();
  void ButtonOKClick();
  void Close() { Showing = false; }

 private:
  void Build();
  TFrmMain& main_;
};

// The launcher's message dialog: the text, OK and Cancel, modal.
void ShowLauncherMessage(std::string_view text);
// The width of the message dialog for `text`: its usual 267 pixels, wider
// where a line of 12-pixel characters (a GBK pair is a full-width one) and
// the margins need more.
int LauncherMessageWidth(std::string_view text);

}  // namespace gatehouse
