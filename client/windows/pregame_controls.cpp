/*
 * Positions, paints and sets up controls for the pre-game windows: a control's own left and top
 * are mapped through its ParentToScreen calls, and SetupButton runs SetupControl first, then sets
 * the click sound and has the form bind a painter.
 */
#include "client/windows/pregame_controls.h"

#include "client/scenes/login_scene.h"
#include "client/scenes/login_scene_pictures.h"
#include "client/scenes/pregame_requests.h"

namespace pregame {

IPregameRequests* Requests() { return LoginScene ? LoginScene->Requests : nullptr; }

int ScreenX(const TDControl* C) { return C->ParentToScreenX(C->GLeft); }
int ScreenY(const TDControl* C) { return C->ParentToScreenY(C->GTop); }

bool Pressed(const TDControl* C) {
  const auto* b = dynamic_cast<const TDButton*>(C);
  return b && b->Pressed;
}

bool PaintOwnPicture(TDControl* C, TDXTexture* Surface, int Offset) {
  int w = 0, h = 0;
  // Offset picks a variant stored after the base picture, so base 10 with Offset 2 draws picture
  // 12; an unset library or a failed size lookup draws nothing.
  if (!C->ImageLibrary || !PictureSize(C->ImageLibrary, C->ImageIndex + Offset, w, h)) return false;
  DrawPicture(Surface, C->ImageLibrary, C->ImageIndex + Offset, ScreenX(C), ScreenY(C), true);
  return true;
}

void SetupControl(TDControl& C, TDControl& Parent, const char* Name, const char* Caption, bool Visible,
                  int32_t Tag) {
  C.Name = Name;
  C.Caption = Caption;
  C.Tag = Tag;
  C.Visible = Visible;
  C.SetDParent(&Parent);
}

void SetupButton(TFrmDlg& Form, TDControl& Parent, const TRowButton& B, TFrmDlg::TButtonPainter Painter,
                 bool Visible) {
  SetupControl(*B.Button, Parent, B.Name, B.Caption, Visible, B.Tag);
  B.Button->ClickCount = B.Sound;
  Form.BindButton(*B.Button, Painter);
}

}  // namespace pregame
