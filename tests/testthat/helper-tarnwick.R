# What the test files share: CRS definitions, densifying helpers and the
# expectations for the package's errors.

# Longitude and latitude on the sphere of radius 6371008.8 m, and the plate
# carree on the same sphere: x = R * lon, y = R * lat (radians), so a degree of
# arc along the equator or a meridian is 6371008.8 * pi / 180 m and the projected
# tests of the resampler can be worked out by hand. "+over" keeps PROJ from
# wrapping longitudes beyond +-180 (on the source it would fold -185 back to 175
# before projecting).
lonlat_sphere <- "+proj=longlat +R=6371008.8 +over"
eqc_sphere <- "+proj=eqc +R=6371008.8 +over"
# An orthographic view of the same sphere: only the hemisphere facing (0, 0)
# can be projected.
ortho_sphere <- "+proj=ortho +lon_0=0 +lat_0=0 +R=6371008.8"

# A definition PROJ cannot parse.
bad_crs <- "+proj=bogus"

# Points with a coordinate that is not finite, as separators between lines.
missing_points <- list(
  list(label = "NA", x = NA_real_, y = NA_real_),
  list(label = "NaN", x = NaN, y = NaN),
  list(label = "NA longitude", x = NA_real_, y = 0),
  list(label = "NaN latitude", x = 0, y = NaN),
  list(label = "infinite longitude", x = Inf, y = 45),
  list(label = "infinite latitude", x = 10, y = -Inf)
)

# A path densified from longitude/latitude on the sphere.
densify <- function(x, y, tolerance = 1000, depth = 20L, target = eqc_sphere) {
  densify_path_cpp(x, y, lonlat_sphere, target, tolerance, depth)
}

# The points inserted into the single segment from a to b (c(lon, lat) each).
inserted <- function(a, b, tolerance = 1000, depth = 20L, target = eqc_sphere) {
  r <- densify(c(a[1], b[1]), c(a[2], b[2]), tolerance, depth, target)
  n <- length(r$x)
  list(x = r$x[-c(1, n)], y = r$y[-c(1, n)])
}

# Numbers within tol of the expected ones, as many as expected.
expect_near <- function(actual, expected, tol = 1e-9, label = "") {
  expect_identical(length(actual), length(expected), label = label)
  if (length(expected) > 0 && length(actual) == length(expected)) {
    expect_lt(max(abs(actual - expected)), tol, label = label)
  }
}

# An error with exactly this message and no call.
expect_refused <- function(object, message, label = NULL) {
  err <- expect_error(object, message, fixed = TRUE, label = label)
  expect_identical(conditionMessage(err), message, label = label)
  expect_null(conditionCall(err), label = label)
}

# The creation error: the fixed prefix, then PROJ's own description, and no call.
expect_creation_error <- function(object, label = NULL) {
  prefix <- "Error creating transform: "
  err <- expect_error(object, prefix, fixed = TRUE, label = label)
  message <- conditionMessage(err)
  expect_true(startsWith(message, prefix), label = label)
  expect_gt(nchar(message), nchar(prefix), label = label)
  expect_null(conditionCall(err), label = label)
}

# Builds the faulty ALTREP classes of fixtures/failing_altrep.c; returns a
# function(kind, length, readable, fault, name) that makes one vector, or skips.
failing_vectors <- function() {
  r <- file.path(R.home("bin"), "R")
  cc <- strsplit(trimws(system2(r, c("CMD", "config", "CC"), stdout = TRUE)), " ")[[1]][1]
  skip_if(!nzchar(Sys.which(cc)), "no C compiler to build the ALTREP fixture")
  dir <- tempfile("altrep")
  dir.create(dir)
  file.copy(test_path("fixtures", "failing_altrep.c"), dir)
  old <- setwd(dir)
  on.exit(setwd(old))
  log <- suppressWarnings(system2(r, c("CMD", "SHLIB", "failing_altrep.c"), stdout = TRUE,
                                  stderr = TRUE))
  lib <- file.path(dir, paste0("failing_altrep", .Platform$dynlib.ext))
  expect_true(file.exists(lib), label = paste(log, collapse = "\n"))
  dll <- dyn.load(lib)
  make <- getNativeSymbolInfo("make_failing", dll)
  function(kind, length, readable = length, fault = "none", name = "this vector") {
    .Call(make, kind, as.double(length), as.double(readable), fault, name)
  }
}
