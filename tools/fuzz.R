# Boundary fuzz of the four routines: thousands of calls with random R objects for
# every argument (wrong types, NA, NaN, infinities, empty, long and ALTREP vectors,
# mismatched lengths, bad edge indices, unusable CRS definitions, tolerances of
# every sign, depths from -.Machine$integer.max to 30, and beyond where the
# tolerance itself bounds the work). Every call must either return a result of
# the documented shape or raise the R error that the arguments call for; the
# arguments must come back unchanged. Then the same calls, normal and failing,
# are repeated to see that R's heap does not grow.
#
# Usage: Rscript tools/fuzz.R [calls] [seconds]
#   calls    number of calls (default 5000); the seed is fixed
#   seconds  stop early once this much time has passed (default 120)
# Environment: TARNWICK_FUZZ_TRACE=FILE writes each call to FILE before making it,
# to find the call that brought R down.
# The last line is "N passed, N failed": the calls that conformed and those that
# did not, and the heap check.

args <- commandArgs(trailingOnly = TRUE)
n_calls <- if (length(args) >= 1) as.integer(args[[1]]) else 5000L
time_limit <- if (length(args) >= 2) as.numeric(args[[2]]) else 120
trace_file <- Sys.getenv("TARNWICK_FUZZ_TRACE")

# PROJ logs a line on stderr for every point it cannot project; its log level is
# read from the environment when its default context is first used.
if (!nzchar(Sys.getenv("PROJ_DEBUG"))) Sys.setenv(PROJ_DEBUG = "0")
suppressPackageStartupMessages(library(tarnwick))
set.seed(20240611L)

int_max <- .Machine$integer.max
pick <- function(x, ...) x[[sample.int(length(x), 1, ...)]]
chance <- function(p) runif(1) < p

# ---------------------------------------------------------------------------
# Error texts the package may raise.

type_msg <- function(expected, v) {
  sprintf("Invalid input type, expected '%s' actual '%s'", expected, typeof(v))
}
known_patterns <- c(
  "^Invalid input type, expected '[a-z]+' actual '[A-Za-z0-9]+'$",
  "^Expected single integer value$",
  "^Expected single double value$",
  "^Expected string vector of length 1$",
  "^Error creating transform: .+$",
  "^edge index out of range$",
  "^x and y must have the same length \\([0-9]+ and [0-9]+\\)$",
  "^s0 and s1 must have the same length \\([0-9]+ and [0-9]+\\)$",
  "^coords must be a list whose first two elements are x and y$",
  "^too many (points|edges|output points): at most 2147483647 are supported$"
)
is_known <- function(msg) any(vapply(known_patterns, grepl, logical(1), x = msg))

# ---------------------------------------------------------------------------
# What each argument conversion accepts, as R sees the object; NULL when the
# conversion succeeds, otherwise the error text it must raise.

is_plain_int <- function(v) typeof(v) == "integer" && !inherits(v, "factor")
conv <- list(
  dvec = function(v) if (typeof(v) == "double") NULL else type_msg("double", v),
  ivec = function(v) if (typeof(v) == "integer") NULL else type_msg("integer", v),
  list = function(v) if (typeof(v) == "list") NULL else type_msg("list", v),
  str = function(v) {
    if (typeof(v) == "character" && length(v) == 1) NULL else "Expected string vector of length 1"
  },
  dbl = function(v) {
    ok <- length(v) == 1 && (typeof(v) == "double" || is_plain_int(v) ||
                               (typeof(v) == "logical" && is.na(v)))
    if (ok) NULL else "Expected single double value"
  },
  int = function(v) {
    ok <- length(v) == 1 && (
      is_plain_int(v) ||
        (typeof(v) == "logical" && is.na(v)) ||
        (typeof(v) == "double" && ((is.na(v) && !is.nan(v)) ||
                                     (!is.nan(v) && (is.infinite(v) || v == trunc(v))))))
    if (ok) NULL else "Expected single integer value"
  }
)

# Each routine's arguments with their conversions, in argument order. The
# routines convert them from the last to the first.
signatures <- list(
  path = c(x = "dvec", y = "dvec", source_crs = "str", target_crs = "str",
           tolerance = "dbl", max_depth = "int"),
  mesh = c(x = "dvec", y = "dvec", s0 = "ivec", s1 = "ivec", source_crs = "str",
           target_crs = "str", tolerance = "dbl", max_depth = "int"),
  coords = c(coords = "list", source_crs = "str", target_crs = "str"),
  version = character(0)
)
conversion_error <- function(routine, a) {
  sig <- signatures[[routine]]
  for (name in rev(names(sig))) {
    msg <- conv[[sig[[name]]]](a[[name]])
    if (!is.null(msg)) return(msg)
  }
  NULL
}

# ---------------------------------------------------------------------------
# Random values.

specials <- c(NA, NaN, Inf, -Inf, 0, -0, 180, -180, 90, -90, 360, -360, 540, -540,
              1e308, -1e308, .Machine$double.xmax, 5e-324, 1e-310, 179.9999999, 1e7)

# n longitudes or latitudes of one of several flavours.
rand_coord <- function(n, lat = FALSE) {
  if (n == 0) return(numeric(0))
  lim <- if (lat) 90 else 180
  flavour <- pick(c("plain", "plain", "plain", "wide", "special", "mixed", "close",
                    "seam", "antipodal"))
  switch(flavour,
    plain = runif(n, -lim, lim),
    wide = runif(n, -4 * lim, 4 * lim),
    special = sample(specials, n, replace = TRUE),
    mixed = ifelse(runif(n) < 0.25, sample(specials, n, replace = TRUE), runif(n, -lim, lim)),
    # Neighbours a few ulps apart: their midpoints round onto an end.
    close = runif(1, -lim, lim) * (1 + cumsum(sample(0:3, n, replace = TRUE)) * .Machine$double.eps),
    seam = if (lat) runif(n, -60, 60) else sample(c(170, -170, 179.5, -179.5, 180, -180), n, TRUE),
    antipodal = if (lat) rep_len(c(0, 60, -30, 90), n) else rep_len(c(0, 180, -180, 0), n)
  )
}

# A double vector of length n, sometimes ALTREP or with attributes.
as_variant <- function(v) {
  switch(pick(c("plain", "plain", "plain", "plain", "wrapper", "names", "matrix", "class")),
    plain = v,
    wrapper = .Internal(wrap_meta(v, 0L, 0L)),
    names = stats::setNames(v, sprintf("p%d", seq_along(v))),
    matrix = if (length(v)) matrix(v, ncol = 1) else v,
    class = structure(v, class = "tarnwick_fuzz", units = "deg")
  )
}

rand_dvec <- function(n, lat = FALSE) {
  if (n >= 2 && chance(0.05)) {
    # A compact sequence: ALTREP, never materialised by the caller.
    from <- sample(-200:200, 1)
    return(as.numeric(seq.int(from, length.out = n)))
  }
  as_variant(rand_coord(n, lat))
}

# Objects of every kind, for an argument of any role.
rand_any <- function() {
  switch(pick(c("null", "lgl", "na", "int", "int_altrep", "dbl", "dbl_long", "chr",
                "chr_na", "list", "factor", "df", "cplx", "raw", "fun", "env", "empty_dbl",
                "empty_chr", "date")),
    null = NULL,
    lgl = sample(c(TRUE, FALSE, NA), sample(0:3, 1), replace = TRUE),
    na = NA,
    int = sample(c(-2L, 0L, 1L, 5L, NA, int_max, -int_max), sample(0:3, 1), replace = TRUE),
    int_altrep = 0:sample(0:5, 1),
    dbl = sample(specials, sample(1:3, 1), replace = TRUE),
    dbl_long = runif(200),
    chr = sample(c("EPSG:4326", "", "1", "x"), sample(0:3, 1), replace = TRUE),
    chr_na = NA_character_,
    list = list(runif(2), runif(2)),
    factor = factor(sample(c("a", "b"), sample(1:3, 1), replace = TRUE)),
    df = data.frame(x = runif(2), y = runif(2)),
    cplx = complex(real = 1, imaginary = 2),
    raw = as.raw(1:2),
    fun = function() NULL,
    env = new.env(),
    empty_dbl = numeric(0),
    empty_chr = character(0),
    date = as.Date("2024-01-01")
  )
}

geographic_crs <- c("EPSG:4326", "OGC:CRS84", "+proj=longlat +datum=WGS84",
                    "+proj=longlat +R=6371008.8",
                    "+proj=longlat +ellps=GRS80 +lon_wrap=180",
                    paste0('GEOGCRS["WGS 84",DATUM["World Geodetic System 1984",',
                           'ELLIPSOID["WGS 84",6378137,298.257223563]],CS[ellipsoidal,2],',
                           'AXIS["latitude",north],AXIS["longitude",east],',
                           'ANGLEUNIT["degree",0.0174532925199433]]'))
projected_crs <- c("EPSG:3857", "+proj=ortho +lat_0=45 +lon_0=-30", "+proj=robin",
                   "+proj=laea +lat_0=90 +lon_0=0", "+proj=merc", "+proj=eqc +R=6371008.8 +over",
                   "EPSG:32631", "EPSG:3035", "+proj=tmerc +lon_0=0", "+proj=stere +lat_0=90",
                   "+proj=gnom +lat_0=0 +lon_0=0", "+proj=aeqd +lat_0=0 +lon_0=0",
                   "ESRI:54030", "+proj=merc +units=km")
other_crs <- c("EPSG:4978", "+proj=geocent +datum=WGS84", "EPSG:4326+5773", "EPSG:4269",
               "+init=epsg:4326")
bad_crs <- c("+proj=bogus", "not a crs", "", "EPSG:999999", "EPSG:", "+proj=",
             "+proj=longlat +datum=bogus", "+proj=pipeline +step +proj=unitconvert",
             strrep("x", 5000), "\u00e9t\u00e9 \u5730\u56f3", NA_character_, "4326")

rand_crs_text <- function() {
  u <- runif(1)
  if (u < 0.45) pick(geographic_crs)
  else if (u < 0.80) pick(projected_crs)
  else if (u < 0.88) pick(other_crs)
  else pick(bad_crs)
}

# A CRS argument: usually one string, sometimes an object of another kind.
rand_crs <- function(source = FALSE) {
  if (chance(0.04)) {
    return(pick(list(character(0), c("EPSG:4326", "EPSG:3857"), NULL, 4326, 4326L,
                     factor("EPSG:4326"), list("EPSG:4326"), NA)))
  }
  text <- if (source && chance(0.6)) pick(geographic_crs) else rand_crs_text()
  if (!is.na(text) && chance(0.05)) {
    # The same text as a latin1 string or as a deferred ALTREP string.
    if (grepl("^[0-9]+$", text)) text <- as.character(as.integer(text))
    else text <- iconv(text, "UTF-8", "latin1")
  }
  text
}

tolerance_values <- c(1000, 1e4, 1e5, 5e5, 1e6, 0, -0, -1000, -1e5, NaN, NA, Inf, -Inf,
                      1e-300, 1e-12, 0.05, 1e308, 2e7, 4.1e7)
rand_tolerance <- function() {
  if (chance(0.05)) {
    return(pick(list(TRUE, FALSE, "1000", numeric(0), c(1, 2), factor("1"), NULL,
                     list(1000), 1i)))
  }
  if (chance(0.1)) return(pick(list(5L, 1000L, 100000L, NA_integer_, NA)))
  pick(tolerance_values)
}

# Tolerances that bound the work by themselves: pieces shorter than 10 km on the
# sphere are never split, so any depth is cheap.
bounded_tolerance <- function(tol) {
  is.null(conv$dbl(tol)) && !is.na(tol) && as.numeric(tol) >= 1e4
}

# A depth. With a tolerance that does not bound the work (zero, negative, tiny,
# NaN), up to 2^depth points per segment are wanted by design, so the depth is
# kept at 12 or below there.
rand_depth <- function(tol) {
  if (chance(0.05)) {
    return(pick(list(2.5, NaN, TRUE, FALSE, c(1L, 2L), factor("3"), "3", NULL,
                     integer(0), list(3L), 1i)))
  }
  top <- if (bounded_tolerance(tol)) 30L else 12L
  u <- runif(1)
  if (u < 0.6) return(sample(-3:top, 1))
  if (u < 0.7) return(as.double(sample(-3:top, 1)))
  if (u < 0.8) return(pick(list(NA_integer_, NA_real_, NA, -int_max, -int_max + 0, 0L, -0)))
  if (u < 0.9) return(-sample.int(int_max, 1))
  if (bounded_tolerance(tol)) pick(list(int_max, 2^31, 1e10, Inf, -Inf, -1e10)) else top
}

# ---------------------------------------------------------------------------
# Calls.

# Tolerance and depth of a call, and how many points it may have.
# A long input comes with a tolerance that keeps it to a few points per segment.
rand_size <- function() {
  if (chance(0.03)) {
    tol <- pick(list(1e6, 5e5, Inf, 1e308))
    return(list(tolerance = tol, max_depth = rand_depth(tol), n = 300L))
  }
  tol <- rand_tolerance()
  depth <- rand_depth(tol)
  deep <- !bounded_tolerance(tol) && is.null(conv$int(depth)) && !is.na(depth) && depth > 8
  n <- if (deep) sample(0:4, 1) else pick(c(0L, 1L, 2L, 2L, 3L, 3L, 5L, 8L))
  list(tolerance = tol, max_depth = depth, n = n)
}

# After arguments were replaced at random, a depth that the tolerance does not
# bound is brought back to 12, or to 8 for more than four points.
bound_work <- function(a) {
  tol <- a$tolerance
  depth <- a$max_depth
  if (!is.null(conv$dbl(tol)) || !is.null(conv$int(depth)) || is.na(depth) ||
      bounded_tolerance(tol)) {
    return(a)
  }
  top <- if (length(a$x) > 4) 8L else 12L
  if (depth > top) a$max_depth <- top
  a
}

# Replaces a random few arguments with objects of any kind.
mutate <- function(a, p) {
  for (name in names(a)) if (chance(p)) a[name] <- list(rand_any())
  a
}

gen_path <- function() {
  size <- rand_size()
  n <- size$n
  ny <- if (chance(0.05)) max(0L, n + sample(c(-1L, 1L, 3L), 1)) else n
  a <- list(x = rand_dvec(n), y = rand_dvec(ny, lat = TRUE),
            source_crs = rand_crs(source = TRUE), target_crs = rand_crs(),
            tolerance = size$tolerance, max_depth = size$max_depth)
  if (chance(0.02)) {
    # A long ALTREP vector against a short one: refused before it is read.
    a$x <- 1:2^31
    a$y <- rand_dvec(sample(0:3, 1), lat = TRUE)
  }
  bound_work(mutate(a, 0.03))
}

rand_index <- function(m, n) {
  if (m == 0) return(integer(0))
  v <- if (n > 0) sample.int(n, m, replace = TRUE) - 1L else integer(m)
  if (chance(0.15)) {
    bad <- sample.int(m, 1)
    v[bad] <- pick(list(n, n + 1L, -1L, NA_integer_, int_max, -int_max))
  }
  switch(pick(c("plain", "plain", "plain", "plain", "factor", "altrep", "wrapper", "names")),
    plain = v,
    # A factor's codes are its values here: 1-based level numbers.
    factor = factor(sample(letters[1:4], m, replace = TRUE), levels = letters[1:4]),
    altrep = seq.int(0L, length.out = m),
    wrapper = .Internal(wrap_meta(v, 0L, 0L)),
    names = stats::setNames(v, sprintf("e%d", seq_len(m)))
  )
}

gen_mesh <- function() {
  size <- rand_size()
  n <- size$n
  m <- if (n > 100) 600L else if (n <= 4 && chance(0.5)) sample(0:4, 1) else sample(0:8, 1)
  ny <- if (chance(0.05)) max(0L, n + sample(c(-1L, 2L), 1)) else n
  ms1 <- if (chance(0.05)) max(0L, m + sample(c(-1L, 2L), 1)) else m
  a <- list(x = rand_dvec(n), y = rand_dvec(ny, lat = TRUE),
            s0 = rand_index(m, n), s1 = rand_index(ms1, n),
            source_crs = rand_crs(source = TRUE), target_crs = rand_crs(),
            tolerance = size$tolerance, max_depth = size$max_depth)
  if (chance(0.03)) {
    # More points than R's integer indices can address, never materialised.
    a$x <- 1:2^31
    a$y <- if (chance(0.8)) 1:2^31 else rand_dvec(2, lat = TRUE)
  }
  bound_work(mutate(a, 0.03))
}

gen_coords <- function() {
  n <- if (chance(0.03)) 100000L else pick(c(0L, 1L, 2L, 5L, 8L))
  ny <- if (chance(0.1)) pick(c(0L, 1L, n + 2L)) else n
  u <- runif(1)
  coords <- if (u < 0.75) {
    list(x = rand_dvec(n), y = rand_dvec(ny, lat = TRUE))
  } else if (u < 0.85) {
    # More than two elements, names in another order, or no names at all.
    pick(list(list(y = rand_dvec(n), x = rand_dvec(n, lat = TRUE), z = "ignored"),
              unname(list(rand_dvec(n), rand_dvec(n, lat = TRUE), NULL))))
  } else if (u < 0.92) {
    data.frame(lon = rand_coord(n), lat = rand_coord(n, lat = TRUE), id = seq_len(n))
  } else {
    pick(list(list(), list(runif(2)), list(1:2, runif(2)), list(runif(2), NULL),
              list(NULL, NULL), list(as.character(1:2), runif(2)),
              list(x <- runif(3), x)))
  }
  a <- list(coords = coords, source_crs = rand_crs(source = TRUE), target_crs = rand_crs())
  mutate(a, 0.03)
}

call_routine <- function(routine, a) {
  switch(routine,
    path = densify_path_cpp(a$x, a$y, a$source_crs, a$target_crs, a$tolerance, a$max_depth),
    mesh = densify_mesh_cpp(a$x, a$y, a$s0, a$s1, a$source_crs, a$target_crs,
                            a$tolerance, a$max_depth),
    coords = proj_coords(a$coords, a$source_crs, a$target_crs),
    version = proj_version_cpp()
  )
}

# ---------------------------------------------------------------------------
# What the call must give.

crs_key <- function(a) {
  # A missing string is refused, where the text "NA" names a CRS.
  txt <- function(s) if (is.na(s)) "<missing>" else enc2utf8(s)
  paste(txt(a$source_crs), txt(a$target_crs), sep = "\r")
}
# Whether PROJ could create each pair's transformation, as first seen: every later
# call with the same pair must agree.
creation <- new.env()

fmt_len <- function(v) sprintf("%.0f", as.numeric(length(v)))

# The error that the routine itself must raise after a successful creation, or
# NULL when the call must succeed.
function_error <- function(routine, a) {
  if (routine == "coords") {
    x <- a$coords[[1]]
    y <- a$coords[[2]]
    if (length(x) != length(y)) {
      return(sprintf("x and y must have the same length (%s and %s)", fmt_len(x), fmt_len(y)))
    }
    return(NULL)
  }
  if (routine == "path") {
    if (length(a$x) != length(a$y)) {
      return(sprintf("x and y must have the same length (%s and %s)", fmt_len(a$x), fmt_len(a$y)))
    }
    return(NULL)
  }
  if (routine == "mesh") {
    if (length(a$x) != length(a$y)) {
      return(sprintf("x and y must have the same length (%s and %s)", fmt_len(a$x), fmt_len(a$y)))
    }
    if (length(a$s0) != length(a$s1)) {
      return(sprintf("s0 and s1 must have the same length (%s and %s)",
                     fmt_len(a$s0), fmt_len(a$s1)))
    }
    if (length(a$x) > int_max) return("too many points: at most 2147483647 are supported")
    n <- length(a$x)
    idx <- c(unclass(a$s0), unclass(a$s1))
    if (length(idx) && any(is.na(idx) | idx < 0 | idx >= n)) return("edge index out of range")
  }
  NULL
}

# Checks on a result; returns NULL or a description of what is wrong.
plain <- function(v) { attributes(v) <- NULL; v }
keys <- function(x, y) sprintf("%a %a", x, y)
as_depth <- function(d) if (is.na(d)) NA_integer_ else d

check_path <- function(r, a) {
  if (!identical(names(r), c("x", "y"))) return("names are not x, y")
  if (!identical(names(attributes(r)), "names")) return("the list carries other attributes")
  if (typeof(r$x) != "double" || typeof(r$y) != "double") return("x or y is not double")
  if (!is.null(attributes(r$x)) || !is.null(attributes(r$y))) return("x or y carries attributes")
  n <- length(a$x)
  L <- length(r$x)
  if (length(r$y) != L) return("x and y differ in length")
  if (n == 0) return(if (L == 0) NULL else "points out of nothing")
  depth <- as_depth(a$max_depth)
  if (is.na(depth) || depth <= 0 || n == 1) {
    if (!identical(r$x, plain(a$x)) || !identical(r$y, plain(a$y))) {
      return("without splitting the output is not the input")
    }
    return(NULL)
  }
  if (L > n + (n - 1) * (2^min(depth, 60) - 1)) return("more points than the depth allows")
  # The input points stand in the output in order (checked in full for short
  # inputs, by membership for long ones).
  out_keys <- keys(r$x, r$y)
  in_keys <- keys(plain(a$x), plain(a$y))
  if (n > 20 && !all(in_keys %in% out_keys)) return("an input point is missing")
  pos <- 0L
  for (k in if (n <= 20) in_keys) {
    hit <- which(out_keys[seq.int(pos + 1L, length.out = L - pos)] == k)
    if (!length(hit)) return("an input point is missing or out of order")
    pos <- pos + hit[[1]]
  }
  if (!identical(out_keys[[1]], keys(a$x[[1]], a$y[[1]])) ||
      !identical(out_keys[[L]], keys(a$x[[n]], a$y[[n]]))) {
    return("the path does not start and end at the input's ends")
  }
  NULL
}

check_mesh <- function(r, a) {
  if (!identical(names(r), c("x", "y", "s0", "s1", "parent"))) return("wrong names")
  if (!identical(names(attributes(r)), "names")) return("the list carries other attributes")
  types <- vapply(r, typeof, "")
  if (!identical(unname(types), c("double", "double", "integer", "integer", "integer"))) {
    return(paste("wrong types:", paste(types, collapse = " ")))
  }
  n <- length(a$x)
  m <- length(a$s0)
  N <- length(r$x)
  S <- length(r$s0)
  if (length(r$y) != N || N < n) return("x and y lengths are wrong")
  if (!identical(r$x[seq_len(n)], plain(a$x)) || !identical(r$y[seq_len(n)], plain(a$y))) {
    return("the input points do not lead the output")
  }
  if (length(r$s1) != S || length(r$parent) != S || S < m) return("segment lists differ in length")
  idx <- c(r$s0, r$s1)
  if (anyNA(idx) || any(idx < 0L | idx >= N)) return("a segment index is out of range")
  if (anyNA(r$parent) || any(r$parent < 0L | r$parent >= m)) return("a parent is out of range")
  if (S == 0) return(if (N == n) NULL else "points without segments")
  if (is.unsorted(r$parent)) return("parents are not in edge order")
  if (any(tabulate(r$parent + 1L, m) == 0L)) return("an edge yielded no segment")
  same <- r$parent[-1] == r$parent[-S]
  if (any(r$s1[-S][same] != r$s0[-1][same])) return("an edge's segments do not join up")
  first <- !duplicated(r$parent)
  last <- !duplicated(r$parent, fromLast = TRUE)
  if (any(r$s0[first] != plain(unclass(a$s0))) || any(r$s1[last] != plain(unclass(a$s1)))) {
    return("an edge's segments do not run between its ends")
  }
  if (N > n && !all(seq.int(n, N - 1L) %in% idx)) return("an inserted point is on no segment")
  depth <- as_depth(a$max_depth)
  if ((is.na(depth) || depth <= 0) && (N != n || S != m)) return("points inserted without depth")
  NULL
}

check_coords <- function(r, a) {
  if (!identical(names(r), c("x", "y"))) return("names are not x, y")
  if (!identical(names(attributes(r)), "names")) return("the list carries other attributes")
  if (typeof(r$x) != "double" || typeof(r$y) != "double") return("x or y is not double")
  if (length(r$x) != length(a$coords[[1]]) || length(r$y) != length(a$coords[[2]])) {
    return("lengths differ from the input's")
  }
  if (!identical(attributes(r$x), attributes(a$coords[[1]])) ||
      !identical(attributes(r$y), attributes(a$coords[[2]]))) {
    return("the inputs' attributes are not kept")
  }
  NULL
}

check_version <- function(r, a) {
  if (typeof(r) != "character" || length(r) != 1 || is.na(r) || !nzchar(r)) {
    return("not one non-empty string")
  }
  NULL
}
checks <- list(path = check_path, mesh = check_mesh, coords = check_coords,
               version = check_version)

# A copy that shares no memory with v, to see whether a call wrote into its inputs.
# Vectors too long to compare cheaply (the ALTREP 1:2^31) are left out.
snapshot <- function(v) {
  if (!(is.atomic(v) || is.list(v)) || (is.atomic(v) && length(v) > 1e7)) return(NULL)
  unserialize(serialize(v, NULL))
}

# How the calls ended: with a result, or with which error.
outcomes <- new.env()

# Judges one call; returns NULL when it conformed, else a description.
judge <- function(routine, a) {
  before <- lapply(a, snapshot)
  warned <- NULL
  outcome <- withCallingHandlers(
    tryCatch(list(value = call_routine(routine, a)),
             error = function(e) list(error = conditionMessage(e))),
    warning = function(w) {
      warned <<- conditionMessage(w)
      invokeRestart("muffleWarning")
    }
  )
  for (name in names(a)) {
    if (!is.null(before[[name]]) && !identical(a[[name]], before[[name]])) {
      return(sprintf("argument %s was changed by the call", name))
    }
  }
  if (!is.null(warned)) return(paste("unexpected warning:", warned))

  err <- outcome$error
  kind <- if (is.null(err)) "result" else sub("(:| \\(|, expected).*", "", err)
  outcomes[[kind]] <- (if (is.null(outcomes[[kind]])) 0L else outcomes[[kind]]) + 1L
  if (!is.null(err) && !is_known(err)) return(paste("unknown error:", err))

  expected <- conversion_error(routine, a)
  if (!is.null(expected)) {
    if (is.null(err)) return(paste("no error; expected:", expected))
    if (!identical(err, expected)) return(sprintf("error '%s'; expected '%s'", err, expected))
    return(NULL)
  }

  if (routine == "coords") {
    co <- a$coords
    expected <- if (length(co) < 2) {
      "coords must be a list whose first two elements are x and y"
    } else if (typeof(co[[1]]) != "double") {
      type_msg("double", co[[1]])
    } else if (typeof(co[[2]]) != "double") {
      type_msg("double", co[[2]])
    }
    if (!is.null(expected)) {
      if (identical(err, expected)) return(NULL)
      return(sprintf("error '%s'; expected '%s'", if (is.null(err)) "none" else err, expected))
    }
  }

  if (routine != "version") {
    missing <- c(source_crs = is.na(a$source_crs), target_crs = is.na(a$target_crs))
    if (any(missing)) {
      expected <- sprintf("Error creating transform: %s is missing (NA)", names(which(missing))[1])
      if (identical(err, expected)) return(NULL)
      return(sprintf("error '%s'; expected '%s'", if (is.null(err)) "none" else err, expected))
    }
    key <- crs_key(a)
    created <- is.null(err) || !startsWith(err, "Error creating transform: ")
    seen <- creation[[key]]
    if (is.null(seen)) assign(key, created, envir = creation)
    else if (!identical(seen, created)) {
      return(sprintf("creation %s for a pair that %s before",
                     if (created) "succeeded" else "failed",
                     if (seen) "succeeded" else "failed"))
    }
    if (!created) return(NULL)
    expected <- function_error(routine, a)
    if (!is.null(expected)) {
      if (identical(err, expected)) return(NULL)
      return(sprintf("error '%s'; expected '%s'", if (is.null(err)) "none" else err, expected))
    }
  }
  if (!is.null(err)) return(paste("unexpected error:", err))
  checks[[routine]](outcome$value, a)
}

describe <- function(routine, a) {
  show <- function(v) {
    if (is.atomic(v) && length(v) > 20) {
      return(sprintf("<%s of length %.0f>", typeof(v), as.numeric(length(v))))
    }
    s <- paste(deparse(v, width.cutoff = 500L, control = c("keepNA", "hexNumeric")),
               collapse = " ")
    if (nchar(s) > 300) paste0(substr(s, 1, 300), "...") else s
  }
  paste0(routine, "(", paste(names(a), vapply(a, show, ""), sep = " = ", collapse = ", "), ")")
}

generators <- list(path = gen_path, mesh = gen_mesh, coords = gen_coords,
                   version = function() list())
weights <- c(path = 0.4, mesh = 0.35, coords = 0.2, version = 0.05)

started <- Sys.time()
passed <- 0L
failed <- 0L
done <- 0L
by_routine <- setNames(integer(length(weights)), names(weights))
errors_seen <- 0L
for (i in seq_len(n_calls)) {
  if (as.numeric(Sys.time() - started, units = "secs") > time_limit) {
    cat(sprintf("Time limit of %g s reached after %d calls.\n", time_limit, done))
    break
  }
  routine <- sample(names(weights), 1, prob = weights)
  a <- generators[[routine]]()
  if (nzchar(trace_file)) cat(i, describe(routine, a), "\n", file = trace_file)
  problem <- judge(routine, a)
  done <- done + 1L
  by_routine[[routine]] <- by_routine[[routine]] + 1L
  if (is.null(problem)) {
    passed <- passed + 1L
  } else {
    failed <- failed + 1L
    if (failed <= 20) cat(sprintf("FAIL %d: %s\n  %s\n", i, problem, describe(routine, a)))
  }
}
# Steady state: the same calls, normal and failing, made over and over must not
# grow R's heap. An object left in cpp11's preserve list, or protected and never
# released on an error path, would stay reachable and show up here (a leak
# checker sees nothing wrong with it).
geo <- "+proj=longlat +R=6371008.8"
ortho <- "+proj=ortho +lat_0=30 +lon_0=0"
sx <- c(0, 60, 120, 179, -179)
sy <- c(0, 40, -20, 10, 10)
steady_calls <- list(
  quote(proj_version_cpp()),
  quote(densify_path_cpp(sx, sy, geo, ortho, 1e5, 6L)),
  quote(densify_path_cpp(sx, sy, geo, "+proj=bogus", 1e5, 6L)),
  quote(densify_path_cpp(sx, sy[-1], geo, ortho, 1e5, 6L)),
  quote(densify_path_cpp(sx, sy, geo, ortho, "1", 6L)),
  quote(densify_mesh_cpp(sx, sy, c(0L, 1L, 2L, 1L), c(1L, 0L, 3L, 4L), geo, ortho, 1e5, 6L)),
  quote(densify_mesh_cpp(sx, sy, 0:3, c(1L, 2L, 3L, 5L), geo, ortho, 1e5, 6L)),
  quote(densify_mesh_cpp(sx, sy, 0:3, 1:2, geo, ortho, 1e5, 6L)),
  quote(densify_mesh_cpp(sx, sy, c(0, 1), 1:2, geo, ortho, 1e5, 6L)),
  quote(proj_coords(list(sx, sy), geo, ortho)),
  quote(proj_coords(list(sx, sy), geo, "not a crs")),
  quote(proj_coords(list(sx), geo, ortho)),
  quote(proj_coords(list(sx, NULL), geo, ortho))
)
run_steady <- function(rounds) {
  for (r in seq_len(rounds)) for (cl in steady_calls) tryCatch(eval(cl), error = function(e) NULL)
}
run_steady(10)
before <- gc(full = TRUE)[, "used"]
rounds <- 40
run_steady(rounds)
growth <- gc(full = TRUE)[, "used"] - before
steady_ok <- all(growth[c("Ncells", "Vcells")] < rounds)
cat(sprintf("Steady state: %d calls; R heap grew by %.0f cons cells and %.0f vector cells\n",
            rounds * length(steady_calls), growth[["Ncells"]], growth[["Vcells"]]))
if (steady_ok) passed <- passed + 1L else {
  failed <- failed + 1L
  cat("FAIL steady state: R's heap grows with repeated calls\n")
}

elapsed <- as.numeric(Sys.time() - started, units = "secs")
cat(sprintf("%d calls in %.1f s (%s)\n", done, elapsed,
            paste(names(by_routine), by_routine, sep = " ", collapse = ", ")))
kinds <- sort(unlist(as.list(outcomes)), decreasing = TRUE)
cat("Outcomes:", paste0(names(kinds), " ", kinds, collapse = "; "), "\n")
cat(sprintf("%d passed, %d failed\n", passed, failed))
quit(status = if (failed > 0 || done == 0) 1 else 0)
