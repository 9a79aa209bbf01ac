# CRS definitions shared by the test files.

# Longitude and latitude on the sphere of radius 6371008.8 m.
lonlat_sphere <- "+proj=longlat +R=6371008.8"

# Plate carree on the same sphere: x = R * lon, y = R * lat (radians), so a
# degree of arc along the equator or a meridian is 6371008.8 * pi / 180 m.
# "+over" keeps longitudes outside -180..180 from being wrapped.
eqc_sphere <- "+proj=eqc +R=6371008.8 +over"

# A definition PROJ cannot parse.
bad_crs <- "+proj=bogus"
