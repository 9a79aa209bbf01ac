// Resampler set-up and edge(): which end starts, the far end's frame, reversal and
// the shift back into the first end's frame.
#include <doctest/doctest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <vector>

#include "fixtures.h"

using namespace fixture;
using tarnwick::Resampler;
using tarnwick::Vertex;

namespace {

// One row of the set-up table: the tolerance given to the constructor, with the tolerance_sq and
// cos_tolerance it must produce.
struct SetupCase {
  const char* name;
  double tolerance;
  double tolerance_sq;   // expected
  double cos_tolerance;  // expected; NaN means NaN
  double cos_margin;     // allowed distance from cos_tolerance
};

}  // namespace

// Every row uses depth 7 and checks all four fields. A negative tolerance gives the same
// tolerance_sq as its absolute value. Any tolerance that is not positive, NaN included, gives a
// cosine of exactly 1.0. Only +Inf gives a NaN cosine. The smallest negative double squares to 0
// by underflow.
TEST_CASE("Resampler set-up: tolerance squared and its cosine on the sphere") {
  const double radius = 6371008.8;
  const SetupCase cases[] = {
      // cos(3 / R) = 1 - 1.1e-13: two units in the last place tell it from 1.0.
      {"3", 3.0, 9.0, std::cos(3.0 / radius), 2.3e-16},
      {"R: one radian", radius, radius * radius, std::cos(1.0), 1e-15},
      {"0", 0.0, 0.0, 1.0, 0.0},
      {"-3", -3.0, 9.0, 1.0, 0.0},
      {"smallest negative", -4.9e-324, 0.0, 1.0, 0.0},
      {"-Inf", -inf(), inf(), 1.0, 0.0},
      {"NaN", nan(), nan(), 1.0, 0.0},
      {"+Inf", inf(), inf(), nan(), 0.0},
      // Not clamped: a whole turn brings the cosine back to about 1.
      {"2 pi R", 2.0 * kPi * radius, (2.0 * kPi * radius) * (2.0 * kPi * radius), 1.0,
       1e-12},
      {"pi R", kPi * radius, (kPi * radius) * (kPi * radius), -1.0, 1e-12},
  };
  LinearTransform t;
  for (std::size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
    const SetupCase& c = cases[i];
    INFO(label("tolerance ", c.name));
    // opaque() keeps the compiler from folding the tolerance, so the squaring and the cosine in
    // the constructor run as they would on a value read at run time.
    const Resampler r(&t, opaque(c.tolerance), 7);
    // NaN never compares equal, so NaN expectations are checked with isnan rather than CHECK_EQ.
    if (std::isnan(c.tolerance_sq)) {
      CHECK(std::isnan(r.tolerance_sq));
    } else {
      CHECK_EQ(r.tolerance_sq, c.tolerance_sq);
    }
    if (std::isnan(c.cos_tolerance)) {
      CHECK(std::isnan(r.cos_tolerance));
    } else if (c.cos_margin == 0.0) {
      CHECK_EQ(r.cos_tolerance, c.cos_tolerance);
    } else {
      CHECK(near(r.cos_tolerance, c.cos_tolerance, c.cos_margin));
    }
    CHECK(r.transform == &t);
    CHECK_EQ(r.max_depth, 7);
  }
  CHECK(std::cos(3.0 / radius) <
        1.0);  // the first row is not the 1.0 of a non-positive tolerance
}

// Only relative offsets are compared, so reordering Resampler's fields or changing max_depth from
// a four-byte type fails this case.
TEST_CASE(
    "Resampler: fields transform, tolerance_sq, max_depth, cos_tolerance in this order") {
  CHECK(offsetof(Resampler, transform) < offsetof(Resampler, tolerance_sq));
  CHECK(offsetof(Resampler, tolerance_sq) < offsetof(Resampler, max_depth));
  CHECK(offsetof(Resampler, max_depth) < offsetof(Resampler, cos_tolerance));
  // The operand of sizeof is never evaluated, so the null pointer is not dereferenced.
  CHECK_EQ(sizeof(static_cast<Resampler*>(0)->max_depth), static_cast<std::size_t>(4));
}

TEST_CASE("Resampler set-up: max_depth stored unchanged") {
  // INT_MIN and INT_MAX show that the constructor neither clamps nor rejects a depth.
  const int depths[] = {0, 1, 5, -1, INT_MIN, INT_MAX};
  LinearTransform t;
  for (std::size_t i = 0; i < sizeof(depths) / sizeof(depths[0]); ++i) {
    INFO(label("max_depth ", depths[i]));
    const Resampler r(&t, 1000.0, depths[i]);
    CHECK_EQ(r.max_depth, depths[i]);
  }
}

// Each case has at least one end that is not ok, and each runs with the longitudes in both orders.
TEST_CASE("edge: an end that is not ok gives no points and no projection") {
  const bool oks[][2] = {{false, true}, {true, false}, {false, false}};
  for (std::size_t i = 0; i < 3; ++i) {
    for (int order = 0; order < 2; ++order) {
      INFO(label("a ok ", oks[i][0], ", b ok ", oks[i][1],
                 (order ? ", reversed ends" : "")));
      LinearTransform t;
      const Resampler r(&t, 1000.0, 10);
      Vertex a = linear(order ? 90.0 : 0.0, 0.0);
      Vertex b = linear(order ? 0.0 : 90.0, 0.0);
      a.ok = oks[i][0];
      b.ok = oks[i][1];
      // The sentinel vertex, already in out, shows that edge appends and does not clear.
      std::vector<Vertex> out(1, vertex(1.0, 2.0, 3.0, 4.0));
      r.edge(a, b, out);
      CHECK_EQ(out.size(), 1u);
      CHECK(same_vertex(out[0], vertex(1.0, 2.0, 3.0, 4.0)));
      CHECK_EQ(t.calls, 0);
    }
  }
}

// Depths at or below zero must stop edge before any projection, in both orders of the ends.
TEST_CASE("edge: a depth of zero or below gives no points and no projection") {
  const int depths[] = {0, -1, INT_MIN};
  for (std::size_t i = 0; i < 3; ++i) {
    for (int order = 0; order < 2; ++order) {
      INFO(label("max_depth ", depths[i], (order ? ", reversed ends" : "")));
      LinearTransform t;
      const Resampler r(&t, 1000.0, depths[i]);
      const Vertex a = linear(order ? 90.0 : 0.0, 0.0);
      const Vertex b = linear(order ? 0.0 : 90.0, 0.0);
      std::vector<Vertex> out(1, vertex(1.0, 2.0, 3.0, 4.0));
      r.edge(a, b, out);
      CHECK_EQ(out.size(), 1u);
      CHECK(same_vertex(out[0], vertex(1.0, 2.0, 3.0, 4.0)));
      CHECK_EQ(t.calls, 0);
    }
  }
}

namespace {

// One edge and how it must be subdivided: split from `start` towards a copy of
// the other end placed at far_x, then (when reversed) the points reversed and
// shifted by `shift`. lo/hi are the longitudes of the two ends in a's frame; the
// points lie strictly between them and run monotonically from a to b (direction
// +1 east, -1 west, 0 along a meridian).
struct EdgeCase {
  const char* name;
  double ax, ay, bx, by;
  bool reversed;
  double far_x;
  double shift;
  double lo, hi;
  int direction;
  // False only for -180 and 180 at the same latitude, which are one point on the sphere.
  bool expect_points;
};

// Builds edge's expected output from split alone. It splits from the chosen start towards the far
// end moved to far_x, then reverses the points and shifts them. For example, in (170,0) to
// (-170,0) the split runs from -170 towards -190. Reversed, the points run east from about -190 to
// -170, and adding 360 puts them between 170 and 190.
std::vector<Vertex> expected_points(const Resampler& r, const EdgeCase& c,
                                    const Vertex& a, const Vertex& b) {
  const Vertex& start = c.reversed ? b : a;
  // far is a copy, and only its x moves: px and py keep the projection of the original end.
  Vertex far = c.reversed ? a : b;
  far.x = c.far_x;
  std::vector<Vertex> pts;
  r.split(start, far, r.max_depth, pts);
  if (c.reversed) {
    std::reverse(pts.begin(), pts.end());
    for (std::size_t i = 0; i < pts.size(); ++i) pts[i].x += c.shift;
  }
  return pts;
}

}  // namespace

TEST_CASE("edge: start, far end, reversal and shift") {
  const EdgeCase cases[] = {
      {"(170,0) to (-170,0)", 170, 0, -170, 0, true, -190, 360, 170, 190, +1, true},
      {"(-170,0) to (170,0)", -170, 0, 170, 0, false, -190, 0, -190, -170, -1, true},
      {"(0,0) to (180,0)", 0, 0, 180, 0, false, 180, 0, 0, 180, +1, true},
      {"(180,0) to (0,0)", 180, 0, 0, 0, true, 180, 0, 0, 180, -1, true},
      {"(0,0) to (-180,0)", 0, 0, -180, 0, true, 0, 0, -180, 0, -1, true},
      {"(540,0) to (0,0)", 540, 0, 0, 0, true, 180, 360, 360, 540, -1, true},
      {"(10,5) to (10,-5)", 10, 5, 10, -5, true, 10, 0, 10, 10, 0, true},
      {"(10,-5) to (10,5)", 10, -5, 10, 5, false, 10, 0, 10, 10, 0, true},
      {"(-180,20) to (180,20)", -180, 20, 180, 20, false, -180, 0, -180, 180, 0, false},
      {"(180,20) to (-180,20)", 180, 20, -180, 20, true, -180, 360, -180, 180, 0, false},
  };
  for (std::size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
    const EdgeCase& c = cases[i];
    INFO(label(c.name));
    // BentTransform records every point it projects, so the order of projections can be compared
    // between split and edge.
    BentTransform t;
    const Resampler r(&t, 1000.0, 4);
    const Vertex a = tarnwick::make_vertex(t, c.ax, c.ay);
    const Vertex b = tarnwick::make_vertex(t, c.bx, c.by);

    // The projections of the two ends made by make_vertex are dropped, so only the midpoints are
    // compared.
    t.seen.clear();
    const std::vector<Vertex> want = expected_points(r, c, a, b);
    const std::vector<double> want_seen = t.seen;
    // Both counters are reset after the reference run, so calls counts only edge's projections.
    t.calls = 0;
    t.seen.clear();
    std::vector<Vertex> out;
    r.edge(a, b, out);
    // Subdivided from the same start: the midpoints are projected in the same order.
    CHECK(t.seen == want_seen);

    CHECK_EQ(out.size(), want.size());
    CHECK_EQ(!out.empty(), c.expect_points);
    // Where no points are expected, edge must not project anything either.
    if (!c.expect_points) CHECK_EQ(t.calls, 0);
    for (std::size_t k = 0; k < out.size() && k < want.size(); ++k) {
      INFO(label("point ", k));
      CHECK(same_vertex(out[k], want[k]));
      if (c.direction != 0) {
        // Strictly between the ends.
        CHECK(out[k].x > c.lo);
        CHECK(out[k].x < c.hi);
      } else {
        CHECK_EQ(out[k].x, c.ax);
        CHECK(out[k].y > std::min(c.ay, c.by));
        CHECK(out[k].y < std::max(c.ay, c.by));
      }
      if (k > 0) {
        if (c.direction > 0) CHECK(out[k].x > out[k - 1].x);
        if (c.direction < 0) CHECK(out[k].x < out[k - 1].x);
        // A positive product means consecutive latitudes move the same way as from a to b.
        if (c.direction == 0) CHECK((out[k].y - out[k - 1].y) * (c.by - c.ay) > 0);
      }
    }
  }
}

TEST_CASE(
    "edge: the midpoint of a wrapped segment lies at the antimeridian in a's frame") {
  // Under a transform with a different projected chord the midpoint is still the
  // great-circle midpoint; with zero tolerance and depth 1 it is the only point.
  const double ends[][2] = {{170, -170}, {-170, 170}};
  // The antimeridian in a's frame: +180 when a is at 170 and -180 when a is at -170.
  const double mid[] = {180, -180};
  for (int i = 0; i < 2; ++i) {
    INFO(label("a.x = ", ends[i][0]));
    LinearTransform t;
    // With zero tolerance and depth 1, the single midpoint is always produced, whatever the
    // projected chord.
    const Resampler r(&t, 0.0, 1);
    std::vector<Vertex> out;
    r.edge(linear(ends[i][0], 0.0), linear(ends[i][1], 0.0), out);
    CHECK_EQ(out.size(), 1u);
    if (out.size() == 1) {
      CHECK(near(out[0].x, mid[i], 1e-9));
      CHECK(near(out[0].y, 0.0, 1e-9));
    }
  }
}

namespace {

struct PairCase {
  double ax, ay, bx, by;
  bool expect_points;
};

}  // namespace

TEST_CASE("edge: both orders give the same points, reversed and shifted by whole turns") {
  const PairCase cases[] = {
      {0, 0, 40, 10, true},       {170, 0, -170, 0, true},   {0, 0, 180, 0, true},
      {0, 0, -180, 0, true},      {540, 0, 0, 0, true},      {10, 5, 10, -5, true},
      {-180, 20, 180, 20, false}, {20, 30, 200, -10, true},  {350, 40, 10, 40, true},
      {-400, 10, 30, -20, true},  {-30, -60, 100, 70, true}, {725, 0, -95, 0, true},
  };
  for (std::size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
    const PairCase& c = cases[i];
    INFO(label("(", c.ax, ",", c.ay, ") and (", c.bx, ",", c.by, ")"));
    BentTransform t;
    const Resampler r(&t, 1000.0, 5);
    const Vertex a = tarnwick::make_vertex(t, c.ax, c.ay);
    const Vertex b = tarnwick::make_vertex(t, c.bx, c.by);
    std::vector<Vertex> ab, ba;
    r.edge(a, b, ab);
    r.edge(b, a, ba);
    CHECK_EQ(ba.size(), ab.size());
    CHECK_EQ(!ab.empty(), c.expect_points);
    // When the sizes differ or there are no points, the per-point comparison is skipped so that no
    // index runs past the end.
    if (ab.size() != ba.size() || ab.empty()) continue;

    const std::size_t n = ab.size();
    // Compares the first point of ab with the last point of ba, counted in whole turns. For
    // (540,0) and (0,0), ab starts near 540 in a's frame, while ba ends near 180 in b's frame. The
    // difference is 360, so turns is 1.
    const double first = ab[0].x - ba[n - 1].x;
    const double turns = std::round(first / 360.0);
    CHECK(near(first, turns * 360.0, 1e-9));
    // Ends within 180 degrees of each other share a frame, so no whole-turn shift is allowed.
    if (std::fabs(c.ax - c.bx) <= 180.0) CHECK_EQ(turns, 0.0);
    for (std::size_t k = 0; k < n; ++k) {
      INFO(label("point ", k));
      const Vertex& p = ab[k];
      const Vertex& q = ba[n - 1 - k];
      // Only x may differ between the two orders. Latitude and projection must match bit for bit.
      CHECK_EQ(p.y, q.y);
      CHECK_EQ(p.px, q.px);
      CHECK_EQ(p.py, q.py);
      CHECK(p.ok);
      CHECK(q.ok);
      if (turns == 0.0) {
        CHECK_EQ(p.x, q.x);
      } else {
        CHECK(near(p.x - q.x, turns * 360.0, 1e-9));
      }
    }
  }
}

TEST_CASE(
    "edge: points already in out stay; only the new ones are reversed and shifted") {
  // The existing entries have odd coordinates and one is not ok. They must survive unchanged,
  // showing that edge reverses and shifts only the points it adds.
  const Vertex before[] = {vertex(1000.0, 1.0, 2.0, 3.0),
                           vertex(-5.0, 6.0, 7.0, 8.0, false)};
  const double ends[][2] = {{170, -170}, {-170, 170}, {540, 0}, {0, 40}};
  for (int i = 0; i < 4; ++i) {
    INFO(label("(", ends[i][0], ",0) to (", ends[i][1], ",0)"));
    LinearTransform t;
    const Resampler r(&t, 1000.0, 4);
    const Vertex a = linear(ends[i][0], 0.0);
    const Vertex b = linear(ends[i][1], 0.0);
    std::vector<Vertex> fresh;
    // A run into an empty vector gives the reference for the points appended after the existing
    // entries.
    r.edge(a, b, fresh);
    CHECK(!fresh.empty());

    std::vector<Vertex> out(before, before + 2);
    r.edge(a, b, out);
    CHECK_EQ(out.size(), 2 + fresh.size());
    // Skipped on a size mismatch, so that the indexed comparisons stay in range.
    if (out.size() != 2 + fresh.size()) continue;
    CHECK(same_vertex(out[0], before[0]));
    CHECK(same_vertex(out[1], before[1]));
    for (std::size_t k = 0; k < fresh.size(); ++k)
      CHECK(same_vertex(out[2 + k], fresh[k]));
  }
}
