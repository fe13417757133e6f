/*
 * Wraps ImGui widgets for callers that hold GBK text: captions are turned into UTF-8 and their
 * characters noted for the font as each widget is drawn. Text boxes share EditText, whose callback
 * LimitText trims while the user types, and the Inspect functions share PropertyRow, which opens a
 * table row before the value control. Nothing is kept here between frames; values stay with the
 * caller, and ImGui holds open, focus and scroll state by id. Begin and End calls must nest in
 * order.
 */
#include "platform/ui/controls.h"

#include <imgui.h>

#include <algorithm>

#include "platform/text/text.h"
#include "platform/ui/form_text.h"

namespace plat::ui {
namespace {

// UTF-8 for the controls, noting the characters for the form's font.
std::string U8(std::string_view gbk) {
  UseGlyphs(text::GbkToUtf32(gbk));
  return text::GbkToUtf8(gbk);
}

// A label with an id of its own: the text, "##", then the id.
std::string Id(std::string_view gbk, std::string_view id) { return U8(gbk) + "##" + std::string(id); }

// Keeps the text being edited to what it will hold: at most maxBytes GBK
// bytes, cut on a character boundary, characters GBK lacks dropped. The
// controls then show exactly the text the caller gets.
int LimitText(ImGuiInputTextCallbackData* data) {
  auto maxBytes = *static_cast<const std::size_t*>(data->UserData);
  std::string typed(data->Buf, static_cast<std::size_t>(data->BufTextLen));
  std::string kept = text::GbkToUtf8(text::CutGbk(text::Utf8ToGbk(typed), maxBytes));
  if (kept == typed) return 0;
  auto cursor = static_cast<std::size_t>(data->CursorPos);
  // The cursor stays put when the text before it survived, otherwise it goes to the end. With a
  // limit of 2, typing X before AB keeps XA and cursor 1.
  bool samePrefix = cursor <= kept.size() && typed.compare(0, cursor, kept, 0, cursor) == 0;
  data->DeleteChars(0, data->BufTextLen);
  data->InsertChars(0, kept.data(), kept.data() + kept.size());
  data->CursorPos = static_cast<int>(samePrefix ? cursor : kept.size());
  data->SelectionStart = data->SelectionEnd = data->CursorPos;
  return 0;
}

// Edits GBK text as UTF-8, keeping at most maxBytes GBK bytes. True when the
// text changed.
bool EditText(const char* label, std::string& value, std::size_t maxBytes, ImGuiInputTextFlags flags) {
  std::string utf8 = text::GbkToUtf8(value);
  // Room for the kept text as UTF-8 and one more character typed past it.
  std::vector<char> buffer(std::max<std::size_t>(maxBytes * 2 + 8, utf8.size() + 8), '\0');
  // Under a limit of 10, five two-byte characters take 15 UTF-8 bytes, well inside the 28
  // reserved; the rest stays zero and ends the string.
  std::copy(utf8.begin(), utf8.end(), buffer.begin());
  ImGui::InputText(label, buffer.data(), buffer.size(), flags | ImGuiInputTextFlags_CallbackEdit, LimitText, &maxBytes);
  // Limited again here, since the callback runs only on an edit: a value that came in too long is
  // trimmed and reported as changed without typing.
  std::string edited = text::CutGbk(text::Utf8ToGbk(buffer.data()), maxBytes);
  if (edited == value) return false;
  value = std::move(edited);
  UseGlyphs(text::GbkToUtf32(value));
  return true;
}

// Leaves the cursor in the value column with the next control stretched to its right edge, so the
// value control must come straight after.
void PropertyRow(std::string_view caption) {
  ImGui::TableNextRow();
  ImGui::TableSetColumnIndex(0);
  ImGui::AlignTextToFramePadding();  // the caption on the value's text line
  ImGui::TextUnformatted(U8(caption).c_str());
  ImGui::TableSetColumnIndex(1);
  ImGui::SetNextItemWidth(-FLT_MIN);
}

}  // namespace

void Label(std::string_view text) { ImGui::TextUnformatted(U8(text).c_str()); }

bool Button(std::string_view caption, bool enabled) {
  ImGui::BeginDisabled(!enabled);
  bool pressed = ImGui::Button(U8(caption).c_str());
  ImGui::EndDisabled();
  return pressed;
}

bool CheckBox(std::string_view caption, bool& value) { return ImGui::Checkbox(U8(caption).c_str(), &value); }

bool Combo(std::string_view caption, int& index, const std::vector<std::string>& items) {
  // An index outside the list, such as -1, shows an empty box.
  std::string preview = index >= 0 && index < static_cast<int>(items.size()) ? U8(items[index]) : std::string();
  bool changed = false;
  if (ImGui::BeginCombo(U8(caption).c_str(), preview.c_str())) {
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
      // The position serves as the id, so items with equal texts stay separate.
      ImGui::PushID(i);
      if (ImGui::Selectable(U8(items[i]).c_str(), i == index)) {
        index = i;
        changed = true;
      }
      ImGui::PopID();
    }
    ImGui::EndCombo();
  }
  return changed;
}

void ProgressBar(float fraction, std::string_view overlay) {
  std::string text = U8(overlay);
  ImGui::ProgressBar(std::clamp(fraction, 0.0f, 1.0f), ImVec2(-FLT_MIN, 0), overlay.empty() ? nullptr : text.c_str());
}

bool InputText(std::string_view caption, std::string& value, std::size_t maxBytes, bool masked) {
  ImGui::AlignTextToFramePadding();
  return EditText(U8(caption).c_str(), value, maxBytes, masked ? ImGuiInputTextFlags_Password : 0);
}

void SameLine() { ImGui::SameLine(); }

void Separator() { ImGui::Separator(); }

void BeginDisabled(bool disabled) { ImGui::BeginDisabled(disabled); }

void EndDisabled() { ImGui::EndDisabled(); }

void BeginGroup(std::string_view title, float height) {
  if (!title.empty()) ImGui::TextUnformatted(U8(title).c_str());
  ImGui::BeginChild(Id(title, "group").c_str(), ImVec2(0, height), true);
}

void EndGroup() { ImGui::EndChild(); }

void BeginBox() {
  ImGui::BeginGroup();
  // The empty item adds ImGui's item spacing as top padding; EndBox does the same at the bottom.
  ImGui::Dummy(ImVec2(0, 0));
  ImGui::Indent(ImGui::GetStyle().WindowPadding.x);
}

void EndBox() {
  ImGui::Unindent(ImGui::GetStyle().WindowPadding.x);
  ImGui::Dummy(ImVec2(0, 0));
  ImGui::EndGroup();
  // The frame can only be drawn now, once the group's height is known; its right edge comes from
  // the space left in the window, not from the widest control.
  ImVec2 min = ImGui::GetItemRectMin();
  ImVec2 max(min.x + ImGui::GetContentRegionAvail().x, ImGui::GetItemRectMax().y);
  ImGui::GetWindowDrawList()->AddRect(min, max, ImGui::GetColorU32(ImGuiCol_Border));
}

// The pointer is the node's identity, so its text may change without losing the open state. A leaf
// also reports open and so needs TreePop too.
TreeNodeState TreeNode(std::string_view text, const void* id, bool selected, bool leaf) {
  ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_SpanFullWidth | ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_DefaultOpen;
  if (selected) flags |= ImGuiTreeNodeFlags_Selected;
  if (leaf) flags |= ImGuiTreeNodeFlags_Leaf;
  TreeNodeState state;
  if (selected) {  // highlight colour behind window-coloured text
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1, 1, 1, 1));
    ImGui::PushStyleColor(ImGuiCol_Header, ImVec4(0.0f, 0.47f, 0.84f, 1));
    ImGui::PushStyleColor(ImGuiCol_HeaderHovered, ImVec4(0.0f, 0.47f, 0.84f, 1));
    ImGui::PushStyleColor(ImGuiCol_HeaderActive, ImVec4(0.0f, 0.47f, 0.84f, 1));
  }
  state.open = ImGui::TreeNodeEx(id, flags, "%s", U8(text).c_str());
  if (selected) ImGui::PopStyleColor(4);
  // A click on the arrow folds the node and must not count as choosing it.
  state.clicked = ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen();
  // Only the release of a press that began on the node: the node was held.
  state.released =
      ImGui::IsItemDeactivated() && ImGui::IsItemHovered() && ImGui::IsMouseReleased(ImGuiMouseButton_Left);
  return state;
}

void TreePop() { ImGui::TreePop(); }

void ScrollToLast() { ImGui::SetScrollHereY(0.5f); }

bool BeginInspector(std::string_view id, float captionWidth) {
  if (!ImGui::BeginTable(std::string(id).c_str(), 2, ImGuiTableFlags_BordersInner | ImGuiTableFlags_RowBg)) return false;
  ImGui::TableSetupColumn("caption", ImGuiTableColumnFlags_WidthFixed, captionWidth);
  ImGui::TableSetupColumn("value", ImGuiTableColumnFlags_WidthStretch);
  return true;
}

void InspectorCategory(std::string_view caption) {
  ImGui::TableNextRow();
  ImGui::TableSetBgColor(ImGuiTableBgTarget_RowBg0, ImGui::GetColorU32(ImVec4(0.86f, 0.86f, 0.86f, 1)));
  ImGui::TableSetColumnIndex(0);
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted(U8(caption).c_str());
}

// The caption follows "##" and so serves only as a hidden id here; captions must differ within one
// inspector.
bool InspectBool(std::string_view caption, bool& value) {
  PropertyRow(caption);
  bool changed = ImGui::Checkbox(Id({}, caption).c_str(), &value);
  // Also true on the frame the control is first activated, when the value may be unchanged; the
  // other Inspect functions do likewise.
  return changed || ImGui::IsItemActivated();
}

bool InspectInt(std::string_view caption, int32_t& value) {
  PropertyRow(caption);
  int v = value;
  // Zero steps leave out the plus and minus buttons.
  bool changed = ImGui::InputInt(Id({}, caption).c_str(), &v, 0, 0);
  if (changed) value = v;
  return changed || ImGui::IsItemActivated();
}

bool InspectColor(std::string_view caption, int32_t& value) {
  PropertyRow(caption);
  auto v = static_cast<uint32_t>(value);
  float rgb[3] = {(v & 0xFF) / 255.0f, ((v >> 8) & 0xFF) / 255.0f, ((v >> 16) & 0xFF) / 255.0f};
  bool changed = ImGui::ColorEdit3(Id({}, caption).c_str(), rgb, ImGuiColorEditFlags_DisplayHex);
  if (changed) {
    // Adding 0.5 rounds, so 128 / 255 comes back as 128 instead of slipping to 127. The top byte
    // of the old value is carried over untouched.
    auto channel = [](float f) { return static_cast<uint32_t>(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f); };
    value = static_cast<int32_t>((v & 0xFF000000u) | channel(rgb[0]) | (channel(rgb[1]) << 8) | (channel(rgb[2]) << 16));
  }
  return changed || ImGui::IsItemActivated();
}

bool InspectText(std::string_view caption, std::string& value, std::size_t maxBytes) {
  PropertyRow(caption);
  bool changed = EditText(Id({}, caption).c_str(), value, maxBytes, 0);
  return changed || ImGui::IsItemActivated();
}

void EndInspector() { ImGui::EndTable(); }

bool BeginMenu(std::string_view caption) {
  UseMenuBar();
  if (!ImGui::BeginMenuBar()) return false;  // the bar shows from the next frame
  if (ImGui::BeginMenu(U8(caption).c_str())) return true;
  // The bar is open but the menu is not, so the bar is closed here; EndMenu closes both and
  // belongs only after a true result.
  ImGui::EndMenuBar();
  return false;
}

bool MenuItem(std::string_view caption) { return ImGui::MenuItem(U8(caption).c_str()); }

void EndMenu() {
  ImGui::EndMenu();
  ImGui::EndMenuBar();
}

// Includes the spacing above the bar, so BeginGroup given this height negated ends just over it.
float StatusBarHeight() { return ImGui::GetTextLineHeight() + 4 + ImGui::GetStyle().ItemSpacing.y; }

void StatusBar(const std::vector<std::pair<std::string, float>>& panels) {
  float height = ImGui::GetTextLineHeight() + 4;
  float bottom = ImGui::GetWindowHeight() - ImGui::GetStyle().WindowPadding.y - height;
  // The cursor is only moved down: content reaching past this point pushes the bar below it. A 400
  // px window with padding 8 and a 12 px line puts the bar at 400 - 8 - 16 = 376.
  if (ImGui::GetCursorPosY() < bottom) ImGui::SetCursorPosY(bottom);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(3, 2));
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(2, 0));
  for (std::size_t i = 0; i < panels.size(); ++i) {
    if (i > 0) ImGui::SameLine();
    ImGui::BeginChild(static_cast<ImGuiID>(0x5A000 + i), ImVec2(panels[i].second, height), true,
                      ImGuiWindowFlags_NoScrollbar);
    ImGui::TextUnformatted(U8(panels[i].first).c_str());
    ImGui::EndChild();
  }
  ImGui::PopStyleVar(2);
}

}  // namespace plat::ui
