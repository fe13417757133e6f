/*
 * Does the grid arithmetic of the map: stepping from a cell in a direction and finding the
 * direction from one cell to another. The eight directions run clockwise from 0 for up, with y
 * growing downwards, so 2 is right, 4 down and 6 left; GetDirection16 divides the same circle into
 * sixteen. Walking and GetDirection share one step table, so a direction found there leads the way
 * it was measured.
 */
#include "client/state/map_geometry.h"

#include <cstdlib>

namespace {

const int kStepX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
const int kStepY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

void Step(uint8_t dir, int cells, int& x, int& y) {
  // A direction above 7 moves nothing, so the front and back functions then return the starting
  // cell.
  if (dir > 7) return;
  x += kStepX[dir] * cells;
  y += kStepY[dir] * cells;
}

int Sign(int v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// The direction of a step (sx, sy), each -1, 0 or +1; (0, 0) gives 4.
uint8_t DirectionOfStep(int sx, int sy) {
  for (uint8_t d = 0; d < 8; ++d) {
    if (kStepX[d] == sx && kStepY[d] == sy) return d;
  }
  return 4;
}

}  // namespace

int CellDistance(int X1, int Y1, int X2, int Y2) {
  const int dx = std::abs(X1 - X2);
  const int dy = std::abs(Y1 - Y2);
  // A diagonal step counts as one, so (0, 0) to (3, 5) is 5 cells.
  return dx > dy ? dx : dy;
}

void GetNextPos(uint8_t Dir, int& X, int& Y) { Step(Dir, 1, X, Y); }
void GetNextPos2(uint8_t Dir, int& X, int& Y) { Step(Dir, 2, X, Y); }
void GetNextPos3(uint8_t Dir, int& X, int& Y) { Step(Dir, 3, X, Y); }

void GetFrontPos(int X, int Y, uint8_t Dir, int& FX, int& FY) {
  FX = X;
  FY = Y;
  Step(Dir, 1, FX, FY);
}

void GetBackPos(int X, int Y, uint8_t Dir, int& BX, int& BY) {
  BX = X;
  BY = Y;
  Step(Dir, -1, BX, BY);
}

void GetBackPos2(int X, int Y, uint8_t Dir, int& BX, int& BY) {
  BX = X;
  BY = Y;
  Step(Dir, -2, BX, BY);
}

void GetBackPos3(int X, int Y, uint8_t Dir, int& BX, int& BY) {
  BX = X;
  BY = Y;
  Step(Dir, -3, BX, BY);
}

uint8_t GetDirection(int FromX, int FromY, int ToX, int ToY) {
  int sx = Sign(ToX - FromX);
  int sy = Sign(ToY - FromY);
  // Treats a long, nearly vertical line as vertical: from (10, 10) to (11, 14) the result is 4,
  // not the diagonal 3.
  if (std::abs(FromY - ToY) > 2 && FromX >= ToX - 1 && FromX <= ToX + 1) sx = 0;
  if (std::abs(FromX - ToX) > 2 && FromY >= ToY - 1 && FromY <= ToY + 1) sy = 0;
  return DirectionOfStep(sx, sy);
}

void GetPosTowards2(int X, int Y, int& TX, int& TY) {
  // Must come before TX and TY are overwritten, since they bring the target in and carry the
  // result out.
  const uint8_t dir = GetDirection(X, Y, TX, TY);
  TX = X;
  TY = Y;
  GetNextPos2(dir, TX, TY);
}

uint8_t GetDirectionByAngle(int FromX, int FromY, int ToX, int ToY) {
  const double dx = static_cast<double>(ToX) - FromX;
  const double dy = static_cast<double>(ToY) - FromY;
  if (dx == 0) return dy < 0 ? 0 : 4;
  if (dy == 0) return dx < 0 ? 6 : 2;
  const double a = dx < 0 ? -dx : dx;
  const double b = dy < 0 ? -dy : dy;
  // With a = 4, b above 10 is vertical, b = 1 is horizontal and 2..10 is diagonal.
  if (b > 2.5 * a) return dy < 0 ? 0 : 4;
  if (b < a / 3) return dx < 0 ? 6 : 2;
  if (dx > 0) return dy < 0 ? 1 : 3;
  return dy < 0 ? 7 : 5;
}

uint8_t GetDirection16(int FromX, int FromY, int ToX, int ToY) {
  const double dx = static_cast<double>(ToX) - FromX;
  const double dy = static_cast<double>(ToY) - FromY;
  // The same cell counts as down, 8 here like 4 in the eight-way functions.
  if (dx == 0) return dy >= 0 ? 8 : 0;
  if (dy == 0) return dx >= 0 ? 4 : 12;
  const double a = dx < 0 ? -dx : dx;
  const double b = dy < 0 ? -dy : dy;
  // Steps away from the horizontal: 0 within a/4, then a/1.9, 1.4a, 4a, beyond.
  int band = 4;
  if (b <= a / 4) band = 0;
  else if (b <= a / 1.9) band = 1;
  else if (b <= 1.4 * a) band = 2;
  else if (b <= 4 * a) band = 3;
  // For dx = 10, dy = -5, b lies between 2.5 and 5.26, so band is 1 and the result 3.
  if (dx > 0 && dy < 0) return static_cast<uint8_t>((4 - band) % 16);  // up-right: 4..0
  if (dx > 0) return static_cast<uint8_t>(4 + band);                   // down-right: 4..8
  if (dy > 0) return static_cast<uint8_t>(12 - band);                  // down-left: 12..8
  return static_cast<uint8_t>((12 + band) % 16);                        // up-left: 12..16=0
}

uint8_t ReverseDirection(int Dir) {
  if (Dir < 0 || Dir > 7) return 0;
  return static_cast<uint8_t>((Dir + 4) % 8);
}

// Dir must be 0..7, as only the end of the range wraps and other values just shift by one.
int TurnLeft(int Dir) { return Dir == 0 ? 7 : Dir - 1; }
int TurnRight(int Dir) { return Dir == 7 ? 0 : Dir + 1; }
