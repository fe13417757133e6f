#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app/application.h"
#include "platform/ui/form.h"

class TDControl;
class TDWinManager;

// The layout editor: a desktop tool window listing the editable widgets
// (BackVisible) in a tree, showing the selected one's placement and look in
// a property grid, committing them to its layout record and saving the
// layout file behind a password.
class TfrmDlgConfig {
 public:
  static constexpr int kWidth = 289;
  static constexpr int kHeight = 618;

  struct TTreeNode {
    std::string Text;  // Caption(Name)
    TDControl* Data = nullptr;
    std::vector<std::unique_ptr<TTreeNode>> Children;
  };

  explicit TfrmDlgConfig(TDWinManager& Manager);
  ~TfrmDlgConfig();
  TfrmDlgConfig(const TfrmDlgConfig&) = delete;
  TfrmDlgConfig& operator=(const TfrmDlgConfig&) = delete;

  // Decides the lock, fills the tree when empty, and shows the window left
  // of the main window at (MainLeft, MainTop), SurfaceHeight + 28 high.
  void ShowEditor(int MainLeft, int MainTop, int SurfaceHeight);
  // Selects the node of LayoutSelectedControl, shows it and commits it (unlocked only).
  void SelectCurrentControl();
  // Writes W's values into its layout record, creating the record when missing.
  void CommitControl(TDControl* W);
  // Saves the layout file (unlocked only), asking for a new password when none is set.
  void SaveUicFile(std::string_view FileName);
  void ShowControlProperties(TDControl* W);
  // The first node, in tree order, with exactly this text.
  TTreeNode* TreeViewIndexOf(std::string_view Text);

  void Button1Click();  // unlock
  void Button2Click() {}
  void N5Click();  // save to the layout file
  void TreeViewChange(TTreeNode* Node);
  // The main window takes the keyboard focus back.
  void TreeViewMouseUp();
  void JvInspectorEditorMouseDown();
  void FormClose();
  // Drops a widget that is being destroyed: its node (with the nodes below
  // it) and, when it is the inspected widget, the property grid.
  void ForgetControl(TDControl* W);

  // Places the editor beside the main window (the main window leads).
  void PlaceBesideMain(int MainLeft, int MainTop);
  // Draws one frame of the window.
  void Render();

  plat::ui::Form& Form() { return form_; }
  bool Locked() const { return locked_; }
  TDControl* Inspected() const { return inspected_; }
  const std::vector<std::unique_ptr<TTreeNode>>& Tree() const { return tree_; }
  TTreeNode* SelectedNode() const { return selected_; }
  const std::string& StatusPanel(int i) const { return status_[i]; }

  // Set by a user move of the editor window; the main window clears it when it leads.
  bool Docking = false;
  // The editor window moved (by the user when ByUser): while Docking the
  // main window follows.
  void FormMoved(int Left, int Top, bool ByUser);
  // The dialogs; tests replace them.
  std::function<std::optional<std::string>(std::string_view Title, std::string_view Prompt)> PasswordBox;
  std::function<void(std::string_view Text)> InformationBox;
  // Moves the main window (the editor leads while Docking).
  std::function<void(int Left, int Top)> PlaceMainWindow;
  // Gives the keyboard focus to the main window.
  std::function<void()> FocusMainWindow;

 private:
  void FillTree();
  void Build();
  void BuildTree(std::vector<std::unique_ptr<TTreeNode>>& nodes);
  void BuildInspector();
  void MoveTo(int Left, int Top);

  TDWinManager& manager_;
  plat::ui::Form form_;
  std::vector<std::unique_ptr<TTreeNode>> tree_;
  TTreeNode* selected_ = nullptr;
  TDControl* inspected_ = nullptr;
  bool locked_ = false;
  std::string status_[2];
  plat::app::Application::Token pump_ = 0;
  uint32_t lastFrame_ = 0;
};
