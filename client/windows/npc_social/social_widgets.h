#pragma once

// Small pieces the group, guild, friend, ranking and hero-choice windows
// share: their buttons, pictures, texts and the chat line's whisper.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/widgets/d_button.h"

class TDXTexture;
class THGImages;
class TFrmDlg;

// One text a painter draws: screen place, GBK text, colour $00BBGGRR.
struct TSocialText {
  int32_t X = 0;
  int32_t Y = 0;
  std::string Text;
  uint32_t Color = 0;
  bool operator==(const TSocialText&) const = default;
};

// The image library of a LibraryId; nullptr before the libraries exist.
THGImages* SocialLib(int32_t Id);

// A button under Parent at (X, Y) with picture Index of library Id, sized
// W x H (0 x 0: the picture's size, fitted on each paint of its window).
TDButton& AddSocialButton(std::vector<std::unique_ptr<TDButton>>& Owner, TDControl& Parent, const char* Name,
                          const char* Caption, int32_t LibraryId, int32_t Index, int32_t X, int32_t Y, int32_t W = 0,
                          int32_t H = 0);
// Sizes the buttons made with 0 x 0 to their pictures once those load.
void FitButtonsToPictures(const std::vector<std::unique_ptr<TDButton>>& Buttons);

// Picture Index of Library at (X, Y) on the screen; nothing when missing.
void DrawSocialPicture(TDXTexture* Surface, THGImages* Library, int32_t Index, int32_t X, int32_t Y);
// The control's own picture plus Offset at its screen place.
void DrawOwnSocialPicture(TDControl* Sender, TDXTexture* Surface, int32_t Offset = 0);
// The texts through the glyph atlas.
void DrawSocialTexts(TDXTexture* Surface, const std::vector<TSocialText>& Texts);
// Width of a text in the main font.
int32_t SocialTextWidth(const std::string& Text);

// The painter that draws a button's picture only while it is pressed.
void PaintSocialWhilePressed(TDControl* Sender, TDXTexture* Surface);
// The painter of the close and stall buttons: the picture (the next one
// while pressed) with the button's hint on it, coloured by the mouse.
void PaintSocialHintButton(TDControl* Sender, TDXTexture* Surface);

// The chat line shown with Text in it and the focus.
void OpenSocialChatLine(TFrmDlg& Form, const std::string& Text);
