#pragma once

// The quest log and guide, the treasure box, the notes and the drinking
// windows as the main window reaches them: each registers itself here while
// it lives.

class TFrmDlg;
class INpcGameServices;
class TQuestWindow;
class TTreasureBoxWindow;
class THiddenDragonWindow;
class TDrinkWindow;

struct TNpcGameWindows {
  TQuestWindow* Quest = nullptr;
  TTreasureBoxWindow* Box = nullptr;
  THiddenDragonWindow* Notes = nullptr;
  TDrinkWindow* Drink = nullptr;
};
extern TNpcGameWindows NpcGameWindows;

// Adds the four families to the form.
void AddNpcGameWindows(TFrmDlg& Form, INpcGameServices& Services);
