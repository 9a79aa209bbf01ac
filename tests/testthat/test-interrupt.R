# Long calls can be interrupted: the call stops soon after the interrupt, and the
# session and the package go on working.

test_that("a long call stops soon after an interrupt and the session goes on", {
  skip_on_cran()  # starts an R process and measures an interrupt's delay
  skip_on_os("windows")  # an interrupt is a signal sent to the child process
  skip_if_not_installed("callr")
  skip_if_not_installed("ps")

  source(test_path("interrupt-calls.R"), local = TRUE)
  calls <- interrupt_calls()
  child <- function(calls) {
    library(tarnwick)
    stopped <- list()
    for (name in names(calls)) {
      cat("running", name, "\n")
      flush(stdout())
      stopped[[name]] <- tryCatch({
        eval(calls[[name]])
        NA_real_
      }, interrupt = function(e) as.numeric(Sys.time()))
    }
    # The package still works in the same session.
    after <- densify_path_cpp(c(0, 90), c(0, 0), "OGC:CRS84", "+proj=eqc", 1e4, 3L)
    list(stopped = stopped, after = after)
  }
  process <- callr::r_bg(child, list(calls = calls), stdout = "|", stderr = NULL)
  on.exit(process$kill(), add = TRUE)
  handle <- process$as_ps_handle()
  cpu_seconds <- function() {
    times <- tryCatch(ps::ps_cpu_times(handle), error = function(e) NULL)
    if (is.null(times)) NA_real_ else times[["user"]] + times[["system"]]
  }

  # Each call is interrupted once the child has spent interrupt_under_way CPU
  # seconds in it, whatever the load on the machine: the call is then inside its
  # work. The deadlines only keep a broken child from hanging the test.
  sent <- list()
  under_way <- list()
  output <- ""
  for (name in names(calls)) {
    deadline <- Sys.time() + 120
    while (!grepl(paste("running", name), output, fixed = TRUE) && process$is_alive() &&
           Sys.time() < deadline) {
      process$poll_io(1000)
      output <- paste0(output, process$read_output())
    }
    start <- cpu_seconds()
    spent <- 0
    while (process$is_alive() && spent < interrupt_under_way && Sys.time() < deadline) {
      Sys.sleep(0.01)
      spent <- cpu_seconds() - start
      if (is.na(spent)) break
    }
    under_way[[name]] <- isTRUE(spent >= interrupt_under_way)
    sent[[name]] <- as.numeric(Sys.time())
    process$interrupt()
  }
  process$wait(30000)
  expect_false(process$is_alive())
  result <- process$get_result()

  # Half a second, but in the AddressSanitizer build (tools/sanitize.sh says so
  # in TARNWICK_SANITIZERS): there the unwinding also poisons the shadow of every
  # buffer freed, all of it, touched or not, which took up to 0.75 s a GB on a CI
  # machine; the input points free 0.4 GB. Uninterrupted, each call lasts far
  # longer in every build.
  asan <- grepl("address", Sys.getenv("TARNWICK_SANITIZERS"), fixed = TRUE)
  limit <- if (asan) 1.5 else 0.5
  for (name in names(calls)) {
    expect_true(under_way[[name]], label = paste(name, "was under way when interrupted"))
    delay <- result$stopped[[name]] - sent[[name]]
    expect_false(is.na(delay), label = paste(name, "was interrupted"))
    expect_lt(delay, limit,
              label = sprintf("%s: %.3f s from the interrupt to the stop", name, delay))
  }
  expect_identical(lengths(result$after), c(x = 5L, y = 5L))
})
