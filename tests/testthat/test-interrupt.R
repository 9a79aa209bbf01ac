# Long calls can be interrupted: the call stops soon after the interrupt, and the
# session and the package go on working.

test_that("a long call stops soon after an interrupt and the session goes on", {
  skip_on_os("windows")  # an interrupt is a signal sent to the child process
  skip_if_not_installed("callr")

  # Each call runs for several seconds without an interrupt.
  calls <- list(
    # Zero tolerance splits a curved piece down to the depth limit: 2^24 points.
    path_subdivision = quote(densify_path_cpp(c(0, 20), c(60, 60), "OGC:CRS84", "+proj=eqc",
                                              0, 24L)),
    mesh_subdivision = quote(densify_mesh_cpp(c(0, 20), c(60, 60), 0L, 1L, "OGC:CRS84",
                                              "+proj=eqc", 0, 24L)),
    # Projecting 5 million input points, given as compact sequences of metres in
    # a plate carree whose false origin is far away.
    input_points = quote(densify_path_cpp(
      1e10:(1e10 + 5e6), 1e10:(1e10 + 5e6),
      "+proj=eqc +R=6371008.8 +x_0=1e10 +y_0=1e10", "+proj=longlat +R=6371008.8", 1e4, 0L
    ))
  )
  child <- function(calls) {
    library(tarnwick)
    stopped <- list()
    for (name in names(calls)) {
      cat("running", name, "\n")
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

  sent <- list()
  output <- ""
  for (name in names(calls)) {
    while (!grepl(paste("running", name), output, fixed = TRUE) && process$is_alive()) {
      process$poll_io(5000)
      output <- paste0(output, process$read_output())
    }
    Sys.sleep(0.5)  # well inside the call
    sent[[name]] <- as.numeric(Sys.time())
    process$interrupt()
  }
  process$wait(30000)
  expect_false(process$is_alive())
  result <- process$get_result()

  for (name in names(calls)) {
    delay <- result$stopped[[name]] - sent[[name]]
    expect_false(is.na(delay), label = paste(name, "was interrupted"))
    expect_lt(delay, 0.5,
              label = sprintf("%s: %.3f s from the interrupt to the stop", name, delay))
  }
  expect_identical(lengths(result$after), c(x = 5L, y = 5L))
})
