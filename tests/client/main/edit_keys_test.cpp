// Every edit and memo of every in-game window of the dialog forms, found by
// walking the forms' widget tree (a new edit joins by itself), used in the
// game as a player does: a click on it, digits, F9, Tab, Ctrl+B, BackSpace.
// The text changes as typed, nothing is sent, no window opens or closes.

#include <set>

#include "client/widgets/d_edit.h"
#include "client/widgets/d_memo.h"
#include "client/windows/frm_dlg.h"
#include "tests/client/main/session_fixture.h"

using namespace session_test;
using namespace plat::app;

namespace {

constexpr uint16_t kF9 = 120;

// The pre-game windows: not shown in the game, and Tab and Enter move
// between their fields there (their own tests); the message box, whose
// edits only its own loop shows (the second test).
const std::set<std::string> kLeftOut = {"DLogIn",     "DNewAccount", "DChgPw",  "DWCheckNum",
                                        "DCreateChr", "DSelectChr",  "DMsgDlg"};

class EditKeys : public ClientSession {
 protected:
  static bool IsEdit(const TDControl* C) { return C->ClassTag == "TDEdit" || C->ClassTag == "TDMemo"; }
  // The child of the background that holds C.
  static TDControl* WindowOf(TDControl* C) {
    while (C->DParent && !C->DParent->Background) C = C->DParent;
    return C;
  }
  static void Collect(TDControl* C, std::vector<TDControl*>& Out) {
    if (IsEdit(C) && !kLeftOut.contains(WindowOf(C)->Name)) Out.push_back(C);
    for (TDControl* child : C->DControls) Collect(child, Out);
  }
  static std::string TextOf(TDControl* C) {
    if (auto* e = dynamic_cast<TDEdit*>(C)) return e->GetText();
    std::string all;
    for (const std::string& line : dynamic_cast<TDMemo*>(C)->GetLines()) all += line + "|";
    return all;
  }
  static void Empty(TDControl* C) {
    if (auto* e = dynamic_cast<TDEdit*>(C)) e->SetText("");
    if (auto* m = dynamic_cast<TDMemo*>(C)) m->SetLines({});
    FocusedControl = nullptr;
  }
  // Shows C and its windows, its window in front, and hides what of its
  // window lies over its centre; the widgets changed, to be put back.
  std::vector<std::pair<TDControl*, bool>> Uncover(TDControl* C) {
    std::vector<std::pair<TDControl*, bool>> changed;
    for (TDControl* c = C; c && !c->Background; c = c->DParent)
      if (!c->Visible) {
        changed.emplace_back(c, false);
        c->SetVisible(true);
      }
    TDControl* window = WindowOf(C);
    if (window->DParent) window->DParent->BringChildToFront(window);
    const int x = session_form::CenterX(*C), y = session_form::CenterY(*C);
    for (TDControl* c = C; c != window; c = c->DParent) {
      bool above = false;
      for (TDControl* sibling : c->DParent->DControls) {
        if (sibling == c) {
          above = true;
          continue;
        }
        const int sx = sibling->ParentToScreenX(sibling->GLeft), sy = sibling->ParentToScreenY(sibling->GTop);
        if (above && sibling->Visible && x >= sx && x < sx + sibling->GWidth && y >= sy && y < sy + sibling->GHeight) {
          changed.emplace_back(sibling, true);
          sibling->Visible = false;
        }
      }
    }
    return changed;
  }
  // The keys of the table after a click on the edit.
  void TypeTheKeys(TDControl* E) {
    PressKey('1', '1');
    PressKey('2', '2');
    typed.push_back(TextOf(E));
    PressKey(kF9);
    PressKey(VK_TAB, '\t');
    PressKey('B', 0, ssCtrl);
    typed.push_back(TextOf(E));
    PressKey(VK_BACK, '\b');
    typed.push_back(TextOf(E));
  }
  std::vector<std::string> typed;
  bool focusedAfterClick = false;
};

TEST_F(EditKeys, EveryEditOfEveryWindowKeepsTheKeysTypedIntoIt) {
  Start();
  const std::vector<Step> steps = SessionSteps();
  ASSERT_EQ(Play({steps[0], steps[1], steps[2], steps[3]}), "");
  answerBoxes = false;  // the message box's edits are typed into like the others
  Settle(50);
  std::vector<TDControl*> edits;
  Collect(&FrmDlg->DBackground, edits);
  ASSERT_GE(edits.size(), 10u);
  std::set<std::string> names;
  for (TDControl* e : edits) names.insert(e->Name);
  for (const char* name : {"DEditSelllItem1", "DEditSelllItem3", "HostMemo", "DEditsay"})
    EXPECT_TRUE(names.contains(name)) << name;

  for (TDControl* e : edits) {
    SCOPED_TRACE(e->Name + " in " + WindowOf(e)->Name);
    const auto changed = Uncover(e);
    Empty(e);
    const auto windows = ShownWindows();
    const size_t sent = gate->Messages().size();
    Click(session_form::CenterX(*e), session_form::CenterY(*e));
    EXPECT_EQ(FocusedControl, e);
    typed.clear();
    TypeTheKeys(e);
    const std::string end = e->ClassTag == "TDMemo" ? "|" : "";
    EXPECT_EQ(typed, (std::vector<std::string>{"12" + end, "12" + end, "1" + end}));
    Settle(30);
    EXPECT_EQ(Sent(sent), "");
    EXPECT_EQ(ShownWindows(), windows);
    Empty(e);
    for (auto it = changed.rbegin(); it != changed.rend(); ++it) it->first->Visible = it->second;
  }
  EXPECT_EQ(Count(Gate::Game, CS_USE_ITEM), 0);
}

// The message box's edits, each in the box that shows it (an input box and
// a purchase box with its count), typed into while the box's loop runs.
TEST_F(EditKeys, TheMessageBoxEditsKeepTheKeysTypedIntoThem) {
  Start();
  const std::vector<Step> steps = SessionSteps();
  ASSERT_EQ(Play({steps[0], steps[1], steps[2], steps[3]}), "");
  answerBoxes = false;
  Settle(50);
  std::vector<TDControl*> edits;
  for (TDControl* c : FrmDlg->DMsgDlg.DControls)
    if (IsEdit(c)) edits.push_back(c);
  struct Box {
    TDControl* edit;
    int buttons, extra;
    std::vector<std::string> typed;
    uint16_t close;
  };
  // The purchase box's count holds one digit and starts at "1".
  const Box boxes[] = {{&FrmDlg->MessageBoxEdit, mbInput | mbOK, 0, {"12", "12", "1"}, VK_RETURN},
                       {&FrmDlg->DMsgDlgEdit, mbOK | mbCancel, 1, {"1", "1", ""}, VK_ESCAPE}};
  ASSERT_EQ(edits.size(), std::size(boxes));
  for (const Box& b : boxes) {
    SCOPED_TRACE(b.edit->Name);
    EXPECT_NE(std::find(edits.begin(), edits.end(), b.edit), edits.end());
    typed.clear();
    const auto windows = ShownWindows();
    const size_t sent = gate->Messages().size();
    bool done = false;
    int passes = 0, after = 0;
    bool closedByKey = false;
    const auto token = app.AddPumpHandler([&] {
      if (done && ++after > 2000) FrmDlg->DMsgDlg.SetVisible(false);  // a box left open fails the test
      if (done || !FrmDlg->DMsgDlg.Visible) return;
      // The purchase view shows its count as its drawing does, which needs
      // the box's picture (not in the demo world).
      if (b.extra && ++passes == 3 && !b.edit->Visible) {
        b.edit->SetVisible(true);
        FrmDlg->DMsgDlgEdit.SetText("1");
      }
      if (!session_form::Shown(b.edit)) return;
      done = true;
      const int x = session_form::CenterX(*b.edit), y = session_form::CenterY(*b.edit);
      Fire(W().OnMouseMove, ShiftState{}, x, y);
      Fire(W().OnMouseDown, mbLeft, ssLeft, x, y);
      Fire(W().OnMouseUp, mbLeft, ShiftState{}, x, y);
      focusedAfterClick = FocusedControl == b.edit;
      TypeTheKeys(b.edit);
      PressKey(b.close, static_cast<char>(b.close));
      closedByKey = !FrmDlg->DMsgDlg.Visible;
    });
    FrmDlg->RunMessageBox("?", b.buttons, b.extra);
    app.RemovePumpHandler(token);
    EXPECT_TRUE(done);
    EXPECT_TRUE(focusedAfterClick);
    EXPECT_TRUE(closedByKey);
    EXPECT_EQ(typed, b.typed);
    Settle(30);
    EXPECT_EQ(Sent(sent), "");
    EXPECT_EQ(ShownWindows(), windows);
  }
}

}  // namespace
