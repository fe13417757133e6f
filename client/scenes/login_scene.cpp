/*
 * Paints the login background and door, and runs the account forms by showing, checking and
 * reading edits that the scene owns. Form changes go through ShowForm, which empties the edits, so
 * callers fill them in afterwards. The submit methods check the texts, hand them to Requests and
 * overwrite their password copies; with Requests null nothing is sent and no box appears.
 * StartDoorAnimation hides the forms, after which PaintScene steps the door, starts the screen
 * fade and switches to character selection. Forms must be filled in before AttachEdits hangs the
 * edits on its windows.
 */
#include "client/scenes/login_scene.h"

#include <cstring>

#include "client/engine/image_library.h"
#include "client/engine/sound_list.h"
#include "client/scenes/draw_screen.h"
#include "client/scenes/login_scene_pictures.h"
#include "client/scenes/pregame_requests.h"
#include "client/state/library_table.h"
#include "client/state/screen_globals.h"
#include "client/widgets/d_edit.h"
#include "platform/clock/clock.h"
#include "platform/text/text.h"
#include "shared/delphi/ticks.h"

std::unique_ptr<TLoginScene> LoginScene;
// Both are written by UpdatePasswordStrength; the colour means something only while the text is
// not empty.
std::string PasswordStrengthText;
uint32_t PasswordStrengthColor = 0;

namespace {

// ShowForm puts this in the e-mail edit, and EditKeyPress compares against it before removing it,
// so both must use the same constant.
constexpr const char* kExampleEMail = "player@example.com";
constexpr const char* kPasswordRefusal = "密码长度必须大于 4位.";
constexpr const char* kConfirmRefusal = "二次输入的密码不一至！！！";
constexpr const char* kEMailRefusal = "邮箱格式不正确！！！";
constexpr const char* kMobilePhoneRefusal = "手机号码格式不正确！！！";
// With 18 frames there are 17 steps, so the door needs about 1.7 seconds or more to reach its last
// frame.
constexpr int kDoorStepMs = 100;
// Picture of door frame 0; frame 17 is therefore picture 227.
constexpr int kDoorPicture = 210;

// Tag, place relative to the surface centre, size, maximum length and mask of
// each edit, in TLoginEdit order.
struct TEditPlace {
  // Tag 11 belongs to the new-account window and 12 to the change-password window; ShowForm,
  // AttachEdits and EditKeyDown all group the edits by it.
  int32_t Tag, DX, DY, Width, Height, MaxLength;
  bool Masked;
};
// Rows are looked up by TLoginEdit value, so a new edit needs its row at the same position. The
// maximum lengths of the first eight rows match the capacities of the TAccountRecord fields they
// fill.
constexpr TEditPlace kEditPlaces[kLoginEditCount] = {
    {11, -177, -113, 114, 14, 10, false}, {11, -177, 6, 113, 14, 10, true},   {11, -177, 46, 113, 14, 10, true},
    {11, 69, -108, 114, 16, 20, false},   {11, 69, -50, 114, 16, 30, false},  {11, 69, -10, 114, 16, 13, false},
    {11, 69, 50, 162, 16, 20, false},     {11, 69, 70, 162, 16, 12, false},   {12, 20, -52, 139, 16, 10, false},
    {12, 20, -20, 139, 16, 10, true},     {12, 20, 12, 139, 16, 10, true},    {12, 20, 44, 139, 16, 10, true},
};


std::string Text(const TDEdit& E) { return E.GetText(); }

// Replaces the text without taking the focus.
void SetEditText(TDEdit& E, const std::string& Value) {
  E.Text = plat::text::GbkToUtf32(Value);
  E.EndAnchored = false;
  // The old indexes may lie beyond the end of a shorter text, so view, caret and selection are
  // reset with it.
  E.ViewStart = E.ViewEnd = E.Caret = 1;
  E.SelStart = E.SelEnd = -1;
}

// Overwrites a text that held a password before it is released.
void Wipe(std::string& S) {
  // Writing through volatile keeps the compiler from dropping the stores as dead, since the string
  // is cleared right after.
  volatile char* p = S.data();
  for (size_t i = 0; i < S.size(); ++i) p[i] = 0;
  S.clear();
}

// Zeroes the characters in place first, because assigning an empty text alone would leave them in
// the old storage.
void WipeEdit(TDEdit& E) {
  for (char32_t& c : E.Text) c = 0;
  SetEditText(E, {});
}

// Takes an unsigned char so that bytes from 128 up, as in GBK text, do not turn negative and count
// as blank.
bool IsBlank(unsigned char C) { return C <= ' '; }

std::string Trim(const std::string& S) {
  // Half-open range [b, e); a text of blanks alone ends with b equal to e and gives an empty
  // string.
  size_t b = 0, e = S.size();
  while (b < e && IsBlank(static_cast<unsigned char>(S[b]))) ++b;
  while (e > b && IsBlank(static_cast<unsigned char>(S[e - 1]))) --e;
  return S.substr(b, e - b);
}

std::string Lower(std::string S) {
  for (char& c : S)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return S;
}

// Trims the edit's text and writes it back.
std::string TrimEdit(TDEdit& E) {
  const std::string t = Trim(Text(E));
  // Unchanged text is not written back, because SetEditText would move the caret to the start.
  if (t != Text(E)) SetEditText(E, t);
  return t;
}

// Counts bytes of the string, not characters, so the minimum lengths checked below are byte
// counts.
int Length(const TDEdit& E) { return static_cast<int>(Text(E).size()); }

// Accepts null because the Forms pointers stay null until the login windows set them.
void Show(TDControl* C, bool On) {
  if (C) C->SetVisible(On);
}

// Empties a short string, its text bytes included.
template <size_t N>
void Clear(TShortString<N>& S) {
  // Setting Length alone would leave the old characters in a record that is copied as raw bytes.
  std::memset(S.Text, 0, N);
  S.Length = 0;
}

}  // namespace

// Refuses "/", the control bytes below 32 and 127; bytes from 128 up pass, so Chinese text is
// accepted.
bool CarriesFieldSeparator(std::string_view Text) {
  for (unsigned char c : Text)
    if (c == '/' || c < 32 || c == 127) return true;
  return false;
}

const char* const kFieldSeparatorRefusal = "帐号、密码和角色名不能包含 / 或制表符，请重新输入。";

int CheckEmailText(const std::string& Text) {
  // 1-based positions, 0 when absent.
  const auto pos = [&](char c) {
    const size_t p = Text.find(c);
    return p == std::string::npos ? size_t{0} : p + 1;
  };
  const size_t at = pos('@'), dot = pos('.');
  int result = 0;
  if (at <= 1) result |= 1;
  if (dot == Text.size() || dot == at + 1) result |= 2;
  return result;
}

// Takes size, length, mask and tag from the edit's row in kEditPlaces. Positions are left to
// PlaceEdits, since they depend on a parent window that is not known yet.
TLoginScene::TLoginScene() : TScene(kSceneLogin) {
  for (int i = 0; i < kLoginEditCount; ++i) {
    auto e = std::make_unique<TDEdit>();
    const TEditPlace& p = kEditPlaces[i];
    e->Name = "LoginEdit" + std::to_string(i);
    e->Tag = p.Tag;
    e->GWidth = p.Width;
    e->GHeight = p.Height;
    e->MaxLength = p.MaxLength;
    e->PasswordChar = p.Masked ? '*' : 0;
    e->Transparent = false;
    e->Color = 0x000000;
    e->Font.Color = 0xFFFFFF;
    e->EnableFocus = true;
    e->Visible = false;
    // The handlers capture this and are shared by all twelve edits; IndexOf turns Sender back into
    // a TLoginEdit value.
    e->OnKeyPress = [this](TDControl* Sender, char& Key) { EditKeyPress(Sender, Key); };
    e->OnKeyDown = [this](TDControl* Sender, uint16_t& Key, TShiftState Shift) { EditKeyDown(Sender, Key, Shift); };
    e->OnEnter = [this](TDControl*) { UpdatePasswordStrength(); };
    edits_[static_cast<size_t>(i)] = std::move(e);
  }
}

TLoginScene::~TLoginScene() {
  for (auto& e : edits_) {
    // FocusedControl is a plain pointer that outlives the scene, so it must not keep pointing at
    // an edit about to be destroyed.
    if (FocusedControl == e.get()) FocusedControl = nullptr;
    WipeEdit(*e);
  }
  Wipe(LoginPassword);
}

void TLoginScene::AttachEdits() {
  // The parent has to be set before PlaceEdits, which converts positions through it.
  for (auto& e : edits_) e->SetDParent(e->Tag == 12 ? Forms.DChgPw : Forms.DNewAccount);
  PlaceEdits();
}

void TLoginScene::PlaceEdits() {
  const int cx = GameScreenWidth / 2, cy = GameScreenHeight / 2;
  for (int i = 0; i < kLoginEditCount; ++i) {
    TDEdit& e = *edits_[static_cast<size_t>(i)];
    // Turns a screen position into one relative to the parent. With a width of 1024 the account
    // edit belongs at 512 - 177 = 335; in a window starting at 200 GLeft becomes 135. A moved
    // window or new screen size calls for another run, which ShowForm does when it opens an
    // account window.
    e.GLeft = cx + kEditPlaces[i].DX - e.ParentToScreenX(0);
    e.GTop = cy + kEditPlaces[i].DY - e.ParentToScreenY(0);
  }
}

// Resets the door and the login data and leaves the login form hidden until ShowForm or
// ShowLoginEdits shows it.
void TLoginScene::EnterScene() {
  DoorFrame = 0;
  DoorFrameCount = 18;
  LoginId.clear();
  Wipe(LoginPassword);
  DoorRunning = false;
  DoorFading = false;
  Show(Forms.DEdId, false);
  Show(Forms.DEdPasswd, false);
  Show(Forms.DLogIn, false);
  Show(Forms.DNewAccount, false);
}

void TLoginScene::LeaveScene() {
  Show(Forms.DEdId, false);
  Show(Forms.DEdPasswd, false);
  Show(Forms.DLogIn, false);
  // Also cuts off the door sound that StartDoorAnimation began, if it is still playing.
  StopAllSounds();
}

void TLoginScene::PaintScene(TDXTexture* Surface) {
  THGImages* chrSel2 = NamedLibrary(LibraryId::ChrSel2_16);
  // Centres a 1024-wide layout: x0 is 0 at width 1024 and 128 at width 1280. The other pictures
  // are placed from x0 and y0, so they move with the background.
  const int x0 = GameScreenWidth / 2 - 512;
  const int y0 = GameScreenHeight / 2 - ScreenSizeClass * 22 - 340;
  DrawPicture(Surface, chrSel2, 0, x0, y0, true);
  if (DoorRunning) {
    const uint32_t now = plat::clock::GetTickCount();
    // At most one frame is advanced per paint, so slow painting stretches the animation instead of
    // skipping frames.
    if (MoreThanElapsed(now, DoorTime, kDoorStepMs)) {
      DoorTime = now;
      ++DoorFrame;
    }
    if (DoorFrame >= DoorFrameCount - 1) {
      // Holds the last frame while the fade runs, so the picture index never passes the end of the
      // door pictures.
      DoorFrame = DoorFrameCount - 1;
      // Waits for a fade already in progress to finish; DoorFading then keeps later paints from
      // starting this one again.
      if (!FadeOutActive && !FadeInActive && !DoorFading) {
        FadeOutActive = true;
        FadeInActive = true;
        ScreenFadeValue = 29;
        DoorFading = true;
      }
    }
    DrawPicture(Surface, chrSel2, kDoorPicture + DoorFrame, x0 + 284, y0, true);
    // The falling phase may end between two drawn frames (the frame step
    // runs it more often than the scene is drawn): its end counts as well.
    if (DoorFading && (!FadeOutActive || ScreenFadeValue <= 1)) {
      DoorFading = false;
      if (THGImages* lib = NamedLibrary(LibraryId::Prguse_16)) lib->ClearCache();
      if (THGImages* lib = NamedLibrary(LibraryId::ChrSel_16)) lib->ClearCache();
      // The door state is settled before SwitchScene, so a later paint of this scene cannot
      // request the switch again.
      DoorRunning = false;
      if (DrawScreen) DrawScreen->SwitchScene(kSceneSelectChr);
      // The current scene has changed, so the remaining picture of this one is not drawn.
      return;
    }
  }
  DrawPicture(Surface, NamedLibrary(LibraryId::ui), 2018, x0 + 630, y0 + 60, true);
}

void TLoginScene::ShowForm(int Kind) {
  // No owned edit has tag 10 or -1, so kinds 0 and 4 hide all twelve. The login form uses the
  // separate edits in Forms.
  const int tag = Kind == 0 ? 10 : (Kind == 1 || Kind == 2) ? 11 : Kind == 3 ? 12 : -1;
  for (auto& e : edits_) {
    e->SetVisible(e->Tag == tag);
    // Every switch empties all twelve edits, hidden ones included, so no password stays behind in
    // a closed form.
    WipeEdit(*e);
    if (!e->Visible && FocusedControl == e.get()) FocusedControl = nullptr;
  }
  switch (Kind) {
    case 0:
      Show(Forms.DNewAccount, false);
      Show(Forms.DChgPw, false);
      Show(Forms.DEdId, true);
      Show(Forms.DEdPasswd, true);
      Show(Forms.DLogIn, true);
      if (Forms.DEdId && Forms.DEdId->Visible) Forms.DEdId->SetFocus();
      break;
    case 1:
    case 2: {
      // UpdateMode must be set before this call: an existing account's id cannot be edited, and
      // the focus below then goes to the confirmation edit.
      Edit(leAccount).Enabled = !UpdateMode;
      Show(Forms.DNewAccount, true);
      Show(Forms.DChgPw, false);
      Show(Forms.DEdId, false);
      Show(Forms.DEdPasswd, false);
      Show(Forms.DLogIn, false);
      SetEditText(Edit(leEMail), kExampleEMail);
      EMailExample = true;
      PlaceEdits();
      if (Edit(leAccount).Visible && Edit(leAccount).Enabled)
        Edit(leAccount).SetFocus();
      else if (Edit(leConfirm).Visible && Edit(leConfirm).Enabled)
        Edit(leConfirm).SetFocus();
      break;
    }
    case 3:
      Show(Forms.DNewAccount, false);
      Show(Forms.DChgPw, true);
      Show(Forms.DEdId, false);
      Show(Forms.DEdPasswd, false);
      Show(Forms.DLogIn, false);
      PlaceEdits();
      FocusIfShown(leChgAccount);
      break;
    case 4:
      Show(Forms.DNewAccount, false);
      Show(Forms.DChgPw, false);
      Show(Forms.DEdId, false);
      Show(Forms.DEdPasswd, false);
      Show(Forms.DLogIn, false);
      break;
    default:
      break;
  }
}

// Brings back the two edits that SubmitLogin emptied and hid. LoginId is put in only when the id
// edit is empty, so newly typed text is kept.
void TLoginScene::ShowLoginEdits() {
  Show(Forms.DEdId, true);
  Show(Forms.DEdPasswd, true);
  // The account of the refused login stays; the password is typed again.
  if (Forms.DEdId && Forms.DEdId->Text.empty()) SetEditText(*Forms.DEdId, LoginId);
  if (Forms.DEdId) Forms.DEdId->SetFocus();
}

void TLoginScene::SubmitLogin() {
  if (!Forms.DEdId || !Forms.DEdPasswd) return;
  // Only the id is lower-cased; the password goes out exactly as typed.
  std::string id = Lower(Text(*Forms.DEdId));
  std::string password = Text(*Forms.DEdPasswd);
  if (!id.empty() && !password.empty()) {
    if (!FieldsClean({&id, &password})) {
      Wipe(password);
      Forms.DEdId->SetFocus();
      return;
    }
    LoginId = id;
    if (Requests) Requests->SendLogin(LoginId, std::move(password));
    // Covers a null Requests, and any characters left in the string after the move.
    Wipe(password);
    WipeEdit(*Forms.DEdId);
    WipeEdit(*Forms.DEdPasswd);
    Forms.DEdId->SetVisible(false);
    Forms.DEdPasswd->SetVisible(false);
    // Hidden edits must not keep the keyboard focus.
    if (FocusedControl == Forms.DEdId || FocusedControl == Forms.DEdPasswd) FocusedControl = nullptr;
  } else {
    Wipe(password);
    if (Forms.DEdId->Visible && id.empty()) Forms.DEdId->SetFocus();
  }
}

void TLoginScene::OpenNewAccount() {
  UpdateMode = false;
  NewAccountNote.clear();
  ShowForm(1);
}

void TLoginScene::LoadAccountInfo(const TAccountRecord& Record) {
  StoredAccount = Record;
  UpdateMode = true;
  OpenUpdateAccount(true);
  NewAccountNote = "(请填写帐号相关信息。)";
}

// With Update false this reopens the new-account form after a request, with the texts kept in
// StoredAccount and the id from NewAccountId. The confirmation edit stays empty, so the password
// has to be repeated before ValidateNewAccount passes.
void TLoginScene::OpenUpdateAccount(bool Update) {
  UpdateMode = Update;
  // Reads UpdateMode and empties the edits, so it has to stand between the assignment above and
  // the texts below.
  ShowForm(2);
  SetEditText(Edit(leAccount), Update ? StoredAccount.Account.Str() : NewAccountId);
  SetEditText(Edit(lePassword), StoredAccount.Password.Str());
  SetEditText(Edit(leFullName), StoredAccount.UserName.Str());
  SetEditText(Edit(leMobilePhone), StoredAccount.MobilePhone.Str());
  SetEditText(Edit(leEMail), StoredAccount.EMail.Str());
  // ShowForm marked the edit as holding the example; the stored address must not be replaced by
  // the first key.
  EMailExample = false;
  SetEditText(Edit(leQuestion), StoredAccount.Quiz.Str());
  SetEditText(Edit(leAnswer), StoredAccount.Answer.Str());
}

void TLoginScene::SubmitNewAccount() {
  if (!ValidateNewAccount()) return;
  std::string account = Lower(Text(Edit(leAccount)));
  std::string password = Text(Edit(lePassword));
  if (!FieldsClean({&account, &password})) {
    Wipe(password);
    Edit(leAccount).SetFocus();
    return;
  }
  // Value-initialised because the whole record is sent as bytes and nothing below fills the two
  // reserved texts.
  TAccountRecord record{};
  record.Account.Assign(account);
  record.Password.Assign(password);
  record.UserName.Assign(Text(Edit(leFullName)));
  record.MobilePhone.Assign(Text(Edit(leMobilePhone)));
  record.EMail.Assign(Trim(Text(Edit(leEMail))));
  record.Quiz.Assign(Text(Edit(leQuestion)));
  record.Answer.Assign(Trim(Text(Edit(leAnswer))));
  Wipe(password);
  // Kept as typed, while the record carries the lower-cased id.
  NewAccountId = Text(Edit(leAccount));
  StoredAccount = record;
  // The remaining fields stay for OpenUpdateAccount to show again; id and password are not kept
  // here.
  Clear(StoredAccount.Account);
  Clear(StoredAccount.Password);
  uint8_t bytes[sizeof(TAccountRecord)];
  std::memcpy(bytes, &record, sizeof bytes);
  if (Requests) {
    if (UpdateMode)
      Requests->SendUpdateAccount(bytes);
    else
      Requests->SendNewAccount(bytes);
  }
  volatile uint8_t* p = bytes;
  for (size_t i = 0; i < sizeof bytes; ++i) p[i] = 0;
  Clear(record.Password);
  // Must come before CloseNewAccount, which does nothing while UpdateMode is set.
  UpdateMode = false;
  CloseNewAccount();
}

// During an account update the window stays open, so Escape has no effect there.
void TLoginScene::CloseNewAccount() {
  if (!UpdateMode) ShowForm(0);
}

void TLoginScene::SubmitChangePassword() {
  // Compared before any copies are made, so this early return has nothing to overwrite.
  if (Text(Edit(leChgNewPassword)) != Text(Edit(leChgConfirm))) {
    MessageBox("两次输入的新密码不一致，请重新输入。", kBoxOk);
    Edit(leChgNewPassword).SetFocus();
    return;
  }
  std::string account = Text(Edit(leChgAccount));
  std::string old = Text(Edit(leChgOldPassword));
  std::string changed = Text(Edit(leChgNewPassword));
  if (!FieldsClean({&account, &old, &changed})) {
    Wipe(old);
    Wipe(changed);
    Edit(leChgAccount).SetFocus();
    return;
  }
  if (Requests) Requests->SendChangePassword(account, std::move(old), std::move(changed));
  // Needed when Requests is null, as the strings were then not moved.
  Wipe(old);
  Wipe(changed);
  ShowForm(0);
}

// Relies on EnterScene having set DoorFrame to 0, since it does not rewind the frame itself.
// DoorTime starts now, so frame 0 lasts a full step.
void TLoginScene::StartDoorAnimation() {
  DoorRunning = true;
  DoorFading = false;
  DoorTime = plat::clock::GetTickCount();
  HideLoginForms();
  PlaySoundByIndex(100);
}

bool TLoginScene::CheckNewAccountId() {
  // Trimming comes first, so "  ab " counts as 2 and is refused.
  if (TrimEdit(Edit(leAccount)).size() >= 4) return true;
  Refuse(leAccount, "你的ID必须至少有4个字符且不能有空格。再输入一遍吧。");
  return false;
}

bool TLoginScene::ValidateNewAccount() {
  // Trimmed before the rules are built, so their lengths do not count surrounding blanks.
  TrimEdit(Edit(leAccount));
  TrimEdit(Edit(leQuestion));
  TrimEdit(Edit(leFullName));
  if (!CheckNewAccountId()) return false;
  // The refusal names the field and what it lacks; what was typed stays.
  struct TRule {
    TLoginEdit Edit;
    bool Ok;
    const char* Refusal;
  };
  const std::string email = Text(Edit(leEMail));
  // All conditions are evaluated here, but only the first failing row is reported, so the row
  // order decides which refusal the player sees.
  const TRule rules[] = {
      {lePassword, Length(Edit(lePassword)) >= 4, kPasswordRefusal},
      {leConfirm, Text(Edit(leConfirm)) == Text(Edit(lePassword)), kConfirmRefusal},
      {leFullName, Length(Edit(leFullName)) >= 2, "真实姓名至少要有2个字符！！！"},
      {leQuestion, Length(Edit(leQuestion)) >= 1, "请输入密码提示问题！！！"},
      {leAnswer, Length(Edit(leAnswer)) >= 1, "请输入问题答案！！！"},
      {leMobilePhone, Length(Edit(leMobilePhone)) >= 11, kMobilePhoneRefusal},
      {leEMail, email.size() >= 6 && CheckEmailText(email) == 0, kEMailRefusal},
  };
  for (const TRule& r : rules) {
    if (!r.Ok) {
      Refuse(r.Edit, r.Refusal);
      return false;
    }
  }
  return true;
}

void TLoginScene::EditKeyPress(TDControl* Sender, char& Key) {
  const int i = IndexOf(Sender);
  if (i < 0) return;
  // Setting Key to 0 swallows the character. The confirmation edit needs no filter, as it must
  // equal the filtered password.
  if ((i == lePassword || i == leChgNewPassword || i == leChgConfirm) && (Key == '~' || Key == '\'' || Key == ' ')) {
    Key = 0;
    return;
  }
  const auto typed = static_cast<unsigned char>(Key);
  // Only Backspace and printable keys remove the example; Enter leaves it in place. The comparison
  // below spares a text that has changed in the meantime.
  if (i == leEMail && EMailExample && (typed == 8 || typed >= 32)) {
    EMailExample = false;
    if (Text(Edit(leEMail)) == kExampleEMail) SetEditText(Edit(leEMail), {});
  }
  if (Key != 13) return;
  Key = 0;
  TDEdit& e = *edits_[static_cast<size_t>(i)];
  // Enter checks the field before moving on, with the same refusals as ValidateNewAccount. That
  // method still checks everything, because Tab and the mouse can skip this step.
  switch (i) {
    case leAccount:
      if (!CheckNewAccountId()) return;
      break;
    case lePassword:
      if (Length(e) < 4) return Refuse(lePassword, kPasswordRefusal);
      break;
    case leConfirm:
      if (Text(e) != Text(Edit(lePassword))) return Refuse(leConfirm, kConfirmRefusal);
      break;
    case leEMail:
      if (CheckEmailText(Text(e)) != 0) return Refuse(leEMail, kEMailRefusal);
      break;
    case leMobilePhone:
      if (Length(e) <= 10) return Refuse(leMobilePhone, kMobilePhoneRefusal);
      break;
    case leFullName:
    case leQuestion:
    case leAnswer:
      if (TrimEdit(e).empty()) return Refuse(static_cast<TLoginEdit>(i), "");
      break;
    default:
      break;
  }
  // An empty edit keeps the focus; for the change-password edits this is the only check on Enter.
  if (Text(e).empty()) return;
  TLoginEdit next = leAccount;
  // The last edit of each window leads back to its first, skipping a disabled account id.
  // Elsewhere i + 1 works because the enum keeps each window's edits together.
  switch (i) {
    case leAnswer:
      if (Edit(leAccount).Enabled)
        next = leAccount;
      else if (Edit(lePassword).Enabled)
        next = lePassword;
      else
        return;
      break;
    case leChgConfirm:
      next = leChgAccount;
      break;
    default:
      next = static_cast<TLoginEdit>(i + 1);
      break;
  }
  Edit(next).SetFocus();
}

void TLoginScene::EditKeyDown(TDControl* Sender, uint16_t& Key, TShiftState Shift) {
  const int i = IndexOf(Sender);
  if (i >= 0 && Key == plat::app::VK_ESCAPE) {
    // Escape is the cancel button of the account windows.
    Key = 0;
    if (Sender->Tag == kEditPlaces[leChgAccount].Tag)
      ShowLoginForm();
    else if (Sender->Tag == kEditPlaces[leAccount].Tag)
      CloseNewAccount();
    return;
  }
  if (i < 0 || Key != plat::app::VK_TAB) return;
  Key = 0;
  // Going back one is done by adding 11 modulo 12, which avoids a negative index: from 3, (3 + 11)
  // % 12 is 2.
  const int step = (Shift & plat::app::ssShift) ? kLoginEditCount - 1 : 1;
  // Passes over edits of the other window: Tab from leAnswer (7) skips 8 to 11 and reaches 0.
  // Coming back to i ends the search with the focus unchanged.
  for (int n = (i + step) % kLoginEditCount; n != i; n = (n + step) % kLoginEditCount) {
    TDEdit& e = Edit(static_cast<TLoginEdit>(n));
    if (e.Tag == Sender->Tag && e.Visible && e.Enabled) {
      e.SetFocus();
      return;
    }
  }
}

// Counts the kinds of characters used: "abc1" has two kinds and rates medium, "abc1#" has three
// and rates strong. It runs when an edit gains the focus, not on each key.
void TLoginScene::UpdatePasswordStrength() {
  const std::string raw = Text(Edit(lePassword));
  const std::string trimmed = Trim(raw);
  uint8_t d = 0, l = 0, u = 0;
  for (unsigned char c : trimmed) {
    if (c >= '0' && c <= '9') ++d;
    if (c >= 'a' && c <= 'z') ++l;
    if (c >= 'A' && c <= 'Z') ++u;
  }
  // Whatever is not a digit or an ASCII letter counts as other, including the bytes of Chinese
  // characters.
  const uint8_t other = static_cast<uint8_t>(static_cast<uint8_t>(raw.size()) - d - l - u);
  const int strength = (d > 0) + (l > 0) + (u > 0) + (other > 0);
  PasswordScaleLines = {"弱    中     强"};
  PasswordStrengthText.clear();
  switch (strength) {
    case 1:
      PasswordStrengthText = "弱";
      PasswordStrengthColor = 0x00FF00;
      break;
    case 2:
      PasswordStrengthText = "      中";
      PasswordStrengthColor = 0x00FFFF;
      break;
    case 3:
    case 4:
      PasswordStrengthText = "             强";
      PasswordStrengthColor = 0xFF0000;
      break;
    default:
      break;
  }
}

void TLoginScene::Refuse(TLoginEdit E, const char* Text) {
  // Null or empty text skips the box, leaving just the beep and the focus, as EditKeyPress uses
  // for blank fields.
  if (Text && *Text) MessageBox(Text, kBoxOk);
  if (Requests) Requests->Beep();
  Edit(E).SetFocus();
}

// Takes pointers so that passwords are not copied. It stops at the first refused text; the caller
// sets the focus and overwrites its own copies.
bool TLoginScene::FieldsClean(std::initializer_list<const std::string*> Texts) {
  for (const std::string* t : Texts) {
    if (CarriesFieldSeparator(*t)) {
      MessageBox(kFieldSeparatorRefusal, kBoxOk);
      if (Requests) Requests->Beep();
      return false;
    }
  }
  return true;
}

int TLoginScene::MessageBox(const std::string& Text, int Buttons) {
  // Gives 0 when there is no Requests to show the box.
  return Requests ? Requests->RunMessageBox(Text, Buttons) : 0;
}

void TLoginScene::FocusIfShown(TLoginEdit E) {
  if (Edit(E).Visible) Edit(E).SetFocus();
}

int TLoginScene::IndexOf(const TDControl* Sender) const {
  for (int i = 0; i < kLoginEditCount; ++i)
    if (edits_[static_cast<size_t>(i)].get() == Sender) return i;
  // Callers test for -1 before using the result as an index.
  return -1;
}
