// The keys after a chat line is said, with the client as the program builds
// it: whatever key said the line, the next Enter opens the chat line again
// and what is typed then goes into it, not to the hot keys.

#include "client/windows/bar_family.h"
#include "client/windows/frm_dlg.h"
#include "tests/client/main/session_fixture.h"

using namespace session_test;
using namespace plat::app;

namespace {

class SaidLineKeys : public ClientSession {
 protected:
  static TDEdit& ChatEdit() { return *FrmDlg->BarFamily->Chat.DEditsay; }
};

TEST_F(SaidLineKeys, TheEnterAfterASaidLineOpensTheChatLine) {
  // The key that says the line: its key-down, and the character the window
  // system gives it (none with Alt held).
  const struct {
    const char* name;
    char ch;
    ShiftState shift;
  } sayKeys[] = {{"Enter", '\r', 0}, {"Alt+Enter", 0, ssAlt}, {"Enter, its character lost", 0, 0}};
  Start();
  const std::vector<Step> steps = SessionSteps();
  ASSERT_EQ(Play({steps[0], steps[1], steps[2], steps[3]}), "");
  int said = 0;
  for (const auto& k : sayKeys) {
    SCOPED_TRACE(k.name);
    PressKey(VK_RETURN, '\r');
    ASSERT_TRUE(session_form::Shown(&ChatEdit())) << "Enter opens the chat line";
    Type("hi");
    PressKey(VK_RETURN, k.ch, k.shift);
    ASSERT_TRUE(Got(Gate::Game, CS_CHAT, ++said));
    EXPECT_FALSE(session_form::Shown(&ChatEdit()));
    PressKey(VK_RETURN, '\r');
    EXPECT_TRUE(session_form::Shown(&ChatEdit())) << "the next Enter opens the chat line again";
    PressKey('1', '1');
    EXPECT_EQ(ChatEdit().GetText(), "1");
    PressKey(VK_ESCAPE, 27);
  }
  Settle(20);
  EXPECT_EQ(Count(Gate::Game, CS_CHAT), said);
  EXPECT_EQ(Count(Gate::Game, CS_USE_ITEM), 0);
}

}  // namespace
