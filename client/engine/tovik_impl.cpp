/*
 * Starts, resets, paces and shuts down the engine, and stores its settings, callbacks, log and
 * random numbers. StartUp creates the driver, the device and both sets of present parameters, then
 * asks the ready handler before it resets the clock; System_Start afterwards measures time and
 * calls the frame callback. A lost device comes back through Gfx_CheckDevice and ResetDevice,
 * which drop the scene resources, reset the device and build them again. Whether FVertexArray is
 * set tells these methods that a scene is open, and several settings are held back or refused
 * while it is. CloseDown undoes StartUp and also runs when a start fails or the engine is
 * destroyed.
 */
#include "client/engine/tovik_impl.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <fstream>

#include "client/engine/blend_codes.h"
#include "client/engine/tovik_texture.h"
#include "platform/clock/clock.h"

using plat::gfx::Format;
using plat::gfx::Result;

namespace {

// The one engine of the process.
std::weak_ptr<TTovikImpl> g_Engine;

// Ranks formats for the full-screen choice, higher being better. The order carries meaning beyond
// preference: 4 and above are the 32-bit formats, 1 to 3 the 16-bit ones, and callers compare
// against these limits. An unlisted format gets 0, the same as Unknown, so it can't win a choice.
int FormatRank(Format f) {
  switch (f) {
    case Format::A8R8G8B8: return 5;
    case Format::X8R8G8B8: return 4;
    case Format::A1R5G5B5: return 3;
    case Format::X1R5G5B5: return 2;
    case Format::R5G6B5: return 1;
    default: return 0;
  }
}

}  // namespace

// Hands out the shared engine, or null when the version differs. The global reference is weak, so
// the engine lives only as long as its holders and a later call makes a new one. Engine is cleared
// before the lookup: if it held the last reference, the old engine is destroyed first and a fresh
// one is returned.
void CreateEngine(int Version, TovikEnginePtr& Engine) {
  Engine.reset();
  if (Version != kTovikVersion) return;
  std::shared_ptr<TTovikImpl> engine = g_Engine.lock();
  if (!engine) {
    engine = std::make_shared<TTovikImpl>();
    g_Engine = engine;
  }
  Engine = engine;
}

TTovikImpl::TTovikImpl() {
  std::string error;
  // Assembling needs no device, so the code is made once here and turned into a shader object
  // later for whichever device exists.
  plat::gfx::AssembleShader(kGrayShaderText, GrayShaderCode, error);
  DriverFactory = [] { return plat::gfx::CreateDriver(plat::gfx::Backend::OpenGl); };
}

TTovikImpl::~TTovikImpl() {
  CloseDown();
  Targets.clear();
}

void TTovikImpl::SetError(const std::string& Text) {
  LastError = Text;
  WriteLog(Text);
}

// Does nothing when the target isn't listed, as happens after CloseDown has emptied the list.
void TTovikImpl::RemoveTarget(TTarget* Target) { std::erase(Targets, Target); }

Format TTovikImpl::BackBufferFormat() {
  if (!Device) return Format::Unknown;
  auto back = Device->GetBackBuffer();
  return back ? back->GetFormat() : Format::Unknown;
}

bool TTovikImpl::StartUp() {
  // A seed of 0 takes the clock, so a seed set before StartUp is replaced.
  RandomSeed(0);
  if (!CreateDevice()) {
    CloseDown();
    return false;
  }
  bool ok = true;
  std::string reason;
  // The device is complete at this point, so the handler can load resources. It refuses the start
  // by clearing ok, and its reason goes into the error text.
  if (ReadyHandler) ReadyHandler(this, ok, reason);
  if (!ok) {
    SetError("Can't Initialize (" + reason + ")");
    CloseDown();
    return false;
  }
  Time = 0;
  // Both ticks are taken after the ready handler, which keeps its loading time out of the first
  // frame's delta and the first FPS count.
  LastFrameTick = FpsBaseTick = plat::clock::GetTickCount();
  Elapsed = 0;
  FrameCounter = 0;
  FPS = 0;
  return true;
}

// Picks the best-ranked mode of exactly the screen size. The comparison is strict, so the first of
// equal formats stays. With ScreenBPP 16, formats ranked above 3 are skipped: given X8R8G8B8,
// R5G6B5 and X1R5G5B5, the result is X1R5G5B5 (2 beats 1). Returns false with Best Unknown when
// nothing fits.
bool TTovikImpl::ChooseFullScreenFormat(Format Desktop, Format& Best) {
  Best = Format::Unknown;
  for (const plat::gfx::DisplayMode& m : Direct3D->AdapterModes(Desktop)) {
    if (m.width != ScreenWidth || m.height != ScreenHeight) continue;
    if (ScreenBPP == 16 && FormatRank(m.format) > FormatRank(Format::A1R5G5B5)) continue;
    if (FormatRank(m.format) > FormatRank(Best)) Best = m.format;
  }
  return Best != Format::Unknown;
}

bool TTovikImpl::CreateDevice() {
  if (!HostWindow) {
    SetError("Windows handle is null");
    return false;
  }
  Direct3D = DriverFactory ? DriverFactory() : nullptr;
  if (!Direct3D) {
    SetError("Can't create D3D interface");
    return false;
  }
  plat::gfx::DisplayMode desktop;
  if (Direct3D->GetAdapterDisplayMode(desktop) != Result::Ok || desktop.format == Format::Unknown) {
    desktop = plat::gfx::DisplayMode{};
    SetError("Can't determine desktop video mode");
    // Only windowed mode depends on the desktop format, because its back buffer copies it. Full
    // screen can go on with an Unknown one.
    if (Windowed) return false;
  }

  // Both parameter sets are filled whichever mode is used first, so that SetFlag can switch modes
  // later without building them again.
  WindowedParams = plat::gfx::PresentParams{};
  WindowedParams.backBufferWidth = ScreenWidth;
  WindowedParams.backBufferHeight = ScreenHeight;
  WindowedParams.backBufferFormat = desktop.format;
  WindowedParams.backBufferCount = 1;
  WindowedParams.deviceWindow = HostWindow;
  WindowedParams.windowed = true;
  WindowedParams.swapEffect = FrameRate == -1 ? plat::gfx::SwapEffect::Discard : plat::gfx::SwapEffect::Copy;
  if (ZBuffer) {
    WindowedParams.enableAutoDepthStencil = true;
    WindowedParams.autoDepthStencilFormat = Format::D16;
  }

  Format best;
  if (!ChooseFullScreenFormat(desktop.format, best)) {
    SetError("Can't find appropriate full screen video mode");
    // In windowed mode a missing full-screen mode is recorded but isn't fatal. FullScreenParams
    // then keeps an Unknown format, which makes SetFlag refuse the switch.
    if (!Windowed) return false;
  }
  FullScreenParams = plat::gfx::PresentParams{};
  FullScreenParams.backBufferWidth = ScreenWidth;
  FullScreenParams.backBufferHeight = ScreenHeight;
  FullScreenParams.backBufferFormat = best;
  FullScreenParams.backBufferCount = 1;
  FullScreenParams.deviceWindow = HostWindow;
  FullScreenParams.windowed = false;
  FullScreenParams.flags = plat::gfx::kPresentFlagLockableBackBuffer;
  FullScreenParams.swapEffect = plat::gfx::SwapEffect::Flip;
  FullScreenParams.presentationInterval =
      FrameRate == -1 ? plat::gfx::kPresentIntervalOne : plat::gfx::kPresentIntervalImmediate;

  PresentParams = Windowed ? &WindowedParams : &FullScreenParams;
  // From here on ScreenBPP reports the real depth class, 32 or 16, in place of the requested
  // value.
  ScreenBPP = FormatRank(PresentParams->backBufferFormat) >= 4 ? 32 : 16;

  if (Direct3D->CreateDevice(HostWindow, *PresentParams, Device) != Result::Ok || !Device) {
    Device.reset();
    SetError("Can't create D3D device");
    return false;
  }
  FTextureMemory = Device->GetAvailableTextureMem();
  Caps = Device->GetDeviceCaps();

  FVertexArray = nullptr;
  BuildProjection(ScreenWidth, ScreenHeight);
  ViewMatrix = plat::gfx::Matrix::Identity();
  if (!CreateSceneResources()) return false;
  Gfx_ClearTarget(0);
  return true;
}

// Rebuilds the device for the current Windowed flag and screen size. The device handler hears
// kDeviceResetting while the old resources still exist and kDeviceRestored once the new ones do.
// Callback 5 runs last, and its answer becomes the result.
bool TTovikImpl::ResetDevice() {
  if (!Device) return false;
  if (DeviceHandler) DeviceHandler(this, kDeviceResetting);
  // Direct3D requires default-pool resources to be released before a reset, so this must come
  // before Reset.
  ReleaseSceneResources();

  if (Windowed) {
    PresentParams = &WindowedParams;
    plat::gfx::DisplayMode desktop;
    if (Direct3D->GetAdapterDisplayMode(desktop) != Result::Ok || desktop.format == Format::Unknown) {
      // A failed query keeps the earlier parameters, and the reset goes on with those.
      SetError("Can't determine desktop video mode");
    } else {
      WindowedParams.backBufferFormat = desktop.format;
      WindowedParams.backBufferWidth = ScreenWidth;
      WindowedParams.backBufferHeight = ScreenHeight;
    }
  } else {
    PresentParams = &FullScreenParams;
    plat::gfx::DisplayMode desktop;
    Direct3D->GetAdapterDisplayMode(desktop);
    Format best;
    if (!ChooseFullScreenFormat(desktop.format, best)) {
      SetError("Can't find appropriate full screen video mode");
    } else {
      FullScreenParams.backBufferFormat = best;
      FullScreenParams.backBufferWidth = ScreenWidth;
      FullScreenParams.backBufferHeight = ScreenHeight;
    }
  }
  Device->Reset(*PresentParams);

  BuildProjection(ScreenWidth, ScreenHeight);
  ViewMatrix = plat::gfx::Matrix::Identity();
  if (!CreateSceneResources()) return false;
  if (DeviceHandler) DeviceHandler(this, kDeviceRestored);
  return Callbacks[5] ? Callbacks[5]() : true;
}

// Lets go of what a reset would invalidate. Buffers are unlocked and detached from the device
// before their references are dropped, and clearing FVertexArray ends an open scene, so its
// pending primitives are lost. The targets stay listed and get their surfaces back in
// CreateSceneResources.
void TTovikImpl::ReleaseSceneResources() {
  ScreenSurface.reset();
  ScreenDepthSurface.reset();
  for (TTarget* t : Targets) t->ReleaseSurfaces();
  if (Device) Device->SetIndices(nullptr);
  IndexBuffer.reset();
  if (FVertexArray && VertexBuffer) VertexBuffer->Unlock();
  FVertexArray = nullptr;
  if (Device) Device->SetStreamSource(nullptr);
  VertexBuffer.reset();
}

bool TTovikImpl::Gfx_CheckDevice() {
  if (!Device) return false;
  GrayShader.reset();
  Device->CreatePixelShader(GrayShaderCode, GrayShader);
  // A lost device can't be used yet, so the caller skips the frame and tries again later. Once the
  // device reports that it can be reset, the reset happens here and its result is returned.
  switch (Device->TestCooperativeLevel()) {
    case Result::DeviceLost: return false;
    case Result::DeviceNotReset: return ResetDevice();
    default: return true;
  }
}

void TTovikImpl::CloseDown() {
  // The handler runs first, while device and resources still exist. It runs on each call, so also
  // after a failed StartUp and again from the destructor.
  if (CloseHandler) CloseHandler(this);
  ScreenSurface.reset();
  ScreenDepthSurface.reset();
  // The list doesn't own the targets, so this forgets them without deleting them.
  Targets.clear();
  if (Device) Device->SetIndices(nullptr);
  IndexBuffer.reset();
  if (FVertexArray) {
    if (VertexBuffer) VertexBuffer->Unlock();
    FVertexArray = nullptr;
  }
  if (Device) Device->SetStreamSource(nullptr);
  VertexBuffer.reset();
  GrayShader.reset();
  FCurrentTexture.reset();
  CurrentTarget.reset();
  // The device goes after the resources made from it and before the driver that made it.
  Device.reset();
  Direct3D.reset();
}

bool TTovikImpl::System_Start() {
  // Callback 1 is the frame itself, so there is nothing to run without it.
  if (!Callbacks[1]) {
    SetError("System_Start: No frame function defined");
    return false;
  }
  Running = true;
  for (;;) {
    if (!Running && !RunInactive) {
      plat::clock::Sleep(1);
      continue;
    }
    // Waits for the clock to move by at least 1 ms, so Delta can't be zero.
    for (;;) {
      Elapsed = plat::clock::TicksSince(plat::clock::GetTickCount(), LastFrameTick);
      if (Elapsed >= 1) break;
      plat::clock::Sleep(1);
    }
    if (Elapsed >= FixedDelta) {
      Delta = Elapsed / 1000.0f;
      // A long stall, such as a dragged window, would make movement jump. Above 0.2 s the delta is
      // replaced by the nominal frame time, or by 0.01 s when no rate is set: a 500 ms pause
      // advances Time by just 0.01 s.
      if (Delta > 0.2f) Delta = FixedDelta != 0 ? FixedDelta / 1000.0f : 0.01f;
      Time += Delta;
      LastFrameTick = plat::clock::GetTickCount();
      // Unsigned subtraction stays right when the tick counter wraps past its maximum.
      if (LastFrameTick - FpsBaseTick > 1000) {
        FPS = static_cast<uint32_t>(FrameCounter);
        FrameCounter = 0;
        FpsBaseTick = LastFrameTick;
      } else {
        ++FrameCounter;
      }
      // A true result ends the loop at once, and callback 2 is skipped for that frame.
      if (Callbacks[1]()) break;
      if (Callbacks[2]) Callbacks[2]();
      // With a host window the call returns after one frame, so the host's own loop has to call
      // System_Start again for the next.
      if (HostWindow) break;
    } else if (FixedDelta != 0 && Elapsed + 3 < FixedDelta) {
      plat::clock::Sleep(1);
    }
  }
  Running = false;
  return true;
}

void TTovikImpl::ResizeScreen(int Width, int Height, int /*BPP*/) {
  if (Width == ScreenWidth && Height == ScreenHeight) return;
  ScreenWidth = Width;
  ScreenHeight = Height;
  // Without a device this returns at once, and the new size waits for CreateDevice. The handler
  // below is told in either case.
  ResetDevice();
  if (DeviceHandler) DeviceHandler(this, kScreenResized);
}

void TTovikImpl::SetFlag(int Id, bool Value) {
  switch (Id) {
    case kStateWindowed: {
      // During a scene, or without a device, the flag is only stored. CreateDevice and ResetDevice
      // read it when they choose the parameters.
      if (Value == Windowed || FVertexArray || !Device) {
        Windowed = Value;
        return;
      }
      if (WindowedParams.backBufferFormat == Format::Unknown || FullScreenParams.backBufferFormat == Format::Unknown)
        return;
      Windowed = Value;
      PresentParams = Value ? &WindowedParams : &FullScreenParams;
      ScreenBPP = FormatRank(PresentParams->backBufferFormat) >= 4 ? 32 : 16;
      ResetDevice();
      return;
    }
    case kStateZBuffer:
      // The depth buffer is fixed when the device is created, so later changes are ignored.
      if (!Device) ZBuffer = Value;
      return;
    case kStateRunInactive: RunInactive = Value; return;
    case kStateFlag25: Flag25 = Value; return;
    case kStateFlag30: Flag30 = Value; return;
    case kStateLinearFilter: {
      LinearFilter = Value;
      if (Device) {
        // Primitives already batched must be drawn with the old filter before it changes.
        FlushBatch(false);
        uint32_t f = static_cast<uint32_t>(Value ? plat::gfx::Filter::Linear : plat::gfx::Filter::Point);
        Device->SetSamplerState(0, plat::gfx::SamplerState::MagFilter, f);
        Device->SetSamplerState(0, plat::gfx::SamplerState::MinFilter, f);
      }
      return;
    }
  }
}

bool TTovikImpl::GetFlag(int Id) {
  switch (Id) {
    case kStateWindowed: return Windowed;
    case kStateZBuffer: return ZBuffer;
    case kStateRunInactive: return RunInactive;
    case kStateFlag25: return Flag25;
    case kStateLinearFilter: return LinearFilter;
    case kStateFlag30: return Flag30;
  }
  return false;
}

void TTovikImpl::SetNumber(int Id, int Value) {
  switch (Id) {
    case kStateScreenWidth:
      if (!Device) ScreenWidth = Value;
      return;
    case kStateScreenHeight:
      if (!Device) ScreenHeight = Value;
      return;
    case kStateScreenBPP: ScreenBPP = Value; return;
    case kStateFrameRate: {
      // A change may reset the device, which would destroy the locked buffer of an open scene.
      if (FVertexArray) return;
      // Only a change of sign needs a reset, because the present settings differ there. Going from
      // 30 to 60 changes just the pacing.
      if (Device && ((Value < 0) != (FrameRate < 0))) {
        WindowedParams.swapEffect = plat::gfx::SwapEffect::Copy;
        FullScreenParams.presentationInterval =
            Value == -1 ? plat::gfx::kPresentIntervalOne : plat::gfx::kPresentIntervalImmediate;
        ResetDevice();
      }
      FrameRate = Value;
      // Integer milliseconds: 60 gives 16, while zero, negative values and rates above 1000 give
      // 0, meaning no pacing.
      FixedDelta = Value > 0 ? static_cast<uint32_t>(1000 / Value) : 0;
      return;
    }
  }
}

int TTovikImpl::GetNumber(int Id) {
  switch (Id) {
    case kStateScreenWidth: return ScreenWidth;
    case kStateScreenHeight: return ScreenHeight;
    case kStateScreenBPP: return ScreenBPP;
    case kStateFrameRate: return FrameRate;
  }
  return 0;
}

void TTovikImpl::SetCallback(int Id, TEngineCallback Callback) {
  if (Id >= 1 && Id <= 6) Callbacks[Id] = std::move(Callback);
}

TEngineCallback TTovikImpl::GetCallback(int Id) {
  // Callback 5 can be set but isn't handed back.
  if (Id >= 1 && Id <= 6 && Id != 5) return Callbacks[Id];
  return {};
}

void TTovikImpl::SetWindow(int Id, void* Window) {
  if (Id == kStateHostWindow) HostWindow = Window;
}
void* TTovikImpl::GetWindow(int Id) { return Id == kStateHostWindow ? HostWindow : nullptr; }

void TTovikImpl::SetText(int, const std::string&) {}
std::string TTovikImpl::GetText(int Id) { return Id == kStateLogFile ? LogFile : std::string(); }

void TTovikImpl::SetReadyHandler(int Id, TReadyHandler Handler) {
  if (Id == 1) ReadyHandler = std::move(Handler);
}
void TTovikImpl::SetCloseHandler(int Id, TCloseHandler Handler) {
  if (Id == 1) CloseHandler = std::move(Handler);
}
void TTovikImpl::SetDeviceHandler(int Id, TDeviceHandler Handler) {
  if (Id == 1) DeviceHandler = std::move(Handler);
}
TReadyHandler TTovikImpl::GetReadyHandler(int Id) { return Id == 1 ? ReadyHandler : TReadyHandler{}; }
TCloseHandler TTovikImpl::GetCloseHandler(int Id) { return Id == 1 ? CloseHandler : TCloseHandler{}; }
TDeviceHandler TTovikImpl::GetDeviceHandler(int Id) { return Id == 1 ? DeviceHandler : TDeviceHandler{}; }

// The log and ini file names are never set (SetText stores nothing), so the
// engine writes no log and its ini helpers keep their defaults.
void TTovikImpl::WriteLog(const std::string& Text) { WriteLogFormat("%s", Text.c_str()); }

void TTovikImpl::WriteLogFormat(const char* Format, ...) {
  if (LogFile.empty()) return;
  char buf[1024];
  va_list args;
  // Text longer than 1023 characters is cut to fit the buffer. WriteLog passes its text through
  // "%s", so percent signs in it aren't taken as formats.
  va_start(args, Format);
  std::vsnprintf(buf, sizeof buf, Format, args);
  va_end(args);
  std::ofstream out(LogFile, std::ios::app | std::ios::binary);
  out << buf << "\r\n";
}

void TTovikImpl::IniWriteInt(const std::string&, const std::string&, int) {}
int TTovikImpl::IniReadInt(const std::string&, const std::string&, int Default) { return Default; }
void TTovikImpl::IniWriteFloat(const std::string&, const std::string&, float) {}
float TTovikImpl::IniReadFloat(const std::string&, const std::string&, float Default) { return Default; }
void TTovikImpl::IniWriteString(const std::string&, const std::string&, const std::string&) {}
std::string TTovikImpl::IniReadString(const std::string&, const std::string&, const std::string& Default) {
  return Default;
}

void TTovikImpl::RandomSeed(int Seed) {
  RandomState = Seed != 0 ? static_cast<uint32_t>(Seed) : plat::clock::GetTickCount();
}

// Min and Max may come in either order; the result lies between them.
int TTovikImpl::RandomInt(int Min, int Max) {
  // One step of a linear congruential generator, wrapping at 32 bits. The same seed gives the same
  // sequence, and RandomInt and RandomFloat advance the same state.
  RandomState = RandomState * 214013u + 2531011u;
  if (Max < Min) std::swap(Min, Max);
  // Computed in 64 bits because the full int range spans 2^32 values, which 32 bits can't hold.
  // For Min 5 and Max 1 the swap gives 1 to 5 and a span of 5.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(Max) - Min) + 1;
  // The low bits of such a generator repeat quickly, so higher bits are folded in before the
  // remainder is taken.
  uint64_t r = (RandomState ^ (RandomState >> 15)) % span;
  return static_cast<int>(static_cast<int64_t>(Min) + static_cast<int64_t>(r));
}

float TTovikImpl::RandomFloat(float Min, float Max) {
  RandomState = RandomState * 214013u + 2531011u;
  // The top 16 bits scale to 0 through 1, both ends included. A reversed range works too, as Max -
  // Min is then negative.
  return Min + static_cast<float>(RandomState >> 16) * (1.0f / 65535.0f) * (Max - Min);
}
