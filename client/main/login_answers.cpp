/*
 * Turns the server's refusals of a login or a new account into message boxes and then puts the
 * matching form back up. The table passes each message's Recog on as the refusal code.
 */
#include "client/main/login_answers.h"

#include <string>

#include "client/main/dispatch_host.h"

void ClientNewAccountFail(IDispatchHost& host, int32_t Code) {
  if (Code == -2) {
    host.RunMessageBox("此帐号名被禁止使用！", 4);
  } else if (Code == 0) {
    host.RunMessageBox("\"" + host.NewAccountTypedId() + "\"" + "这个帐号已注册." + "\\", 4);
    host.OpenUpdateAccount(false);
  } else {
    // Codes other than -2 and 0 land here with the number appended, so -1 ends the text with "-1".
    host.RunMessageBox("帐号无法创建，请不要用空格及非法字符注册 :  " + std::to_string(Code), 4);
  }
}

void ClientLoginFail(IDispatchHost& host, int32_t Reason) {
  // This text stands for reasons without a case below, such as 0 or -6.
  const char* text = "帐号不存在，请检查你的帐号。";
  switch (Reason) {
    case -5: text = "这个帐号被锁定。"; break;
    case -4: text = "这个帐号访问失败。"; break;
    case -3: text = "此帐号已经登录或被异常锁定，请稍候再登录！"; break;
    case -2: text = "密码输入错误超过3次，此帐号被暂时锁定，请稍候再登录。"; break;
    case -1: text = "密码输入错误。"; break;
    default: break;
  }
  host.RunMessageBox(text, 4);
  host.ShowLoginEdits();
}

namespace {
namespace login_answers {

constexpr THandlerBinding kBindings[] = {
    {SC_LOGIN_REFUSED, TDispatchPhase::Login,
     [](IDispatchHost& host, const TServerMessage& m) { ClientLoginFail(host, m.Header.Recog); }},
    {SC_ACCOUNT_REFUSED, TDispatchPhase::Login,
     [](IDispatchHost& host, const TServerMessage& m) { ClientNewAccountFail(host, m.Header.Recog); }},
};

}  // namespace login_answers
}  // namespace

std::span<const THandlerBinding> LoginAnswerBindings() { return login_answers::kBindings; }
