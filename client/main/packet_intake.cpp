/*
 * Cuts the received text into packets framed by "#" and "!", and applies the short plain-text
 * results. A tick scope puts RecvBuffer behind what PacketBuffer still holds, NextPacket moves a
 * position through it and gives out views, and EndTick erases the text passed and limits an
 * unfinished rest. The views point into PacketBuffer, so a Clear made during a tick is only marked
 * and carried out at the end. Action results set and reset the flags in SpecialHitArmed, and
 * RunPriceQuery sends the sell window's delayed question.
 */
#include "client/main/packet_intake.h"

#include <cstring>
#include <exception>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "client/main/dispatch_host.h"
#include "client/state/client_globals.h"
#include "client/state/debug_out.h"
#include "shared/delphi/ticks.h"
#include "shared/string_helpers.h"

namespace {

// A packet led by a whole encoded header (16 characters of the codec's range)
// is one frame: a "#" in its raw body is text. Otherwise a "#" inside starts
// a newer frame after one that never ended: the packet starts at the first
// "#" that is followed by a header, or else after the last "#".
bool HeaderLed(std::string_view packet) {
  if (packet.size() < 16) return false;
  for (size_t i = 0; i < 16; ++i) {
    const unsigned char c = static_cast<unsigned char>(packet[i]);
    // The range holds 64 codes, and both "#" (35) and "!" (33) lie below it, so a delimiter among
    // the first 16 characters fails the test.
    if (c < 60 || c > 123) return false;
  }
  return true;
}

// Without a header after any "#", "ab#cd#ef" gives "ef". A packet that ends in "#" gives an empty
// view, which TickWith skips without stopping.
std::string_view UnendedFrameDropped(std::string_view packet) {
  if (HeaderLed(packet)) return packet;
  size_t last = std::string_view::npos;
  for (size_t at = packet.find('#'); at != std::string_view::npos; at = packet.find('#', at + 1)) {
    if (HeaderLed(packet.substr(at + 1))) return packet.substr(at + 1);
    last = at;
  }
  return last == std::string_view::npos ? packet : packet.substr(last + 1);
}

// The first c in text[from, to); to when none.
size_t Find(const char* text, size_t from, size_t to, char c) {
  // With from past to, the unsigned to - from would wrap to a huge length for memchr.
  if (from >= to) return to;
  const void* at = std::memchr(text + from, c, to - from);
  return at == nullptr ? to : static_cast<size_t>(static_cast<const char*>(at) - text);
}

// The first "!" or "#" in text[from, to); to when none.
size_t FindCloseOrOpen(const char* text, size_t from, size_t to) {
  size_t i = from;
#if defined(__SSE2__)
  const __m128i close = _mm_set1_epi8('!');
  const __m128i open = _mm_set1_epi8('#');
  const auto hits16 = [&](size_t at) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
    // Bit k of the mask stands for character at + k. It is widened to 64 bits here because the
    // caller shifts it by up to 48.
    return static_cast<uint64_t>(
        static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, close), _mm_cmpeq_epi8(v, open)))));
  };
  // Most packets end within 64 characters: one window, one branch.
  for (; i + 64 <= to; i += 64) {
    // The four masks side by side make bit n stand for character i + n, so the lowest set bit is
    // the first hit: a "!" at i + 18 sets bit 18. The zero test must come first, as counting the
    // trailing zeros of 0 is undefined.
    const uint64_t hits = hits16(i) | hits16(i + 16) << 16 | hits16(i + 32) << 32 | hits16(i + 48) << 48;
    if (hits != 0) return i + static_cast<size_t>(__builtin_ctzll(hits));
  }
  for (; i + 16 <= to; i += 16) {
    const uint64_t hits = hits16(i);
    if (hits != 0) return i + static_cast<size_t>(__builtin_ctzll(hits));
  }
#endif
  // Takes the last characters, too few for a 16-byte load that stays below to, or the whole range
  // without SSE2.
  for (; i < to; ++i) {
    if (text[i] == '!' || text[i] == '#') return i;
  }
  return to;
}

}  // namespace

// One flag for the whole program, not one per intake: while any intake ticks, a tick of another
// one is refused too.
uint8_t IntakeBusy = 0;
uint8_t DecodeHeld = 0;
uint8_t SpecialHitArmed[kSpecialHitCount] = {};
uint32_t FireArmTick = 0;

TPacketCut CutPacket(std::string_view text, size_t firstClose) {
  TPacketCut cut;
  // A packet usually starts right where the last one ended.
  const size_t open = !text.empty() && text[0] == '#' ? 0 : text.find('#');
  if (open == std::string_view::npos) {
    cut.Consumed = text.size();
    return cut;
  }
  // firstClose counts only when it lies behind the "#". In "a!b#c!" it is 1 and the "#" is at 3,
  // so a new search finds 5: the packet is "c" and 6 characters are consumed.
  const size_t close = firstClose != std::string_view::npos && firstClose > open ? firstClose : text.find('!', open + 1);
  if (close == std::string_view::npos) {
    cut.Consumed = open;
    return cut;
  }
  cut.Packet = text.substr(open + 1, close - open - 1);
  cut.Consumed = close + 1;
  return cut;
}

TPacketCut CutPacket(std::string_view text) { return CutPacket(text, text.find('!')); }

TPacketIntake::TTickScope::TTickScope(TPacketIntake& intake) : Intake(intake) {
  IntakeBusy = 1;
  Intake.ticking_ = true;
  // With nothing left over, the swap saves copying the text. Otherwise the new text has to go
  // behind the partial packet, which it may complete.
  if (Intake.PacketBuffer.empty()) {
    Intake.PacketBuffer.swap(Intake.RecvBuffer);
  } else {
    Intake.PacketBuffer.append(Intake.RecvBuffer);
  }
  Intake.RecvBuffer.clear();
}

// EndTick has normally dealt with a pending clear by now. TickWith catches only std::exception, so
// for anything else thrown this is the place that clears the buffer and releases the busy flags.
TPacketIntake::TTickScope::~TTickScope() {
  if (Intake.clearPending_) Intake.PacketBuffer.clear();
  Intake.clearPending_ = false;
  Intake.ticking_ = false;
  IntakeBusy = 0;
}

void TPacketIntake::EndTick(size_t pos) {
  if (clearPending_) {
    PacketBuffer.clear();
    clearPending_ = false;
  } else if (PacketBuffer.size() >= pos) {
    // Emptied by the window's own connect event when shorter: nothing to drop.
    PacketBuffer.erase(0, pos);
  }
  // Runs after the erase, so that it works on what is left and not on packets already handed out.
  CapPartialPacket();
}

void TPacketIntake::ReportFailure(const char* what) { DebugOut(std::string("TfrmMain.Timer1Timer: ") + what); }

bool TPacketIntake::NextPacket(size_t& pos, std::string_view& packet) const {
  const char* text = PacketBuffer.data();
  const size_t size = PacketBuffer.size();
  // Fewer than two characters cannot hold both delimiters, and past this test text[pos] is in
  // range. It needs pos <= size, or the subtraction wraps; TickWith leaves its loop when a handler
  // has made the buffer shorter than that.
  if (size - pos < 2) return false;
  // A packet usually starts right where the last one ended.
  const size_t open = text[pos] == '#' ? pos : Find(text, pos, size, '#');
  if (open == size) {
    // Text without "#" is dropped once a "!" shows it ended.
    if (Find(text, pos, size, '!') != size) pos = size;
    return false;
  }
  // One scan for the "!": the header test is needed only where a "#" comes first.
  size_t close = FindCloseOrOpen(text, open + 1, size);
  const bool holdsOpen = close != size && text[close] == '#';
  // The "#" may be raw body text or the start of a newer frame, so the search goes on to the "!"
  // and the header test below decides.
  if (holdsOpen) close = Find(text, close + 1, size, '!');
  if (close == size) {
    // The text before the "#" is dropped once a "!" shows it ended.
    if (Find(text, pos, open, '!') != open) pos = open;
    return false;
  }
  packet = std::string_view(text + open + 1, close - open - 1);
  pos = close + 1;
  // pos is already past the "#!", so this ends the cutting for this tick only, and the packets
  // behind it wait for the next one.
  if (packet.empty()) return false;
  if (holdsOpen) {
    const std::string_view whole = packet;
    packet = UnendedFrameDropped(whole);
    if (packet.size() != whole.size()) DebugOut("TfrmMain.Timer1Timer: unended packet dropped");
  }
  return true;
}

// Only text behind the last "!" is measured, so complete packets still waiting do not count
// against the limit. Each round erases up to the second "#" there, or everything when there is no
// second one, so the rest shrinks each time and the loop ends.
void TPacketIntake::CapPartialPacket() {
  const size_t lastClose = PacketBuffer.rfind('!');
  const size_t start = lastClose == std::string::npos ? 0 : lastClose + 1;
  while (PacketBuffer.size() - start > kMaxPartialPacket) {
    const size_t open = PacketBuffer.find('#', start);
    const size_t next = open == std::string::npos ? std::string::npos : PacketBuffer.find('#', open + 1);
    PacketBuffer.erase(start, next == std::string::npos ? std::string::npos : next - start);
    DebugOut("TfrmMain.Timer1Timer: partial packet dropped");
  }
}

namespace {

enum class TResultKind : uint8_t { Good, Fail, Arm, Disarm, ArmFire };

// Flag is an index into SpecialHitArmed and must stay below kSpecialHitCount; -1 marks the kinds
// that do not use the array.
struct TActionResultRow {
  const char* Keyword;
  TResultKind Kind;
  int8_t Flag;
};

// Keywords are compared whole, so "PWR" does not match "PWR1" and the order of the rows does not
// matter. Flags 0 to 3 have no disarming row here.
constexpr TActionResultRow kActionResults[] = {
    {"GOOD", TResultKind::Good, -1},
    {"FAIL", TResultKind::Fail, -1},
    {"PWR", TResultKind::Arm, 0},
    {"PWR1", TResultKind::Arm, 1},
    {"PWR2", TResultKind::Arm, 2},
    {"PWR3", TResultKind::Arm, 3},
    {"LNG", TResultKind::Arm, 4},
    {"ULNG", TResultKind::Disarm, 4},
    {"LNG1", TResultKind::Arm, 5},
    {"ULNG1", TResultKind::Disarm, 5},
    {"LNG2", TResultKind::Arm, 6},
    {"ULNG2", TResultKind::Disarm, 6},
    {"LNG3", TResultKind::Arm, 7},
    {"ULNG3", TResultKind::Disarm, 7},
    {"WID", TResultKind::Arm, 8},
    {"UWID", TResultKind::Disarm, 8},
    {"WID1", TResultKind::Arm, 9},
    {"UWID1", TResultKind::Disarm, 9},
    {"WID2", TResultKind::Arm, 10},
    {"UWID2", TResultKind::Disarm, 10},
    {"WID3", TResultKind::Arm, 11},
    {"UWID3", TResultKind::Disarm, 11},
    {"CSY", TResultKind::Arm, 12},
    {"UCSY", TResultKind::Disarm, 12},
    {"CSY1", TResultKind::Arm, 13},
    {"UCSY1", TResultKind::Disarm, 13},
    {"CSY2", TResultKind::Arm, 14},
    {"UCSY2", TResultKind::Disarm, 14},
    {"CSY3", TResultKind::Arm, 15},
    {"UCSY3", TResultKind::Disarm, 15},
    {"CRS", TResultKind::Arm, 16},
    {"UCRS", TResultKind::Disarm, 16},
    {"CID", TResultKind::Arm, 19},
    {"UCID", TResultKind::Disarm, 19},
    {"CHLKU", TResultKind::Arm, 20},
    {"UCHLKU", TResultKind::Disarm, 20},
    {"CHLKU1", TResultKind::Arm, 21},
    {"UCHLKU1", TResultKind::Disarm, 21},
    {"CHLKU2", TResultKind::Arm, 22},
    {"UCHLKU2", TResultKind::Disarm, 22},
    {"CHLKU3", TResultKind::Arm, 23},
    {"UCHLKU3", TResultKind::Disarm, 23},
    {"QHCHLKU", TResultKind::Arm, 24},
    {"QHUCHLKU", TResultKind::Disarm, 24},
    {"TWN", TResultKind::Arm, 17},
    {"UTWN", TResultKind::Disarm, 17},
    {"QTWN", TResultKind::Arm, 18},
    {"UQTWN", TResultKind::Disarm, 18},
    {"FIR", TResultKind::ArmFire, 25},
    {"UFIR", TResultKind::Disarm, 25},
    {"FIR1", TResultKind::ArmFire, 26},
    {"UFIR1", TResultKind::Disarm, 26},
    {"FIR2", TResultKind::ArmFire, 27},
    {"UFIR2", TResultKind::Disarm, 27},
    {"FIR3", TResultKind::ArmFire, 28},
    {"UFIR3", TResultKind::Disarm, 28},
    {"4FIR", TResultKind::ArmFire, 29},
    {"U4FIR", TResultKind::Disarm, 29},
    {"DAILY3", TResultKind::Arm, 33},
    {"DAILY2", TResultKind::Arm, 32},
    {"DAILY1", TResultKind::Arm, 31},
    {"DAILY", TResultKind::Arm, 30},
    {"UDAILY3", TResultKind::Disarm, 33},
    {"UDAILY2", TResultKind::Disarm, 32},
    {"UDAILY1", TResultKind::Disarm, 31},
    {"UDAILY", TResultKind::Disarm, 30},
    {"DRAGON", TResultKind::Arm, 34},
    {"UDRAGON", TResultKind::Disarm, 34},
    {"DRAGON1", TResultKind::Arm, 35},
    {"UDRAGON1", TResultKind::Disarm, 35},
    {"DRAGON2", TResultKind::Arm, 36},
    {"UDRAGON2", TResultKind::Disarm, 36},
    {"DRAGON3", TResultKind::Arm, 37},
    {"UDRAGON3", TResultKind::Disarm, 37},
};

}  // namespace

// Whatever follows the keyword is ignored, and an unknown keyword changes nothing.
void HandleActionResult(IDispatchHost& host, std::string_view text) {
  std::string keyword;
  SplitToken(text, keyword, "/");
  for (const TActionResultRow& row : kActionResults) {
    if (keyword != row.Keyword) continue;
    switch (row.Kind) {
      case TResultKind::Good:
        host.ClearActionLock();
        break;
      case TResultKind::Fail:
        host.MoveFailed();
        host.ClearActionLock();
        break;
      case TResultKind::ArmFire:
        // Stamped on each fire keyword, even when its flag is already set, and then falls through
        // to set the flag. All the fire flags share this one tick.
        FireArmTick = plat::clock::GetTickCount();
        [[fallthrough]];
      case TResultKind::Arm:
        SpecialHitArmed[row.Flag] = 1;
        break;
      case TResultKind::Disarm:
        SpecialHitArmed[row.Flag] = 0;
        break;
    }
    return;
  }
}

void HandleShortPacket(IDispatchHost& host, std::string_view packet) {
  // The size test comes first, so that packet[0] is not read from an empty view.
  if (packet.size() >= 2 && packet[0] == '=' && packet.substr(1) == "DIG" && PlayerActor != nullptr) {
    host.SetPlayerDigPending();
  }
}

void RunPriceQuery(IDispatchHost& host) {
  if (!PriceQueryPending || !MoreThanElapsed(PriceQueryTick, 500)) return;
  // Cleared before the checks below, so one pending request leads to at most one query. An empty
  // spot, or a mode other than 0 and 1, uses it up without sending.
  PriceQueryPending = false;
  // An empty spot has no price to ask for.
  if (ItemIsEmpty(SellDlgItem)) return;
  const int mode = host.SellDlgMode();
  if (mode == 0) {
    host.SendQuerySellPrice(CurMerchantId, SellDlgItem.MakeIndex, ItemName(SellDlgItem));
  } else if (mode == 1) {
    host.SendQueryRepairCost(CurMerchantId, SellDlgItem.MakeIndex, ItemName(SellDlgItem));
  }
}
