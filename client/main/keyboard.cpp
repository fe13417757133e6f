// Keys of the main window: the layout editor's nudges, screenshots, the
// full-screen switch, the game keys and hot keys, magic keys, typed
// characters, the twelve actions and the assistant window.

#include <algorithm>
#include <string>

#include "client/main/action_pipeline.h"
#include "client/main/client_idents.h"
#include "client/main/hot_key_table.h"
#include "client/main/input_bindings.h"
#include "client/main/main_services_input.h"
#include "client/main/server_idents.h"
#include "client/main/main_window.h"
#include "client/main/mouse_input.h"
#include "client/state/assistant_options.h"
#include "client/state/client_globals.h"
#include "client/state/friend_lists.h"
#include "client/state/server_config.h"
#include "client/widgets/d_control.h"
#include "client/widgets/d_win_manager.h"
#include "client/widgets/d_window.h"
#include "client/widgets/layout_editor.h"
#include "client/world/actor.h"
#include "client/world/actor_host.h"
#include "client/world/play_scene.h"
#include "shared/delphi/ticks.h"

using plat::app::ShiftState;
using plat::app::ssAlt;
using plat::app::ssCtrl;
using plat::app::ssShift;

namespace {

// Turns key presses and typed characters into game commands. FormKeyDown offers a press in a fixed
// order to the action shortcuts, the layout editor, the screenshot and full-screen keys, the
// widgets, the login window and at last the game keys, and many steps end the chain. Magic keys
// are just noted in PendingMagicKey, and ProcessMagicKey casts them later. FormKeyPress handles
// characters: it opens the chat edit or uses a belt item. EditTyping and ModalShown keep game
// commands away from keys that belong to an edit or a modal window. Server messages reach the
// password prompt through the bindings at the end.
constexpr uint32_t kCombatMs = 10000;
constexpr uint32_t kCallHeroMs = 10;
// A second call of the hero within 10 ms is dropped.
constexpr uint16_t kShortcutShift = 0x2000, kShortcutCtrl = 0x4000, kShortcutAlt = 0x8000;

bool IsF1ToF8(uint16_t Key) { return Key >= 112 && Key <= 119; }

// The actor under the mouse when it is still in the scene.
TActor* ValidFocus() { return FocusActor && PlayScene && PlayScene->IsValidActor(FocusActor) ? FocusActor : nullptr; }

// The actor under the mouse for the hero and pet commands.
TActor* ActorUnderMouse() {
  if (!PlayScene) return nullptr;
  int count = 0;
  return PlayScene->GetAttackFocusCharacter(MouseX, MouseY, false, count, 0);
}

// An edit or memo (the chat line or one of a window) is shown and has the
// focus: the keys are its own, no game key or hot key acts on them.
bool EditTyping() {
  const TDControl* f = FocusedControl;
  return f && (f->ClassTag == "TDEdit" || f->ClassTag == "TDMemo") && f->Showing();
}

// A modal window (a message box, a prompt) is shown: the keys are its own.
bool ModalShown() { return ModalWindow && ModalWindow->Visible; }

bool HeroOutAndAlive() { return HeroActor && !HeroActor->Dead; }

// Packs key and modifiers into one number that can be compared with ActionShortcut: Ctrl+F1 is
// 0x4000 | 112 = 0x4070.
uint16_t ShortcutOf(uint16_t Key, ShiftState Shift) {
  uint16_t s = Key;
  if (Shift & ssShift) s |= kShortcutShift;
  if (Shift & ssCtrl) s |= kShortcutCtrl;
  if (Shift & ssAlt) s |= kShortcutAlt;
  return s;
}

}  // namespace

// Leaving needs 10 s since the last blow taken, the last spell attack and the last attack, all
// three. A dead player may leave at once. A refusal is shown in the chat, so callers need no
// message of their own.
bool TfrmMain::LeaveGameAllowed() {
  const bool quiet = MoreThanElapsed(LastStruckTick, kCombatMs) && MoreThanElapsed(LastSpellAttackTick, kCombatMs) &&
                     MoreThanElapsed(LastAttackTick, kCombatMs);
  if (quiet || (PlayerActor && PlayerActor->Dead)) return true;
  if (Services.Overlay) Services.Overlay->AddChatLine("你不能在战斗状态结束游戏.", 0xFFFF, 0xFF);
  return false;
}

// Key is a reference, and setting it to 0 marks the press as used up. The order of the steps
// matters, since an earlier one can keep the press from those below.
void TfrmMain::FormKeyDown(uint16_t& Key, ShiftState Shift) {
  using namespace plat::app;
  IInputServices* in = Services.Input;
  // The chat edit's skip covers the character of the key that said the
  // line; a key that has none (Alt+Enter) leaves nothing for a later key.
  if (in) in->ClearChatEditSkipEnter();
  if (FirstActivationPending) return;
  // The press is not used up by the logo and goes on through the steps below.
  if (in && in->LogoVisible()) in->ClickLogo();
  // Taken before the widgets see the key: an Enter may close the edit.
  const bool typing = EditTyping();
  // The twelve actions' shortcuts.
  if (Key != 0 && !typing && !ModalShown()) {
    const uint16_t shortcut = ShortcutOf(Key, Shift);
    for (int i = 0; i < kHotKeyActionCount; ++i) {
      // A shortcut of 0 means none is set. The whole number must match, so an action on F1 does
      // not fire for Ctrl+F1. The first enabled match wins and the press ends there.
      if (ActionShortcut[i] == 0 || ActionShortcut[i] != shortcut || !ActionEnabled[i]) continue;
      ActCallHeroKeyExecute(static_cast<THotKeyAction>(i));
      Key = 0;
      return;
    }
  }
  // Ctrl with an arrow moves the selected control by one and Shift resizes it; with both held,
  // Ctrl wins. The press is not used up here.
  if (LayoutEditor && LayoutEditor->Form().Window().Visible() && LayoutSelectedControl) {
    TDControl* w = LayoutSelectedControl;
    const int step = Key == VK_LEFT || Key == VK_UP ? -1 : Key == VK_RIGHT || Key == VK_DOWN ? 1 : 0;
    const bool horizontal = Key == VK_LEFT || Key == VK_RIGHT;
    if (step != 0 && (Shift & ssCtrl)) {
      (horizontal ? w->GLeft : w->GTop) += step;
      LayoutEditor->ShowControlProperties(w);
    } else if (step != 0 && (Shift & ssShift)) {
      (horizontal ? w->GWidth : w->GHeight) += step;
      LayoutEditor->ShowControlProperties(w);
    }
  }
  if (Key == VK_PAUSE && !typing) {
    SaveScreenshot();
    Key = 0;
    return;
  }
  if (Key == VK_RETURN && (Shift & ssAlt) && !typing) {
    if (Services.World) Services.World->ResetDrawnMapRect();
    SetFullScreen(!FullScreenMode);
    return;
  }
  // The widgets see the key even while an edit has the focus, because the edit gets its keys this
  // way. The check below then stops the game keys.
  if (WinManager && WinManager->KeyDown(Key, Shift)) return;
  if (typing) return;
  // A press beside the login edits took their focus: Enter still logs in.
  if (Key == VK_RETURN && in && in->LoginWindowVisible() && !ModalShown()) {
    in->LoginEnter();
    Key = 0;
    return;
  }
  // Everything from here on needs a player and the play scene; the cases below use PlayerActor
  // without testing it again.
  if (!PlayerActor || !Services.Overlay || !Services.Overlay->PlaySceneCurrent()) return;

  if (IsF1ToF8(Key) && !(Shift & (ssAlt | ssShift))) {
    // Casting by hand ends automatic casting, and the assistant's check box is cleared to match.
    if (DCheckVyrAutoMagic) {
      DCheckVyrAutoMagic = false;
      if (in) in->UncheckAutoMagic();
      if (Services.Overlay) Services.Overlay->AddChatLine("自动练功结束！", 0x8000, 0xFFFFFF);
    }
    const int32_t interval = ApplySpeedPercent(MagicIntervalBase + MagicDelayExtra, SpeedPercent);
    // Ctrl shifts the code down by 100, so F1 to F8 stay 112 to 119 and Ctrl+F1 to Ctrl+F8 become
    // 12 to 19. A press before the spell interval is over is swallowed, not kept for later.
    if (MoreThanElapsed(LastSpellTick, static_cast<uint32_t>(interval)))
      PendingMagicKey = static_cast<uint16_t>((Shift & ssCtrl) ? Key - 100 : Key);
    Key = 0;
    return;
  }

  // The loop does not stop at a match, so several rows may act on one press. A row that asks for
  // neither Ctrl nor Alt also runs while they are held.
  for (const TGameKeyRow& row : kGameKeys) {
    if (row.Key != Key) continue;
    if ((row.Modifier == TKeyModifier::Ctrl && !(Shift & ssCtrl)) ||
        (row.Modifier == TKeyModifier::Alt && !(Shift & ssAlt)))
      continue;
    TActor* focus = ValidFocus();
    switch (row.Effect) {
      case TGameKeyEffect::MiniMap:
        if (in) in->ToggleMiniMap();
        break;
      case TGameKeyEffect::Rest:
        SendSay("@Rest");
        break;
      case TGameKeyEffect::GroupAdd:
        // Without a group the first member is taken in by creating one; after that, members are
        // added.
        if (focus && GroupMembers.empty()) SendCreateGroup(focus->Name);
        else if (focus) SendAddGroupMember(focus->Name);
        break;
      case TGameKeyEffect::Shop:
        if (in && in->ShopVisible()) in->HideShop();
        else if (in) in->ShopButtonClick();
        break;
      case TGameKeyEffect::HeroAttackMode:
        if (HeroOutAndAlive()) SendHeroAttackMode();
        break;
      case TGameKeyEffect::HeroState:
        SendHeroState();
        break;
      case TGameKeyEffect::GroupRemove:
        if (focus) SendDelGroupMember(focus->Name);
        break;
      case TGameKeyEffect::PetDeath:
        SendPetDeath();
        break;
      case TGameKeyEffect::Horse:
        SendSay(PlayerActor->Mount >= 50 ? "@下马" : "@骑马");
        break;
      case TGameKeyEffect::AttackMode:
        SendSay("@AttackMode");
        break;
      case TGameKeyEffect::HeroGuard:
        SendHeroGuard(MouseCellX, MouseCellY);
        break;
      case TGameKeyEffect::ExitGame:
        if (LeaveGameAllowed()) ExitGame();
        break;
      case TGameKeyEffect::ArrangeBag:
        if (in) in->ArrangeBag();
        break;
      case TGameKeyEffect::HeroJointSkill:
        // Returns from the whole handler, so a mounted player's press reaches no later row and no
        // chat scrolling.
        if (PlayerActor->Mount >= 50) return;
        UseMagic(5000, 5000, nullptr);
        break;
      case TGameKeyEffect::BlackList:
        // Applies to named actors of race 0 and works as a switch: a listed name is removed,
        // another is added.
        if (focus && focus->Race == 0 && !focus->Name.empty()) {
          const std::string name = focus->Name;
          const auto it = std::find(BlackList.begin(), BlackList.end(), name);
          std::string line;
          if (IsBlackListed(name)) {
            // Erasing end() is undefined, so the iterator is checked even though IsBlackListed has
            // said yes.
            if (it != BlackList.end()) BlackList.erase(it);
            line = "您已经将" + name + "从黑名单中清除";
          } else {
            BlackList.push_back(name);
            line = "您已经将" + name + "放入黑名单";
          }
          if (Services.Overlay) Services.Overlay->AddChatLine(line, 0x8000, 0xFFFFFF);
        }
        break;
      case TGameKeyEffect::HeroTarget:
        ActCallHeroKeyExecute(THotKeyAction::ActHeroAttackTargetKey);
        break;
      case TGameKeyEffect::Logout:
        if (LeaveGameAllowed()) LogoutToSelectChr();
        break;
      case TGameKeyEffect::StopAutoPlay:
        if (in) {
          in->AutoPlaySetActive(false);
          in->AutoPlayClearTasks();
        }
        break;
      case TGameKeyEffect::BagWindow:
        if (in) in->ToggleBagWindow();
        break;
      case TGameKeyEffect::StateWindow:
        if (in) in->ToggleStateWindow(0, 0);
        // With Key at 0, the remaining rows and the scroll keys below no longer match this press.
        if (!FullScreenMode) Key = 0;
        break;
      case TGameKeyEffect::StateWindowPage3:
        if (in) in->ToggleStateWindow(3, 0);
        break;
      case TGameKeyEffect::Assistant:
        OpenVyrAssistant();
        break;
      case TGameKeyEffect::Pickup:
        // Without input services the chat edit counts as hidden; the two action checks still
        // apply.
        if (!(in && in->ChatEditVisible()) && CanActNow() && CanSendAction()) SendPickup();
        break;
    }
  }

  if (!in) return;
  switch (Key) {
    // Page keys scroll by the number of visible lines and arrows by one; negative values go with
    // the up keys.
    case VK_PRIOR: in->ScrollChatBoard(-ChatVisibleLines); break;
    case VK_NEXT: in->ScrollChatBoard(ChatVisibleLines); break;
    case VK_UP: in->ScrollChatBoard(-1); break;
    case VK_DOWN: in->ScrollChatBoard(1); break;
    default: break;
  }
}

void TfrmMain::FormKeyUp(uint16_t& Key, ShiftState /*Shift*/) {
  (void)Key;  // no key-up reaction of the game
}

// Home gives true at any time, Tab only with a player in the game or the login window open.
bool TfrmMain::CMDialogKey(uint16_t Key) {
  IInputServices* in = Services.Input;
  const bool inGameOrLogin = PlayerActor || (in && in->LoginWindowVisible());
  return Key == plat::app::VK_HOME || (inGameOrLogin && Key == plat::app::VK_TAB);
}

void TfrmMain::FormKeyPress(char& Key) {
  // Read before the widgets get the character, since an Enter may close the edit and would then
  // count as a game key and open the chat again.
  const bool typing = EditTyping();
  if (WinManager && WinManager->KeyPress(Key)) return;
  if (typing) return;
  IInputServices* in = Services.Input;
  if (!Services.Overlay || !Services.Overlay->PlaySceneCurrent() || !in || in->ChatEditVisible()) return;
  const char c = Key;
  if (c == '\r' || c == ' ') {
    // The skip mark stands for the Enter that has just sent a chat line, whose character must not
    // reopen the edit. FormKeyDown clears it at the next press.
    if (in->AssistantVisible() || in->ChatEditSkipsEnter()) {
      in->ClearChatEditSkipEnter();
    } else {
      in->OpenChatEdit(in->GuildChatMode() ? "!~" : "");
    }
  } else if ((c == '!' || c == '/' || c == '@') && !in->AssistantVisible()) {
    std::string text(1, c);
    // A whisper target of at least 3 bytes is filled in: for "Abc" the edit opens with "/Abc ".
    if (c == '/' && WhisperTarget.size() >= 3) text += WhisperTarget + " ";
    in->OpenChatEdit(text);
  } else if (c >= '1' && c <= '6') {
    // '1' to '6' become bag indexes 0 to 5, the belt slots.
    EatItem(c - '1');
  }
  Key = 0;
}

// Casts the key noted by FormKeyDown at the present mouse position, not the one at the time of the
// press. Codes outside both ranges are ignored.
void TfrmMain::ProcessMagicKey() {
  const uint16_t code = PendingMagicKey;
  if (!PlayerActor || !((code >= 12 && code <= 19) || (code >= 112 && code <= 119))) return;
  if (PlayerActor->Mount >= 50) return;
  // Plain keys 112 to 119 give '1' to '8', and the Ctrl codes 12 to 19 give 'E' to 'L';
  // FindMagicByKey searches by this character.
  const char key = code >= 112 ? static_cast<char>('1' + (code - 112)) : static_cast<char>('E' + (code - 12));
  UseMagic(MouseX, MouseY, FindMagicByKey(key));
  PendingMagicKey = 0;
  MoveTargetX = -1;
}

// FormKeyDown can call this before it has checked for a player or a scene, so the cases that need
// an actor test for it themselves. The target commands send nothing when no actor is under the
// mouse.
void TfrmMain::ActCallHeroKeyExecute(THotKeyAction Action) {
  static uint32_t lastCall = 0;
  IInputServices* in = Services.Input;
  switch (Action) {
    case THotKeyAction::ActCallHeroKey:
      if (MoreThanElapsed(lastCall, kCallHeroMs)) {
        lastCall = plat::clock::GetTickCount();
        SendCallHero();
      }
      break;
    case THotKeyAction::ActHeroAttackTargetKey:
      if (TActor* a = ActorUnderMouse()) SendHeroTarget(a->RecogId, a->X, a->Y);
      break;
    case THotKeyAction::ActHeroGotethKey:
      SendHeroGoteth();
      break;
    case THotKeyAction::ActHeroStateKey:
      SendHeroState();
      break;
    case THotKeyAction::ActHeroGuardKey:
      SendHeroGuard(MouseCellX, MouseCellY);
      break;
    case THotKeyAction::ActAttackModeKey:
      SendSay("@AttackMode");
      break;
    case THotKeyAction::ActMinMapKey:
      if (in) in->ToggleMiniMap();
      break;
    case THotKeyAction::ActShieldKey:
      HideOtherHumans = !HideOtherHumans;
      break;
    case THotKeyAction::ActHeroGroupKey:
      if (HeroOutAndAlive()) SendHeroAttackMode();
      break;
    case THotKeyAction::ActHorseKey:
      if (PlayerActor) SendSay(PlayerActor->Mount >= 50 ? "@下马" : "@骑马");
      break;
    case THotKeyAction::ActPetDeathKey:
      SendPetDeath();
      break;
    case THotKeyAction::ActPetLockKey:
      if (TActor* a = ActorUnderMouse()) SendPetLockTarget(a->RecogId, a->X, a->Y);
      break;
  }
}

// Shows or hides the assistant window. The scroll name is renewed first, even without input
// services, because AutoUsePotions searches the bag for exactly this name.
void TfrmMain::OpenVyrAssistant() {
  static const char* const kReturnScrolls[7] = {"回城卷",     "行会回城卷", "北关传送石", "南城传送石",
                                                 "随机传送石", "随机传送卷", "地牢逃脱卷"};
  // Kinds 1 to 7 map to entries 0 to 6; any other kind keeps the present name.
  if (ReturnScrollKind >= 1 && ReturnScrollKind <= 7) ReturnScrollName = kReturnScrolls[ReturnScrollKind - 1];
  IInputServices* in = Services.Input;
  if (!in) return;
  const bool shown = !in->AssistantVisible();
  in->SetAssistantVisible(shown);
  if (in->AssistantPageIndex() == 0) in->SetSupplementBoxVisible(SupplementEnabled);
  if (shown) {
    if (Services.Dialogs) Services.Dialogs->HideChatEdit();
  } else {
    // Settings are saved on closing, and the focus is released so that no hidden edit keeps the
    // keys.
    in->SaveAssistantSettings();
    in->ClearWidgetFocus();
  }
}

// A second prompt from the server while entry is on ends it instead of starting again.
void TfrmMain::TogglePasswordEntry() {
  if (PasswordEntry) {
    EndPasswordEntry();
    return;
  }
  PasswordEntry = true;
  // The mask is set before the edit opens, so the first typed character is already hidden.
  if (Services.Dialogs) Services.Dialogs->SetChatPasswordMask(true);
  if (Services.Input) Services.Input->OpenChatEdit("");
}

void TfrmMain::EndPasswordEntry() {
  PasswordEntry = false;
  if (IMainDialogs* dialogs = Services.Dialogs) {
    dialogs->SetChatPasswordMask(false);
    dialogs->HideChatEdit();
  }
}

namespace {

// The handlers hold no state and pass the message on to the host, in the Game phase of the
// dispatch.
const THandlerBinding kInputBindings[] = {
    {SC_PASSWORD_PROMPT, TDispatchPhase::Game,
     [](IDispatchHost& host, const TServerMessage&) { host.TogglePasswordEntry(); }},
    {SC_REFILL_TABLE, TDispatchPhase::Game,
     [](IDispatchHost& host, const TServerMessage& m) { host.ClientGetRefillTable(m.Body); }},
    {SC_AUTO_GOTO, TDispatchPhase::Game,
     [](IDispatchHost& host, const TServerMessage& m) { host.ClientAutoGoto(m.Header, m.Body); }},
};

}  // namespace

// The span points at a static array, so a caller may keep it.
std::span<const THandlerBinding> InputBindings() { return kInputBindings; }
