// The frame loop: the 10 ms frame step, drawing of the screen layers, the
// count-down and browser timers and the modal loop that repeats the step.

#include "client/engine/debug_out.h"
#include "client/engine/draw_canvas.h"
#include "client/engine/dx_image_texture.h"
#include "client/engine/dx_texture.h"
#include "client/engine/image_font.h"
#include "client/engine/resource_download_client.h"
#include "client/main/download_speed_surface.h"
#include "client/main/main_window.h"
#include "client/state/client_globals.h"
#include "client/state/item_record.h"
#include "client/state/library_table.h"
#include "client/state/screen_globals.h"
#include "client/widgets/d_win_manager.h"
#include "platform/clock/clock.h"

bool FrameShortcuts = true;
bool FrameStepBusy = false;
bool DeviceReady = false;
uint32_t FrameTick = 0;
uint32_t LastDrawTick = 0;

namespace {

constexpr uint32_t kDrawIntervalMs = 30;
constexpr int kGoldImage = 115;

// Begins a scene on Target, clears it and flushes.
bool BeginAndClear(const TovikTargetPtr& Target) {
  if (!GameEngine->Gfx_BeginScene(Target)) return false;
  GameEngine->Gfx_ClearTarget(0);
  GameEngine->FlushBatch(false);
  return true;
}

// The fade counter moves one direction per step; fade-in waits for fade-out.
void FadeStep() {
  if (FadeOutActive) {
    if (ScreenFadeValue < 1) ScreenFadeValue = 1;
    if (ScreenFadeValue > 1)
      ScreenFadeValue -= 2;
    else
      FadeOutActive = false;
  } else if (FadeInActive) {
    if (ScreenFadeValue > 29) ScreenFadeValue = 29;
    if (ScreenFadeValue < 29)
      ScreenFadeValue += 2;
    else
      FadeInActive = false;
  }
}

constexpr uint32_t kFullLight = 0xFFFFFFFF;

// The light map changes the picture: an opaque white fill stays white under
// the additive lights and the multiply by it keeps every pixel.
bool LightMapShown(IMainWorld& World) {
  return DarknessOn && World.PlayerAlive() && !(FrameShortcuts && World.SceneTintColor() == kFullLight);
}

}  // namespace

void TfrmMain::TimerRunTimer() {
  if (FrameStepBusy) return;
  FrameStepBusy = true;
  try {
    RunFrameStep();
  } catch (const std::exception& e) {
    DebugOut(std::string("TfrmMain.TimerRunTimer: ") + e.what());
  }
  FrameStepBusy = false;
}

void TfrmMain::RunFrameStep() {
  // A modal loop opened from inside a step does not run the step again.
  if (stepDepth_ > 0) return;
  ++stepDepth_;
  struct Leave {
    int& depth;
    ~Leave() { --depth; }
  } leave{stepDepth_};
  if (ImagesThread) ImagesThread->AgeLibraries();
  DrawFrame();
  if (httpClient_) httpClient_->ProcessRequests();
}

bool TfrmMain::DrawFrame() {
  if (!DrawCanvas) return false;
  ProcessMagicKey();
  ProcessPlayerAction();
  if (WinManager) WinManager->Process();
  DeviceReady = GameEngine->Gfx_CheckDevice();
  FadeStep();
  FrameTick = plat::clock::GetTickCount();
  if (plat::clock::TicksSince(FrameTick, LastDrawTick) <= kDrawIntervalMs) return true;

  IMainWorld* world = Services.World;
  if (Services.Overlay && world && Services.Overlay->PlaySceneCurrent()) {
    if (Services.Dialogs) Services.Dialogs->StepAuctionCountdown();
    try {
      world->UpdateScene();
    } catch (const std::exception&) {
      DebugOut("TPlayScene.UpdateScene");
    }
    if (DeviceReady) {
      // A scene without its targets (before they are made) draws nothing.
      const TovikTargetPtr light = world->LightTarget();
      const TovikTargetPtr tiles = world->TileTarget();
      const TovikTargetPtr frame = world->FrameTarget();
      if (light && LightMapShown(*world) && GameEngine->Gfx_BeginScene(light)) {
        // An opaque tint fill is the clear colour itself; the margin beyond
        // the game size is never laid over the frame.
        const uint32_t tint = world->SceneTintColor();
        const bool opaque = FrameShortcuts && (tint >> 24) == 0xFF;
        GameEngine->Gfx_ClearTarget(opaque ? tint : 0);
        GameEngine->FlushBatch(false);
        if (!opaque) DrawCanvas->FillRectColor(TRect{0, 0, GameScreenWidth, GameScreenHeight}, tint, 2);
        world->DrawLighting();
        GameEngine->Gfx_FinishScene();
      }
      // The tile layer is kept between frames; it clears what it draws.
      if (tiles && world->MapViewMoved() && GameEngine->Gfx_BeginScene(tiles)) {
        world->DrawTileLayer();
        GameEngine->Gfx_FinishScene();
      }
      if (frame && BeginAndClear(frame)) {
        world->DrawWorld();
        GameEngine->Gfx_FinishScene();
      }
    }
  }
  if (DeviceReady && BeginAndClear(nullptr)) {
    DrawOverlay();
    GameEngine->Gfx_FinishScene();
    if (WinManager) windowSight_.Drawn(*WinManager, FrameTick);
  }
  LastDrawTick = FrameTick;
  return true;
}

void TfrmMain::DrawOverlay() {
  TDXTexture* screen = DrawCanvas->ScreenTexture.get();
  IMainWorld* world = Services.World;
  IMainOverlay* overlay = Services.Overlay;
  if (overlay && world && overlay->PlaySceneCurrent()) {
    if (TDXTexture* frame = world->FrameTexture())
      screen->Draw(0, world->ShakeOffset(), frame->GetClientRect(), frame, true);
    if (LightMapShown(*world)) {
      // The light map's game-size corner, which the darkness fill covers;
      // opaque white, so that the alpha test keeps it.
      const TRect game{0, 0, GameScreenWidth, GameScreenHeight};
      if (TDXTexture* light = world->LightTexture()) screen->StretchDrawColored(game, game, light, 0xFFFFFFFF, 107);
    }
  }
  // The screen messages (system lines, marquee, notices) belong to the play
  // view: the windows lie over them, so that an open window and its title
  // stay readable. Item hints lie over the windows they describe.
  if (overlay) {
    overlay->DrawScene(screen);
    overlay->DrawTopMessages(screen);
  }
  if (WinManager) WinManager->DirectPaint(screen);
  if (overlay) overlay->DrawItemHint(screen);
  if (httpClient_ && speedSurface_) httpClient_->DrawSpeed(*speedSurface_);
  DrawHeldItem(true);
  DrawHeldItem(false);
  DrawHealthNotice();
}

void TfrmMain::DrawHeldItem(bool Hero) {
  if (!(Hero ? HeroHoldingItem : HoldingItem)) return;
  const TGameItem& item = Hero ? HeroHeldItem : HeldItem;
  IImageTexture* picture = item.Def.Name.Equals(GoldName)
                               ? GetLibImage(Libraries[LibraryId::Items].get(), kGoldImage)
                               : GetItemImage(item.Def.Look);
  TDXTexture* texture = AsDXTexture(picture);
  if (!texture) return;
  const plat::app::Point mouse = window_->CursorPos();
  TDXTexture* screen = DrawCanvas->ScreenTexture.get();
  screen->Draw(mouse.x - texture->Width / 2, mouse.y - texture->Height / 2, texture->GetClientRect(), texture, true);
  if (IsStackableKind(item.Def.Kind) && item.Def.StackMax > 1) {
    const std::string count = std::to_string(item.Dura);
    screen->TextOut(mouse.x + 13 - TImageFont::Instance().TextWidth(count), mouse.y + 1, count, 0xFFFFFF, false);
  }
}

void TfrmMain::DrawHealthNotice() {
  if (StartAnimCounter != 38 || PlayerActor) return;
  struct Line {
    int x, y;
    uint32_t color;
    const char* text;
  };
  static const Line kLines[] = {
      {360, 535, 0x93F4F2, "健康游戏公告"},
      {190, 553, 0x93F4F2, "抵制不良游戏，拒绝盗版游戏。注意自我保护，谨防受骗上当。适度游戏益脑，"},
      {190, 571, 0x93F4F2, "沉迷游戏伤身。合理安排游戏，享受健康生活。严厉打击赌博，营造和谐环境。"},
  };
  TDXTexture* screen = DrawCanvas->ScreenTexture.get();
  for (const Line& l : kLines) screen->TextOut(ScreenCenterX + l.x, ScreenCenterY + l.y, l.text, l.color, false);
  screen->TextOut(ScreenCenterX + 664, ScreenCenterY + 585, VersionText, 0xC0C0C0, false);
}

void TfrmMain::CountDownTimerTimer() {
  if (!Services.Overlay) return;
  TScreenCountdown& c = Services.Overlay->Countdown();
  if (!c.Active) return;
  const uint32_t now = plat::clock::GetTickCount();
  if (plat::clock::TicksSince(now, c.CheckTick) <= 256) return;
  c.CheckTick = now;
  if (plat::clock::TicksSince(now, c.StepTick) <= 1000) return;
  c.StepTick = now;
  if (c.Seconds > 0) {
    --c.Seconds;
    if (c.Seconds == 0) {
      c.Active = false;
      CountDownTimer.SetEnabled(false);
    }
  }
}

void TfrmMain::TimerBrowserUpdateTimer() {
  // Pages open in the user's own browser, a window of its own: nothing is
  // brought to the front.
  TimerBrowserUpdate.SetEnabled(false);
}

void TfrmMain::RunModalLoop(const std::function<bool()>& StillShown) {
  plat::app::Application& app = plat::app::App();
  TimerRun.SetEnabled(false);
  if (Services.Dialogs) Services.Dialogs->HideHostEdits();
  while (StillShown() && !app.Terminated()) {
    RunFrameStep();
    app.ProcessMessages();
    plat::clock::Sleep(1);
  }
  if (Services.Dialogs) Services.Dialogs->RestoreHostEdits();
  // Only a running engine has its frame timer back.
  if (DrawCanvas) TimerRun.SetEnabled(true);
  if (Services.Dialogs) Services.Dialogs->FocusChatEdit();
}
