#pragma once

// The play scene (global PlayScene): the scene in which the world lives. It
// owns the actors on the map, the magic effects and flying objects, the
// render targets the world is drawn into and the light sprites, advances
// them once per drawn frame and keeps the map window around the player.
// Its queries are in actor_queries.cpp, the making of actors from server
// messages in actor_factory.cpp.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "client/world/actor.h"
#include "client/world/actor_host.h"
#include "client/world/path_finder.h"
#include "client/world/play_scene_effects.h"
#include "client/world/scene.h"
#include "client/world/world_host.h"

class TDXCanvas;
class TDXRenderTargetTexture;
class TDXTexture;

// What one view row holds for drawing: ground items, living actors, dead
// actors, flying objects and ground events (by their index in SceneEvents).
struct TSceneRow {
  std::vector<TDropItem*> Items;
  std::vector<TActor*> Living;
  std::vector<TActor*> Dead;
  std::vector<TSceneEffect*> FlyObjects;
  std::vector<int32_t> Events;
};
inline constexpr int kSceneRows = 51;

// The five light sprites: name and side in pixels.
struct TLightSpriteInfo {
  const char* Name;
  int32_t Size;
};
inline constexpr std::array<TLightSpriteInfo, 5> kLightSprites = {{
    {"ActorLight", 300},
    {"mapLight", 440},
    {"meffLight", 128},
    {"mapmeffLight", 180},
    {"ActorLight2", 110},
}};
// A 16-bit (5-6-5) BMP of Size x Size: a grey radial gradient from white in
// the centre to black at the edge.
std::vector<uint8_t> LightSpriteBitmap(int32_t Size);

class TPlayScene final : public TScene, public IActorScene, public IPathWalkable {
 public:
  TPlayScene();
  ~TPlayScene() override;

  // --- Scene operations
  void RestoreResources() override;
  void ReleaseResources() override;
  void EnterScene() override;
  void LeaveScene() override;
  void PaintScene(TDXTexture* /*Surface*/) override {}
  // Engine device lost / reset: the render targets drop and fetch their surfaces.
  void ReleaseSurfaces();
  void RestoreSurfaces();
  // Makes the five light sprites from their pictures and writes the pictures
  // as .\<name>.bmp into the working folder.
  void LoadLightMaps();

  // --- Frame update: actors, effects, flying objects, ground items and
  // events, then the view rectangle and the map window.
  void UpdateScene();
  // Rebuilds the row lists for the current view (the world drawing's first
  // step) and sets ViewOriginX, ViewOriginY.
  void FillRowLists();

  // --- Drawing (play_scene_drawing.cpp, lighting.cpp)
  // The view's cell origin differs from the one the tile layer was drawn for.
  bool MapViewMoved() const;
  // The tile layer into the current target (MapSurface), which keeps it
  // between frames: after a move by whole cells only the strips that changed
  // are drawn again (with IncrementalTiles), the layer being stored with
  // wrap-around from (TileLayer.OriginX, TileLayer.OriginY). Clears what it
  // draws.
  void DrawTileLayer();
  // Draws the layer's part Source (in the layer's own coordinates) at (X, Y)
  // into the current target, opaque.
  void DrawTileLayerPart(TDXTexture* Dest, int X, int Y, const TRect& Source);
  // The world picture into the current target (SceneSurface).
  void DrawWorld();
  void StepShake();
  void StartShake(int32_t Cycles);
  void DrawObjectRows();
  void DrawItemFlights();
  void DrawActorNames();
  // The light pass into LightSurface (already the target and filled).
  void DrawLighting();

  // --- The actor list. Actors and the id index change only through these.
  void ActorDied(TActor* Actor) override;
  void SetActorDrawLevel(TActor* Actor, int Level);
  // Every actor with the id: references cleared, removal time set, moved to RemovedActors.
  void DeleteActor(int32_t Id);
  // The actor moved to RemovedActors with its removal time.
  void DelActor(TActor* Actor);
  // Frees every actor and effect; the player, hero and targets become nullptr.
  void ClearActors();
  // Frees every actor but the player and the hero, and every effect.
  void ClearOtherActors();

  // --- Coordinates; nothing without a player.
  void CellToScreen(int CX, int CY, int& SX, int& SY) override;
  void ScreenToCell(int SX, int SY, int& CX, int& CY);

  // --- Ground items and their flights.
  void PurgeDropItems();
  void StartItemFlight(int32_t ItemId);
  void PurgeItemFlights();

  // --- Queries (actor_queries.cpp)
  TActor* GetCharacter(int SX, int SY, bool SkipDead, int& Count, int Nth);
  TActor* GetAttackFocusCharacter(int SX, int SY, bool SkipDead, int& Count, int Nth);
  bool IsPlayerAt(int SX, int SY);
  TDropItem* GetDropItemsAt(int SX, int SY, std::string& Names);
  void ListDropItemsAtCell(int X, int Y, std::vector<TDropItem*>& List);
  bool CrashManEx(int X, int Y);
  bool CanWalkEx(int X, int Y);
  bool CanWalkOnMap(int X, int Y);
  bool IsActorOnCell(int X, int Y);
  bool CanWalkStrict(int X, int Y) override;
  bool CanRunTo(int FromX, int FromY, int ToX, int ToY) override;
  bool CanHorseRunTo(int FromX, int FromY, int ToX, int ToY);
  int CountMonstersNear(int X, int Y, int Range);
  TActor* FindActor(int32_t Id) override {
    if (TActor* actor = RecentActor(Id)) return actor;
    return FindActorIndexed(Id);
  }
  TActor* FindActorByName(const std::string& Name);
  TActor* FindActorXY(int X, int Y);
  bool IsValidActor(const TActor* Actor) const { return members_.count(Actor) != 0; }
  TActor* ButchAnimal(int X, int Y);
  // CanWalkOnMap of every map cell at once, for the path finder.
  void FillWalkable(std::vector<uint8_t>& Walkable, int32_t Width, int32_t Height) override;

  // --- Factory and message routing (actor_factory.cpp)
  TActor* NewActor(int32_t Id, uint16_t X, int32_t Y, uint8_t Dir, const TFeature& Feature, int32_t State);
  void SendMsg(int32_t Ident, int32_t Id, int32_t X, int32_t Y, int32_t Dir, int32_t Extra, int32_t State,
               const TFeature& Feature, std::string_view Saying) {
    // Most messages are queued on an actor looked up a moment ago.
    TActor* actor = IsQueuedIdent(Ident) ? RecentActor(Id) : nullptr;
    if (actor == nullptr) {
      RouteMsg(Ident, Id, X, Y, Dir, Extra, State, Feature, Saying);
      return;
    }
    try {
      if (IsFirstSightIdent(Ident)) {
        actor->Light = (Dir >> 8) & 0xFF;
        Dir &= 0xFF;
      }
      QueueRouted(*actor, Ident, X, Y, Dir, Extra, State, Feature, Saying);
    } catch (...) {
      ReportSendFailure();
    }
  }

  // --- What the actors ask of the scene beyond the above.
  void NewMagic(TActor* Owner, int MagicId, int EffectNumber, int X, int Y, int TargetX, int TargetY, int32_t TargetId,
                uint8_t EffectType, bool Loop, int SpellExtra, bool& Flies) override;
  void NewMagicEx(TActor* Owner, const TSpellRecord& Spell) override;
  void AddScrollHideEffect(int ImageBase, int Frames, int X, int Y) override;
  void AddCharEffect(int ImageBase, int Frames, int FrameTime, TActor* Target, THGImages* Library) override;
  void AddMapEffect(int ImageBase, int Frames, int FrameTime, int X, int Y, THGImages* Library) override;
  void RaiseGroundEventLevel(int X, int Y, int Kind) override;
  TDXTexture* LightSprite(int Which) override;
  void MapWindowOrigin(int& WindowX, int& WindowY) override;
  bool MapWindowCell(int Col, int Row, TActorGroundCell& Cell) override;

  // The canvas the surfaces and sprites are made on (the main window's).
  TDXCanvas* Canvas = nullptr;
  std::unique_ptr<TDXRenderTargetTexture> MapSurface;
  std::unique_ptr<TDXRenderTargetTexture> SceneSurface;
  std::unique_ptr<TDXRenderTargetTexture> LightSurface;
  uint32_t AnimStepTick = 0;
  uint32_t ActorTick = 0;
  int32_t ViewOriginX = 0;
  int32_t ViewOriginY = 0;
  int32_t HalfViewX = 0;
  int32_t HalfViewY = 0;
  int32_t RangeX = 0;
  int32_t RangeY = 0;
  int32_t TileOffsetX = 0;
  int32_t SceneAnimCounter = 0;
  // Every actor on the map, the player and the hero included; owned.
  std::vector<std::unique_ptr<TActor>> Actors;
  std::vector<std::unique_ptr<TSceneEffect>> Effects;
  std::vector<std::unique_ptr<TSceneEffect>> FlyObjects;
  std::array<TSceneRow, kSceneRows> RowLists;
  bool Shaking = false;
  uint32_t ShakeStepTick = 0;
  int32_t ShakeOffset = 0;
  uint8_t ShakeStep = 0;
  int32_t ShakeCycles = 0;
  std::array<std::unique_ptr<TDXTexture>, 5> LightSprites;
  // Off, every move draws the whole tile layer again.
  bool IncrementalTiles = true;
  // What MapSurface holds.
  struct TTileLayer {
    bool Valid = false;
    TRect View{};                        // the map's ViewRect it was drawn for
    int32_t WindowX = 0, WindowY = 0;    // the map window's origin then
    int32_t AnimCounter = 0;             // SceneAnimCounter then
    bool Animated = false;               // a middle tile of the range animates
    bool Missing = false;                // a picture of the range was not there
    int32_t OriginX = 0, OriginY = 0;    // where the layer's (0, 0) is stored
  } TileLayer;

  // The view's cell counts for a game surface (HalfViewX, HalfViewY, RangeX,
  // RangeY, TileOffsetX); RestoreResources applies them.
  void ComputeViewSize(int32_t ScreenWidth, int32_t ScreenHeight);

  // The list and its indexes change only through AddActor and the private
  // helpers below.
  TActor* AddActor(std::unique_ptr<TActor> Actor);

 private:
  std::unique_ptr<TActor> TakeActor(size_t Index);
  size_t IndexOfActor(const TActor* Actor) const;
  // Moves Actors[Index] to RemovedActors, dropping the main window's
  // references to it; StampTime sets its removal time to now.
  void RemoveToRemovedActors(size_t Index, bool StampTime);
  bool InDrawRange(int32_t X, int32_t Y) const;
  // The tile layer's cells for the view, each with its place in the layer,
  // shifted by (DX, DY); only those whose picture meets Cull (none: all).
  void DrawTileCells(int32_t DX, int32_t DY, const TRect* Cull);

  // SendMsg beyond the actors found through the recent look-ups.
  void RouteMsg(int32_t Ident, int32_t Id, int32_t X, int32_t Y, int32_t Dir, int32_t Extra, int32_t State,
                const TFeature& Feature, std::string_view Saying);
  static void ReportSendFailure();
  // Idents that make their actor on first sight and carry the light level in
  // the direction word's high byte.
  static bool IsFirstSightIdent(int32_t Ident) {
    switch (Ident) {
      case 5: case 9: case 10: case 11: case 13: case 20: case 28: case 33: case 34:
        return true;
      default:
        return false;
    }
  }
  // Idents that SendMsg only queues on an existing actor (after the light).
  static bool IsQueuedIdent(int32_t Ident) {
    switch (Ident) {
      case 30: case 41: case 47: case 50: case 51: case 634: case 657: case 5001: case 5004:
        return false;
      default:
        return true;
    }
  }
  // The end of SendMsg for a queued ident: a turn's name, then the message.
  static void QueueRouted(TActor& Actor, int32_t Ident, int32_t X, int32_t Y, int32_t Dir, int32_t Extra,
                          int32_t State, const TFeature& Feature, std::string_view Saying) {
    if (Ident == 10 && !Saying.empty()) Actor.Name = Saying;
    Actor.QueueMsg(Ident, X, Y, Dir, Extra, State, "", 0, Feature);
  }
  // The actor alone under Id in the recent look-ups; nullptr when not there.
  TActor* RecentActor(int32_t Id) const {
    const TFoundId& slot = found_[FoundSlot(Id)];
    return slot.Actor != nullptr && slot.Id == Id ? slot.Actor : nullptr;
  }
  // FindActor through the id index; an actor alone under its id is kept
  // among the recent look-ups.
  TActor* FindActorIndexed(int32_t Id);

  std::unordered_map<int32_t, std::vector<TActor*>> byId_;
  std::unordered_set<const TActor*> members_;
  // Recent look-ups of actors alone under their id, by a hash of the id; a
  // slot goes whenever the index changes for its id.
  struct TFoundId {
    int32_t Id = 0;
    TActor* Actor = nullptr;
  };
  static size_t FoundSlot(int32_t Id) { return (static_cast<uint32_t>(Id) * 2654435769u) >> 20; }
  void ForgetFound(int32_t Id) {
    TFoundId& slot = found_[FoundSlot(Id)];
    if (slot.Id == Id) slot.Actor = nullptr;
  }
  std::array<TFoundId, 4096> found_{};
};

extern std::unique_ptr<TPlayScene> PlayScene;

// Text split at "\" into at most 11 lines, line i centred on CenterX at
// Top + 12 x i, outlined, in Colour2 (a line holding "(可探索)" in green).
void DrawMultiLineName(TDXTexture* Surface, int CenterX, const std::string& Text, uint32_t Colour1,
                       uint32_t Colour2, int Top);
// The colour of one line of such a name.
uint32_t NameLineColour(const std::string& Line, uint32_t Colour);
// The HP numbers above an actor ("12W/25W" in the short form).
std::string ActorHpText(const TActor& Actor);
// The name text drawn below an actor: with SShowName its prefix line first.
std::string ActorNameText(const TActor& Actor);
