/*
 * Keeps a tree of editable widgets, lets the user change one in a property grid, and copies its
 * values into the shared record list that a save writes to disk. TreeViewChange makes a node's
 * widget the inspected one; an edit in the grid changes the live widget first, and
 * JvInspectorEditorMouseDown then commits it. The tree and the grid hold bare widget pointers, so
 * the manager's destruction callback has to reach ForgetControl while they are still in use.
 * Painting is driven by a pump handler, and actions that open dialogs wait until the frame is
 * done.
 */
#include "client/widgets/layout_editor.h"

#include <algorithm>
#include <cstring>

#include "client/widgets/d_grid.h"
#include "client/widgets/d_win_manager.h"
#include "client/widgets/des_cipher.h"
#include "client/widgets/uic_file.h"
#include "client/widgets/widget_host.h"
#include "platform/clock/clock.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"

namespace {

constexpr std::string_view kPasswordTitle = "Uic密码";
constexpr std::size_t kPasswordLimit = 20;  // passwords must be shorter
// The least time between two frames, which allows about 30 a second.
constexpr uint32_t kFrameMs = 33;
constexpr float kTreeHeight = 200;

// Compares byte by byte with ASCII capitals lowered. The bytes are taken as unsigned so that those
// from 0x80 up sort after ASCII even where char is signed.
bool LessText(const std::unique_ptr<TfrmDlgConfig::TTreeNode>& a, const std::unique_ptr<TfrmDlgConfig::TTreeNode>& b) {
  return std::lexicographical_compare(a->Text.begin(), a->Text.end(), b->Text.begin(), b->Text.end(), [](char x, char y) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return static_cast<unsigned char>(lower(x)) < static_cast<unsigned char>(lower(y));
  });
}

// Sorts each level on its own. The sort is stable, so siblings with equal texts keep their order,
// which decides the one Find meets first.
void SortTree(std::vector<std::unique_ptr<TfrmDlgConfig::TTreeNode>>& nodes) {
  std::stable_sort(nodes.begin(), nodes.end(), LessText);
  for (auto& n : nodes) SortTree(n->Children);
}

// Adds the editable widgets below `c` under `nodes`, initialising every widget met.
void Walk(TDControl* c, std::vector<std::unique_ptr<TfrmDlgConfig::TTreeNode>>& nodes) {
  for (std::size_t i = 0; i < c->DControls.size(); ++i) {
    TDControl* child = c->DControls[i];
    child->InitializeControl();
    if (child->BackVisible) {
      auto node = std::make_unique<TfrmDlgConfig::TTreeNode>();
      node->Text = UicKey(child->Caption, child->Name);
      node->Data = child;
      Walk(child, node->Children);
      // Inserting at the front reverses the siblings; after the stable sort, of two with the same
      // text the one later in DControls comes first.
      nodes.insert(nodes.begin(), std::move(node));
    } else {
      // A widget that is not editable gets no node; its editable descendants are listed under the
      // nearest editable ancestor, or at the top level.
      Walk(child, nodes);
    }
  }
}

// Tests a node before its children, and those before its next sibling. The match is exact, while
// the record lookup ignores ASCII case.
TfrmDlgConfig::TTreeNode* Find(std::vector<std::unique_ptr<TfrmDlgConfig::TTreeNode>>& nodes, std::string_view text) {
  for (auto& n : nodes) {
    if (n->Text == text) return n.get();
    if (auto* found = Find(n->Children, text)) return found;
  }
  return nullptr;
}

bool Contains(const TfrmDlgConfig::TTreeNode& node, const TfrmDlgConfig::TTreeNode* target) {
  if (&node == target) return true;
  return std::any_of(node.Children.begin(), node.Children.end(), [&](const auto& c) { return Contains(*c, target); });
}

// Removes the nodes of `control` with their subtrees; clears `selected` when
// it goes with them.
void DropNodes(std::vector<std::unique_ptr<TfrmDlgConfig::TTreeNode>>& nodes, TDControl* control,
               TfrmDlgConfig::TTreeNode*& selected) {
  // Runs backwards so that an erase does not shift the nodes still to be visited. The selection is
  // tested before the erase, because afterwards it would point into freed nodes.
  for (std::size_t i = nodes.size(); i-- > 0;) {
    if (nodes[i]->Data == control) {
      if (Contains(*nodes[i], selected)) selected = nullptr;
      nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      DropNodes(nodes[i]->Children, control, selected);
    }
  }
}

}  // namespace

TfrmDlgConfig::TfrmDlgConfig(TDWinManager& Manager) : manager_(Manager), form_("游戏窗口设置", kWidth, kHeight) {
  form_.Window().SetStayOnTop(true);
  form_.Window().OnClose = [this] { FormClose(); };
  form_.OnBuild = [this] { Build(); };
  form_.Window().OnMove = [this](int left, int top, bool byUser) { FormMoved(left, top, byUser); };
  PasswordBox = [this](std::string_view title, std::string_view prompt) {
    return plat::ui::InputBox(title, prompt, "", true, 255, &form_.Window());
  };
  InformationBox = [this](std::string_view text) {
    plat::ui::MessageBox("", text, plat::ui::Buttons::Ok, &form_.Window());
  };
  manager_.OnControlDestroyed = [this](TDControl* w) { ForgetControl(w); };
  pump_ = plat::app::App().AddPumpHandler([this] {
    uint32_t now = plat::clock::GetTickCount();
    // lastFrame_ moves only when a frame is drawn, so a window shown after a pause is painted at
    // the next pump.
    if (!form_.Window().Visible() || plat::clock::TicksSince(now, lastFrame_) < kFrameMs) return;
    lastFrame_ = now;
    Render();
  });
}

TfrmDlgConfig::~TfrmDlgConfig() {
  // Both callbacks capture this, and the manager and the application may live on after the editor.
  // The manager must still exist here.
  manager_.OnControlDestroyed = nullptr;
  plat::app::App().RemovePumpHandler(pump_);
}

void TfrmDlgConfig::ShowEditor(int MainLeft, int MainTop, int SurfaceHeight) {
  // Decided anew at each show: with records in the list the editor starts locked, even if it was
  // unlocked before; with an empty list it starts unlocked.
  locked_ = !UicRecordList.Empty();
  // FormClose empties the tree, so reopening lists the widgets that exist then, while a show of
  // the open editor keeps the tree.
  if (tree_.empty()) FillTree();
  form_.Window().SetClientSize(kWidth, SurfaceHeight + 28);
  MoveTo(MainLeft - kWidth - 10, MainTop);
  form_.Window().Show();
}

void TfrmDlgConfig::FillTree() {
  for (TDControl* window : manager_.Windows()) Walk(window, tree_);
  SortTree(tree_);
}

void TfrmDlgConfig::MoveTo(int Left, int Top) { form_.Window().SetPosition(Left, Top); }

void TfrmDlgConfig::FormMoved(int Left, int Top, bool ByUser) {
  // Stays set after the move, so later moves not made by the user also carry the main window
  // along.
  if (ByUser) Docking = true;  // the user moved the editor: it leads
  // The inverse of the offset used to place the editor: a main window at 400 puts the editor at
  // 400 - 289 - 10 = 101, and 101 leads back to 400, so the two do not drift apart.
  if (Docking && PlaceMainWindow) PlaceMainWindow(Left + kWidth + 10, Top);
}

void TfrmDlgConfig::PlaceBesideMain(int MainLeft, int MainTop) { MoveTo(MainLeft - kWidth - 10, MainTop); }

TfrmDlgConfig::TTreeNode* TfrmDlgConfig::TreeViewIndexOf(std::string_view Text) { return Find(tree_, Text); }

void TfrmDlgConfig::SelectCurrentControl() {
  if (locked_ || !LayoutSelectedControl) return;
  TTreeNode* node = TreeViewIndexOf(UicKey(LayoutSelectedControl->Caption, LayoutSelectedControl->Name));
  if (!node) return;
  ShowControlProperties(LayoutSelectedControl);
  TreeViewChange(node);
  // Nodes are matched by key and not by address. If two widgets share a key, TreeViewChange has
  // moved the selection to the first node's widget, and that one is committed.
  CommitControl(inspected_);
}

void TfrmDlgConfig::TreeViewChange(TTreeNode* Node) {
  selected_ = Node;
  if (!Node) return;
  LayoutSelectedControl = Node->Data;
  ShowControlProperties(Node->Data);
}

void TfrmDlgConfig::ShowControlProperties(TDControl* W) {
  if (W) {
    status_[0] = "控件类型:" + W->ClassTag;
    if (W->ImageLibrary && WidgetHost) status_[1] = "图片地址:" + WidgetHost->LibraryName(W->ImageLibrary);
  }
  inspected_ = W;
}

void TfrmDlgConfig::JvInspectorEditorMouseDown() {
  TDControl* w = inspected_;
  if (!w) return;
  // The library is looked up again only when the name differs from that of the library in use. An
  // empty name leaves the current library in place.
  if (!w->ImageLibraryName.empty() &&
      (!w->ImageLibrary || !WidgetHost || WidgetHost->LibraryName(w->ImageLibrary) != w->ImageLibraryName)) {
    w->ImageLibrary = WidgetHost ? WidgetHost->FindLibrary(w->ImageLibraryName) : nullptr;
  }
  CommitControl(w);
}

void TfrmDlgConfig::CommitControl(TDControl* W) {
  if (!W) return;
  std::string key = UicKey(W->Caption, W->Name);
  TUicRecord* record = UicRecordList.Find(key);
  // The pointer leads into the list's vector, where a later Add may move the entries, so it is not
  // kept beyond this call.
  if (!record) record = &UicRecordList.Add(key, TUicRecord{});
  // Clears the whole record first, so the grid fields of other widgets are stored as 0 and nothing
  // of an earlier commit remains.
  std::memset(record, 0, sizeof *record);
  SetUicText(record->KeyLength, record->Key, key);
  record->Tag = W->Tag;
  record->GLeft = W->GLeft;
  record->GTop = W->GTop;
  record->GWidth = W->GWidth;
  record->GHeight = W->GHeight;
  record->Visible = W->Visible ? 1 : 0;
  record->Color = W->Color;
  record->MoveColor = W->MoveColor;
  record->DownColor = W->DownColor;
  record->BackColor = W->BackColor;
  SetUicText(record->HintLength, record->Hint, W->Hint);
  record->ImageIndex = W->ImageIndex;
  SetUicText(record->LibraryNameLength, record->LibraryName, W->ImageLibraryName);
  if (W->ClassTag == "TDGrid") {
    if (auto* grid = dynamic_cast<TDGrid*>(W)) {
      record->ColCount = grid->ColCount;
      record->RowCount = grid->RowCount;
      record->ColWidth = grid->ColWidth;
      record->RowHeight = grid->RowHeight;
      record->ColSpace = grid->ColSpace;
      record->RowSpace = grid->RowSpace;
    }
  }
}

void TfrmDlgConfig::Button1Click() {
  std::optional<std::string> password = PasswordBox(kPasswordTitle, "请输入你的Uic文件包密码\r以便此次解锁修改");
  if (!password || password->empty()) return;
  // The size is in bytes, so the longest password accepted has 19 of them.
  if (password->size() >= kPasswordLimit) {
    InformationBox("请输入小于20位文件包密码！");
    return;
  }
  // The password itself is not kept; the value derived from it is compared with the one loaded
  // from the file or set by an earlier save.
  if (UicPasswordCheckValue(*password) == UicCheckValue) {
    locked_ = false;
  } else {
    InformationBox("请输正确的密码解锁！");
  }
}

void TfrmDlgConfig::SaveUicFile(std::string_view FileName) {
  if (locked_) return;
  // Cancelling, or an empty or too long password, leaves the check value empty; the write below is
  // then skipped and the next save asks again. Once set, it stays for the session even if the
  // write fails.
  if (UicCheckValue.empty()) {
    std::optional<std::string> password = PasswordBox(kPasswordTitle, "请创建你的Uic文件包密码\r下次修改需要用到此密码");
    if (password && !password->empty()) {
      if (password->size() >= kPasswordLimit) {
        InformationBox("请输入小于20位文件包密码！");
      } else {
        UicCheckValue = UicPasswordCheckValue(*password);
      }
    }
  }
  if (!UicCheckValue.empty() && WriteUicFile(FileName)) {
    InformationBox("Uic保存成功！保存位置为:" + std::string(FileName));
  }
  status_[0] = "文件数量:" + std::to_string(UicRecordList.Count());
}

void TfrmDlgConfig::N5Click() { SaveUicFile(kUicFileName); }

void TfrmDlgConfig::FormClose() {
  // selected_ points into the tree and must go with it. inspected_ points at a widget, so it stays
  // and the grid shows it again on reopening.
  tree_.clear();
  selected_ = nullptr;
}

void TfrmDlgConfig::ForgetControl(TDControl* W) {
  DropNodes(tree_, W, selected_);
  // Tested apart from the tree, because after FormClose a widget can be inspected without having a
  // node.
  if (inspected_ == W) inspected_ = nullptr;
}

void TfrmDlgConfig::Render() { form_.Render(); }

void TfrmDlgConfig::TreeViewMouseUp() {
  if (FocusMainWindow) FocusMainWindow();
}

void TfrmDlgConfig::Build() {
  using namespace plat::ui;
  // Handlers that open boxes run once the frame is shown, so the editor keeps
  // painting under the box.
  auto later = [this](void (TfrmDlgConfig::*handler)()) { form_.AfterFrame([this, handler] { (this->*handler)(); }); };
  if (BeginMenu("配置文件")) {
    if (MenuItem("保存配置文件")) later(&TfrmDlgConfig::N5Click);
    EndMenu();
  }
  BeginBox();
  CheckBox("游戏开发模式", LayoutEditMode);
  CheckBox("显示全部边界线条", ShowAllFrames);
  CheckBox("只显示可编辑线条", ShowEditableFramesOnly);
  if (locked_ && Button("解锁Uic配置")) later(&TfrmDlgConfig::Button1Click);
  if (locked_) SameLine();
  if (Button("重新加载配置文件")) Button2Click();
  EndBox();
  BeginGroup("控件列表", kTreeHeight);
  BeginDisabled(locked_);
  BuildTree(tree_);
  EndDisabled();
  EndGroup();
  BeginGroup("", -StatusBarHeight());
  BuildInspector();
  EndGroup();
  StatusBar({{status_[0], 120}, {status_[1], 160}});
}

void TfrmDlgConfig::BuildTree(std::vector<std::unique_ptr<TTreeNode>>& nodes) {
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    TTreeNode* node = nodes[i].get();
    plat::ui::TreeNodeState state = plat::ui::TreeNode(node->Text, node, node == selected_, node->Children.empty());
    // Takes effect during the pass: nodes built after this one see the new selection at once,
    // those built before it only in the next frame.
    if (state.clicked && node != selected_) TreeViewChange(node);
    if (state.released) form_.AfterFrame([this] { TreeViewMouseUp(); });
    if (state.open) {
      BuildTree(node->Children);
      plat::ui::TreePop();
    }
  }
}

void TfrmDlgConfig::BuildInspector() {
  using namespace plat::ui;
  TDControl* w = inspected_;
  if (!w || !BeginInspector("properties", 120)) return;
  bool pressed = false;
  InspectorCategory("基本属性");
  // The rows are joined with |= and not ||, which would stop calling the later rows, and so drop
  // them from the frame, once one had changed.
  pressed |= InspectBool("窗体显示", w->Visible);
  pressed |= InspectInt("编号", w->Tag);
  pressed |= InspectInt("X", w->GLeft);
  pressed |= InspectInt("Y", w->GTop);
  pressed |= InspectInt("宽度", w->GWidth);
  pressed |= InspectInt("高度", w->GHeight);
  if (w->ClassTag == "TDGrid") {
    if (auto* grid = dynamic_cast<TDGrid*>(w)) {
      pressed |= InspectInt("横向数量", grid->ColCount);
      pressed |= InspectInt("横向宽度", grid->ColWidth);
      pressed |= InspectInt("横向间隔", grid->ColSpace);
      pressed |= InspectInt("纵向数量", grid->RowCount);
      pressed |= InspectInt("纵向高度", grid->RowHeight);
      pressed |= InspectInt("纵向间隔", grid->RowSpace);
    }
  }
  InspectorCategory("文字属性");
  pressed |= InspectColor("底部颜色", w->Color);
  pressed |= InspectColor("移动颜色", w->MoveColor);
  pressed |= InspectColor("点击颜色", w->DownColor);
  pressed |= InspectColor("保留颜色", w->BackColor);
  // The limit here is 255, but the record holds 60 bytes of this text and 20 of the library name;
  // CommitControl stores a cut copy and the widget keeps the full text.
  pressed |= InspectText("说明文字", w->Hint, 255);
  InspectorCategory("图片属性");
  pressed |= InspectInt("图片序列号", w->ImageIndex);
  pressed |= InspectText("图片组名字", w->ImageLibraryName, 255);
  EndInspector();
  // One commit covers all the rows changed in this frame.
  if (pressed) JvInspectorEditorMouseDown();
}
