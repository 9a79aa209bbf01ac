# The long calls of the interrupt test (tests/testthat/interrupt-calls.R) run to
# the end, uninterrupted: how long each takes and its peak memory, against the
# test's needs: more than a second on a machine or PROJ 20 times faster, little
# enough memory should an interrupt be missed, and, for the input points, few
# enough that freeing their projections after the interrupt is quick even under
# AddressSanitizer.
# Usage (from the repository root): Rscript bench/interrupt-calls.R
# Each measurement is a fresh Rscript under /usr/bin/time -v running this file
# with one stage as its argument: "idle", "setup" or the name of a call.
stage <- commandArgs(trailingOnly = TRUE)
source("tests/testthat/interrupt-calls.R")

if (length(stage) == 1) {
  # A measured child.
  suppressPackageStartupMessages(library(tarnwick))
  cpu <- function(time) time[["user.self"]] + time[["sys.self"]]
  if (stage == "setup") {
    # What a call does before its work, the first one of a session included (PROJ
    # opens its database then): the calls' transformations, created on no points.
    for (from in c("OGC:CRS84", interrupt_source)) {
      cat(cpu(system.time(densify_path_cpp(numeric(0), numeric(0), from,
                                           interrupt_target, 1, 1L))), "")
    }
  } else if (stage != "idle") {
    time <- system.time(result <- eval(interrupt_calls()[[stage]]))
    cat(time[["elapsed"]], cpu(time), length(result$x))
  }
  quit(save = "no")
}

source("bench/common.R")

# A child's peak resident set in bytes, and the numbers it printed.
run_child <- function(stage) {
  run <- run_with_peak("bench/interrupt-calls.R", stage)
  printed <- trimws(paste(run$out, collapse = " "))
  list(bytes = run$bytes, out = as.numeric(strsplit(printed, " +")[[1]]))
}

# Each call lasts half a minute or more, and its margin is what is measured, not
# its last per cent: one run of each.
runs <- 1L
calls <- names(interrupt_calls())
idle <- median(replicate(runs, run_child("idle")$bytes))
setup <- max(run_child("setup")$out)
measured <- lapply(seq_len(runs), function(i) lapply(setNames(calls, calls), run_child))
field <- function(name, k) vapply(measured, function(m) m[[name]]$out[[k]], numeric(1))
wall <- vapply(calls, function(name) median(field(name, 1)), numeric(1))
cpu <- vapply(calls, function(name) median(field(name, 2)), numeric(1))
points <- vapply(calls, function(name) field(name, 3)[[1]], numeric(1))
peak <- vapply(calls, function(name) {
  median(vapply(measured, function(m) m[[name]]$bytes, numeric(1)))
}, numeric(1))

speedup <- 20
memory_limit <- 2 * 2^30  # what the calls' definitions allow above an idle session
# The projected input points are held in one buffer of 40 bytes a point, reserved
# for all of them. ASan poisons the shadow of all of a freed buffer, which took
# up to 0.75 s a GB on a CI machine: 512 MB keeps that under 0.4 s, well within
# the second and a half the test allows from the interrupt to the stop in the
# sanitizer build.
vertex_bytes <- 40
freed_limit <- 512 * 2^20
mb <- function(b) sprintf("%.0f", b / 2^20)
for (name in calls) {
  fast <- cpu[[name]] / speedup
  record_goal("7", sprintf("%s: uninterrupted CPU s / %d", name, speedup),
              sprintf("%.2f s", fast), "> 1 s", fast > 1)
  above <- peak[[name]] - idle
  record_goal("7", sprintf("%s: peak memory above idle", name),
              sprintf("%s MB", mb(above)), sprintf("<= %s MB", mb(memory_limit)),
              above <= memory_limit)
}
freed <- vertex_bytes * points[["input_points"]]
record_goal("7", "input_points: projected points freed on an interrupt",
            sprintf("%s MB", mb(freed)), sprintf("<= %s MB", mb(freed_limit)),
            freed <= freed_limit)

cat("## 7. The long calls of the interrupt test\n\n")
cat(sprintf(paste0(
  "The calls that tests/testthat/test-interrupt.R interrupts (defined in ",
  "tests/testthat/interrupt-calls.R), each run to the end in a fresh Rscript under ",
  "`/usr/bin/time -v` (%d run each). The test interrupts ",
  "a call once the child has spent %.2f CPU seconds in it and expects it to stop ",
  "within 0.5 s (1.5 s in the AddressSanitizer build); a machine or PROJ %d times ",
  "faster must still leave each call more ",
  "than a second, so its CPU time here divided by %d must exceed 1 s. Transformations: ",
  "`OGC:CRS84` (the subdivisions) or `%s` (the input points) to `%s`. The set-up ",
  "before a call's work (creating its PROJ transformation, which opens PROJ's database ",
  "in the first call of a session) takes at most %.3f CPU s here, against the test's ",
  "wait of %.2f s. Peak memory: resident set of the whole process, and above an idle ",
  "one with the package loaded (%s MB). The input points' projections, %d bytes a ",
  "point (%s MB), are freed as the interrupt unwinds the call: at most %s MB, since ",
  "AddressSanitizer poisons the whole of a freed buffer.\n\n"),
  runs, interrupt_under_way, speedup, speedup, interrupt_source, interrupt_target,
  setup, interrupt_under_way, mb(idle), vertex_bytes, mb(freed), mb(freed_limit)))
print_md_table(data.frame(
  call = calls,
  `output points` = fmt_int(points),
  `wall s` = sprintf("%.1f", wall),
  `CPU s` = sprintf("%.1f", cpu),
  `CPU s / speed-up` = sprintf("%.2f", cpu / speedup),
  `peak RSS (MB)` = mb(peak),
  `above idle (MB)` = mb(peak - idle),
  check.names = FALSE))
