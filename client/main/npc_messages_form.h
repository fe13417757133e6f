#pragma once

// The dialog form as the NPC message host reaches it (kept apart from the
// main window's header, whose message-box constants the form's header also
// declares).

#include <string>

class TDControl;
class TNpcDialog;
class TGoodsMenu;
class TSellDialog;

// The form's NPC dialog; nullptr without a form.
TNpcDialog* FormNpcDialog();
// The goods menu and the sell window the main window added to the form;
// nullptr without them.
TGoodsMenu* FormGoodsMenu();
TSellDialog* FormSellDialog();
// Makes both and hands them to the form (after the form's creation).
void AddNpcFamilies();
// The form's widget of that name; nullptr when none.
const TDControl* FormControl(const std::string& Name);
// Hides the form's widget of that name.
void HideFormControl(const std::string& Name);
// The next message box takes the notice style.
void UseNoticeBoxStyle();
