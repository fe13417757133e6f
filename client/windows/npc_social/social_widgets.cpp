/*
 * Creates, sizes and paints the buttons, pictures and texts that several windows share. A button
 * may be made before its image library exists: it then keeps the picture index and library id, and
 * a later fitting pass, run by a window's painter, attaches the library and takes over the
 * picture's size. The drawing helpers turn a control's position into screen coordinates and draw
 * nothing when the host, library or picture is absent.
 */
#include "client/windows/npc_social/social_widgets.h"

#include "client/engine/dx_texture.h"
#include "client/state/library_table.h"
#include "client/widgets/d_edit.h"
#include "client/widgets/widget_host.h"
#include "client/windows/frm_dlg.h"

// The negative test must come before the cast, which would turn -1 into a huge index. A slot that
// exists but is still empty also yields nullptr.
THGImages* SocialLib(int32_t Id) {
  return Id < 0 || static_cast<std::size_t>(Id) >= Libraries.size() ? nullptr : Libraries[static_cast<std::size_t>(Id)].get();
}

// Owner holds pointers, so the returned reference stays valid when the vector grows, until that
// button is removed.
TDButton& AddSocialButton(std::vector<std::unique_ptr<TDButton>>& Owner, TDControl& Parent, const char* Name,
                          const char* Caption, int32_t LibraryId, int32_t Index, int32_t X, int32_t Y, int32_t W,
                          int32_t H) {
  auto b = std::make_unique<TDButton>();
  b->Name = Name;
  b->SetCaption(Caption);
  b->SetDParent(&Parent);
  if (THGImages* lib = SocialLib(LibraryId)) {
    b->SetImage(lib, Index);
  } else {
    // Only the index can be kept here; FitButtonsToPictures pairs it later with the library id in
    // UserData2.
    b->ImageIndex = Index;
  }
  b->GLeft = X;
  b->GTop = Y;
  b->GWidth = W;
  b->GHeight = H;
  b->UserData1 = W == 0 && H == 0;  // sized by its picture
  b->UserData2 = LibraryId;
  Owner.push_back(std::move(b));
  return *Owner.back();
}

// Can run on every paint: a library is looked up only while the button has none, and a picture
// whose size is not yet known leaves the old size in place.
void FitButtonsToPictures(const std::vector<std::unique_ptr<TDButton>>& Buttons) {
  for (const auto& b : Buttons) {
    if (!b->ImageLibrary) {
      if (THGImages* lib = SocialLib(b->UserData2)) b->SetImage(lib, b->ImageIndex);
    }
    int w = 0, h = 0;
    if (b->UserData1 && b->PictureSize(w, h)) {
      b->GWidth = w;
      b->GHeight = h;
    }
  }
}

void DrawSocialPicture(TDXTexture* Surface, THGImages* Library, int32_t Index, int32_t X, int32_t Y) {
  // The size query only tests that the picture can be had; w and h are not used.
  int w = 0, h = 0;
  if (!WidgetHost || !Library || !WidgetHost->PictureSize(Library, Index, w, h)) return;
  WidgetHost->DrawPicture(Surface, X, Y, Library, Index);
}

void DrawOwnSocialPicture(TDControl* Sender, TDXTexture* Surface, int32_t Offset) {
  if (!Sender) return;
  DrawSocialPicture(Surface, Sender->ImageLibrary, Sender->ImageIndex + Offset, Sender->ParentToScreenX(Sender->GLeft),
                    Sender->ParentToScreenY(Sender->GTop));
}

void DrawSocialTexts(TDXTexture* Surface, const std::vector<TSocialText>& Texts) {
  if (!Surface) return;
  for (const TSocialText& t : Texts) Surface->TextOut(t.X, t.Y, t.Text, t.Color, false);
}

int32_t SocialTextWidth(const std::string& Text) { return WidgetHost ? WidgetHost->TextWidth(Text) : 0; }

void PaintSocialWhilePressed(TDControl* Sender, TDXTexture* Surface) {
  auto* b = dynamic_cast<TDButton*>(Sender);
  if (b && b->Pressed) DrawOwnSocialPicture(Sender, Surface);
}

void PaintSocialHintButton(TDControl* Sender, TDXTexture* Surface) {
  constexpr uint32_t kPressed = 0x71C4F8, kOver = 0xCCE9FC, kIdle = 0x9CD7FD;
  auto* b = dynamic_cast<TDButton*>(Sender);
  const bool pressed = b && b->Pressed;
  // Pressed wins over hover, so a held button keeps its pressed colour under the mouse.
  const uint32_t color = pressed ? kPressed : Sender->IsMouseOver() ? kOver : kIdle;
  DrawOwnSocialPicture(Sender, Surface, pressed ? 1 : 0);
  const int32_t x = Sender->ParentToScreenX(Sender->GLeft), y = Sender->ParentToScreenY(Sender->GTop);
  const int32_t shift = pressed ? 0 : 1;
  // Centres the hint on x + 29 and moves it one pixel right and down while pressed. A hint 40 wide
  // starts at x + 8, y + 6 when idle and at x + 9, y + 7 when pressed.
  if (Surface) Surface->TextOut(x + 29 - SocialTextWidth(Sender->Hint) / 2 - shift, y + 7 - shift, Sender->Hint, color, false);
}

void OpenSocialChatLine(TFrmDlg& Form, const std::string& Text) {
  auto* say = dynamic_cast<TDEdit*>(Form.FindControl("DEditsay"));
  if (!say) return;
  say->SetVisible(true);
  say->SetText(Text);
  say->SetFocus();
}
