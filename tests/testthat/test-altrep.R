# Inputs in R's alternative representation (ALTREP), whose elements are read
# through R and whose reads can fail.

test_that("a failing read of an input reaches R as its own error and leaks nothing", {
  skip_on_cran()  # compiles the fixture
  make <- failing_vectors()
  n <- 20000
  message <- "the source of this vector failed at element 5001"
  good <- as.double(seq_len(n) %% 80)
  edges <- rep(c(0L, 1L), n / 2)
  failing_x <- function(name = "this vector") make("double", n, 5000, name = name)
  failing_index <- function(name = "this vector") make("integer", n, 5000, name = name)
  expect_identical(failing_x()[1:3], c(0, 1, 2))
  cases <- list(
    list(label = "path, x", call = function() {
      densify_path_cpp(failing_x(), good, "OGC:CRS84", "+proj=robin", 1e4, 4L)
    }),
    list(label = "path, y", call = function() {
      densify_path_cpp(good, failing_x(), "OGC:CRS84", "+proj=robin", 1e4, 4L)
    }),
    # When both fail at the same element, x is read first and its error is the one.
    list(label = "path, x and y", message = "the source of x failed at element 5001",
         call = function() {
      densify_path_cpp(failing_x("x"), failing_x("y"), "OGC:CRS84", "+proj=robin", 1e4, 4L)
    }),
    list(label = "mesh, x", call = function() {
      densify_mesh_cpp(failing_x(), good, edges, rev(edges), "OGC:CRS84", "+proj=robin",
                       1e4, 4L)
    }),
    list(label = "mesh, s0", call = function() {
      densify_mesh_cpp(good, good, failing_index(), edges, "OGC:CRS84", "+proj=robin",
                       1e4, 4L)
    }),
    list(label = "mesh, s1", call = function() {
      densify_mesh_cpp(good, good, edges, failing_index(), "OGC:CRS84", "+proj=robin",
                       1e4, 4L)
    }),
    list(label = "mesh, x and y", message = "the source of x failed at element 5001",
         call = function() {
      densify_mesh_cpp(failing_x("x"), failing_x("y"), edges, rev(edges), "OGC:CRS84",
                       "+proj=robin", 1e4, 4L)
    }),
    list(label = "mesh, s0 and s1", message = "the source of s0 failed at element 5001",
         call = function() {
      densify_mesh_cpp(good, good, failing_index("s0"), failing_index("s1"), "OGC:CRS84",
                       "+proj=robin", 1e4, 4L)
    }),
    list(label = "proj_coords, x", call = function() {
      proj_coords(list(failing_x(), good), "OGC:CRS84", "+proj=robin")
    }),
    list(label = "proj_coords, y", call = function() {
      proj_coords(list(good, failing_x()), "OGC:CRS84", "+proj=robin")
    }),
    list(label = "proj_coords, x and y", message = "the source of x failed at element 5001",
         call = function() {
      proj_coords(list(failing_x("x"), failing_x("y")), "OGC:CRS84", "+proj=robin")
    })
  )
  for (case in cases) {
    want <- if (is.null(case$message)) message else case$message
    expect_error(case$call(), want, fixed = TRUE, label = case$label)
  }

  # Nothing of a failed call stays behind: the process does not grow with
  # repeated calls. (Left behind, the vertex list alone would be 800 KB a call.)
  statm <- "/proc/self/statm"
  skip_if_not(file.exists(statm), "no /proc/self/statm to read the process size")
  skip_if(grepl("asan", Sys.getenv("LD_PRELOAD")), "the sanitizer build checks leaks itself")
  resident <- function() as.numeric(strsplit(readLines(statm), " ")[[1]][2]) * 4096
  for (case in cases) try(case$call(), silent = TRUE)
  before <- resident()
  for (i in 1:20) for (case in cases) try(case$call(), silent = TRUE)
  expect_lt(resident() - before, 20e6)
  # The package goes on working.
  expect_identical(densify_path_cpp(good[1:3], good[1:3], "OGC:CRS84", "+proj=robin", 1e4, 0L),
                   list(x = good[1:3], y = good[1:3]))
})

test_that("a region read that delivers fewer elements than asked gives the plain results", {
  # The class's Get_region delivers half of each region and says so; the rest must
  # be read one at a time, not taken from whatever the buffer held.
  skip_on_cran()  # compiles the fixture
  make <- failing_vectors()
  n <- 10000
  values <- as.double((seq_len(n) - 1) %% 80)
  indices <- as.integer((seq_len(n) - 1) %% 2)
  short <- function(kind) make(kind, n, n, "short_region")
  path <- function(x, y) densify_path_cpp(x, y, "OGC:CRS84", "+proj=robin", 1e4, 4L)
  mesh <- function(x, s0, s1) {
    densify_mesh_cpp(x, values, s0, s1, "OGC:CRS84", "+proj=robin", 1e4, 4L)
  }
  expect_identical(short("double")[1:3], c(0, 1, 2))
  cases <- list(
    list(label = "path, x", got = function() path(short("double"), values),
         want = function() path(values, values)),
    list(label = "path, y", got = function() path(values, short("double")),
         want = function() path(values, values)),
    list(label = "mesh, x", got = function() mesh(short("double"), indices, rev(indices)),
         want = function() mesh(values, indices, rev(indices))),
    list(label = "mesh, s0", got = function() mesh(values, short("integer"), rev(indices)),
         want = function() mesh(values, indices, rev(indices))),
    list(label = "mesh, s1", got = function() mesh(values, rev(indices), short("integer")),
         want = function() mesh(values, rev(indices), indices)),
    list(label = "proj_coords, x",
         got = function() proj_coords(list(short("double"), values), "OGC:CRS84", "+proj=robin"),
         want = function() proj_coords(list(values, values), "OGC:CRS84", "+proj=robin")),
    list(label = "proj_coords, y",
         got = function() proj_coords(list(values, short("double")), "OGC:CRS84", "+proj=robin"),
         want = function() proj_coords(list(values, values), "OGC:CRS84", "+proj=robin"))
  )
  for (case in cases) {
    expect_identical(case$got(), case$want(), label = case$label)
  }
})

test_that("proj_coords relies on neither the Duplicate nor the data pointer of an input", {
  # Each class reads its elements correctly but copies itself badly or has no data
  # pointer. Copied the ordinary way, these crashed R, let PROJ write into the
  # caller's vector, or were refused with a wrong message.
  skip_on_cran()  # compiles the fixture
  make <- failing_vectors()
  n <- 50000
  values <- as.double((seq_len(n) - 1) %% 80)
  transform <- function(x, y) proj_coords(list(x, y), "OGC:CRS84", "+proj=eqc")
  want <- transform(values, values)
  faults <- c("short_duplicate", "self_duplicate", "integer_duplicate",
              "altrep_duplicate", "null_dataptr")
  for (fault in faults) {
    for (slot in c("x", "y")) {
      label <- paste(fault, "in", slot)
      faulty <- make("double", n, n, fault)
      got <- if (slot == "x") transform(faulty, values) else transform(values, faulty)
      expect_identical(got, want, label = label)
      # The caller's vector still holds its own values.
      expect_identical(faulty[seq_len(n)], values, label = paste(label, "afterwards"))
    }
  }
  # The package goes on working.
  expect_identical(proj_coords(list(0, 0), "OGC:CRS84", "+proj=eqc"), list(x = 0, y = 0))
})
