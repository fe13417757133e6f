#pragma once

// Decoding and dispatch of server messages. One packet (the text between
// "#" and "!") becomes an action result, a dig notice, or a header and an
// encoded body dispatched by identifier through two tables: the login-phase
// table, consulted while the player's actor does not exist, and the game
// table. Between them stands the map-change pause, which holds one message
// until the play scene is ready for it.
//
// The rows of every identifier are data (server_message_rows.cpp); handlers
// are bound to rows from per-topic binding lists, so an identifier whose
// handler is not written yet is still listed by name and logged once.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "client/main/packet_intake.h"
#include "client/main/server_idents.h"
#include "shared/message_codec.h"

class IDispatchHost;

// What a message body carries (records: message_records.h).
enum class TBodyRecord : uint8_t {
  Unstated,        // the handler reads the body in its own form
  Descriptor,      // TActorDescriptor in the first 22 characters
  DescriptorName,  // the descriptor, then an optional name tail
  ActorRecord28,
  ActorValues8,
  Health,
  Struck,
  TargetId,     // four bytes: the target's id
  GroundEvent,  // four bytes, the first word read
  ExtraStats,
  Pulse,
  IconButton,   // 344 bytes
  IconButton2,  // 356 bytes
  ServerConfig,
  PetButton,      // one byte, encoded twice
  AccountRecord,  // 156 bytes
};
// Bytes of the record a body carries; 0 for Unstated.
size_t BodyRecordSize(TBodyRecord record);

// Which family of messages a row belongs to.
enum class TMessageTopic : uint8_t {
  Login,
  MapChange,
  Actors,
  PlayerState,
  Items,
  Chat,
  Social,
  Features,
  Health,
  Settings,
};

// Row flags.
inline constexpr uint8_t kInLoginTable = 1;    // handled while the player does not exist
inline constexpr uint8_t kInGameTable = 2;     // has a row in the game table
inline constexpr uint8_t kPassesLogin = 4;     // reaches the game table before the player exists
inline constexpr uint8_t kEndsAfterLogin = 8;  // the login row ends the packet
inline constexpr uint8_t kHeldInPause = 16;    // taken and held during the map-change pause

struct TServerMessageRow {
  uint16_t Ident;
  const char* Name;
  TMessageTopic Topic;
  TBodyRecord Record;
  uint8_t Flags;
};
extern const TServerMessageRow kServerMessageRows[];
extern const size_t kServerMessageRowCount;

// One decoded message: the header and the body text still encoded.
struct TServerMessage {
  TMessageHeader Header;
  std::string_view Body;
};

using TServerHandler = void (*)(IDispatchHost& host, const TServerMessage& msg);

// Binds one handler to an identifier in one of the two tables.
enum class TDispatchPhase : uint8_t { Login, Game };
struct THandlerBinding {
  uint16_t Ident;
  TDispatchPhase Phase;
  TServerHandler Handler;
};

// Set by the map-change begin message; while set only the map change is taken.
extern uint8_t MapChangePending;

class TServerDispatcher final : public IPacketSink {
 public:
  // A dispatcher over the product's handler bindings.
  explicit TServerDispatcher(IDispatchHost& host);
  // A dispatcher over the given binding lists only (tests, benchmarks).
  TServerDispatcher(IDispatchHost& host, const std::vector<std::span<const THandlerBinding>>& bindings);

  // Turns one packet (without "#" and "!") into its effects.
  void DecodeMessagePacket(std::string_view packet) override;

  // The held map-change message: header and decoded body (read by the wait timer).
  TMessageHeader HeldMsg{};
  std::string HeldMsgBody;

  // The row of an identifier; nullptr when the identifier is not known.
  static const TServerMessageRow* FindRow(uint16_t ident);
  // The handler bound to an identifier in a table; nullptr when none.
  TServerHandler HandlerOf(uint16_t ident, TDispatchPhase phase) const;
  // Identifiers with a game row (or a login row) that no handler serves yet.
  std::vector<uint16_t> UnboundIdents() const;
  // Where unhandled messages are reported (DebugOut; tests replace it).
  void (*Report)(const std::string& text);

  // Identifiers bound more than once (each a mistake).
  const std::vector<uint16_t>& DuplicateBindings() const { return duplicates_; }

 private:
  void Bind(std::span<const THandlerBinding> bindings);
  void DispatchGame(const TServerMessage& msg);
  void ReportUnhandled(const TMessageHeader& msg);

  IDispatchHost& host_;
  std::vector<TServerHandler> login_;  // indexed by identifier
  std::vector<TServerHandler> game_;
  std::vector<uint8_t> reported_;  // identifiers already logged as unhandled
  std::vector<uint16_t> duplicates_;
};

// The binding lists of the product, one per family of messages. A family
// whose handlers are written adds its list here.
std::vector<std::span<const THandlerBinding>> ProductHandlerBindings();


// The intake timer's work as the main window owns it: received text in,
// packets cut and dispatched, then the sell window's price query.
class TServerIntake {
 public:
  explicit TServerIntake(IDispatchHost& host) : Dispatcher(host), host_(host) {}
  TServerIntake(IDispatchHost& host, const std::vector<std::span<const THandlerBinding>>& bindings)
      : Dispatcher(host, bindings), host_(host) {}

  TPacketIntake Intake;
  TServerDispatcher Dispatcher;

  // One tick of the 1 ms intake timer.
  void Timer1Timer();

 private:
  IDispatchHost& host_;
};
