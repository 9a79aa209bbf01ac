# CRS definitions shared by the test files.

# Longitude and latitude on the sphere of radius 6371008.8 m.
lonlat_sphere <- "+proj=longlat +R=6371008.8"

# Plate carree on the same sphere: x = R * lon, y = R * lat (radians), so a
# degree of arc along the equator or a meridian is 6371008.8 * pi / 180 m.
# "+over" keeps longitudes outside -180..180 from being wrapped.
eqc_sphere <- "+proj=eqc +R=6371008.8 +over"

# A definition PROJ cannot parse.
bad_crs <- "+proj=bogus"

# Runs call() and expects the creation error: PROJ's own text after the prefix,
# and no call attached.
expect_creation_error <- function(call, label) {
  err <- tryCatch(call(), error = function(e) e)
  expect_s3_class(err, "error")
  msg <- conditionMessage(err)
  expect_true(startsWith(msg, "Error creating transform: "), label = label)
  expect_gt(nchar(msg), nchar("Error creating transform: "), label = label)
  expect_null(conditionCall(err), label = label)
}
