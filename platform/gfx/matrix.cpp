/*
 * Builds the usual transforms for row vectors and combines or applies them, each function
 * returning a fresh value and changing no argument.
 */
#include "platform/gfx/matrix.h"

#include <cmath>

namespace plat::gfx {

Matrix Matrix::Identity() {
  Matrix r;
  for (int i = 0; i < 4; ++i) r.at(i, i) = 1.0f;
  return r;
}

Matrix Matrix::Translation(float x, float y, float z) {
  Matrix r = Identity();
  // With row vectors the offset belongs in the last row, where the point's w of 1 picks it up.
  r.at(3, 0) = x;
  r.at(3, 1) = y;
  r.at(3, 2) = z;
  return r;
}

Matrix Matrix::Scaling(float x, float y, float z) {
  Matrix r;
  r.at(0, 0) = x;
  r.at(1, 1) = y;
  r.at(2, 2) = z;
  r.at(3, 3) = 1.0f;
  return r;
}

Matrix Matrix::RotationZ(float radians) {
  Matrix r = Identity();
  float c = std::cos(radians), s = std::sin(radians);
  r.at(0, 0) = c;
  // Turning (1, 0) by a quarter circle reads row 0 and gives (0, 1).
  r.at(0, 1) = s;
  r.at(1, 0) = -s;
  r.at(1, 1) = c;
  return r;
}

Matrix Matrix::OrthoOffCenterLH(float l, float r, float b, float t, float zn, float zf) {
  Matrix o = Identity();
  o.at(0, 0) = 2.0f / (r - l);
  o.at(1, 1) = 2.0f / (t - b);
  o.at(2, 2) = 1.0f / (zf - zn);
  // For l = 0 and r = 800, x = 0 lands on -1 and x = 800 on 2 - 1 = 1. Depth instead runs from 0
  // at zn to 1 at zf. Equal opposite bounds would divide by zero.
  o.at(3, 0) = (l + r) / (l - r);
  o.at(3, 1) = (t + b) / (b - t);
  o.at(3, 2) = zn / (zn - zf);
  return o;
}

Matrix operator*(const Matrix& a, const Matrix& b) {
  Matrix r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += a.at(i, k) * b.at(k, j);
      r.at(i, j) = sum;
    }
  return r;
}

std::array<float, 4> TransformPoint(const Matrix& m, float x, float y, float z) {
  std::array<float, 4> in{x, y, z, 1.0f}, out{};
  for (int j = 0; j < 4; ++j)
    for (int k = 0; k < 4; ++k) out[j] += in[k] * m.at(k, j);
  return out;
}

}  // namespace plat::gfx
