// The assistant window over the main window: its host, its creation on the
// dialog form and the dialog services that load, apply and save the
// character's settings.

#include <memory>

#include "client/main/main_services_dialogs.h"
#include "client/main/main_window.h"
#include "client/main/window_requests_bar.h"
#include "client/engine/sound_list.h"
#include "client/state/assistant_options.h"
#include "client/state/client_globals.h"
#include "client/state/server_config.h"
#include "client/state/world_values.h"
#include "client/windows/bar_family.h"
#include "client/windows/bar_state.h"
#include "client/windows/features/assistant_window.h"
#include "client/windows/frm_dlg.h"
#include "client/windows/frm_dlg_bar_windows.h"
#include "client/world/actor.h"

namespace {

// Passes the assistant window's questions and requests on to the main window, the actors and the
// shared state. The host keeps no pointers of its own: it reads the globals again at each call, so
// it can exist before the main window and after it. A request without its target is dropped, and a
// question gets a neutral answer such as false, 0 or an empty name.
class TMainAssistantHost final : public IAssistantHost {
 public:
  std::string CharName() override { return frmMain ? frmMain->CharName : std::string(); }
  bool PlayerExists() override { return PlayerActor != nullptr; }
  bool KnowsMagic(int32_t MagicId) override { return frmMain && frmMain->GetMagicByID(MagicId); }
  // Without a hero the answer is -1, so a caller has to test for it before using the value as an
  // index.
  int32_t HeroJob() override { return HeroActor ? HeroActor->Job : -1; }
  bool HeroButtonShown() override { return ServerConfig.ShowCallHero1 != 0; }
  void SendAllowGroup(bool Allow) override {
    if (frmMain) frmMain->SendAllowGroup(Allow);
  }
  void SendHeroHalfMoon(int32_t Recog) override {
    if (frmMain) frmMain->SendHeroHalfMoon(Recog);
  }
  void SendHeroAutoDefence(int32_t Recog) override {
    if (frmMain) frmMain->SendHeroAutoDefence(Recog);
  }
  void ToggleAssistant() override {
    if (frmMain) frmMain->OpenVyrAssistant();
  }
  void SoundSwitched() override {
    if (FrmDlg && FrmDlg->BarFamily) FrmDlg->BarFamily->Bar.DOptionClick();
  }
  uint16_t ActionShortcut(int32_t Index) override {
    // The range is checked before the array is read. An Index of -1 or of kHotKeyActionCount gives
    // 0, the same answer as without a main window.
    return frmMain && Index >= 0 && Index < kHotKeyActionCount ? frmMain->ActionShortcut[Index] : 0;
  }
  void SetActionShortcut(int32_t Index, uint16_t Shortcut) override {
    if (frmMain && Index >= 0 && Index < kHotKeyActionCount) frmMain->ActionShortcut[Index] = Shortcut;
  }
  void SetActionsEnabled(bool Enabled) override {
    if (!frmMain) return;
    // The loop variable has to be a reference; a plain bool would change a copy and leave the
    // array as it was.
    for (bool& e : frmMain->ActionEnabled) e = Enabled;
  }
};

// The window is constructed over a reference to this host, so the host has static storage and
// outlasts each window made over it.
TMainAssistantHost g_assistantHost;
TAssistantWindow* g_assistant = nullptr;

}  // namespace

void AddAssistantWindow() {
  // FrmDlg is used unchecked here, so the dialog form must already exist. Ownership moves to the
  // form; g_assistant only borrows the window and has to be cleared when the form goes.
  g_assistant = &FrmDlg->AddFamily(std::make_unique<TAssistantWindow>(*FrmDlg, g_assistantHost));
  if (frmMain && frmMain->BarRequests) frmMain->BarRequests->OnOpenVyrAssistant = [] {
    if (frmMain) frmMain->OpenVyrAssistant();
  };
  if (TFrmDlgBarWindows* bar = FrmDlg->BarWindows.get()) {
    // The callbacks below look the window up each time instead of capturing it, so they do nothing
    // once ForgetAssistantWindow has run. This one also asks for loaded settings, which keeps
    // values that were not read for the character from being written as that character's.
    bar->AssistantSave = [] {
      if (TAssistantWindow* a = AssistantWindow(); a && AssistantSettingsLoaded) a->SaveSettings();
    };
    bar->AssistantGroupBox = [](bool Checked) {
      if (TAssistantWindow* a = AssistantWindow())
        if (TDCheckBox* b = a->Box("DCheckContrast")) b->Checked = Checked;
    };
    // The box counts as ticked when sound is off. If the window or the box cannot be found, the
    // answer comes from SoundEnabled turned round: sound on gives false, sound off gives true.
    bar->AssistantSoundBox = [] {
      TAssistantWindow* a = AssistantWindow();
      TDCheckBox* b = a ? a->Box("DCheckSYNameShow") : nullptr;
      return b ? b->Checked : !SoundEnabled;
    };
    bar->AssistantPopupsHide = [] {
      if (TAssistantWindow* a = AssistantWindow()) a->HidePopupLists();
    };
  }
}

TAssistantWindow* AssistantWindow() { return FrmDlg ? g_assistant : nullptr; }

void ForgetAssistantWindow() {
  // Without the window the next one loads the character's settings anew.
  g_assistant = nullptr;
  ::AssistantSettingsLoaded = false;
  ForgetItemFilter();
}

// ---------------------------------------------------------------------------
// The dialog services

bool TMainDialogs::AssistantSettingsLoaded() { return ::AssistantSettingsLoaded; }

void TMainDialogs::LoadAssistantSettings() {
  if (TAssistantWindow* a = AssistantWindow()) a->LoadSettings();
}

// The save has to come before the flag is cleared, because the flag is its condition. A second
// call in a row therefore saves nothing. The leading :: picks the global flag, as the plain name
// inside this class means the method.
void TMainDialogs::MarkAssistantSettingsUnloaded() {
  // What the leaving character changed is kept before the next one loads.
  if (TAssistantWindow* a = AssistantWindow(); a && ::AssistantSettingsLoaded) a->SaveSettings();
  ::AssistantSettingsLoaded = false;
  ForgetItemFilter();
}

void TMainDialogs::LoadItemFilter() {
  if (TAssistantWindow* a = AssistantWindow()) a->LoadFilter();
}

void TMainDialogs::ApplyAssistantSettings() {
  if (TAssistantWindow* a = AssistantWindow()) a->ApplySettings();
}

bool TMainDialogs::AssistantAllowsGroup() { return AllowGroupOption; }

// The option is set even without the window; the check box only follows it when it can be found.
void TMainDialogs::SetAllowGroup() {
  AllowGroup = true;
  if (TAssistantWindow* a = AssistantWindow())
    if (TDCheckBox* b = a->Box("DCheckContrast")) b->Checked = true;
}

bool TMainDialogs::ShoutsHidden() { return OptHideSystemText; }
