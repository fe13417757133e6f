#include "client/main/character_messages.h"

#include "client/main/main_services_dialogs.h"
#include "client/windows/character/character_family.h"
#include "shared/message_codec.h"

namespace {

constexpr THandlerBinding kBindings[] = {
    {SC_STRENGTHEN_RESULT, TDispatchPhase::Game,
     [](IDispatchHost&, const TServerMessage& m) {
       if (TCharacterFamily* c = CharacterFamily()) c->StrengthenResult(m.Header.Recog, DecodeString(m.Body));
     }},
};

}  // namespace

std::span<const THandlerBinding> CharacterMessageBindings() { return kBindings; }
