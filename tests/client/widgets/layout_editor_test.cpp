/*
 * Drives the layout editor through its handlers, with stubs for the password and message boxes,
 * over a window that holds a button and a grid. A layout file that a test needs must be written
 * before Open(), because the new manager reads it then; the editor shown over that manager comes
 * up locked or unlocked accordingly. The stubs take their reply from the fixture and log what they
 * were asked or told, so a test sets the reply first, calls the handler, and then checks the log,
 * the status panel and the shared record list.
 */
#include <optional>
#include <string>
#include <vector>

#include "client/widgets/des_cipher.h"
#include "layout_editor_fixture.h"

using namespace plat::app;

namespace {

class LayoutEditor : public LayoutEditorTestBase {
 protected:
  LayoutEditor() { MakeWidgets(); }
  // Closing here destroys the editor while the members its callbacks write to still exist; left to
  // the base class, it would outlive them.
  ~LayoutEditor() override { Close(); }

  // The editor over a manager that read whatever layout file is there now.
  void Open() {
    NewManager();
    // NewManager makes a new editor, so both boxes have to be replaced again on each Open.
    editor->PasswordBox = [this](std::string_view title, std::string_view) {
      asked.push_back(std::string(title));
      return answer;
    };
    editor->InformationBox = [this](std::string_view text) { info.push_back(std::string(text)); };
    editor->ShowEditor(400, 100, 600);
  }

  // No value stands for a cancelled password box.
  std::optional<std::string> answer;
  std::vector<std::string> asked;
  std::vector<std::string> info;
};

TEST_F(LayoutEditor, TreeListsEditableWidgetsSorted) {
  Open();
  ASSERT_EQ(editor->Tree().size(), 1u);
  const auto& root = *editor->Tree()[0];
  EXPECT_EQ(root.Text, "(DWin)");
  // The button was placed first, but "(DGrid)" sorts ahead of "OK(DOk)" because '(' comes before
  // 'O'.
  ASSERT_EQ(root.Children.size(), 2u);
  EXPECT_EQ(root.Children[0]->Text, "(DGrid)");
  EXPECT_EQ(root.Children[1]->Text, "OK(DOk)");
  EXPECT_FALSE(editor->Locked());
}

TEST_F(LayoutEditor, SavesAPlacementDraggedInDevelopmentMode) {
  Open();
  editor->Render();
  LayoutEditMode = true;
  // The button covers (110, 110) to (150, 130) on screen, so the press lands on it. The drag is by
  // (20, 10), which takes it from (10, 10) to (30, 20) within its window.
  manager->MouseDown(mbLeft, ssLeft, 115, 115);
  manager->MouseMove(ssLeft, 135, 125);
  manager->MouseUp(mbLeft, 0, 135, 125);
  editor->SelectCurrentControl();
  editor->Render();
  EXPECT_EQ(editor->Inspected(), &button);
  EXPECT_EQ(editor->SelectedNode()->Data, &button);
  EXPECT_EQ(editor->StatusPanel(0), "控件类型:TDButton");

  answer = "secret";
  editor->N5Click();
  EXPECT_EQ(asked, (std::vector<std::string>{"Uic密码"}));
  EXPECT_EQ(info, (std::vector<std::string>{"Uic保存成功！保存位置为:DefInition.Uic"}));
  EXPECT_EQ(editor->StatusPanel(0), "文件数量:1");

  // A later session reads the moved placement back, and opens locked.
  editor.reset();
  manager.reset();
  // Without a manager the records are cleared, so SetVisible leaves this 0 alone. That proves the
  // 30 found after Open comes from the file.
  button.GLeft = 0;
  button.SetVisible(true);
  EXPECT_EQ(button.GLeft, 0);
  Open();
  EXPECT_EQ(UicCheckValue, UicPasswordCheckValue("secret"));
  button.SetVisible(true);
  EXPECT_EQ(button.GLeft, 30);
  EXPECT_EQ(button.GTop, 20);
  EXPECT_TRUE(editor->Locked());
}

TEST_F(LayoutEditor, LockedEditorNeedsTheRightPassword) {
  // The record's key matches no widget of the fixture. The file written from these two globals is
  // what makes Open come up locked.
  UicRecordList.Add("X(Y)", TUicRecord{});
  UicCheckValue = UicPasswordCheckValue("right");
  ASSERT_TRUE(WriteUicFile("DefInition.Uic"));
  Open();
  ASSERT_TRUE(editor->Locked());
  editor->N5Click();  // nothing at all while locked
  EXPECT_TRUE(asked.empty());
  EXPECT_TRUE(info.empty());

  struct Case {
    std::optional<std::string> password;
    std::string box;
    bool locked;
  };
  // The cases share one editor, so the right password must come last. Cancelling shows no box, and
  // 20 bytes is the shortest length that the "less than 20" rule refuses.
  for (const Case& c : {Case{std::nullopt, "", true}, Case{std::string(20, 'r'), "请输入小于20位文件包密码！", true},
                        Case{"wrong", "请输正确的密码解锁！", true}, Case{"right", "", false}}) {
    info.clear();
    answer = c.password;
    editor->Button1Click();
    EXPECT_EQ(info, c.box.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.box});
    EXPECT_EQ(editor->Locked(), c.locked);
  }
}

TEST_F(LayoutEditor, CancelledPasswordSavesNothingButCounts) {
  Open();
  answer = std::nullopt;
  editor->N5Click();
  EXPECT_FALSE(plat::fs::FileExists("DefInition.Uic"));
  EXPECT_TRUE(info.empty());
  EXPECT_EQ(editor->StatusPanel(0), "文件数量:0");
}

TEST_F(LayoutEditor, CommitRecordsGridValues) {
  Open();
  grid.ColCount = 4;
  grid.RowSpace = 3;
  // Ten bytes more than the record's hint can hold, so the committed length is 60.
  grid.Hint = std::string(70, 'h');
  editor->CommitControl(&grid);
  editor->CommitControl(&button);
  const TUicRecord* r = UicRecordList.Find("(DGrid)");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(int32_t{r->ColCount}, 4);
  EXPECT_EQ(int32_t{r->RowSpace}, 3);
  EXPECT_EQ(r->HintLength, 60);
  EXPECT_EQ(int32_t{UicRecordList.Find("OK(DOk)")->ColCount}, 0);
}

TEST_F(LayoutEditor, DestroyedWidgetsLeaveTheTreeAndTheInspector) {
  auto panel = std::make_unique<TDWindow>();
  auto inner = std::make_unique<TDButton>();
  Place(*panel, &win, 10, 40, 100, 100);
  Place(*inner, panel.get(), 5, 5, 20, 20);
  panel->Name = "DPanel";
  inner->Name = "DInner";
  panel->BackVisible = inner->BackVisible = true;
  Open();
  ASSERT_NE(editor->TreeViewIndexOf("(DInner)"), nullptr);
  editor->TreeViewChange(editor->TreeViewIndexOf("(DInner)"));
  editor->Render();
  ASSERT_EQ(editor->Inspected(), inner.get());

  // The child goes while its parent and the editor live on, so every pointer to it must be dropped
  // at once, before the next Render.
  inner.reset();
  EXPECT_EQ(editor->TreeViewIndexOf("(DInner)"), nullptr);
  EXPECT_EQ(editor->Inspected(), nullptr);
  EXPECT_EQ(editor->SelectedNode(), nullptr);
  EXPECT_EQ(LayoutSelectedControl, nullptr);
  editor->Render();

  editor->TreeViewChange(editor->TreeViewIndexOf("(DPanel)"));
  EXPECT_EQ(editor->Inspected(), panel.get());
  panel.reset();
  EXPECT_EQ(editor->TreeViewIndexOf("(DPanel)"), nullptr);
  EXPECT_EQ(editor->Inspected(), nullptr);
  EXPECT_NE(editor->TreeViewIndexOf("OK(DOk)"), nullptr);  // the others stay
  editor->Render();
}

}  // namespace
