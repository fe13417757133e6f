/*
 * Checks the route search of TTarselMap on small drawn grids. FindPath gets the free cells from an
 * IPathWalkable, spreads out from the start until the target is reached, and leaves the route
 * twice: cell by cell in Path and thinned into strides in WalkPath. Single cases pin down costs,
 * strides, failures and resetting. A plain reference search then has to agree with it on random
 * grids, down to the choice between equally cheap routes.
 */
#include "client/world/path_finder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A hand-drawn grid: '#' blocked, anything else free; row y is line y.
struct DrawnGrid final : IPathWalkable {
  explicit DrawnGrid(std::vector<std::string> rows) : rows(std::move(rows)) {}
  int32_t Width() const { return static_cast<int32_t>(rows[0].size()); }
  int32_t Height() const { return static_cast<int32_t>(rows.size()); }
  // There is no bounds check, so x and y must lie inside the grid.
  bool Free(int x, int y) const { return rows[static_cast<size_t>(y)][static_cast<size_t>(x)] != '#'; }
  void FillWalkable(std::vector<uint8_t>& walkable, int32_t width, int32_t height) override {
    walkable.assign(static_cast<size_t>(width) * height, 0);
    // The cells go column by column, with (x, y) at x * height + y. In a grid of height 30, cell
    // (2, 5) is entry 65.
    for (int x = 0; x < width; ++x)
      for (int y = 0; y < height; ++y) walkable[static_cast<size_t>(x) * height + y] = Free(x, y);
  }
  std::vector<std::string> rows;
};

class PathFinderTest : public ::testing::Test {
 protected:
  // The finder keeps only a pointer, so the grid must outlive the searches. The size has to be set
  // as well: without it FindPath gives no route.
  void Use(DrawnGrid& grid) {
    finder.Walkable = &grid;
    finder.SetGridSize(static_cast<uint32_t>(grid.Width()), static_cast<uint32_t>(grid.Height()));
  }
  // Every step of Path goes to a neighbouring free cell.
  void ExpectConnected(const DrawnGrid& grid) {
    for (size_t i = 1; i < finder.Path.size(); ++i) {
      const TPathPoint a = finder.Path[i - 1], b = finder.Path[i];
      EXPECT_LE(std::abs(a.X - b.X), 1);
      EXPECT_LE(std::abs(a.Y - b.Y), 1);
      EXPECT_FALSE(a == b);
      EXPECT_TRUE(grid.Free(b.X, b.Y)) << b.X << "," << b.Y;
    }
  }
  TTarselMap finder;
};

DrawnGrid OpenGrid(int width, int height) { return DrawnGrid(std::vector<std::string>(height, std::string(width, '.'))); }

TEST_F(PathFinderTest, AStraightRouteThinsIntoTwoOrThreeCellStrides) {
  DrawnGrid grid = OpenGrid(30, 20);
  Use(grid);
  finder.FindPath(10, 10, 17, 10);
  ASSERT_EQ(finder.Path.size(), 8u);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(finder.Path[i], (TPathPoint{10 + i, 10}));
  // WalkPath leaves out the start and takes every second cell; the target is added as a last,
  // shorter stride from 16 to 17.
  EXPECT_EQ(finder.WalkPath, (TPath{{12, 10}, {14, 10}, {16, 10}, {17, 10}}));
  EXPECT_EQ(finder.Running, 0);
  EXPECT_FALSE(finder.Grid.empty());  // kept after a found route

  finder.StrideValue = 120;
  finder.FindPath(10, 10, 17, 10);
  // With this StrideValue the strides are three cells long: 13, 16, then the single cell left to
  // 17.
  EXPECT_EQ(finder.WalkPath, (TPath{{13, 10}, {16, 10}, {17, 10}}));
  EXPECT_EQ(finder.SearchCount, 2);
}

TEST_F(PathFinderTest, DiagonalStepsAreTakenWhereTheyAreCheaper) {
  DrawnGrid grid = OpenGrid(10, 10);
  Use(grid);
  // A diagonal step costs 6 and a straight one 4, as in the reference search below. Three
  // diagonals cost 18 against 24 for six straight steps.
  finder.FindPath(1, 1, 4, 4);
  EXPECT_EQ(finder.Path, (TPath{{1, 1}, {2, 2}, {3, 3}, {4, 4}}));
  finder.FindPath(1, 1, 1, 5);
  // Four straight steps cost 16. Leaving the column and coming back takes two diagonals and two
  // straight steps, 20 in all.
  EXPECT_EQ(finder.Path, (TPath{{1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}}));
}

TEST_F(PathFinderTest, StartOnTheTargetGivesOnePointAndNoWalk) {
  DrawnGrid grid = OpenGrid(5, 5);
  Use(grid);
  finder.FindPath(2, 2, 2, 2);
  EXPECT_EQ(finder.Path, (TPath{{2, 2}}));
  EXPECT_TRUE(finder.WalkPath.empty());
}

TEST_F(PathFinderTest, TheRouteGoesAroundAWall) {
  DrawnGrid grid({
      "..........",
      ".....#....",
      ".....#....",
      ".....#....",
      ".....#....",
      "..........",
  });
  Use(grid);
  finder.FindPath(3, 2, 8, 2);
  ASSERT_FALSE(finder.Path.empty());
  EXPECT_EQ(finder.Path.front(), (TPathPoint{3, 2}));
  EXPECT_EQ(finder.Path.back(), (TPathPoint{8, 2}));
  // The target is five columns away, so five steps are the least possible. Row 0 is reached by two
  // diagonals just as the route gets to the wall's column; row 5 is three rows down and would need
  // a longer way.
  ASSERT_EQ(finder.Path.size(), 6u);  // five steps, over the wall's top end
  EXPECT_EQ(finder.Path[2], (TPathPoint{5, 0}));
  ExpectConnected(grid);
  EXPECT_EQ(finder.WalkPath.back(), (TPathPoint{8, 2}));
}

TEST_F(PathFinderTest, UnreachableTargetsGiveNoRoute) {
  DrawnGrid grid({
      "........",
      "..###...",
      "..#.#.#.",
      "..###...",
      "........",
  });
  Use(grid);
  const struct {
    const char* what;
    int fx, fy, tx, ty;
  } cases[] = {
      {"walled in", 0, 0, 3, 2},
      {"blocked target", 0, 0, 6, 2},
      {"target left of the map", 0, 0, -1, 2},
      {"target below the map", 0, 0, 3, 5},
      {"start outside", -3, 0, 1, 1},
      {"start far outside", 100000, 100000, 1, 1},
  };
  // One finder serves all the cases, so each failure must also clear what the search before it
  // left. Unlike a found route, a failed one does not keep the Grid.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    finder.FindPath(c.fx, c.fy, c.tx, c.ty);
    EXPECT_TRUE(finder.Path.empty());
    EXPECT_TRUE(finder.WalkPath.empty());
    EXPECT_TRUE(finder.Grid.empty());
    EXPECT_EQ(finder.Running, 0);
    EXPECT_EQ(finder.Searching, 0);
  }
}

TEST_F(PathFinderTest, NoMapGivesNoRoute) {
  finder.FindPath(0, 0, 1, 1);  // grid 0 x 0
  EXPECT_TRUE(finder.Path.empty());
  DrawnGrid grid = OpenGrid(4, 4);
  finder.Walkable = &grid;  // a map without the grid size set
  finder.FindPath(0, 0, 1, 1);
  EXPECT_TRUE(finder.Path.empty());
}

TEST_F(PathFinderTest, ResetForgetsRouteTargetAndSteps) {
  DrawnGrid grid = OpenGrid(10, 10);
  Use(grid);
  finder.WalkTargetX = 5;
  finder.WalkTargetY = 6;
  finder.Quiet = 1;
  finder.NextStep = 3;
  finder.LastStepX = 4;
  // The search gives Path, WalkPath, Grid and SearchCount something to lose, so the checks after
  // ResetPath do not pass on start values alone.
  finder.FindPath(0, 0, 5, 6);
  finder.ResetPath();
  EXPECT_TRUE(finder.Path.empty());
  EXPECT_TRUE(finder.WalkPath.empty());
  EXPECT_TRUE(finder.Grid.empty());
  EXPECT_EQ(finder.WalkTargetX, -1);
  EXPECT_EQ(finder.WalkTargetY, -1);
  EXPECT_EQ(finder.SearchCount, 0);
  EXPECT_EQ(finder.NextStep, 0);
  EXPECT_EQ(finder.Quiet, 0);
  EXPECT_EQ(finder.LastStepX, -1);
}

// Directions run clockwise from 0 (up) to 7 (up and left), with y growing downwards. Two equal
// points give 4.
TEST(StepDirection, SignsWithNearlyStraightLines) {
  const struct {
    TPathPoint a, b;
    int dir;
  } cases[] = {
      {{5, 5}, {5, 4}, 0}, {{5, 5}, {6, 4}, 1}, {{5, 5}, {6, 5}, 2}, {{5, 5}, {6, 6}, 3},
      {{5, 5}, {5, 6}, 4}, {{5, 5}, {4, 6}, 5}, {{5, 5}, {4, 5}, 6}, {{5, 5}, {4, 4}, 7},
      {{5, 5}, {5, 5}, 4},
      {{5, 5}, {6, 9}, 4},   // |dy| > 2 and x within one: vertical
      {{5, 5}, {9, 4}, 2},   // |dx| > 2 and A.y = B.y + 1: horizontal
      {{5, 5}, {9, 6}, 3},   // A.y = B.y - 1 does not count
  };
  for (const auto& c : cases)
    EXPECT_EQ(StepDirection(c.a, c.b), c.dir) << c.a.X << "," << c.a.Y << " -> " << c.b.X << "," << c.b.Y;
}

TEST(Wave, ItemsAndTheEarliestDueTime) {
  TWave wave;
  wave.Reserve(2);
  // An item is a single 64 bit number: the upper half is free for one value, the lower half holds
  // the due time shifted left by 3 above a direction of 0 to 7. Here the lower half is 10 x 8 + 1
  // = 81.
  wave.Add(uint64_t{7} << 32 | (10 << 3 | 1), 10);
  wave.Add(uint64_t{9} << 32 | (8 << 3 | 2), 8);
  EXPECT_EQ(wave.MinDue, 8);
  ASSERT_EQ(wave.Count, 2u);
  EXPECT_EQ(wave.Items[1] >> 32, 9u);
  wave.Clear();
  EXPECT_EQ(wave.Count, 0u);
  // The largest value means nothing is waiting, so the first Add after a Clear sets MinDue.
  EXPECT_EQ(wave.MinDue, INT32_MAX);
}

// The search written out plainly, item by item, as a reference for routes
// and their ties: two lists of {x, y, cost, dir}, every item carried until
// it is due, its cell set by the first due item.
std::vector<TPathPoint> ReferenceRoute(const DrawnGrid& grid, TPathPoint from, TPathPoint to,
                                       std::vector<int>& dist, std::vector<int>& dirs) {
  // Even directions are straight and odd ones diagonal, which the cost choice by d & 1 relies on.
  constexpr int dx[8] = {0, 1, 1, 1, 0, -1, -1, -1};
  constexpr int dy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
  struct Item {
    int x, y, cost, dir;
  };
  const int w = grid.Width(), h = grid.Height();
  // dist counts steps, not cost, and -1 marks a cell not yet reached, so it also serves as the
  // visited mark.
  dist.assign(static_cast<size_t>(w * h), -1);
  dirs.assign(static_cast<size_t>(w * h), 0);
  auto at = [h](int x, int y) { return static_cast<size_t>(x * h + y); };
  std::vector<Item> a, b;
  int minA = INT32_MAX, minB = INT32_MAX;
  auto add = [&](int x, int y, int cost, int dir) {
    b.push_back({x, y, cost, dir});
    minB = std::min(minB, cost);
  };
  auto expand = [&](int x, int y) {
    for (int d = 0; d < 8; ++d) {
      const int nx = x + dx[d], ny = y + dy[d];
      // A cell that is waiting but not yet set can be added again from another neighbour; the
      // later item is dropped when it comes due.
      if (nx < 0 || ny < 0 || nx >= w || ny >= h || !grid.Free(nx, ny) || dist[at(nx, ny)] >= 0) continue;
      add(nx, ny, d & 1 ? 6 : 4, d);
    }
  };
  dist[at(from.X, from.Y)] = 0;
  expand(from.X, from.Y);
  bool found = from == to;
  while (!found) {
    std::swap(a, b);
    minA = minB;
    b.clear();
    minB = INT32_MAX;
    if (a.empty()) break;
    for (const Item& it : a) {
      // Time jumps to the earliest due item. After the start the straight items wait 4 and the
      // diagonal ones 6, so minA is 4: the straight ones are due now and the diagonal ones are
      // carried on with 2.
      const int cost = it.cost - minA;
      if (cost > 0) {
        add(it.x, it.y, cost, it.dir);
        continue;
      }
      // The first due item in list order has taken this cell, and that order decides between
      // equally cheap routes. Changing the order of adding or carrying items would change the
      // ties.
      if (dist[at(it.x, it.y)] >= 0) continue;
      // The cell one step back was set before this item was added, so its dist is valid here.
      dist[at(it.x, it.y)] = dist[at(it.x - dx[it.dir], it.y - dy[it.dir])] + 1;
      dirs[at(it.x, it.y)] = it.dir;
      if (it.x == to.X && it.y == to.Y) {
        // The rest of the round is dropped, so cells due at the same time but later in the list
        // stay at -1.
        found = true;
        break;
      }
      expand(it.x, it.y);
    }
  }
  if (dist[at(to.X, to.Y)] < 0) return {};
  std::vector<TPathPoint> path(static_cast<size_t>(dist[at(to.X, to.Y)]) + 1);
  TPathPoint p = to;
  // Walks back from the target by the stored directions and fills the path from its end; the start
  // has dist 0 and ends the loop.
  while (dist[at(p.X, p.Y)] > 0) {
    path[static_cast<size_t>(dist[at(p.X, p.Y)])] = p;
    const int d = dirs[at(p.X, p.Y)];
    p.X -= dx[d];
    p.Y -= dy[d];
  }
  path[0] = p;
  return path;
}

TEST_F(PathFinderTest, RoutesAndTiesMatchTheItemByItemSearch) {
  // A fixed seed gives the same 40 grids on every run. The shift drops the low bits, which repeat
  // with a short period in this kind of generator.
  uint32_t r = 12345;
  auto next = [&r](uint32_t n) {
    r = r * 1664525 + 1013904223;
    return (r >> 8) % n;
  };
  for (int round = 0; round < 40; ++round) {
    std::vector<std::string> rows(30, std::string(40, '.'));
    for (auto& row : rows)
      for (char& c : row)
        if (next(100) < 25) c = '#';
    DrawnGrid grid(rows);
    const TPathPoint from{static_cast<int>(next(40)), static_cast<int>(next(30))};
    const TPathPoint to{static_cast<int>(next(40)), static_cast<int>(next(30))};
    // Start and target are freed in the grid's own copy of the rows, so a missing route can only
    // come from the walls between them.
    grid.rows[static_cast<size_t>(from.Y)][static_cast<size_t>(from.X)] = '.';
    grid.rows[static_cast<size_t>(to.Y)][static_cast<size_t>(to.X)] = '.';
    Use(grid);
    finder.FindPath(from.X, from.Y, to.X, to.Y);
    std::vector<int> dist, dirs;
    EXPECT_EQ(finder.Path, ReferenceRoute(grid, from, to, dist, dirs)) << "round " << round;
    // A failed search leaves no Grid to compare.
    if (finder.Path.empty()) continue;
    // Every cell reached before the target, with the same step into it.
    for (int x = 0; x < 40; ++x)
      for (int y = 0; y < 30; ++y) {
        const size_t at = static_cast<size_t>(x * 30 + y);
        const TPathCell* cell = finder.GridCell(x, y);
        ASSERT_NE(cell, nullptr);
        // A negative Distance and kPathBlocked both count as not reached and are compared as -1.
        const bool reached = cell->Distance >= 0 && cell->Distance != kPathBlocked;
        EXPECT_EQ(reached ? cell->Distance : -1, dist[at]) << round << ": " << x << "," << y;
        // The start has dist 0 and no step into it, so its Direction is not compared.
        if (dist[at] > 0) {
          EXPECT_EQ(cell->Direction, dirs[at]) << round << ": " << x << "," << y;
        }
      }
  }
}

}  // namespace
