/*
 * Runs the launcher's account dialogs and message box, and the main form's exchange with the login
 * server. A confirmed dialog checks its fields, disables its OK button and hands a send callback
 * to WithLoginConnection, which runs it at once or keeps it for SocketConnected. Replies gather in
 * RecvBuffer; ClientTimerTimer cuts them into packets, and HandlePacket closes the dialog or
 * enables its button again. RunModal blocks its caller but keeps pumping messages, so timers,
 * sockets and further dialogs run inside it.
 */
#include "launcher/account_dialogs.h"

#include <imgui.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "launcher/account_record.h"
#include "launcher/frm_gatehouse_ex.h"
#include "launcher/frm_main.h"
#include "launcher/text_helpers.h"
#include "platform/app/application.h"
#include "platform/clock/clock.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "shared/delphi/ticks.h"
#include "shared/message_codec.h"
#include "shared/string_helpers.h"

namespace gatehouse {

namespace {

constexpr const char* kExampleEMail = "player@example.com";
constexpr uint32_t kRequestGuardMs = 5000;
constexpr int32_t kWhite = 0xFFFFFF;

// Shows a form until `showing` turns false, the window is closed or the
// application ends, pumping messages (timers and sockets go on meanwhile).
// The other windows take no input meanwhile; a press on one raises the form.
void RunModal(plat::ui::Form& form, bool& showing) {
  plat::app::Application& app = plat::app::App();
  plat::app::Window* owner = app.ActiveWindow();
  // Kept as an id because the pointer could dangle after the loop; 0 stands for no owner.
  const uint32_t ownerId = owner ? owner->Id() : 0;
  // Closing only clears the flag. The loop sees it on its next check, so the form is not torn down
  // from inside its own event.
  form.Window().OnClose = [&showing] { showing = false; };
  const plat::app::Application::Token modal = app.BeginModal(form.Window(), owner, [&showing] { showing = false; });
  form.Window().CenterOnScreen();
  form.Window().Show();
  while (showing && !app.Terminated() && form.Window().Visible()) {
    app.ProcessMessages();
    // Tested again because the messages just handled may have closed the form.
    if (showing) form.Render();
    // Without this pause the loop would keep a processor core busy.
    plat::clock::Sleep(1);
  }
  // The modal state ends before the focus goes back, so the owner accepts input again by then.
  app.EndModal(modal);
  form.Window().Hide();
  // The owner may have gone while the form waited.
  if (plat::app::Window* back = ownerId ? app.FindWindow(ownerId) : nullptr; back && back->Visible()) back->SetFocus();
}

// A text box of a dialog: caption, edit, hint while focused; Enter moves on.
void DialogEdit(std::string_view caption, std::string& value, std::size_t maxBytes, bool masked, int field,
                int& focused, int fieldCount, std::string_view hint, std::string& hintShown, bool& enterInLast) {
  // `focused` is a request, not the current state: the field that should get the focus, or -1 when
  // none is pending. It is cleared once the field reports the focus; otherwise every frame would
  // pull the player back to it.
  if (focused == field) plat::ui::FocusNext();
  // Escape would take the field back to its text from before it was
  // entered: what was typed stays, and the field keeps the focus.
  const std::string before = value;
  const bool escape = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false);
  plat::ui::InputText(caption, value, maxBytes, masked);
  // A field is also deactivated by Tab or a click elsewhere, so the key, sampled before the edit,
  // has to agree.
  const bool escaped = escape && ImGui::IsItemDeactivated();
  if (escaped) value = before;
  if (plat::ui::LastItemFocused()) {
    hintShown = std::string(hint);
    if (focused == field) focused = -1;  // focus given; the player moves it from here
  }
  // This has to follow the clearing above, which would otherwise wipe out the request before the
  // next frame.
  if (escaped) focused = field;
  if (plat::ui::LastItemEntered()) {
    // With four fields, Enter in field 2 requests field 3; in field 3 there is no next one, so the
    // caller is told and treats it like a press on OK.
    if (field + 1 < fieldCount) {
      focused = field + 1;
    } else {
      enterInLast = true;
    }
  }
}

}  // namespace

int CheckEmailText(std::string_view text) {
  int result = 0;
  std::size_t at = text.find('@');
  if (at == std::string_view::npos || at == 0) result |= 1;
  std::size_t dot = text.find('.');
  if (text.empty() || (dot != std::string_view::npos && (dot + 1 == text.size() || (at != std::string_view::npos && dot == at + 1)))) {
    result |= 2;
  }
  return result;
}

// ---- new account ----

void TFrmNewAccount::Reset() {
  ButtonOKEnabled = true;
  EditAccount.clear();
  EditPassword.clear();
  EditConfirm.clear();
  EditYourName.clear();
  EditMobPhone.clear();
  EditQuiz.clear();
  EditAnswer.clear();
  EditEMail = kExampleEMail;
  // A pending request, so the first build of the dialog puts the focus in the account field.
  FocusedField = kAccount;
}

void TFrmNewAccount::Open() {
  Reset();
  Showing = true;
  plat::ui::Form form("注册新帐号", 268, 367);
  form.Window().SetBordered(false);
  // The callback refers to the local form. That holds because RunModal returns only when the
  // dialog is done.
  form.OnBuild = [this, &form] {
    Build();
    plat::ui::DragWindowByBackground(form.Window());  // a press on the dialog's picture moves it
  };
  RunModal(form, Showing);
}

void TFrmNewAccount::Build() {
  using namespace plat::ui;
  Label("注册新帐号");
  std::string hint;
  bool enter = false;
  DialogEdit("注册帐号", EditAccount, 10, false, kAccount, FocusedField, kFieldCount,
             "[用户]也称：帐户,帐号,ID可以是字符,数字的组合,ID必须至少有4位。", hint, enter);
  DialogEdit("帐号密码", EditPassword, 10, true, kPassword, FocusedField, kFieldCount,
             "您的密码可以是字符及数字的组合，密码的最少长度是4位。", hint, enter);
  DialogEdit("确认密码", EditConfirm, 10, true, kConfirm, FocusedField, kFieldCount, "再次输入密码以确认。", hint, enter);
  DialogEdit("用户姓名", EditYourName, 20, false, kYourName, FocusedField, kFieldCount,
             "请输入您的全名，请正确输入,这是你找回密码的依据之一。", hint, enter);
  DialogEdit("手机号码", EditMobPhone, 13, false, kMobPhone, FocusedField, kFieldCount,
             "手机号码，也将可能是你手机登录的依据之一。", hint, enter);
  DialogEdit("问题  一", EditQuiz, 20, false, kQuiz, FocusedField, kFieldCount,
             "请输入密码提示问题,这是你找回密码的依据之一.", hint, enter);
  DialogEdit("答案  一", EditAnswer, 12, false, kAnswer, FocusedField, kFieldCount, "请输入上面问题的答案。", hint, enter);
  DialogEdit("邮箱地址", EditEMail, 30, false, kEMail, FocusedField, kFieldCount, "请输入您的EMAIL地址便于与您联系。",
             hint, enter);
  // The handler is posted, not called here: it can show a message, whose modal loop would start
  // rendering in the middle of this build. Enter counts only while the button is enabled.
  if (Button("确定", ButtonOKEnabled) || (enter && ButtonOKEnabled)) main_.Post([this] { ButtonOKClick(); });
  SameLine();
  if (Button("取消")) Close();
  Separator();
  const float width = ImGui::GetContentRegionAvail().x;
  // The edits above fill in the hint, so it can only be drawn after them. It is empty while no
  // field has the focus.
  for (const std::string& line : WrapToWidth(hint, width, [](std::string_view s) { return TextSize(s).first; }))
    Label(line);
}

// Trims three fields in place, so the player sees the trimmed text, then stops at the first rule
// that fails and requests the focus for that field. Only the account rule shows a message. Sizes
// are in bytes: at least 4 for account and password, 2 for the name, 11 for the phone and 6 for
// the mail address.
bool TFrmNewAccount::CheckFields() {
  EditAccount = Trim(EditAccount);
  EditQuiz = Trim(EditQuiz);
  EditYourName = Trim(EditYourName);
  auto fail = [this](int field) {
    FocusedField = field;
    return false;
  };
  if (EditAccount.size() <= 3) {
    main_.ShowMessage("登录帐号的长度必须大于3位.");
    return fail(kAccount);
  }
  if (EditPassword.size() <= 3) return fail(kPassword);
  if (EditPassword != EditConfirm) return fail(kConfirm);
  if (EditYourName.size() <= 1) return fail(kYourName);
  if (EditQuiz.empty()) return fail(kQuiz);
  if (EditAnswer.empty()) return fail(kAnswer);
  if (EditMobPhone.size() <= 10) return fail(kMobPhone);
  if (EditEMail.size() <= 5 || CheckEmailText(EditEMail) != 0) return fail(kEMail);
  return true;
}

void TFrmNewAccount::ButtonOKClick() {
  // After a request went out, the next is held back for five seconds: 4999 ms shows the notice,
  // 5000 ms passes. The flag covers the time before the first request, when the tick means nothing
  // yet.
  if (main_.NewAccountSent && TicksElapsed(main_.LastNewAccountTick) < kRequestGuardMs) {
    main_.ShowMessage("请稍候再点确定！！！");
    return;
  }
  if (!CheckFields()) return;
  TAccountRecord record;
  // Sent in lower case, so "Abc" and "abc" ask for the same account.
  record.Account.Set(LowerAscii(EditAccount));
  record.Password.Set(EditPassword);
  record.UserName.Set(EditYourName);
  record.MobilePhone.Set(EditMobPhone);
  record.EMail.Set(Trim(EditEMail));
  record.Quiz.Set(EditQuiz);
  record.Answer.Set(Trim(EditAnswer));
  // Enabled again by a refusal, a failed connection or the next Reset.
  ButtonOKEnabled = false;
  // The record is captured by value because the callback may run long after this method has
  // returned. The tick is taken inside it, so the guard counts from the sending and not from the
  // click.
  main_.WithLoginConnection([this, record] {
    main_.SendNewAccount(record);
    main_.LastNewAccountTick = plat::clock::GetTickCount();
    main_.NewAccountSent = true;
  });
}

// ---- change password ----

void TFrmChangePassword::Reset() {
  ButtonOKEnabled = true;
  EditAccount.clear();
  EditPassword.clear();
  EditNewPassword.clear();
  EditConfirm.clear();
  FocusedField = kAccount;
}

void TFrmChangePassword::Open() {
  Reset();
  Showing = true;
  plat::ui::Form form("修改密码", 266, 174);
  form.Window().SetBordered(false);
  form.OnBuild = [this, &form] {
    Build();
    plat::ui::DragWindowByBackground(form.Window());  // a press on the dialog's picture moves it
  };
  RunModal(form, Showing);
}

void TFrmChangePassword::Build() {
  using namespace plat::ui;
  Label("修改密码");
  std::string hint;
  bool enter = false;
  DialogEdit("游戏帐号", EditAccount, 10, false, kAccount, FocusedField, kFieldCount, "", hint, enter);
  DialogEdit("原来密码", EditPassword, 10, true, kPassword, FocusedField, kFieldCount, "", hint, enter);
  DialogEdit("新的密码", EditNewPassword, 10, true, kNewPassword, FocusedField, kFieldCount, "", hint, enter);
  DialogEdit("确认密码", EditConfirm, 10, true, kConfirm, FocusedField, kFieldCount, "", hint, enter);
  if (Button("确定", ButtonOKEnabled) || (enter && ButtonOKEnabled)) main_.Post([this] { ButtonOKClick(); });
  SameLine();
  if (Button("取消")) Close();
}

void TFrmChangePassword::ButtonOKClick() {
  // This request has its own flag and tick, so a recent account request does not hold it back.
  if (main_.PasswordChangeSent && TicksElapsed(main_.LastChangePasswordTick) < kRequestGuardMs) {
    main_.ShowMessage("请稍候再点确定！！！");
    return;
  }
  std::string account = Trim(EditAccount), oldPassword = Trim(EditPassword), newPassword = Trim(EditNewPassword);
  if (account.empty()) {
    main_.ShowMessage("登录帐号输入不正确！！！");
    FocusedField = kAccount;
    return;
  }
  if (oldPassword.empty()) {
    main_.ShowMessage("旧密码输入不正确！！！");
    FocusedField = kPassword;
    return;
  }
  // Measured after trimming, so "ab" with two spaces behind it counts as 2 and is refused.
  if (newPassword.size() < 4) {
    main_.ShowMessage("新密码位数小于四位！！！");
    FocusedField = kNewPassword;
    return;
  }
  if (EditNewPassword != EditConfirm) {
    main_.ShowMessage("二次输入的密码不匹配！！！");
    FocusedField = kNewPassword;
    return;
  }
  ButtonOKEnabled = false;
  main_.WithLoginConnection([this, account, oldPassword, newPassword] {
    main_.SendChangePassword(account, oldPassword, newPassword);
    main_.LastChangePasswordTick = plat::clock::GetTickCount();
    main_.PasswordChangeSent = true;
  });
}

// ---- message dialog ----

int LauncherMessageWidth(std::string_view text) {
  // Estimates the width from fixed character widths, without asking the font. Forty half-width
  // characters need 280 pixels, 304 with the margins; thirty need only 234, so the minimum of 267
  // applies.
  constexpr int kWidth = 267, kMargins = 24, kFullWidth = 12, kHalfWidth = 7;
  int widest = 0;
  for (const std::string& line : TextLines(text)) {
    int w = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
      // A byte from 0x81 up counts together with the byte after it as one full-width character. At
      // the end of a line it has no partner and counts as half width.
      const bool pair = static_cast<unsigned char>(line[i]) >= 0x81 && i + 1 < line.size();
      w += pair ? kFullWidth : kHalfWidth;
      i += pair ? 1 : 0;
    }
    widest = std::max(widest, w);
  }
  return std::max(kWidth, widest + kMargins);
}

// Returns once the message is dismissed. Both buttons do the same, so the caller learns nothing
// about the choice.
void ShowLauncherMessage(std::string_view text) {
  bool showing = true;
  std::vector<std::string> lines = TextLines(text);
  plat::ui::Form form("信息提示", LauncherMessageWidth(text), 246);
  form.Window().SetBordered(false);
  form.OnBuild = [&] {
    plat::ui::Label("信息提示");
    plat::ui::Separator();
    for (const std::string& line : lines) plat::ui::Label(line);
    plat::ui::Separator();
    if (plat::ui::Button("确定")) showing = false;
    plat::ui::SameLine();
    if (plat::ui::Button("取消")) showing = false;
    plat::ui::DragWindowByBackground(form.Window());
  };
  RunModal(form, showing);
}

// ---- login-server socket and packets ----

void TFrmMain::SocketConnected() {
  lbInfo.FontColor = background_.LauncherSettings().ConnectedColor;
  lbInfo.Caption = "状态:[开启]";
  // Emptied before the call, so the callback runs once and may itself store a new one through
  // WithLoginConnection.
  if (auto send = std::exchange(afterConnect_, nullptr)) send();
}

// Only one callback is kept: a second request made before the connection is up replaces the first.
void TFrmMain::WithLoginConnection(std::function<void()> send) {
  if (ClientSocket.Connected()) {
    send();
    return;
  }
  if (ClientSocket.Address().empty() || ClientSocket.Port() <= 0) {
    LoginConnectionFailed();
    return;
  }
  // Stored before the socket is activated, so it is in place however soon the connected event
  // comes.
  afterConnect_ = std::move(send);
  try {
    // Switched off first, so that an attempt still under way is dropped and a new one begins.
    ClientSocket.SetActive(false);
    ClientSocket.SetActive(true);
  } catch (const plat::net::SocketError& e) {
    DebugOut(std::string("login server: ") + e.what());
    LoginConnectionFailed();
  }
}

void TFrmMain::LoginConnectionFailed() {
  // Dropped so that a later connection does not send a request the player was told had failed.
  // Which dialog asked is not known here, so both buttons are enabled.
  afterConnect_ = nullptr;
  frmNewAccount_->ButtonOKEnabled = true;
  frmChangePassword_->ButtonOKEnabled = true;
  ShowMessage("未连接到服务器，请稍候再试！");
}

void TFrmMain::SocketDisconnected() {
  lbInfo.FontColor = background_.LauncherSettings().DisconnectedColor;
  lbInfo.Caption = "状态:[关闭]";
}

// A frame is '#', one digit, the payload and '!'. The digit goes back to 1 after 9 and moves on
// only when the send did not fail. Without a connection the payload is dropped silently.
void TFrmMain::SendPacket(std::string_view payload) {
  if (!ClientSocket.Connected()) return;
  std::string frame = "#" + std::to_string(SendDigit) + std::string(payload) + "!";
  if (ClientSocket.SendText(frame) < 0) return;
  SendDigit = SendDigit >= 9 ? 1 : SendDigit + 1;
}

void TFrmMain::SendNewAccount(const TAccountRecord& record) {
  // Kept for the reply, because the refusal message names the account.
  NewAccountName = record.Account.Get();
  TMessageHeader header = MakeMessageHeader(CS_CREATE_ACCOUNT, 0, 0, 0, 0);
  // The record travels as its raw bytes, so a change to its layout changes what the server
  // receives.
  SendPacket(EncodeMessageHeader(header) + EncodeBuffer(&record, sizeof record));
}

void TFrmMain::SendChangePassword(std::string_view account, std::string_view oldPassword, std::string_view newPassword) {
  TMessageHeader header = MakeMessageHeader(CS_CHANGE_PASSWORD, 0, 0, 0, 0);
  // Tabs separate the three parts, in the order account, old password, new password.
  std::string body = std::string(account) + "\t" + std::string(oldPassword) + "\t" + std::string(newPassword);
  SendPacket(EncodeMessageHeader(header) + EncodeString(body));
}

void TFrmMain::ClientTimerTimer() {
  // HandlePacket can show a message whose loop runs timers, so this method may be entered again
  // while it is still at work. Turning that call away keeps PacketBuffer unchanged under the view
  // into it; new bytes wait in RecvBuffer.
  if (inClientTimer_) return;
  inClientTimer_ = true;
  // The packets are cut where they lie; what they used is dropped once.
  std::size_t used = 0;
  try {
    PacketBuffer += RecvBuffer;
    RecvBuffer.clear();
    std::string_view rest = PacketBuffer;
    // An unfinished frame stays for a later tick: from "#abc!#de" the loop takes "abc" and leaves
    // "#de" in the buffer.
    while (rest.size() >= 2 && rest.find('!') != std::string_view::npos) {
      std::string packet;
      rest = CaptureBetweenView(rest, '#', '!', packet);
      // Counted before the packet is handled, so one whose handling throws is still erased below
      // and does not come round again.
      used = PacketBuffer.size() - rest.size();
      if (!packet.empty()) {
        HandlePacket(packet);
      } else if (rest.find('!') == std::string_view::npos) {
        break;
      }
    }
  } catch (const std::exception& e) {
    DebugOut(std::string("packet timer: ") + e.what());
  }
  PacketBuffer.erase(0, used);
  inClientTimer_ = false;
}

void TFrmMain::HandlePacket(const std::string& packet) {
  // The header takes the first 16 characters, so anything shorter cannot hold one. Packets that
  // begin with '+' are ignored.
  if (packet.empty() || packet[0] == '+' || packet.size() <= 15) return;
  TMessageHeader header = DecodeMessageHeader(std::string_view(packet).substr(0, 16));
  switch (header.Ident) {
    case SC_ACCOUNT_CREATED:
      ShowMessage(
          "您的帐号创建成功。\r请妥善保管您的帐号和密码，\r并且不要因任何原因把帐号和密码告诉任何其他人。\r"
          "如果忘记了密码,你可以通过我们的主页重新找回。");
      frmNewAccount_->Close();
      break;
    case SC_ACCOUNT_REFUSED:
      if (header.Recog == -2) {
        ShowMessage("此帐号名被禁止使用！");
      } else if (header.Recog == 0) {
        ShowMessage("帐号 \"" + NewAccountName + "\" 已被其他的玩家使用了。\r请选择其它帐号名注册。");
      } else {
        ShowMessage("帐号创建失败，请确认帐号是否包括空格、及非法字符！Code: " + std::to_string(header.Recog));
      }
      // The dialog stays open with its text for another try, though the five-second guard still
      // applies.
      frmNewAccount_->ButtonOKEnabled = true;
      break;
    case SC_PASSWORD_CHANGED:
      ShowMessage("密码修改成功。");
      frmChangePassword_->Close();
      break;
    case SC_PASSWORD_CHANGE_REFUSED:
      switch (header.Recog) {
        case -2: ShowMessage("此帐号被锁定！！！"); break;
        case -1: ShowMessage("输入的原始密码不正确！！！"); break;
        case 0: ShowMessage("输入的帐号不存在！！！"); break;
        // Any other code is reported as a new password that is too short, the rule ButtonOKClick
        // has already checked.
        default: ShowMessage("输入的新密码长度小于四位！！！"); break;
      }
      frmChangePassword_->ButtonOKEnabled = true;
      break;
    default: break;
  }
}

}  // namespace gatehouse
