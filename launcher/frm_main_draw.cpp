/*
 * Draws the main form's controls for one frame and turns what the user does to them into actions
 * that run later. Build reads the control fields as they stand, draws the image buttons first and
 * the status texts and progress bar last, and passes handlers to Post instead of calling them
 * while a panel is half drawn. RunPosted empties posted_ from the pump handler, after any frame
 * drawn in that pass. Handlers may therefore change the tree, captions or visibility without
 * upsetting a loop in Build.
 */
#include <algorithm>
#include <string>

#include "launcher/frm_gatehouse_ex.h"
#include "launcher/frm_main.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"

namespace gatehouse {

namespace {

float F(int v) { return static_cast<float>(v); }

}  // namespace

void TFrmMain::RunPosted() {
  // The action leaves the queue before it is called, so one that throws is not run again and one
  // that posts another does not disturb the erase. Actions added meanwhile run in this same call,
  // oldest first.
  while (!posted_.empty()) {
    std::function<void()> action = std::move(posted_.front());
    posted_.erase(posted_.begin());
    action();
  }
}

void TFrmMain::Build() {
  using namespace plat::ui;
  for (int tag = 1; tag <= kImageButtonCount; ++tag) {
    auto* button = static_cast<TImageButton*>(ControlList[tag]);
    // Slots 0 and 1 can hold the same control. Tag 1 is then drawn only if that control is
    // StartButton.
    if (tag == 1 && ControlList[0] == ControlList[1] && button != &StartButton) continue;
    // Clicks run after the frame, outside the controls' drawing.
    auto click = std::move(button->OnClick);
    bool clicked = false;
    // This handler refers to a local of the current iteration, so the real one must be put back
    // before the iteration ends.
    button->OnClick = [&clicked] { clicked = true; };
    button->Build();
    button->OnClick = std::move(click);
    if (clicked && button->OnClick) Post(button->OnClick);
  }

  if (RzPanel1.Visible) {
    BeginPanel(&RzPanel1, F(RzPanel1.Left), F(RzPanel1.Top), F(RzPanel1.Width), F(RzPanel1.Height), 0xFFFFFF);
    if (!RzPanel1.Url.empty()) {
      Label(RzPanel1.Url);
      if (Button("打开网页") && env_.OpenUrl) {
        std::string url = RzPanel1.Url;
        Post([this, url] { OpenPage(url); });
      }
    }
    EndPanel();
  }

  if (RzTreeView1.Visible) {
    BeginPanel(&RzTreeView1, F(RzTreeView1.Left), F(RzTreeView1.Top), F(RzTreeView1.Width), F(RzTreeView1.Height),
               RzTreeView1.Color);
    PushColors({.text = RzTreeView1.FontColor});
    BeginDisabled(!RzTreeView1.Enabled);
    const auto& nodes = RzTreeView1.Nodes;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      // Nodes is a flat list in which each group is followed directly by its servers. With parents
      // -1, 0, 0, -1, the group at 0 owns nodes 1 and 2, and the inner loop stops at 3.
      if (nodes[i].Parent >= 0) continue;
      TreeNodeState group = TreeNode(nodes[i].Text, &nodes[i], RzTreeView1.Selected == static_cast<int>(i), false);
      if (group.clicked) RzTreeView1.Selected = static_cast<int>(i);
      if (!group.open) continue;
      for (std::size_t j = i + 1; j < nodes.size() && nodes[j].Parent == static_cast<int>(i); ++j) {
        TreeNodeState server = TreeNode(nodes[j].Text, &nodes[j], RzTreeView1.Selected == static_cast<int>(j), true);
        if (server.clicked) {
          RzTreeView1.Selected = static_cast<int>(j);
          // The press time is taken now, since the action runs later and ServerClick spaces clicks
          // by when they were made.
          Post([this, pressedAt = ClickTime()] { RzTreeView1Click(pressedAt); });
        }
        if (server.open) TreePop();
      }
      TreePop();
    }
    EndDisabled();
    PopColors();
    EndPanel();
  }

  auto checkBox = [&](TCheckBox& box, void (TFrmMain::*handler)(bool)) {
    if (!box.Visible) return;
    PlaceNext(F(box.Left), F(box.Top), F(box.Width));
    PushColors({.text = box.FontColor});
    BeginDisabled(!box.Enabled);
    if (CheckBox(box.Caption, box.Checked)) Post([this, handler] { (this->*handler)(true); });
    EndDisabled();
    PopColors();
  };
  checkBox(RzCheckBox1, &TFrmMain::RzCheckBox1Click);
  checkBox(RzCheckBox2, &TFrmMain::RzCheckBox2Click);

  if (RzComboBoxClitntVer.Visible) {
    PlaceNext(F(RzComboBoxClitntVer.Left), F(RzComboBoxClitntVer.Top), F(RzComboBoxClitntVer.Width));
    PushColors({.text = RzComboBoxClitntVer.FontColor, .background = RzComboBoxClitntVer.Color});
    if (Combo("##resolution", RzComboBoxClitntVer.ItemIndex, RzComboBoxClitntVer.Items)) {
      Post([this] { RzComboBoxClitntVerChange(true); });
    }
    PopColors();
  }

  if (lbInfo.Visible) TextAt(F(lbInfo.Left), F(lbInfo.Top), lbInfo.Caption, lbInfo.FontColor, lbInfo.Bold);

  TProgressBar& bar = ProgressBarCurDownload;
  if (bar.Visible) {
    PushColors({.text = -1, .background = bar.BackColor, .bar = bar.BarColor, .border = bar.BorderColor});
    // A Max of zero would divide by zero, so it shows an empty bar. Position 50 of 200 gives 0.25
    // and "25%"; a Position beyond Max is held at 100%.
    float fraction = bar.Max > 0 ? static_cast<float>(bar.Position) / static_cast<float>(bar.Max) : 0.0f;
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    ProgressBarAt(F(bar.Left), F(bar.Top), F(bar.Width), F(bar.Height), fraction, bar.ShowPercent ? std::to_string(static_cast<int>(fraction * 100)) + "%" : std::string());
    PopColors();
  }

  TextAt(8, F(background_.ClientHeight() - 18), RzLabel1.Caption, lbInfo.FontColor);
}

}  // namespace gatehouse
