# Many lines, and how the CRSs are spelled: the set-up cost of one call from each
# spelling of WGS 84 longitude/latitude towards a PROJ-string and an EPSG target,
# and the world map's lines densified one call per line or in one call on the
# NA-joined vectors.
# Usage (from the repository root): Rscript bench/many-lines.R
source("bench/common.R")

spellings <- c("OGC:CRS84", "+proj=longlat +datum=WGS84", "EPSG:4326")
targets <- c("+proj=ortho +lat_0=40", "EPSG:3857", "EPSG:3338")
target <- targets[[1]]
tolerance <- 10000
coast <- world_lines()

densify <- function(source, x, y, to = target) {
  densify_path_cpp(x, y, source, to, tolerance, bench_max_depth)
}
one_call_per_line <- function(source) {
  lapply(coast$lines, function(l) densify(source, l$x, l$y))
}
one_joined_call <- function(source) densify(source, coast$x, coast$y)

# Towards the first two targets every spelling gives the same points, and the
# joined call gives the lines' own results with an NA row between neighbouring
# lines. Towards a CRS on another datum PROJ may choose another operation for
# each spelling: how far the transformed lines then lie apart.
reference <- one_joined_call(spellings[[1]])
for (to in targets[1:2]) {
  first <- densify(spellings[[1]], coast$x, coast$y, to)
  for (source in spellings[-1]) {
    if (!identical(densify(source, coast$x, coast$y, to), first)) {
      stop("towards ", to, " the results from ", source, " differ from ", spellings[[1]])
    }
  }
}
lines <- one_call_per_line(spellings[[1]])
join <- function(field) {
  unlist(lapply(seq_along(lines), function(i) c(if (i > 1) NA_real_, lines[[i]][[field]])))
}
if (!identical(list(x = join("x"), y = join("y")), reference)) {
  stop("the joined call differs from the lines' own results joined by NA rows")
}
apart <- function(source) {
  a <- proj_coords(list(coast$x, coast$y), spellings[[1]], targets[[3]])
  b <- proj_coords(list(coast$x, coast$y), source, targets[[3]])
  max(sqrt((a$x - b$x)^2 + (a$y - b$y)^2), na.rm = TRUE)
}
datum_apart <- vapply(spellings[-1], apart, numeric(1))

median_s <- function(expressions, iterations) {
  marks <- bench::mark(exprs = expressions, iterations = iterations, check = FALSE,
                       filter_gc = FALSE)
  as.numeric(marks$median)
}
empty <- vapply(targets, function(to) {
  median_s(lapply(spellings, function(s) {
    bquote(densify(.(s), numeric(0), numeric(0), .(to)))
  }), iterations = 100)
}, numeric(length(spellings)))
joined <- median_s(lapply(spellings, function(s) bquote(one_joined_call(.(s)))),
                   iterations = bench_reps)
per_line <- median_s(lapply(spellings, function(s) bquote(one_call_per_line(.(s)))),
                     iterations = 3)

cat("## 6. Many lines, and how the CRSs are spelled\n\n")
cat(sprintf(paste(
  "One call on no points costs the set-up of every call: creating and normalising",
  "the transformation. Its median over 100 calls (`bench::mark`), in milliseconds,",
  "from three spellings of WGS 84 longitude/latitude towards a PROJ string, an EPSG",
  "code on WGS 84 and an EPSG code on another datum (NAD83 / Alaska Albers):\n\n")))
print_md_table(data.frame(
  `source CRS` = paste0("`", spellings, "`"),
  matrix(fmt_fixed(empty * 1000, 2), nrow = length(spellings),
         dimnames = list(NULL, paste0("to `", targets, "` (ms)"))),
  check.names = FALSE
))
cat(sprintf(paste(
  "Towards `%s` and `%s` the three spellings give identical densified lines",
  "(checked). Towards `%s` PROJ may choose another operation for each spelling: the",
  "lines transformed by `proj_coords` from %s lie up to %s m from those",
  "transformed from `%s`.\n\n"),
  targets[[1]], targets[[2]], targets[[3]],
  paste0("`", spellings[-1], "`", collapse = " and "),
  paste(fmt_num(datum_apart, 3), collapse = " and "), spellings[[1]]))
cat(sprintf(paste(
  "The world map of item 1 (%s polylines) densified towards `%s` at %s m,",
  "max_depth %d: one `densify_path_cpp` call per polyline, or one call on the",
  "NA-joined vectors, which gives the lines' own results joined by NA rows",
  "(checked). Medians of %d joined calls and 3 rounds of per-line calls.\n\n"),
  fmt_int(length(coast$lines)), target, fmt_int(tolerance), bench_max_depth, bench_reps))
print_md_table(data.frame(
  `source CRS` = paste0("`", spellings, "`"),
  `one call per line (s)` = fmt_fixed(per_line, 2),
  `one joined call (s)` = fmt_fixed(joined, 4),
  `per line / joined` = fmt_num(per_line / joined),
  check.names = FALSE
))
