# The .Call boundary: which routines R can reach, how their arguments are
# converted (and in which order), and how errors reach R.

# One short call of each routine, with every argument overridable.
# Path: (0, 0) -> (90, 0) is longer than 30 degrees of arc, so any depth of 1
# or more inserts points; with an infinite tolerance only pieces longer than
# 30 degrees are split.
path_call <- function(x = c(0, 90), y = c(0, 0), source_crs = lonlat_sphere,
                      target_crs = eqc_sphere, tolerance = Inf, max_depth = 5L) {
  densify_path_cpp(x, y, source_crs, target_crs, tolerance, max_depth)
}

# Mesh: three points on the equator 10 degrees apart, edges (1, 2) and (2, 0);
# depth 0 inserts nothing, so the segments are the edges themselves.
mesh_call <- function(x = c(0, 10, 20), y = c(0, 0, 0), s0 = c(1L, 2L), s1 = c(2L, 0L),
                      source_crs = lonlat_sphere, target_crs = eqc_sphere,
                      tolerance = 1000, max_depth = 0L) {
  densify_mesh_cpp(x, y, s0, s1, source_crs, target_crs, tolerance, max_depth)
}

coords_call <- function(coords = list(c(0, 10), c(0, 0)), source_crs = lonlat_sphere,
                        target_crs = eqc_sphere) {
  proj_coords(coords, source_crs, target_crs)
}

test_that("R reaches exactly the four .Call routines and nothing else", {
  routines <- getDLLRegisteredRoutines("tarnwick")
  expect_length(routines$.C, 0)
  expect_length(routines$.Fortran, 0)
  expect_length(routines$.External, 0)

  counts <- vapply(routines$.Call, function(r) r$numParameters, integer(1))
  expected <- c(
    `_tarnwick_densify_mesh_cpp` = 8L,
    `_tarnwick_densify_path_cpp` = 6L,
    `_tarnwick_proj_coords` = 3L,
    `_tarnwick_proj_version_cpp` = 0L
  )
  expect_identical(counts[order(names(counts))], expected)
})

test_that("a routine named by a string is refused", {
  # R's own refusal names the routine it could not find.
  expect_error(.Call("_tarnwick_proj_version_cpp"), "_tarnwick_proj_version_cpp",
               fixed = TRUE)
  expect_error(.Call("_tarnwick_proj_version_cpp", PACKAGE = "tarnwick"),
               "_tarnwick_proj_version_cpp", fixed = TRUE)
  expect_error(.Call("_tarnwick_proj_coords", list(0, 0), lonlat_sphere, eqc_sphere,
                     PACKAGE = "tarnwick"),
               "_tarnwick_proj_coords", fixed = TRUE)
})

test_that("R refuses a call with the wrong number of arguments", {
  cases <- list(
    version_with_one = function() .Call(tarnwick:::`_tarnwick_proj_version_cpp`, 1),
    coords_with_two = function() {
      .Call(tarnwick:::`_tarnwick_proj_coords`, list(0, 0), lonlat_sphere)
    },
    path_with_seven = function() {
      .Call(tarnwick:::`_tarnwick_densify_path_cpp`, c(0, 90), c(0, 0), lonlat_sphere,
            eqc_sphere, Inf, 5L, 1L)
    },
    mesh_with_six = function() {
      .Call(tarnwick:::`_tarnwick_densify_mesh_cpp`, 0, 0, 0L, 0L, lonlat_sphere,
            eqc_sphere)
    }
  )
  for (name in names(cases)) {
    expect_error(cases[[name]](), "Incorrect number of arguments", fixed = TRUE,
                 label = name)
  }
  # The same routine objects work with the registered count.
  expect_type(.Call(tarnwick:::`_tarnwick_proj_version_cpp`), "character")
})

test_that("a bad maximum depth is refused by both densifiers", {
  bad <- list(
    fractional = 2.5,
    nan = NaN,
    true = TRUE,
    false = FALSE,
    two_integers = c(1L, 2L),
    two_doubles = c(1, 2),
    factor = factor("3"),
    empty = integer(0),
    null = NULL,
    character = "3"
  )
  for (name in names(bad)) {
    expect_refused(path_call(max_depth = bad[[name]]), "Expected single integer value",
                   label = paste("path, max_depth", name))
    expect_refused(mesh_call(max_depth = bad[[name]]), "Expected single integer value",
                   label = paste("mesh, max_depth", name))
  }
})

test_that("a whole double depth is taken as that integer", {
  # Zero tolerance splits the curved piece (0, 60) -> (20, 60) down to the
  # depth limit: depth 3 inserts 2^3 - 1 points.
  by_double <- path_call(x = c(0, 20), y = c(60, 60), tolerance = 0, max_depth = 3)
  by_integer <- path_call(x = c(0, 20), y = c(60, 60), tolerance = 0, max_depth = 3L)
  expect_identical(by_double, by_integer)
  expect_length(by_double$x, 2 + 7)
})

test_that("a missing depth is accepted and inserts no points", {
  # With depth 1 the long piece gets its midpoint; a missing depth stops at once.
  expect_length(path_call(max_depth = 1L)$x, 3)
  unchanged <- list(x = c(0, 90), y = c(0, 0))
  for (depth in list(NA_real_, NA, NA_integer_)) {
    label <- paste("max_depth", deparse(depth))
    expect_identical(path_call(max_depth = depth), unchanged, label = label)
    expect_identical(mesh_call(x = c(0, 90, 0), max_depth = depth)$x, c(0, 90, 0),
                     label = label)
  }
})

test_that("a bad tolerance is refused by both densifiers", {
  bad <- list(
    true = TRUE,
    character = "5",
    empty = numeric(0),
    two_doubles = c(1, 2),
    null = NULL,
    factor = factor("5")
  )
  for (name in names(bad)) {
    expect_refused(path_call(tolerance = bad[[name]]), "Expected single double value",
                   label = paste("path, tolerance", name))
    expect_refused(mesh_call(tolerance = bad[[name]]), "Expected single double value",
                   label = paste("mesh, tolerance", name))
  }
})

test_that("an integer tolerance is taken as the same double", {
  # (0, 60) -> (20, 60) bows poleward in plate carree; how far it is split
  # depends on the tolerance in metres.
  run <- function(tolerance) {
    path_call(x = c(0, 20), y = c(60, 60), tolerance = tolerance, max_depth = 12L)
  }
  five <- run(5)
  expect_identical(run(5L), five)
  expect_false(identical(run(50), five))
  expect_false(identical(run(0), five))
})

test_that("missing, NaN and infinite tolerances are passed on unchanged", {
  # A NaN (or NA) tolerance never splits a short curved piece: (0, 60) -> (20, 60)
  # gets no point, where a tolerance of 0 would split it to the depth limit.
  curved <- list(x = c(0, 20), y = c(60, 60))
  for (tolerance in list(NA_integer_, NA_real_, NaN, NA)) {
    expect_identical(
      path_call(x = curved$x, y = curved$y, tolerance = tolerance, max_depth = 5L),
      curved,
      label = paste("tolerance", deparse(tolerance))
    )
  }
  expect_length(path_call(x = curved$x, y = curved$y, tolerance = 0, max_depth = 5L)$x,
                2 + 31)

  # An infinite tolerance splits only pieces longer than 30 degrees.
  split <- path_call(x = c(0, 90), y = c(0, 0), tolerance = Inf, max_depth = 5L)
  expect_equal(split$x, c(0, 22.5, 45, 67.5, 90), tolerance = 1e-9)
  expect_equal(split$y, c(0, 0, 0, 0, 0), tolerance = 1e-9)
})

test_that("a CRS argument must be a single string", {
  bad <- list(
    two_strings = c(lonlat_sphere, eqc_sphere),
    empty = character(0),
    null = NULL,
    number = 4326,
    factor = factor(lonlat_sphere),
    list = list(lonlat_sphere)
  )
  message <- "Expected string vector of length 1"
  for (name in names(bad)) {
    value <- bad[[name]]
    expect_refused(path_call(source_crs = value), message, paste("path source", name))
    expect_refused(path_call(target_crs = value), message, paste("path target", name))
    expect_refused(mesh_call(source_crs = value), message, paste("mesh source", name))
    expect_refused(mesh_call(target_crs = value), message, paste("mesh target", name))
    expect_refused(coords_call(source_crs = value), message, paste("coords source", name))
    expect_refused(coords_call(target_crs = value), message, paste("coords target", name))
  }
})

test_that("a missing CRS is refused with a creation error that names it", {
  # R's missing string converts to the text "NA", which PROJ would read as the
  # name of an unrelated CRS; sf gives NA as the definition of a geometry
  # without a CRS.
  source_missing <- "Error creating transform: source_crs is missing (NA)"
  target_missing <- "Error creating transform: target_crs is missing (NA)"
  cases <- list(
    list(label = "path source", call = function() path_call(source_crs = NA_character_),
         message = source_missing),
    list(label = "path target", call = function() path_call(target_crs = NA_character_),
         message = target_missing),
    list(label = "path, both", message = source_missing,
         call = function() path_call(source_crs = NA_character_, target_crs = NA_character_)),
    list(label = "path, empty input", message = target_missing,
         call = function() path_call(x = numeric(0), y = numeric(0), target_crs = NA_character_)),
    list(label = "mesh source", call = function() mesh_call(source_crs = NA_character_),
         message = source_missing),
    list(label = "mesh target", call = function() mesh_call(target_crs = NA_character_),
         message = target_missing),
    list(label = "coords source", call = function() coords_call(source_crs = NA_character_),
         message = source_missing),
    list(label = "coords target", call = function() coords_call(target_crs = NA_character_),
         message = target_missing),
    list(label = "coords, lengths differ", message = source_missing,
         call = function() coords_call(coords = list(c(0, 1), 0), source_crs = NA_character_))
  )
  for (case in cases) expect_refused(case$call(), case$message, label = case$label)

  # The refusal comes where the transformation would be created: conversion
  # errors and the types of the coordinates come first.
  expect_refused(path_call(source_crs = NA_character_, max_depth = 2.5),
                 "Expected single integer value", label = "path, bad depth")
  expect_refused(coords_call(coords = list(1L, 1), target_crs = NA_character_),
                 "Invalid input type, expected 'double' actual 'integer'",
                 label = "coords, integer x")
})

test_that("vector arguments must have exactly the expected type", {
  cases <- list(
    list(label = "path x NULL", call = function() path_call(x = NULL),
         message = "Invalid input type, expected 'double' actual 'NULL'"),
    list(label = "path y integer", call = function() path_call(y = c(0L, 0L)),
         message = "Invalid input type, expected 'double' actual 'integer'"),
    list(label = "path x character", call = function() path_call(x = c("0", "90")),
         message = "Invalid input type, expected 'double' actual 'character'"),
    list(label = "mesh y logical", call = function() mesh_call(y = c(FALSE, FALSE, FALSE)),
         message = "Invalid input type, expected 'double' actual 'logical'"),
    list(label = "mesh x list", call = function() mesh_call(x = list(0, 10, 20)),
         message = "Invalid input type, expected 'double' actual 'list'"),
    list(label = "mesh s0 double", call = function() mesh_call(s0 = c(1, 2)),
         message = "Invalid input type, expected 'integer' actual 'double'"),
    list(label = "mesh s1 NULL", call = function() mesh_call(s1 = NULL),
         message = "Invalid input type, expected 'integer' actual 'NULL'"),
    list(label = "mesh s1 logical", call = function() mesh_call(s1 = c(TRUE, FALSE)),
         message = "Invalid input type, expected 'integer' actual 'logical'"),
    list(label = "coords double", call = function() coords_call(coords = c(0, 10)),
         message = "Invalid input type, expected 'list' actual 'double'"),
    list(label = "coords NULL", call = function() coords_call(coords = NULL),
         message = "Invalid input type, expected 'list' actual 'NULL'"),
    list(label = "coords character", call = function() coords_call(coords = "x"),
         message = "Invalid input type, expected 'list' actual 'character'")
  )
  for (case in cases) {
    expect_refused(case$call(), case$message, label = case$label)
  }
})

test_that("a factor passes as edge indices and its integer codes are used", {
  # Levels "a", "b" have codes 1 and 2, read as 0-based point indices.
  by_factor <- mesh_call(s0 = factor(c("a", "b")))
  expect_identical(by_factor, list(
    x = c(0, 10, 20), y = c(0, 0, 0),
    s0 = c(1L, 2L), s1 = c(2L, 0L), parent = c(0L, 1L)
  ))
  # A factor for s1 as well: codes 2 and 1 from levels "z", "c", "a".
  expect_identical(mesh_call(s0 = factor(c("a", "b")),
                             s1 = factor(c("c", "z"), levels = c("z", "c", "a"))),
                   mesh_call(s0 = c(1L, 2L), s1 = c(2L, 1L)))
})

test_that("vector arguments are accepted whatever their attributes", {
  named <- c(a = 0, b = 90)
  expect_identical(path_call(x = named, max_depth = 0L), list(x = c(0, 90), y = c(0, 0)))
  expect_identical(
    path_call(x = matrix(c(0, 90), 1), y = structure(c(0, 0), class = "mine"),
              max_depth = 0L),
    list(x = c(0, 90), y = c(0, 0))
  )
})

test_that("when several arguments are bad the last one is reported", {
  # A string in "bytes" encoding cannot be translated to UTF-8: R itself refuses
  # it, with an error of its own that names the call. (An ASCII string cannot be
  # marked as bytes.)
  bytes_crs <- "+proj=robin \xff"
  Encoding(bytes_crs) <- "bytes"
  untranslatable <- gettext('translating strings with "bytes" encoding is not allowed',
                            domain = "R")
  two <- c(lonlat_sphere, eqc_sphere)
  cases <- list(
    list(label = "path: character x, depth 1.5",
         call = function() path_call(x = c("0", "90"), max_depth = 1.5),
         message = "Expected single integer value"),
    list(label = "path: bad tolerance, depth 2.5",
         call = function() path_call(tolerance = "1", max_depth = 2.5),
         message = "Expected single integer value"),
    list(label = "path: NULL x, character tolerance",
         call = function() path_call(x = NULL, tolerance = "1"),
         message = "Expected single double value"),
    list(label = "path: bad source CRS, bad tolerance",
         call = function() path_call(source_crs = NULL, tolerance = TRUE),
         message = "Expected single double value"),
    list(label = "path: integer y, empty target CRS",
         call = function() path_call(y = c(0L, 0L), target_crs = character(0)),
         message = "Expected string vector of length 1"),
    list(label = "path: integer x, character y",
         call = function() path_call(x = c(0L, 90L), y = c("0", "0")),
         message = "Invalid input type, expected 'double' actual 'character'"),
    list(label = "mesh: double s0, character s1",
         call = function() mesh_call(s0 = c(1, 2), s1 = c("2", "0")),
         message = "Invalid input type, expected 'integer' actual 'character'"),
    list(label = "mesh: NULL x, double s0",
         call = function() mesh_call(x = NULL, s0 = c(1, 2)),
         message = "Invalid input type, expected 'integer' actual 'double'"),
    list(label = "mesh: logical s1, two source CRSs",
         call = function() mesh_call(s1 = c(TRUE, TRUE), source_crs = c("a", "b")),
         message = "Expected string vector of length 1"),
    list(label = "coords: double coords, numeric target CRS",
         call = function() coords_call(coords = 1, target_crs = 1),
         message = "Expected string vector of length 1"),
    list(label = "coords: integer elements, NULL source CRS",
         call = function() coords_call(coords = list(1L, 1L), source_crs = NULL),
         message = "Expected string vector of length 1"),
    # The target CRS is converted before the source CRS.
    list(label = "path: two source CRSs, target CRS in bytes", by_r = TRUE,
         call = function() path_call(source_crs = two, target_crs = bytes_crs),
         message = untranslatable),
    list(label = "path: source CRS in bytes, two target CRSs",
         call = function() path_call(source_crs = bytes_crs, target_crs = two),
         message = "Expected string vector of length 1"),
    list(label = "mesh: two source CRSs, target CRS in bytes", by_r = TRUE,
         call = function() mesh_call(source_crs = two, target_crs = bytes_crs),
         message = untranslatable),
    list(label = "mesh: source CRS in bytes, two target CRSs",
         call = function() mesh_call(source_crs = bytes_crs, target_crs = two),
         message = "Expected string vector of length 1"),
    list(label = "coords: two source CRSs, target CRS in bytes", by_r = TRUE,
         call = function() coords_call(source_crs = two, target_crs = bytes_crs),
         message = untranslatable),
    list(label = "coords: source CRS in bytes, two target CRSs",
         call = function() coords_call(source_crs = bytes_crs, target_crs = two),
         message = "Expected string vector of length 1")
  )
  for (case in cases) {
    if (isTRUE(case$by_r)) {
      err <- expect_error(case$call(), case$message, fixed = TRUE, label = case$label)
      expect_identical(conditionMessage(err), case$message, label = case$label)
      expect_false(is.null(conditionCall(err)), label = case$label)
    } else {
      expect_refused(case$call(), case$message, label = case$label)
    }
  }
})

test_that("the package's own errors carry no call", {
  cases <- list(
    list(label = "path creation", call = function() path_call(source_crs = bad_crs)),
    list(label = "mesh creation", call = function() mesh_call(target_crs = bad_crs)),
    list(label = "coords creation", call = function() coords_call(target_crs = bad_crs)),
    list(label = "coords too short", call = function() coords_call(coords = list(0))),
    list(label = "path lengths", call = function() path_call(x = c(0, 10, 20))),
    list(label = "mesh index", call = function() mesh_call(s1 = c(2L, 3L)))
  )
  for (case in cases) {
    err <- expect_error(case$call(), label = case$label)
    expect_null(conditionCall(err), label = case$label)
  }
  # Caught through a calling handler as well: the condition itself has no call.
  call_seen <- "unset"
  try(withCallingHandlers(path_call(source_crs = bad_crs),
                          error = function(e) call_seen <<- conditionCall(e)),
      silent = TRUE)
  expect_null(call_seen)
})

test_that("a whole max_depth beyond the int range saturates instead of overflowing", {
  # (0,0)-(90,0) into Robinson at 100 km: long pieces are split, so a deep limit
  # and a depth of zero give different results.
  densify <- function(depth) {
    densify_path_cpp(c(0, 90), c(0, 0), "EPSG:4326", "+proj=robin", 1e5, depth)
  }
  deepest <- densify(.Machine$integer.max)
  none <- densify(0L)
  expect_gt(length(deepest$x), length(none$x))
  cases <- list(
    list(depth = Inf, like = deepest), list(depth = 1e10, like = deepest),
    list(depth = 2^31, like = deepest),
    list(depth = -Inf, like = none), list(depth = -1e10, like = none),
    list(depth = -2^31 - 1, like = none)
  )
  for (case in cases) {
    expect_identical(densify(case$depth), case$like, label = format(case$depth))
  }
})
