/*
 * Turns the messages queued on an actor into running actions, takes back or cancels moves, cuts
 * speech into bubble lines and decodes appearance words into image offsets. ProcessMsgs pops
 * messages while CurrentAction is 0 and hands the startable ones to StartAction, which updates the
 * actor, sets CurrentAction and calls CalcActorFrame, so later messages wait for that action to
 * end. ProcessHurryMsgs goes round this order for the launch messages of a cast in progress. The
 * player's own client codes are mapped to action numbers on starting, and the cell left behind is
 * saved for UndoMove.
 */
#include "client/world/actor.h"

#include <algorithm>
#include <mutex>

#include "client/engine/image_font.h"
#include "client/engine/sound_list.h"
#include "client/state/client_globals.h"
#include "client/state/library_table.h"
#include "client/state/name_tables.h"
#include "client/world/actor_host.h"
#include "platform/font/font.h"
#include "platform/text/text.h"
#include "shared/delphi/ticks.h"
#include "shared/string_helpers.h"

namespace {


bool IsClientCode(int Ident) { return Ident >= kClientActionFirst && Ident <= kClientActionLast; }

// Idents that ProcessMsgs starts as actions.
bool IsStartedIdent(int i) {
  // The test sees the ident as queued, before MapClientAction, so results such as 5 (from 3009) or
  // 36 (from 3039) start although they are not listed. 32 is absent because ProcessMsgs takes it
  // separately to read the attacker.
  return (i >= 6 && i <= 28) || (i >= 33 && i <= 35) || i == 57 || (i >= 60 && i <= 85) || IsClientCode(i) ||
         i == 20018 || i == 20064 || i == 20096 || i == 20098 || i == 20100 || i == 20104 || i == 20106 ||
         i == 20108 || i == 65072 || i == 65073;
}

// A copy of a message without its spell record.
void CopyMsgFields(const TChrMsg& From, TChrMsg& To) {
  To.Ident = From.Ident;
  To.X = From.X;
  To.Y = From.Y;
  To.Dir = From.Dir;
  To.State = From.State;
  To.Extra = From.Extra;
  To.Saying = From.Saying;
  To.Sound = From.Sound;
  To.Feature = From.Feature;
  // The spell record has a single owner and StartAction still reads it after this copy, so To
  // drops any record it held and takes none.
  To.Spell.reset();
}

// The action a client action code of the player becomes; Copy tells whether
// the message is kept in LastClientMsg. Codes without a mapping pass unchanged.
int MapClientAction(int Code, bool& Copy) {
  Copy = true;
  // Special-slot variants: the fallback applies when the slot is on and holds
  // another magic than the variant's.
  struct SlotVariant {
    int Code, Action, SlotId, Fallback;
  };
  static constexpr SlotVariant kSlotVariants[] = {
      {3060, 60, 116, 24}, {3061, 61, 117, 24}, {3062, 62, 118, 24}, {3063, 63, 113, 19},
      {3064, 64, 114, 19}, {3065, 65, 115, 19}, {3066, 66, 110, 18}, {3067, 67, 111, 18},
      {3068, 68, 112, 18}, {3069, 69, 143, 8},  {3070, 70, 144, 8},  {3071, 71, 145, 8},
  };
  for (const SlotVariant& v : kSlotVariants) {
    if (v.Code != Code) continue;
    // With the slot on and magic 50 in it, 3060 becomes 24; with 116 in it, or with the slot off,
    // it becomes 60.
    return EnergyStoneSlotOn && EnergyStoneMagicId != v.SlotId ? v.Fallback : v.Action;
  }
  switch (Code) {
    case 3009: return 5;
    case 3010: case 3011: case 3012: case 3013: case 3014: case 3015: case 3016: case 3018: case 3019:
    case 3024: case 3017:
      return Code - 3000;
    case 3025: return 8;
    case 3031: return 72;
    case 3036: return 25;
    case 3037: return 26;
    case 3039: return 36;
    case 3040: return 57;
    case 3041: return 27;
    case 3042: return 20064;
    case 3056: return 20104;
    case 3057: return 20106;
    case 3058: return 20108;
    default: break;
  }
  // 3043 becomes 73 and 3055 becomes 85.
  if (Code >= 3043 && Code <= 3055) return Code - 2970;
  Copy = false;
  return Code;
}

}  // namespace

TActor::TActor() { SurfaceTick = plat::clock::GetTickCount(); }

TActor::~TActor() {
  // Queued messages (with their spell records) and the blocks go with their
  // containers; the damage numbers last first.
  Queue.Clear();
  while (!DamageNumbers.empty()) DamageNumbers.pop_back();
  OverheadBlocks.clear();
}

bool TActor::IsPlayer() const { return this == PlayerActor; }

// Queues a message in place of waiting ones with the same ident. For the player it also drops
// every waiting client code, so a queued 3010 gives way to a new 3011 and old input does not pile
// up.
void TActor::ReplaceMsg(int Ident, int X_, int Y_, int Dir_, int Extra, int State_, std::string_view Saying,
                        int Sound, const TFeature& Feature_, std::unique_ptr<TSpellRecord> Spell_) {
  {
    std::lock_guard lock(Queue);
    const bool player = IsPlayer();
    Queue.RemoveIf([&](const TChrMsg& m) { return m.Ident == Ident || (player && IsClientCode(m.Ident)); });
  }
  // QueueMsg locks the queue itself, so the block above gives up its lock first.
  QueueMsg(Ident, X_, Y_, Dir_, Extra, State_, Saying, Sound, Feature_, std::move(Spell_));
}

void TActor::DropClientMsgs() {
  std::lock_guard lock(Queue);
  Queue.RemoveIf([](const TChrMsg& m) { return IsClientCode(m.Ident); });
}

bool TActor::PopMsg(TChrMsg& Msg) {
  std::lock_guard lock(Queue);
  return Queue.PopFront(Msg);
}

int TActor::QueueCount() {
  std::lock_guard lock(Queue);
  return Queue.Count();
}

bool TActor::IsIdle() { return CurrentAction == 0 && QueueCount() == 0; }

bool TActor::ActionFinished() const { return CurrentAction == 0 || CurrentFrame >= EndFrame; }

// One call may use up several messages: those that leave CurrentAction at 0, such as 800, a
// refused step or an unknown ident, let the loop go on to the next.
void TActor::ProcessMsgs() {
  while (CurrentAction == 0) {
    TChrMsg msg;
    if (!PopMsg(msg)) break;
    const int ident = msg.Ident;
    if (ident == 32) {
      AttackerId = msg.Sound;
      StartAction(msg);
    } else if (IsStartedIdent(ident)) {
      StartAction(msg);
    } else if (ident == 800 || ident == 806) {
      if (ActorScene) ActorScene->AddScrollHideEffect(ident == 800 ? 250 : 1590, 10, X, Y);
      PlaySoundByIndex(109);
    } else if (ident == 801 || ident == 807) {
      if (ActorScene) ActorScene->AddCharEffect(ident == 801 ? 260 : 1600, 10, 30, this, nullptr);
      // Carried on as ident 10, so the actor also takes the message's feature, state, cell and
      // direction.
      msg.Ident = 10;
      StartAction(msg);
      PlaySoundByIndex(110);
    } else if (ident == 808) {
      if (ActorScene) ActorScene->AddCharEffect(1400, 8, 50, this, Libraries[LibraryId::magic_ck].get());
      msg.Ident = 10;
      StartAction(msg);
      PlaySoundByIndex(109);
    }
    // Any other ident is dropped (its spell record with it).
  }
}

void TActor::ProcessHurryMsgs() {
  // Returning true removes the message. With no cast under way (LaunchState 0) 638 and 639 stay
  // queued, and ProcessMsgs later drops them as idents it does not know.
  Queue.RemoveIf([this](const TChrMsg& m) {
    if (m.Ident == 638 && Spell.LaunchState != 0) {
      Spell.LaunchState = 111;
      Spell.SpellTargetId = m.X;
      // An effect type of 16 or more is ignored, and the one from the cast message stays.
      if (m.Y < 16) Spell.EffectType = static_cast<uint8_t>(m.Y);
      Spell.EffectNumber = m.Dir;
      Spell.SpellTargetX = m.Extra;
      Spell.SpellTargetY = m.State;
      Spell.Loop = 1;
      return true;
    }
    if (m.Ident == 639 && Spell.LaunchState != 0) {
      Spell.LaunchState = 0;
      return true;
    }
    return false;
  });
}

void TActor::StartAction(TChrMsg& Msg) {
  StartX = X;
  StartY = Y;
  const int original = Msg.Ident;
  // Must come before the Dead test below, which would otherwise keep 28 from starting: a dead
  // actor accepts no action but 34.
  if (original == 28) {
    Dead = false;
    Corpse = false;
  }
  auto takeFeature = [&] {
    Feature = Msg.Feature;
    State = static_cast<uint32_t>(Msg.State);
    StateAnimCounter = 0;
    StateBit0 = (State & 1) != 0;
  };
  if (Dead) {
    if (original == 34) {
      CurrentAction = 34;
      CalcActorFrame();
      Corpse = true;
    }
  } else {
    // Chosen by the ident as received, so a player's 3011 leaves Feature and State alone although
    // it maps to 11, which is listed.
    switch (original) {
      case 5: case 6: case 7: case 9: case 10: case 11: case 13: case 20: case 28:
        takeFeature();
        break;
      default:
        break;
    }
    int ident = original;
    const bool player = IsPlayer();
    if (player) {
      // A blocked step returns before CurrentAction is set: the message is lost, the actor stays
      // in its cell and no sound plays. Without a scene the step is not tested.
      if (ident == 3011 && ActorScene && !ActorScene->CanWalkStrict(Msg.X, Msg.Y)) return;
      if ((ident == 3013 || ident == 3009) && ActorScene && !ActorScene->CanRunTo(X, Y, Msg.X, Msg.Y)) return;
      bool copy = false;
      ident = MapClientAction(ident, copy);
      if (copy) {
        CopyMsgFields(Msg, LastClientMsg);
        // The copy carries no spell record, so for a cast its Dir field holds the magic id
        // instead.
        if (original == 3017 && Msg.Spell) LastClientMsg.Dir = Msg.Spell->MagicId;
      }
      // Saved before the switch below overwrites the cell and direction; UndoMove returns to these
      // values.
      ActSavedX = X;
      ActSavedY = Y;
      ActSavedDir = Dir;
    }
    switch (ident) {
      case 7:
        takeFeature();
        break;
      case 17:
        Dir = static_cast<uint8_t>(Msg.Dir);
        if (Msg.Spell) {
          Spell = *Msg.Spell;
          // Any non-zero value lets ProcessHurryMsgs accept 638 and 639. X and Y of a cast are its
          // target cell, so the actor's own position is left untouched.
          Spell.LaunchState = -1;
          Spell.SpellTargetX = Msg.X;
          Spell.SpellTargetY = Msg.Y;
          // The same slot rule as in MapClientAction: when the slot holds another magic, the
          // effect and the id both fall back to their base forms.
          if (player && EnergyStoneSlotOn && EnergyStoneMagicId != Spell.MagicId) {
            Spell.EffectNumber = BaseMagicEffect(static_cast<uint8_t>(Spell.EffectNumber));
            Spell.MagicId = BaseMagicId(static_cast<uint16_t>(Spell.MagicId));
          }
          Msg.Spell.reset();
        }
        break;
      case 32:
        // X is the struck value here, not a cell, so position and direction stay as they are.
        StruckValue = Msg.X;
        StruckFrameTime = 80;
        break;
      default:
        X = Msg.X;
        Y = Msg.Y;
        Dir = static_cast<uint8_t>(Msg.Dir);
        break;
    }
    CurrentAction = ident;
    CalcActorFrame();
  }
  // Set after CalcActorFrame, so a living actor's death frames are worked out while Dead is still
  // false.
  if (original == 33 || original == 35) {
    Dead = true;
    if (ActorScene) ActorScene->ActorDied(this);
  }
  PlayActionSound();
}

// Takes back the player's last started action: the saved cell and direction return, and waiting
// client codes go too, since they were queued for the cell being left. Server messages stay
// queued.
void TActor::UndoMove() {
  CurrentAction = 0;
  ActionEnded = true;
  X = ActSavedX;
  Y = ActSavedY;
  Dir = static_cast<uint8_t>(ActSavedDir);
  DropClientMsgs();
}

// Moves the saved cell along with the real one, so a later UndoMove cannot throw the actor back to
// where it was before the placement.
void TActor::PlaceAt(int X_, int Y_) {
  X = DrawX = ActSavedX = X_;
  Y = DrawY = ActSavedY = Y_;
  CurrentAction = 0;
  CurrentFrame = -1;
  DropClientMsgs();
}

void TActor::CancelAction() {
  CurrentAction = 0;
  ActionEnded = true;
}

bool TActor::IsPlainAttack() const { return CurrentAction == 14 && !UseEffect; }

// Both results are non-zero, so callers must test the sign: -1 while the pause after a spell still
// runs, 1 once SpellWalkPause ms have passed.
int TActor::CanWalkAfterSpell() const { return TicksElapsed(SpellLaunchTick) < SpellWalkPause ? -1 : 1; }

// 10 HP is enough and 9 is not; a null actor gives -1.
int TActor::HealthAllowsRun(const TActor* Actor) { return Actor && Actor->Stats.HP > 9 ? 1 : -1; }

void TActor::SetSpeech(std::string_view Text) {
  // A stamp per message: the coarse tick, a few milliseconds at most behind.
  SpeechTick = plat::clock::GetCoarseTickCount();
  SpeechText.assign(Text);
  SpeechPending = true;
}

// Does nothing until SetSpeech marks a new text. An empty text leaves no lines, and whatever does
// not fit in five lines is not shown.
void TActor::LayOutSpeech() {
  if (!SpeechPending) return;
  SpeechPending = false;
  const std::string& Text = SpeechText;
  SpeechLineCount = 0;
  // Links {key=value} show as [key].
  auto hasMarkup = [](std::string_view s) {
    return !s.empty() && s.find('{') != std::string::npos && s.find('}') != std::string::npos &&
           s.find('=') != std::string::npos;
  };
  std::string shown;
  std::string_view text = Text;
  if (hasMarkup(Text)) {
    std::string rest = Text, out;
    while (hasMarkup(rest)) {
      if (rest[0] != '{') {
        std::string prefix;
        // The split takes the brace away, so it is put back for the capture below.
        rest = "{" + SplitToken(rest, prefix, "{");
        out += prefix;
      }
      std::string inner;
      rest = CaptureBetween(rest, '{', '}', inner);
      const size_t eq = inner.find('=');
      const std::string key = inner.substr(0, eq);
      // A link with an empty key, such as {=5}, vanishes from the shown text.
      if (!key.empty()) out += "[" + key + "]";
    }
    shown = out + rest;
    text = shown;
  }

  // The width of the growing line. Where every character of the text
  // decodes on its own (no byte replaced), one conversion gives them all and
  // a line's width is the sum of their advances; else each line is measured.
  const std::shared_ptr<plat::font::Font> font = TImageFont::Instance().CurrentFont();
  // A byte of 128 or more leads a two-byte character, unless it is the last byte of the text.
  // Stepping this way keeps a line cut from splitting a character.
  auto step = [&](size_t at) { return static_cast<uint8_t>(text[at]) >= 128 && at + 1 < text.size() ? 2 : 1; };
  std::u32string chars;
  bool additive = false;
  if (font) {
    chars = plat::text::GbkToUtf32(text);
    size_t count = 0;
    for (size_t at = 0; at < text.size(); at += step(at)) ++count;
    additive = chars.size() == count && chars.find(U'\uFFFD') == std::u32string::npos;
  }
  auto width = [&](size_t from, size_t to) {
    // Without a font every width is 0, so the text is never cut and ends up on one line.
    return font ? font->Measure(text.substr(from, to - from)).cx : 0;
  };
  size_t lineStart = 0, i = 0, piece = 0;
  int lineWidth = 0;
  while (i < text.size() && SpeechLineCount < 5) {
    i += step(i);
    const int w = additive ? lineWidth + font->Advance(chars[piece]) : width(lineStart, i);
    ++piece;
    lineWidth = w;
    // The character that crosses the limit stays on the line, so lines can be wider than 150. With
    // 12-pixel characters, 12 make 144 and the 13th closes the line at 156.
    if (w > 150) {
      SpeechLines[SpeechLineCount].assign(text.substr(lineStart, i - lineStart));
      SpeechWidths[SpeechLineCount] = w;
      ++SpeechLineCount;
      lineStart = i;
      lineWidth = 0;
    }
  }
  if (lineStart < text.size() && SpeechLineCount < 5) {
    SpeechLines[SpeechLineCount].assign(text.substr(lineStart));
    SpeechWidths[SpeechLineCount] = additive ? lineWidth : width(lineStart, text.size());
    ++SpeechLineCount;
  }
}

void TActor::ApplyFeature() {
  if (IsHuman()) {
    ApplyHumanFeature(true);
    return;
  }
  if (Race == 50) return;
  const uint16_t look = static_cast<uint16_t>(Feature.Look & 0xFFFF);
  Appearance = look;
  if (MonsterSimpleDisplay) {
    static constexpr uint8_t kKeepLook[] = {11, 12, 23, 24, 45, 54, 55, 56, 95, 98, 100, 114, 115, 116, 122};
    const bool keep = std::find(std::begin(kKeepLook), std::end(kKeepLook), Race) != std::end(kKeepLook) ||
                      Name == "练功师";
    // Replaced before the image base is looked up, so BodyOffset follows the substitute look.
    if (!keep) Appearance = 27;
  }
  BodyOffset = GetMonsterImageBase(Appearance);
}

// Unpacks the feature words: a Look of 0x00050003 gives dress 3 and weapon 5. FeatureEx and
// FeatureEx2 are read from the actor, so they must be set before the call.
void TActor::ApplyHumanFeature(bool WithEffects) {
  const uint8_t hairByte = static_cast<uint8_t>((Feature.Kind >> 16) & 0xFF);
  Hair = hairByte;
  Job = static_cast<uint8_t>((Feature.Kind >> 24) & 0xFF);
  Dress = static_cast<uint16_t>(Feature.Look & 0xFFFF);
  Weapon = static_cast<uint16_t>((static_cast<uint32_t>(Feature.Look) >> 16) & 0xFFFF);
  FeatureExtra = Feature.Extra;
  Mount = static_cast<uint8_t>(FeatureEx & 0xFF);
  DressEffect = static_cast<uint8_t>((FeatureEx >> 8) & 0xFF);
  WeaponEffect = static_cast<uint16_t>(FeatureEx2);
  // Images per dress, hair or weapon number: dress 3 starts at 1800, or at 2664 for job 3.
  const int f = Job == 3 ? 888 : 600;
  BodyOffset = Dress * f;
  // Hair bytes 249..255 name whole hair sets; any other byte is a hair
  // number that also fixes the sex from the dress.
  const bool big = f == 888;
  // Both columns name the same blocks of f images: 249 starts at block 32 (32 x 600 = 19200, 32 x
  // 888 = 28416), then 30, 28, 26, 24, 8 and 6. Except for 253, Sex picks the first or second
  // block, using the value the actor already has.
  switch (hairByte) {
    case 249: HairOffset = Sex * f + (big ? 28416 : 19200); break;
    case 250: HairOffset = Sex * f + (big ? 26640 : 18000); break;
    case 251: HairOffset = Sex * f + (big ? 24864 : 16800); break;
    case 252: HairOffset = Sex * f + (big ? 23088 : 15600); break;
    case 253: HairOffset = big ? 21312 : 14400; break;
    case 254: HairOffset = Sex * f + (big ? 7104 : 4800); break;
    case 255: HairOffset = Sex * f + (big ? 5328 : 3600); break;
    default:
      // Hair byte 2 with dress 5 gives offset 1200, Sex 1 and Hair 3.
      HairOffset = hairByte * f;
      Sex = static_cast<uint8_t>(Dress & 1);
      Hair = static_cast<uint8_t>(Sex + hairByte);
      break;
  }
  WeaponOffset = Weapon * f;
  if (WithEffects) GetFeatureEffects(FeatureEffects, Weapon, Dress, DressEffect, WeaponEffect, f);
  // Effect 1 starts at 0 and effect 2 at f. With no dress effect the old offset stays in place.
  if (DressEffect != 0) EffectOffset = DressEffect == 50 ? 352 : (DressEffect - 1) * f;
}

void TActor::OnFrame(int) {}
void TActor::OnActionEnd() {}
int TActor::GetLightLevel() { return Light; }
void TActor::DrawEff(TDXTexture*, int, int) {}
