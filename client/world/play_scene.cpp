/*
 * Advances the game world by one frame and prepares it for drawing. UpdateScene walks the actors,
 * then runs effects, flying objects, ground items and events, and last places the map's view
 * rectangle around the player. FillRowLists sorts what is in view into rows counted from that
 * rectangle's top, so it relies on UpdateScene having run first. The actor list, the id index, the
 * membership set and the recent look-ups must agree: AddActor enters an actor and TakeActor takes
 * it out, handing its ownership to the caller.
 */
#include "client/world/play_scene.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "client/engine/debug_out.h"
#include "client/engine/dx_texture.h"
#include "client/engine/sound_list.h"
#include "client/state/bag_operations.h"
#include "client/state/client_globals.h"
#include "client/state/library_table.h"
#include "client/state/screen_globals.h"
#include "client/state/state_helpers.h"
#include "client/world/map.h"
#include "platform/clock/clock.h"
#include "platform/fs/fs.h"
#include "platform/image/image.h"
#include "shared/delphi/rounding.h"
#include "shared/delphi/ticks.h"
#include "shared/game_settings.h"

std::unique_ptr<TPlayScene> PlayScene;
// This and SceneEffectFactory may be null; every use below tests for that, and the request is then
// dropped.
ISceneEvents* SceneEvents = nullptr;
ISceneEffectFactory* SceneEffectFactory = nullptr;

IPathWalkable* WorldPathWalkable() { return PlayScene.get(); }

namespace {


}  // namespace

// Brightness falls linearly with the distance from the centre, and the clamp keeps the corners,
// which lie beyond the radius, black. For Size 110 the centre is 54.5 and the radius 55: pixel
// (54, 54) gives 252, pixel (0, 54) gives 2.
std::vector<uint8_t> LightSpriteBitmap(int32_t Size) {
  plat::image::Picture picture;
  picture.width = Size;
  picture.height = Size;
  picture.pixels.resize(static_cast<size_t>(Size) * Size);
  const double centre = (Size - 1) / 2.0;
  const double radius = Size / 2.0;
  for (int32_t y = 0; y < Size; ++y)
    for (int32_t x = 0; x < Size; ++x) {
      const double r = std::hypot(x - centre, y - centre) / radius;
      const auto v = static_cast<uint32_t>(std::lround(255.0 * std::clamp(1.0 - r, 0.0, 1.0)));
      picture.pixels[static_cast<size_t>(y) * Size + x] = 0xFF000000u | v << 16 | v << 8 | v;
    }
  return plat::image::EncodeBmp(picture, plat::image::BmpDepth::Rgb565);
}

// Both ticks start at the present time, so the first steps come a full interval after creation.
// ActorScene is how actors reach this scene.
TPlayScene::TPlayScene() : TScene(kScenePlay) {
  AnimStepTick = plat::clock::GetTickCount();
  ActorTick = AnimStepTick;
  ActorScene = this;
}

// ActorScene is cleared only if it still points here, so a scene created later keeps its place.
// The row lists hold raw pointers and are emptied before their owners; each actor goes through
// ForgetActor while it still exists.
TPlayScene::~TPlayScene() {
  if (ActorScene == this) ActorScene = nullptr;
  for (TSceneRow& row : RowLists) row = TSceneRow{};
  for (const auto& actor : Actors) ForgetActor(actor.get());
  Actors.clear();
  byId_.clear();
  members_.clear();
  Effects.clear();
  FlyObjects.clear();
}

// ---------------------------------------------------------------------------
// Scene operations

void TPlayScene::ComputeViewSize(int32_t ScreenWidth, int32_t ScreenHeight) {
  // For 800 x 600: 400 / 48 rounds to 8, plus 1 gives HalfViewX 9; 300 / 32 rounds to 9 for
  // HalfViewY; both ranges become 12, and TileOffsetX is 376 % 48 = 40.
  HalfViewX = Round((ScreenWidth / 2) / 48.0) + 1;
  HalfViewY = Round((ScreenHeight / 2) / 32.0);
  RangeX = HalfViewX + 3;
  RangeY = HalfViewY + 3;
  TileOffsetX = ((ScreenWidth - 48) / 2) % 48;
}

// Canvas must be set before this call, as every surface and sprite is made on it. The sprites have
// to exist before LoadLightMaps, which skips the empty ones.
void TPlayScene::RestoreResources() {
  ComputeViewSize(GameScreenWidth, GameScreenHeight);
  auto makeTarget = [this](int32_t Width, int32_t Height) {
    auto target = std::make_unique<TDXRenderTargetTexture>(Canvas);
    target->SetSize(TPoint{Width, Height});
    target->SetActive(true);
    return target;
  };
  MapSurface = makeTarget(PlayViewWidth + 414, PlayViewHeight + 256);
  SceneSurface = makeTarget(PlayViewWidth + 20, PlayViewHeight + 20);
  LightSurface = makeTarget(PlayViewWidth + 20, PlayViewHeight + 20);
  for (auto& sprite : LightSprites) sprite = std::make_unique<TDXTexture>(Canvas);
  LoadLightMaps();
}

void TPlayScene::ReleaseResources() {
  MapSurface.reset();
  SceneSurface.reset();
  LightSurface.reset();
  for (auto& sprite : LightSprites) sprite.reset();
}

// The target objects stay allocated here, unlike in ReleaseResources, so RestoreSurfaces can bring
// the same ones back.
void TPlayScene::ReleaseSurfaces() {
  for (TDXRenderTargetTexture* target : {MapSurface.get(), SceneSurface.get(), LightSurface.get()})
    if (target) target->DeviceLost();
}

void TPlayScene::RestoreSurfaces() {
  for (TDXRenderTargetTexture* target : {MapSurface.get(), SceneSurface.get(), LightSurface.get()})
    if (target) target->DeviceRestored();
}

void TPlayScene::LoadLightMaps() {
  for (size_t i = 0; i < kLightSprites.size(); ++i) {
    const std::vector<uint8_t> bytes = LightSpriteBitmap(kLightSprites[i].Size);
    if (LightSprites[i]) LightSprites[i]->LoadFromBitmapStream(bytes);
    plat::fs::WriteFile(std::string(".\\") + kLightSprites[i].Name + ".bmp",
                        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
}

void TPlayScene::EnterScene() {
  if (WorldWindow) {
    WorldWindow->SetBottomBarVisible(true);
    WorldWindow->ResizeScreen(GameScreenWidth, GameScreenHeight, 16);
  }
  if (THGImages* lib = Libraries[LibraryId::Prguse_16].get()) lib->ClearCache();
}

// Only the item flights are dropped; actors, effects and ground items stay in their lists.
void TPlayScene::LeaveScene() {
  if (WorldWindow) {
    WorldWindow->HideChatEdit();
    WorldWindow->SetBottomBarVisible(false);
  }
  FlyingItems.clear();
  StopAllSounds();
}

// ---------------------------------------------------------------------------
// Frame update

bool TPlayScene::InDrawRange(int32_t X, int32_t Y) const {
  // The caller must make sure there is a player. The range reaches three rows further down than
  // up: with RangeY 12, from 12 rows above the player to 15 below.
  return std::abs(PlayerActor->X - X) <= RangeX && PlayerActor->Y - RangeY <= Y && Y <= PlayerActor->Y + RangeY + 3;
}

// Each stage has its own try block, so an exception is logged and the later stages still run. One
// thrown by an actor ends the actor walk for this frame.
void TPlayScene::UpdateScene() {
  if (!PlayerActor) return;
  const uint32_t now = plat::clock::GetTickCount();
  bool tickPass = false;
  // A negative interval makes every call a tick pass. Otherwise MoveStep runs only once per
  // interval, however often frames are drawn.
  if (ActorTickInterval < 0 || AtLeastElapsed(now, ActorTick, static_cast<uint32_t>(ActorTickInterval))) {
    ActorTick = now;
    tickPass = true;
  }
  // A late frame advances the counter by one step only, since the tick restarts from now. The
  // counter runs from 0 to 100000 and then wraps.
  if (MoreThanElapsed(now, AnimStepTick, 89)) {
    AnimStepTick = now;
    if (++SceneAnimCounter > 100000) SceneAnimCounter = 0;
  }

  try {
    size_t i = 0;
    while (i < Actors.size()) {
      TActor* actor = Actors[i].get();
      // Removal closes the gap in the list, so the next actor now stands at i and the index must
      // not advance.
      if (actor->Removed) {
        RemoveToRemovedActors(i, false);
        continue;
      }
      // An actor whose action has ended sits out the following frames until a tick pass clears the
      // flag.
      if (tickPass) actor->ActionEnded = false;
      if (!actor->ActionEnded) {
        actor->ProcessMsgs();
        bool moved = false;
        if (tickPass) actor->MoveStep(moved);
        // An actor that moved is done for this frame: Run, the hurry messages and a pending
        // replacement wait for a later one.
        if (moved) {
          ++i;
          continue;
        }
        actor->Run();
        if (actor != PlayerActor) actor->ProcessHurryMsgs();
      }
      // The player's hurry messages are handled even while its action has ended; other actors get
      // theirs only in the branch above.
      if (actor == PlayerActor) actor->ProcessHurryMsgs();
      // The replacement is made once the actor is idle, under the new id at the same cell and
      // direction. The old actor is only flagged here and leaves the list when a later walk
      // reaches it.
      if (actor->ReplacementId != 0 && actor->IsIdle()) {
        const int32_t id = actor->ReplacementId;
        RemovePendingFaceId(id);
        NewActor(id, static_cast<uint16_t>(actor->X), actor->Y, actor->Dir, actor->ReplacementFeature,
                 actor->ReplacementState);
        actor->ReplacementId = 0;
        actor->Removed = true;
      }
      ++i;
    }
  } catch (...) {
    DebugOut("{异常} 处理角色相关东西");
  }

  // Runs the active effects of a list, freeing each that ends.
  auto runList = [](std::vector<std::unique_ptr<TSceneEffect>>& list) {
    for (size_t i = 0; i < list.size();) {
      // An inactive effect is not run and stays in the list. Indexing afresh each time also keeps
      // the loop valid if Run adds to the same list.
      if (list[i]->Active && !list[i]->Run())
        list.erase(list.begin() + static_cast<ptrdiff_t>(i));
      else
        ++i;
    }
  };
  try {
    runList(Effects);
  } catch (...) {
    DebugOut("{异常} 特效物体运动属性的计算");
  }
  try {
    runList(FlyObjects);
    if (SceneEvents) SceneEvents->Execute();
  } catch (...) {
    DebugOut("{异常} 飞行魔法释放");
  }
  try {
    // The order matters: purging the items may start flights or mark them finished, and the second
    // call then removes the finished ones in the same frame.
    PurgeDropItems();
    PurgeItemFlights();
  } catch (...) {
    DebugOut("{异常} 跌落物品消隐");
  }
  try {
    if (SceneEvents && PlayerActor) {
      for (int32_t e = 0; e < SceneEvents->Count(); ++e) {
        int32_t x = 0, y = 0;
        SceneEvents->EventCell(e, x, y);
        // An event exactly 20 cells away is kept. The loop stops after freeing one, so the indexes
        // it walks are not used once the list has changed; further events go in later frames.
        if (std::abs(x - PlayerActor->X) > 20 || std::abs(y - PlayerActor->Y) > 20) {
          SceneEvents->FreeEvent(e);
          break;
        }
      }
    }
  } catch (...) {
    DebugOut("{异常} 释放事件的地方");
  }

  // The player's own actor may have left during the walk above.
  if (!PlayerActor || !GameMap) return;
  // FillRowLists takes Top as its row 0. The three extra rows at the bottom match those in
  // InDrawRange.
  GameMap->ViewRect = TRect{PlayerActor->DrawX - HalfViewX, PlayerActor->DrawY - HalfViewY,
                            PlayerActor->DrawX + HalfViewX, PlayerActor->DrawY + HalfViewY + 3};
  GameMap->UpdateMapPos(PlayerActor->DrawX, PlayerActor->DrawY);
}

// The rows hold raw pointers and event indexes, good only until the lists behind them change. They
// are emptied before the test for player and map, so nothing stale remains when either is gone.
void TPlayScene::FillRowLists() {
  for (TSceneRow& row : RowLists) {
    row.Items.clear();
    row.Living.clear();
    row.Dead.clear();
    row.FlyObjects.clear();
    row.Events.clear();
  }
  if (!PlayerActor || !GameMap) return;
  // The origin lies two cells (96 x 64) up and left of the view, less the player's shift within
  // its cell. With TileOffsetX 40 and ShiftX 10, ViewOriginX is -66.
  ViewOriginX = TileOffsetX - PlayerActor->ShiftX - 96;
  ViewOriginY = -PlayerActor->ShiftY - 64;
  const int32_t top = GameMap->ViewRect.Top;
  auto row = [&](int32_t Y) -> TSceneRow* {
    // With top 100, cell row 100 falls in list 0 and row 150 in list 50; row 151 gives nullptr and
    // is left out.
    const int32_t r = Y - top;
    return r >= 0 && r < kSceneRows ? &RowLists[static_cast<size_t>(r)] : nullptr;
  };
  if (SceneEvents) {
    for (int32_t e = SceneEvents->Count() - 1; e >= 0; --e) {
      int32_t x = 0, y = 0;
      SceneEvents->EventCell(e, x, y);
      if (TSceneRow* r = row(y)) r->Events.push_back(e);
    }
  }
  for (auto it = GroundItems.rbegin(); it != GroundItems.rend(); ++it) {
    TDropItem* item = it->get();
    if (!InDrawRange(item->X, item->Y)) continue;
    if (TSceneRow* r = row(item->Y)) r->Items.push_back(item);
  }
  for (const auto& a : Actors) {
    TActor* actor = a.get();
    if (!InDrawRange(actor->X, actor->Y)) continue;
    // The range test uses the actor's X and Y, but the row comes from its drawn position:
    // DrawLevel 1 files it one row higher. Within a row actors keep their order in Actors, which
    // ActorDied and SetActorDrawLevel alter.
    if (TSceneRow* r = row(actor->DrawY - actor->DrawLevel)) (actor->Dead ? r->Dead : r->Living).push_back(actor);
  }
  for (const auto& fly : FlyObjects)
    if (TSceneRow* r = row(fly->RowCellY())) r->FlyObjects.push_back(fly.get());
}

// ---------------------------------------------------------------------------
// The actor list

TActor* TPlayScene::AddActor(std::unique_ptr<TActor> Actor) {
  // The recent look-up for the id is dropped because it holds only an actor alone under its id,
  // and a second one may just have joined it.
  TActor* actor = Actor.get();
  Actors.push_back(std::move(Actor));
  byId_[actor->RecogId].push_back(actor);
  ForgetFound(actor->RecogId);
  members_.insert(actor);
  return actor;
}

std::unique_ptr<TActor> TPlayScene::TakeActor(size_t Index) {
  // Index must be below Actors.size(). The bucket is found through RecogId, which must still be
  // the value the actor was added under. An emptied bucket is erased, so an id in the index has at
  // least one actor.
  std::unique_ptr<TActor> actor = std::move(Actors[Index]);
  Actors.erase(Actors.begin() + static_cast<ptrdiff_t>(Index));
  members_.erase(actor.get());
  ForgetFound(actor->RecogId);
  auto bucket = byId_.find(actor->RecogId);
  if (bucket != byId_.end()) {
    auto& list = bucket->second;
    list.erase(std::remove(list.begin(), list.end(), actor.get()), list.end());
    if (list.empty()) byId_.erase(bucket);
  }
  return actor;
}

// Returns Actors.size() when the actor is not in the list. The set is asked first, so null or an
// outdated pointer is merely compared and not followed.
size_t TPlayScene::IndexOfActor(const TActor* Actor) const {
  if (!IsValidActor(Actor)) return Actors.size();
  for (size_t i = 0; i < Actors.size(); ++i)
    if (Actors[i].get() == Actor) return i;
  return Actors.size();
}

// The actor is not freed but passes to RemovedActors. The three targets are cleared so that they
// don't keep pointing at an actor that has left the map.
void TPlayScene::RemoveToRemovedActors(size_t Index, bool StampTime) {
  std::unique_ptr<TActor> actor = TakeActor(Index);
  if (StampTime) actor->RemovalTime = plat::clock::GetTickCount();
  if (AutoAttackTarget == actor.get()) AutoAttackTarget = nullptr;
  if (FocusActor == actor.get()) FocusActor = nullptr;
  if (MagicTarget == actor.get()) MagicTarget = nullptr;
  RemovedActors.push_back(std::move(actor));
}

// Moves the actor to just before the first living one, which keeps the dead at the front: from D1
// D2 L1 L2, the death of L2 gives D1 D2 L2 L1. The indexes hold pointers, not positions, and need
// no change.
void TPlayScene::ActorDied(TActor* Actor) {
  try {
    const size_t at = IndexOfActor(Actor);
    if (at >= Actors.size()) return;
    std::unique_ptr<TActor> moving = std::move(Actors[at]);
    Actors.erase(Actors.begin() + static_cast<ptrdiff_t>(at));
    auto firstLiving = std::find_if(Actors.begin(), Actors.end(), [](const auto& a) { return !a->Dead; });
    Actors.insert(firstLiving, std::move(moving));
  } catch (...) {
    DebugOut("TPlayScene.ActorDied");
  }
}

// Only level 0 acts: the actor goes to the front and those before it move back by one, so A B C
// becomes C A B for C.
void TPlayScene::SetActorDrawLevel(TActor* Actor, int Level) {
  try {
    if (Level != 0) return;
    const size_t at = IndexOfActor(Actor);
    if (at >= Actors.size()) return;
    std::rotate(Actors.begin(), Actors.begin() + static_cast<ptrdiff_t>(at),
                Actors.begin() + static_cast<ptrdiff_t>(at) + 1);
  } catch (...) {
    DebugOut("TPlayScene.SetActorDrawLevel");
  }
}

void TPlayScene::DeleteActor(int32_t Id) {
  try {
    auto bucket = byId_.find(Id);
    if (bucket == byId_.end()) return;
    // A copy is needed because each removal edits the bucket, and the last one erases it.
    const std::vector<TActor*> doomed = bucket->second;
    for (TActor* actor : doomed) RemoveToRemovedActors(IndexOfActor(actor), true);
  } catch (...) {
    DebugOut("TPlayScene.DeleteActor");
  }
}

void TPlayScene::DelActor(TActor* Actor) {
  try {
    const size_t at = IndexOfActor(Actor);
    if (at < Actors.size()) RemoveToRemovedActors(at, true);
  } catch (...) {
    DebugOut("TPlayScene.DelActor");
  }
}

// Taking from the end avoids shifting the rest. Each actor goes through ForgetActor before it is
// freed, and step tells the log how far the work had come when something threw.
void TPlayScene::ClearActors() {
  int step = 1;
  try {
    step = 2;
    while (!Actors.empty()) {
      std::unique_ptr<TActor> actor = TakeActor(Actors.size() - 1);
      ForgetActor(actor.get());
    }
    step = 3;
    PlayerActor = nullptr;
    HeroActor = nullptr;
    AutoAttackTarget = nullptr;
    FocusActor = nullptr;
    MagicTarget = nullptr;
    step = 4;
    step = 5;
    Effects.clear();
  } catch (...) {
    DebugOut("TPlayScene.ClearActors Code:" + std::to_string(step));
  }
}

void TPlayScene::ClearOtherActors() {
  // Going backwards, a removal shifts only actors already visited. The targets are cleared
  // afterwards even if one of them was the hero, who stays.
  for (size_t i = Actors.size(); i-- > 0;) {
    TActor* actor = Actors[i].get();
    if (actor == PlayerActor || (HeroActor && actor == HeroActor)) continue;
    std::unique_ptr<TActor> gone = TakeActor(i);
    ForgetActor(gone.get());
  }
  AutoAttackTarget = nullptr;
  FocusActor = nullptr;
  MagicTarget = nullptr;
  Effects.clear();
}

// ---------------------------------------------------------------------------
// Coordinates

void TPlayScene::CellToScreen(int CX, int CY, int& SX, int& SY) {
  // Without a player the outputs keep their old values, so callers should set them first. With a
  // width of 800, DrawX 100 and no shift, cell 102 gives SX 496.
  if (!PlayerActor) return;
  SX = (CX - PlayerActor->DrawX) * 48 + GameScreenWidth / 2 - PlayerActor->ShiftX;
  SY = GetMapViewCenterY(GameScreenHeight) + (CY - PlayerActor->DrawY) * 32 - PlayerActor->ShiftY;
}

void TPlayScene::ScreenToCell(int SX, int SY, int& CX, int& CY) {
  if (!PlayerActor) return;
  // The inverse of CellToScreen, whose result is a cell's middle, hence rounding instead of
  // cutting off. In the same example SX 420 gives cell 100 and SX 425 gives 101.
  CX = Round((SX + PlayerActor->ShiftX - GameScreenWidth / 2) / 48.0) + PlayerActor->DrawX;
  CY = Round((SY + PlayerActor->ShiftY - GetMapViewCenterY(GameScreenHeight)) / 32.0) + PlayerActor->DrawY;
}

// ---------------------------------------------------------------------------
// Ground items and their flights

void TPlayScene::PurgeDropItems() {
  if (!PlayerActor) return;
  for (size_t i = GroundItems.size(); i-- > 0;) {
    TDropItem& item = *GroundItems[i];
    if (item.PickedUp) {
      // The flight is started before the item is erased, because item refers to the object about
      // to be freed.
      StartItemFlight(item.Id);
    } else if (!(std::abs(item.X - PlayerActor->X) > HalfViewX + 2 && std::abs(item.Y - PlayerActor->Y) > HalfViewY + 2)) {
      continue;
    }
    GroundItems.erase(GroundItems.begin() + static_cast<ptrdiff_t>(i));
  }
}

void TPlayScene::StartItemFlight(int32_t ItemId) {
  for (size_t i = FlyingItems.size(); i-- > 0;) {
    TDropItemEx& fly = *FlyingItems[i];
    // A flight with no actor to head for is marked finished whatever its id, and PurgeItemFlights
    // then removes it.
    if (!fly.Actor) {
      fly.Started = 1;
      fly.Flying = 0;
      continue;
    }
    if (fly.Id != ItemId) continue;
    fly.Started = 1;
    fly.StepTime = plat::clock::GetTickCount();
    CellToScreen(fly.X, fly.Y, fly.PosX, fly.PosY);
    CellToScreen(fly.Actor->DrawX, fly.Actor->DrawY, fly.TargetX, fly.TargetY);
    const int32_t dx = fly.TargetX - fly.PosX;
    const int32_t dy = fly.TargetY - fly.PosY;
    // Scaling by the longer axis gives that axis a velocity of 500 and keeps the direction: dx 300
    // and dy -150 give 500 and -250. Using 1 for a zero distance avoids the division by zero and
    // leaves both velocities 0.
    int32_t d = std::max(std::abs(dx), std::abs(dy));
    if (d == 0) d = 1;
    fly.VelocityX = Round(dx * 500.0 / d);
    fly.VelocityY = Round(dy * 500.0 / d);
  }
}

void TPlayScene::PurgeItemFlights() {
  // A flight that has not started is kept, as it still waits for its item to be picked up.
  std::erase_if(FlyingItems, [](const auto& fly) { return fly->Started && !fly->Flying; });
}

// ---------------------------------------------------------------------------
// What the actors ask of the scene

void TPlayScene::NewMagic(TActor* Owner, int MagicId, int EffectNumber, int X, int Y, int TargetX, int TargetY,
                          int32_t TargetId, uint8_t EffectType, bool Loop, int SpellExtra, bool& Flies) {
  // Set first so that the caller gets a definite answer even when there is no factory.
  Flies = false;
  if (SceneEffectFactory)
    SceneEffectFactory->NewMagic(Owner, MagicId, EffectNumber, X, Y, TargetX, TargetY, TargetId, EffectType, Loop,
                                 SpellExtra, Flies);
}

void TPlayScene::NewMagicEx(TActor* Owner, const TSpellRecord& Spell) {
  if (SceneEffectFactory) SceneEffectFactory->NewMagicEx(Owner, Spell);
}

void TPlayScene::AddScrollHideEffect(int ImageBase, int Frames, int X, int Y) {
  if (SceneEffectFactory) SceneEffectFactory->AddScrollHideEffect(ImageBase, Frames, X, Y);
}

void TPlayScene::AddCharEffect(int ImageBase, int Frames, int FrameTime, TActor* Target, THGImages* Library) {
  if (SceneEffectFactory) SceneEffectFactory->AddCharEffect(ImageBase, Frames, FrameTime, Target, Library);
}

void TPlayScene::AddMapEffect(int ImageBase, int Frames, int FrameTime, int X, int Y, THGImages* Library) {
  if (SceneEffectFactory) SceneEffectFactory->AddMapEffect(ImageBase, Frames, FrameTime, X, Y, Library);
}

void TPlayScene::RaiseGroundEventLevel(int X, int Y, int Kind) {
  if (SceneEvents) SceneEvents->RaiseEventLevel(X, Y, Kind);
}

// Any value but 0 gives the map light. The scene keeps ownership, and the result is null once
// ReleaseResources has run.
TDXTexture* TPlayScene::LightSprite(int Which) {
  // 0: the actor light, 1: the map light.
  return (Which == 0 ? LightSprites[4] : LightSprites[1]).get();
}

// Without a map both values are -1.
void TPlayScene::MapWindowOrigin(int& WindowX, int& WindowY) {
  WindowX = GameMap ? GameMap->WindowX : -1;
  WindowY = GameMap ? GameMap->WindowY : -1;
}

// Returns false and leaves Cell untouched when there is no map or WindowCell finds no cell.
bool TPlayScene::MapWindowCell(int Col, int Row, TActorGroundCell& Cell) {
  const TMapCell* cell = GameMap ? GameMap->WindowCell(Col, Row) : nullptr;
  if (!cell) return false;
  Cell.BackgroundImage = cell->BackgroundImage;
  Cell.MiddleImage = cell->MiddleImage;
  Cell.FrontImage = cell->FrontImage;
  Cell.ObjectLib = cell->ObjectLib;
  return true;
}
