# The PROJ release query and the batch transform proj_coords.

wgs84 <- "EPSG:4326"
web_mercator <- "EPSG:3857"
utm_33n <- "EPSG:32633"

# WGS 84 ellipsoid.
wgs84_a <- 6378137
wgs84_f <- 1 / 298.257223563

# Web Mercator on the sphere of radius a, from longitude and latitude in degrees.
mercator_x <- function(lon) wgs84_a * lon * pi / 180
mercator_y <- function(lat) wgs84_a * log(tan(pi / 4 + lat * pi / 360))

# Length of the WGS 84 meridian from the equator to latitude lat (degrees).
meridian_arc <- function(lat) {
  e2 <- wgs84_f * (2 - wgs84_f)
  integrand <- function(phi) wgs84_a * (1 - e2) / (1 - e2 * sin(phi)^2)^1.5
  integrate(integrand, 0, lat * pi / 180, rel.tol = 1e-12)$value
}

# PROJ's release text: "Rel. ", the release, a comma and a date.
release_form <- "^Rel\\. ([0-9]+)\\.([0-9]+)\\.([0-9]+), "

release_number <- function(release) {
  package_version(sub(paste0(release_form, ".*"), "\\1.\\2.\\3", release))
}

# The oldest PROJ the package supports, as its DESCRIPTION states it.
minimum_proj <- function() {
  requirements <- packageDescription("tarnwick")$SystemRequirements
  expect_match(requirements, "PROJ (>= ", fixed = TRUE)
  package_version(sub("^.*PROJ \\(>= ([0-9.]+)\\).*$", "\\1", requirements))
}

test_that("the release query returns PROJ's release text as one string", {
  release <- proj_version_cpp()
  expect_type(release, "character")
  expect_length(release, 1)
  expect_false(is.na(release))
  expect_true(nzchar(release))
  expect_null(attributes(release))
  expect_match(release, release_form)
  number <- release_number(release)
  expect_true(number >= minimum_proj(),
              label = sprintf("release %s is no older than %s", number, minimum_proj()))
})

test_that("the release in use is of the major release the package was built against", {
  # configure records the release of the headers compiled against. A minor or
  # patch upgrade of PROJ needs no rebuild; a new major release does, since the
  # library's ABI name changes with it. (What pkg-config says now may concern
  # another PROJ than the one loaded.)
  file <- system.file("proj-version", package = "tarnwick")
  # Every build from source outside Windows runs configure, which must write the
  # file; without it this test would pass unseen.
  if (.Platform$OS.type == "unix" && identical(Sys.getenv("NOT_CRAN"), "true")) {
    expect_true(nzchar(file), label = "configure recorded the PROJ release")
  }
  skip_if(!nzchar(file), "the build recorded no PROJ release")
  built <- readLines(file)
  expect_length(built, 1)
  expect_match(built, "^[0-9]+\\.[0-9]+\\.[0-9]+$")
  built <- package_version(built)
  expect_true(built >= minimum_proj(),
              label = sprintf("headers of %s, no older than %s", built, minimum_proj()))
  in_use <- release_number(proj_version_cpp())
  expect_identical(in_use$major, built$major,
                   label = sprintf("major release of %s (in use) and of %s (built)", in_use,
                                   built))
})

test_that("the release query gives the same text every time", {
  expect_identical(proj_version_cpp(), proj_version_cpp())
})

test_that("the release query works before any transformation exists", {
  skip_on_cran()  # starts an R process
  rscript <- file.path(R.home("bin"), "Rscript")
  fresh <- system2(rscript, c("-e", shQuote("cat(tarnwick::proj_version_cpp())")),
                   stdout = TRUE)
  expect_identical(fresh, proj_version_cpp())
})

test_that("EPSG:4326 to Web Mercator gives the Mercator values, longitude first", {
  # x holds longitudes: EPSG:4326 itself lists latitude first, but the
  # transformation is normalised to longitude, latitude.
  lon <- c(0, 180, 10, -75, -180)
  lat <- c(0, 0, 50, -30, 60)
  expected_x <- mercator_x(lon)
  expected_y <- mercator_y(lat)
  res <- proj_coords(list(lon, lat), wgs84, web_mercator)
  expect_identical(names(res), c("x", "y"))
  expect_equal(res$x, expected_x, tolerance = 1e-12)
  expect_equal(res$y, expected_y, tolerance = 1e-12)
  # Half the equator of the WGS 84 ellipsoid.
  expect_equal(res$x[2], pi * 6378137, tolerance = 1e-14)
  expect_equal(res$y[1:2], c(0, 0), tolerance = 1e-9)
})

test_that("EPSG:4326 to UTM zone 33N matches the transverse Mercator on the zone meridian", {
  # On the central meridian (15 E) easting is the false easting and northing
  # is the scaled meridian arc.
  expected_y <- 0.9996 * c(meridian_arc(45), meridian_arc(60))
  res <- proj_coords(list(c(15, 15, 15), c(0, 45, 60)), wgs84, utm_33n)
  expect_equal(res$x, c(500000, 500000, 500000), tolerance = 1e-12)
  expect_lt(abs(res$y[1]), 1e-6)
  expect_equal(res$y[-1], expected_y, tolerance = 1e-10)
})

test_that("UTM coordinates transform back to the longitudes and latitudes they came from", {
  there <- proj_coords(list(c(12, 16, 17.5), c(-33, 10, 71)), wgs84, utm_33n)
  # Away from the meridian the easting moves off 500000 on the side of the point.
  expect_identical(sign(there$x - 500000), c(-1, 1, 1))
  back <- proj_coords(there, utm_33n, wgs84)
  expect_equal(back$x, c(12, 16, 17.5), tolerance = 1e-10)
  expect_equal(back$y, c(-33, 10, 71), tolerance = 1e-10)
})

test_that("the results keep the attributes of their inputs", {
  lon <- c(west = 0, east = 180)
  lat <- matrix(c(0, 50), nrow = 1)
  res <- proj_coords(list(lon, lat), wgs84, web_mercator)
  expect_identical(names(res$x), c("west", "east"))
  expect_identical(dim(res$y), c(1L, 2L))
  expect_equal(unname(res$x), mercator_x(c(0, 180)), tolerance = 1e-12)
  expect_equal(as.vector(res$y), mercator_y(c(0, 50)), tolerance = 1e-12)
  expect_identical(attributes(res), list(names = c("x", "y")))
})

test_that("the vectors passed in are left untouched", {
  lon <- c(0, 180, 10)
  lat <- c(0, 0, 50)
  coords <- list(lon, lat)
  proj_coords(coords, wgs84, web_mercator)
  expect_identical(lon, c(0, 180, 10))
  expect_identical(lat, c(0, 0, 50))
  expect_identical(coords, list(c(0, 180, 10), c(0, 0, 50)))

  frame <- data.frame(lon = c(10, 20), lat = c(50, 60))
  proj_coords(frame, wgs84, web_mercator)
  expect_identical(frame, data.frame(lon = c(10, 20), lat = c(50, 60)))
})

test_that("a compact sequence is read like any other double vector", {
  # Doubles beyond the integer range make a compact (ALTREP) sequence; a false
  # easting of 1e10 m maps it onto small longitudes on the sphere.
  x <- 1e10:(1e10 + 9)
  expect_true(any(grepl("compact", capture.output(.Internal(inspect(x))))))
  y <- rep(0, 10)
  plate_carree <- "+proj=eqc +R=6371008.8 +x_0=10000000000"
  res <- proj_coords(list(x, y), plate_carree, lonlat_sphere)
  expect_equal(res$x, (0:9) / 6371008.8 * 180 / pi, tolerance = 1e-9)
  expect_equal(res$y, y, tolerance = 1e-9)
  expect_identical(x, 1e10 + 0:9)
})

test_that("a data frame is taken as a list and the result is a plain list", {
  frame <- data.frame(lon = c(0, 10), lat = c(0, 50), label = c("a", "b"))
  res <- proj_coords(frame, wgs84, web_mercator)
  expect_identical(attributes(res), list(names = c("x", "y")))
  expect_equal(res$x, mercator_x(c(0, 10)), tolerance = 1e-12)
  expect_equal(res$y, mercator_y(c(0, 50)), tolerance = 1e-12)
})

test_that("elements are taken by position: names and further elements are ignored", {
  expected_x <- mercator_x(c(0, 10))
  expected_y <- mercator_y(c(0, 50))
  swapped <- proj_coords(list(y = c(0, 10), x = c(0, 50)), wgs84, web_mercator)
  expect_identical(names(swapped), c("x", "y"))
  expect_equal(swapped$x, expected_x, tolerance = 1e-12)
  expect_equal(swapped$y, expected_y, tolerance = 1e-12)

  extra <- proj_coords(list(c(0, 10), c(0, 50), c(1, 2, 3), "z", NULL), wgs84,
                       web_mercator)
  expect_length(extra, 2)
  expect_identical(names(extra), c("x", "y"))
  expect_equal(extra$x, expected_x, tolerance = 1e-12)
  expect_equal(extra$y, expected_y, tolerance = 1e-12)
})

test_that("the same vector as both elements gives two separate results", {
  v <- c(0, 10, 40)
  res <- proj_coords(list(v, v), wgs84, web_mercator)
  expect_equal(res$x, mercator_x(c(0, 10, 40)), tolerance = 1e-12)
  expect_equal(res$y, mercator_y(c(0, 10, 40)), tolerance = 1e-12)
  expect_identical(v, c(0, 10, 40))
})

test_that("empty vectors give two empty results", {
  res <- proj_coords(list(numeric(0), numeric(0)), wgs84, web_mercator)
  expect_identical(res, list(x = numeric(0), y = numeric(0)))
})

test_that("elements that are not double vectors are refused, the first one first", {
  cases <- list(
    list(label = "first integer", coords = list(c(0L, 10L), c(0, 50)),
         message = "Invalid input type, expected 'double' actual 'integer'"),
    list(label = "first logical", coords = list(NA, c(0, 50)),
         message = "Invalid input type, expected 'double' actual 'logical'"),
    list(label = "first NULL", coords = list(NULL, c(0, 50)),
         message = "Invalid input type, expected 'double' actual 'NULL'"),
    list(label = "second NULL", coords = list(c(0, 10), NULL),
         message = "Invalid input type, expected 'double' actual 'NULL'"),
    list(label = "second character", coords = list(c(0, 10), c("0", "50")),
         message = "Invalid input type, expected 'double' actual 'character'"),
    list(label = "second list", coords = list(c(0, 10), list(0, 50)),
         message = "Invalid input type, expected 'double' actual 'list'"),
    list(label = "both bad", coords = list("0", NULL),
         message = "Invalid input type, expected 'double' actual 'character'")
  )
  for (case in cases) {
    expect_refused(proj_coords(case$coords, wgs84, web_mercator), case$message,
                   label = case$label)
  }
  # The element types are checked before PROJ is asked for a transformation.
  expect_refused(proj_coords(list(1L, 1), bad_crs, web_mercator),
                 "Invalid input type, expected 'double' actual 'integer'",
                 label = "integer element with an unparseable CRS")
})

test_that("an unusable CRS raises the creation error, also for empty input", {
  cases <- list(
    list(label = "bad source", coords = list(c(0, 10), c(0, 50)), source = bad_crs, target = web_mercator),
    list(label = "bad target", coords = list(c(0, 10), c(0, 50)), source = wgs84, target = bad_crs),
    list(label = "unparseable text", coords = list(c(0, 10), c(0, 50)), source = "not a crs", target = wgs84),
    list(label = "bad source, empty input", coords = list(numeric(0), numeric(0)), source = bad_crs, target = wgs84),
    list(label = "bad target, empty input", coords = list(numeric(0), numeric(0)), source = wgs84, target = "not a crs")
  )
  for (case in cases) {
    expect_creation_error(proj_coords(case$coords, case$source, case$target), label = case$label)
  }
})

test_that("the creation error describes this call's failure, not an earlier one", {
  # PROJ keeps its last error number: here from points that failed to project.
  creation_error <- function(target) {
    tryCatch(proj_coords(list(1, 1), wgs84, target), error = conditionMessage)
  }
  targets <- c("EPSG:999999", bad_crs, "not a crs")
  first <- vapply(targets, creation_error, "")
  for (target in targets) {
    proj_coords(list(c(10, 20), c(50, 90)), wgs84, web_mercator)  # latitude 90 fails
    densify_path_cpp(c(0, 170), c(0, 0), "OGC:CRS84", "+proj=ortho", 1e4, 3L)
    expect_identical(creation_error(target), first[[target]], label = target)
  }
  # As in a session that has made no other call.
  skip_on_cran()  # starts an R process
  rscript <- file.path(R.home("bin"), "Rscript")
  script <- sprintf(
    "cat(tryCatch(tarnwick::proj_coords(list(1, 1), '%s', 'EPSG:999999'), error = conditionMessage))",
    wgs84)
  fresh <- suppressWarnings(system2(rscript, c("-e", shQuote(script)), stdout = TRUE,
                                    stderr = FALSE))
  expect_identical(fresh, first[["EPSG:999999"]])
})

test_that("a point with a missing or infinite coordinate comes back as NA in both", {
  # Lines joined by separator points, as maps::map() gives them. Some projections
  # write a real position for such a point (the pole of the polar azimuthal, a
  # finite x in the plate carree); it must stay missing, and the other points
  # must be what each line gives alone.
  lines <- list(list(x = c(0, 60, 100), y = c(70, 75, 60)),
                list(x = c(-120, -10), y = c(80, 65)))
  targets <- c("+proj=laea +lat_0=90 +R=6371008.8", eqc_sphere)
  for (target in targets) {
    alone <- lapply(lines, function(l) proj_coords(l, lonlat_sphere, target))
    for (sep in missing_points) {
      label <- paste(target, "with", sep$label, "separators")
      # Between the lines, and also first and last, where a scan that stops one
      # short or starts one late would miss it.
      x <- c(sep$x, lines[[1]]$x, sep$x, lines[[2]]$x, sep$x)
      y <- c(sep$y, lines[[1]]$y, sep$y, lines[[2]]$y, sep$y)
      res <- proj_coords(list(x, y), lonlat_sphere, target)
      expect_identical(res, list(x = c(NA, alone[[1]]$x, NA, alone[[2]]$x, NA),
                                 y = c(NA, alone[[1]]$y, NA, alone[[2]]$y, NA)),
                       label = label)
      # NA, not NaN, which expect_identical() would let pass.
      separators <- c(1, length(x) - 3, length(x))
      expect_true(identical(res$x[separators], rep(NA_real_, 3)) &&
                    identical(res$y[separators], rep(NA_real_, 3)),
                  label = paste(label, "are NA, not NaN"))
    }
  }
  # The copies keep their attributes around the missing point.
  res <- proj_coords(list(c(a = 0, b = NA, c = 10), c(0, 0, 0)), wgs84, web_mercator)
  expect_identical(names(res$x), c("a", "b", "c"))
  expect_identical(unname(is.na(res$x)), c(FALSE, TRUE, FALSE))
  expect_identical(res$y[2], NA_real_)
})

test_that("a point PROJ cannot transform leaves the call and the other points alone", {
  # Latitude 90 has no Mercator northing.
  res <- proj_coords(list(c(10, 20, -30), c(50, 90, -40)), wgs84, web_mercator)
  expect_length(res$x, 3)
  expect_length(res$y, 3)
  expect_equal(res$x[c(1, 3)], mercator_x(c(10, -30)), tolerance = 1e-12)
  expect_equal(res$y[c(1, 3)], mercator_y(c(50, -40)), tolerance = 1e-12)
  # The far side of an orthographic view: the point comes back as PROJ wrote it,
  # not as a missing one, since its input was finite.
  far <- proj_coords(list(c(0, 120), c(0, 0)), lonlat_sphere, ortho_sphere)
  expect_identical(c(far$x[1], far$y[1]), c(0, 0))
  expect_false(anyNA(c(far$x[2], far$y[2])))
  expect_false(any(is.finite(c(far$x[2], far$y[2]))))
})

test_that("x and y of different lengths are refused", {
  # PROJ alone would transform the common length and hand back the rest of the
  # longer vector in degrees.
  cases <- list(
    list(coords = list(c(10, 20, 30), c(50, 51)),
         message = "x and y must have the same length (3 and 2)"),
    list(coords = list(10, c(50, 51)), message = "x and y must have the same length (1 and 2)"),
    list(coords = list(numeric(0), 50), message = "x and y must have the same length (0 and 1)")
  )
  for (case in cases) {
    expect_refused(proj_coords(case$coords, wgs84, web_mercator), case$message,
                   label = case$message)
  }
  # After the transformation is created, as in the densifiers.
  expect_creation_error(proj_coords(list(c(10, 20), 50), wgs84, bad_crs),
                        label = "unequal lengths, unusable CRS")
})

test_that("a list with fewer than two elements is refused", {
  message <- "coords must be a list whose first two elements are x and y"
  cases <- list(
    empty = list(),
    only_x = list(c(0, 10)),
    only_named_x = list(x = c(0, 10)),
    empty_frame = data.frame()
  )
  for (name in names(cases)) {
    expect_refused(proj_coords(cases[[name]], wgs84, web_mercator), message, label = name)
  }
  # The list is checked before PROJ is asked for a transformation.
  expect_refused(proj_coords(list(0), bad_crs, web_mercator), message,
                 label = "one element, unparseable CRS")
})
