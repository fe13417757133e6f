#include "platform/ui/dialogs.h"

#include <SDL2/SDL.h>

#include <vector>

#include "platform/app/application.h"
#include "platform/clock/clock.h"
#include "platform/text/text.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"

namespace plat::ui {

Answer MessageBox(std::string_view title, std::string_view text, Buttons buttons) {
  struct Choice {
    const char* caption;
    Answer answer;
  };
  std::vector<Choice> choices;
  switch (buttons) {
    case Buttons::Ok: choices = {{"OK", Answer::Ok}}; break;
    case Buttons::OkCancel: choices = {{"OK", Answer::Ok}, {"Cancel", Answer::Cancel}}; break;
    case Buttons::YesNo: choices = {{"Yes", Answer::Yes}, {"No", Answer::No}}; break;
    case Buttons::YesNoCancel:
      choices = {{"Yes", Answer::Yes}, {"No", Answer::No}, {"Cancel", Answer::Cancel}};
      break;
  }
  std::vector<SDL_MessageBoxButtonData> data;
  for (std::size_t i = 0; i < choices.size(); ++i) {
    Uint32 flags = i == 0 ? SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT : 0;
    if (i + 1 == choices.size() && i > 0) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    data.push_back({flags, static_cast<int>(i), choices[i].caption});
  }
  std::string title8 = text::GbkToUtf8(title);
  std::string text8 = text::GbkToUtf8(text);
  SDL_MessageBoxData box{SDL_MESSAGEBOX_INFORMATION, nullptr, title8.c_str(), text8.c_str(),
                         static_cast<int>(data.size()), data.data(), nullptr};
  int pressed = -1;
  Answer refused = buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
  if (SDL_ShowMessageBox(&box, &pressed) != 0 || pressed < 0) return refused;
  return choices[static_cast<std::size_t>(pressed)].answer;
}

std::optional<std::string> InputBox(std::string_view title, std::string_view prompt, std::string_view value, bool masked,
                                    std::size_t maxBytes) {
  Form form(title, 360, 150);
  std::string text(value);
  std::optional<std::string> result;
  bool done = false;
  std::vector<std::string> lines;
  std::string line;
  for (char c : prompt) {
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  lines.push_back(line);
  form.OnBuild = [&] {
    for (const std::string& l : lines) Label(l);
    InputText("##value", text, maxBytes, masked);
    if (Button("OK")) {
      result = text;
      done = true;
    }
    SameLine();
    if (Button("Cancel")) done = true;
  };
  form.Window().OnClose = [&] { done = true; };
  form.Window().Show();
  app::Application& app = app::App();
  while (!done && !app.Terminated() && form.Window().Visible()) {
    app.ProcessMessages();
    form.Render();
    clock::Sleep(1);
  }
  return result;
}

}  // namespace plat::ui
