#pragma once

// Small text, number and scroll routines shared by the windows and handlers.

#include <cstdint>
#include <functional>
#include <string>

// The first line of the whisper log that the notes page shows.
extern int32_t WhisperLogTop;
// Scroll-thumb drag state of the list windows.
extern bool ThumbDragging;
extern int32_t ThumbDragStartMouse;
extern int32_t ThumbDragStartPos;

// Appends fields First .. First + Count of S (cut at Sep, empty fields
// skipped, numbered from 0) to Out, each followed by Sep.
void CopyFields(const std::string& S, char Sep, int32_t First, int32_t Count, std::string& Out);
// The number of non-empty Sep-separated fields of S.
int32_t CountFields(const std::string& S, char Sep);
// Out := S with every '|' replaced by '\'.
void BarsToBackslashes(const std::string& S, std::string& Out);
// Out := S cut into pieces of Width characters (a GBK character counts as
// one and is never split), each preceded by '\'. A Width below 1 gives one
// piece.
void WrapByChars(const std::string& S, int32_t Width, std::string& Out);
// Out := S, a space, and more spaces up to Width bytes in all.
void PadWithSpaces(const std::string& S, int32_t Width, std::string& Out);
// Decimal digits of N with ',' before every group of three from the right.
void FormatThousands(int32_t N, std::string& S);
// Below 1000 the number; from 1000 the thousands, "星" and the last three
// digits without leading zeros (nothing when they are all zero).
void FormatLevel(int32_t Level, std::string& Text);
// Job 0..3 by name, any other value JobNameFallback.
void GetJobName(int32_t Job, std::string& Name);

// Width in pixels of a text in the main window's font.
using TextWidthFunc = std::function<int32_t(const std::string&)>;
// Adds a whisper line (the caller puts the time and a space in front) to
// WhisperLog, wrapped at 340 pixels with continuation lines indented under
// the text; keeps at most 255 lines and WhisperLogTop following the end.
void AddWhisperLog(const std::string& Line, const TextWidthFunc& TextWidth);

// Trunc(X) + 1 when the fraction is 0.5 or more, else Trunc(X).
int32_t RoundHalfUp(double X);
// ThumbDragStartPos moved by the mouse since the drag began, kept in Lo .. Hi.
int32_t DragThumbPos(int32_t Mouse, int32_t Lo, int32_t Hi);
// The list index of a thumb position, and the thumb offset from Lo of an
// index, for Count entries over Lo .. Hi.
int32_t ThumbPosToIndex(int32_t Pos, int32_t Count, int32_t Lo, int32_t Hi);
int32_t IndexToThumbPos(int32_t Index, int32_t Count, int32_t Lo, int32_t Hi);
// The pixel row of the player's cell in the map view for a screen height.
int32_t GetMapViewCenterY(int32_t GameScreenHeight);
