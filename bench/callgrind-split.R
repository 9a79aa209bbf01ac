# Reads callgrind output files and splits the instructions of one densify call
# into what runs inside PROJ, inside the maths library and everything else.
#
# Each file must hold exactly one call of the routine: run valgrind with
#   --collect-atstart=no --toggle-collect=<routine> --dump-after=<routine>
# so that collection covers the routine only and every call gets its own dump.

# The callgrind file as two tables: `calls`, one row per call edge (caller object
# and function, callee object and function, number of calls, inclusive
# instructions), and `self`, the instructions executed in each function itself.
read_callgrind <- function(file) {
  lines <- readLines(file)
  has_key <- grepl("^[a-z]+=", lines)
  key <- ifelse(has_key, sub("=.*$", "", lines), "")
  value <- ifelse(has_key, sub("^[a-z]+=", "", lines), "")
  total <- as.numeric(sub("^summary: *", "", grep("^summary:", lines, value = TRUE)))

  # Compressed names: "(id) name" defines id, a later "(id)" refers back to it.
  # Objects (ob, cob) and functions (fn, cfn) have id spaces of their own.
  id <- sub("^\\(([0-9]+)\\).*$", "\\1", value)
  text <- sub("^\\([0-9]+\\) ?", "", value)
  resolve <- function(keys) {
    rows <- key %in% keys
    defined <- rows & nzchar(text)
    table <- stats::setNames(text[defined], id[defined])
    out <- rep(NA_character_, length(lines))
    out[rows] <- unname(table[id[rows]])
    out
  }
  ob <- resolve(c("ob", "cob"))
  fn <- resolve(c("fn", "cfn"))

  # The object and function in force on each line.
  last_of <- function(k) {
    at <- cummax(ifelse(key == k, seq_along(lines), 0L))
    c(NA_character_, if (k == "ob") ob else fn)[at + 1L]
  }
  cur_ob <- last_of("ob")
  cur_fn <- last_of("fn")

  # A call: optional cob=, cfi=/cfl= and cfn= lines, then calls=, then one cost
  # line whose last number is the inclusive cost of those calls.
  call_at <- which(key == "calls")
  look_back <- function(k) {
    vapply(call_at, function(i) {
      back <- (i - 1L):max(1L, i - 3L)
      hit <- back[key[back] == k]
      if (length(hit)) if (k == "cob") ob[hit[1]] else fn[hit[1]] else NA_character_
    }, "")
  }
  last_number <- function(l) as.numeric(sub("^.* ", "", l))
  callee_ob <- look_back("cob")
  calls <- data.frame(
    caller_ob = cur_ob[call_at], caller_fn = cur_fn[call_at],
    callee_ob = ifelse(is.na(callee_ob), cur_ob[call_at], callee_ob),
    callee_fn = look_back("cfn"),
    calls = as.numeric(sub(" .*$", "", value[call_at])),
    inclusive = last_number(lines[call_at + 1L]),
    stringsAsFactors = FALSE)

  cost_line <- grepl("^[-+*0-9]", lines)
  cost_line[call_at + 1L] <- FALSE
  self <- stats::aggregate(
    list(instructions = last_number(lines[cost_line])),
    list(ob = cur_ob[cost_line], fn = cur_fn[cost_line]), sum)
  list(total = total, calls = calls, self = self)
}

# The split of one call. PROJ's share is divided into its proj_trans calls and the
# rest (creating, normalising and destroying the transformation). Only calls made
# from the package's own library count, so that the maths PROJ does inside
# proj_trans stays in PROJ's share.
callgrind_split <- function(file, package_object = "tarnwick.so") {
  cg <- read_callgrind(file)
  calls <- cg$calls
  ours <- grepl(package_object, calls$caller_ob, fixed = TRUE) &
    !grepl(package_object, calls$callee_ob, fixed = TRUE)
  into_proj <- ours & grepl("libproj", calls$callee_ob, fixed = TRUE)
  trans <- into_proj & calls$callee_fn == "proj_trans"
  into_libm <- ours & grepl("/libm[.-]", calls$callee_ob)
  shares <- c(proj_trans = sum(calls$inclusive[trans]),
              proj_other = sum(calls$inclusive[into_proj & !trans]),
              libm = sum(calls$inclusive[into_libm]))
  shares <- c(shares, other = cg$total - sum(shares))

  # What "other" is made of: the package's own functions (self instructions,
  # recursion levels merged) and the other libraries it calls (inclusive).
  own <- grepl(package_object, cg$self$ob, fixed = TRUE)
  own_fn <- sub("'[0-9]+$", "", cg$self$fn[own])
  rest <- ours & !into_proj & !into_libm
  parts <- c(tapply(cg$self$instructions[own], own_fn, sum),
             tapply(calls$inclusive[rest], calls$callee_fn[rest], sum))
  list(total = cg$total, instructions = shares, proj_trans_calls = sum(calls$calls[trans]),
       libm_functions = tapply(calls$inclusive[into_libm], calls$callee_fn[into_libm], sum),
       other_parts = sort(parts, decreasing = TRUE))
}
