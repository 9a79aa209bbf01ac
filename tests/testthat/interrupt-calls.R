# The long calls that test-interrupt.R interrupts, one for each place where the
# work checks for an interrupt: midpoints projected while a path is subdivided,
# the same within a mesh, and the projection of the input points.
# bench/interrupt-calls.R times them uninterrupted. Each must run for well over
# 20 s on the machine where the test was designed, so that one 20 times faster,
# or a PROJ 20 times faster, still takes more than a second; yet none may need
# more than 2 GB. The time therefore comes from costly projections and from
# midpoints that are projected and then dropped, not from a huge output.
# An interrupt unwinds the call, which frees buffers sized by its input; under
# AddressSanitizer freeing costs time in proportion to the size of the buffer,
# touched or not (its whole shadow is poisoned), so the input points are few
# for their time: each is costly to project.

# An azimuthal equidistant map on ED50 (International 1924 ellipsoid, shifted
# from WGS 84 by its three parameters): every projection shifts the datum and
# solves a geodesic on the ellipsoid.
interrupt_target <- "+proj=aeqd +lat_0=50 +lon_0=10 +ellps=intl +towgs84=-87,-98,-121"
# The International Map of the World polyconic on NAD27 (Clarke 1866), whose
# inverse is found by iteration, in units of 0.3 m and with its false origin
# such that the units 1e10 to 1e10 + 1e7 - 1 run along its diagonal from
# (1,500 km, 1,500 km) to (4,500 km, 4,500 km) (32 to 44 N, 17 to 64 E), and as
# compact sequences take no memory. Each input point is taken back to the
# ellipsoid by that iteration, shifted twice and projected as above: about twice
# the cost of a point of an azimuthal equidistant source.
interrupt_source <- paste("+proj=imw_p +lat_1=20 +lat_2=50 +ellps=clrk66",
                          "+towgs84=-8,160,176 +x_0=2998500000 +y_0=2998500000",
                          "+to_meter=0.3")

# CPU seconds the child spends in a call before the test interrupts it: far
# more than the call's set-up (converting its arguments and creating the PROJ
# transformation take milliseconds), far less than a second.
interrupt_under_way <- 0.25

interrupt_calls <- function() {
  list(
    # Back and forth 2,500 times along the great circle from (-10, 40) to
    # (30, 40). With a tolerance of 0.6 mm each arc splits into 8,192 pieces
    # and the 8,192 midpoints of the pieces are projected but dropped (their
    # deviation lies between 0.3 and 1.2 mm); max_depth 14 caps the work at
    # that. 41 million projections for 20 million output points.
    path_subdivision = bquote(densify_path_cpp(
      rep(c(-10, 30), length.out = 2501), rep(40, 2501), "OGC:CRS84",
      .(interrupt_target), 6e-4, 14L
    )),
    # 2,500 distinct edges, the same arc at latitudes 0.0001 degrees apart, each
    # subdivided as above.
    mesh_subdivision = bquote(densify_mesh_cpp(
      rep(c(-10, 30), 2500), rep(40 + 1e-4 * 0:2499, each = 2),
      seq(0L, 4998L, by = 2L), seq(1L, 4999L, by = 2L), "OGC:CRS84",
      .(interrupt_target), 6e-4, 14L
    )),
    # 10 million input points given as compact sequences, and no subdivision:
    # 400 MB of projected points (40 bytes each) to free when interrupted.
    input_points = bquote(densify_path_cpp(
      1e10:(1e10 + 1e7 - 1), 1e10:(1e10 + 1e7 - 1), .(interrupt_source),
      .(interrupt_target), 1e4, 0L
    ))
  )
}
