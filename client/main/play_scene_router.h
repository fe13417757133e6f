#pragma once

// Routes server messages to the actors of the play scene, found through its
// id index. Without a play scene no actor is found and nothing is routed.

#include "client/main/dispatch_host.h"

class TPlayScene;

class TPlaySceneRouter final : public IActorRouter {
 public:
  // Over the global PlayScene as it is at each call.
  TPlaySceneRouter() = default;
  explicit TPlaySceneRouter(TPlayScene& scene) : scene_(&scene) {}

  bool HasActor(int32_t Id) override;
  void SendMsg(int32_t Ident, int32_t Id, int32_t X, int32_t Y, int32_t Dir, int32_t Extra, int32_t State,
               const TFeature& Feature, std::string_view Text) override;
  void QueueMsg(int32_t Id, int32_t Ident, int32_t X, int32_t Y, int32_t Dir, int32_t Extra, int32_t State,
                std::string_view Saying, int32_t Sound, const TFeature& Feature) override;
  void SetSpeech(int32_t Id, const std::string& Text) override;
  TActor* FindActor(int32_t Id) override;
  TActor* NewActor(int32_t Id, int32_t X, int32_t Y, int32_t Dir, const TFeature& Feature, int32_t State) override;
  void DeleteActor(int32_t Id) override;

 private:
  TPlayScene* Scene() const;
  TPlayScene* scene_ = nullptr;
};
