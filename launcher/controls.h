#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gatehouse {

// The plain controls of the launcher's main form: state the handlers change
// and the form draws.

struct TControl {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  bool Visible = true;
  bool Enabled = true;
  virtual ~TControl() = default;
};

struct TLabel : TControl {
  std::string Caption;
  int32_t FontColor = 0;
  bool Bold = false;
};

struct TCheckBox : TControl {
  std::string Caption;
  bool Checked = false;
  int32_t FontColor = 0;
  bool Bold = false;
};

struct TComboBox : TControl {
  std::vector<std::string> Items;
  int ItemIndex = -1;
  int32_t FontColor = 0;
  int32_t Color = 0xFFFFFF;
  std::string Text() const { return ItemIndex >= 0 && ItemIndex < static_cast<int>(Items.size()) ? Items[ItemIndex] : ""; }
};

struct TProgressBar : TControl {
  std::string Hint;
  int64_t Position = 0;
  int64_t Max = 100;
  int32_t BarColor = 0x800000;
  int32_t BackColor = 0xFFFFFF;
  int32_t BorderColor = 0;
  bool ShowPercent = false;
};

struct TServerInfo;

// A two-level tree: group nodes (no data) and their server nodes.
struct TTreeView : TControl {
  struct Node {
    std::string Text;
    const TServerInfo* Data = nullptr;
    int Parent = -1;
  };
  std::vector<Node> Nodes;  // in tree order
  int Selected = -1;
  int32_t FontColor = 0;
  int32_t Color = 0xFFFFFF;

  const TServerInfo* SelectedData() const { return Selected >= 0 && Selected < static_cast<int>(Nodes.size()) ? Nodes[Selected].Data : nullptr; }
};

// The panel where the selected server's page is offered.
struct TWebPanel : TControl {
  std::string Url;
};

}  // namespace gatehouse
