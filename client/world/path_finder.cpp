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
// TWave

void TWave::Clear() {
  Items.clear();
  Pos = 0;
  MinCost = std::numeric_limits<int32_t>::max();
}

bool TWave::First() {
  Pos = 0;
  return Count() > 0;
}

bool TWave::Next() {
  ++Pos;
  return Pos < Count();
}

void TWave::Add(int32_t X, int32_t Y, int32_t Cost, uint32_t Dir) {
  Items.push_back(TWaveItem{X, Y, Cost, Dir});
  if (Cost < MinCost) MinCost = Cost;
}

// ---------------------------------------------------------------------------
// TPathMap

void TPathMap::SetGridSize(uint32_t Width, uint32_t Height) {
  GridWidth = Width;
  GridHeight = Height;
  Grid.clear();
}

int32_t TPathMap::MoveCost(int32_t X, int32_t Y, int32_t Dir) const {
  if (!InGrid(X, Y) || walk_.empty()) return -1;
  const size_t at = static_cast<size_t>(X + 1) * (GridHeight + 2) + static_cast<size_t>(Y + 1);
  if (!walk_[at]) return -1;
  return (Dir % 8) & 1 ? 6 : 4;
}

void TPathMap::WaveSearch(int32_t FromX, int32_t FromY, int32_t ToX, int32_t ToY, TPathMapArray& G) {
  Searching = 1;
  ClientRect = TRect{0, 0, static_cast<int>(GridWidth), static_cast<int>(GridHeight)};
  // A start or target off the grid (or no grid at all) finds nothing.
  if (!InGrid(FromX, FromY) || !InGrid(ToX, ToY) ||
      (std::abs(FromX - ToX) > static_cast<int64_t>(GridWidth) ||
       std::abs(FromY - ToY) > static_cast<int64_t>(GridHeight))) {
    G.clear();
    Searching = 0;
    return;
  }
  const size_t height = GridHeight;
  if (Running) G.assign(static_cast<size_t>(GridWidth) * height, TPathCell{-1, 0});
  if (G.size() != static_cast<size_t>(GridWidth) * height) {
    G.clear();
    Searching = 0;
    return;
  }

  // Walkability of every cell for this search, inside a blocked border so
  // that a neighbour test needs no bounds check.
  const size_t bh = height + 2;
  walk_.assign(static_cast<size_t>(GridWidth + 2) * bh, 0);
  {
    std::vector<uint8_t> cells;
    IPathWalkable* source = Walkable ? Walkable : WorldPathWalkable();
    if (source) source->FillWalkable(cells, static_cast<int32_t>(GridWidth), static_cast<int32_t>(height));
    if (cells.size() == static_cast<size_t>(GridWidth) * height) {
      for (size_t x = 0; x < GridWidth; ++x)
        for (size_t y = 0; y < height; ++y) walk_[(x + 1) * bh + y + 1] = cells[x * height + y] ? 1 : 0;
    }
  }

  // Offsets of the eight neighbours in the grid and in the bordered snapshot.
  ptrdiff_t gridStep[8], walkStep[8];
  for (int d = 0; d < 8; ++d) {
    gridStep[d] = kStepX[d] * static_cast<ptrdiff_t>(height) + kStepY[d];
    walkStep[d] = kStepX[d] * static_cast<ptrdiff_t>(bh) + kStepY[d];
  }
  TWave* a = &waveA_;
  TWave* b = &waveB_;
  a->Clear();
  b->Clear();
  TPathCell* grid = G.data();
  const uint8_t* walk = walk_.data();

  // Adds the enterable, unvisited neighbours of (X, Y) to the next list.
  auto expand = [&](int32_t X, int32_t Y) {
    const size_t g = static_cast<size_t>(X) * height + static_cast<size_t>(Y);
    const size_t w = static_cast<size_t>(X + 1) * bh + static_cast<size_t>(Y + 1);
    for (int d = 0; d < 8; ++d) {
      if (!walk[w + walkStep[d]]) continue;
      if (grid[g + gridStep[d]].Distance >= 0) continue;
      b->Add(X + kStepX[d], Y + kStepY[d], (d & 1) ? 6 : 4, static_cast<uint32_t>(d));
    }
  };

  grid[static_cast<size_t>(FromX) * height + static_cast<size_t>(FromY)].Distance = 0;
  a->Add(FromX, FromY, 0, 0);
  expand(FromX, FromY);
  bool found = FromX == ToX && FromY == ToY;
  while (!found) {
    std::swap(a, b);
    b->Clear();
    if (!Running || a->Items.empty()) break;
    const int32_t minCost = a->MinCost;
    for (a->Pos = 0; a->Pos < a->Count() && Running; ++a->Pos) {
      const TWaveItem item = a->Items[static_cast<size_t>(a->Pos)];
      const int32_t cost = item.Cost - minCost;
      if (cost > 0) {
        b->Add(item.X, item.Y, cost, item.Dir);
        continue;
      }
      TPathCell& cell = grid[static_cast<size_t>(item.X) * height + static_cast<size_t>(item.Y)];
      if (cell.Distance >= 0) continue;  // reached earlier by another entry
      const int dir = static_cast<int>(item.Dir & 7);
      cell.Distance = grid[static_cast<size_t>(item.X - kStepX[dir]) * height +
                           static_cast<size_t>(item.Y - kStepY[dir])].Distance + 1;
      cell.Direction = static_cast<int32_t>(item.Dir);
      if (item.X == ToX && item.Y == ToY) {
        found = true;
        break;
      }
      expand(item.X, item.Y);
    }
  }
  a->Clear();
  b->Clear();
  Searching = 0;
}

void TPathMap::BuildPath(int32_t ToX, int32_t ToY) {
  const size_t height = GridHeight;
  if (!InGrid(ToX, ToY) || Grid.empty() ||
      Grid[static_cast<size_t>(ToX) * height + static_cast<size_t>(ToY)].Distance < 0) {
    Running = 0;
    Grid.clear();
    return;
  }
  Building = 1;
  TPathPoint cell{ToX, ToY};
  Path.assign(static_cast<size_t>(Grid[static_cast<size_t>(ToX) * height + static_cast<size_t>(ToY)].Distance) + 1,
              TPathPoint{});
  for (;;) {
    const TPathCell& c = Grid[static_cast<size_t>(cell.X) * height + static_cast<size_t>(cell.Y)];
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
  Grid.clear();
  WalkPath.clear();
  Path.clear();
  Running = 1;
  TPathMapArray grid;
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
