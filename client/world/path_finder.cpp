#include "client/world/path_finder.h"

#include <cstdlib>
#include <limits>
#include <utility>

#include "platform/clock/clock.h"

std::unique_ptr<TTarselMap> PathFinder;

IPathWalkable* WorldPathWalkable();

namespace {

constexpr int32_t kStepX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr int32_t kStepY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

}  // namespace

// ---------------------------------------------------------------------------
// TPathMap

void TPathMap::SetGridSize(uint32_t Width, uint32_t Height) {
  GridWidth = Width;
  GridHeight = Height;
  Grid.clear();
}

const TPathCell* TPathMap::GridCell(int32_t X, int32_t Y) const {
  if (!InGrid(X, Y) || Grid.size() != static_cast<size_t>(GridWidth + 2) * (GridHeight + 2)) return nullptr;
  return &Grid[GridIndex(X, Y)];
}

int32_t TPathMap::MoveCost(int32_t X, int32_t Y, int32_t Dir) const {
  const TPathCell* cell = GridCell(X, Y);
  if (!cell || cell->Distance == kPathBlocked) return -1;
  return (Dir % 8) & 1 ? 6 : 4;
}

void TPathMap::WaveSearch(int32_t FromX, int32_t FromY, int32_t ToX, int32_t ToY, TPathMapArray& G) {
  Searching = 1;
  ClientRect = TRect{0, 0, static_cast<int>(GridWidth), static_cast<int>(GridHeight)};
  const size_t bh = static_cast<size_t>(GridHeight) + 2;
  const size_t cells = (static_cast<size_t>(GridWidth) + 2) * bh;
  // A start or target off the grid (or no grid at all) finds nothing; so
  // does a grid too large for the packed wave items.
  if (!InGrid(FromX, FromY) || !InGrid(ToX, ToY) || cells >= (size_t{1} << 27) ||
      std::abs(static_cast<int64_t>(FromX) - ToX) > GridWidth ||
      std::abs(static_cast<int64_t>(FromY) - ToY) > GridHeight) {
    G.clear();
    Searching = 0;
    return;
  }
  if (!Running) {
    Searching = 0;
    return;
  }

  // Every cell unvisited (-1) where a step may enter it, else blocked, inside
  // a blocked border so that a neighbour test needs no bounds check.
  walk_.clear();
  IPathWalkable* source = Walkable ? Walkable : WorldPathWalkable();
  if (source) source->FillWalkable(walk_, static_cast<int32_t>(GridWidth), static_cast<int32_t>(GridHeight));
  const bool known = walk_.size() == static_cast<size_t>(GridWidth) * GridHeight;
  // The last grid's storage is refilled below: zero-filled only when the size changes.
  if (G.size() != cells) {
    G.clear();
    G.resize(cells);
  }
  for (size_t x = 0; x < GridWidth + 2; ++x) {
    TPathCell* column = &G[x * bh];
    if (x == 0 || x == GridWidth + 1 || !known) {
      for (size_t y = 0; y < bh; ++y) column[y] = TPathCell{kPathBlocked, 0};
      continue;
    }
    const uint8_t* w = &walk_[(x - 1) * GridHeight];
    column[0] = TPathCell{kPathBlocked, 0};
    for (size_t y = 0; y < GridHeight; ++y) column[y + 1] = TPathCell{w[y] ? -1 : kPathBlocked, 0};
    column[bh - 1] = TPathCell{kPathBlocked, 0};
  }

  ptrdiff_t step[8];
  for (int d = 0; d < 8; ++d) step[d] = kStepX[d] * static_cast<ptrdiff_t>(bh) + kStepY[d];
  TWave* a = &waveA_;
  TWave* b = &waveB_;
  a->Clear();
  b->Clear();
  TPathCell* grid = G.data();

  // Each pass makes due the items whose remaining cost is the list's
  // smallest, so an item comes due at a fixed time (the time it was added
  // plus its cost), and the items of one time in list order; the relative
  // order of two items never changes. An item can therefore set its cell
  // only when no item of that cell is due earlier, or at the same time but
  // ahead of it in the list; all other items are left out, which changes no
  // route and no tie. Of the items of an unvisited cell only the one that
  // can still win is kept: its low word (due << 3 | dir) is the cell's
  // Direction, and the pass that last appended it is in its Distance
  // (-3 - pass). An item appended in this pass is ahead of every item added
  // after it; one appended in an earlier pass still waits behind the item
  // being processed. A reached cell's Direction (0 to 7) matches no item.
  int32_t now = 0;
  int32_t pass = 0;
  // The list being filled, kept in locals while a pass runs (a store into
  // the grid could otherwise alias them).
  uint64_t* out = nullptr;
  size_t outCount = 0;
  int32_t outMinDue = INT32_MAX;
  auto expand = [&](size_t P) {
#pragma GCC unroll 8
    for (int32_t d = 0; d < 8; ++d) {
      const size_t at = P + step[d];
      TPathCell& n = grid[at];
      if (n.Distance >= 0) continue;  // reached or blocked
      const int32_t due = now + ((d & 1) ? 6 : 4);
      if (n.Distance != -1) {  // an item of the cell is pending
        const int32_t bestDue = n.Direction >> 3;
        if (due > bestDue || (due == bestDue && n.Distance == -3 - pass)) continue;
      }
      const int32_t low = due << 3 | d;
      n.Direction = low;
      n.Distance = -3 - pass;
      out[outCount++] = static_cast<uint64_t>(at) << 32 | static_cast<uint32_t>(low);
      outMinDue = due < outMinDue ? due : outMinDue;
    }
  };
  auto beginList = [&](TWave& w, size_t room) {
    w.Reserve(room);
    out = w.Items.data();
    outCount = w.Count;
    outMinDue = w.MinDue;
  };
  auto endList = [&](TWave& w) {
    w.Count = outCount;
    w.MinDue = outMinDue;
  };

  const size_t start = GridIndex(FromX, FromY);
  const size_t target = GridIndex(ToX, ToY);
  grid[start].Distance = 0;
  beginList(*b, 8);
  expand(start);
  endList(*b);
  bool found = start == target;
  while (!found) {
    std::swap(a, b);
    b->Clear();
    if (!Running || a->Count == 0) break;
    now = a->MinDue;
    ++pass;
    // Each item carries at most itself or adds eight neighbours.
    beginList(*b, a->Count * 8);
    const uint64_t* items = a->Items.data();
    const size_t count = a->Count;
    for (size_t i = 0; i < count; ++i) {
      const uint64_t item = items[i];
      const size_t at = static_cast<size_t>(item >> 32);
      const auto low = static_cast<int32_t>(static_cast<uint32_t>(item));
      TPathCell& cell = grid[at];
      if (cell.Direction != low) continue;  // reached already or beaten
      const int32_t due = low >> 3;
      if (due > now) {  // carried to the next pass
        cell.Distance = -3 - pass;
        out[outCount++] = item;
        outMinDue = due < outMinDue ? due : outMinDue;
        continue;
      }
      const int32_t dir = low & 7;
      cell.Distance = grid[at - step[dir]].Distance + 1;
      cell.Direction = dir;
      if (at == target) {
        found = true;
        break;
      }
      expand(at);
    }
    endList(*b);
  }
  a->Clear();
  b->Clear();
  Searching = 0;
}

void TPathMap::BuildPath(int32_t ToX, int32_t ToY) {
  const TPathCell* goal = GridCell(ToX, ToY);
  if (!goal || goal->Distance < 0 || goal->Distance == kPathBlocked) {
    Running = 0;
    Grid.clear();
    return;
  }
  Building = 1;
  TPathPoint cell{ToX, ToY};
  Path.assign(static_cast<size_t>(goal->Distance) + 1, TPathPoint{});
  for (;;) {
    const TPathCell& c = Grid[GridIndex(cell.X, cell.Y)];
    if (c.Distance <= 0 || !Running) break;
    Path[static_cast<size_t>(c.Distance)] = cell;
    const int dir = c.Direction & 7;
    cell.X -= kStepX[dir];
    cell.Y -= kStepY[dir];
  }
  Path[0] = cell;
  // Grid and map coordinates coincide (ClientRect starts at 0, 0).
  ThinPath();
  Building = 0;
  Running = 0;
}

// ---------------------------------------------------------------------------
// TTarselMap

int StepDirection(const TPathPoint& A, const TPathPoint& B) {
  int sx = A.X < B.X ? 1 : (A.X == B.X ? 0 : -1);
  if (std::abs(A.Y - B.Y) > 2 && B.X - 1 <= A.X && A.X <= B.X + 1) sx = 0;
  int sy = A.Y < B.Y ? 1 : (A.Y == B.Y ? 0 : -1);
  if (std::abs(A.X - B.X) > 2 && B.Y <= A.Y && A.Y <= B.Y + 1) sy = 0;
  for (int d = 0; d < 8; ++d)
    if (kStepX[d] == sx && kStepY[d] == sy) return d;
  return 4;  // (0, 0)
}

TTarselMap::TTarselMap() = default;

void TTarselMap::FindPath(int32_t FromX, int32_t FromY, int32_t ToX, int32_t ToY) {
  SearchPath(FromX, FromY, ToX, ToY);
}

void TTarselMap::SearchPath(int32_t FromX, int32_t FromY, int32_t ToX, int32_t ToY) {
  Running = 0;
  // Searching and Building are only set inside a search on this thread.
  ++SearchCount;
  Grid.swap(reuse_);
  Grid.clear();
  WalkPath.clear();
  Path.clear();
  Running = 1;
  TPathMapArray grid;
  grid.swap(reuse_);  // the last grid, which the search refills
  WaveSearch(FromX, FromY, ToX, ToY, grid);
  Grid = std::move(grid);
  BuildPath(ToX, ToY);
}

void TTarselMap::ResetPath() {
  Path.clear();
  WalkPath.clear();
  Running = 0;
  WalkTargetX = -1;
  WalkTargetY = -1;
  LastStepX = -1;
  LastStepY = -1;
  StepTick = plat::clock::GetTickCount();
  StuckCount = 0;
  NextStep = 0;
  SearchCount = 0;
  Grid.clear();
  Quiet = 0;
}

void TTarselMap::ThinPath() {
  constexpr TPathPoint kDropped{-1, -1};
  TPath p = Path;
  const int32_t len = static_cast<int32_t>(p.size());
  if (StrideValue <= 99) {
    int32_t i = 0, n = 0;
    while (i < len && Running) {
      if (n > 1) {
        if (StepDirection(p[i - 2], p[i - 1]) != StepDirection(p[i - 1], p[i])) {
          --i;
          n = 0;
          continue;
        }
        p[i - 1] = kDropped;
        n = 0;
      }
      ++i;
      ++n;
    }
  } else {
    int32_t a = 0, n = 0;
    while (a < len && Running) {
      if (n < 3) {
        ++a;
        ++n;
        continue;
      }
      const int b = StepDirection(p[a - 3], p[a - 2]);
      const int c = StepDirection(p[a - 2], p[a - 1]);
      const int d = StepDirection(p[a - 1], p[a]);
      n = 0;
      if (b == c && c == d) {
        p[a - 1] = kDropped;
        p[a - 2] = kDropped;
      } else if (b == c) {
        p[a - 2] = kDropped;
        --a;
      } else if (c == d) {
        p[a - 1] = kDropped;
      } else {
        --a;
      }
    }
  }
  WalkPath.clear();
  for (int32_t i = 1; i < len; ++i)
    if (!(p[i] == kDropped)) WalkPath.push_back(p[i]);
}
