/*
 * Defines the shared table of window pointers and creates the four window families, passing
 * ownership of each to the form.
 */
#include "client/windows/npc_social/npc_game_windows.h"

#include <memory>

#include "client/windows/frm_dlg.h"
#include "client/windows/npc_social/drink_window.h"
#include "client/windows/npc_social/hidden_dragon_window.h"
#include "client/windows/npc_social/quest_window.h"
#include "client/windows/npc_social/treasure_box_window.h"

TNpcGameWindows NpcGameWindows;

// The notes window keeps Services by reference, so Services must outlive it.
void AddNpcGameWindows(TFrmDlg& Form, INpcGameServices& Services) {
  Form.AddFamily(std::make_unique<TQuestWindow>(Form, Services));
  Form.AddFamily(std::make_unique<TTreasureBoxWindow>(Form, Services));
  Form.AddFamily(std::make_unique<THiddenDragonWindow>(Form, Services));
  Form.AddFamily(std::make_unique<TDrinkWindow>(Form, Services));
}
