# Where the time of a densify call goes, counted in instructions by callgrind.
# Usage (from the repository root): Rscript bench/shares.R
source("bench/common.R")
source("bench/callgrind-split.R")

routine <- "_tarnwick_densify_path_cpp"
out_dir <- file.path(bench_tmp, "callgrind")
unlink(out_dir, recursive = TRUE)
dir.create(out_dir)
valgrind <- paste("valgrind --tool=callgrind --collect-atstart=no",
                  paste0("--toggle-collect=", routine), paste0("--dump-after=", routine),
                  paste0("--callgrind-out-file=", file.path(out_dir, "cg.out")))
status <- system2(file.path(R.home("bin"), "R"),
                  c("-d", shQuote(valgrind), "--vanilla", "--slave",
                    "-f", "bench/profile-calls.R"),
                  stdout = file.path(out_dir, "log"), stderr = file.path(out_dir, "log"))
if (status != 0) stop("the callgrind run failed: see ", file.path(out_dir, "log"))

coast <- world_lines()
n_in <- length(coast$x)
points_file <- write_points(coast$x, coast$y, file.path(bench_tmp, "world.bin"))
counter <- compile_helper("count-midpoints")

configs <- expand.grid(tolerance = bench_tolerances, projection = names(bench_targets),
                       stringsAsFactors = FALSE)
rows <- list()
detail <- list()
for (k in seq_len(nrow(configs))) {
  file <- file.path(out_dir, paste0("cg.out.", k))
  s <- callgrind_split(file)
  target <- bench_targets[[configs$projection[k]]]
  tolerance <- configs$tolerance[k]
  counted <- as.numeric(strsplit(system2(counter, c(
    shQuote(points_file), shQuote(bench_source_crs), shQuote(target),
    format(tolerance, scientific = FALSE), bench_max_depth), stdout = TRUE), " ")[[1]])[2]
  if (s$proj_trans_calls != counted) {
    stop("callgrind counted ", s$proj_trans_calls, " proj_trans calls, count-midpoints ", counted)
  }
  share <- s$instructions / s$total
  rows[[k]] <- data.frame(
    projection = configs$projection[k],
    `tolerance (m)` = fmt_int(tolerance),
    `instructions` = fmt_int(s$total),
    `proj_trans calls` = fmt_int(s$proj_trans_calls),
    `evaluated midpoints` = fmt_int(s$proj_trans_calls - n_in),
    `PROJ: proj_trans` = fmt_pct(share[["proj_trans"]]),
    `PROJ: set-up` = fmt_pct(share[["proj_other"]]),
    `libm` = fmt_pct(share[["libm"]]),
    `everything else` = fmt_pct(share[["other"]]),
    `else per input point` = fmt_int(round(s$instructions[["other"]] / n_in)),
    `goal <= 10 %` = if (share[["other"]] <= 0.10) "met" else "missed",
    check.names = FALSE)
  record_goal("2", sprintf("everything else, %s %s m", configs$projection[k], fmt_int(tolerance)),
              fmt_pct(share[["other"]]), "<= 10 %", share[["other"]] <= 0.10)
  parts <- s$other_parts
  short <- sub("\\(.*$", "", sub("^\\(anonymous namespace\\)::", "", names(parts)))
  parts <- tapply(parts, short, sum)
  parts <- sort(parts, decreasing = TRUE)
  detail[[k]] <- parts
  names(detail)[k] <- paste(configs$projection[k], fmt_int(tolerance))
}

cat("## 2. Where the instructions of a densify call go\n\n")
cat(paste0(
  "`valgrind --tool=callgrind` over one `", routine, "` call per row (the NA-joined ",
  "lines of the world map of item 1), collection switched on only inside the routine. Shares of ",
  "the routine's inclusive instructions: *PROJ: proj_trans*, the inclusive cost of the ",
  "package's `proj_trans` calls (one per input point, one per evaluated midpoint); ",
  "*PROJ: set-up*, its other PROJ calls (creating, normalising and destroying the ",
  "transformation); *libm*, the inclusive cost of the package's calls into the maths ",
  "library (sincos, atan2, round); *everything else*, the rest: the package's own ",
  "instructions, allocation, copies and the R conversions. PROJ's own maths counts ",
  "as PROJ. The proj_trans call counts equal those of bench/count-midpoints.cpp.\n\n"))
print_md_table(do.call(rbind, rows))
cat(paste0(
  "Reading the figures: on these dense lines most segments stop before a midpoint ",
  "is made, so per input point the routine pays one proj_trans, three sine-cosine ",
  "pairs (and a rounding) in libm, and its own work: projecting the point into a vertex, ",
  "the segment's set-up in `edge`, the first tests of `split`, two output buffer ",
  "writes and the copy into R (*else per input point*). The NA rows of the joined ",
  "input cost one proj_trans each and are never split (see item 1).\n\n"))

cat("What *everything else* is made of (instructions; functions of the package are ",
    "their own instructions with what the compiler inlined into them, other callees ",
    "inclusive):\n\n", sep = "")
all_parts <- unique(unlist(lapply(detail, function(p) names(p)[p >= 0.005 * sum(p)])))
tab <- data.frame(part = all_parts, check.names = FALSE)
for (name in names(detail)) {
  tab[[name]] <- fmt_int(ifelse(is.na(detail[[name]][all_parts]), 0, detail[[name]][all_parts]))
}
tab$part <- paste0("`", tab$part, "`")
print_md_table(tab)
