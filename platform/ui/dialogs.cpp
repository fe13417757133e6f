/*
 * Builds message and input boxes as ordinary forms and waits for them in a nested message loop.
 * Each box measures its text to size the form, gives it an OnBuild that draws the lines and
 * buttons and sets `done`, then hands both to RunModal. RunModal renders and pumps messages until
 * done or termination, so the answer lives in locals captured by reference and is read after it
 * returns. Closing the box or its owner goes through the cancel callback.
 */
#include "platform/ui/dialogs.h"

#include <imgui.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/app/application.h"
#include "platform/clock/clock.h"
#include "platform/text/text.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "platform/ui/form_text.h"

namespace plat::ui {
namespace {

constexpr uint32_t kFrameMs = 15;
constexpr float kButtonWidth = 75;
constexpr float kButtonHeight = 23;
constexpr int kCharWidth = 6;  // a GBK byte at the 12 px face, for sizing boxes
constexpr int kLineHeight = 16;

// Starts with one line, so empty text still gives one, and a trailing break gives an empty last
// line. GBK trail bytes never equal CR or LF, so a plain byte scan is enough.
std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  return lines;
}

// Lengths are in bytes: a two-byte character counts 12 px, and a line of 20 bytes gives 120.
int WidestLine(const std::vector<std::string>& lines) {
  std::size_t widest = 0;
  for (const std::string& l : lines) widest = std::max(widest, l.size());
  return static_cast<int>(widest) * kCharWidth;
}

bool KeyPressed(int sdlScancode) { return ImGui::IsKeyPressed(sdlScancode, false); }

}  // namespace

namespace box {

bool EnterPressed() {
  return KeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter)) || KeyPressed(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter));
}

bool EscapePressed() { return KeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape)); }

int ButtonRow(const std::vector<std::string_view>& captions) {
  // Two buttons with a spacing of 8 take 158 px and start at x 41 in a window 240 wide.
  float width = captions.size() * kButtonWidth + (captions.size() - 1) * ImGui::GetStyle().ItemSpacing.x;
  ImGui::SetCursorPos(ImVec2((ImGui::GetWindowWidth() - width) / 2,
                             ImGui::GetWindowHeight() - ImGui::GetStyle().WindowPadding.y - kButtonHeight - 4));
  int pressed = -1;
  for (std::size_t i = 0; i < captions.size(); ++i) {
    if (i > 0) ImGui::SameLine();
    std::string label = text::GbkToUtf8(captions[i]);
    UseGlyphs(text::GbkToUtf32(captions[i]));
    if (ImGui::Button(label.c_str(), ImVec2(kButtonWidth, kButtonHeight))) pressed = static_cast<int>(i);
  }
  return pressed;
}

void RunModal(Form& form, app::Window* owner, const bool& done, const std::function<void()>& cancel) {
  app::Application& app = app::App();
  if (!owner) owner = app.ActiveWindow();
  uint32_t ownerId = owner ? owner->Id() : 0;
  form.Window().OnCloseQuery = [&](bool& canClose) {
    canClose = false;  // the box hides itself once the loop ends
    cancel();
  };
  app::Application::Token modal = app.BeginModal(form.Window(), owner, cancel);
  form.Window().CenterOnScreen();
  // In front of every window while it waits, also of another program's
  // window that stays on top (the launcher's).
  form.Window().SetStayOnTop(true);
  // Two frames before it shows: the font holds the box's characters and the
  // focused field is active, so nothing typed at once is lost.
  form.Render();
  form.Render();
  form.Window().Show();
  uint32_t last = clock::GetTickCount();
  form.Render();
  // Termination can end the loop with done still false, so callers need a result set beforehand:
  // the refusal, or an empty optional.
  while (!done && !app.Terminated()) {
    app.ProcessMessages();
    uint32_t now = clock::GetTickCount();
    // The messages just handled may have ended the box, and building it again could then read a
    // second answer.
    if (!done && clock::TicksSince(now, last) >= kFrameMs) {
      last = now;
      form.Render();
    }
    clock::Sleep(1);
  }
  app.EndModal(modal);
  form.Window().Hide();
  // The owner may have gone while the box waited.
  if (app::Window* back = ownerId ? app.FindWindow(ownerId) : nullptr; back && back->Visible()) back->SetFocus();
}

}  // namespace box

Answer MessageBox(std::string_view title, std::string_view text, Buttons buttons, app::Window* owner) {
  struct Choice {
    std::string_view caption;
    Answer answer;
  };
  std::vector<Choice> choices;
  switch (buttons) {
    case Buttons::Ok: choices = {{"确定", Answer::Ok}}; break;
    case Buttons::OkCancel: choices = {{"确定", Answer::Ok}, {"取消", Answer::Cancel}}; break;
    case Buttons::YesNo: choices = {{"是", Answer::Yes}, {"否", Answer::No}}; break;
    case Buttons::YesNoCancel: choices = {{"是", Answer::Yes}, {"否", Answer::No}, {"取消", Answer::Cancel}}; break;
  }
  // A YesNo box has no cancel button, so its refusal is No.
  Answer refused = buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
  std::vector<std::string> lines = Lines(text);
  int width = std::clamp(WidestLine(lines) + 48, 240, 640);
  // Room for the buttons wins over the text: three need 3 * 83 + 40 = 289, so a short text gets
  // 289 and not 240.
  width = std::max(width, static_cast<int>(choices.size() * (kButtonWidth + 8) + 40));
  int height = static_cast<int>(lines.size()) * kLineHeight + 80;
  Form form(title, width, height);
  std::vector<std::string_view> captions;
  for (const Choice& c : choices) captions.push_back(c.caption);
  Answer answer = refused;
  bool done = false;
  auto finish = [&](Answer a) {
    // The first answer stands; a later close cannot overwrite it.
    if (done) return;
    answer = a;
    done = true;
  };
  form.OnBuild = [&] {
    ImGui::SetCursorPosY(20);
    for (const std::string& l : lines) {
      ImGui::SetCursorPosX(24);
      Label(l);
    }
    int pressed = box::ButtonRow(captions);
    // A pressed button wins over the keys, so Enter in the same frame cannot turn it into the
    // first choice.
    if (pressed >= 0) finish(choices[static_cast<std::size_t>(pressed)].answer);
    else if (box::EnterPressed()) finish(choices.front().answer);
    else if (box::EscapePressed()) finish(refused);
  };
  box::RunModal(form, owner, done, [&] { finish(refused); });
  return answer;
}

std::optional<std::string> InputBox(std::string_view title, std::string_view prompt, std::string_view value, bool masked,
                                    std::size_t maxBytes, app::Window* owner) {
  std::vector<std::string> lines = Lines(prompt);
  int width = std::clamp(WidestLine(lines) + 32, 360, 640);
  int height = static_cast<int>(lines.size()) * kLineHeight + 90;
  Form form(title, width, height);
  std::string text = text::CutGbk(value, maxBytes);
  std::optional<std::string> result;
  bool done = false;
  bool focused = false;
  form.OnBuild = [&] {
    ImGui::SetCursorPosY(12);
    for (const std::string& l : lines) {
      ImGui::SetCursorPosX(12);
      Label(l);
    }
    ImGui::SetCursorPosX(12);
    ImGui::SetNextItemWidth(-12);
    // Asked for once; repeating it would pull the focus back from the buttons in each frame.
    if (!focused) ImGui::SetKeyboardFocusHere();
    focused = true;
    InputText("##value", text, maxBytes, masked);
    int pressed = box::ButtonRow({"确定", "取消"});
    if (done) return;
    // Enter counts only when no button was pressed, so it cannot overrule "取消" in the same frame.
    if (pressed == 0 || (pressed < 0 && box::EnterPressed())) {
      result = text;
      done = true;
    } else if (pressed == 1 || box::EscapePressed()) {
      done = true;
    }
  };
  box::RunModal(form, owner, done, [&] {
    // Closing discards the text even if it was already accepted.
    result.reset();
    done = true;
  });
  return result;
}

}  // namespace plat::ui
