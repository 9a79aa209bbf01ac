# Mesh densification through PROJ.
#
# Longitude/latitude on a sphere of radius 6371008.8 m into the plate carree
# on the same sphere (px = lon * k, py = lat * k, k metres per degree), with
# "+over" on both so that PROJ wraps no longitude beyond +-180. In the plate
# carree an edge along the equator of more than 30 and at most 60 degrees
# gains exactly its midpoint: it is always split once, and its halves are
# straight and evenly split.

mesh <- function(x, y, s0, s1, tolerance = 1000, depth = 3L, target = eqc_sphere) {
  densify_mesh_cpp(x, y, s0, s1, lonlat_sphere, target, tolerance, depth)
}

# Checks the whole of a mesh result against its input: the input points come
# first, unchanged; each edge k yields segments, tagged k and in edge order,
# that walk from s0[k] through inserted points only to s1[k]; a pair of ends
# densified before reuses its points (reversed when walked the other way);
# new points take the next indices and equal what the two-point path from
# the edge's first end gains. Returns the inserted indices of each edge.
check_mesh <- function(r, x, y, s0, s1, tolerance = 1000, depth = 3L, target = eqc_sphere) {
  n <- length(x)
  expect_identical(names(r), c("x", "y", "s0", "s1", "parent"))
  expect_identical(r$x[seq_len(n)], x)
  expect_identical(r$y[seq_len(n)], y)
  expect_identical(length(r$y), length(r$x))
  expect_identical(length(r$s1), length(r$s0))
  expect_identical(length(r$parent), length(r$s0))
  expect_false(is.unsorted(r$parent))
  seen <- list()
  chains <- list()
  next_index <- n
  for (k in seq_along(s0) - 1L) {
    i <- s0[k + 1]
    j <- s1[k + 1]
    rows <- which(r$parent == k)
    chain <- c(r$s0[rows], j)
    label <- paste("edge", k)
    expect_identical(r$s1[rows], chain[-1], label = label)
    expect_identical(chain[1], i, label = label)
    inner <- chain[-c(1, length(chain))]
    key <- paste(min(i, j), max(i, j))
    if (is.null(seen[[key]])) {
      want <- inserted(c(x[i + 1], y[i + 1]), c(x[j + 1], y[j + 1]), tolerance, depth, target)
      expect_identical(inner, next_index + seq_along(want$x) - 1L, label = label)
      expect_identical(r$x[inner + 1], want$x, label = label)
      expect_identical(r$y[inner + 1], want$y, label = label)
      next_index <- next_index + length(want$x)
      seen[[key]] <- list(from = i, inner = inner)
    } else {
      first <- seen[[key]]
      expect_identical(inner, if (first$from == i) first$inner else rev(first$inner), label = label)
    }
    chains[[k + 1]] <- inner
  }
  expect_identical(length(r$x), next_index)
  expect_identical(length(r$s0), length(s0) + length(unlist(chains)))
  invisible(chains)
}

test_that("a mesh without edges returns its points and no segments", {
  x <- c(0, 40, NA_real_, 361.5, 200)
  y <- c(0, NaN, 5, -90, 0)
  want <- list(x = x, y = y, s0 = integer(0), s1 = integer(0), parent = integer(0))
  expect_identical(mesh(x, y, integer(0), integer(0)), want)
  expect_identical(mesh(numeric(0), numeric(0), integer(0), integer(0)),
                   list(x = numeric(0), y = numeric(0), s0 = integer(0), s1 = integer(0),
                        parent = integer(0)))
})

test_that("the result is a plain list of five unnamed vectors", {
  x <- structure(c(a = 0, b = 40), note = "dropped")
  s0 <- structure(c(e = 0L), note = "dropped")
  r <- mesh(x, c(0, 0), s0, 1L)
  expect_identical(attributes(r), list(names = c("x", "y", "s0", "s1", "parent")))
  for (name in names(r)) expect_null(attributes(r[[name]]), label = name)
  expect_identical(vapply(r, typeof, ""),
                   c(x = "double", y = "double", s0 = "integer", s1 = "integer", parent = "integer"))
  expect_identical(r$x[1:2], c(0, 40))
})

test_that("shared edges are densified once and walked in either direction", {
  # Points: three along the equator 40 degrees apart, one used by no edge and
  # one with a missing longitude, also unused. Each 40-degree edge gains its
  # midpoint only.
  x <- c(0, 40, 80, 5, NA_real_)
  y <- c(0, 0, 0, 5, 0)
  s0 <- c(0L, 1L, 1L, 0L)
  s1 <- c(1L, 2L, 0L, 1L)
  r <- mesh(x, y, s0, s1)
  expect_identical(r$x[1:5], x)
  expect_identical(r$y[1:5], y)
  expect_identical(length(r$x), 7L)
  expect_lt(max(abs(r$x[6:7] - c(20, 60))), 1e-9)
  expect_lt(max(abs(r$y[6:7])), 1e-9)
  expect_identical(r$s0, c(0L, 5L, 1L, 6L, 1L, 5L, 0L, 5L))
  expect_identical(r$s1, c(5L, 1L, 6L, 2L, 5L, 0L, 5L, 1L))
  expect_identical(r$parent, c(0L, 0L, 1L, 1L, 2L, 2L, 3L, 3L))
  check_mesh(r, x, y, s0, s1)
})

test_that("a pair walked the other way reuses its points in reverse order", {
  # A curved edge with zero tolerance and depth 2 gains three points.
  x <- c(0, 20)
  y <- c(60, 60)
  r <- mesh(x, y, c(0L, 1L), c(1L, 0L), 0, 2L)
  expect_identical(length(r$x), 5L)
  expect_identical(r$s0, c(0L, 2L, 3L, 4L, 1L, 4L, 3L, 2L))
  expect_identical(r$s1, c(2L, 3L, 4L, 1L, 4L, 3L, 2L, 0L))
  expect_identical(r$parent, rep(0:1, each = 4))
  expect_false(is.unsorted(r$x[3:5], strictly = TRUE))
  check_mesh(r, x, y, c(0L, 1L), c(1L, 0L), 0, 2L)
  # The same pair given the other way first: its points are stored from 20.
  r <- mesh(x, y, c(1L, 0L), c(0L, 1L), 0, 2L)
  expect_identical(r$s0, c(1L, 2L, 3L, 4L, 0L, 4L, 3L, 2L))
  expect_identical(r$s1, c(2L, 3L, 4L, 0L, 4L, 3L, 2L, 1L))
  expect_false(is.unsorted(rev(r$x[3:5]), strictly = TRUE))
})

test_that("a shared edge across the antimeridian keeps the longitudes of its first use", {
  x <- c(179, -179)
  y <- c(0, 0)
  cases <- list(
    list(label = "first used eastward from 179", s0 = c(0L, 1L), s1 = c(1L, 0L), within = c(179, 181)),
    list(label = "first used westward from -179", s0 = c(1L, 0L), s1 = c(0L, 1L), within = c(-181, -179))
  )
  for (case in cases) {
    r <- mesh(x, y, case$s0, case$s1, 0, 3L)
    added <- r$x[-(1:2)]
    expect_gt(length(added), 0, label = case$label)
    expect_true(all(added > case$within[1] & added < case$within[2]), label = case$label)
    chains <- check_mesh(r, x, y, case$s0, case$s1, 0, 3L)
    expect_identical(chains[[2]], rev(chains[[1]]), label = case$label)
  }
})

test_that("new points take the next indices in the order their pairs are first densified", {
  # Edge 0 (10 degrees) gains nothing, edge 1 (a quarter turn) gains three
  # points, edge 2 repeats edge 0, edge 3 (50 degrees) gains one, edge 4
  # repeats edge 1 the other way, edge 5 is a loop on one point.
  x <- c(0, 10, 100, 150)
  y <- c(0, 0, 0, 0)
  s0 <- c(0L, 1L, 0L, 3L, 2L, 2L)
  s1 <- c(1L, 2L, 1L, 2L, 1L, 2L)
  r <- mesh(x, y, s0, s1, 1000, 2L)
  chains <- check_mesh(r, x, y, s0, s1, 1000, 2L)
  expect_identical(chains, list(integer(0), 4:6, integer(0), 7L, 6:4, integer(0)))
  expect_lt(max(abs(r$x[5:8] - c(32.5, 55, 77.5, 125))), 1e-9)
  expect_identical(length(r$s0), 6L + 3L + 1L + 3L)
  # The loop yields the single segment (2, 2, 5).
  expect_identical(c(r$s0[r$parent == 5L], r$s1[r$parent == 5L]), c(2L, 2L))
})

test_that("pairs whose keys agree in 32-bit arithmetic get points of their own", {
  # A pair's key is min * n + max. With n = 65537 points the pairs (0, 65535)
  # and (65535, 65536) have the keys 65535 and 65535 * 65537 + 65536 =
  # 2^32 + 65535, equal modulo 2^32. Each pair spans 40 degrees of the equator
  # and gains its midpoint only, 20 and 60, as the points n and n + 1.
  n <- 65537L
  x <- numeric(n)
  y <- numeric(n)
  x[65535:65536 + 1L] <- c(40, 80)
  r <- mesh(x, y, c(0L, 65535L), c(65535L, 65536L))
  expect_identical(length(r$x), n + 2L)
  expect_identical(length(r$y), n + 2L)
  expect_near(r$x[n + 1:2], c(20, 60))
  expect_near(r$y[n + 1:2], c(0, 0))
  expect_identical(r$s0, c(0L, n, 65535L, n + 1L))
  expect_identical(r$s1, c(n, 65535L, n + 1L, 65536L))
  expect_identical(r$parent, c(0L, 0L, 1L, 1L))
})

test_that("with no depth left the segments are the input edges", {
  x <- c(0, 90, 180, 20)
  y <- c(0, 0, 60, 60)
  s0 <- c(0L, 1L, 2L, 3L, 1L)
  s1 <- c(1L, 2L, 0L, 0L, 0L)
  want <- list(x = x, y = y, s0 = s0, s1 = s1, parent = 0:4)
  for (depth in list(0L, -1L, NA_integer_, NA)) {
    expect_identical(mesh(x, y, s0, s1, 0, depth), want, label = format(depth))
  }
  # With depth left, the same mesh does gain points.
  expect_gt(length(mesh(x, y, s0, s1, 0, 2L)$x), 4L)
})

test_that("a mesh of several edges agrees with densifying each pair as a path", {
  x <- c(-10, 35, 80, 170, -170, 30, 12)
  y <- c(50, 55, 40, -20, -10, -60, 60)
  s0 <- c(0L, 1L, 2L, 3L, 4L, 5L, 1L, 4L, 6L, 0L)
  s1 <- c(1L, 2L, 3L, 4L, 5L, 0L, 0L, 3L, 6L, 2L)
  r <- mesh(x, y, s0, s1, 5000, 4L)
  chains <- check_mesh(r, x, y, s0, s1, 5000, 4L)
  expect_gt(length(r$x), length(x))
  expect_identical(chains[[7]], rev(chains[[1]]))
  expect_identical(chains[[8]], rev(chains[[4]]))
  expect_true(all(abs(r$x) <= 360 & abs(r$y) <= 90))
})

test_that("a degenerate edge split down to a very deep limit does not exhaust the C stack", {
  # The piece of the path test of the same name: ends one ulp apart, split at
  # every level with a zero tolerance.
  eps <- .Machine$double.eps
  x <- c(1, 1 + eps)
  y <- c(10, 10 * (1 + eps))
  merc <- "+proj=merc +R=6371008.8"
  shallow <- densify_mesh_cpp(x, y, 0L, 1L, lonlat_sphere, merc, 0, 50L)
  expect_gt(length(shallow$x), 2 + 25)

  deep <- densify_mesh_cpp(x, y, 0L, 1L, lonlat_sphere, merc, 0, 100000L)
  n <- length(deep$x)
  expect_gt(n, length(shallow$x))
  expect_identical(length(deep$y), n)
  expect_identical(deep$x[1:2], x)
  expect_identical(deep$y[1:2], y)
  # One chain of segments from point 0 through every inserted point to 1.
  inner <- seq.int(3, n)
  expect_identical(deep$s0, c(0L, inner - 1L))
  expect_identical(deep$s1, c(inner - 1L, 1L))
  expect_identical(deep$parent, integer(n - 1))
  expect_true(all(deep$x[inner] >= x[1] & deep$x[inner] <= x[2]))
  expect_true(all(deep$y[inner] >= y[1] & deep$y[inner] <= y[2]))
})

test_that("an edge touching a point that cannot be projected yields its single segment", {
  # (120, 0) is on the far side of the orthographic view.
  x <- c(-60, 0, 120, 60)
  y <- c(0, 0, 0, 0)
  s0 <- c(1L, 2L, 0L, 3L, 1L)
  s1 <- c(2L, 3L, 1L, 2L, 3L)
  r <- mesh(x, y, s0, s1, 1000, 4L, ortho_sphere)
  chains <- check_mesh(r, x, y, s0, s1, 1000, 4L, ortho_sphere)
  expect_identical(lengths(chains)[c(1, 2, 4)], c(0L, 0L, 0L))
  expect_gt(length(chains[[3]]), 0)
  expect_gt(length(chains[[5]]), 0)
  expect_identical(r$s0[r$parent %in% c(0L, 1L, 3L)], c(1L, 2L, 3L))
  expect_identical(r$s1[r$parent %in% c(0L, 1L, 3L)], c(2L, 3L, 2L))
})

test_that("an edge touching a point with a missing coordinate yields its single segment", {
  # The polar azimuthal projection puts NaN at the pole; such a point is still
  # never usable.
  laea <- "+proj=laea +lat_0=90 +R=6371008.8"
  x <- c(0, NA_real_, 90, NaN)
  y <- c(80, 80, 70, NaN)
  s0 <- c(0L, 1L, 3L, 0L)
  s1 <- c(1L, 2L, 2L, 2L)
  r <- mesh(x, y, s0, s1, 0, 6L, laea)
  chains <- check_mesh(r, x, y, s0, s1, 0, 6L, laea)
  expect_identical(lengths(chains), c(0L, 0L, 0L, 63L))
  expect_identical(r$s0[1:3], c(0L, 1L, 3L))
  expect_identical(r$s1[1:3], c(1L, 2L, 2L))
})

test_that("an edge index out of range is refused wherever it stands", {
  x <- c(0, 40, 80)
  y <- c(0, 0, 0)
  bad_values <- list(n = 3L, negative = -1L, missing = NA_integer_, smallest = -.Machine$integer.max,
                     largest = .Machine$integer.max)
  for (bad in names(bad_values)) {
    v <- bad_values[[bad]]
    cases <- list(
      list(label = "first edge, s0", s0 = c(v, 0L, 1L), s1 = c(1L, 1L, 2L)),
      list(label = "first edge, s1", s0 = c(0L, 0L, 1L), s1 = c(v, 1L, 2L)),
      list(label = "middle edge, s0", s0 = c(0L, v, 1L), s1 = c(1L, 1L, 2L)),
      list(label = "middle edge, s1", s0 = c(0L, 0L, 1L), s1 = c(1L, v, 2L)),
      list(label = "last edge, s0", s0 = c(0L, 0L, v), s1 = c(1L, 1L, 2L)),
      list(label = "last edge, s1", s0 = c(0L, 0L, 1L), s1 = c(1L, 1L, v))
    )
    for (case in cases) {
      label <- paste(bad, case$label)
      expect_error(mesh(x, y, case$s0, case$s1), "edge index out of range", fixed = TRUE,
                   label = label)
    }
  }
  # No points at all: every index is out of range.
  expect_error(mesh(numeric(0), numeric(0), 0L, 0L), "edge index out of range", fixed = TRUE)
  err <- tryCatch(mesh(x, y, 3L, 0L), error = function(e) e)
  expect_identical(conditionMessage(err), "edge index out of range")
  expect_null(conditionCall(err))
})

test_that("a refused edge after valid ones returns nothing and leaves R usable", {
  x <- c(0, 40, 80)
  y <- c(0, 0, 60)
  s0 <- c(0L, 1L, 2L, 0L)
  s1 <- c(1L, 2L, 0L, 2L)
  before <- mesh(x, y, s0, s1, 0, 3L)
  result <- "untouched"
  for (i in 1:50) {
    expect_error(result <- mesh(x, y, c(s0, 1L), c(s1, 3L), 0, 3L), "edge index out of range",
                 fixed = TRUE)
  }
  expect_identical(result, "untouched")
  expect_identical(mesh(x, y, s0, s1, 0, 3L), before)
  check_mesh(before, x, y, s0, s1, 0, 3L)
  expect_identical(densify_path_cpp(c(0, 40), c(0, 0), lonlat_sphere, eqc_sphere, 1000, 3L)$x[2], 20)
})

test_that("a CRS that PROJ cannot use is reported before the input is looked at", {
  crs_cases <- list(
    list(label = "bad source", source = "+proj=bogus", target = eqc_sphere),
    list(label = "bad target", source = lonlat_sphere, target = "+proj=bogus"),
    list(label = "unparseable target", source = lonlat_sphere, target = "not a crs")
  )
  inputs <- list(
    list(label = "empty", x = numeric(0), y = numeric(0), s0 = integer(0), s1 = integer(0)),
    list(label = "valid", x = c(0, 40), y = c(0, 0), s0 = 0L, s1 = 1L),
    list(label = "index out of range", x = c(0, 40), y = c(0, 0), s0 = 0L, s1 = 2L),
    list(label = "x longer than y", x = c(0, 40), y = 0, s0 = 0L, s1 = 1L),
    list(label = "y longer than x", x = 0, y = c(0, 40), s0 = 0L, s1 = 0L),
    list(label = "s0 longer than s1", x = c(0, 40), y = c(0, 0), s0 = c(0L, 1L), s1 = 1L),
    list(label = "s1 longer than s0", x = c(0, 40), y = c(0, 0), s0 = 0L, s1 = c(0L, 1L))
  )
  for (crs in crs_cases) {
    # Parsing failures are slow to report; one input is enough for the last case.
    for (input in if (crs$target == "not a crs") inputs[1] else inputs) {
      label <- paste(crs$label, input$label, sep = ", ")
      expect_creation_error(
        densify_mesh_cpp(input$x, input$y, input$s0, input$s1, crs$source, crs$target,
                         1000, 3L),
        label = label
      )
    }
  }
})

test_that("vectors of different lengths are refused", {
  cases <- list(
    list(x = c(0, 40), y = 0, s0 = 0L, s1 = 0L, message = "x and y must have the same length (2 and 1)"),
    list(x = 0, y = c(0, 40), s0 = 0L, s1 = 0L, message = "x and y must have the same length (1 and 2)"),
    list(x = c(0, 40), y = c(0, 0), s0 = c(0L, 1L), s1 = 1L, message = "s0 and s1 must have the same length (2 and 1)"),
    list(x = c(0, 40), y = c(0, 0), s0 = 0L, s1 = c(0L, 1L), message = "s0 and s1 must have the same length (1 and 2)"),
    list(x = c(0, 40), y = c(0, 0), s0 = integer(0), s1 = 1L, message = "s0 and s1 must have the same length (0 and 1)")
  )
  for (case in cases) {
    expect_error(mesh(case$x, case$y, case$s0, case$s1), case$message, fixed = TRUE,
                 label = case$message)
  }
})

test_that("more than 2^31 - 1 points or edges are refused", {
  cases <- list(
    # 1:2^31 is a compact sequence of doubles that is never materialised (how
    # fast it is refused is measured in bench/mesh.R).
    list(label = "points", points = function() 1:2^31, edges = function() integer(0),
         message = "too many points: at most 2147483647 are supported"),
    # An ALTREP integer vector of 2^31 elements, none of which can be read: the
    # lengths are checked before any element is read. Last, as it is skipped on
    # CRAN.
    list(label = "edges", points = function() c(0, 40), edges = function() {
      skip_on_cran()  # compiles the fixture
      make <- failing_vectors()
      make("integer", 2^31, 0)
    }, message = "too many edges: at most 2147483647 are supported")
  )
  for (case in cases) {
    x <- case$points()
    edges <- case$edges()
    expect_identical(typeof(x), "double", label = case$label)
    expect_refused(mesh(x, x, edges, edges), case$message, label = case$label)
    # The transformation comes first.
    expect_creation_error(densify_mesh_cpp(x, x, edges, edges, bad_crs, eqc_sphere, 1000, 3L),
                          label = case$label)
  }
})
