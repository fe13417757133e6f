#pragma once

// The actor: every creature on the map. Server messages and the player's
// input queue action messages on it; it starts the next one when idle,
// animates it through its action table and draws itself.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "client/state/char_stats.h"
#include "client/state/effect_item_list.h"
#include "client/state/item_record.h"
#include "client/world/action_table.h"
#include "client/world/actor_msg_queue.h"
#include "shared/lists.h"

class TDXTexture;
class THGImages;

#pragma pack(push, 1)
// The appearance record inside actor message bodies.
struct TFeature {
  int32_t Look;  // low word: dress (human) or appearance; high word: weapon
  int32_t Kind;  // byte 0 race, byte 1 race high byte, byte 2 hair, byte 3 job
  uint8_t Extra;  // non-zero hides a human's dress and weapon effect layers
};
#pragma pack(pop)
static_assert(sizeof(TFeature) == 9);
static_assert(offsetof(TFeature, Kind) == 4);
static_assert(offsetof(TFeature, Extra) == 8);

// The spell a cast message carries; the actor keeps a copy while it casts.
struct TSpellRecord {
  int32_t LaunchState = 0;  // 0 none, -1 waits for the launch message, 111 armed
  int32_t MagicId = 0;
  int32_t SpellTargetId = 0;
  uint8_t EffectType = 0;
  int32_t EffectNumber = 0;
  int32_t SpellTargetX = 0;
  int32_t SpellTargetY = 0;
  uint8_t Loop = 0;
  int32_t SpellExtra = 0;  // last value passed to the effect factory
};

// One queued action message. It owns the spell record of a cast (17, 3017):
// the record goes with the message and is freed with it when the message is
// dropped.
struct TChrMsg {
  int32_t Ident = 0;
  int32_t X = 0;      // 32: struck value; 638: target actor id
  int32_t Y = 0;      // 638: effect type
  int32_t Dir = 0;    // 638: effect number
  int32_t State = 0;  // 638: target cell y
  int32_t Extra = 0;  // 638: target cell x
  std::string Saying;
  int32_t Sound = 0;  // 32: id of the attacker
  TFeature Feature{};
  std::unique_ptr<TSpellRecord> Spell;  // 17, 3017: the spell, owned

  // Every field of other moved here; the texts' buffers are swapped.
  void TakeFrom(TChrMsg& other) {
    Ident = other.Ident;
    X = other.X;
    Y = other.Y;
    Dir = other.Dir;
    State = other.State;
    Extra = other.Extra;
    Saying.swap(other.Saying);
    Sound = other.Sound;
    Feature = other.Feature;
    Spell = std::move(other.Spell);
  }
  // The spell record freed and the text emptied (its buffer kept).
  void Release() {
    Saying.clear();
    Spell.reset();
  }
};

// A floating damage number (made by the dispatcher, owned by the actor).
struct TDamageNumber {
  int32_t Value = 0;  // tag in the high half, param in the low half
  std::string Kind;   // up to 10 bytes
  int32_t Step = 1;
  uint32_t Tick = 0;
  bool Active = true;
};

// A block the dispatcher hangs on an actor for the screen overlay to draw;
// the actor only frees it.
struct TOverheadBlock {
  virtual ~TOverheadBlock() = default;
};

// An item the server shows around the actor.
struct TShownItem {
  int32_t X = 999;
  int32_t Y = 999;
  TGameItem Item{};
};

// Client action codes of the player, and the range they occupy.
inline constexpr int kClientActionFirst = 3000;
inline constexpr int kClientActionLast = 3099;

class TActor {
 public:
  // Create: the queue, the block lists and the start values.
  TActor();
  virtual ~TActor();
  TActor(const TActor&) = delete;
  TActor& operator=(const TActor&) = delete;

  int32_t RecogId = 0;
  int32_t X = 0, Y = 0;
  uint8_t Dir = 0;
  uint8_t Sex = 0;
  uint8_t Race = 0;
  uint8_t Hair = 0;
  uint16_t Dress = 0;
  uint16_t Weapon = 0;
  uint8_t FeatureExtra = 0;
  uint8_t Mount = 0;
  uint16_t DressEffect = 0;
  uint16_t WeaponEffect = 0;
  uint8_t Job = 0;
  uint16_t Appearance = 0;
  TFeature Feature{};
  int32_t FeatureEx = 0;
  int32_t FeatureEx2 = 0;
  uint32_t State = 0;
  bool Dead = false, Corpse = false, Removed = false, RemoveAtEnd = false, Stealth = false;
  std::string Name;
  uint32_t NameColour = 0xFFFFFF;
  uint32_t NameColour2 = 0xFFFFFF;
  TCharStats Stats{};
  int32_t Gold = 0;
  uint8_t AttackSpeed = 0;
  bool Shown = true;
  // The bubble's lines, laid out from SpeechText by LayOutSpeech.
  std::string SpeechLines[5];
  int32_t SpeechWidths[5] = {};
  uint32_t SpeechTick = 0;
  int32_t SpeechLineCount = 0;
  std::string SpeechText;      // the last text given to SetSpeech
  bool SpeechPending = false;  // SpeechText not yet laid out into the lines
  uint32_t SpeechColour = 0xFFFFFF;  // the speech lines' colour while alive
  int32_t ShiftX = 0, ShiftY = 0;
  // Draw offsets of the body, then of the human layers: hair, weapon,
  // second weapon, effect, mount.
  int32_t BodyPX = 0, BodyPY = 0;
  int32_t HairPX = 0, HairPY = 0;
  int32_t WeaponPX = 0, WeaponPY = 0;
  int32_t Weapon2PX = 0, Weapon2PY = 0;
  int32_t EffectLayerPX = 0, EffectLayerPY = 0;
  int32_t MountPX = 0, MountPY = 0;
  int32_t DrawX = 0, DrawY = 0;
  int32_t DrawLevel = 0;
  int32_t TargetX = 0, TargetY = 0, TargetId = 0, EffectNumber = 0, EventId = 0;
  int32_t AttackerId = 0;
  bool WarHitPending = false;
  int32_t BodyOffset = 0, HairOffset = 0, EffectOffset = 0, WeaponOffset = 0;
  bool Casting = false;
  bool HitEffect = false;
  bool UseEffect = false;
  int32_t HitEffectKind = 0;
  uint32_t CastTick = 0;
  int32_t CastFrame = 0, CastFrames = 10;
  TSpellRecord Spell;
  int32_t StateAnimCounter = 0;
  int32_t AnimCounter = 0;
  bool StateBit0 = false;
  TDXTexture* Body = nullptr;  // belongs to its image library
  int32_t CurrentAction = 0;
  bool Reverse = false;
  bool WarMode = false;
  uint32_t AttackTick = 0;
  // Queued messages in arrival order, held by value; on one cache line with
  // the light level, which the same server messages set.
  alignas(64) TMsgRing<TChrMsg> Queue;
  int32_t Light = 0;
  int32_t ActionLight = 0;
  static_assert(sizeof(TMsgRing<TChrMsg>) + 2 * sizeof(int32_t) <= 64);
  bool DashAlternate = false;
  bool ActionEnded = false;
  int32_t StruckValue = 0;
  bool FrameSoundPending = false;
  int32_t StepSound = -1, StruckSound = 72, StruckSound2 = -1, AppearSound = -1, GrowlSound = -1,
          AttackSound = -1, SwingSound = -1, StruckVoice = -1, DieSound = -1, DieSound2 = -1, CastSound = -1,
          FlightSound = -1, HitSound = -1;
  const TRaceActionTable* ActionTable = nullptr;
  std::vector<std::unique_ptr<TDamageNumber>> DamageNumbers;
  std::vector<std::unique_ptr<TOverheadBlock>> OverheadBlocks;

  // Status overlay (library Effect), or the looping suit aura.
  int32_t StatusAnimFirst = 0;
  int32_t StatusAnimLast = 0;
  uint32_t StatusAnimTick = 0;
  int32_t StatusAnimCounter = 0;
  bool StatusAnimActive = false;
  bool SuitAura = false;
  // State overlay: kind 0 none, 1 to 4.
  uint8_t StateOverlayKind = 0;
  uint32_t StateOverlayTick = 0;
  int32_t StateOverlayCounter = 0;
  // Attached animation.
  uint32_t AttachStart = 0;
  int32_t AttachDuration = 0;  // ms it loops; 0 plays once
  int32_t AttachFirst = 0;
  int32_t AttachLast = 0;
  int32_t AttachFrameTime = 0;
  uint32_t AttachTick = 0;
  int32_t AttachCounter = 0;
  bool AttachActive = false;
  bool AttachFront = false;
  bool AttachLayers = false;
  bool AttachOffset = false;
  THGImages* AttachLibrary = nullptr;
  uint8_t AttachMode = 0;
  int32_t AttachCellX = 0, AttachCellY = 0;

  std::string Title;
  uint16_t NameIconNumber = 0;
  uint8_t NameIconKind = 0;
  std::string NamePrefix;
  int32_t NameX = 0, NameY = 0;
  int32_t ReplacementId = 0;
  TFeature ReplacementFeature{};
  int32_t ReplacementState = 0;
  uint32_t RemovalTime = 0;
  std::vector<TShownItem> ShownItems;
  std::string StallName;
  int32_t StartFrame = 0, EndFrame = 0, CurrentFrame = -1;
  int32_t EffectStart = 0, EffectFrame = -1, EffectEnd = 0;
  uint32_t EffectTick = 0, EffectFrameTime = 0;
  uint32_t FrameTime = 0, FrameTick = 0;
  int32_t MoveTick = 0, MoveCount = 0, MoveSteps = 0;
  bool Hurry = false;
  int32_t StruckFrameTime = 0;
  int32_t IdleCounter = 0;
  uint32_t IdleTick = 0;
  int32_t IdleFrames = 0;
  uint32_t LastMoveTick = 0;
  uint32_t SurfaceTick = 0;
  int32_t ActSavedX = 0, ActSavedY = 0, ActSavedDir = 0;
  int32_t StartX = 0, StartY = 0;
  uint8_t WeaponBehind = 0;
  bool SpecialPose = false;
  TChrMsg LastClientMsg;  // the player's last mapped client message
  TFeatureEffects FeatureEffects;

  // Values the server's messages keep on the actor for its drawing and windows.
  std::string NameLine2;       // second name line
  int32_t NameColorIndex = 0;  // the palette number NameColour came from
  bool HealthBarVisible = true;
  uint8_t DigPending = 0;
  int32_t MsgValue1 = 0, MsgValue2 = 0, MsgValue3 = 0, MsgValue4 = 0, MsgValue5 = 0;
  int32_t TitleKind = 0;
  uint8_t TitleByte = 0;
  int32_t WindowValue1 = 0, WindowValue2 = 0, WindowValue3 = 0;
  std::string ExtraText;
  bool Marked = false;
  int32_t CurrencyValues[4] = {};  // the four amounts after gold
  int32_t SecondMoney = 0;
  // The hero's arrival flash.
  bool ArrivalFlash = false;
  int32_t ArrivalFlashFirst = 0, ArrivalFlashFrames = 0, ArrivalFlashCounter = 0;
  uint32_t ArrivalFlashTick = 0;
  // The effect animation the main window starts on the actor.
  THGImages* ActorEffectLibrary = nullptr;
  int32_t ActorEffectFirst = 0, ActorEffectFrames = 0, ActorEffectFrameTime = 0, ActorEffectCounter = 0;
  uint32_t ActorEffectTick = 0;
  bool ActorEffectActive = false;
  bool ActorEffectFollowsDir = false;  // the first frame moves with the direction
  bool ActorEffectValueShown = false;
  int32_t ActorEffectValue = 0;
  uint32_t ActorEffectValueTick = 0;
  bool RageDisplay = false;
  uint32_t RageTick = 0;

  // The dynamic operations, in slot order (the constructor stands for
  // Create, the fourth).
  virtual void CalcActorFrame();
  virtual void ResetToIdle();
  virtual int GetIdleFrame(bool WarPose);
  virtual void SelectSounds();
  virtual void Run();
  virtual void PlayActionSound();
  virtual void PlayFrameSound(int FrameOffset);
  virtual void OnFrame(int FrameOffset);
  virtual void OnActionEnd();
  virtual void ApplyFeature();
  virtual int GetLightLevel();
  virtual void LoadSurface();
  // Fetches the images again once 59 s have passed since the last fetch, so
  // a still actor's images are not aged out.
  void RefreshSurface();
  virtual void DrawOverlay(TDXTexture* Surface, int X, int Y, bool Behind);
  virtual void DrawChr(TDXTexture* Surface, int X, int Y, bool Blend, bool MainPass);
  virtual void DrawEff(TDXTexture* Surface, int X, int Y);
  virtual void DrawLight(TDXTexture* Surface, int X, int Y, int Kind);

  // The queue. The spell record of a cast goes with the message.
  void QueueMsg(int Ident, int X, int Y, int Dir, int Extra, int State, std::string_view Saying, int Sound,
                const TFeature& Feature, std::unique_ptr<TSpellRecord> Spell = nullptr) {
    std::lock_guard lock(Queue);
    TChrMsg& msg = Queue.PushBack();
    msg.Ident = Ident;
    msg.X = X;
    msg.Y = Y;
    msg.Dir = Dir;
    msg.Extra = Extra;
    msg.State = State;
    if (Saying.empty()) {
      msg.Saying.clear();
    } else {
      msg.Saying.assign(Saying);
    }
    msg.Sound = Sound;
    msg.Feature = Feature;
    msg.Spell = std::move(Spell);
  }
  void ReplaceMsg(int Ident, int X, int Y, int Dir, int Extra, int State, std::string_view Saying, int Sound,
                  const TFeature& Feature, std::unique_ptr<TSpellRecord> Spell = nullptr);
  void DropClientMsgs();
  bool PopMsg(TChrMsg& Msg);
  int QueueCount();
  bool IsIdle();
  bool ActionFinished() const;
  void ProcessMsgs();
  void ProcessHurryMsgs();
  void StartAction(TChrMsg& Msg);

  // Player helpers.
  void UndoMove();
  void PlaceAt(int X, int Y);
  void CancelAction();
  bool IsPlainAttack() const;
  int CanWalkAfterSpell() const;
  static int HealthAllowsRun(const TActor* Actor);
  // Shows Text in the speech bubble from now on; its lines are cut when they
  // are first read (LayOutSpeech), so only the last text before a frame is
  // laid out.
  void SetSpeech(std::string_view Text);
  // Cuts a text given to SetSpeech into the bubble's lines, once; the
  // drawing calls it before reading them.
  void LayOutSpeech();

  // Animation.
  bool MoveStep(bool& Moved);
  void CalcMoveShift(uint8_t Dir, int Step, int CurStep, int MaxSteps);
  int BodyWidth() const;
  int BodyHeight() const;
  bool HitTest(int X, int Y) const;

  // Drawing services shared by every actor class.
  void DrawBody(TDXTexture* Surface, TDXTexture* Source, int X, int Y, bool Blend, uint8_t Tint, bool Additive);
  uint8_t GetStateTint() const;
  void DrawAttachedAnim(TDXTexture* Surface, int X, bool Front, int Y);
  void DrawStateOverlay(TDXTexture* Surface, int X, int Y);
  void DrawStatusMarks(TDXTexture* Surface, int X, int Y);
  void DrawDamageNumber(TDXTexture* Surface, int X, int Value, const std::string& Kind, int Y);

  bool IsPlayer() const;
  bool IsHuman() const { return Race == 0 || Race == 1 || Race == 150; }

 protected:
  // Appearance fields and image bases of a human from the feature words;
  // the feature effects only when WithEffects.
  void ApplyHumanFeature(bool WithEffects);
  // One frame step of a cast: advances the cast or holds it at its
  // second-to-last frame until the launch arrives or PauseMs run out (the
  // spell's launch is then dropped). ContinueFor lists effect numbers whose
  // cast goes on without waiting. True when a frame was advanced.
  bool StepCast(uint32_t PauseMs, bool (*ContinueFor)(int EffectNumber));
  // Creates the spell's effect through the play scene and plays its sound.
  void LaunchSpell();
  // The frame time t shortened for another actor's cast or a hurry.
  int ShortenedFrameTime(uint32_t T) const;
};
