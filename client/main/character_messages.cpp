/*
 * Binds three server messages to handlers that feed the character windows, and hands the table out
 * as a span. Each handler looks the window family up when its message arrives and does nothing
 * when there is none. Two handlers pass header fields and body straight on, while the viewed
 * player's record is first unpacked, checked for length and given a real colour.
 */
#include "client/main/character_messages.h"

#include "client/main/main_services_dialogs.h"
#include "client/main/message_records.h"
#include "client/windows/character/character_family.h"
#include "client/state/palette.h"
#include "client/engine/debug_out.h"
#include "shared/message_codec.h"

namespace {
namespace character_messages {

constexpr THandlerBinding kBindings[] = {
    {SC_STRENGTHEN_RESULT, TDispatchPhase::Game,
     [](IDispatchHost&, const TServerMessage& m) {
       if (TCharacterFamily* c = CharacterFamily()) c->StrengthenResult(m.Header.Recog, DecodeString(m.Body));
     }},
    {SC_VIEWED_PLAYER, TDispatchPhase::Game,
     [](IDispatchHost&, const TServerMessage& m) {
       TCharacterFamily* c = CharacterFamily();
       if (!c) return;
       std::string bytes(sizeof(TUserStateRecord), '\0');
       DecodeBuffer(m.Body, bytes.data(), static_cast<int32_t>(bytes.size()));
       // A body shorter than the encoded record is reported and dropped here, so a partly filled
       // record never reaches the window.
       if (m.Body.size() < EncodedLength(sizeof(TUserStateRecord))) return ReportCutRecord("SC_VIEWED_PLAYER");
       TUserStateRecord rec;
       UserStateFromBytes(bytes.data(), bytes.size(), rec);
       // The palette index at byte 32 becomes its colour.
       rec.NameColor = PaletteColor(static_cast<uint8_t>(rec.NameColor & 0xFF), 8);
       c->Viewed.Receive(static_cast<uint8_t>(m.Header.Recog & 0xFF), rec);
     }},
    {SC_SOUL_BONUS, TDispatchPhase::Game,
     [](IDispatchHost&, const TServerMessage& m) {
       // The body goes on as received, without the decoding the other two handlers do.
       if (TCharacterFamily* c = CharacterFamily())
         c->Badges.SoulBonus(std::string(m.Body), m.Header.Recog, m.Header.Param, m.Header.Tag, m.Header.Series);
     }},
};

}  // namespace character_messages
}  // namespace

std::span<const THandlerBinding> CharacterMessageBindings() { return character_messages::kBindings; }
