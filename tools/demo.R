# Draws the README's three pictures, two on an orthographic globe:
# - man/figures/densify-orthographic.png: long flight routes and a 30-degree
#   graticule as straight chords between their points (left) and densified along
#   great circles by tarnwick (right);
# - man/figures/densify-horizon.png: long routes with one airport beyond the
#   horizon, densified for the globe alone (left) and split into short pieces
#   first (right);
# - man/figures/densify-world.png: the README's world-map recipe, in Robinson.
# Then prints what it measured on them: how far the drawn parallels bow from the
# true ones, and how much of each route is lost at the horizon.
#
# Usage, from the repository: Rscript tools/demo.R
# Needs base R graphics, the installed tarnwick package and maps.
library(tarnwick)

file_arg <- grep("^--file=", commandArgs(trailingOnly = FALSE), value = TRUE)
root <- if (length(file_arg)) dirname(dirname(normalizePath(sub("^--file=", "", file_arg[1])))) else "."
figures <- file.path(root, "man", "figures")
dir.create(figures, recursive = TRUE, showWarnings = FALSE)

wgs84 <- "OGC:CRS84"
radius <- 6371008.8  # a spherical globe, so that its outline is a circle
tolerance <- 10000   # metres on the globe's plane
max_depth <- 16L
globe <- function(lat, lon) sprintf("+proj=ortho +lat_0=%g +lon_0=%g +R=%s", lat, lon, radius)

# Airport to airport (longitude, latitude in degrees).
airports <- rbind(
  LHR = c(-0.4543, 51.4700),   # London Heathrow
  LAX = c(-118.4085, 33.9416), # Los Angeles
  FRA = c(8.5622, 50.0379),    # Frankfurt
  GRU = c(-46.4731, -23.4356), # Sao Paulo Guarulhos
  DXB = c(55.3644, 25.2532),   # Dubai
  IAH = c(-95.3414, 29.9844),  # Houston
  JNB = c(28.2460, -26.1392),  # Johannesburg
  JFK = c(-73.7781, 40.6413),  # New York
  SCL = c(-70.7858, -33.3930), # Santiago
  MAD = c(-3.5676, 40.4983),   # Madrid
  HKG = c(113.9185, 22.3080),  # Hong Kong
  SIN = c(103.9915, 1.3644),   # Singapore
  SYD = c(151.1772, -33.9461), # Sydney
  MIA = c(-80.2870, 25.7959),  # Miami
  YYZ = c(-79.6306, 43.6777),  # Toronto
  DEL = c(77.1000, 28.5562)    # Delhi
)
palette7 <- c("#d7301f", "#0570b0", "#238b45", "#6a51a3", "#e6850e", "#b8860b", "#c51b7d")

# Projects points into `crs` (every vector as a double).
project <- function(x, y, crs) proj_coords(list(as.double(x), as.double(y)), wgs84, crs)
# The segments (from, to) of projected points whose two ends are both finite:
# points beyond the horizon cannot be projected.
finite_segments <- function(p, from, to) {
  ok <- is.finite(p$x[from]) & is.finite(p$y[from]) & is.finite(p$x[to]) & is.finite(p$y[to])
  list(x0 = p$x[from[ok]], y0 = p$y[from[ok]], x1 = p$x[to[ok]], y1 = p$y[to[ok]])
}
path_segments <- function(x, y, crs) {
  n <- length(x)
  finite_segments(project(x, y, crs), seq_len(n - 1L), seq_len(n - 1L) + 1L)
}

# An empty globe: its outline, filled.
globe_panel <- function() {
  plot.new()
  lim <- radius * c(-1.04, 1.04)
  plot.window(xlim = lim, ylim = lim, asp = 1)
  theta <- seq(0, 2 * pi, length.out = 721)
  polygon(radius * cos(theta), radius * sin(theta), col = "#eef4fa", border = "#5a6b7b",
          lwd = 2)
}
draw_routes <- function(route_segs, colours) {
  for (k in seq_along(route_segs)) {
    with(route_segs[[k]], segments(x0, y0, x1, y1, col = colours[k], lwd = 3.5))
  }
}
# Airports that can be projected, as white dots with their codes; pos: where
# each label sits (1 below, 2 left, 3 above, 4 right), above by default.
draw_airports <- function(codes, crs, pos = c()) {
  xy <- project(airports[codes, 1], airports[codes, 2], crs)
  shown <- is.finite(xy$x) & is.finite(xy$y)
  where <- pos[codes]
  where[is.na(where)] <- 3
  points(xy$x[shown], xy$y[shown], pch = 21, bg = "white", col = "#222222", cex = 1.3,
         lwd = 1.5)
  text(xy$x[shown], xy$y[shown], codes[shown], pos = where[shown], offset = 0.6,
       cex = 1.05, font = 2, col = "#222222")
}
titles <- function(title, subtitle) {
  title(main = title, line = 1.6, cex.main = 1.45)
  mtext(subtitle, side = 3, line = 0.2, cex = 1.0, col = "#444444")
}

# ---- Picture 1: chords against great circles --------------------------------

ortho <- globe(35, -35)
routes <- list(c("LHR", "LAX"), c("FRA", "GRU"), c("DXB", "IAH"), c("JNB", "JFK"),
               c("MAD", "SCL"))

# The graticule as a mesh: the parallels -60 to 60 with a point every degree of
# longitude (tarnwick follows great circles, so a parallel needs its own points
# to stay a parallel), one point at each pole, and edges along the meridians
# every 30 degrees (pole to pole, through the parallels' points) and along the
# parallels (all the way round).
lons <- seq(-180, 179, by = 1)
lats <- seq(-60, 60, by = 30)
meridian_lons <- which(lons %% 30 == 0)  # positions in lons
grid <- expand.grid(lon = lons, lat = lats)
px <- c(grid$lon, 0, 0)
py <- c(grid$lat, -90, 90)
south <- length(px) - 1L  # 1-based indices of the poles
north <- length(px)
node <- function(i_lon, i_lat) (i_lat - 1L) * length(lons) + i_lon  # 1-based
edges <- list()
for (i in meridian_lons) {  # meridians
  chain <- c(south, node(i, seq_along(lats)), north)
  edges[[length(edges) + 1]] <- cbind(head(chain, -1), tail(chain, -1))
}
for (j in seq_along(lats)) {  # parallels, closed
  ring <- node(seq_along(lons), j)
  edges[[length(edges) + 1]] <- cbind(ring, c(ring[-1], ring[1]))
}
edges <- do.call(rbind, edges)
s0 <- as.integer(edges[, 1] - 1L)  # 0-based for densify_mesh_cpp
s1 <- as.integer(edges[, 2] - 1L)
mesh_segments <- function(x, y, s0, s1) finite_segments(project(x, y, ortho), s0 + 1L, s1 + 1L)

raw_grid <- mesh_segments(px, py, s0, s1)
dense <- densify_mesh_cpp(px, py, s0, s1, wgs84, ortho, tolerance, max_depth)
dense_grid <- mesh_segments(dense$x, dense$y, dense$s0, dense$s1)

raw_routes <- list()
dense_routes <- list()
dense_route_points <- 0L
for (k in seq_along(routes)) {
  ends <- airports[routes[[k]], ]
  raw_routes[[k]] <- path_segments(ends[, 1], ends[, 2], ortho)
  d <- densify_path_cpp(ends[, 1], ends[, 2], wgs84, ortho, tolerance, max_depth)
  dense_routes[[k]] <- path_segments(d$x, d$y, ortho)
  dense_route_points <- dense_route_points + length(d$x)
}

chords_panel <- function(grid, route_segs, title, subtitle) {
  globe_panel()
  with(grid, segments(x0, y0, x1, y1, col = "#8c9aa8", lwd = 1.2))
  draw_routes(route_segs, palette7)
  # LHR, FRA and MAD are close together.
  draw_airports(unique(unlist(routes)), ortho, c(LHR = 2, FRA = 4, MAD = 4))
  titles(title, subtitle)
}

png(file.path(figures, "densify-orthographic.png"), width = 1200, height = 600, res = 96,
    pointsize = 12)
par(mfrow = c(1, 2), mar = c(0.4, 0.4, 3.4, 0.4), oma = c(1.6, 0, 0, 0))
chords_panel(raw_grid, raw_routes, "Straight chords between the points",
             sprintf("%d routes (%d points); graticule: %d points, parallels a point every degree",
                     length(routes), 2L * length(routes), length(px)))
chords_panel(dense_grid, dense_routes, "Densified along great circles",
             sprintf("tolerance %g km, max_depth %d: graticule %d points, routes %d points",
                     tolerance / 1000, max_depth, length(dense$x), dense_route_points))
mtext(sprintf("Orthographic view (%s); segments with an end on the far side are dropped",
              ortho), side = 1, outer = TRUE, line = 0.4, cex = 0.95, col = "#444444")
invisible(dev.off())

# How far the drawn parallels bow from the true ones: between two of their
# points, a degree apart, the great circle reaches tan(lat) / cos(0.5 degree).
reaches <- atan(tan(lats * pi / 180) / cos(0.5 * pi / 180)) * 180 / pi
bow_table <- data.frame(parallel = lats, reaches = round(reaches, 5),
                        off_m = round(abs(reaches - lats) * pi / 180 * radius))

# ---- Picture 2: routes that cross the horizon --------------------------------

horizon_globe <- globe(20, -60)
long_routes <- list(c("JFK", "HKG"), c("LHR", "SIN"), c("LAX", "SYD"), c("GRU", "DXB"),
                    c("MIA", "JNB"), c("YYZ", "DEL"), c("MAD", "SCL"))
# The first pass: plate carree in micrometres takes every point, and in such small
# units a piece is never short or straight enough on the map (unless it runs along
# a meridian or the equator), so the tolerance's other reading decides: every
# piece is split until its ends are within `piece` metres on the sphere.
short_crs <- "+proj=eqc +to_meter=1e-6"
piece <- 50000

# The arc, in km on the sphere, from each last point that can be projected to the
# horizon along the segment that leaves the view.
unit_vector <- function(lon, lat) {
  l <- lon * pi / 180
  p <- lat * pi / 180
  c(cos(p) * cos(l), cos(p) * sin(l), sin(p))
}
centre <- unit_vector(-60, 20)
lost_at_horizon <- function(d) {
  p <- project(d$x, d$y, horizon_globe)
  seen <- is.finite(p$x) & is.finite(p$y)
  lost <- numeric(0)
  for (i in which(seen[-length(seen)] != seen[-1])) {
    near <- if (seen[i]) i else i + 1L
    far <- if (seen[i]) i + 1L else i
    a <- unit_vector(d$x[near], d$y[near])
    b <- unit_vector(d$x[far], d$y[far])
    u <- b - sum(a * b) * a
    u <- u / sqrt(sum(u * u))
    # The arc from a along the great circle towards b meets the horizon where its
    # dot product with the centre of the view is zero.
    angle <- atan2(sum(centre * a), -sum(centre * u))
    if (angle < 0) angle <- angle + pi
    lost <- c(lost, angle * radius / 1000)
  }
  lost
}

one_pass <- list()
two_passes <- list()
measured <- list()
for (k in seq_along(long_routes)) {
  ends <- airports[long_routes[[k]], ]
  once <- densify_path_cpp(ends[, 1], ends[, 2], wgs84, horizon_globe, tolerance, max_depth)
  short <- densify_path_cpp(ends[, 1], ends[, 2], wgs84, short_crs, piece, max_depth)
  twice <- densify_path_cpp(short$x, short$y, wgs84, horizon_globe, tolerance, max_depth)
  one_pass[[k]] <- path_segments(once$x, once$y, horizon_globe)
  two_passes[[k]] <- path_segments(twice$x, twice$y, horizon_globe)
  lost_once <- lost_at_horizon(once)
  lost_twice <- lost_at_horizon(twice)
  measured[[k]] <- data.frame(
    route = paste(long_routes[[k]], collapse = "-"),
    one_pass_points = length(once$x), one_pass_drawn = length(one_pass[[k]]$x0),
    first_pass_points = length(short$x), two_pass_points = length(twice$x),
    two_pass_drawn = length(two_passes[[k]]$x0),
    lost_one_pass_km = if (length(lost_once)) round(max(lost_once)) else 0,
    lost_two_passes_km = if (length(lost_twice)) round(max(lost_twice), 1) else 0
  )
}
measured <- do.call(rbind, measured)
crossing <- measured$lost_two_passes_km > 0

# A backdrop graticule every 30 degrees, from a point every quarter degree.
graticule_lines <- function() {
  q <- seq(-180, 180, by = 0.25)
  for (lon in seq(-180, 150, by = 30)) {
    p <- project(rep(lon, 721), seq(-90, 90, by = 0.25), horizon_globe)
    lines(p$x, p$y, col = "#8c9aa8", lwd = 1.2)
  }
  for (lat in seq(-60, 60, by = 30)) {
    p <- project(q, rep(lat, length(q)), horizon_globe)
    lines(p$x, p$y, col = "#8c9aa8", lwd = 1.2)
  }
}
horizon_panel <- function(route_segs, title, subtitle) {
  globe_panel()
  graticule_lines()
  draw_routes(route_segs, palette7)
  draw_airports(unique(unlist(long_routes)), horizon_globe,
                c(MIA = 1, YYZ = 4, JFK = 2, LHR = 2, MAD = 4, GRU = 1, SCL = 2, LAX = 2))
  titles(title, subtitle)
}

png(file.path(figures, "densify-horizon.png"), width = 1200, height = 640, res = 96,
    pointsize = 12)
par(mfrow = c(1, 2), mar = c(0.4, 0.4, 3.4, 0.4), oma = c(3.4, 0, 0, 0))
horizon_panel(one_pass, "Densified for the globe alone",
              sprintf("%d of %d routes end beyond the horizon: they gain no points and vanish",
                      sum(crossing), nrow(measured)))
horizon_panel(two_passes, sprintf("Split into pieces of %g km first", piece / 1000),
              sprintf("then densified for the globe: each route ends within %.0f km of the horizon",
                      max(measured$lost_two_passes_km)))
par(fig = c(0, 1, 0, 1), oma = c(0, 0, 0, 0), mar = c(0, 0, 0, 0), new = TRUE)
plot.new()
legend("bottom", legend = measured$route, col = palette7, lwd = 3.5, horiz = TRUE,
       bty = "n", cex = 1.0, inset = c(0, 0.045))
mtext(sprintf("Orthographic view (%s); first pass towards \"%s\", tolerance %g (m on the sphere)",
              horizon_globe, short_crs, piece), side = 1, line = -1.2, cex = 0.95,
      col = "#444444")
invisible(dev.off())

# ---- Picture 3: a world map in Robinson ----------------------------------------
# The README's world-map recipe, with a title and the airports marked.

robin <- "+proj=robin"
# Lines joined into one path with an NA point between neighbours.
join <- function(l) list(x = unlist(lapply(l, function(p) c(NA, p$x)))[-1],
                         y = unlist(lapply(l, function(p) c(NA, p$y)))[-1])
# Cuts a line where its longitude crosses 180: adds the crossing point on each
# side of the seam, with NA between them, so lines() draws no streak.
cut_at_seam <- function(x, y) {
  x <- (x + 180) %% 360 - 180
  out_x <- x[1]
  out_y <- y[1]
  for (i in seq_along(x)[-1]) {
    step <- x[i] - x[i - 1]
    if (!is.na(step) && abs(step) > 180) {
      side <- if (x[i - 1] > 0) 180 else -180
      lat <- y[i - 1] + (y[i] - y[i - 1]) * (side - x[i - 1]) / (step - sign(step) * 360)
      out_x <- c(out_x, side, NA, -side)
      out_y <- c(out_y, lat, NA, lat)
    }
    out_x <- c(out_x, x[i])
    out_y <- c(out_y, y[i])
  }
  list(x = out_x, y = out_y)
}

world <- maps::map("world", wrap = c(-180, 180), plot = FALSE)
outlines <- proj_coords(world[c("x", "y")], wgs84, robin)
meridians <- lapply(seq(-150, 150, by = 30), function(lon)
  list(x = rep(lon, 3), y = c(-90, 0, 90)))
parallels <- lapply(seq(-60, 60, by = 30), function(lat)
  list(x = seq(-180, 180, by = 1), y = rep(lat, 361)))
graticule <- join(c(meridians, parallels))
graticule <- densify_path_cpp(graticule$x, graticule$y, wgs84, robin, tolerance, max_depth)
graticule <- proj_coords(graticule, wgs84, robin)
frame <- proj_coords(list(x = c(seq(-180, 180), rep(180, 181), seq(180, -180), rep(-180, 181)),
                          y = c(rep(-90, 361), seq(-90, 90), rep(90, 361), seq(90, -90))),
                     wgs84, robin)
world_routes <- list(c("LHR", "LAX"), c("LAX", "SYD"), c("AKL", "SCL"), c("JFK", "SIN"),
                     c("DXB", "IAH"), c("JNB", "JFK"))
airports <- rbind(airports, AKL = c(174.7850, -37.0082))  # Auckland
world_points <- 0L
png(file.path(figures, "densify-world.png"), width = 1200, height = 660, res = 96,
    pointsize = 12)
par(mar = c(1.6, 0.4, 3.4, 0.4))
plot(frame$x, frame$y, type = "n", asp = 1, axes = FALSE, xlab = "", ylab = "")
polygon(frame$x, frame$y, col = "#eef4fa", border = NA)
lines(graticule$x, graticule$y, col = "#b4c0cc")
lines(outlines$x, outlines$y, col = "#5f6f5f")
for (k in seq_along(world_routes)) {
  ends <- airports[world_routes[[k]], ]
  d <- densify_path_cpp(ends[, 1], ends[, 2], wgs84, robin, tolerance, max_depth)
  world_points <- world_points + length(d$x)
  p <- proj_coords(cut_at_seam(d$x, d$y), wgs84, robin)
  lines(p$x, p$y, col = palette7[k], lwd = 3)
}
polygon(frame$x, frame$y, border = "#5a6b7b", lwd = 1.5)
codes <- unique(unlist(world_routes))
a <- project(airports[codes, 1], airports[codes, 2], robin)
points(a$x, a$y, pch = 21, bg = "white", col = "#222222", cex = 1.2, lwd = 1.5)
text(a$x, a$y, codes, pos = c(LHR = 3, LAX = 2, SYD = 2, AKL = 4, SCL = 2, JFK = 1,
                              SIN = 4, DXB = 3, IAH = 1, JNB = 4)[codes],
     offset = 0.5, cex = 0.95, font = 2, col = "#222222")
titles("Long flight routes on a Robinson world map",
       sprintf("%d routes densified at %g km (%d points), cut at 180 degrees; graticule every 30 degrees",
               length(world_routes), tolerance / 1000, world_points))
mtext("Outlines: maps::map(\"world\", wrap = c(-180, 180)); parallels a point every degree",
      side = 1, line = 0.3, cex = 0.95, col = "#444444")
invisible(dev.off())

cat("wrote", normalizePath(file.path(figures, "densify-orthographic.png")), "\n")
cat("wrote", normalizePath(file.path(figures, "densify-horizon.png")), "\n")
cat("wrote", normalizePath(file.path(figures, "densify-world.png")), "\n\n")
cat("Parallels of the graticule, midway between two of its points a degree apart:\n")
print(bow_table, row.names = FALSE)
cat("\nRoutes on", horizon_globe, "(lost: the arc from the last point drawn to the horizon)\n")
print(measured, row.names = FALSE)
