#pragma once

#include <cstdint>

// Map cells have integer coordinates, x to the right and y downward.
// Directions 0..7 run clockwise from up: 0 up, 1 up-right, 2 right,
// 3 down-right, 4 down, 5 down-left, 6 left, 7 up-left.
using TDirection = uint8_t;

// Chebyshev distance: Max(|X1 - X2|, |Y1 - Y2|).
int CellDistance(int X1, int Y1, int X2, int Y2);

// Moves (X, Y) one, two or three cells in Dir; other Dir values leave them.
void GetNextPos(uint8_t Dir, int& X, int& Y);
void GetNextPos2(uint8_t Dir, int& X, int& Y);
void GetNextPos3(uint8_t Dir, int& X, int& Y);

// (FX, FY) := the cell one step ahead of (X, Y) in Dir.
void GetFrontPos(int X, int Y, uint8_t Dir, int& FX, int& FY);
// (BX, BY) := the cell one, two or three steps behind (X, Y) against Dir.
void GetBackPos(int X, int Y, uint8_t Dir, int& BX, int& BY);
void GetBackPos2(int X, int Y, uint8_t Dir, int& BX, int& BY);
void GetBackPos3(int X, int Y, uint8_t Dir, int& BX, int& BY);

// Direction from one cell to another by the signs of dx and dy, where a line
// within one cell of vertical (or horizontal) over more than two cells counts
// as vertical (horizontal). The same cell gives 4.
uint8_t GetDirection(int FromX, int FromY, int ToX, int ToY);
// With (X, Y) a target's cell and (TX, TY) the attacker's: (TX, TY) := the
// cell two steps from the target toward the attacker.
void GetPosTowards2(int X, int Y, int& TX, int& TY);
// Eight directions by slope: vertical beyond 2.5 : 1, horizontal below 1 : 3.
uint8_t GetDirectionByAngle(int FromX, int FromY, int ToX, int ToY);
// Sixteen directions by slope: 0 up, 4 right, 8 down, 12 left.
uint8_t GetDirection16(int FromX, int FromY, int ToX, int ToY);

// 0 <-> 4, 1 <-> 5, 2 <-> 6, 3 <-> 7; any other value gives 0.
uint8_t ReverseDirection(int Dir);
// Dir - 1, 7 for 0.
int TurnLeft(int Dir);
// Dir + 1, 0 for 7.
int TurnRight(int Dir);
