#pragma once

// Received text cut into packets on the window thread, and the short text
// forms the server sends outside the encoded messages: action results
// ("+" and a keyword) and the dig notice ("=DIG").

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

class IDispatchHost;

// Set while a tick cuts and decodes, so that a tick entered from a modal
// loop of a handler does nothing.
extern uint8_t IntakeBusy;
// Set while the map-change message is held; no packet is cut meanwhile.
extern uint8_t DecodeHeld;
// One flag per special hit, armed and disarmed by the action results.
inline constexpr int kSpecialHitCount = 38;
extern uint8_t SpecialHitArmed[kSpecialHitCount];
// The tick at which a fire-hit keyword last armed its flag.
extern uint32_t FireArmTick;

// The longest text a "#" may hold without its "!": past it the partial
// packet is dropped and cutting resumes at the next "#".
inline constexpr size_t kMaxPartialPacket = 32 * 1024;

// Where the start of the next packet lies in text, and the packet itself.
struct TPacketCut {
  std::string_view Packet;  // empty: nothing to decode this tick
  size_t Consumed = 0;      // bytes of text taken, packet and its delimiters included
};
// One cut: the packet is the text after the first "#" up to the next "!";
// text before the "#" is dropped. A "#" without "!" stays (nothing consumed
// from it on); text without "#" is consumed whole.
TPacketCut CutPacket(std::string_view text);
// The same, given the position of the first "!" in text (npos: none).
TPacketCut CutPacket(std::string_view text, size_t firstClose);

// Where cut packets go: the dispatcher.
class IPacketSink {
 public:
  virtual ~IPacketSink() = default;
  // One packet without its "#" and "!" (valid during the call).
  virtual void DecodeMessagePacket(std::string_view Packet) = 0;
};

class TPacketIntake {
 public:
  // Receives each cut packet (valid during the call); returns normally or
  // throws (the tick then ends).
  using TPacketSink = std::function<void(std::string_view Packet)>;

  // An intake over buffers of its own.
  TPacketIntake() : RecvBuffer(ownRecv_), PacketBuffer(ownPackets_) {}
  // An intake over the main window's two buffers, which the window's socket
  // events fill and empty.
  TPacketIntake(std::string& recvBuffer, std::string& packetBuffer)
      : RecvBuffer(recvBuffer), PacketBuffer(packetBuffer) {}
  TPacketIntake(const TPacketIntake&) = delete;
  TPacketIntake& operator=(const TPacketIntake&) = delete;

  // Text received by the socket and not yet taken by a tick.
  std::string& RecvBuffer;
  // Text being cut; holds an incomplete packet between ticks.
  std::string& PacketBuffer;

  // Appends received text (the socket's read event).
  void Receive(std::string_view text) { RecvBuffer.append(text); }
  // Empties both buffers (every new connection). Called from inside a
  // handler, the text being cut is dropped when the tick ends: the packet
  // the handler works on stays valid until it returns.
  void Clear() {
    RecvBuffer.clear();
    if (ticking_) {
      clearPending_ = true;
    } else {
      PacketBuffer.clear();
    }
  }

  // One tick of the intake timer: cuts every complete packet and hands each
  // to sink. False when the tick did nothing (re-entered) or a packet's
  // decoding failed; the packets after the failed one wait for the next tick.
  // Packets are cut in place: one a handler keeps past its call, it copies.
  bool Tick(IPacketSink& sink) { return TickWith(sink); }
  bool Tick(const TPacketSink& sink) { return TickWith(sink); }
  // The same with the sink's type known (an object with DecodeMessagePacket,
  // or a callable), so that each packet costs no call through a table.
  template <class Sink>
  bool TickWith(Sink& sink);

 private:
  // Marks the intake busy for one tick and takes the received text.
  struct TTickScope {
    explicit TTickScope(TPacketIntake& intake);
    ~TTickScope();
    TPacketIntake& Intake;
    size_t Pos = 0;  // text cut so far
  };
  // Drops the text cut (all of it after a Clear) and caps a partial packet.
  void EndTick(size_t pos);
  // The next packet at pos: pos moves past the text taken. False when
  // cutting stops (no complete packet left, or an empty one); a packet may be
  // empty when an unended frame was all it held.
  bool NextPacket(size_t& pos, std::string_view& packet) const;
  static void ReportFailure(const char* what);
  void CapPartialPacket();
  std::string ownRecv_;
  std::string ownPackets_;
  bool ticking_ = false;
  bool clearPending_ = false;
};

template <class Sink>
bool TPacketIntake::TickWith(Sink& sink) {
  if (IntakeBusy) return false;
  TTickScope tick(*this);
  bool ok = true;
  try {
    std::string_view packet;
    while (!DecodeHeld && NextPacket(tick.Pos, packet)) {
      if (packet.empty()) continue;
      if constexpr (std::is_invocable_v<Sink&, std::string_view>) {
        sink(packet);
      } else {
        sink.DecodeMessagePacket(packet);
      }
      // A handler emptied the buffers: the rest of the text is stale.
      if (clearPending_ || PacketBuffer.size() < tick.Pos) break;
    }
  } catch (const std::exception& e) {
    ReportFailure(e.what());
    ok = false;
  }
  EndTick(tick.Pos);
  return ok;
}

// Applies one action-result packet (its text without the "+").
void HandleActionResult(IDispatchHost& host, std::string_view text);
// Applies one short packet (fewer than 16 characters, not beginning with "+").
void HandleShortPacket(IDispatchHost& host, std::string_view packet);

// The sell window's price query state: set by its item spot.
// (PriceQueryPending, PriceQueryTick and SellDlgItem: client_globals.h.)
// Sends the price query once more than 500 ms have passed since the item was put there.
void RunPriceQuery(IDispatchHost& host);
