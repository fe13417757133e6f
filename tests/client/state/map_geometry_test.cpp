/*
 * Checks the map's cell arithmetic on plain coordinates: distances, steps in a direction, and the
 * direction from one cell to another. Eight-way directions count clockwise from 0 for up, with y
 * growing downward, so 2 is right and 4 is down; the sixteen-way form goes round the same way in
 * half steps. The band tests put points on or close to the limits, so a moved limit or a changed
 * comparison shows up as a wrong direction.
 */
#include "client/state/map_geometry.h"

#include <gtest/gtest.h>

TEST(MapGeometry, CellDistanceIsTheLargerAxis) {
  EXPECT_EQ(CellDistance(0, 0, 3, -5), 5);
  EXPECT_EQ(CellDistance(4, 4, -3, 2), 7);
  EXPECT_EQ(CellDistance(1, 1, 1, 1), 0);
}

TEST(MapGeometry, StepsForwardAndBackPerDirection) {
  const int dx[8] = {0, 1, 1, 1, 0, -1, -1, -1};
  const int dy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
  // The GetNextPos family changes x and y in place, so the start cell is set again before each
  // call.
  for (uint8_t d = 0; d < 8; ++d) {
    int x = 10, y = 20;
    GetNextPos(d, x, y);
    EXPECT_EQ(x, 10 + dx[d]);
    EXPECT_EQ(y, 20 + dy[d]);
    x = 10, y = 20;
    GetNextPos2(d, x, y);
    EXPECT_EQ(x, 10 + 2 * dx[d]);
    EXPECT_EQ(y, 20 + 2 * dy[d]);
    x = 10, y = 20;
    GetNextPos3(d, x, y);
    EXPECT_EQ(x, 10 + 3 * dx[d]);
    EXPECT_EQ(y, 20 + 3 * dy[d]);
    int fx, fy, bx, by, bx2, by2, bx3, by3;
    GetFrontPos(10, 20, d, fx, fy);
    GetBackPos(10, 20, d, bx, by);
    GetBackPos2(10, 20, d, bx2, by2);
    GetBackPos3(10, 20, d, bx3, by3);
    EXPECT_EQ(fx, 10 + dx[d]);
    EXPECT_EQ(fy, 20 + dy[d]);
    EXPECT_EQ(bx, 10 - dx[d]);
    EXPECT_EQ(by, 20 - dy[d]);
    EXPECT_EQ(bx2, 10 - 2 * dx[d]);
    EXPECT_EQ(by2, 20 - 2 * dy[d]);
    EXPECT_EQ(bx3, 10 - 3 * dx[d]);
    EXPECT_EQ(by3, 20 - 3 * dy[d]);
  }
  // fx and fy start at -1 to prove that an unknown direction still writes the start cell to the
  // outputs.
  int x = 10, y = 20, fx = -1, fy = -1;
  GetNextPos(8, x, y);
  GetNextPos3(255, x, y);
  GetFrontPos(10, 20, 8, fx, fy);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 20);
  EXPECT_EQ(fx, 10);
  EXPECT_EQ(fy, 20);
}

TEST(MapGeometry, DirectionWithToleranceBands) {
  struct Case {
    int fx, fy, tx, ty, dir;
  } cases[] = {
      {10, 10, 11, 20, 4},  // nearly vertical over more than two cells
      {10, 10, 9, 5, 0},
      {10, 10, 12, 13, 3},  // two cells off the vertical: diagonal
      {10, 10, 11, 12, 3},  // only two cells down: diagonal
      {10, 10, 20, 9, 2},   // nearly horizontal
      {10, 10, 20, 11, 2},
      {10, 10, 5, 11, 6},
      {10, 10, 20, 12, 3},
      {10, 10, 11, 9, 1},
      {10, 10, 9, 11, 5},
      {10, 10, 9, 9, 7},
      {10, 10, 10, 10, 4},  // the same cell
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetDirection(c.fx, c.fy, c.tx, c.ty), c.dir)
        << c.fx << "," << c.fy << " -> " << c.tx << "," << c.ty;
  }
}

TEST(MapGeometry, PositionTwoCellsFromTheTargetTowardTheAttacker) {
  // tx and ty go in as the target and come back two cells nearer the first point; 14,6 moves by -2
  // and +2 to 12,8.
  int tx = 14, ty = 10;
  GetPosTowards2(10, 10, tx, ty);
  EXPECT_EQ(tx, 12);
  EXPECT_EQ(ty, 10);
  tx = 14, ty = 6;
  GetPosTowards2(10, 10, tx, ty);
  EXPECT_EQ(tx, 12);
  EXPECT_EQ(ty, 8);
}

TEST(MapGeometry, DirectionByAngleBands) {
  struct Case {
    int tx, ty, dir;
  } cases[] = {
      {0, -3, 0}, {0, 0, 4},  {0, 3, 4},   {-3, 0, 6}, {3, 0, 2},
      {2, 5, 3},  // exactly 2.5 : 1 is still diagonal
      {2, 6, 4},  {6, 2, 3},  // exactly 1 : 3 is still diagonal
      {7, 2, 2},  {2, -5, 1}, {2, -6, 0},  {-2, 5, 5}, {-2, -5, 7}, {-7, 2, 6},
  };
  // The limits differ by axis: 2,6 is already straight down, while 6,2 with the same ratio is
  // still diagonal.
  for (const Case& c : cases) {
    EXPECT_EQ(GetDirectionByAngle(0, 0, c.tx, c.ty), c.dir) << c.tx << "," << c.ty;
    // Only the differences count, so moving both points by 100,50 must change nothing.
    EXPECT_EQ(GetDirectionByAngle(100, 50, 100 + c.tx, 50 + c.ty), c.dir);
  }
}

TEST(MapGeometry, SixteenDirectionsPerQuadrantBand) {
  // With |dx| = 4 the limits are b <= 1, <= 2.1, <= 5.6, <= 16, beyond.
  const int b[5] = {1, 2, 5, 16, 17};
  // Each row goes from horizontal to vertical. The last one ends in 0, not 16, because the
  // numbering wraps at up.
  const int up_right[5] = {4, 3, 2, 1, 0};
  const int down_right[5] = {4, 5, 6, 7, 8};
  const int down_left[5] = {12, 11, 10, 9, 8};
  const int up_left[5] = {12, 13, 14, 15, 0};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(GetDirection16(0, 0, 4, -b[i]), up_right[i]) << b[i];
    EXPECT_EQ(GetDirection16(0, 0, 4, b[i]), down_right[i]) << b[i];
    EXPECT_EQ(GetDirection16(0, 0, -4, b[i]), down_left[i]) << b[i];
    EXPECT_EQ(GetDirection16(0, 0, -4, -b[i]), up_left[i]) << b[i];
  }
  // The same cell counts as down, which is 8 here and 4 in the eight-way functions.
  EXPECT_EQ(GetDirection16(5, 5, 5, 5), 8);
  EXPECT_EQ(GetDirection16(5, 5, 5, 1), 0);
  EXPECT_EQ(GetDirection16(5, 5, 9, 5), 4);
  EXPECT_EQ(GetDirection16(5, 5, 1, 5), 12);
}

TEST(MapGeometry, ReverseAndTurns) {
  const int reversed[8] = {4, 5, 6, 7, 0, 1, 2, 3};
  for (int d = 0; d < 8; ++d) {
    EXPECT_EQ(ReverseDirection(d), reversed[d]);
    EXPECT_EQ(TurnLeft(d), (d + 7) % 8);
    EXPECT_EQ(TurnRight(d), (d + 1) % 8);
  }
  // A bad direction gives 0 and is not wrapped; 9 taken as 1 would have given 5.
  EXPECT_EQ(ReverseDirection(9), 0);
  EXPECT_EQ(ReverseDirection(-1), 0);
}
