// The monsters' effect services over the play scene's lists, the effect
// factory and the event manager; installed from the start.

#include "client/world/monster_host.h"

#include <memory>

#include "client/state/library_lookups.h"
#include "client/state/library_table.h"
#include "client/world/ground_events.h"
#include "client/world/magic_eff.h"
#include "client/world/magic_eff_factory.h"
#include "client/world/play_scene.h"

namespace {

// A frame time from a monster's table; a negative one is no wait.
uint32_t FrameMs(int FrameTime) { return static_cast<uint32_t>(FrameTime < 0 ? 0 : FrameTime); }

class TPlaySceneMonsterServices final : public IMonsterScene {
 public:
  bool NewFlyObject(TActor* Owner, int X, int Y, int TargetX, int TargetY, int32_t TargetId, int Kind,
                    const TFlyLook& Look) override {
    if (!MagicEffFactory || !PlayScene) return false;
    // Growth of FlyObjects tells whether the factory made an object. The new one is then taken
    // from the back, so this relies on it being appended there.
    const size_t before = PlayScene->FlyObjects.size();
    // Kind is narrowed to eight bits, so it has to lie within 0 to 255.
    MagicEffFactory->NewFlyObject(Owner, X, Y, TargetX, TargetY, TargetId, static_cast<uint8_t>(Kind));
    if (PlayScene->FlyObjects.size() == before) return false;
    auto* e = dynamic_cast<TMagicEff*>(PlayScene->FlyObjects.back().get());
    if (!e) return false;
    // The look is laid over the finished object; a library that is not found leaves the object's
    // own images.
    if (THGImages* lib = LibraryByName(Look.Library)) e->Images = lib;
    // FirstImage is applied only to axes and bugs. Another kind of effect ignores it, takes the
    // rest of the look and still counts as made.
    if (auto* axe = dynamic_cast<TFlyingAxe*>(e)) axe->FlyImageBase = Look.FirstImage;
    if (auto* bug = dynamic_cast<TFlyingBug*>(e)) bug->FlyImageBase = Look.FirstImage;
    if (Look.FrameTime > 0) e->FrameTime = static_cast<uint32_t>(Look.FrameTime);
    // Image 0 is a valid burst start, so only negative values keep the object's own; for
    // FrameTime, 0 keeps it too.
    if (Look.ExplosionImage >= 0) e->ExplosionBase = Look.ExplosionImage;
    return true;
  }

  bool NewMonsterMagic(TActor* Owner, int MagicId, int EffectNumber, int X, int Y, int TargetX, int TargetY,
                       int32_t TargetId, uint8_t EffectType, bool Loop, int Extra) override {
    if (!PlayScene || !SceneEffectFactory) return false;
    // Made when one of the scene's lists grew.
    const size_t before = PlayScene->Effects.size() + PlayScene->FlyObjects.size();
    bool done = false;
    SceneEffectFactory->NewMagic(Owner, MagicId, EffectNumber, X, Y, TargetX, TargetY, TargetId, EffectType, Loop,
                                 Extra, done);
    // Both lists are counted because a spell may land in either. Sizes 3 and 2 before, then 4 and
    // 2 after, compare 6 with 5 and give true; done is not consulted.
    return PlayScene->Effects.size() + PlayScene->FlyObjects.size() > before;
  }

  void AddDirBolt(TActor* Owner, const TDirBolt& B) override {
    if (!PlayScene) return;
    // The bolt is built first and then adjusted from B. FrameCount and FrameSkip are cut to 16
    // bits, so neither may be negative or above 65535.
    auto e = std::make_unique<TMagicEffDirX>(112, B.EffectBase, B.StartX, B.StartY, B.TargetX, B.TargetY, 1, B.Extra,
                                             static_cast<uint16_t>(B.FrameCount), static_cast<uint16_t>(B.FrameSkip),
                                             B.FullDirections, B.BlendFlight, B.BlendExplosion);
    e->Owner = Owner;
    e->Target = B.Target;
    // Copied even when it is -1, whereas a FrameTime of 0 or null Images leaves the constructed
    // value in place.
    e->ExplosionBase = B.ExplosionBase;
    if (B.FrameTime > 0) e->FrameTime = static_cast<uint32_t>(B.FrameTime);
    e->ExplosionFrames = B.ExplosionFrames;
    if (B.Images) e->Images = B.Images;
    PlayScene->Effects.push_back(std::move(e));
  }

  void AddNormalDrawEffect(int X, int Y, const std::string& Library, int FirstImage, int Frames, int FrameTime,
                           bool Blend) override {
    if (!PlayScene) return;
    PlayScene->Effects.push_back(std::make_unique<TNormalDrawEffect>(X, Y, LibraryByName(Library), FirstImage, Frames,
                                                                     FrameMs(FrameTime), Blend));
  }

  void AddObjectEffect(TActor* Owner, const std::string& Library, int FirstImage, int Frames, int FrameTime,
                       bool Blend) override {
    if (!PlayScene || !Owner) return;
    PlayScene->Effects.push_back(std::make_unique<TObjectEffects>(Owner, LibraryByName(Library), FirstImage, Frames,
                                                                  FrameMs(FrameTime), Blend));
  }

  void AddGroundEvent(int32_t EventId, int X, int Y, int Kind, int Dir) override {
    if (!EventManager) return;
    auto event = std::make_unique<TClEvent>(EventId, X, Y, Kind);
    // Param carries the facing and must be set before the move, after which event is empty.
    event->Param = Dir;
    EventManager->AddEvent(std::move(event));
  }
};

TPlaySceneMonsterServices PlaySceneServices;

}  // namespace

// Points at a static object, so it must not be deleted. Code that calls through it tests for
// nullptr first, since it may be switched off.
IMonsterScene* MonsterScene = &PlaySceneServices;

IMonsterScene* PlaySceneMonsterServices() { return &PlaySceneServices; }
