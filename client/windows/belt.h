#pragma once

// The belt: six quick slots on the bottom bar (DBelt1..DBelt6, Tag = slot
// 0..5 of BagItems) that show their items, describe them on hover, take and
// place the held item, merge stacks, use items with a double click and split
// a stack.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "client/widgets/d_button.h"

class IBarOverlay;
class IBarRequests;
class TDXTexture;

// The first split count refused because it does not fit the request's 16-bit
// field.
inline constexpr int32_t kSplitCountLimit = 65536;

class TBelt {
 public:
  TBelt(IBarRequests& Requests, IBarOverlay& Overlay);

  std::array<std::unique_ptr<TDButton>, 6> DBelt;
  // The bar the belt sits in (hints are placed from it).
  TDControl* DBottom = nullptr;

  // Makes the six buttons children of Parent with their handlers bound.
  void Create(TDControl* Parent);

  void DBelt1DirectPaint(TDControl* Sender, TDXTexture* Surface);
  void DBelt1MouseMove(TDControl* Sender, TShiftState Shift);
  void DBelt1Click(TDControl* Sender);
  void DBelt1DblClick(TDControl* Sender);

  // The split dialog's typed count: the number, or 0 when it is refused
  // (empty, not all digits 0..9, longer than 5, 0, past the 16-bit field or
  // not below the stack's count).
  static int32_t CheckSplitCount(const std::string& Text, int32_t StackCount);

 private:
  void SplitStack(int32_t Slot);
  void ShowHint(TDControl* Sender, int32_t Slot);

  IBarRequests& requests_;
  IBarOverlay& overlay_;
};
