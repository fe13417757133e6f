// The main window's creation, activation, close and destruction, the engine
// callbacks and the window-mode switches.

#include <sys/sysinfo.h>
#include <sys/utsname.h>

#include <SDL.h>

#include "client/engine/debug_out.h"
#include "client/engine/draw_canvas.h"
#include "client/engine/dx_font.h"
#include "client/engine/dx_image_texture.h"
#include "client/engine/dx_texture.h"
#include "client/engine/effect_drawing.h"
#include "client/engine/image_font.h"
#include "client/engine/music.h"
#include "client/engine/play_sound_thread.h"
#include "client/engine/resource_download_client.h"
#include "client/engine/sound_list.h"
#include "client/main/action_pipeline.h"
#include "client/main/download_speed_surface.h"
#include "client/main/held_item_requests_main.h"
#include "client/main/main_dispatch_host.h"
#include "client/main/main_window.h"
#include "client/main/window_requests_bar.h"
#include "client/main/window_requests_character.h"
#include "client/main/window_requests_feature.h"
#include "client/main/map_messages.h"
#include "client/main/mouse_input.h"
#include "client/state/client_globals.h"
#include "client/state/effect_item_list.h"
#include "client/state/friend_lists.h"
#include "client/state/icon_buttons.h"
#include "client/state/library_table.h"
#include "client/state/screen_globals.h"
#include "client/widgets/d_win_manager.h"
#include "client/widgets/engine_widget_host.h"
#include "client/widgets/layout_editor.h"
#include "client/world/map.h"
#include "platform/app/sdl_keys.h"
#include "platform/clock/clock.h"
#include "platform/fs/fs.h"
#include "platform/ui/dialogs.h"
#include "shared/delphi/format.h"
#include "shared/delphi/random.h"

// Brings the main window up in stages and takes it down again. The constructor runs FormCreate,
// which reads the settings and makes the window, the engine object and the image libraries.
// FormShow then opens the login gate, and the first FormActivate starts the engine. The engine's
// ready callback, EngineInit, builds what needs a device and turns on TimerRun as its last
// building step. EngineShutdown reads that timer as the sign that there is something to undo, and
// FormDestroy frees the rest in order of dependence.
bool FullScreenMode = false;
bool ShowLayoutEditor = false;
std::string LoginGateAddr;
std::string LoginGatePortText;
int32_t LoginGatePort = 0;
std::string ESystemUrl;
TovikEnginePtr GameEngine;
TfrmMain* frmMain = nullptr;

namespace {

constexpr int kSmallestScreen = 320;
constexpr int kLargestScreen = 8192;

// The deleter handed to OwnedTexture for CheckCodeTexture, which EngineInit allocates with plain
// new.
void FreeTexture(TDXTexture* Texture) { delete Texture; }

// Shift, Ctrl, Alt and the system keys alone do nothing in the game.
bool IsModifierKey(uint16_t Key) {
  using namespace plat::app;
  // The key-down handler asks this before dropping a step the mouse asked for, so holding Shift or
  // Ctrl leaves that step waiting.
  return Key == VK_SHIFT || Key == VK_CONTROL || Key == VK_MENU || Key == VK_CAPITAL || Key == VK_LWIN ||
         Key == VK_RWIN;
}

// The default for SystemMessageBox. Only the mbCancel bit of Buttons is looked at, and every
// answer other than Ok comes back as mrCancel.
int SystemBox(std::string_view Caption, std::string_view Text, int Buttons) {
  const bool cancel = (Buttons & mbCancel) != 0;
  const auto answer = plat::ui::MessageBox(Caption, Text, cancel ? plat::ui::Buttons::OkCancel : plat::ui::Buttons::Ok);
  return answer == plat::ui::Answer::Ok ? mrOk : mrCancel;
}

// The operating system, graphics and memory lines of the engine failure report.
std::string SystemReport() {
  // Each part is left out when its source fails, so the report can be built even when the engine
  // never got a device.
  std::string r;
  struct utsname un {};
  if (uname(&un) == 0) {
    r += std::string("操作系统：") + un.sysname + "\r\n";
    r += std::string("系统版本：") + un.release + "\r\n";
    r += std::string("补丁版本：") + un.version + "\r\n";
  }
  if (GameEngine) {
    // The capabilities may be null after a failed start; the graphics lines are then skipped.
    if (const plat::gfx::Caps* caps = GameEngine->DeviceCaps()) {
      r += "\r\n----------------显卡信息--------------------\r\n";
      r += "可用显存：" + std::to_string(GameEngine->TextureMemory() / 1048576) + "M\r\n";
      r += "纹理大小：" + std::to_string(caps->maxTextureWidth) + "*" + std::to_string(caps->maxTextureHeight) +
           "\r\n";
    }
  }
  r += "\r\n----------------内存信息--------------------\r\n";
  struct sysinfo si {};
  if (sysinfo(&si) == 0) {
    // sysinfo counts memory in blocks of mem_unit bytes; 0 is taken as 1 so the sizes do not all
    // become zero.
    const uint64_t unit = si.mem_unit ? si.mem_unit : 1;
    // Multiplies in 64 bits, then shifts by 20 to get mebibytes: 4194304 blocks of 4096 bytes are
    // 17179869184 bytes, shown as 16384M.
    auto mb = [&](uint64_t v) { return std::to_string((v * unit) >> 20) + "M\r\n"; };
    r += "物理内存：" + mb(si.totalram);
    r += "可用物理内存：" + mb(si.freeram);
    // The virtual figures are RAM plus swap, total here and free in the next line.
    r += "虚拟内存：" + mb(si.totalram + si.totalswap);
    r += "可用虚拟内存：" + mb(si.freeram + si.freeswap);
  }
  return r;
}

}  // namespace

// The timers only get their intervals and starting states here; their handlers are attached in
// BindWindowEvents, during FormCreate. TimerRun starts off because no frame can be drawn before
// EngineInit has made the canvas.
TfrmMain::TfrmMain(const std::filesystem::path& ProgramFolder, TMainServices Services)
    : Services(Services),
      SystemMessageBox(SystemBox),
      Timer1(1, true),
      MouseTimer(50, true),
      WaitMsgTimer(1, false),
      SelChrWaitTimer(50, false),
      CmdTimer(500, false),
      MinTimer(1000, true),
      CloseTimer(2000, false),
      TimerBrowserUpdate(100, false),
      CountDownTimer(1, false),
      FindPathTimer(1, true),
      TimerRun(10, false),
      programFolder_(ProgramFolder) {
  // Set before the request objects and FormCreate, so the global already points to this window
  // while they run.
  frmMain = this;
  ResetMouseInput();
  ResetActionPipeline();
  // Each request object is owned by its unique_ptr, while the matching global host is a borrowed
  // pointer. The destructor therefore has to clear the hosts before the objects go.
  BarRequests = std::make_unique<TBarRequests>(*this);
  BarRequestsHost = BarRequests.get();
  CharacterRequests = std::make_unique<TCharacterRequests>(*this);
  CharacterRequestsHost = CharacterRequests.get();
  FeatureRequests = std::make_unique<TFeatureRequests>(*this);
  FeatureRequestsHost = FeatureRequests.get();
  HeldItemRequests = std::make_unique<THeldItemRequests>(*this);
  SetHeldItemRequests(HeldItemRequests.get());
  FormCreate();
}

TfrmMain::~TfrmMain() {
  // Runs first, while all members still exist; it does nothing if the window was already taken
  // down by a direct call.
  FormDestroy();
  // A host is cleared only while it still points to this window's object, so one installed by
  // someone else stays in place.
  if (BarRequestsHost == BarRequests.get()) BarRequestsHost = nullptr;
  if (CharacterRequestsHost == CharacterRequests.get()) CharacterRequestsHost = nullptr;
  if (FeatureRequestsHost == FeatureRequests.get()) FeatureRequestsHost = nullptr;
  if (HeldItemRequestsSet() == HeldItemRequests.get()) SetHeldItemRequests(nullptr);
  if (frmMain == this) frmMain = nullptr;
}

// Every handler that captures this relies on the window object outliving window_ and the timers.
// window_ and ServerIntake must exist before this call; the Timer1 handler uses the intake without
// a check.
void TfrmMain::BindWindowEvents() {
  window_->OnShow = [this] { FormShow(); };
  window_->OnActivate = [this] { FormActivate(); };
  window_->OnCloseQuery = [this](bool& canClose) { canClose = WMSysCommandClose(); };
  window_->OnClose = [this] { FormClose(); };
  // Lost from outside (destroyed, or its X server gone): closed without the question.
  window_->OnLost = [this] { FormClose(); };
  window_->OnResize = [this](int, int) { WMExitSizeMove(); };
  window_->OnClick = [this](int X, int Y) { FormClick(X, Y); };
  window_->OnDblClick = [this](int X, int Y) { FormDblClick(X, Y); };

  Timer1.OnTimer = [this] { ServerIntake->Timer1Timer(); };
  MinTimer.OnTimer = [] { MinTimerTimer(plat::clock::GetTickCount()); };
  WaitMsgTimer.OnTimer = [this] { WaitMsgTimerTimer(); };
  SelChrWaitTimer.OnTimer = [this] { SelChrWaitTimerTimer(); };
  CmdTimer.OnTimer = [this] { CmdTimerTimer(); };
  CloseTimer.OnTimer = [this] { CloseTimerTimer(); };
  TimerBrowserUpdate.OnTimer = [this] { TimerBrowserUpdateTimer(); };
  CountDownTimer.OnTimer = [this] { CountDownTimerTimer(); };
  TimerRun.OnTimer = [this] { TimerRunTimer(); };
  FindPathTimer.OnTimer = [this] { FindPathTimerTimer(); };
  // The 1 ms timers wake the loop only while they have work.
  Timer1.Idle = [this] { return !ServerIntake || ServerIntake->Idle(); };
  FindPathTimer.Idle = [this] { return FindPathTimerIdle(); };
  MouseTimer.OnTimer = [this] { MouseTimerTimer(); };
  window_->OnKeyDown = [this](uint16_t& Key, plat::app::ShiftState Shift) {
    // Done before FormKeyDown, so the old step is already gone when the key's own action is worked
    // out.
    if (!IsModifierKey(Key)) DropPressedStep("a key");
    FormKeyDown(Key, Shift);
  };
  window_->OnKeyUp = [this](uint16_t& Key, plat::app::ShiftState Shift) { FormKeyUp(Key, Shift); };
  window_->OnKeyPress = [this](char& Key) { FormKeyPress(Key); };
  window_->OnMouseDown = [this](plat::app::MouseButton Button, plat::app::ShiftState Shift, int X, int Y) {
    FormMouseDown(Button, Shift, X, Y);
  };
  window_->OnMouseMove = [this](plat::app::ShiftState Shift, int X, int Y) { FormMouseMove(Shift, X, Y); };
  window_->OnMouseUp = [this](plat::app::MouseButton Button, plat::app::ShiftState Shift, int X, int Y) {
    FormMouseUp(Button, Shift, X, Y);
  };
  // The first argument of FormMouseWheel means down, hence false for the upward wheel.
  window_->OnMouseWheelUp = [this](plat::app::ShiftState Shift, int X, int Y) { FormMouseWheel(false, Shift, X, Y); };
  window_->OnMouseWheelDown = [this](plat::app::ShiftState Shift, int X, int Y) { FormMouseWheel(true, Shift, X, Y); };
}

// The order matters: the root folder comes before the files read from it, the final game size
// before the window and engine that take it, and the libraries before the widget host. The engine
// is only configured here; FormActivate starts it.
void TfrmMain::FormCreate() {
  // 1. The program's folder is the game folder.
  plat::fs::SetRoot(programFolder_);
  // 2. Font size by the screen's dots per inch.
  const int dpi = plat::app::ScreenDpi();
  // Higher density gets a smaller point size: 96 dpi gives 9, 120 gives 7 and 144 gives 6.
  UiFontSize = dpi > 143 ? 6 : dpi > 119 ? 7 : 9;
  // 3. The game socket's events.
  GameSocket.on_connect = [this] { SocketConnect(); };
  GameSocket.on_disconnect = [this] { SocketDisconnect(); };
  GameSocket.on_error = [this](plat::net::ErrorEvent event, int& code) { SocketError(event, code); };
  GameSocket.on_read = [this] { SocketRead(); };
  // Made this early because BindWindowEvents installs handlers that use it and ResetPlayValues
  // clears it without a null check.
  ServerIntake = std::make_unique<TMainIntake>(*this);
  // 4, 5. Game size and the hand-over settings.
  GameScreenWidth = 1024;
  GameScreenHeight = 768;
  ESystemUrl = DefaultESystemUrl();
  THandOverSettings s = ReadHandOverSettings();
  LoginGateAddr = s.LoginGateAddr;
  LoginGatePortText = s.LoginGatePortText;
  LoginGatePort = s.LoginGatePort;
  FullScreenMode = s.FullScreen;
  // Width and height are accepted or refused together: 1920 x 200 fails on the height, so 1024 x
  // 768 stays. The upper limit also keeps the casts to 16 bits lossless.
  if (s.Width < kSmallestScreen || s.Width > kLargestScreen || s.Height < kSmallestScreen ||
      s.Height > kLargestScreen) {
    s.Problems.push_back("[Setup] FullScreenX/FullScreenY out of range");
  } else {
    GameScreenWidth = static_cast<uint16_t>(s.Width);
    GameScreenHeight = static_cast<uint16_t>(s.Height);
  }
  ShowLayoutEditor = s.ShowLayoutEditor;
  ESystemUrl = s.ESystemUrl;
  // A bad setting never stops the start; all problems go into one line of debug output.
  if (!s.Problems.empty()) {
    std::string text = "TfrmMain.LoadSettings:";
    for (const std::string& p : s.Problems) text += " " + p + ";";
    DebugOut(text);
  }
  // 6. Derived sizes.
  Randomize();
  ScreenSizeClass = ScreenSizeClassFor(GameScreenWidth);
  UpdateScreenCenter();
  PlayViewWidth = GameScreenWidth;
  // The play view leaves out the bottom 150 rows: 768 gives 618. The smallest accepted height,
  // 320, still gives 170, so the subtraction cannot go below zero.
  PlayViewHeight = static_cast<uint16_t>(GameScreenHeight - 150);
  // 7. The window, its font for the canvas, the widget manager, the icon buttons.
  window_ = std::make_unique<plat::app::Window>(
      Format("Velmora %s", {VersionText}), GameScreenWidth, GameScreenHeight);
  BindWindowEvents();
  TImageFont::Instance().CanvasFont = TFontSpec{"宋体", UiFontSize, 0};
  WinManager = std::make_unique<TDWinManager>();
  FreeIconButtons();
  // 8. The login gate.
  GameSocket.SetHost(LoginGateAddr);
  GameSocket.SetPort(LoginGatePort);
  // 9 - 12. Caption, placement, window mode; the widgets' bounds.
  FirstActivationPending = true;
  window_->SetCaption(Format("Velmora %s", {VersionText}));
  ApplyWindowMode();
  WidgetScreenWidth = GameScreenWidth;
  WidgetScreenHeight = GameScreenHeight;
  // 14 - 16. The sound-effect thread and the sound list.
  try {
    PlaySoundThread = std::make_unique<TPlaySound>(&LibraryDownloadRequests());
    PlaySoundThread->InitSound();
  } catch (const std::exception& e) {
    // A null PlaySoundThread means no effect thread; EngineInit and FormDestroy both test for it.
    PlaySoundThread.reset();
    DebugOut(std::string("TfrmMain.InitSound: ") + e.what());
  }
  LoadSoundList(".\\wav\\sound.lst");
  // 17. Tab goes to the game, whatever has the focus.
  // The key is replayed where it came, before the keys typed after it.
  tabHook_ = plat::app::App().AddEventHook([this](const SDL_Event& e) {
    // Returning false lets the event travel on, true swallows it. Both halves of the key are
    // swallowed because WMReplayTab already plays down, press and up on the key-down.
    if ((e.type != SDL_KEYDOWN && e.type != SDL_KEYUP) || e.key.keysym.sym != SDLK_TAB) return false;
    // A Tab meant for another window, such as the layout editor, is left to that window.
    if (e.key.windowID != window_->Id()) return false;
    if (e.type == SDL_KEYDOWN) WMReplayTab(plat::app::ShiftStateOf(e.key.keysym.mod));
    return true;
  });
  // 18. No player actor yet.
  if (Services.World) Services.World->ClearPlayerActor();
  // 20. The client-wide lists.
  LoadEffectItemList();
  ClearFriendLists();
  // 21. Play-state values.
  ResetPlayValues();
  // 22. The engine, drawing into this window.
  CreateEngine(kTovikVersion, GameEngine);
  // These settings, and the three handlers after them, are in place before StartUp is called in
  // FormActivate. The handlers capture this, so FormDestroy has to remove them.
  GameEngine->SetNumber(kStateScreenBPP, 16);
  GameEngine->SetText(kStateLogFile, ".\\Tovik.log");
  GameEngine->SetFlag(kStateWindowed, true);
  GameEngine->SetNumber(kStateScreenWidth, GameScreenWidth);
  GameEngine->SetNumber(kStateScreenHeight, GameScreenHeight);
  GameEngine->SetFlag(kStateFlag25, false);
  GameEngine->SetWindow(kStateHostWindow, window_->NativeHandle());
  GameEngine->SetFlag(kStateFlag30, true);
  GameEngine->SetFlag(kStateLinearFilter, true);
  GameEngine->SetNumber(kStateFrameRate, 0);
  GameEngine->SetReadyHandler(1, [this](ITovikEngine*, bool& ok, std::string& reason) { EngineInit(ok, reason); });
  GameEngine->SetCloseHandler(1, [this](ITovikEngine*) { EngineShutdown(); });
  GameEngine->SetDeviceHandler(1, [this](ITovikEngine*, int event) { EngineDeviceEvent(event); });
  // 23. Glyph font, image libraries and the download client.
  GlyphFont = std::make_unique<TDXFont>();
  textureFactory_ = std::make_unique<TDXImageTextureFactory>();
  // The libraries get a borrowed pointer, which is why FormDestroy frees them before the factory.
  CreateImageLibraries(textureFactory_.get());
  OpenImageLibraries([this]() -> std::unique_ptr<IDownloadQueue> {
    auto client = std::make_unique<TFHttpClient>(
        TDownloadClientLinks{ImagesThread.get(), &GameMapDownloads(), &DownloadEnabled, GameScreenWidth});
    // Ownership passes to the caller with the return; httpClient_ is only a borrowed view and is
    // nulled before the libraries are freed.
    httpClient_ = client.get();
    return client;
  });
  // Dereferences ImagesThread, so it has to come after the libraries are opened.
  widgetHost_ = std::make_unique<TEngineWidgetHost>(*ImagesThread, window_.get());
  WidgetHost = widgetHost_.get();
  // Without the setting LayoutEditor stays null, and EngineInit tests both before showing it.
  if (ShowLayoutEditor) {
    LayoutEditor = std::make_unique<TfrmDlgConfig>(*WinManager);
    LayoutEditor->PlaceMainWindow = [this](int Left, int Top) { window_->SetPosition(Left, Top); };
    LayoutEditor->FocusMainWindow = [this] { window_->SetFocus(); };
  }
  // 24. Exceptions that reach the loop.
  plat::app::App().OnException = [this](const std::exception& e) { AppException(e); };
}

void TfrmMain::ResetPlayValues() {
  ServerIntake->Intake.Clear();
  ActionLocked = false;
  MoveFailed = false;
  PendingMagicKey = 0;
  const uint32_t now = plat::clock::GetTickCount();
  // All start at the present tick, so the time measured from them begins now and not at tick 0.
  LastActionTick = LastHitTick = MoveFailTick = MouseDownTick = now;
  HoldingItem = false;
  HeroHoldingItem = false;
}

// Reads the FullScreenMode global, so callers set that first. The logical size is the game size in
// both modes, which keeps game coordinates independent of how large the window is shown.
void TfrmMain::ApplyWindowMode() {
  window_->SetLogicalSize(GameScreenWidth, GameScreenHeight);
  if (FullScreenMode) {
    window_->SetBordered(false);
    window_->SetResizable(false);
    window_->SetClientSize(GameScreenWidth, GameScreenHeight);
    window_->SetFullScreen(true);
    window_->SetStayOnTop(true);
    ClientOriginX = ClientOriginY = 0;
  } else {
    // Full screen is left before the border and client size are restored, so those apply to an
    // ordinary window.
    window_->SetFullScreen(false);
    window_->SetStayOnTop(false);
    window_->SetBordered(true);
    window_->SetResizable(true);
    window_->SetClientSize(GameScreenWidth, GameScreenHeight);
    window_->CenterOnScreen();
    // Read after centring, since that moves the window; full screen uses the origin 0, 0 instead.
    const plat::app::Point p = window_->Position();
    ClientOriginX = p.x;
    ClientOriginY = p.y;
  }
}

void TfrmMain::SetFullScreen(bool On) {
  if (On == FullScreenMode) return;
  // No frame may be drawn by the timer while the mode changes, and messages already waiting are
  // handled under the old mode.
  TimerRun.SetEnabled(false);
  plat::app::App().ProcessMessages();
  FullScreenMode = On;
  ApplyWindowMode();
  TimerRun.SetEnabled(true);
}

void TfrmMain::FormShow() {
  // Stage 0: the login gate. The login scene is drawn while the connection
  // is made; the connect finds it current and leaves it as it is.
  ConnectionStage = 0;
  if (Services.Overlay) Services.Overlay->SwitchScene(stLogin);
  try {
    GameSocket.Open();
  } catch (const plat::net::SocketError& e) {
    DebugOut(std::string("TfrmMain.FormShow: ") + e.what());
    // The failure is not reported in a box; the close timer, set to 2000 ms, takes over from here.
    CloseTimer.SetEnabled(true);
  }
}

void TfrmMain::FormActivate() {
  // Runs at every activation, while everything below the next test runs only at the first.
  TimerBrowserUpdate.SetEnabled(true);
  if (!FirstActivationPending) return;
  // Cleared before the start-up work, so another activation arriving during it, for example around
  // the failure box, cannot start the engine twice.
  FirstActivationPending = false;
  // 1. Audio (music and the effect mixer); the game runs silent without it.
  try {
    AudioDevice.Initialize(44100);
    AudioStarted = true;
  } catch (const plat::audio::AudioError& e) {
    // Without a sound device the game goes on silently; no box.
    DebugOut(std::string("游戏音频初始化失败，将无法播放背景音乐: ") + e.what());
  }
  // 2. The engine; its ready callback builds the drawing objects.
  if (!GameEngine->StartUp()) ShowEngineFailure();
}

// Collects the error text and device data before CloseDown, while the engine can still supply
// them.
void TfrmMain::ShowEngineFailure() {
  std::string report = "----------------错误信息--------------------\r\n";
  report += GameEngine->LastErrorText() + "\r\n\r\n";
  report += "----------------系统信息--------------------\r\n";
  report += SystemReport();
  DebugOut(report);
  // Stored before the paste hint is added, so the kept text is the same as the one in the debug
  // output.
  EngineFailure = report;
  report += "\r\n请使用 Ctrl + V 粘贴以上信息发送给游戏管理员        ";
  SystemMessageBox("游戏初始化失败", report, mbOK);
  FormClose();
  GameEngine->CloseDown();
}

// Saves the settings and lists and asks the application loop to end. It frees almost nothing,
// because the window is still in use until FormDestroy.
void TfrmMain::FormClose() {
  ReleaseMusicStream();
  if (Services.Input) Services.Input->SaveAssistantSettings();
  SaveFriendList(ServerName, CharName);
  SaveHeiMingDanList(ServerName, CharName);
  plat::app::App().Terminate();
}

// Can be reached directly and from the destructor; destroyed_ makes the second call return at
// once. Users are freed before what they use: libraries before the texture factory, the canvas
// before the font, the window last.
void TfrmMain::FormDestroy() {
  if (destroyed_) return;
  destroyed_ = true;
  // The hook captures this and reads window_, so it must be gone before the window is.
  plat::app::App().RemoveEventHook(tabHook_);
  Timer1.SetEnabled(false);
  MinTimer.SetEnabled(false);
  if (Services.World) Services.World->ClearPlayerActor();
  // With the frame timer still on, CloseDown below leads to EngineShutdown, which calls Finalize
  // and ReleaseDevice a second time; both have to accept that.
  if (Services.Overlay) Services.Overlay->Finalize();
  if (Services.World) Services.World->ReleaseDevice();
  ClearGroundItems();
  ClearFriendLists();
  if (PlaySoundThread) {
    PlaySoundThread->Terminate();
    PlaySoundThread.reset();
  }
  LayoutEditor.reset();
  // The global is cleared before its object is freed, so it never points to a dead host.
  WidgetHost = nullptr;
  widgetHost_.reset();
  httpClient_ = nullptr;
  FreeImageLibraries();
  textureFactory_.reset();
  ReleaseMusicStream();
  AudioDevice.Finalize();
  FreeIconButtons();
  // The engine's close callback frees the canvas while the font still exists.
  if (GameEngine) {
    // The handlers are removed only after this call, because the close callback does the freeing.
    GameEngine->CloseDown();
    GameEngine->SetReadyHandler(1, nullptr);
    GameEngine->SetCloseHandler(1, nullptr);
    GameEngine->SetDeviceHandler(1, nullptr);
    GameEngine.reset();
  }
  WinManager.reset();
  GlyphFont.reset();
  // Removed before Close, so that closing the socket does not run SocketDisconnect in a
  // half-destroyed window.
  GameSocket.on_disconnect = nullptr;
  GameSocket.Close();
  plat::app::App().OnException = nullptr;
  // Comes after the engine and the widget host, which were given this window's handle and pointer.
  window_.reset();
}

// Does nothing while TimerRun is on, since the drawing objects then already exist. Leaving Ok
// untouched counts as success; only a font failure sets it to false, with a reason.
void TfrmMain::EngineInit(bool& Ok, std::string& Reason) {
  if (TimerRun.Enabled()) return;
  BindTextureEngine();
  DrawCanvas = std::make_unique<TDXDrawCanvas>(GlyphFont.get());
  // The font object outlives the canvas, so after an engine restart glyphs that are already built
  // are not built again.
  if (!GlyphFont->Built && !GlyphFont->Build("宋体", UiFontSize)) {
    Ok = false;
    Reason = "Font Initialize Error";
    return;
  }
  speedSurface_ = std::make_unique<TDownloadSpeedSurface>(*DrawCanvas);
  if (Services.World) Services.World->InitializeDevice();
  if (Services.Overlay) Services.Overlay->Initialize();
  if (Services.Dialogs) {
    Services.Dialogs->PlaceLoginWindows();
    Services.Dialogs->PlaceGameWindows();
  }
  // Draws one step by hand once the world, overlay and window places are ready, before the timer
  // takes over.
  RunFrameStep();
  if (PlaySoundThread) PlaySoundThread->Start();
  auto* texture = new TDXTexture(DrawCanvas.get());
  CheckCodeTexture = OwnedTexture(texture, FreeTexture);
  // Size, pattern and format are set before the texture is activated, and it is filled only after
  // that.
  texture->SetSize(TPoint{102, 42});
  texture->SetPatternSize(TPoint{102, 42});
  texture->SetFormat(kFormatA1R5G5B5);
  texture->SetActive(true);
  texture->Fill(0);
  InitEffectTables(DrawCanvas.get(), GameScreenWidth, GameScreenHeight);
  // Turned on only after everything above succeeded, because EngineShutdown takes this flag as
  // proof that there is something to free.
  TimerRun.SetEnabled(true);
  if (ShowLayoutEditor && LayoutEditor) {
    const plat::app::Point p = window_->Position();
    LayoutEditor->ShowEditor(p.x, p.y, GameScreenHeight);
  }
}

// Undoes EngineInit but keeps the font object, so the engine can be started again. Stopping the
// timer first keeps frames from using what is being freed.
void TfrmMain::EngineShutdown() {
  if (!TimerRun.Enabled()) return;
  TimerRun.SetEnabled(false);
  CheckCodeTexture.reset();
  FreeEffectTextures();
  if (Services.World) Services.World->ReleaseDevice();
  if (Services.Overlay) Services.Overlay->Finalize();
  if (GlyphFont) GlyphFont->DeviceLost();
  // Freed before the canvas because it was built on a reference to it.
  speedSurface_.reset();
  DrawCanvas.reset();
}

// Handles a device reset without rebuilding the canvas: device objects of the world and font go
// before the reset and return after it. Other events are ignored.
void TfrmMain::EngineDeviceEvent(int Event) {
  if (Event == kDeviceResetting) {
    if (Services.World) Services.World->ReleaseDevice();
    if (GlyphFont) GlyphFont->DeviceLost();
  } else if (Event == kDeviceRestored) {
    if (Services.World) Services.World->InitializeDevice();
    if (GlyphFont) GlyphFont->UploadAtlas();
    if (Services.World) Services.World->ResetDrawnMapRect();
  }
}

// Only logs the text; nothing here closes the window.
void TfrmMain::AppException(const std::exception& E) { DebugOut(E.what()); }

// Any answer but mrOk keeps the window open. A window lost from outside does not come through
// here.
bool TfrmMain::WMSysCommandClose() { return RunMessageBox("是否确认退出游戏？", mbOK | mbCancel) == mrOk; }

void TfrmMain::WMExitSizeMove() {
  const int w = window_->ClientWidth();
  const int h = window_->ClientHeight();
  // Resize events also follow size changes made by the program itself; an unchanged size ends
  // here, so they cause no rebuild.
  if (FullScreenMode || (w == GameScreenWidth && h == GameScreenHeight)) return;
  // One side out of range rejects the whole size: at 1280 x 300 the game keeps its former width
  // and height.
  if (w < kSmallestScreen || h < kSmallestScreen || w > kLargestScreen || h > kLargestScreen) return;
  GameScreenWidth = static_cast<uint16_t>(w);
  GameScreenHeight = static_cast<uint16_t>(h);
  UpdateScreenCenter();
  PlayViewWidth = GameScreenWidth;
  PlayViewHeight = GameScreenHeight;
  WidgetScreenWidth = w;
  WidgetScreenHeight = h;
  window_->SetLogicalSize(w, h);
  // The engine takes the new size before the world releases and remakes its device objects, so
  // those are made for the new screen.
  if (GameEngine) GameEngine->ResizeScreen(w, h, 16);
  if (WinManager) WinManager->InitializeAll();
  if (Services.World) {
    Services.World->ReleaseDevice();
    Services.World->InitializeDevice();
  }
  if (Services.Dialogs) {
    Services.Dialogs->PlaceLoginWindows();
    Services.Dialogs->PlaceGameWindows();
  }
  // Without a canvas the engine is not up yet; EngineInit will then build the tables with the size
  // stored above.
  if (DrawCanvas) InitEffectTables(DrawCanvas.get(), w, h);
}

// Goes through the window's own handlers, so Tab gets the same treatment as any other key,
// including dropping a pending mouse step.
void TfrmMain::WMReplayTab(plat::app::ShiftState Shift) {
  uint16_t key = plat::app::VK_TAB;
  if (window_->OnKeyDown) window_->OnKeyDown(key, Shift);
  char ch = '\t';
  if (window_->OnKeyPress) window_->OnKeyPress(ch);
  // Set again because the key-down handler takes the key by reference and may have changed it.
  key = plat::app::VK_TAB;
  if (window_->OnKeyUp) window_->OnKeyUp(key, Shift);
}

void TfrmMain::FormClick(int X, int Y) {
  if (WinManager) WinManager->Click(X, Y);
}

void TfrmMain::FormDblClick(int X, int Y) {
  // Ignores a double click on a window the player could not yet have seen when pressing, so it
  // triggers nothing by accident.
  if (PressOnUnseenWindow(X, Y)) return;
  if (WinManager) WinManager->DblClick(X, Y);
}

// For boxes without an input line; text typed anyway is thrown away.
int TfrmMain::RunMessageBox(const std::string& Text, int Buttons) {
  std::string input;
  return RunMessageBox(Text, Buttons, input);
}

// Uses the dialog form when there is one. The system boxes below serve the time without it, and
// there Input changes only when the player confirms.
int TfrmMain::RunMessageBox(const std::string& Text, int Buttons, std::string& Input) {
  if (Services.Dialogs) return Services.Dialogs->RunMessageBox(Text, Buttons, Input);
  // No dialog form: a system box, its line breaks where the game box has "\".
  std::string text = Text;
  // A backslash marks a line break in game texts, so "A\B" is shown on two lines.
  for (char& c : text)
    if (c == '\\') c = '\n';
  if (Buttons & mbInput) {
    auto typed = plat::ui::InputBox("提示信息", text, "");
    // A cancelled input leaves the caller's text as it was.
    if (!typed) return mrCancel;
    Input = *typed;
    return mrOk;
  }
  return SystemMessageBox("提示信息", text, Buttons);
}

// Events are handled during the wait, so callers must expect the window's state to have changed
// afterwards. It ends early when the application terminates, and 0 returns without handling any
// message.
void TfrmMain::WaitWithMessages(uint32_t Ms) {
  const uint32_t start = plat::clock::GetTickCount();
  while (plat::clock::TicksSince(plat::clock::GetTickCount(), start) < Ms && !plat::app::App().Terminated()) {
    plat::app::App().ProcessMessages();
    // Gives the processor up between rounds, so the wait does not spin.
    plat::clock::Sleep(1);
  }
}
