/*
 * Switches between scenes and paints the current one, and supplies the painter through which the
 * overlay measures and draws with the engine. SwitchScene skips a scene that is already current
 * and otherwise hands over to RestartScene, which leaves the old scene before it enters the next.
 * DrawScene paints the scene first and puts labels, countdown, short notice and group list on top
 * only while PlayActive holds.
 */
#include "client/scenes/draw_screen.h"

#include "client/engine/draw_canvas.h"
#include "client/engine/dx_texture.h"
#include "client/engine/effect_drawing.h"
#include "client/engine/image_font.h"
#include "client/state/client_globals.h"
#include "client/state/screen_globals.h"
#include "client/world/play_scene.h"
#include "client/world/scene.h"

std::unique_ptr<TDrawScreen> DrawScreen;
ILabelHost* LabelHost = nullptr;

namespace {

class TEnginePainter final : public IOverlayPainter {
 public:
  int TextWidth(std::string_view Text) override { return TImageFont::Instance().TextWidth(std::string(Text)); }
  int TextHeight(std::string_view Text) override { return TImageFont::Instance().TextHeight(std::string(Text)); }
  // The change stays in the shared CanvasFont, so a caller that enlarges the font must restore it
  // before others measure or draw.
  void SetFont(int SizeDelta, bool Bold) override {
    TFontSpec& font = TImageFont::Instance().CanvasFont;
    font.Size = UiFontSize + SizeDelta;
    font.Style = Bold ? plat::font::kBold : 0;
  }
  void Text(TDXTexture* Dest, int X, int Y, std::string_view Text, uint32_t Color, uint32_t Outline, uint8_t Alpha,
            bool Gdi) override {
    DrawBorderedStringAlpha(Dest, X, Y, Color, Outline, std::string(Text), Alpha, Gdi);
  }
  void FillAlpha(TDXTexture* Dest, const TRect& R, uint32_t Color, uint8_t Alpha) override {
    FillRectangleAlpha(Dest, R, Color, Alpha);
  }
  void Frame(TDXTexture* Dest, int X, int Y, int W, int H, uint32_t Color) override {
    if (Dest) Dest->FrameRect4(X, Y, X + W, Y + H, Color);
  }
};

}  // namespace

IOverlayPainter& EnginePainter() {
  static TEnginePainter painter;
  return painter;
}

TDrawScreen::TDrawScreen() : Painter(&EnginePainter()) {}

// The queues own their records and textures.
TDrawScreen::~TDrawScreen() = default;

void TDrawScreen::SwitchScene(uint8_t SceneType) {
  // Without the first test, a missing scene would equal a null CurrentScene and the hints would
  // stay uncleared.
  if (CurrentScene && SceneInstance(SceneType) == CurrentScene) return;
  RestartScene(SceneType);
}

void TDrawScreen::RestartScene(uint8_t SceneType) {
  ClearHintText();
  if (CurrentScene) CurrentScene->LeaveScene();
  // A type without an instance keeps the current scene, which has just been left and is now
  // entered again.
  if (TScene* next = SceneInstance(SceneType)) CurrentScene = next;
  if (CurrentScene) CurrentScene->EnterScene();
}

bool TDrawScreen::PlayActive() const {
  // PlayScene is tested first because an empty pointer would otherwise match a null CurrentScene.
  return PlayerActor != nullptr && PlayScene && CurrentScene == PlayScene.get();
}

void TDrawScreen::ClearAllMessages() {
  LeftLines.clear();
  RightLines.clear();
  MarqueeLines.clear();
  TopLetters.clear();
  SystemLines.clear();
  ChatLines.clear();
  ChatNoticeLines.clear();
  if (OnClearLinkAreas) OnClearLinkAreas();
  ChatTopLine = 0;
}

void TDrawScreen::DrawScene(TDXTexture* Dest) {
  if (CurrentScene) CurrentScene->PaintScene(Dest);
  if (!PlayActive()) return;
  DrawPlayLabels(Dest);
  DrawCountdown(Dest);
  DrawShortNotice(Dest);
  DrawGroupList(Dest);
}
