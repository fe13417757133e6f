#pragma once

// Route finding for the player over the whole current map (global
// PathFinder): a cost-wave search (straight steps cost 4, diagonal 6) on a
// grid of {distance, direction} cells, a walk back from the target, and a
// thinning of the route into the 2- or 3-cell strides of the run steps.

#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

#include "client/engine/geometry.h"

struct TPathPoint {
  int32_t X = 0;
  int32_t Y = 0;
  friend bool operator==(const TPathPoint&, const TPathPoint&) = default;
};
using TPath = std::vector<TPathPoint>;

struct TPathCell {
  int32_t Distance;   // steps from the start; negative: unvisited;
                      // kPathBlocked: a cell no step may enter
  int32_t Direction;  // direction of the step that reached the cell
};
inline constexpr int32_t kPathBlocked = INT32_MAX;
// The search grid with a border of blocked cells: cell (x, y) is at
// (x + 1) * (GridHeight + 2) + y + 1. Empty when no search has filled it.
using TPathMapArray = std::vector<TPathCell>;

// One wave list of the search. An item is the grid index of the cell it
// reaches (high 32 bits) and, in the low 32 bits, the time it comes due (the
// time it was added plus its cost: 4 straight, 6 diagonal) << 3 | the
// direction of its step.
class TWave {
 public:
  TWave() { Clear(); }
  void Clear() {
    Count = 0;
    MinDue = INT32_MAX;
  }
  // Room for N more items without growing.
  void Reserve(size_t N) {
    if (Items.size() < Count + N) Items.resize(Count + N + Count / 2);
  }
  // Appends an item due at Due; Reserve first.
  void Add(uint64_t Item, int32_t Due) {
    Items[Count++] = Item;
    MinDue = Due < MinDue ? Due : MinDue;
  }

  std::vector<uint64_t> Items;  // the first Count are in use
  size_t Count = 0;
  int32_t MinDue = 0;  // the earliest due time added since Clear; INT32_MAX when empty
};

// Which map cells a step may enter; the play scene answers for its map and
// actors (TPlayScene::CanWalkOnMap).
class IPathWalkable {
 public:
  virtual ~IPathWalkable() = default;
  // Walkable[x * Height + y] := 1 when cell (x, y) may be entered, else 0.
  virtual void FillWalkable(std::vector<uint8_t>& Walkable, int32_t Width, int32_t Height) = 0;
};

class TPathMap {
 public:
  TPathMap() = default;
  virtual ~TPathMap() = default;

  // Grid size from the map header; empties the grid.
  void SetGridSize(uint32_t Width, uint32_t Height);
  // -1 outside the grid or where the last search found that a step may not
  // enter, else 4, or 6 for an odd (diagonal) Dir.
  int32_t MoveCost(int32_t X, int32_t Y, int32_t Dir) const;
  // The grid cell (x, y) of the last search; nullptr outside or when empty.
  const TPathCell* GridCell(int32_t X, int32_t Y) const;

  TPath Path;      // start (index 0) to target (index = its Distance)
  TPath WalkPath;  // the thinned route without the start cell
  uint8_t Searching = 0;
  uint8_t Building = 0;
  TPathMapArray Grid;
  uint32_t GridHeight = 0;
  uint32_t GridWidth = 0;
  TRect ClientRect{};
  uint8_t Running = 0;  // cleared: a running search stops
  // Where walkability comes from; nullptr: the play scene (PlayScene).
  IPathWalkable* Walkable = nullptr;

 protected:
  void WaveSearch(int32_t FromX, int32_t FromY, int32_t ToX, int32_t ToY, TPathMapArray& G);
  void BuildPath(int32_t ToX, int32_t ToY);
  virtual void ThinPath() = 0;

 private:
  bool InGrid(int32_t X, int32_t Y) const {
    return X >= 0 && Y >= 0 && static_cast<uint32_t>(X) < GridWidth && static_cast<uint32_t>(Y) < GridHeight;
  }
  size_t GridIndex(int32_t X, int32_t Y) const {
    return static_cast<size_t>(X + 1) * (GridHeight + 2) + static_cast<size_t>(Y + 1);
  }
  std::vector<uint8_t> walk_;
  TWave waveA_, waveB_;

 protected:
  TPathMapArray reuse_;  // storage kept for the next search's grid
};

class TTarselMap final : public TPathMap {
 public:
  TTarselMap();

  // SearchPath on this finder.
  void FindPath(int32_t FromX, int32_t FromY, int32_t ToX, int32_t ToY);
  // A new search from (FromX, FromY) to (ToX, ToY): Path and WalkPath are
  // empty afterwards when the target cannot be reached, lies outside the map
  // or there is no map.
  void SearchPath(int32_t FromX, int32_t FromY, int32_t ToX, int32_t ToY);
  // Forgets the route, the target and the walking step state.
  void ResetPath();

  int32_t SearchCount = 0;
  int32_t WalkTargetX = -1;
  int32_t WalkTargetY = -1;
  int32_t NextStep = 0;
  uint8_t Quiet = 0;
  int32_t StrideValue = 0;  // 100 and above: 3-cell strides
  // The walking timer's step state: last stepped cell, step time, stuck count.
  int32_t LastStepX = -1;
  int32_t LastStepY = -1;
  uint32_t StepTick = 0;
  int32_t StuckCount = 0;

 protected:
  void ThinPath() override;
};

// The direction from A to B that the thinnings compare.
int StepDirection(const TPathPoint& A, const TPathPoint& B);

extern std::unique_ptr<TTarselMap> PathFinder;
