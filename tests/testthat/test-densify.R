# Path densification through PROJ.
#
# Most tests densify from longitude/latitude on a sphere of radius 6371008.8 m
# into the plate carree on the same sphere (helper-tarnwick.R), where the
# projected tests of the resampler can be worked out by hand.

# Orthographic view centred on longitude 180, and Mercator, on the same sphere.
ortho_180 <- "+proj=ortho +lon_0=180 +lat_0=0 +R=6371008.8"
merc_sphere <- "+proj=merc +R=6371008.8"

# Point at fraction f of the great-circle arc from a to b, computed from unit
# vectors (slerp); the longitude is kept within half a turn of a's.
gc_point <- function(a, b, f) {
  unit <- function(p) {
    lon <- p[1] * pi / 180
    lat <- p[2] * pi / 180
    c(cos(lat) * cos(lon), cos(lat) * sin(lon), sin(lat))
  }
  u <- unit(a)
  v <- unit(b)
  w <- acos(min(1, sum(u * v)))
  p <- (sin((1 - f) * w) * u + sin(f * w) * v) / sin(w)
  lon <- atan2(p[2], p[1]) * 180 / pi
  lon <- lon + 360 * round((a[1] - lon) / 360)
  c(lon, atan2(p[3], sqrt(p[1]^2 + p[2]^2)) * 180 / pi)
}

gc_points <- function(a, b, fractions) {
  pts <- vapply(fractions, function(f) gc_point(a, b, f), numeric(2))
  list(x = pts[1, ], y = pts[2, ])
}

test_that("a two-point path gains exactly the points that the stopping rules leave", {
  none <- numeric(0)
  cases <- list(
    list(label = "under 30 degrees, straight and even: depth 1",
         a = c(0, 0), b = c(10, 0), tolerance = 1000, depth = 1L, x = none, y = none),
    list(label = "under 30 degrees, straight and even: depth 5",
         a = c(0, 0), b = c(10, 0), tolerance = 1000, depth = 5L, x = none, y = none),
    list(label = "under 30 degrees, straight and even: depth 20",
         a = c(0, 0), b = c(10, 0), tolerance = 1000, depth = 20L, x = none, y = none),
    list(label = "long piece split once: depth 1",
         a = c(0, 0), b = c(40, 0), tolerance = 1000, depth = 1L, x = 20, y = 0),
    list(label = "long piece split once: depth 2",
         a = c(0, 0), b = c(40, 0), tolerance = 1000, depth = 2L, x = 20, y = 0),
    list(label = "long piece split once: depth 20",
         a = c(0, 0), b = c(40, 0), tolerance = 1000, depth = 20L, x = 20, y = 0),
    list(label = "quarter turn, depth 1",
         a = c(0, 0), b = c(90, 0), tolerance = 1000, depth = 1L, x = 45, y = 0),
    list(label = "antipodal ends take the mean longitude",
         a = c(0, 0), b = c(180, 0), tolerance = 1000, depth = 1L, x = 90, y = 0),
    list(label = "midpoint at the north pole",
         a = c(0, 60), b = c(180, 60), tolerance = 1000, depth = 1L, x = 90, y = 90),
    list(label = "midpoint at the south pole",
         a = c(0, -30), b = c(180, -30), tolerance = 1000, depth = 1L, x = 90, y = -90),
    # Ends (0, 60) and (180, 60 + d), 60 degrees apart over the pole: a long
    # piece, split once at its midpoint by the pole. The
    # midpoint's direction has the components cos(60 + d) * sin(pi) = 6.1e-17
    # across the meridian (pi rounded) and cos(60) - cos(60 + d), about
    # sin(60) * d * pi / 180, along it. Both under 1e-14: no longitude of its
    # own, the mean is taken.
    list(label = "midpoint a hair from the pole: the mean longitude",
         a = c(0, 60), b = c(180, 60 + 5e-13), tolerance = 1000, depth = 1L, x = 90, y = 90),
    # d = 1e-12: 1.51e-14 along the meridian, which gives the longitude
    # atan2(6.1e-17, 1.51e-14) = 0.232 degrees (the roundings of the cosines
    # move it by less than 0.01).
    list(label = "midpoint a little further from the pole: a longitude of its own",
         a = c(0, 60), b = c(180, 60 + 1e-12), tolerance = 1000, depth = 1L, x = 0.232, y = 90,
         x_tol = 0.02),
    list(label = "longitude 180 is not wrapped to -180",
         a = c(160, 0), b = c(200, 0), tolerance = 1000, depth = 1L, x = 180, y = 0),
    list(label = "longitude 360 is not wrapped to 0",
         a = c(340, 0), b = c(380, 0), tolerance = 1000, depth = 1L, x = 360, y = 0),
    list(label = "36 degrees, tolerance 1000: long",
         a = c(0, 0), b = c(35, 0), tolerance = 1000, depth = 5L, x = 17.5, y = 0),
    list(label = "36 degrees, tolerance 4e6: close on the sphere",
         a = c(0, 0), b = c(35, 0), tolerance = 4e6, depth = 5L, x = none, y = none),
    list(label = "identical ends",
         a = c(10, 20), b = c(10, 20), tolerance = 1000, depth = 20L, x = none, y = none)
  )
  for (case in cases) {
    got <- inserted(case$a, case$b, case$tolerance, case$depth)
    x_tol <- if (is.null(case$x_tol)) 1e-9 else case$x_tol
    expect_near(got$x, case$x, tol = x_tol, label = paste(case$label, "(x)"))
    expect_near(got$y, case$y, label = paste(case$label, "(y)"))
  }
})

test_that("segments westward across -180 get the midpoint at longitude -180 in either direction", {
  # The segment is subdivided from its end with the smaller longitude, so both
  # directions split the same piece; the point is on the great circle, which
  # bows poleward of latitude 10.
  for (case in list(list(a = c(-170, 10), b = c(-190, 10)),
                    list(a = c(-190, 10), b = c(-170, 10)))) {
    label <- paste(case$a[1], "to", case$b[1])
    got <- inserted(case$a, case$b, 1000, 1L)
    expect_near(got$x, -180, label = label)
    expect_near(got$y, 10.151, tol = 0.001, label = label)
    expect_near(got$y, gc_point(case$a, case$b, 0.5)[2], label = label)
  }
})

test_that("a curved piece is split until its pieces bow less than the tolerance", {
  a <- c(0, 60)
  b <- c(20, 60)
  # Depth 2: the midpoint and the two quarter points, in order from a.
  got <- inserted(a, b, 1000, 2L)
  expect_near(got$x[2], 10, label = "middle longitude")
  expect_near(got$y[2], 60.378, tol = 0.001, label = "middle latitude")
  want <- gc_points(a, b, (1:3) / 4)
  expect_near(got$x, want$x, label = "depth 2 (x)")
  expect_near(got$y, want$y, label = "depth 2 (y)")
  # Any deeper limit: the pieces of about 5 degrees bow by about 2.65 km and
  # are split, those of about 2.5 degrees bow by about 660 m and are not.
  want <- gc_points(a, b, (1:7) / 8)
  for (depth in c(3L, 4L, 20L, .Machine$integer.max)) {
    got <- inserted(a, b, 1000, depth)
    expect_near(got$x, want$x, label = paste("depth", depth, "(x)"))
    expect_near(got$y, want$y, label = paste("depth", depth, "(y)"))
  }
})

test_that("unusual tolerances follow the comparison rules", {
  eighths <- gc_points(c(0, 60), c(20, 60), (1:7) / 8)
  none <- numeric(0)
  cases <- list(
    # NaN: only the evenness test can split a short piece, and this one is even.
    list(label = "NaN",
         a = c(0, 60), b = c(20, 60), tolerance = NaN, depth = 20L, x = none, y = none),
    list(label = "NaN, identical ends",
         a = c(5, 5), b = c(5, 5), tolerance = NaN, depth = 20L, x = none, y = none),
    # Inf: pieces are split only while they span more than 30 degrees.
    list(label = "Inf, quarter turn",
         a = c(0, 0), b = c(90, 0), tolerance = Inf, depth = 5L,
         x = c(22.5, 45, 67.5), y = c(0, 0, 0)),
    list(label = "Inf, half turn",
         a = c(0, 0), b = c(180, 0), tolerance = Inf, depth = 6L,
         x = 22.5 * (1:7), y = rep(0, 7)),
    list(label = "Inf, curved but short",
         a = c(0, 60), b = c(20, 60), tolerance = Inf, depth = 20L, x = none, y = none),
    # Zero: straight and even pieces are never split.
    list(label = "zero, along the equator",
         a = c(0, 0), b = c(10, 0), tolerance = 0, depth = 1L, x = none, y = none),
    list(label = "zero, along the equator, depth 20",
         a = c(0, 0), b = c(10, 0), tolerance = 0, depth = 20L, x = none, y = none),
    list(label = "zero, along a meridian",
         a = c(0, 0), b = c(0, 10), tolerance = 0, depth = 1L, x = none, y = none),
    list(label = "zero, along a meridian, depth 20",
         a = c(0, 0), b = c(0, 10), tolerance = 0, depth = 20L, x = none, y = none),
    list(label = "zero, identical ends",
         a = c(5, 5), b = c(5, 5), tolerance = 0, depth = 20L, x = none, y = none),
    # Negative: the projected tests act as for its absolute value.
    list(label = "negative",
         a = c(0, 60), b = c(20, 60), tolerance = -1000, depth = 20L,
         x = eighths$x, y = eighths$y),
    list(label = "negative, identical ends",
         a = c(5, 5), b = c(5, 5), tolerance = -1000, depth = 20L, x = none, y = none)
  )
  for (case in cases) {
    got <- inserted(case$a, case$b, case$tolerance, case$depth)
    expect_near(got$x, case$x, label = paste(case$label, "(x)"))
    expect_near(got$y, case$y, label = paste(case$label, "(y)"))
  }
  expect_identical(densify(c(0, 20), c(60, 60), -1000, 20L),
                   densify(c(0, 20), c(60, 60), 1000, 20L))
  # Zero tolerance splits a curved piece down to the depth limit.
  for (case in list(list(depth = 5L, points = 31L), list(depth = 10L, points = 1023L))) {
    got <- inserted(c(0, 60), c(20, 60), 0, case$depth)
    expect_identical(length(got$x), case$points, label = paste("zero, depth", case$depth))
  }
})

test_that("a piece one ulp short of the long-piece limit is split", {
  # The cosine of this arc, in the written order with one rounding per operation,
  # is 0x1.bb67ae8584caap-1 (0.8660254037844386), one ulp below the limit
  # 0x1.bb67ae8584cabp-1: the piece is long and split once although its chord
  # (about 3.7e6 m) is within twice the tolerance. A fused multiply-add rounds
  # the cosine up to the limit and leaves the piece alone.
  r <- densify_path_cpp(c(0, 0x1.0c91efdcb23f7p+5),
                        c(-0x1.a55d2fbb99458p+4, -0x1.a55d2f9fe2179p+4),
                        lonlat_sphere, eqc_sphere, 2e6, 1L)
  expect_length(r$x, 3)
  expect_length(r$y, 3)
})

test_that("the depth limit bounds the points of each segment", {
  # No depth left: nothing is inserted, however long or curved the segment.
  for (depth in list(0L, -1L, NA_integer_, NA, -.Machine$integer.max)) {
    for (tol in c(1000, 0)) {
      label <- paste("depth", format(depth), "tolerance", tol)
      expect_identical(densify(c(0, 90, 110), c(0, 0, 60), tol, depth),
                       list(x = c(0, 90, 110), y = c(0, 0, 60)), label = label)
    }
  }
  # With a zero tolerance a curved piece reaches the bound 2^depth - 1 exactly.
  for (depth in 1:6) {
    got <- inserted(c(0, 60), c(20, 60), 0, depth)
    expect_identical(length(got$x), as.integer(2^depth) - 1L,
                     label = paste("curved, depth", depth))
    want <- gc_points(c(0, 60), c(20, 60), seq_len(2^depth - 1) / 2^depth)
    expect_near(got$x, want$x, label = paste("curved, depth", depth, "(x)"))
    expect_near(got$y, want$y, label = paste("curved, depth", depth, "(y)"))
  }
  # The half turn along the equator: split while pieces exceed 30 degrees,
  # so 1, 3, 7 points, and no more than 7 however deep.
  for (depth in 1:5) {
    got <- inserted(c(0, 0), c(180, 0), 1000, depth)
    expect_identical(length(got$x), min(as.integer(2^depth) - 1L, 7L),
                     label = paste("half turn, depth", depth))
    expect_lte(length(got$x), 2^depth - 1)
  }
  got <- inserted(c(0, 0), c(90, 0), 1000, .Machine$integer.max)
  expect_near(got$x, c(22.5, 45, 67.5), label = "largest depth (x)")
  expect_near(got$y, c(0, 0, 0), label = "largest depth (y)")
})

test_that("a degenerate piece split down to a very deep limit does not exhaust the C stack", {
  # Two ends one ulp apart in each coordinate: their great-circle midpoint rounds
  # onto the ends, so with a zero tolerance the piece never becomes straight and
  # evenly split and is split again at every level until the depth runs out. A
  # subdivision nested on the C stack once overflowed it a few tens of thousands
  # of levels down ("C stack overflow", which ends a non-interactive session).
  eps <- .Machine$double.eps
  x <- c(1, 1 + eps)
  y <- c(10, 10 * (1 + eps))
  merc <- "+proj=merc +R=6371008.8"
  # The premise: the piece is still being split 50 levels down.
  shallow <- densify_path_cpp(x, y, lonlat_sphere, merc, 0, 50L)
  expect_gt(length(shallow$x), 2 + 25)

  deep <- densify_path_cpp(x, y, lonlat_sphere, merc, 0, 100000L)
  n <- length(deep$x)
  expect_gt(n, length(shallow$x))
  expect_identical(length(deep$y), n)
  expect_identical(c(deep$x[1], deep$x[n]), x)
  expect_identical(c(deep$y[1], deep$y[n]), y)
  # Every inserted point lies between the two ends.
  inner <- seq.int(2, n - 1)
  expect_true(all(deep$x[inner] >= x[1] & deep$x[inner] <= x[2]))
  expect_true(all(deep$y[inner] >= y[1] & deep$y[inner] <= y[2]))
})

test_that("inserted points continue the first point's longitude and run in path order", {
  # For each case: the path's two points, a depth, and the interval that the
  # inserted longitudes must lie strictly inside, and whether they increase.
  cases <- list(
    list(label = "east across the antimeridian",
         a = c(170, 0), b = c(-170, 0), depth = 3L, within = c(170, 190), increasing = TRUE),
    list(label = "west across the antimeridian",
         a = c(-170, 0), b = c(170, 0), depth = 3L, within = c(-190, -170), increasing = FALSE),
    list(label = "half turn eastward",
         a = c(0, 0), b = c(180, 0), depth = 3L, within = c(0, 180), increasing = TRUE),
    list(label = "half turn given from its east end",
         a = c(180, 0), b = c(0, 0), depth = 3L, within = c(0, 180), increasing = FALSE),
    list(label = "half turn to -180",
         a = c(0, 0), b = c(-180, 0), depth = 3L, within = c(-180, 0), increasing = FALSE),
    list(label = "far first longitude",
         a = c(540, 0), b = c(0, 0), depth = 3L, within = c(360, 540), increasing = FALSE)
  )
  for (case in cases) {
    r <- densify(c(case$a[1], case$b[1]), c(case$a[2], case$b[2]), 1000, case$depth)
    n <- length(r$x)
    ins <- r$x[-c(1, n)]
    expect_gt(length(ins), 0, label = case$label)
    expect_true(all(ins > case$within[1] & ins < case$within[2]), label = case$label)
    expect_identical(is.unsorted(if (case$increasing) ins else rev(ins), strictly = TRUE),
                     FALSE, label = case$label)
    expect_identical(c(r$x[1], r$y[1], r$x[n], r$y[n]),
                     c(case$a, case$b), label = case$label)
  }
})

test_that("direction examples give the points worked out by hand", {
  # East across the antimeridian: subdivided from (-170, 0) towards a far end
  # at -190 whose projected position is that of (170, 0), so the chord spans
  # 340 degrees of easting and the uneven pieces keep being split:
  # -180, -185, -187.5, then reversed and shifted by 360.
  cases <- list(
    list(label = "east across the antimeridian", x = c(170, -170), y = c(0, 0),
         want_x = c(172.5, 175, 180), want_y = c(0, 0, 0)),
    list(label = "west across the antimeridian", x = c(-170, 170), y = c(0, 0),
         want_x = c(-180, -185, -187.5), want_y = c(0, 0, 0)),
    list(label = "half turn", x = c(0, 180), y = c(0, 0),
         want_x = 22.5 * (1:7), want_y = rep(0, 7)),
    list(label = "half turn reversed", x = c(180, 0), y = c(0, 0),
         want_x = 22.5 * (7:1), want_y = rep(0, 7)),
    list(label = "half turn to -180", x = c(0, -180), y = c(0, 0),
         want_x = -22.5 * (1:7), want_y = rep(0, 7)),
    list(label = "far first longitude", x = c(540, 0), y = c(0, 0),
         want_x = 360 + 22.5 * (7:1), want_y = rep(0, 7)),
    # Equal longitudes: subdivided from the southern end, returned from north.
    list(label = "equal longitudes, north to south", x = c(10, 10), y = c(50, -50),
         want_x = c(10, 10, 10), want_y = c(25, 0, -25)),
    list(label = "equal longitudes, south to north", x = c(10, 10), y = c(-50, 50),
         want_x = c(10, 10, 10), want_y = c(-25, 0, 25)),
    # -180 and 180 are the same place: a piece of zero length.
    list(label = "from -180 to 180", x = c(-180, 180), y = c(20, 20),
         want_x = numeric(0), want_y = numeric(0))
  )
  for (case in cases) {
    r <- densify(case$x, case$y, 1000, 3L)
    n <- length(r$x)
    expect_near(r$x[-c(1, n)], case$want_x, label = paste(case$label, "(x)"))
    expect_near(r$y[-c(1, n)], case$want_y, label = paste(case$label, "(y)"))
  }
  expect_identical(densify(c(-180, 180), c(20, 20), 0, 10L),
                   list(x = c(-180, 180), y = c(20, 20)))
})

test_that("a reversed segment gets the same points in reverse order, shifted by whole turns", {
  # shift: what the forward segment's longitudes exceed the reversed ones by.
  cases <- list(
    list(label = "across the antimeridian",
         a = c(170, 0), b = c(-170, 0), tolerance = 1000, depth = 3L, shift = 360),
    list(label = "more than half a turn apart",
         a = c(200, 10), b = c(-100, 20), tolerance = 1000, depth = 3L, shift = 360),
    list(label = "far first longitude",
         a = c(540, 0), b = c(0, 0), tolerance = 1000, depth = 3L, shift = 360),
    list(label = "curved",
         a = c(0, 60), b = c(20, 60), tolerance = 1000, depth = 20L, shift = 0),
    list(label = "curved, zero tolerance",
         a = c(0, 60), b = c(20, 60), tolerance = 0, depth = 4L, shift = 0),
    list(label = "half turn",
         a = c(0, 0), b = c(180, 0), tolerance = 1000, depth = 3L, shift = 0),
    list(label = "exactly half a turn apart",
         a = c(-30, 40), b = c(150, -20), tolerance = 1000, depth = 3L, shift = 0),
    list(label = "equal longitudes",
         a = c(10, 50), b = c(10, -50), tolerance = 1000, depth = 3L, shift = 0),
    list(label = "westward at -180",
         a = c(-170, 10), b = c(-190, 10), tolerance = 1000, depth = 1L, shift = 0)
  )
  for (case in cases) {
    fwd <- inserted(case$a, case$b, case$tolerance, case$depth)
    bwd <- inserted(case$b, case$a, case$tolerance, case$depth)
    expect_gt(length(fwd$x), 0, label = case$label)
    expect_identical(fwd$x, rev(bwd$x) + case$shift, label = paste(case$label, "(x)"))
    expect_identical(fwd$y, rev(bwd$y), label = paste(case$label, "(y)"))
  }
})

test_that("a path is its input points with each segment's points between them", {
  # Every input point appears once, in order and bit for bit (longitudes given
  # beyond +-180 included); between points i and i+1 stand exactly the points
  # that the two-point path from i to i+1 gains.
  x <- c(170.123456789, -170.987654321, 190.5, 0.1 + 0.2, 45.000000000001, 45.000000000001,
         170.123456789)
  y <- c(0.3, -10.7, 20.25, 60.1, -33.3, -33.3, 0.3)
  r <- densify(x, y, 1000, 4L)
  want_x <- numeric(0)
  want_y <- numeric(0)
  for (i in seq_len(length(x) - 1)) {
    seg <- inserted(c(x[i], y[i]), c(x[i + 1], y[i + 1]), 1000, 4L)
    want_x <- c(want_x, x[i], seg$x)
    want_y <- c(want_y, y[i], seg$y)
  }
  want <- list(x = c(want_x, x[length(x)]), y = c(want_y, y[length(y)]))
  expect_identical(r, want)
  expect_gt(length(r$x), length(x))
  # The path is open: nothing follows the last point, although it equals the
  # first. A triangle with three long sides gains one point on each side.
  r <- densify(c(0, 90, 45, 0), c(0, 0, 60, 0), 1000, 1L)
  expect_identical(length(r$x), 7L)
  expect_identical(c(r$x[7], r$y[7]), c(0, 0))
  expect_identical(r$x[c(1, 3, 5, 7)], c(0, 90, 45, 0))
  expect_identical(r$y[c(1, 3, 5, 7)], c(0, 0, 60, 0))
  # A two-point path whose ends are the same point gains nothing.
  expect_identical(densify(c(30, 30), c(40, 40), 0, 20L), list(x = c(30, 30), y = c(40, 40)))
})

test_that("empty and one-point paths are returned as given", {
  expect_identical(densify(numeric(0), numeric(0)), list(x = numeric(0), y = numeric(0)))
  expect_identical(densify(5.5, -6.25), list(x = 5.5, y = -6.25))
  # A single point that cannot be projected, or is missing, is kept too.
  expect_identical(densify(170, 0, target = ortho_sphere), list(x = 170, y = 0))
  expect_identical(densify(NA_real_, NaN), list(x = NA_real_, y = NaN))
})

test_that("the result is a plain list of two unnamed double vectors", {
  x <- structure(c(a = 0, b = 90, c = 180), units = "degrees", class = "lonvec")
  y <- structure(c(0, 0, 10), dim = 3L, note = "kept out")
  r <- densify_path_cpp(x, y, lonlat_sphere, eqc_sphere, 1000, 2L)
  expect_identical(attributes(r), list(names = c("x", "y")))
  expect_null(attributes(r$x))
  expect_null(attributes(r$y))
  expect_identical(typeof(r$x), "double")
  expect_identical(typeof(r$y), "double")
  expect_identical(r$x[1], 0)
  expect_identical(r$x[length(r$x)], 180)
  expect_identical(attributes(densify(numeric(0), numeric(0))), list(names = c("x", "y")))
  expect_identical(attributes(densify(1, 2)), list(names = c("x", "y")))
})

test_that("results are source coordinates, the same for any target when the split is the same", {
  # With zero tolerance and depth 3 every piece of this curved segment is
  # split in both targets, so the same seven points come back, in degrees.
  a <- c(0, 60)
  b <- c(20, 60)
  in_merc <- densify(c(a[1], b[1]), c(a[2], b[2]), 0, 3L, merc_sphere)
  in_plate <- densify(c(a[1], b[1]), c(a[2], b[2]), 0, 3L, eqc_sphere)
  expect_identical(in_merc, in_plate)
  want <- gc_points(a, b, (0:8) / 8)
  expect_near(in_merc$x, want$x, label = "x")
  expect_near(in_merc$y, want$y, label = "y")
  # Projected values are millions of metres; nothing of the kind comes back.
  for (target in c(merc_sphere, ortho_sphere, eqc_sphere)) {
    r <- densify(c(-80, -10, 40, 80), c(-70, 10, 50, 70), 1000, 6L, target)
    expect_true(all(abs(r$x) <= 180 & abs(r$y) <= 90), label = target)
  }
})

test_that("lines joined by missing points give each line's own result, in every projection", {
  # Whatever PROJ makes of a missing coordinate (the polar azimuthal projections
  # put NaN at the pole), a point with a coordinate that is not finite is never
  # usable: the segments beside a separator gain nothing, and the separator comes
  # back as it was given.
  lines <- list(
    list(x = c(0, 60, 100), y = c(70, 75, 60)),
    list(x = c(-120, -10), y = c(80, 65)),
    list(x = c(170, -170, -150), y = c(50, 55, 52))
  )
  targets <- c("+proj=laea +lat_0=90 +R=6371008.8", "+proj=stere +lat_0=-90 +R=6371008.8",
               ortho_sphere, eqc_sphere, merc_sphere, "+proj=robin +R=6371008.8")
  for (target in targets) {
    alone <- lapply(lines, function(l) densify(l$x, l$y, 1000, 8L, target))
    for (sep in missing_points) {
      label <- paste(target, "with", sep$label, "separators")
      join <- function(parts, field) {
        unlist(lapply(seq_along(parts), function(i) {
          c(if (i > 1) sep[[field]], parts[[i]][[field]])
        }))
      }
      joined <- densify(join(lines, "x"), join(lines, "y"), 1000, 8L, target)
      expect_identical(joined, list(x = join(alone, "x"), y = join(alone, "y")), label = label)
    }
  }
  # The case that once grew until memory ran out: each separator gained a point
  # per level of depth.
  expect_identical(
    densify_path_cpp(c(0, NA, 10), c(80, NA, 80), "OGC:CRS84", "+proj=laea +lat_0=90", 1e4,
                     .Machine$integer.max),
    list(x = c(0, NA, 10), y = c(80, NA, 80))
  )
})

test_that("points that cannot be projected leave their segments unsplit", {
  # (120, 0) and (-120, 0) lie on the far side of the orthographic view.
  x <- c(-80, 0, 120, 40, -40, -120)
  y <- c(0, 0, 0, 0, 0, 0)
  r <- densify(x, y, 1000, 4L, ortho_sphere)
  first <- inserted(c(-80, 0), c(0, 0), 1000, 4L, ortho_sphere)
  fourth <- inserted(c(40, 0), c(-40, 0), 1000, 4L, ortho_sphere)
  expect_gt(length(first$x), 0)
  expect_gt(length(fourth$x), 0)
  expect_identical(r, list(x = c(-80, first$x, 0, 120, 40, fourth$x, -40, -120),
                           y = c(0, first$y, 0, 0, 0, fourth$y, 0, 0)))
  # Both ends on the far side, or the first one: nothing at any depth.
  expect_identical(densify(c(120, 170), c(0, 0), 0, 10L, ortho_sphere),
                   list(x = c(120, 170), y = c(0, 0)))
  expect_identical(densify(c(150, 0), c(0, 0), 0, 10L, ortho_sphere),
                   list(x = c(150, 0), y = c(0, 0)))
})

test_that("points are projected at the reference epoch of a time-dependent transformation", {
  # fixtures/drifting-crs.json: a longitude/latitude CRS bound to WGS 84 by a
  # Helmert transformation that is zero at its reference epoch, 2000, and moves
  # points 6500 m a year along the geocentric X axis. Given no time, PROJ applies
  # it at that epoch, where it is the identity. At year 0 it would move the points
  # near (0, 0) 13,000 km, to the far side of the orthographic view, and nothing
  # would be split.
  drifting <- paste(readLines(test_path("fixtures", "drifting-crs.json")), collapse = "\n")
  ortho_wgs84 <- "+proj=ortho +lon_0=0 +lat_0=0 +datum=WGS84"
  x <- c(-40, 30, 40)
  y <- c(-30, 20, -10)
  r <- densify_path_cpp(x, y, drifting, ortho_wgs84, 1e4, 4L)
  # The first segment is longer than 30 degrees: it is split.
  expect_gt(length(r$x), 3)
  expect_equal(r, densify_path_cpp(x, y, "OGC:CRS84", ortho_wgs84, 1e4, 4L))
})

test_that("a midpoint that cannot be projected stops its piece, even a long one", {
  # (-90, 0) and (90, 0) are antipodal, on the rim of the view centred on
  # longitude 180; their midpoint (0, 0) is on its far side. In the plate
  # carree the same segment is split at (0, 0).
  got <- inserted(c(-90, 0), c(90, 0), 1000, 1L)
  expect_near(got$x, 0, label = "plate carree (x)")
  expect_near(got$y, 0, label = "plate carree (y)")
  for (depth in c(1L, 5L)) {
    expect_identical(densify(c(-90, 90), c(0, 0), 1000, depth, ortho_180),
                     list(x = c(-90, 90), y = c(0, 0)), label = paste("depth", depth))
  }
  # The next segment of the same path is densified as usual.
  r <- densify(c(-90, 90, 150), c(0, 0, 0), 1000, 3L, ortho_180)
  last <- inserted(c(90, 0), c(150, 0), 1000, 3L, ortho_180)
  expect_gt(length(last$x), 0)
  expect_identical(r, list(x = c(-90, 90, last$x, 150), y = c(0, 0, last$y, 0)))
})

test_that("a CRS that PROJ cannot use is reported before the points are looked at", {
  cases <- list(
    list(label = "bad source", source = "+proj=bogus", target = eqc_sphere),
    list(label = "bad target", source = lonlat_sphere, target = "+proj=bogus"),
    list(label = "unparseable target", source = lonlat_sphere, target = "not a crs")
  )
  inputs <- list(
    list(label = "empty", x = numeric(0), y = numeric(0)),
    list(label = "two points", x = c(0, 10), y = c(0, 0)),
    list(label = "x longer than y", x = c(0, 10), y = 0),
    list(label = "y longer than x", x = 0, y = c(0, 10))
  )
  for (case in cases) {
    # Parsing failures are slow to report; one input is enough for the last case.
    for (input in if (case$target == "not a crs") inputs[1] else inputs) {
      label <- paste(case$label, input$label, sep = ", ")
      expect_creation_error(
        densify_path_cpp(input$x, input$y, case$source, case$target, 1000, 5L),
        label = label
      )
    }
  }
})

test_that("x and y of different lengths are refused", {
  cases <- list(
    list(x = c(0, 10), y = 0, message = "x and y must have the same length (2 and 1)"),
    list(x = 0, y = c(0, 10), message = "x and y must have the same length (1 and 2)"),
    list(x = numeric(0), y = 5, message = "x and y must have the same length (0 and 1)"),
    list(x = c(1, 2, 3), y = numeric(0), message = "x and y must have the same length (3 and 0)")
  )
  for (case in cases) {
    expect_error(densify(case$x, case$y), case$message, fixed = TRUE, label = case$message)
  }
  err <- tryCatch(densify(c(0, 10), 0), error = function(e) e)
  expect_null(conditionCall(err))
})

test_that("running out of memory is reported in plain words, for the input or the output", {
  # Run in a child process with 600 MB of address space. The inputs that do not fit
  # are compact sequences, which cost nothing until they are read: a billion
  # points need 40 GB of projected points, 2^40 points 44 TB. The outputs that do
  # not fit come from one curved piece split with a zero tolerance down to depth
  # 40, about 2^26 points before its pieces become too short to split (2.7 GB).
  # Between the two, the output buffers sized by the input. room() is the address
  # space the child has left; the number of points or edges is chosen so that the
  # buffers reserved before the one under test fit in it, and that one does not,
  # each by at least 7 per cent of it (30 MB). A point takes 40 bytes in the list
  # of projected points, then 16 in each of the path's two outputs, 8 in each of
  # the mesh's; an edge takes 8 bytes in each of s0, s1 and parent. The identity
  # transformation keeps the projection of millions of points short.
  skip_on_cran()  # a child R process under ulimit
  skip_on_os(c("windows", "mac", "solaris"))
  skip_if(grepl("asan", Sys.getenv("LD_PRELOAD")), "the sanitizer needs more address space")
  input <- paste("not enough memory for the input: the input is too large for the memory",
                 "available")
  output <- paste("not enough memory for the densified output: a larger tolerance or a",
                  "smaller max_depth gives fewer points")
  cases <- list(
    list(label = "path, a billion input points", message = input,
         call = "densify_path_cpp(x, x, 'OGC:CRS84', '+proj=eqc', 1e4, 1L)"),
    list(label = "mesh, a billion input points", message = input,
         call = "densify_mesh_cpp(x, x, integer(0), integer(0), 'OGC:CRS84', '+proj=eqc', 1e4, 1L)"),
    list(label = "path, 2^40 input points", message = input,
         call = "densify_path_cpp(as.double(1:2^40), as.double(1:2^40), 'OGC:CRS84', '+proj=eqc', 1e4, 0L)"),
    list(label = "path, first output buffer", message = input,
         call = paste("n <- room() %/% 48; densify_path_cpp(as.double(1:n), as.double(1:n),",
                      "'OGC:CRS84', 'OGC:CRS84', 1e4, 0L)")),
    list(label = "path, second output buffer", message = input,
         call = paste("n <- room() %/% 64; densify_path_cpp(as.double(1:n), as.double(1:n),",
                      "'OGC:CRS84', 'OGC:CRS84', 1e4, 0L)")),
    list(label = "mesh, x of the output", message = input,
         call = paste("n <- room() %/% 44; densify_mesh_cpp(as.double(1:n), as.double(1:n),",
                      "integer(0), integer(0), 'OGC:CRS84', 'OGC:CRS84', 1e4, 0L)")),
    list(label = "mesh, y of the output", message = input,
         call = paste("n <- room() %/% 52; densify_mesh_cpp(as.double(1:n), as.double(1:n),",
                      "integer(0), integer(0), 'OGC:CRS84', 'OGC:CRS84', 1e4, 0L)")),
    # The edges are never read: their buffers are reserved first.
    list(label = "mesh, s0 of the output", message = input,
         call = paste("m <- room() %/% 4; densify_mesh_cpp(c(0, 1), c(0, 1), 1:m, 1:m,",
                      "'OGC:CRS84', 'OGC:CRS84', 1e4, 0L)")),
    list(label = "mesh, s1 of the output", message = input,
         call = paste("m <- room() %/% 12; densify_mesh_cpp(c(0, 1), c(0, 1), 1:m, 1:m,",
                      "'OGC:CRS84', 'OGC:CRS84', 1e4, 0L)")),
    list(label = "mesh, parent of the output", message = input,
         call = paste("m <- room() %/% 20; densify_mesh_cpp(c(0, 1), c(0, 1), 1:m, 1:m,",
                      "'OGC:CRS84', 'OGC:CRS84', 1e4, 0L)")),
    # Distinct edges at depth 0: the points and room for the segments (80 bytes an
    # edge) fit, but not the record of the distinct edges besides them (about 60).
    list(label = "mesh, the record of distinct edges", message = input,
         call = paste("m <- room() %/% 100; p <- as.double(0:m); densify_mesh_cpp(p, p,",
                      "0:(m - 1), 1:m, '+proj=eqc', '+proj=eqc', 1e4, 0L)")),
    list(label = "path, output", message = output,
         call = "densify_path_cpp(c(0, 20), c(60, 60), 'OGC:CRS84', '+proj=eqc', 0, 40L)"),
    list(label = "mesh, output", message = output,
         call = "densify_mesh_cpp(c(0, 20), c(60, 60), 0L, 1L, 'OGC:CRS84', '+proj=eqc', 0, 40L)")
  )
  # The process size is read from /proc: without it, the cases that need room()
  # are left out.
  if (!file.exists("/proc/self/status")) {
    cases <- Filter(function(case) !grepl("room()", case$call, fixed = TRUE), cases)
  }
  limit <- 600000  # KiB
  script <- c(
    "library(tarnwick)",
    "x <- 1e10:(1e10 + 1e9)",
    "room <- function() {",
    "  s <- readLines('/proc/self/status')",
    sprintf("  %d * 1024 - as.numeric(gsub('[^0-9]', '', s[startsWith(s, 'VmSize:')])) * 1024",
            limit),
    "}",
    # Opens PROJ's database before room() is first measured.
    "invisible(densify_path_cpp(0, 0, 'OGC:CRS84', 'OGC:CRS84', 1e4, 0L))",
    vapply(cases, function(case) {
      sprintf("cat(tryCatch({%s; 'no error'}, error = conditionMessage), '\\n', sep = '')",
              case$call)
    }, "")
  )
  file <- tempfile(fileext = ".R")
  writeLines(script, file)
  rscript <- file.path(R.home("bin"), "Rscript")
  out <- suppressWarnings(system2("sh", c("-c", shQuote(sprintf(
    "ulimit -v %d && exec %s %s", limit, shQuote(rscript), shQuote(file)
  ))), stdout = TRUE, stderr = FALSE))
  expect_length(out, length(cases))
  for (k in seq_along(cases)) {
    expect_identical(out[k], cases[[k]]$message, label = cases[[k]]$label)
  }
})
