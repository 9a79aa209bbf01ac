# Many lines, and how the source CRS is spelled: the set-up cost of one call from
# each spelling of WGS 84 longitude/latitude, and the world coastlines densified
# one call per line or in one call on the NA-joined vectors.
# Usage (from the repository root): Rscript bench/many-lines.R
source("bench/common.R")

spellings <- c("OGC:CRS84", "+proj=longlat +datum=WGS84", "EPSG:4326")
target <- "+proj=ortho +lat_0=40"
tolerance <- 10000
coast <- coastlines()

densify <- function(source, x, y) {
  densify_path_cpp(x, y, source, target, tolerance, bench_max_depth)
}
one_call_per_line <- function(source) {
  lapply(coast$lines, function(l) densify(source, l$x, l$y))
}
one_joined_call <- function(source) densify(source, coast$x, coast$y)

# Every spelling gives the same points, and the joined call gives the lines'
# own results with an NA row between neighbouring lines.
reference <- one_joined_call(spellings[[1]])
for (source in spellings[-1]) {
  if (!identical(one_joined_call(source), reference)) {
    stop("the results from ", source, " differ from those from ", spellings[[1]])
  }
}
lines <- one_call_per_line(spellings[[1]])
join <- function(field) {
  unlist(lapply(seq_along(lines), function(i) c(if (i > 1) NA_real_, lines[[i]][[field]])))
}
if (!identical(list(x = join("x"), y = join("y")), reference)) {
  stop("the joined call differs from the lines' own results joined by NA rows")
}

median_s <- function(expressions, iterations) {
  marks <- bench::mark(exprs = expressions, iterations = iterations, check = FALSE,
                       filter_gc = FALSE)
  as.numeric(marks$median)
}
quote_all <- function(make) lapply(spellings, function(source) make(source))
empty <- median_s(quote_all(function(s) bquote(densify(.(s), numeric(0), numeric(0)))),
                  iterations = 100)
joined <- median_s(quote_all(function(s) bquote(one_joined_call(.(s)))),
                   iterations = bench_reps)
per_line <- median_s(quote_all(function(s) bquote(one_call_per_line(.(s)))),
                     iterations = 3)

cat("## 6. Many lines, and how the source CRS is spelled\n\n")
cat(sprintf(paste(
  "The world coastlines of item 1 (%s polylines) densified for `%s` at %s m,",
  "max_depth %d, from three spellings of WGS 84 longitude/latitude: one",
  "`densify_path_cpp` call per polyline, or one call on the NA-joined vectors;",
  "and one call on no points, which is the set-up of every call (creating and",
  "normalising the transformation). Every spelling gives identical results, and",
  "the joined call gives the lines' own results joined by NA rows (both checked).",
  "Medians (`bench::mark`) of 100 empty calls, %d joined calls and 3 rounds of",
  "per-line calls.\n\n"), fmt_int(length(coast$lines)), target, fmt_int(tolerance),
  bench_max_depth, bench_reps))
print_md_table(data.frame(
  `source CRS` = paste0("`", spellings, "`"),
  `one empty call (ms)` = fmt_fixed(empty * 1000, 2),
  `one call per line (s)` = fmt_fixed(per_line, 2),
  `one joined call (s)` = fmt_fixed(joined, 4),
  `per line / joined` = fmt_num(per_line / joined),
  check.names = FALSE
))
