#pragma once

#include <array>

namespace plat::gfx {

// A 4 x 4 matrix for row vectors (v' = v * M), rows stored one after another.
struct Matrix {
  std::array<float, 16> m{};

  float& at(int row, int col) { return m[row * 4 + col]; }
  float at(int row, int col) const { return m[row * 4 + col]; }

  static Matrix Identity();
  static Matrix Translation(float x, float y, float z);
  static Matrix Scaling(float x, float y, float z);
  static Matrix RotationZ(float radians);
  // Left-handed orthographic projection of the box l..r, b..t, zn..zf.
  static Matrix OrthoOffCenterLH(float l, float r, float b, float t, float zn, float zf);
};

// a then b: v * (a * b) = (v * a) * b.
Matrix operator*(const Matrix& a, const Matrix& b);

// Transforms the point (x, y, z, 1).
std::array<float, 4> TransformPoint(const Matrix& m, float x, float y, float z);

}  // namespace plat::gfx
