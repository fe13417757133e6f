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

// Edits GBK text as UTF-8, keeping at most maxBytes GBK bytes.
bool EditText(const char* label, std::string& value, std::size_t maxBytes, ImGuiInputTextFlags flags) {
  std::string utf8 = text::GbkToUtf8(value);
  std::vector<char> buffer(std::max<std::size_t>(maxBytes * 2 + 1, utf8.size() + 1), '\0');
  std::copy(utf8.begin(), utf8.end(), buffer.begin());
  bool changed = ImGui::InputText(label, buffer.data(), buffer.size(), flags);
  bool pressed = ImGui::IsItemActivated();
  if (changed) {
    std::string gbk = text::Utf8ToGbk(buffer.data());
    value = text::CutGbk(gbk, maxBytes);
    UseGlyphs(text::GbkToUtf32(value));
  }
  return changed || pressed;
}

void PropertyRow(std::string_view caption) {
  ImGui::TableNextRow();
  ImGui::TableSetColumnIndex(0);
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
  std::string preview = index >= 0 && index < static_cast<int>(items.size()) ? U8(items[index]) : std::string();
  bool changed = false;
  if (ImGui::BeginCombo(U8(caption).c_str(), preview.c_str())) {
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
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
  return EditText(U8(caption).c_str(), value, maxBytes, masked ? ImGuiInputTextFlags_Password : 0);
}

void SameLine() { ImGui::SameLine(); }

void Separator() { ImGui::Separator(); }

void BeginDisabled(bool disabled) { ImGui::BeginDisabled(disabled); }

void EndDisabled() { ImGui::EndDisabled(); }

void BeginGroup(std::string_view title, float height) {
  ImGui::TextUnformatted(U8(title).c_str());
  ImGui::BeginChild(Id(title, "group").c_str(), ImVec2(0, height), true);
}

void EndGroup() { ImGui::EndChild(); }

TreeNodeState TreeNode(std::string_view text, const void* id, bool selected, bool leaf) {
  ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_SpanFullWidth | ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_DefaultOpen;
  if (selected) flags |= ImGuiTreeNodeFlags_Selected;
  if (leaf) flags |= ImGuiTreeNodeFlags_Leaf;
  TreeNodeState state;
  state.open = ImGui::TreeNodeEx(id, flags, "%s", U8(text).c_str());
  state.clicked = ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen();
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
  ImGui::TableSetColumnIndex(0);
  ImGui::TextDisabled("%s", U8(caption).c_str());
}

bool InspectBool(std::string_view caption, bool& value) {
  PropertyRow(caption);
  bool changed = ImGui::Checkbox(Id({}, caption).c_str(), &value);
  return changed || ImGui::IsItemActivated();
}

bool InspectInt(std::string_view caption, int32_t& value) {
  PropertyRow(caption);
  int v = value;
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
    auto channel = [](float f) { return static_cast<uint32_t>(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f); };
    value = static_cast<int32_t>((v & 0xFF000000u) | channel(rgb[0]) | (channel(rgb[1]) << 8) | (channel(rgb[2]) << 16));
  }
  return changed || ImGui::IsItemActivated();
}

bool InspectText(std::string_view caption, std::string& value, std::size_t maxBytes) {
  PropertyRow(caption);
  return EditText(Id({}, caption).c_str(), value, maxBytes, 0);
}

void EndInspector() { ImGui::EndTable(); }

bool BeginMenu(std::string_view caption) {
  if (!ImGui::BeginMenuBar()) return false;
  if (ImGui::BeginMenu(U8(caption).c_str())) return true;
  ImGui::EndMenuBar();
  return false;
}

bool MenuItem(std::string_view caption) { return ImGui::MenuItem(U8(caption).c_str()); }

void EndMenu() {
  ImGui::EndMenu();
  ImGui::EndMenuBar();
}

void StatusBar(const std::vector<std::pair<std::string, float>>& panels) {
  ImGui::Separator();
  for (std::size_t i = 0; i < panels.size(); ++i) {
    if (i > 0) ImGui::SameLine();
    ImGui::BeginChild(static_cast<ImGuiID>(0x5A000 + i), ImVec2(panels[i].second, ImGui::GetTextLineHeightWithSpacing()));
    ImGui::TextUnformatted(U8(panels[i].first).c_str());
    ImGui::EndChild();
  }
}

}  // namespace plat::ui
