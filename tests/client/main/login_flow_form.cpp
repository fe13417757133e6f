/*
 * Ties the form's FormCreate and FormDestroy to one object's lifetime and lends out its windows by
 * reference.
 */
#include "tests/client/main/login_flow_form.h"

#include "client/windows/frm_dlg.h"
#include "client/windows/login_windows.h"
#include "client/windows/select_chr_windows.h"

PregameForm::PregameForm() : form_(std::make_unique<TFrmDlg>(nullptr)) { form_->FormCreate(); }

// Runs before form_ deletes the form, so FormDestroy still has a live object.
PregameForm::~PregameForm() { form_->FormDestroy(); }

TLoginWindows& PregameForm::Login() { return *form_->LoginWindows; }

TSelectChrWindows& PregameForm::Select() { return *form_->SelectChrWindows; }
