#include <algorithm>

#include "client/scenes/draw_screen.h"
#include "client/state/client_globals.h"
#include "client/state/screen_globals.h"
#include "platform/clock/clock.h"
#include "shared/delphi/rounding.h"

namespace {

// Bytes of the character at Pos: a byte of 0x80 or more starts a two-byte
// character when a byte follows it.
size_t CharBytes(std::string_view Text, size_t Pos) {
  return static_cast<unsigned char>(Text[Pos]) >= 0x80 && Pos + 1 < Text.size() ? 2 : 1;
}

bool OnlyBlanks(std::string_view Text) { return Text.find_first_not_of(' ') == std::string_view::npos; }

}  // namespace

double TDrawScreen::MarkupTextWidthEx(std::string_view Text) {
  double width = 0;
  for (TMarkupRun& run : ParseMarkup(Text)) {
    if (run.Segment) run.Text = run.Text.substr(0, run.Text.find('='));
    if (!run.Text.empty()) width += Painter->TextWidth(run.Text);
  }
  return width;
}

double TDrawScreen::ChatLineLimit() {
  return 2.0 * (GameScreenWidth / 2 - 214) - Painter->TextWidth("00");
}

void TDrawScreen::AddChatLine(const std::string& Msg, uint32_t Color, uint32_t BackColor) {
  const double limit = ChatLineLimit();
  auto over = [&](std::string_view s) { return Painter->TextWidth(s) > limit && MarkupTextWidthEx(s) > limit; };
  std::string text = Msg;
  for (;;) {
    if (!over(text)) {
      AppendChatLine(text, Color, BackColor);
      return;
    }
    // The first prefix wider than the line, moved back before the last "{"
    // seen or on after its "}" so that a segment stays whole. A segment that
    // does not fit even at a line's start is cut like plain text.
    std::string line = text, rest;
    long brace = -1;
    for (size_t pos = 0; pos < text.size();) {
      pos += CharBytes(text, pos);
      if (text[pos - 1] == '{') brace = static_cast<long>(pos - 1);
      if (!over(std::string_view(text).substr(0, pos))) continue;
      const std::string_view head = std::string_view(text).substr(0, brace < 0 ? 0 : brace);
      const size_t close = brace < 0 ? std::string::npos : text.find('}', brace);
      const std::string segment = close == std::string::npos ? std::string() : text.substr(brace, close - brace + 1);
      if (!segment.empty() && MarkupTextWidthEx(std::string(head) + segment) <= limit) {
        line = std::string(head) + segment;
        rest = text.substr(brace + segment.size());
      } else if (brace < 0 || OnlyBlanks(head)) {
        line = text.substr(0, pos);
        rest = text.substr(pos);
      } else {
        line = std::string(head);
        rest = text.substr(brace);
      }
      break;
    }
    // Every pass shortens the text: a continuation gains one blank, so a cut
    // must take at least that much more.
    while (!rest.empty() && rest.size() + 1 >= text.size()) {
      const size_t n = CharBytes(rest, 0);
      line += rest.substr(0, n);
      rest.erase(0, n);
    }
    AppendChatLine(line, Color, BackColor);
    if (rest.empty()) return;
    text = " " + rest;
  }
}

void TDrawScreen::AppendChatLine(std::string Line, uint32_t Color, uint32_t BackColor) {
  ChatLines.push_back(TChatLine{std::move(Line), Color, BackColor});
  int32_t count = static_cast<int32_t>(ChatLines.size());
  if (ChatLines.size() > kMaxChatLines) {
    ChatLines.pop_front();
    --count;
    if (count - ChatTopLine < ChatVisibleLines) ChatTopLine = std::max(0, ChatTopLine - 1);
  } else if (count - ChatTopLine > ChatVisibleLines) {
    ++ChatTopLine;
  }
  int32_t top = Round(ChatTopLine * ((ChatThumbMaxTop - 26) / static_cast<double>(std::max(count, 2) - 1))) + 26;
  if (top <= 26) top = 26;
  if (top >= ChatThumbMaxTop) top = ChatThumbMaxTop;
  ChatThumbTop = top;
  if (OnChatThumb) OnChatThumb(top);
}

void TDrawScreen::AddChatNoticeLine(const std::string& Msg) {
  const int limit = 2 * (GameScreenWidth / 2 - 214);
  std::string line = Msg;
  for (size_t pos = 0; pos < Msg.size();) {
    pos += CharBytes(Msg, pos);
    if (Painter->TextWidth(std::string_view(Msg).substr(0, pos)) > limit) {
      line = Msg.substr(0, pos);
      break;
    }
  }
  if (ChatNoticeLines.size() >= kMaxNoticeLines) ChatNoticeLines.pop_front();
  if (!line.empty()) ChatNoticeLines.push_back(TChatNoticeLine{line, plat::clock::GetTickCount()});
}
