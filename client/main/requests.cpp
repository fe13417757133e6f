// The client's requests: one sender per request. Each fills a header,
// appends the encoded body and hands the payload to SendSocketText.

#include <algorithm>
#include <cstring>

#include "client/engine/image_font.h"
#include "client/main/client_idents.h"
#include "client/main/main_window.h"
#include "client/state/social_state.h"
#include "client/state/client_globals.h"
#include "client/state/deleted_characters.h"
#include "client/state/palette.h"
#include "client/state/state_helpers.h"
#include "client/state/world_values.h"
#include "client/world/actor.h"
#include "platform/clock/clock.h"
#include "shared/delphi/format.h"

// Turns player input and window choices into messages for the server. A method maps its arguments
// onto the header, which has a 32-bit Recog and 16-bit Param, Tag and Series, then goes through
// SendMsg when it has a text body or SendDefMsg when it has none. SendLogin has to come before the
// character page, play, deleted list and restore requests, because they build their bodies from
// the LoginId it stores. Action requests share the lock, tick and counter that SendAction updates.
// PasswordEntry is shared state too: while it is true, SendSay treats the next line as a password
// instead of chat.
bool PasswordEntry = false;

namespace {

uint16_t Low(int32_t v) { return static_cast<uint16_t>(static_cast<uint32_t>(v) & 0xFFFF); }
// With Low, splits a 32-bit value over two 16-bit header fields: 70000 (0x11170) gives Low 4464
// and High 1, and High * 65536 + Low restores it. The cast to unsigned comes before the shift so
// that a negative value keeps its bit pattern: -1 gives 65535 in both halves.
uint16_t High(int32_t v) { return static_cast<uint16_t>(static_cast<uint32_t>(v) >> 16); }

// Strips spaces, tabs and line ends from both ends and leaves inner ones alone. A text made only
// of these characters has no first position, so it returns empty before the length is computed.
std::string Trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n");
  return s.substr(first, last - first + 1);
}

// Overwrites a text before it is released, so a password leaves no copy.
void Wipe(std::string& s) {
  // The volatile pointer makes each zero a write the compiler must keep; plain writes to a buffer
  // that is cleared right after could be dropped as useless. The loop has to run before clear(),
  // which sets size() to 0.
  volatile char* p = s.data();
  for (size_t i = 0; i < s.size(); ++i) p[i] = 0;
  s.clear();
}

// Cell (X, Y) packed into one 32-bit field: Y in the high word.
int32_t PackedCell(int32_t X, int32_t Y) { return static_cast<int32_t>((static_cast<uint32_t>(Y) << 16) | Low(X)); }

// Id at cell (X, Y): the requests about an actor or a door where it stands.
void SendAtCell(TfrmMain& Main, uint16_t Ident, int32_t Id, int32_t X, int32_t Y) {
  // The id takes Recog whole, while each coordinate is cut to 16 bits. Series stays 0, so a
  // request that also needs a direction, such as SendButch, builds its own message.
  Main.SendDefMsg(Ident, Id, Low(X), Low(Y), 0);
}

// An item by its id, its name as body.
void SendItemMsg(TfrmMain& Main, uint16_t Ident, const TGameItem& Item) {
  Main.SendMsg(Ident, Item.MakeIndex, 0, 0, 0, ItemName(Item));
}

// The text of a stall item: the item's name and "/" (15 bytes at most, never
// splitting a two-byte character), then N.
std::string StallItemText(const TGameItem& Item, int32_t N) {
  // The limit covers the name together with its slash; N is appended afterwards and is never cut.
  // A 6-byte name with N = 500 becomes the name, "/" and "500".
  return CutGbk(ItemName(Item) + "/", 15) + std::to_string(N);
}

// The prompt of an input command: the text after its first "|".
std::string InputPrompt(const std::string& Command) {
  const auto bar = Command.find('|');
  // "@@InPutString|Your name" yields "Your name". Without a bar the general prompt is used; with a
  // bar as the last character the prompt is empty.
  return bar == std::string::npos ? std::string("输入信息") : Command.substr(bar + 1);
}

}  // namespace

void TfrmMain::SendMsg(uint16_t Ident, int32_t Recog, uint16_t Param, uint16_t Tag, uint16_t Series,
                       const std::string& Body) {
  SendMsgText(MakeMessageHeader(Ident, Recog, Param, Tag, Series), Body);
}

// Account, server and characters.

void TfrmMain::SendLogin(const std::string& Id, std::string Password) {
  // Kept after the login because SendQueryChr, SendSelChr, SendQueryDelChr and SendResDelChr put
  // it at the front of their bodies.
  LoginId = Id;
  LoginPassword = Password;
  std::string body = Id + "/" + Password;
  SendMsg(CS_LOGIN, 0, 0, 0, 0, body);
  LoginSent = true;
  // The codec hides nothing: the password is not kept once it is sent.
  Wipe(body);
  // Password is taken by value, so this clears the method's own copy and not the string the caller
  // passed from. All the wiping comes after SendMsg, which still needs the body.
  Wipe(Password);
  Wipe(LoginPassword);
}

void TfrmMain::SendLogoClick() { SendDefMsg(CS_LOGO_CLICK, 0, 0, 0, 0); }

namespace {

// An account record request; the record's account name is kept as NewAccountId.
void SendAccountRecord(TfrmMain& Main, uint16_t Ident, const uint8_t (&Record)[156]) {
  // The record starts with a length byte followed by the account name's characters. The length is
  // capped at 155, the bytes left after it, so a length byte of 200 cannot make the copy read past
  // the array. The request itself carries all 156 bytes whatever the length says.
  Main.NewAccountId.assign(reinterpret_cast<const char*>(Record + 1), std::min<size_t>(Record[0], 155));
  Main.SendSocketText(EncodeMessageHeader(MakeMessageHeader(Ident, 0, 0, 0, 0)) + EncodeBuffer(Record, 156));
}

}  // namespace

void TfrmMain::SendNewAccount(const uint8_t (&Record)[156]) { SendAccountRecord(*this, CS_CREATE_ACCOUNT, Record); }

void TfrmMain::SendUpdateAccount(const uint8_t (&Record)[156]) { SendAccountRecord(*this, CS_UPDATE_ACCOUNT, Record); }

// The three fields are joined by tabs, unlike the slash used in SendLogin. Old and New come by
// value so that these copies can be wiped along with the joined body once the message has gone
// out.
void TfrmMain::SendChangePassword(const std::string& Id, std::string Old, std::string New) {
  std::string body = Id + "\t" + Old + "\t" + New;
  SendMsg(CS_CHANGE_PASSWORD, 0, 0, 0, 0, body);
  Wipe(body);
  Wipe(Old);
  Wipe(New);
}

void TfrmMain::SendSelectServer(const std::string& Name) { SendMsg(CS_CHOOSE_SERVER, 0, 0, 0, 0, Name); }

void TfrmMain::SendQueryChr(uint16_t Series, uint16_t Page) {
  // The arguments arrive as Series, Page but the header takes them the other way round: Page goes
  // in Tag and Series in Series. Both are 16-bit, so a swapped call would compile without
  // complaint.
  SendMsg(CS_CHARACTER_PAGE, 0, 0, Page, Series, LoginId + "/" + std::to_string(Certification));
}

void TfrmMain::SendNewChr(const std::string& Id, const std::string& Name, const std::string& Hair,
                          const std::string& Job, const std::string& Sex) {
  SendMsg(CS_CREATE_CHARACTER, 0, 0, 0, 0, Id + "/" + Name + "/" + Hair + "/" + Job + "/" + Sex);
}

void TfrmMain::SendDelChr(const std::string& Name) { SendMsg(CS_DELETE_CHARACTER, 0, 0, 0, 0, Name); }

void TfrmMain::SendSelChr(const std::string& Name) {
  // Stored before the request leaves, so the chosen name is already in place when an answer
  // arrives. The deleted-character list is emptied even when there are no dialogs to close.
  CharName = Name;
  SendMsg(CS_PLAY_CHARACTER, 0, 0, 0, 0, LoginId + "/" + Name);
  if (Services.Dialogs) Services.Dialogs->CloseRecoverChr();
  DeletedCharacters.clear();
}

void TfrmMain::SendQueryDelChr() {
  SendMsg(CS_DELETED_CHARACTERS, 0, 0, 0, 0, LoginId + "/" + std::to_string(Certification));
}

void TfrmMain::SendResDelChr(const std::string& Name) {
  SendMsg(CS_RESTORE_CHARACTER, 0, 0, 0, 0, LoginId + "/" + Name);
}

void TfrmMain::SendCheckNum(const std::string& Code) {
  if (!Code.empty()) SendMsg(CS_VERIFY_CODE, 0, 0, 0, 0, Code);
}

void TfrmMain::SendChangeCheckNum() { SendDefMsg(CS_CHANGE_VERIFY_CODE, 0, 0, 0, 0); }

// Chat, links and quests.

void TfrmMain::SendSay(const std::string& Text) {
  // An empty line is dropped here, which also makes the later look at Text[0] valid.
  if (Text.empty()) return;
  IMainDialogs* dialogs = Services.Dialogs;
  // Tested before everything else, so a password that happens to start with "/" or to equal
  // "@password" is still sent as a password. It leaves through SendPasswordText with Param 1 and
  // is neither echoed in the chat nor added to the whisper log.
  if (PasswordEntry) {
    EndPasswordEntry();
    SendPasswordText(Text, 1);
    return;
  }
  // Handled entirely on the client: it flips the chat mask and sends nothing.
  if (Text == "@password") {
    if (dialogs) dialogs->SetChatPasswordMask(!dialogs->ChatPasswordMask());
    return;
  }
  // The mask lasts for one ordinary line. This must stay below the "@password" case: if it ran
  // first, a mask that was on would be switched off and then flipped back on, and the command
  // could never turn it off.
  if (dialogs && dialogs->ChatPasswordMask()) dialogs->SetChatPasswordMask(false);
  SendMsg(CS_CHAT, 0, 0, 0, 0, Text);
  // A whisper is shown in the sender's own chat and logged here, after it has been sent, without
  // waiting for the server.
  if (Text[0] == '/') {
    if (Services.Overlay) Services.Overlay->AddChatLine(Text, PaletteColor(180, 0), 0xFFFFFF);
    const auto space = Text.find(' ');
    // "/Bob hello" has its space at index 4, so 3 characters from index 1 give "Bob". With no
    // space the whole rest of the line is the name.
    WhisperTarget = Text.substr(1, space == std::string::npos ? std::string::npos : space - 1);
    const plat::clock::LocalTime t = plat::clock::LocalNow();
    const std::string time = Format("%.2d:%.2d:%.2d", {t.Hour, t.Minute, t.Second});
    // The log line gets a zero-padded time, such as "09:05:03 /Bob hello". The function passed
    // along lets the log measure texts in the image font's width.
    AddWhisperLog(time + " " + Text, [](const std::string& s) { return TImageFont::Instance().TextWidth(s); });
  }
}

void TfrmMain::SendPasswordText(const std::string& Text, uint16_t Param) {
  std::string text = Text;
  SendMsg(CS_CHAT_PARAM, 0, Param, 0, 0, text);
  Wipe(text);
}

void TfrmMain::SendChatLineClick(const std::string& Text, uint16_t A, uint16_t B) {
  if (!Text.empty()) SendMsg(CS_QUERY_CHAT_ITEM, 0, A, B, 0, Text);
}

void TfrmMain::SendClickTextLink(const std::string& Command, int32_t X, int32_t Y, uint8_t Source) {
  if (!Command.empty()) SendMsg(CS_CLICK_LINK, Source, Low(X), Low(Y), 0, Command);
}

void TfrmMain::SendQuestCommand(const std::string& Text, int32_t N) {
  if (!Text.empty()) SendMsg(CS_QUERY_QUEST_DETAIL, N, 0, 0, 0, Text);
}

void TfrmMain::SendQueryQuestPage(int32_t Page) { SendDefMsg(CS_QUERY_QUEST_LIST, Page, 0, 0, 0); }

void TfrmMain::SendMenuCommand(const std::string& Command) { SendMsg(CS_MENU_COMMAND, 0, 0, 0, 0, Command); }

// Actions.

namespace {

// An action request: the next waits for the server's answer.
void SendAction(TfrmMain& Main, uint16_t Ident, int32_t X, int32_t Y, uint16_t Param, uint16_t Tag,
                uint16_t Series) {
  // Recog carries the packed cell here, not an id, which leaves only the 16-bit fields for
  // everything else. The lock is set but not tested in this function, so a caller that has to wait
  // must check ActionLocked before calling.
  Main.SendDefMsg(Ident, PackedCell(X, Y), Param, Tag, Series);
  Main.ActionLocked = true;
  Main.LastActionTick = plat::clock::GetTickCount();
  ++Main.ActionCount;
}

}  // namespace

void TfrmMain::SendActMsg(uint16_t Ident, int32_t X, int32_t Y, int32_t Direction) {
  // The direction travels in Tag, the same field that holds the magic number in SendSpellMsg.
  SendAction(*this, Ident, X, Y, 0, Low(Direction), 0);
}

void TfrmMain::SendSpellMsg(uint16_t Ident, int32_t X, int32_t Y, int32_t Magic, int32_t TargetId) {
  // Recog is taken by the cell, so the target id is split around the magic number: its low half in
  // Param, its high half in Series. Target 70000 goes out as Param 4464 and Series 1.
  SendAction(*this, Ident, X, Y, Low(TargetId), Low(Magic), High(TargetId));
}

void TfrmMain::SendQueryUserName(int32_t ActorId, int32_t X, int32_t Y) {
  SendAtCell(*this, CS_ACTOR_NAME, ActorId, X, Y);
}

void TfrmMain::SendButch(int32_t X, int32_t Y, int32_t Direction, int32_t ActorId) {
  SendDefMsg(CS_BUTCHER, ActorId, Low(X), Low(Y), Low(Direction));
}

void TfrmMain::SendPickup() {
  int x = 0, y = 0;
  // Needs both a world and a known player cell; otherwise x and y would still be 0 and the request
  // would name the wrong cell, so nothing is sent.
  if (Services.World && Services.World->PlayerCell(x, y)) SendDefMsg(CS_PICKUP, 0, Low(x), Low(y), 0);
}

// Items.

void TfrmMain::SendDropItem(const std::string& Name, int32_t ItemId) { SendMsg(CS_DROP_ITEM, ItemId, 0, 0, 0, Name); }
void TfrmMain::SendHeroDropItem(const std::string& Name, int32_t ItemId) {
  SendMsg(CS_HERO_DROP_ITEM, ItemId, 0, 0, 0, Name);
}
void TfrmMain::SendTakeOnItem(uint8_t Slot, int32_t ItemId, const std::string& Name) {
  SendMsg(CS_EQUIP, ItemId, Slot, 0, 0, Name);
}
void TfrmMain::SendTakeOffItem(uint8_t Slot, int32_t ItemId, const std::string& Name) {
  SendMsg(CS_UNEQUIP, ItemId, Slot, 0, 0, Name);
}
void TfrmMain::SendHeroTakeOnItem(uint8_t Slot, int32_t ItemId, const std::string& Name) {
  SendMsg(CS_HERO_EQUIP, ItemId, Slot, 0, 0, Name);
}
void TfrmMain::SendHeroTakeOffItem(uint8_t Slot, int32_t ItemId, const std::string& Name) {
  SendMsg(CS_HERO_UNEQUIP, ItemId, Slot, 0, 0, Name);
}
void TfrmMain::SendItemFromHeroBag(uint8_t Slot, int32_t ItemId, const std::string& Name) {
  SendMsg(CS_HERO_BAG_TO_BAG, ItemId, Slot, 0, 0, Name);
}
void TfrmMain::SendItemToHeroBag(uint8_t Slot, int32_t ItemId, const std::string& Name) {
  SendMsg(CS_BAG_TO_HERO_BAG, ItemId, Slot, 0, 0, Name);
}
void TfrmMain::SendEat(int32_t ItemId, const std::string& Name) { SendMsg(CS_USE_ITEM, ItemId, 0, 0, 0, Name); }
void TfrmMain::SendHeroEat(int32_t ItemId, const std::string& Name) {
  // An id of 0 or less sends nothing; SendEat has no such test and passes on whatever it is given.
  if (ItemId > 0) SendMsg(CS_HERO_USE_ITEM, ItemId, 0, 0, 0, Name);
}
void TfrmMain::SendApplyItemToItem(int32_t TargetId, int32_t Count, uint16_t Owner, const std::string& Text) {
  // All three conditions must hold or the request is silently dropped. Count travels in 16 bits,
  // so 65535 is the largest that arrives whole.
  if (TargetId > 0 && Count > 0 && !Text.empty()) SendMsg(CS_STACK_MERGE, TargetId, Low(Count), Owner, 0, Text);
}
void TfrmMain::SendDropGold(int32_t Amount) { SendDefMsg(CS_DROP_GOLD, Amount, 0, 0, 0); }

// Skills and keys.

void TfrmMain::SendMagicKeyChange(int32_t MagicId, uint8_t Key) { SendDefMsg(CS_SKILL_KEY, MagicId, Key, 0, 0); }
void TfrmMain::SendHeroMagicKeyChange(int32_t MagicId, uint8_t Key) {
  SendDefMsg(CS_HERO_SKILL_KEY, MagicId, Key, 0, 0);
}
void TfrmMain::SendTrainMagic(int32_t MagicId, uint16_t Owner) { SendDefMsg(CS_STATE_PAGE, MagicId, Owner, 0, 0); }
void TfrmMain::SendMagicItemSlot(int32_t MagicId, int32_t ItemId, uint16_t Owner) {
  // The item id takes the 32-bit Recog and the magic id is cut to 16 bits, the reverse of the
  // argument order. In SendTrainMagic the magic id is the one in Recog.
  SendDefMsg(CS_MAGIC_SETTING, ItemId, Low(MagicId), Owner, 0);
}

// NPC dialogs, merchants and item boxes.

void TfrmMain::SendMerchantDlgSelect(int32_t MerchantId, const std::string& Command) {
  // rfind with position 0 is a "starts with" test. Commands without the "@@" prefix need no input
  // and go straight to the server.
  if (Command.rfind("@@", 0) != 0) {
    SendMsg(CS_NPC_DIALOG_SELECT, MerchantId, 0, 0, 0, Command);
    return;
  }
  const bool isString = Command.find("@@InPutString") != std::string::npos;
  // The string kind wins if a command contains both markers, so at most one of the two flags is
  // true and the checks below can choose between them.
  const bool isInteger = !isString && Command.find("@@InPutInteger") != std::string::npos;
  std::string prompt = "输入信息";
  if (Command == "@@buildguildnow")
    prompt = "请输入建立这个行会名称.";
  else if (isString || isInteger)
    prompt = InputPrompt(Command);
  std::string input;
  // Closing the box with anything but OK abandons the selection, and the server is told nothing.
  if (RunMessageBox(prompt, mbOK | mbInput, input) != mrOk) return;
  input = Trim(input);
  // Only the two input kinds are checked. Other "@@" commands, the guild founding one included,
  // send the trimmed input as it is, even when empty.
  if (isString || isInteger) {
    if (input.empty()) {
      RunMessageBox("信息不能为空！", mbOK);
      return;
    }
    // A string may not contain either slash; an integer may contain digits only, so a sign, a
    // decimal point or an inner space is refused.
    const bool bad = isString ? input.find_first_of("/\\") != std::string::npos
                              : input.find_first_not_of("0123456789") != std::string::npos;
    if (bad) {
      RunMessageBox("输入数据中包含了非法符号，请重新输入！", mbOK);
      return;
    }
    if (isInteger) {
      // Leading zeros are removed so that the length test counts real digits: "007" becomes "7".
      // For "000" no other digit is found, and the minimum with size() - 1 keeps the last zero,
      // giving "0". The input is known not to be empty here, so size() - 1 cannot wrap.
      const std::string digits = input.substr(std::min(input.find_first_not_of('0'), input.size() - 1));
      // The length test must come first: with at most 10 digits std::stoll cannot overflow and
      // throw. The largest number accepted is 2147483646.
      if (digits.size() > 10 || std::stoll(digits) >= 2147483647LL) {
        RunMessageBox("输入数字范围必须在0到21亿之间，请重新输入！", mbOK);
        return;
      }
    }
  }
  // The command goes back whole, prompt part included, followed by a carriage return and the
  // input. For integers the input is sent as typed, leading zeros and all, since the stripped
  // digits served only the range check.
  SendMsg(CS_NPC_DIALOG_SELECT, MerchantId, 0, 0, 0, Command + "\r" + input);
}

void TfrmMain::SendMerchantItem(uint16_t Ident, int32_t MerchantId, int32_t ItemId, const std::string& Name) {
  // The merchant holds Recog, so the item id is split: low half in Param, high half in Tag. The
  // sell, repair, store, buy and similar senders below differ only in the Ident they pass.
  SendMsg(Ident, MerchantId, Low(ItemId), High(ItemId), 0, Name);
}
void TfrmMain::SendQuerySellPrice(int32_t MerchantId, int32_t ItemId, const std::string& Name) {
  SendMerchantItem(CS_SELL_PRICE, MerchantId, ItemId, Name);
}
void TfrmMain::SendQueryRepairCost(int32_t MerchantId, int32_t ItemId, const std::string& Name) {
  SendMerchantItem(CS_REPAIR_COST, MerchantId, ItemId, Name);
}
void TfrmMain::SendSellItem(int32_t MerchantId, int32_t ItemId, const std::string& Name) {
  SendMerchantItem(CS_SELL_ITEM, MerchantId, ItemId, Name);
}
void TfrmMain::SendRepairItem(int32_t MerchantId, int32_t ItemId, const std::string& Name) {
  SendMerchantItem(CS_REPAIR_ITEM, MerchantId, ItemId, Name);
}
void TfrmMain::SendStoreItem(int32_t MerchantId, int32_t ItemId, const std::string& Name) {
  SendMerchantItem(CS_STORE_ITEM, MerchantId, ItemId, Name);
}
void TfrmMain::SendCustomSellItem(int32_t MerchantId, int32_t ItemId, const std::string& Name) {
  SendMerchantItem(CS_SUBMIT_ITEM, MerchantId, ItemId, Name);
}
void TfrmMain::SendOfferDrinkItem(int32_t MerchantId, int32_t ItemId, const std::string& Name) {
  SendMerchantItem(CS_GIVE_WINE, MerchantId, ItemId, Name);
}
void TfrmMain::SendBuyItem(int32_t MerchantId, int32_t ItemId, const std::string& Name) {
  SendMerchantItem(CS_BUY_ITEM, MerchantId, ItemId, Name);
}
void TfrmMain::SendTakeBackStoredItem(int32_t MerchantId, int32_t ItemId, const std::string& Name) {
  SendMerchantItem(CS_BUY_DETAIL_ITEM, MerchantId, ItemId, Name);
}
void TfrmMain::SendQueryGoodsDetail(int32_t MerchantId, int32_t FirstIndex, const std::string& Name) {
  // A negative index is raised to 0 first; without that, -1 would be cut to 65535 and ask for a
  // far position in the list.
  SendMsg(CS_GOODS_DETAIL, MerchantId, Low(std::max(FirstIndex, 0)), 0, 0, Name);
}
void TfrmMain::SendMakeItem(int32_t MerchantId, const std::string& Name) {
  SendMsg(CS_MAKE_ITEM, MerchantId, 0, 0, 0, Name);
}
void TfrmMain::SendPutSpotItem(const TGameItem& Item, int32_t Spot, int32_t MerchantId) {
  // Here the item holds Recog and the merchant id is split over Tag and Series, the opposite of
  // SendMerchantItem. SendTakeSpotItem uses the same layout.
  SendMsg(CS_SPOT_ITEM, Item.MakeIndex, Low(Spot), Low(MerchantId), High(MerchantId), ItemName(Item));
}
void TfrmMain::SendTakeSpotItem(const TGameItem& Item, int32_t Spot, int32_t MerchantId) {
  SendMsg(CS_SPOT_ITEM2, Item.MakeIndex, Low(Spot), Low(MerchantId), High(MerchantId), ItemName(Item));
}
void TfrmMain::SendReturnSpotItem(const TGameItem& Item, int32_t N) {
  SendMsg(CS_SPOT_COMMAND, Item.MakeIndex, Low(N), 0, 0, ItemName(Item));
}

// Group, guild and trade.

void TfrmMain::SendAllowGroup(bool Allow) { SendDefMsg(CS_GROUP_PERMISSION, 0, Allow ? 1 : 0, 0, 0); }
void TfrmMain::SendCreateGroup(const std::string& Name) {
  if (!Name.empty()) SendMsg(CS_GROUP_CREATE, 0, 0, 0, 0, Name);
}
void TfrmMain::SendAddGroupMember(const std::string& Name) {
  if (!Name.empty()) SendMsg(CS_GROUP_ADD, 0, 0, 0, 0, Name);
}
void TfrmMain::SendDelGroupMember(const std::string& Name) {
  if (!Name.empty()) SendMsg(CS_GROUP_REMOVE, 0, 0, 0, 0, Name);
}
void TfrmMain::SendOpenGuildDlg() { SendDefMsg(CS_GUILD_WINDOW, 0, 0, 0, 0); }
void TfrmMain::SendOpenGuildHome() { SendDefMsg(CS_GUILD_PAGE, 0, 0, 0, 0); }
void TfrmMain::SendQueryGuildMembers() { SendDefMsg(CS_GUILD_MEMBER_LIST, 0, 0, 0, 0); }
void TfrmMain::SendAddGuildMember(const std::string& Name) {
  // Trim serves only the test: a name made of blanks is refused, but an accepted name is sent as
  // typed, with any spaces around it.
  if (!Trim(Name).empty()) SendMsg(CS_GUILD_ADD, 0, 0, 0, 0, Name);
}
void TfrmMain::SendDelGuildMember(const std::string& Name) {
  if (!Trim(Name).empty()) SendMsg(CS_GUILD_EXPEL, 0, 0, 0, 0, Name);
}
void TfrmMain::SendGuildNotice(const std::string& Text) { SendMsg(CS_GUILD_NOTICE, 0, 0, 0, 0, Text); }
void TfrmMain::SendGuildRanks(const std::string& Text) { SendMsg(CS_GUILD_RANKS, 0, 0, 0, 0, Text); }
void TfrmMain::SendDealTry() { SendMsg(CS_DEAL_REQUEST, 0, 0, 0, 0, ""); }
void TfrmMain::SendAddDealItem(const TGameItem& Item) {
  SendItemMsg(*this, CS_DEAL_ADD_ITEM, Item);
}
void TfrmMain::SendDelDealItem(const TGameItem& Item) {
  SendItemMsg(*this, CS_DEAL_DEL_ITEM, Item);
}
void TfrmMain::SendDealCancel() { SendDefMsg(CS_DEAL_CANCEL, 0, 0, 0, 0); }
void TfrmMain::SendDealGold(int32_t Amount) { SendDefMsg(CS_DEAL_GOLD, Amount, 0, 0, 0); }
void TfrmMain::SendDealEnd() { SendDefMsg(CS_DEAL_CONFIRM, 0, 0, 0, 0); }

// Stalls and consignment.

void TfrmMain::SendAddStallItem(const TGameItem& Item, int32_t Price, int32_t Cell, uint16_t Currency) {
  // The price goes as decimal text after the item name, so it is not limited to a 16-bit field.
  // SendBuyStallItem uses the same text form with the stall number in the price's place.
  SendMsg(CS_STALL_ADD_ITEM, Item.MakeIndex, Low(Cell), Currency, 0, StallItemText(Item, Price));
}
void TfrmMain::SendDelStallItem(const TGameItem& Item) {
  SendItemMsg(*this, CS_STALL_DEL_ITEM, Item);
}
void TfrmMain::SendStallCommand(uint16_t Code) { SendDefMsg(CS_STALL_CLOSE, 0, Code, 0, 0); }
void TfrmMain::SendOpenStall(const std::string& Title) { SendMsg(CS_STALL_OPEN, 0, 0, 0, 0, Title); }
void TfrmMain::SendBuyStallItem(const TGameItem& Item, int32_t StallNumber) {
  SendMsg(CS_STALL_BUY, Item.MakeIndex, 0, 0, 0, StallItemText(Item, StallNumber));
}
void TfrmMain::SendAddSellOffItem(const TGameItem& Item) {
  SendItemMsg(*this, CS_SELLOFF_ADD_ITEM, Item);
}
void TfrmMain::SendDelSellOffItem(const TGameItem& Item) {
  SendItemMsg(*this, CS_SELLOFF_DEL_ITEM, Item);
}
void TfrmMain::SendCloseSellOff() { SendDefMsg(CS_SELLOFF_CANCEL, 0, 0, 0, 0); }
void TfrmMain::SendSellOffConfirm(int32_t Amount, uint16_t SecondAmount, const std::string& Buyer) {
  SendMsg(CS_SELLOFF_END, Amount, SecondAmount, 0xFFFF, 0, Buyer);
}
void TfrmMain::SendCancelSellOffList() { SendDefMsg(CS_SELLOFF_LIST_CANCEL, 0, 0, 0, 0); }
void TfrmMain::SendCancelSellOffBuy(const std::string& RecordText) {
  SendMsg(CS_SELLOFF_BUY_CANCEL, 0, 0, 0, 0, RecordText);
}
void TfrmMain::SendSellOffBuy(const std::string& RecordText) { SendMsg(CS_SELLOFF_BUY, 0, 0, 0, 0, RecordText); }

// Feature windows.

void TfrmMain::SendQueryMiniMap() { SendDefMsg(CS_MINIMAP, 0, 0, 0, 0); }
// Amount is cut to 16 bits for Param, so it has to lie between 0 and 65535 to arrive unchanged;
// SendDropGold and SendDealGold put theirs in the 32-bit Recog.
void TfrmMain::SendShopExchange(int32_t Amount) { SendDefMsg(CS_EXCHANGE, 0, Low(Amount), 0, 0); }
void TfrmMain::SendQueryShopPage(int32_t Page, int32_t Tab) { SendDefMsg(CS_QUERY_SHOP_PAGE, 0, Low(Page), Low(Tab), 0); }
void TfrmMain::SendShopBuy(int32_t Count, const std::string& Name, bool UseAtOnce) {
  SendMsg(UseAtOnce ? CS_SHOP_BUY_USE : CS_SHOP_BUY, 0, Low(Count), 0, 0, Name);
}
void TfrmMain::SendShopPresent(const std::string& Name, const std::string& Receiver, const std::string& Sender) {
  // Each of the three texts is encoded on its own and the slashes between them stay unencoded.
  // SendMsg takes a single body, so the payload is put together here. The order is item name,
  // receiver, sender.
  SendSocketText(EncodeMessageHeader(MakeMessageHeader(CS_SHOP_PRESENT, 0, 0, 0, 0)) + EncodeString(Name) + "/" +
                 EncodeString(Receiver) + "/" + EncodeString(Sender));
}
void TfrmMain::SendStrengthen(int32_t ItemId, const TGameItem& Item, const std::string& Owner) {
  // Two ids travel: ItemId in Recog and this item's MakeIndex at the start of the body. Value is
  // written as an unsigned 32-bit number, so the text never holds a minus sign.
  SendMsg(CS_STRENGTHEN, ItemId, 0, 0, 0,
          std::to_string(Item.MakeIndex) + "/" + Owner + "/" + std::to_string(static_cast<uint32_t>(Item.Value)));
}
void TfrmMain::SendStartAuction(const std::string& Text, int32_t Value1, int32_t Value2) {
  // Value1 fits whole in Recog; Value2 is split into its low half in Param and its high half in
  // Tag.
  SendMsg(CS_AUCTION_LIST_ITEM, Value1, Low(Value2), High(Value2), 0, Text);
}
void TfrmMain::SendFitInto(const std::string& Text, uint16_t Mode) { SendMsg(CS_FITINTO, 0, Mode, 0, 0, Text); }
void TfrmMain::SendMosaic(const std::string& Text) { SendMsg(CS_MOSAIC, 0, 0, 0, 0, Text); }
void TfrmMain::SendDaysItem(int32_t N, const std::string& Text) { SendMsg(CS_DAYS_ITEMS, N, 0, 0, 0, Text); }
void TfrmMain::SendFeedHorse() { SendDefMsg(CS_FEED_HORSE, 0, 0, 0, 0); }
void TfrmMain::SendHorseSkill(uint16_t N) { SendDefMsg(CS_RIDE_HORSE, 0, N, 0, 0); }
void TfrmMain::SendSelHero(int32_t N, const std::string& Name) { SendMsg(CS_SELECT_HERO, N, 0, 0, 0, Name); }
void TfrmMain::SendQueryRanking(int32_t Page, uint16_t Group, uint16_t Sub) {
  SendDefMsg(CS_QUERY_RANKING, Page, Group, Sub, 0);
}
void TfrmMain::SendViewRankedPlayer(int32_t Kind, const std::string& Name) {
  SendMsg(CS_VIEW_RANKED_PLAYER, Kind, 0, 0, 0, Name);
}
void TfrmMain::SendHeroAttackMode() {
  // Not for a dead hero, nor while the fusion cools down.
  if ((HeroActor && HeroActor->Dead) || HeroAttackMode > 0) return;
  SendDefMsg(CS_HERO_ATTACK_MODE, 0, 0, 0, 0);
}
void TfrmMain::SendPetDeath() { SendDefMsg(CS_PET_DEATH, 0, 0, 0, 0); }
void TfrmMain::SendDrinkChoice(int32_t MerchantId, const std::string& Command) {
  // An empty or one-character command is ignored. Commands without the "@@@" prefix go to the
  // server as they are, and the rest are turned into SendDrink calls below.
  if (Command.size() <= 1) return;
  if (Command.rfind("@@@", 0) != 0) {
    SendMsg(CS_DRINK, MerchantId, 0, 0, 0, Command);
    return;
  }
  OpenDrinkDialog(CurMerchantId, 2, "这坛酒给谁喝好呢？");
  // The first choice, "the other side", sends target 1 and the second, "myself", sends target 0.
  // Any other "@@@" command sends no drink, yet the dialog text is still set and the chosen cup is
  // still taken.
  if (Command == "@@@对方")
    SendDrink(MerchantId, 1, 1);
  else if (Command == "@@@自己")
    SendDrink(MerchantId, 0, 1);
  if (Services.Dialogs) Services.Dialogs->TakeChosenDrinkCup();
}
void TfrmMain::SendPlayFist(int32_t MerchantId, uint16_t Gesture) {
  SendMsg(CS_DRINK_FIST, MerchantId, Gesture, 0, 0, "");
}
void TfrmMain::SendDrink(int32_t MerchantId, uint16_t Target, uint16_t Flag) {
  SendDefMsg(CS_DRINK_RESULT, MerchantId, Target, Flag, 0);
}
void TfrmMain::SendPleaseDrink(int32_t MerchantId, int32_t N, int32_t M) {
  // All three numbers are in the body and the header fields stay 0: merchant 12 with 1 and 3 gives
  // "12/1/3".
  SendMsg(CS_PLEASE_DRINK, 0, 0, 0, 0, std::to_string(MerchantId) + "/" + std::to_string(N) + "/" + std::to_string(M));
}
void TfrmMain::OpenDrinkDialog(int32_t MerchantId, int Kind, const std::string& Text) {
  // The current merchant is recorded even when there are no dialogs to show the text, so later
  // drink steps that read CurMerchantId still find it.
  if (CurMerchantId != MerchantId) CurMerchantId = MerchantId;
  if (Services.Dialogs) Services.Dialogs->SetDrinkNpcText(Kind, Text);
}
// The box id fills Recog, and the key id goes as decimal text in the body, which keeps its full
// 32-bit range.
void TfrmMain::SendBoxOpen(int32_t BoxId, int32_t KeyId) { SendMsg(CS_BOX_OPEN, BoxId, 0, 0, 0, std::to_string(KeyId)); }
void TfrmMain::SendBoxSpin(uint16_t Param) { SendDefMsg(CS_BOX_SPIN, 0, Param, 0, 0); }
void TfrmMain::SendBoxTake(int32_t Recog, uint16_t Param) { SendDefMsg(CS_BOX_TAKE, Recog, Param, 0, 0); }
void TfrmMain::SendBoxRandom(int32_t Recog, uint16_t Param, uint16_t Tag) {
  SendDefMsg(CS_BOX_RANDOM, Recog, Param, Tag, 0);
}

// Hero and pet keys, door, NPC and ranking requests sent from input.

void TfrmMain::SendCallHero() { SendDefMsg(CS_CALL_HERO, 0, 0, 0, 0); }
void TfrmMain::SendHeroState() { SendDefMsg(CS_HERO_STATE, 0, 0, 0, 0); }
void TfrmMain::SendHeroTarget(int32_t ActorId, int32_t X, int32_t Y) {
  SendAtCell(*this, CS_HERO_TARGET, ActorId, X, Y);
}
// Names a cell but no actor, so Recog is 0; SendHeroTarget is the form that carries an actor id
// with the cell.
void TfrmMain::SendHeroGuard(int32_t X, int32_t Y) { SendDefMsg(CS_HERO_GUARD, 0, Low(X), Low(Y), 0); }
void TfrmMain::SendHeroGoteth() { SendDefMsg(CS_HERO_GOTETH, 0, 0, 0, 0); }
void TfrmMain::SendHeroHalfMoon(int32_t Value) { SendDefMsg(CS_HERO_HALF_MOON, Value, 0, 0, 0); }
void TfrmMain::SendHeroAutoDefence(int32_t Value) { SendDefMsg(CS_HERO_AUTO_DEFENCE, Value, 0, 0, 0); }
void TfrmMain::SendPetLockTarget(int32_t ActorId, int32_t X, int32_t Y) {
  SendAtCell(*this, CS_PET_LOCK_TARGET, ActorId, X, Y);
}
void TfrmMain::SendViewPlayer(int32_t ActorId, int32_t X, int32_t Y) {
  SendAtCell(*this, CS_VIEW_PLAYER, ActorId, X, Y);
}
void TfrmMain::SendViewStall(int32_t ActorId, int32_t X, int32_t Y) {
  SendAtCell(*this, CS_VIEW_STALL, ActorId, X, Y);
}
void TfrmMain::SendNpcClick(int32_t NpcId) { SendDefMsg(CS_NPC_CLICK, NpcId, 0, 0, 0); }
void TfrmMain::SendClickRace150(int32_t ActorId, int32_t X, int32_t Y) {
  SendAtCell(*this, CS_CLICK_RACE150, ActorId, X, Y);
}
void TfrmMain::SendNoticeOk(uint16_t HalfWidth, uint16_t HalfHeight) {
  SendDefMsg(CS_NOTICE_OK, 0, HalfWidth, HalfHeight, 0);
}
void TfrmMain::SendDoorOpen(int32_t DoorId, int32_t X, int32_t Y) {
  SendAtCell(*this, CS_DOOR_OPEN, DoorId, X, Y);
}
void TfrmMain::SendBagContents() { SendDefMsg(CS_BAG_CONTENTS, 0, 0, 0, 0); }
