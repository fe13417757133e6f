/*
 * Passes the message handlers' calls on to the play scene, or to an actor that the scene finds by
 * id. Scene() chooses the target anew on each call: the scene given to the constructor, or else
 * the global PlayScene. Without a scene, calls do nothing and lookups give false or nullptr;
 * QueueMsg and SetSpeech also drop what is meant for an id the scene does not find.
 */
#include "client/main/play_scene_router.h"

#include <string>

#include "client/world/play_scene.h"

TPlayScene* TPlaySceneRouter::Scene() const { return scene_ != nullptr ? scene_ : PlayScene.get(); }

bool TPlaySceneRouter::HasActor(int32_t Id) {
  TPlayScene* scene = Scene();
  return scene != nullptr && scene->FindActor(Id) != nullptr;
}

void TPlaySceneRouter::SendMsg(int32_t Ident, int32_t Id, int32_t X, int32_t Y, int32_t Dir, int32_t Extra,
                               int32_t State, const TFeature& Feature, std::string_view Text) {
  if (TPlayScene* scene = Scene()) scene->SendMsg(Ident, Id, X, Y, Dir, Extra, State, Feature, Text);
}

void TPlaySceneRouter::QueueMsg(int32_t Id, int32_t Ident, int32_t X, int32_t Y, int32_t Dir, int32_t Extra,
                                int32_t State, std::string_view Saying, int32_t Sound, const TFeature& Feature) {
  TPlayScene* scene = Scene();
  if (TActor* actor = scene != nullptr ? scene->FindActor(Id) : nullptr) {
    actor->QueueMsg(Ident, X, Y, Dir, Extra, State, Saying, Sound, Feature);
  }
}

void TPlaySceneRouter::SetSpeech(int32_t Id, const std::string& Text) {
  TPlayScene* scene = Scene();
  if (TActor* actor = scene != nullptr ? scene->FindActor(Id) : nullptr) actor->SetSpeech(Text);
}

TActor* TPlaySceneRouter::FindActor(int32_t Id) {
  TPlayScene* scene = Scene();
  return scene != nullptr ? scene->FindActor(Id) : nullptr;
}

TActor* TPlaySceneRouter::NewActor(int32_t Id, int32_t X, int32_t Y, int32_t Dir, const TFeature& Feature,
                                   int32_t State) {
  TPlayScene* scene = Scene();
  if (scene == nullptr) return nullptr;
  // X is cut to 16 bits and Dir to 8, so values beyond them wrap: a Dir of 257 arrives as 1.
  return scene->NewActor(Id, static_cast<uint16_t>(X), Y, static_cast<uint8_t>(Dir), Feature, State);
}

void TPlaySceneRouter::DeleteActor(int32_t Id) {
  if (TPlayScene* scene = Scene()) scene->DeleteActor(Id);
}
