// The login-phase messages: server list, billing notice, gate addresses,
// character pages, deleted characters and the refusals.

#include "client/engine/debug_out.h"
#include "client/main/main_window.h"
#include "client/main/message_records.h"
#include "client/state/bag_cache.h"
#include "client/state/client_globals.h"
#include "client/state/deleted_characters.h"
#include "client/state/screen_globals.h"
#include "shared/number_helpers.h"
#include "shared/string_helpers.h"

namespace {

// Upper limit on the entries taken from one server list, whatever count the message gives.
constexpr int kMaxServers = 6;
constexpr int kCharacterSlots = 3;
constexpr size_t kMaxDeletedName = 20;

// The next "/"-separated field of Rest.
std::string Field(std::string& Rest) {
  // Rest is replaced by what follows the separator, so successive calls walk through the text and
  // their order has to match the order of the fields.
  std::string token;
  Rest = SplitToken(Rest, token, "/");
  return token;
}

// A gate address "addr/port".
void ParseGate(const std::string& Text, std::string& Addr, int32_t& Port) {
  std::string rest = Text;
  Addr = Field(rest);
  // A port that is not a number becomes 0.
  Port = ParseIntDef(Field(rest), 0);
}

}  // namespace

void TfrmMain::ClientGetLoginAccepted(const TMessageHeader& Msg, const std::string& Body) {
  std::string rest = DecodeString(Body);
  // Series carries the number of servers: 4 reads four name and state pairs, 9 reads only six, and
  // 0 leaves both lists empty.
  const int n = std::min<int>(kMaxServers, Msg.Series);
  ServerList.clear();
  ServerStates.clear();
  for (int i = 0; i < n; ++i) {
    const std::string name = Field(rest);
    const std::string state = Field(rest);
    // Both lists grow in step, so one index names the same server in ServerList and ServerStates.
    ServerList.push_back(name);
    ServerStates.push_back(ParseIntDef(state, 0));
  }
  if (Services.Scenes) Services.Scenes->HideLoginForms();
  // While an account is being updated the server buttons stay hidden. Without scenes this counts
  // as not updating, so the buttons are shown.
  const bool updating = Services.Scenes && Services.Scenes->AccountUpdateMode();
  if (!updating && Services.Dialogs) Services.Dialogs->ShowServerButtons();
}

void TfrmMain::ClientGetPaidTime(const TMessageHeader& Msg) {
  // Recog packs two counts, days in the low 16 bits and hours in the high 16. 0x00050002 means 2
  // days and 5 hours. The unsigned cast makes the shift below bring in zeros even when Recog is
  // negative.
  PaidRecog = static_cast<uint32_t>(Msg.Recog);
  PaidParam = Msg.Param;
  PaidTag = Msg.Tag;
  const uint16_t accountDays = static_cast<uint16_t>(PaidRecog & 0xFFFF);
  const uint16_t accountHours = static_cast<uint16_t>(PaidRecog >> 16);
  const uint16_t ipDays = Msg.Param;
  const uint16_t ipHours = Msg.Tag;
  std::string notice;
  // The first count that is not zero decides, in the order account days, IP days, IP hours,
  // account hours. With 10 account days no notice appears at all, even if few IP days are left,
  // because the later branches are not reached.
  if (accountDays != 0) {
    if (accountDays == 1)
      notice = "您当前ID费用到今天为止。";
    else if (accountDays <= 3)
      notice = "您当前ID费用还剩 " + std::to_string(accountDays) + " 天。";
  } else if (ipDays != 0) {
    if (ipDays == 1)
      notice = "您当前IP费用到今天为止。";
    else if (ipDays <= 3)
      notice = "您当前IP费用还剩 " + std::to_string(ipDays) + " 天。";
  } else if (ipHours != 0) {
    // IP hours above 100 give no notice, while account hours below have no such limit.
    if (ipHours <= 100) notice = "您当前IP费用还剩 " + std::to_string(ipHours) + " 小时。";
  } else if (accountHours != 0) {
    notice = "您当前ID费用还剩 " + std::to_string(accountHours) + " 小时。";
  }
  if (!notice.empty()) RunMessageBox(notice, mbOK);
  const bool updating = Services.Scenes && Services.Scenes->AccountUpdateMode();
  if (!updating) ReturnToServerSelection();
}

void TfrmMain::ReturnToServerSelection() {
  if (Services.Scenes) Services.Scenes->HideLoginForms();
  // With no server chosen yet only the forms are hidden and nothing is sent.
  if (!ServerName.empty()) SendSelectServer(ServerName);
}

void TfrmMain::ClientGetAccountRecord(const std::string& Body) {
  // The size has to equal the array that LoadAccountInfo takes by reference. A body that fails to
  // decode leaves the scenes untouched.
  uint8_t record[156] = {};
  if (!DecodeWholeRecord(Body, record, "ClientGetAccountRecord")) return;
  if (Services.Scenes) Services.Scenes->LoadAccountInfo(record);
}

void TfrmMain::ClientGetSelectionGate(const std::string& Body) {
  std::string rest = DecodeString(Body);
  // The text is "addr/port/certification". The address and port wait in locals and reach
  // SelGateAddr and SelGatePort only after the old socket is closed and the wait is over.
  const std::string addr = Field(rest);
  const int32_t port = ParseIntDef(Field(rest), 0);
  Certification = ParseIntDef(Field(rest), 0);
  // The flag is up only while Close runs, which marks this close as intended for code that runs
  // inside that call.
  closingOnPurpose_ = true;
  GameSocket.Close();
  closingOnPurpose_ = false;
  if (Services.Dialogs) Services.Dialogs->HideServerWindow();
  WaitWithMessages(500);
  SelGateAddr = addr;
  SelGatePort = port;
  ConnectTo(SelGateAddr, SelGatePort, 1);
}

void TfrmMain::ClientGetCharacterPage(const TMessageHeader& Msg, const std::string& Body) {
  if (Services.Scenes) Services.Scenes->ClearSlots();
  std::string rest = DecodeString(Body);
  // Rounds up to pages of three: a Param of 3 gives 1 page, 4 gives 2 and 7 gives 3.
  CharListPageCount = static_cast<uint8_t>((Msg.Param - 1) / 3 + 1);
  AssassinEnabled = Msg.Series == 1;
  // Used when no name in the page carries the star, whether or not the third slot was filled.
  int selected = 2;
  int slot = 0;
  for (int i = 0; i < kCharacterSlots; ++i) {
    std::string name = Field(rest);
    const std::string job = Field(rest);
    const std::string hair = Field(rest);
    const std::string level = Field(rest);
    const std::string sex = Field(rest);
    // A record without name, level or sex is passed over and takes no slot. If the first is blank
    // and the second complete, the second counts as slot 0. Missing job or hair is accepted and
    // read as 0.
    if (name.empty() || level.empty() || sex.empty()) continue;
    if (name[0] == '*') {
      // The leading star marks the character to select and is not part of the name, so it goes
      // before the name reaches the slot.
      name.erase(0, 1);
      selected = slot;
    }
    if (Services.Scenes)
      Services.Scenes->SetCharSlot(name, ParseIntDef(job, 0), ParseIntDef(hair, 0), ParseIntDef(level, 0),
                                   ParseIntDef(sex, 0));
    ++slot;
  }
  // Selection waits until the slots are filled, since a star may stand on any of the records.
  if (Services.Scenes) Services.Scenes->SelectSlot(selected);
}

void TfrmMain::ClientGetGameGate(const std::string& Body) {
  // Unlike the gate switch below, this stores the address in GameGateAddr and GameGatePort and
  // connects without closing the socket here.
  ParseGate(DecodeString(Body), GameGateAddr, GameGatePort);
  ConnectTo(GameGateAddr, GameGatePort, 3);
}

void TfrmMain::ClientGetSwitchGate(const std::string& Body) {
  std::string addr;
  int32_t port = 0;
  ParseGate(DecodeString(Body), addr, port);
  // The bag is saved under the current server and character before the connection is dropped.
  SaveBagCacheOnLeave(ServerName, CharName);
  // Set before Close, so whatever runs during the close, the wait or the new connection already
  // sees it.
  GateReconnect = true;
  closingOnPurpose_ = true;
  GameSocket.Close();
  closingOnPurpose_ = false;
  WaitWithMessages(1);
  ConnectTo(addr, port, 3);
}

void TfrmMain::ClientGetReceiveDelChrs(const TMessageHeader& Msg, const std::string& Body) {
  std::string rest = DecodeString(Body);
  if (rest.empty()) {
    RunMessageBox("[失败] 没有找到被删除的角色", mbOK);
    return;
  }
  // No more entries than the text holds, whatever Recog says.
  for (int i = 0; i < Msg.Recog && !rest.empty(); ++i) {
    TDeletedCharacter c;
    c.Name = Field(rest);
    const std::string job = Field(rest);
    const std::string hair = Field(rest);
    const std::string level = Field(rest);
    const std::string sex = Field(rest);
    // A skipped record still uses up one of Recog's counts, because the loop index moves on.
    if (c.Name.empty() || level.empty() || sex.empty()) continue;
    // The limit counts bytes, not characters.
    if (c.Name.size() > kMaxDeletedName) c.Name.resize(kMaxDeletedName);
    c.Job = static_cast<uint8_t>(ParseIntDef(job, 0));
    c.Hair = static_cast<uint8_t>(ParseIntDef(hair, 0));
    c.Level = static_cast<uint16_t>(ParseIntDef(level, 0));
    c.Sex = static_cast<uint16_t>(ParseIntDef(sex, 0));
    DeletedCharacters.push_back(c);
  }
  if (!DeletedCharacters.empty() && Services.Dialogs) Services.Dialogs->ShowRecoverChr();
}

void TfrmMain::ClientQueryChrFail(const TMessageHeader& Msg) {
  if (Msg.Series == 1 && Services.Dialogs) Services.Dialogs->HideCheckCode();
  FadeOutActive = false;
  FadeInActive = false;
  // The box comes first and the main window closes only after it returns.
  RunMessageBox("服务器验证失败。", mbOK);
  CloseMainWindow();
}

void TfrmMain::ClientNewChrFail(const TMessageHeader& Msg) {
  // Kept for codes without a case, such as 1.
  const char* text = "[错误] 创建游戏人物时出现未知错误";
  switch (Msg.Recog) {
    case 0: text = "[错误] 输入的名称包含非法字符！"; break;
    case 2: text = "[错误] 创建的名称服务器已有"; break;
    case 3: text = "[错误] 服务器只能创建三个游戏人物"; break;
    case 4: text = "[错误] 创建游戏人物时出现错误。"; break;
    case -1: text = "[错误] 语言验证错误！"; break;
    default: break;
  }
  RunMessageBox(text, mbOK);
}

void TfrmMain::ClientChgPasswdFail(const TMessageHeader& Msg) {
  // Codes other than -1 and -2 are reported as a new password that is too short.
  const char* text = "输入的新密码长度小于四位。";
  if (Msg.Recog == -2)
    text = "此帐号被服务器锁定。";
  else if (Msg.Recog == -1)
    text = "输入的原始密码不正确。";
  RunMessageBox(text, mbOK);
}
