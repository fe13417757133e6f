#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Controls placed by a Form's OnBuild, top to bottom. Texts are GBK. Each
// returns true when the user changed or pressed it this frame.
namespace plat::ui {

void Label(std::string_view text);
bool Button(std::string_view caption, bool enabled = true);
bool CheckBox(std::string_view caption, bool& value);
// A drop-down list; index is the chosen item (-1 none).
bool Combo(std::string_view caption, int& index, const std::vector<std::string>& items);
// fraction 0..1, with an optional text over the bar.
void ProgressBar(float fraction, std::string_view overlay = {});
// A one-line text box holding at most maxBytes GBK bytes, cut on a character
// boundary; it shows exactly the text it holds (masked: one '*' for each
// character). True only when the text changed.
bool InputText(std::string_view caption, std::string& text, std::size_t maxBytes, bool masked = false);
// The next control goes right of the last one.
void SameLine();
void Separator();
// Everything up to EndDisabled is greyed and takes no input when disabled.
void BeginDisabled(bool disabled);
void EndDisabled();

// A framed, scrolling box with a title (none when empty); height 0 takes the
// rest of the form, a negative height the rest less that much. EndGroup
// always follows.
void BeginGroup(std::string_view title, float height);
void EndGroup();
// A framed box as tall as the controls placed in it until EndBox.
void BeginBox();
void EndBox();

// One node of a tree view; id tells nodes with equal texts apart. When
// `open`, its children follow and TreePop closes it.
struct TreeNodeState {
  bool open = false;
  bool clicked = false;
  bool released = false;  // the left button, pressed on the node, went up over it
};
TreeNodeState TreeNode(std::string_view text, const void* id, bool selected, bool leaf);
void TreePop();
// Scrolls the tree so that the node drawn last is visible.
void ScrollToLast();

// A two-column property grid: categories, then items bound to values;
// EndInspector only when BeginInspector returned true.
bool BeginInspector(std::string_view id, float captionWidth);
void InspectorCategory(std::string_view caption);
bool InspectBool(std::string_view caption, bool& value);
bool InspectInt(std::string_view caption, int32_t& value);
// A colour held as $00BBGGRR.
bool InspectColor(std::string_view caption, int32_t& value);
bool InspectText(std::string_view caption, std::string& value, std::size_t maxBytes);
void EndInspector();

// The form's menu bar: BeginMenu / MenuItem / EndMenu between.
bool BeginMenu(std::string_view caption);
bool MenuItem(std::string_view caption);
void EndMenu();

// Panels of fixed widths along the bottom of the form; StatusBarHeight is
// the room it takes there.
float StatusBarHeight();
void StatusBar(const std::vector<std::pair<std::string, float>>& panels);

}  // namespace plat::ui
