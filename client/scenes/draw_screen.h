#pragma once

// The screen overlay (global DrawScreen): holds the current scene and every
// text the server or the client puts over the game picture: system lines,
// the left and right columns, the marquee, the centre message, the rising top
// letters, the countdown and the short notice; the chat board; the two hint
// boxes; and, in the play scene, the labels over the world.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/engine/geometry.h"

class TScene;
class TDControl;
class TDXTexture;
class TDXCanvas;
class TActor;

// The instance of a scene type (0 IntroScene, 1 LoginScene, 3 SelectChrScene,
// 6 LoginNotice, 7 PlayScene); nullptr for any other type or an instance not
// created yet.
TScene* SceneInstance(uint8_t SceneType);

// How the overlay measures and draws text and boxes. Sizes are relative to the
// main window canvas's font (UiFontSize); colours are $00BBGGRR. The product
// draws through the engine (EnginePainter); tests record.
class IOverlayPainter {
 public:
  virtual ~IOverlayPainter() = default;
  // Width and height of Text in the current font.
  virtual int TextWidth(std::string_view Text) = 0;
  virtual int TextHeight(std::string_view Text) = 0;
  // The font becomes UiFontSize + SizeDelta, bold or not; (0, false) restores it.
  virtual void SetFont(int SizeDelta, bool Bold) = 0;
  // Outlined text (1-pixel outline in Outline) at that alpha; Gdi picks the
  // cached text pictures over the glyph atlas.
  virtual void Text(TDXTexture* Dest, int X, int Y, std::string_view Text, uint32_t Color, uint32_t Outline,
                    uint8_t Alpha, bool Gdi) = 0;
  // R is Left, Top, Right, Bottom, blended at Alpha.
  virtual void FillAlpha(TDXTexture* Dest, const TRect& R, uint32_t Color, uint8_t Alpha) = 0;
  // An outline of W x H at (X, Y); a zero height is a horizontal line.
  virtual void Frame(TDXTexture* Dest, int X, int Y, int W, int H, uint32_t Color) = 0;
};

// The painter over the engine: the main window canvas's font for measuring,
// the shared drawing canvas's outlined text.
IOverlayPainter& EnginePainter();

// One run of markup text: plain, or a segment with its own palette colours.
struct TMarkupRun {
  std::string Text;       // what is shown
  bool Segment = false;   // came from "{" .. "}"
  bool Colored = false;   // F or B above 0
  uint8_t TextIndex = 0;  // palette indexes, 0..255
  uint8_t OutlineIndex = 0;
};
// Cuts markup text ("{" text "|" F ":" B "}" segments among plain runs) into
// runs. Link segments ("{" name "=" id "}") show whole here.
std::vector<TMarkupRun> ParseMarkup(std::string_view Text);

// A left or right column line.
struct TScreenLine {
  std::string Text;
  int32_t TextIndex = 0;
  int32_t OutlineIndex = 0;
  int32_t LifeMs = 0;
  uint32_t Added = 0;
};

// A marquee line: its band offset and the text rendered once.
struct TMarqueeLine {
  std::string Text;
  int32_t BandY = 0;
  std::unique_ptr<TDXTexture> Texture;
};

// A top-letter announcement.
struct TTopLetter {
  std::string Text;
  uint8_t Hold = 0;
  int32_t Step = 0;
  uint8_t Row = 0;
  uint8_t Active = 1;
  uint8_t TextIndex = 0;
  uint8_t OutlineIndex = 0;
  uint32_t StepTime = 0;
  int32_t BandY = 0;
};

// The countdown the overlay draws and the main window's CountDownTimer steps.
struct TScreenCountdown {
  bool Active = false;
  int32_t Seconds = 0;
  uint32_t CheckTick = 0;  // last timer check
  uint32_t StepTick = 0;   // last one-second step
  std::string Format;      // receives the time text as its one "%s"
  int32_t ColorIndex = 0;
};

// A chat-board line with its two colours.
struct TChatLine {
  std::string Text;
  uint32_t Color = 0;
  uint32_t BackColor = 0;
};

// A notice line above the chat board and the time it was added.
struct TChatNoticeLine {
  std::string Text;
  uint32_t Added = 0;
};

// What the play-scene labels read of the main window and the assistant. The
// main window installs one (LabelHost); without it the labels take no
// pick-up-all, no group list and no siege text.
class ILabelHost {
 public:
  virtual ~ILabelHost() = default;
  // The assistant's pick-up-all option ("全部拾取").
  virtual bool PickUpAllShown() = 0;
  // The assistant's show-group-members option.
  virtual bool GroupMembersShown() = 0;
  // The Recog of the last area-state message.
  virtual int32_t AreaState() = 0;
};
extern ILabelHost* LabelHost;

class TDrawScreen {
 public:
  // Limits of the queues.
  static constexpr size_t kMaxQueuedLines = 10;
  static constexpr size_t kMaxChatLines = 200;
  static constexpr size_t kMaxNoticeLines = 4;
  static constexpr size_t kMaxHintSlots = 41;

  TDrawScreen();
  virtual ~TDrawScreen();
  TDrawScreen(const TDrawScreen&) = delete;
  TDrawScreen& operator=(const TDrawScreen&) = delete;

  // Measuring and drawing; the engine's unless a test gives its own.
  IOverlayPainter* Painter;
  // The canvas the marquee textures are made on; none: no marquee texture.
  TDXCanvas* TextureCanvas = nullptr;
  // The chat panel's hooks: its lists of clickable areas emptied with the
  // messages, and its scroll thumb placed after every chat append.
  std::function<void()> OnClearLinkAreas;
  std::function<void(int32_t Top)> OnChatThumb;

  // Empty; called when the engine is ready and when it closes.
  void Initialize() {}
  void Finalize() {}

  // Leaves the current scene, makes the scene of SceneType current (a type
  // without a scene keeps the current one) and enters it. Switching to the
  // scene that is already current changes nothing: what it plays and shows
  // goes on.
  void SwitchScene(uint8_t SceneType);
  // As SwitchScene, but a scene already current is left and entered again,
  // so that it starts over.
  void RestartScene(uint8_t SceneType);

  // --- Message queues (screen_messages.cpp)
  void AddSystemMessage(const std::string& Msg);
  void AddLeftMessage(const std::string& Msg, int32_t TextIndex, int32_t OutlineIndex, int32_t Seconds);
  void AddRightMessage(int32_t TextIndex, int32_t OutlineIndex, int32_t Seconds, const std::string& Msg);
  void AddMarqueeMessage(const std::string& Msg, int32_t TextIndex, int32_t OutlineIndex, int32_t BandY);
  void SetCenterMessage(int32_t TextIndex, int32_t OutlineIndex, int32_t Seconds, const std::string& Msg);
  void AddTopLetter(int32_t TextIndex, int32_t OutlineIndex, int32_t BandY, const std::string& Msg);
  // Starts the countdown; the main window enables its timer.
  void StartCountdown(int32_t ColorIndex, int32_t Seconds, const std::string& Format);
  void SetShortNotice(int32_t ColorIndex, const std::string& Msg);
  // Ends the short notice.
  void ClearShortNotice() { ShortNoticeShown = false; }
  // The server's system message: Series picks the queue; Param's low byte is
  // the text colour index, its high byte the outline colour index.
  void ShowSystemMessage(uint16_t Param, uint16_t Tag, uint16_t Series, const std::string& Msg);
  // Empties every queue, the chat board and its notice lines; the centre
  // message, countdown, short notice and hints stay.
  void ClearAllMessages();

  // --- Markup (draw_screen_markup.cpp)
  int MarkupTextWidth(std::string_view Text);
  int MultiLineMarkupWidth(std::string_view Text);
  // A texture (owned by the caller) of the runs, 2 px larger than the text;
  // nullptr for an empty text or without a canvas.
  std::unique_ptr<TDXTexture> RenderMarkupText(TDXCanvas* Canvas, uint32_t TextColor, uint32_t OutlineColor,
                                               std::string_view Text);
  // The "\"-separated lines of Text at (X, Y + 25 k), run by run.
  void DrawMarkupLines(TDXTexture* Dest, int X, int Y, uint32_t TextColor, uint32_t OutlineColor,
                       std::string_view Text, uint8_t Alpha);

  // --- Chat board (chat_board.cpp)
  // Appends Msg as one or more lines that fit the chat panel; continuation
  // lines begin with a blank. A segment or link is never split unless it is
  // wider than a line by itself.
  void AddChatLine(const std::string& Msg, uint32_t Color, uint32_t BackColor);
  void AddChatNoticeLine(const std::string& Msg);
  // The shown width for wrapping: segments and links count up to "|" and "=".
  double MarkupTextWidthEx(std::string_view Text);
  // The chat panel's width limit L for the game surface's width.
  double ChatLineLimit();

  // --- Hint boxes (hint_box.cpp)
  void ShowHintText(int X, int Y, const std::string& Text, uint32_t Color, bool DrawUp, uint8_t Kind);
  void ShowSecondHint(int X, int Y, const std::string& Text, int32_t Kind);
  void ClearHintText();
  int HintHeight(const std::string& Text, int Kind);
  // Draws the boxes; first clears them when the widget under the mouse when
  // they were shown has lost the mouse to another widget or is hidden.
  void DrawItemHint(TDXTexture* Dest);

  // --- Drawing (draw_screen.cpp, screen_messages.cpp, play_labels.cpp)
  // The current scene's painting, then in the play scene with a player the
  // labels, countdown, short notice and group list.
  void DrawScene(TDXTexture* Dest);
  // The queued messages, only in the play scene with a player.
  void DrawTopMessages(TDXTexture* Dest);
  void DrawGroupList(TDXTexture* Dest);

  TScene* CurrentScene = nullptr;

  std::deque<std::pair<std::string, uint32_t>> SystemLines;  // text, time added
  std::deque<TScreenLine> LeftLines;
  std::deque<TScreenLine> RightLines;
  std::deque<TTopLetter> TopLetters;
  std::deque<TMarqueeLine> MarqueeLines;
  int32_t MarqueeScroll = 0;
  uint32_t MarqueeTick = 0;
  std::string CenterText;
  int32_t CenterTextIndex = 0;
  int32_t CenterOutlineIndex = 0;
  uint32_t CenterStart = 0;
  int32_t CenterSeconds = 0;
  bool CenterShown = false;

  std::deque<TChatLine> ChatLines;
  int32_t ChatTopLine = 0;
  std::deque<TChatNoticeLine> ChatNoticeLines;
  // Where the chat board's scroll thumb (DBottomPull) goes; set by every
  // append. The bottom bar places its thumb from it.
  int32_t ChatThumbTop = 26;

  std::vector<std::string> HintLines;
  int32_t HintX = 0, HintY = 0, HintWidth = 0, HintHeightValue = 0;
  bool HintDrawUp = false;
  uint32_t HintColor = 0;
  uint8_t HintKind = 0;
  std::vector<std::string> SecondHintLines;
  int32_t SecondX = 0, SecondY = 0, SecondHeight = 0, SecondKind = 0;
  // The widget under the mouse when the boxes were last filled; nullptr for
  // a hint over the map.
  const TDControl* HintOwner = nullptr;

  TScreenCountdown Countdown;

  bool ShortNoticeShown = false;
  std::string ShortNoticeText;
  int32_t ShortNoticeIndex = 0;
  uint32_t ShortNoticeTime = 0;

 private:
  bool PlayActive() const;
  void DrawMarquee(TDXTexture* Dest);
  void DrawCenterMessage(TDXTexture* Dest);
  void DrawTopLetters(TDXTexture* Dest);
  void DrawCountdown(TDXTexture* Dest);
  void DrawShortNotice(TDXTexture* Dest);
  void DropLeftHint();
  void DrawMainHint(TDXTexture* Dest);
  void DrawSecondHint(TDXTexture* Dest);
  void DrawHintFrame(TDXTexture* Dest, int X, int Y, int W, int H);
  void DrawGroundItemLabels(TDXTexture* Dest);
  void DrawFocusActorItems(TDXTexture* Dest);
  // The label and name icon of the actor under the mouse, or of the player
  // (always the common form).
  void DrawActorLabel(TDXTexture* Dest, TActor& Actor, bool Player);
  void DrawPlayLabels(TDXTexture* Dest);
  void AppendChatLine(std::string Line, uint32_t Color, uint32_t BackColor);
};

extern std::unique_ptr<TDrawScreen> DrawScreen;

// Item-hint line helpers.
// The part of a line before the first of "$", "^", "=", "~" (leading markers skipped).
std::string HintLineText(std::string_view Line);
// "$" + colour digits of the item tier the text names; "$00C2C2C2" for none.
std::string TierColorText(std::string_view Text);
int GemTier(std::string_view Text);
int GemIconIndex(std::string_view Line);

// The cell offsets a shown item of the actor takes: the first offset of
// rings 1..Rings that none of items 0..Upto uses; (Rings, Rings) when all are.
void FindActorItemSpot(const TActor& Actor, int Rings, int Upto, int& OX, int& OY);
// Outlined lines of Text ("\"-separated, leading empty pieces skipped, at
// most 11), line k centred on X at Y + 12 k; "(可探索)" lines in 0x5AC663.
void DrawActorLabels(IOverlayPainter& Painter, TDXTexture* Dest, int X, int Y, uint32_t Color,
                     const std::string& Text);
