/*
 * Keeps the list of ground events and turns each into a picture for the current moment. Execute
 * lets every event advance its counters and choose texture, offsets, blending and light by Kind;
 * the draw calls use what that run left behind, so Execute has to come before drawing. Callers
 * reach events by list index, which the manager checks before use. The list owns the events, and a
 * pointer handed out lasts until its event is removed.
 */
#include "client/world/ground_events.h"

#include <algorithm>

#include "client/engine/dx_image_texture.h"
#include "client/engine/dx_texture.h"
#include "client/engine/effect_drawing.h"
#include "client/state/assistant_options.h"
#include "client/state/library_table.h"
#include "client/world/play_scene.h"
#include "platform/clock/clock.h"
#include "shared/delphi/ticks.h"

std::unique_ptr<TClEventManager> EventManager;

namespace {

THGImages* Named(int Id) { return Libraries[static_cast<size_t>(Id)].get(); }

// Steps Frame when more than Period ms have passed since FrameTick.
void StepFrame(TClEvent& E, uint32_t Period) {
  // One step at most per call: after a long pause the animation resumes where it was instead of
  // jumping ahead.
  if (!MoreThanElapsed(E.FrameTick, Period)) return;
  E.FrameTick = plat::clock::GetTickCount();
  ++E.Frame;
}

}  // namespace

// FrameTick stays 0, so the first Run of a stepped kind normally moves Frame to 1 at once.
TClEvent::TClEvent(int32_t Id, int32_t X_, int32_t Y_, int32_t Kind_)
    : X(X_), Y(Y_), Kind(Kind_), ServerId(Id), AnimTick(plat::clock::GetTickCount()) {}

void TClEvent::DrawEvent(TDXTexture* Surface, int SX, int SY) {
  if (!Texture) return;
  if (Blend)
    DrawBlend(Surface, SX + OffsetX, SY + OffsetY, Texture, true);
  else
    DrawImage(Surface, SX + OffsetX, SY + OffsetY, Texture->GetClientRect(), Texture, true);
}

void TClEvent::DrawEventLight(TDXTexture* Surface, int SX, int SY) {
  if (!PlayScene || !Surface) return;
  TDXTexture* sprite = PlayScene->LightSprites[3].get();  // mapmeffLight
  if (!sprite) return;
  Surface->DrawScaled(sprite, 0xFF969696u, static_cast<float>(SX), static_cast<float>(SY), 64.0f, 64.0f, 1.5f,
                      1.2f, 104);
}

void TClEvent::Run() {
  // Cleared first because the returns below rely on it: a kind whose animation has run out, or an
  // unknown one, then draws nothing while the event stays listed.
  Texture = nullptr;
  if (MoreThanElapsed(AnimTick, 20)) {
    AnimTick = plat::clock::GetTickCount();
    ++AnimCount;
  }
  if (Kind >= 7 && Kind <= 14) {
    StepFrame(*this, 80);
    if (Frame >= 20) return;
  } else if (Kind == 5003) {
    StepFrame(*this, 100);
    if (Frame >= 10) return;
  } else if (Kind == 16) {
    StepFrame(*this, 60);
    if (Frame >= 15) return;
  } else if (Kind == 17) {
    StepFrame(*this, 50);
    if (Frame >= 34) return;
  } else if (Kind == 15) {
    StepFrame(*this, 80);
    // This kind loops, unlike the ones above, which stop showing a picture after their last frame.
    if (Frame >= 12) Frame = 0;
  } else if (Kind >= 18 && Kind <= 20) {
    StepFrame(*this, 80);
    if (Frame >= 10) Frame = 0;
  }

  THGImages* lib = nullptr;
  int index = 0;
  bool lit = true;
  const int frame = static_cast<int>(Frame);
  const int half = static_cast<int>(AnimCount / 2);
  // Tested before the kinds themselves, as it replaces the pictures of 5 and 21 to 23 with 28 to
  // 35.
  if (OptSimpleFireWall && (Kind == 5 || (Kind >= 21 && Kind <= 23))) {
    lib = Named(LibraryId::L_Prguse);
    index = 28 + half % 8;
  } else if (Kind == 1) {
    lib = MonLibs[5].get();  // Mon6
    index = 420 + Param;
    lit = false;
  } else if (Kind == 3) {
    // Writes the clamped value back, so a Level that RaiseEventLevel has pushed past 5 returns to
    // 5 here. The pictures are 64 to 68.
    Level = std::clamp(Level, 1, 5);
    lib = Named(LibraryId::Effect);
    index = 63 + Level;
    lit = false;
  } else if (Kind == 4) {
    lib = Named(LibraryId::Magic);
    index = 1390 + static_cast<int>(AnimCount % 10);
  } else if (Kind == 5) {
    lib = Named(LibraryId::Magic);
    index = 1630 + half % 6;
  } else if (Kind == 6) {
    lib = MonLibs[6].get();  // Mon7
    index = 1349;
    lit = false;
  } else if (Kind >= 7 && Kind <= 14) {
    lib = Named(LibraryId::Magic3);
    // Twenty pictures a kind, matching the stop at frame 20: Kind 9 at frame 5 gives 60 + 40 + 5 =
    // 105.
    index = 60 + 20 * (Kind - 7) + frame;
  } else if (Kind == 15) {
    lib = Named(LibraryId::Prguse2_16);
    index = 550 + frame;
  } else if (Kind == 16) {
    lib = Named(LibraryId::Prguse2_16);
    index = 110 + frame;
  } else if (Kind == 17) {
    lib = Named(LibraryId::Dragon);
    index = 350 + frame;
  } else if (Kind >= 18 && Kind <= 20) {
    lib = Named(LibraryId::Prguse_16);
    index = 750 + 20 * (Kind - 18) + frame;
  } else if (Kind >= 21 && Kind <= 23) {
    lib = Named(LibraryId::Magic8_16);
    index = 1930 + 10 * (Kind - 21) + half % 8;
  } else if (Kind == 24) {
    lib = Named(LibraryId::magic_ck);
    index = 1340 + half % 10;
  } else if (Kind == 5003) {
    lib = Named(LibraryId::Effect);
    index = 810 + frame;
  } else {
    return;
  }
  if (lit) {
    Blend = true;
    HasLight = 1;
  }
  int px = 0, py = 0;
  Texture = AsDXTexture(GetLibImageXY(lib, index, px, py));
  OffsetX = px;
  OffsetY = py;
}

TClEventManager::TClEventManager() { SceneEvents = this; }

TClEventManager::~TClEventManager() {
  // Another manager may have been installed since. Assigning a newly made one to EventManager
  // builds it before the old one is destroyed, and this test keeps the new entry.
  if (SceneEvents == this) SceneEvents = nullptr;
}

void TClEventManager::ClearEvents() { Events.clear(); }

TClEvent* TClEventManager::AddEvent(std::unique_ptr<TClEvent> Event) {
  if (!Event) return nullptr;
  for (const auto& e : Events)
    if (e->ServerId == Event->ServerId) return nullptr;
  Events.push_back(std::move(Event));
  return Events.back().get();
}

void TClEventManager::DelEventById(int32_t Id) {
  auto it = std::find_if(Events.begin(), Events.end(), [Id](const auto& e) { return e->ServerId == Id; });
  if (it != Events.end()) Events.erase(it);
}

TClEvent* TClEventManager::GetEvent(int32_t X, int32_t Y, int32_t Kind) {
  for (const auto& e : Events)
    if (e->X == X && e->Y == Y && e->Kind == Kind) return e.get();
  return nullptr;
}

void TClEventManager::Execute() {
  // An event's Run must not add or remove events, as that would invalidate this loop over the
  // vector.
  for (const auto& e : Events) e->Run();
}

TClEvent* TClEventManager::At(int32_t Index) const {
  if (Index < 0 || Index >= static_cast<int32_t>(Events.size())) return nullptr;
  return Events[static_cast<size_t>(Index)].get();
}

void TClEventManager::EventCell(int32_t Index, int32_t& X, int32_t& Y) {
  X = Y = 0;
  if (TClEvent* e = At(Index)) {
    X = e->X;
    Y = e->Y;
  }
}

void TClEventManager::FreeEvent(int32_t Index) {
  // Later events move down one index, so a forward loop that frees an event must stay on the same
  // index.
  if (At(Index)) Events.erase(Events.begin() + Index);
}

void TClEventManager::RaiseEventLevel(int32_t X, int32_t Y, int32_t Kind) {
  if (TClEvent* e = GetEvent(X, Y, Kind)) ++e->Level;
}

void TClEventManager::DrawEvent(int32_t Index, TDXTexture* Surface, int X, int Y) {
  if (TClEvent* e = At(Index)) e->DrawEvent(Surface, X, Y);
}

bool TClEventManager::EventHasLight(int32_t Index) {
  TClEvent* e = At(Index);
  return e && e->HasLight > 0;
}

void TClEventManager::DrawEventLight(int32_t Index, TDXTexture* Surface, int X, int Y) {
  if (TClEvent* e = At(Index)) e->DrawEventLight(Surface, X, Y);
}
