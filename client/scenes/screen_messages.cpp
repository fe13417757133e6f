#include <algorithm>
#include <new>

#include "client/engine/dx_texture.h"
#include "client/engine/effect_drawing.h"
#include "client/scenes/draw_screen.h"
#include "client/state/client_globals.h"
#include "client/state/debug_out.h"
#include "client/state/palette.h"
#include "client/state/screen_globals.h"
#include "platform/clock/clock.h"
#include "shared/delphi/format.h"
#include "shared/delphi/ticks.h"

namespace {

// The palette colour of a colour index, the index kept inside the palette.
uint32_t IndexColor(int32_t Index) {
  return static_cast<uint32_t>(PaletteColor(static_cast<uint8_t>(std::clamp(Index, 0, 255)), 0));
}


template <typename Queue>
void PushLimited(Queue& Lines, typename Queue::value_type Line) {
  if (Lines.size() >= TDrawScreen::kMaxQueuedLines) Lines.pop_front();
  Lines.push_back(std::move(Line));
}

uint8_t ClampAlpha(int64_t Alpha) { return static_cast<uint8_t>(std::clamp<int64_t>(Alpha, 0, 255)); }

}  // namespace

void TDrawScreen::AddSystemMessage(const std::string& Msg) { PushLimited(SystemLines, {Msg, plat::clock::GetTickCount()}); }

void TDrawScreen::AddLeftMessage(const std::string& Msg, int32_t TextIndex, int32_t OutlineIndex, int32_t Seconds) {
  PushLimited(LeftLines, TScreenLine{Msg, TextIndex, OutlineIndex, Seconds * 1000, plat::clock::GetTickCount()});
}

void TDrawScreen::AddRightMessage(int32_t TextIndex, int32_t OutlineIndex, int32_t Seconds, const std::string& Msg) {
  PushLimited(RightLines, TScreenLine{Msg, TextIndex, OutlineIndex, Seconds * 1000, plat::clock::GetTickCount()});
}

void TDrawScreen::AddMarqueeMessage(const std::string& Msg, int32_t TextIndex, int32_t OutlineIndex, int32_t BandY) {
  if (MarqueeLines.size() >= kMaxQueuedLines) MarqueeLines.pop_front();
  Painter->SetFont(2, true);
  TMarqueeLine line{Msg, BandY, RenderMarkupText(TextureCanvas, IndexColor(TextIndex), IndexColor(OutlineIndex), Msg)};
  Painter->SetFont(0, false);
  MarqueeLines.push_back(std::move(line));
}

void TDrawScreen::SetCenterMessage(int32_t TextIndex, int32_t OutlineIndex, int32_t Seconds, const std::string& Msg) {
  CenterText = Msg;
  CenterTextIndex = TextIndex;
  CenterOutlineIndex = OutlineIndex;
  CenterSeconds = Seconds;
  CenterStart = plat::clock::GetTickCount();
  CenterShown = true;
}

void TDrawScreen::AddTopLetter(int32_t TextIndex, int32_t OutlineIndex, int32_t BandY, const std::string& Msg) {
  try {
    TTopLetter letter;
    letter.Text = Msg;
    letter.TextIndex = static_cast<uint8_t>(std::clamp(TextIndex, 0, 255));
    letter.OutlineIndex = static_cast<uint8_t>(std::clamp(OutlineIndex, 0, 255));
    letter.BandY = BandY;
    TopLetters.push_back(std::move(letter));
  } catch (const std::exception&) {
    DebugOut("[Exception] TDrawScreen.AddTopLetter");
  }
}

void TDrawScreen::StartCountdown(int32_t ColorIndex, int32_t Seconds, const std::string& Format) {
  Countdown.Active = true;
  Countdown.Format = Format;
  Countdown.ColorIndex = ColorIndex;
  Countdown.Seconds = Seconds;
  Countdown.StepTick = Countdown.CheckTick = plat::clock::GetTickCount();
}

void TDrawScreen::SetShortNotice(int32_t ColorIndex, const std::string& Msg) {
  ShortNoticeShown = true;
  ShortNoticeText = Msg;
  ShortNoticeIndex = ColorIndex;
  ShortNoticeTime = plat::clock::GetTickCount();
}

void TDrawScreen::ShowSystemMessage(uint16_t Param, uint16_t Tag, uint16_t Series, const std::string& Msg) {
  const int32_t fore = Param & 0xFF, back = Param >> 8;
  switch (Series) {
    case 0: AddMarqueeMessage(Msg, fore, back, Tag); break;
    case 1: SetCenterMessage(fore, back, Tag, Msg); break;
    case 2: StartCountdown(fore, Tag, Msg); break;
    case 3: SetShortNotice(fore, Msg); break;
    case 4: AddChatNoticeLine(Msg); break;
    case 5: AddLeftMessage(Msg, fore, back, Tag); break;
    case 6: AddTopLetter(fore, back, Tag, Msg); break;
    case 7: AddRightMessage(fore, back, Tag, Msg); break;
    default: break;
  }
}

void TDrawScreen::DrawTopMessages(TDXTexture* Dest) {
  if (!PlayActive()) return;
  const uint32_t now = plat::clock::GetTickCount();
  for (size_t k = 0; k < SystemLines.size(); ++k)
    Painter->Text(Dest, 30, 40 + 16 * static_cast<int>(k), SystemLines[k].first, 0x008000, 0, 255, false);
  if (!SystemLines.empty() && MoreThanElapsed(now, SystemLines.front().second, 2999)) SystemLines.pop_front();

  // The columns, newest first, each line dropped after its lifetime.
  auto column = [&](std::deque<TScreenLine>& lines, bool right) {
    int y = right ? GameScreenHeight - 258 : GameScreenHeight - 240;
    for (size_t i = lines.size(); i-- > 0; y -= 16) {
      const TScreenLine& line = lines[i];
      const int x = right ? GameScreenWidth - Painter->TextWidth(line.Text) - 18 : 15;
      Painter->Text(Dest, x, y, line.Text, IndexColor(line.TextIndex), 0, 255, false);
      if (MoreThanElapsed(now, line.Added, static_cast<uint32_t>(std::max(line.LifeMs, 0))))
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
    }
  };
  column(LeftLines, false);
  column(RightLines, true);

  DrawMarquee(Dest);
  DrawCenterMessage(Dest);
  DrawTopLetters(Dest);
}

void TDrawScreen::DrawMarquee(TDXTexture* Dest) {
  if (MarqueeLines.empty()) return;
  TMarqueeLine& line = MarqueeLines.front();
  const int left = ScreenCenterX + 162, top = line.BandY + 10;
  Painter->FillAlpha(Dest, TRect{left, top, left + 472, top + 26}, 0x232323, 100);
  if (!line.Texture) {
    MarqueeLines.pop_front();
    MarqueeScroll = 0;
    return;
  }
  TDXTexture* texture = line.Texture.get();
  const int s = MarqueeScroll, width = texture->Width;
  if (s <= 464) {
    DrawImage(Dest, ScreenCenterX + 630 - s, line.BandY + 15, TRect{0, 0, std::min(width, s), texture->Height},
              texture, true);
  } else if (width < s - 464) {
    MarqueeLines.pop_front();
    MarqueeScroll = 0;
    return;
  } else {
    DrawImage(Dest, ScreenCenterX + 166, line.BandY + 15, TRect{s - 464, 0, std::min(width, s), texture->Height},
              texture, true);
  }
  const uint32_t now = plat::clock::GetTickCount();
  if (MoreThanElapsed(now, MarqueeTick, 10)) {
    MarqueeTick = now;
    ++MarqueeScroll;
  }
}

void TDrawScreen::DrawCenterMessage(TDXTexture* Dest) {
  if (!CenterShown) return;
  const int64_t e = plat::clock::TicksSince(plat::clock::GetTickCount(), CenterStart);
  const int64_t life = static_cast<int64_t>(CenterSeconds) * 1000;
  const int64_t alpha = e <= 250 ? std::max<int64_t>(10, e) : std::max<int64_t>(10, std::min<int64_t>(250, life - e));
  Painter->SetFont(9, true);
  const int x = GameScreenWidth / 2 - MultiLineMarkupWidth(CenterText) / 2;
  DrawMarkupLines(Dest, x, 40, IndexColor(CenterTextIndex), IndexColor(CenterOutlineIndex), CenterText,
                  ClampAlpha(alpha));
  Painter->SetFont(0, false);
  if (life < e) CenterShown = false;
}

void TDrawScreen::DrawTopLetters(TDXTexture* Dest) {
  if (TopLetters.empty()) return;
  if (!TopLetters.front().Active) TopLetters.pop_front();
  if (TopLetters.empty() || !TopLetters.front().Active) return;
  const uint32_t now = plat::clock::GetTickCount();
  Painter->SetFont(8, true);
  auto draw = [&](const TTopLetter& l) {
    const int x = GameScreenWidth / 2 - MultiLineMarkupWidth(l.Text) / 2;
    DrawMarkupLines(Dest, x, 66 - 3 * l.Step + l.BandY, IndexColor(l.TextIndex), IndexColor(l.OutlineIndex), l.Text,
                    ClampAlpha(25 * static_cast<int64_t>(l.Row)));
  };
  TTopLetter& first = TopLetters.front();
  draw(first);
  if (first.Step == 10) {
    if (MoreThanElapsed(now, first.StepTime, 1000)) {
      first.StepTime = now;
      first.Hold = 1;
      first.Step = 11;
    }
  } else if (MoreThanElapsed(now, first.StepTime, 120)) {
    first.StepTime = now;
    ++first.Step;
    if (first.Step <= 10) ++first.Row;
    else --first.Row;
  }
  if (first.Step > 21) first.Active = 0;
  if (TopLetters.size() > 1 && first.Hold > 0 && first.Step > 15) {
    TTopLetter& second = TopLetters[1];
    draw(second);
    if (MoreThanElapsed(now, second.StepTime, 120)) {
      second.StepTime = now;
      ++second.Step;
      ++second.Row;
    }
  }
  Painter->SetFont(0, false);
}

void TDrawScreen::DrawCountdown(TDXTexture* Dest) {
  if (!Countdown.Active) return;
  const int32_t s = Countdown.Seconds;
  const std::string t = s < 60 ? std::to_string(s) + "秒" : std::to_string(s / 60) + "分" + std::to_string(s % 60) + "秒";
  const std::string text = SubstitutePlaceholder(Countdown.Format, "%s", t);
  const int x = GameScreenWidth / 2 - Painter->TextWidth(text) / 2;
  const int y = GameScreenHeight - Painter->TextHeight(text) / 2 - 210;
  Painter->Text(Dest, x, y, text, IndexColor(Countdown.ColorIndex), 0, 255, false);
}

void TDrawScreen::DrawShortNotice(TDXTexture* Dest) {
  if (!ShortNoticeShown) return;
  Painter->SetFont(6, false);
  const int x = GameScreenWidth / 2 - Painter->TextWidth(ShortNoticeText) / 2;
  Painter->Text(Dest, x, 12, ShortNoticeText, IndexColor(ShortNoticeIndex), 0, 255, true);
  Painter->SetFont(0, false);
  const uint32_t now = plat::clock::GetTickCount();
  if (MoreThanElapsed(now, ShortNoticeTime, 2000)) {
    ShortNoticeShown = false;
    ShortNoticeTime = now;
  }
}

void TDrawScreen::DrawGroupList(TDXTexture* Dest) {
  if (!LabelHost || !LabelHost->GroupMembersShown() || GroupMemberLabels.size() < 2) return;
  for (size_t k = 0; k < GroupMemberLabels.size(); ++k) {
    const std::string& line = GroupMemberLabels[k];
    Painter->Text(Dest, GameScreenWidth - Painter->TextWidth(line) - 10, 210 + 17 * static_cast<int>(k), line,
                  k == 0 ? 0xFC7C45 : 0xFFB460, 0, 255, false);
  }
}
