/*
 * Answers overlap, containment and distance queries by running fixed face and edge tables over two
 * corner arrays or a corner array and a point. Outward face normals, oriented by the centroid,
 * serve all three: as candidate separating axes, as half-space tests and as projection directions.
 * The distance query tries containment first, because the distance to each face is unsigned and
 * cannot tell inside from outside.
 */
#include "xna/convex_hull.h"

#include <algorithm>
#include <limits>

namespace xna::detail {

namespace {

// Each row walks round its face, so neighbouring entries (and the last with the first) share an
// edge, as faceDistanceSquared needs. The turning sense differs between rows, so outwardNormal
// fixes the sign itself.
constexpr int kFaces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 3, 7, 4}, {1, 2, 6, 5}, {0, 1, 5, 4}, {3, 2, 6, 7}};
constexpr int kEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                               {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};

Vector3 centroid(const Corners& c) {
  Vector3 sum;
  for (const Vector3& p : c) sum += p;
  return sum / 8.0f;
}

// The outward normal of a face (not normalised), or zero for a face that has collapsed.
Vector3 outwardNormal(const Corners& c, const int* face, Vector3 centre) {
  Vector3 n = Vector3::Cross(c[face[1]] - c[face[0]], c[face[3]] - c[face[0]]);
  // If the edges at the first corner are parallel or one has zero length, the second corner may
  // still span the face, as when corners 0 and 3 coincide.
  if (n.LengthSquared() == 0.0f) n = Vector3::Cross(c[face[2]] - c[face[1]], c[face[0]] - c[face[1]]);
  if (Vector3::Dot(n, c[face[0]] - centre) < 0.0f) n = -n;
  return n;
}

bool separates(Vector3 axis, const Corners& a, const Corners& b) {
  if (axis.LengthSquared() == 0.0f) return false;
  float minA = std::numeric_limits<float>::infinity(), maxA = -minA, minB = minA, maxB = -minA;
  for (const Vector3& p : a) {
    float d = Vector3::Dot(axis, p);
    minA = std::min(minA, d);
    maxA = std::max(maxA, d);
  }
  for (const Vector3& p : b) {
    float d = Vector3::Dot(axis, p);
    minB = std::min(minB, d);
    maxB = std::max(maxB, d);
  }
  // Strict comparisons keep touching volumes together: [0, 1] and [1, 2] do not separate.
  return maxA < minB || maxB < minA;
}

float segmentDistanceSquared(Vector3 p, Vector3 a, Vector3 b) {
  Vector3 ab = b - a;
  float len2 = ab.LengthSquared();
  // Clamping keeps the nearest point on the segment: for a = (0,0,0), b = (4,0,0), p = (6,3,0), t
  // = 24/16 becomes 1 and the result is 4 + 9 = 13. A zero-length edge measures to a.
  float t = len2 > 0.0f ? std::clamp(Vector3::Dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  return Vector3::DistanceSquared(p, a + ab * t);
}

float faceDistanceSquared(const Corners& c, const int* face, Vector3 p, Vector3 centre) {
  Vector3 n = outwardNormal(c, face, centre);
  float len = n.Length();
  if (len > 0.0f) {
    n /= len;
    float h = Vector3::Dot(n, p - c[face[0]]);
    Vector3 q = p - n * h;
    bool allPos = true, allNeg = true;
    for (int i = 0; i < 4; ++i) {
      Vector3 v = c[face[i]], w = c[face[(i + 1) % 4]];
      // The sign tells which side of the edge q lies on. Either turning sense is accepted, and a
      // collapsed edge gives 0, which rules out neither.
      float s = Vector3::Dot(n, Vector3::Cross(w - v, q - v));
      allPos = allPos && s >= 0.0f;
      allNeg = allNeg && s <= 0.0f;
    }
    if (allPos || allNeg) return h * h;
  }
  float best = std::numeric_limits<float>::infinity();
  for (int i = 0; i < 4; ++i) best = std::min(best, segmentDistanceSquared(p, c[face[i]], c[face[(i + 1) % 4]]));
  return best;
}

}  // namespace

bool hullsOverlap(const Corners& a, const Corners& b) {
  Vector3 ca = centroid(a), cb = centroid(b);
  for (const auto& f : kFaces) {
    if (separates(outwardNormal(a, f, ca), a, b)) return false;
    if (separates(outwardNormal(b, f, cb), a, b)) return false;
  }
  // Two volumes can be apart edge to edge with no face normal showing it, so each pair of edge
  // directions is tried too.
  for (const auto& ea : kEdges) {
    Vector3 da = a[ea[1]] - a[ea[0]];
    for (const auto& eb : kEdges) {
      Vector3 db = b[eb[1]] - b[eb[0]];
      Vector3 axis = Vector3::Cross(da, db);
      // Nearly parallel edges give no direction worth testing (the face normals cover them).
      if (axis.LengthSquared() <= 1e-10f * da.LengthSquared() * db.LengthSquared()) continue;
      if (separates(axis, a, b)) return false;
    }
  }
  return true;
}

bool hullContains(const Corners& hull, Vector3 point) {
  Vector3 centre = centroid(hull);
  for (const auto& f : kFaces) {
    Vector3 n = outwardNormal(hull, f, centre);
    if (Vector3::Dot(n, point - hull[f[0]]) > 0.0f) return false;
  }
  return true;
}

float hullDistanceSquared(const Corners& hull, Vector3 point) {
  if (hullContains(hull, point)) return 0.0f;
  Vector3 centre = centroid(hull);
  float best = std::numeric_limits<float>::infinity();
  for (const auto& f : kFaces) best = std::min(best, faceDistanceSquared(hull, f, point, centre));
  return best;
}

}  // namespace xna::detail
