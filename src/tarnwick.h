// The geometry core: point records, the transform interface and the great-circle
// resampler. Free of R and PROJ so that it can be read and tested on its own.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

// The subdivision's decisions compare rounded sums of products. A fused
// multiply-add rounds once where the written order rounds twice and can tip a
// comparison, so the same input would be split differently by another compiler
// or CPU. Contraction is switched off from here to the end of every translation
// unit that includes this header, so that the core is compiled without it
// wherever it is inlined. (GCC would contract across statements even under
// -std=c++11; clang contracts within an expression by default.)
#if defined(__clang__)
#pragma clang fp contract(off)
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off")
#endif

namespace tarnwick {

// One point: source position, its image in the target CRS, and whether that image
// is usable.
struct Vertex {
  double x;
  double y;
  double px;
  double py;
  bool ok;
};

// Projects single points into the target CRS. forward() writes both outputs on
// every call and returns true when both are finite.
class Transform {
 public:
  virtual bool forward(double x, double y, double& px, double& py) = 0;
  virtual ~Transform() {}
};

// NaN and the infinities fail; the largest double itself still counts as finite.
inline bool is_finite_value(double v) { return std::fabs(v) <= 1.7976931348623157e308; }

inline Vertex make_vertex(Transform& transform, double x, double y) {
  Vertex v;
  v.x = x;
  v.y = y;
  const bool success = transform.forward(x, y, v.px, v.py);
  // Checked again here: an implementation may claim success for a non-finite output.
  // A missing source coordinate is never usable, whatever its image: some
  // projections put NaN at the pole, which would split the segments on both sides
  // of every NA separator down to the depth limit.
  v.ok = success && is_finite_value(v.px) && is_finite_value(v.py) &&
         is_finite_value(x) && is_finite_value(y);
  return v;
}

// Brings a difference of longitudes into [-180, 180]. A half turn keeps the sign of
// d, so that 180 and -180 stay distinct directions.
inline double wrap_longitude(double d) {
  const double k = std::round(d / 360.0);  // halves away from zero
  double w = d - k * 360.0;
  if (std::fabs(w) == 180.0) w = std::copysign(180.0, d);
  return w;
}

constexpr double kDegToRad = 0.017453292519943295;
constexpr double kRadToDeg = 57.29577951308232;
constexpr double kEarthRadius = 6371008.8;            // metres, mean radius
constexpr double kCosLongPiece = 0.8660254037844387;  // cos(30 degrees), rounded up
// A midpoint direction this close to the axis has no longitude of its own.
constexpr double kUndefinedLongitude = 1e-14;
constexpr double kEvenLow = 0.2;   // the midpoint's foot must fall in the middle
constexpr double kEvenHigh = 0.8;  // 60 per cent of the chord

// Settings of one densification call and the subdivision itself.
struct Resampler {
  Transform* transform;  // not owned
  double tolerance_sq;
  int max_depth;
  double cos_tolerance;

  Resampler(Transform* transform_, double tolerance, int max_depth_)
      : transform(transform_),
        tolerance_sq(tolerance * tolerance),
        max_depth(max_depth_),
        // A non-positive or NaN tolerance never stops a piece on the sphere alone.
        cos_tolerance(tolerance > 0 ? std::cos(tolerance / kEarthRadius) : 1.0) {}

  // Appends the points inserted strictly between a and b to out, in order from a
  // to b and in a's longitude frame. Both orders of the ends subdivide the same
  // piece, so edge(b, a) gives the points of edge(a, b) reversed.
  void edge(const Vertex& a, const Vertex& b, std::vector<Vertex>& out) const {
    if (!a.ok || !b.ok) return;
    const bool reversed = a.x > b.x || (a.x == b.x && a.y > b.y);
    const Vertex& start = reversed ? b : a;
    Vertex far = reversed ? a : b;
    far.x = start.x + wrap_longitude(far.x - start.x);

    const std::size_t old_count = out.size();
    split(start, far, max_depth, out);
    if (!reversed || out.size() == old_count) return;

    std::reverse(out.begin() + old_count, out.end());
    // far.x is a's longitude brought next to b; move the points back to a's frame.
    const double shift = std::round((a.x - far.x) / 360.0) * 360.0;
    if (!(shift == 0.0)) {
      for (std::size_t i = old_count; i < out.size(); ++i) out[i].x += shift;
    }
  }

  // Appends the midpoints that the piece a-b needs, in order: the first half's,
  // the midpoint, the second half's.
  void split(const Vertex& a, const Vertex& b, int depth,
             std::vector<Vertex>& out) const {
    if (depth <= 0) return;  // depth used up
    Vertex m;
    if (!needs_split(a, b, m)) return;
    // The halves still to treat wait on the heap rather than in nested calls: a
    // degenerate piece (ends a few ulps apart, whose midpoint rounds onto an end)
    // is split again at every level, as deep as the depth allows, which would
    // overflow the C stack. after_point: the piece's first end is a midpoint, to
    // be appended just before the piece itself is treated.
    struct Piece {
      Vertex a;
      Vertex b;
      int depth;
      bool after_point;
    };
    std::vector<Piece> pending;
    pending.push_back(Piece{m, b, depth - 1, true});
    pending.push_back(Piece{a, m, depth - 1, false});
    while (!pending.empty()) {
      const Piece piece = pending.back();
      pending.pop_back();
      if (piece.after_point) out.push_back(piece.a);
      if (piece.depth <= 0) continue;
      Vertex mid;
      if (!needs_split(piece.a, piece.b, mid)) continue;
      // The second half goes first, so that the first half is treated before it.
      pending.push_back(Piece{mid, piece.b, piece.depth - 1, true});
      pending.push_back(Piece{piece.a, mid, piece.depth - 1, false});
    }
  }

  // Decides whether the piece a-b is split; if so, m receives its midpoint.
  bool needs_split(const Vertex& a, const Vertex& b, Vertex& m) const {
    const double phi_a = a.y * kDegToRad;
    const double phi_b = b.y * kDegToRad;
    const double dlambda = (b.x - a.x) * kDegToRad;
    const double sin_a = std::sin(phi_a), cos_a = std::cos(phi_a);
    const double sin_b = std::sin(phi_b), cos_b = std::cos(phi_b);
    const double sin_dl = std::sin(dlambda), cos_dl = std::cos(dlambda);

    const double c = ((cos_a * cos_b) * cos_dl) + (sin_a * sin_b);
    if (c >= cos_tolerance) return false;  // ends within the tolerance on the sphere

    const bool long_piece = c < kCosLongPiece;
    const double dx = b.px - a.px;
    const double dy = b.py - a.py;
    const double d2 = (dx * dx) + (dy * dy);
    if (!long_piece && (4.0 * tolerance_sq) >= d2)
      return false;  // chord within 2 tolerances

    const double bx = cos_b * cos_dl;
    const double by = cos_b * sin_dl;
    const double sx = cos_a + bx;
    const double lat =
        std::atan2(sin_a + sin_b, std::sqrt((sx * sx) + (by * by))) * kRadToDeg;
    const double mean = (a.x + b.x) * 0.5;
    double lon;
    if (std::fabs(by) < kUndefinedLongitude && std::fabs(sx) < kUndefinedLongitude) {
      lon = mean;  // a pole, or antipodal ends: no longitude of its own
    } else {
      lon = mean + wrap_longitude(((std::atan2(by, sx) * kRadToDeg) + a.x) - mean);
    }

    m = make_vertex(*transform, lon, lat);
    if (!m.ok) return false;  // the midpoint cannot be projected
    if (long_piece) return true;

    if (!(d2 > 0)) return false;
    const double mx = m.px - a.px;
    const double my = m.py - a.py;
    const double e = (dx * my) - (dy * mx);
    const double dev2 = (e * e) / d2;
    if (dev2 > tolerance_sq) return true;  // the projected midpoint strays from the chord
    const double t = ((dx * mx) + (dy * my)) / d2;
    return t < kEvenLow || t > kEvenHigh;  // straight, but not evenly split
  }
};

}  // namespace tarnwick
