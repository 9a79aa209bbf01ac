\docType{package}
\name{tarnwick-package}
\alias{tarnwick-package}
\alias{tarnwick}
\title{tarnwick: great-circle densification of lines and meshes for map projections}
\description{
Lines drawn between longitude and latitude points as straight segments in a
map projection cut corners: a long flight route or a graticule line should
follow a great circle. tarnwick inserts great-circle midpoints, recursively,
where the projected line is not yet straight and evenly split within the
tolerance, and into every piece longer than 30 degrees of arc, however straight
it looks (see \code{\link{densify_path_cpp}} for the rule). The great-circle
midpoints are computed by tarnwick on a sphere; every projection and
transformation is done by the PROJ library.

\itemize{
\item \code{\link{densify_path_cpp}}: densify one polyline, or many joined with
\code{NA} points.
\item \code{\link{densify_mesh_cpp}}: densify the edges of a mesh given as
0-based index pairs, each shared edge once.
\item \code{\link{proj_coords}}: transform coordinate vectors between two CRSs
in one PROJ call.
\item \code{\link{proj_version_cpp}}: the PROJ release in use.
}

Coordinates are longitude first, in degrees; the output of the densifiers stays
in the source CRS, ready for \code{\link{proj_coords}}. Every call creates its
own PROJ transformation and keeps nothing afterwards. To densify many lines,
join them with \code{NA} points and make one call (see
\code{\link{densify_path_cpp}}).

The tolerance is in the target's units: metres for most projections, about
10000 for a world map; degrees when the target is longitude and latitude,
about 0.05. A \code{max_depth} of 16 is plenty for most maps. The full rule is
under Details in \code{\link{densify_path_cpp}}.
}
\section{Set-up cost: how the CRSs are spelled}{
Every call creates its PROJ transformation, and that costs from a tenth of a
millisecond to about 20 ms, depending on the target and on how both CRSs are
written. One call on no points (PROJ 9.1.1, median of 60 calls, 15 for the
last column, on a quiet machine; on a busy one every figure grows, so take the
ratios rather than the times):

\tabular{llll}{
source CRS \tab to \code{"+proj=ortho +lat_0=40"} or \code{"+proj=robin"} \tab to \code{"EPSG:3857"} \tab to \code{"EPSG:3338"}, \code{"EPSG:3035"} or \code{"EPSG:27700"} \cr
\code{"OGC:CRS84"} \tab 0.14 ms \tab 1.5 ms \tab 16 to 18 ms \cr
\code{"+proj=longlat +datum=WGS84"} \tab 0.16 ms \tab 10 ms \tab 20 to 22 ms \cr
\code{"EPSG:4326"} \tab 2.3 ms \tab 0.11 ms \tab 12 to 13 ms \cr
}

Towards a target given as a PROJ string, \code{"OGC:CRS84"} is set up about 15
times faster than \code{"EPSG:4326"}. Towards \code{"EPSG:3857"} (Web
Mercator, on WGS 84 as well) it is the other way round. Towards a CRS on another
datum (NAD83 / Alaska Albers, ETRS89 / LAEA Europe, OSGB 1936 / British National
Grid) every spelling costs 12 to 22 ms, and the spellings are within a factor of
two of each other. The repository's bench/RESULTS.md (item 6) has a similar
measurement, from the benchmarks.

For longitude/latitude input the spellings give the same results (every
transformation is normalised to longitude first), except towards a CRS on
another datum, where PROJ may choose another operation for each spelling:
towards \code{"EPSG:3338"} the world map of the maps package from
\code{"OGC:CRS84"} and from \code{"EPSG:4326"} lies up to 65 m apart; towards
\code{"EPSG:3035"} and \code{"EPSG:27700"} the results were identical. In one
call on \code{NA}-joined lines the set-up is paid once and the spelling hardly
matters.
}
\section{Errors}{
The errors that tarnwick raises have no call (\code{conditionCall()} is
\code{NULL}): the message is the whole text. R's \code{"cannot allocate vector
of size ..."} has none either. Two kinds of error keep a call, the call to the
tarnwick function, because R raises them itself: errors from R's own conversion
of an argument (for example \code{"translating strings with "bytes" encoding is
not allowed"}, for a CRS string marked as bytes), and errors raised while the
elements of an ALTREP vector are read (the vector's class gives the message).

The arguments are checked last to first, before anything else happens, so when
several are wrong the error reported is the last bad argument's (the messages
do not name arguments). Then the transformation is created, and then the
lengths are compared. Each function's page lists its errors in order.

\describe{
\item{\code{Error creating transform: source_crs is missing (NA)}}{any function but \code{proj_version_cpp()}: \code{source_crs} is \code{NA} (likewise \code{target_crs is missing (NA)}; the source is reported when both are). Raised where the transformation would be created.}
\item{\code{Error creating transform: } followed by PROJ's text for its error number}{PROJ cannot build a transformation between the two CRSs. The text is often generic: "Invalid value for an argument" (\code{"+proj=bogus"}), "Unknown error (code 4096)" (\code{"EPSG:999999"}), "Invalid PROJ string syntax" (\code{"nonsense"}). PROJ's own reason ("Unknown projection", "crs not found") goes to standard error only, and the message does not say which of the two CRSs failed. Raised before any point is read, so also for empty input.}
\item{\code{x and y must have the same length (N and M)}}{\code{x} and \code{y} (for \code{proj_coords()}, the first two elements of \code{coords}) differ in length.}
\item{\code{s0 and s1 must have the same length (N and M)}}{\code{densify_mesh_cpp()}: \code{s0} and \code{s1} differ in length.}
\item{\code{edge index out of range}}{\code{densify_mesh_cpp()}: an index in \code{s0} or \code{s1} is negative, \code{NA}, or not below \code{length(x)}; nothing is returned.}
\item{\code{too many points: at most 2147483647 are supported}}{\code{densify_mesh_cpp()}: \code{x} is longer than R's integer range.}
\item{\code{too many edges: at most 2147483647 are supported}}{\code{densify_mesh_cpp()}: \code{s0} is longer than R's integer range.}
\item{\code{too many output points: at most 2147483647 are supported}}{\code{densify_mesh_cpp()}: the inserted points would take the total past R's integer range.}
\item{\code{coords must be a list whose first two elements are x and y}}{\code{proj_coords()}: the list has fewer than two elements.}
\item{\code{not enough memory for the input: the input is too large for the memory available}}{\code{densify_path_cpp()}, \code{densify_mesh_cpp()}: the input points, or for a mesh its edges or the record of its distinct edges, cannot be held in memory (for example \code{x} and \code{y} given as \code{as.double(1:2^40)}, a compact sequence that costs nothing until it is read). \code{proj_coords()}: the record of its missing points (one bit per point) cannot be held.}
\item{\code{not enough memory for the densified output: a larger tolerance or a smaller max_depth gives fewer points}}{\code{densify_path_cpp()}, \code{densify_mesh_cpp()}: the points asked for do not fit in memory.}
\item{\code{cannot allocate vector of size ...} (R's own)}{memory runs out as R allocates a result vector.}
\item{\code{Invalid input type, expected 'double' actual 'integer'}}{\code{x}, \code{y}, or one of the first two elements of \code{coords}, is not a double vector (the last word names the actual type, e.g. \code{'NULL'}, \code{'character'}).}
\item{\code{Invalid input type, expected 'integer' actual 'double'}}{\code{s0} or \code{s1} is not an integer vector.}
\item{\code{Invalid input type, expected 'list' actual 'double'}}{\code{coords} is not a list.}
\item{\code{Expected string vector of length 1}}{a CRS is not a single string (a logical \code{NA} included).}
\item{\code{Expected single double value}}{\code{tolerance} is not a single number, integer or double (\code{NA} is accepted, and acts like \code{NaN}).}
\item{\code{Expected single integer value}}{\code{max_depth} is not a single integer, a single whole number or \code{NA} (for example \code{2.5}, \code{NaN}, \code{TRUE}).}
}
}
\examples{
# London Heathrow to Los Angeles on an orthographic globe: the straight chord
# between the projected ends, and the route densified along the great circle
ortho <- "+proj=ortho +lat_0=50 +lon_0=-60"
lon <- c(-0.4543, -118.4085)
lat <- c(51.4700, 33.9416)
route <- densify_path_cpp(lon, lat, "OGC:CRS84", ortho, 10000, 16L)
length(route$x)   # the two airports and the points inserted between them
chord <- proj_coords(list(lon, lat), "OGC:CRS84", ortho)
arc <- proj_coords(route, "OGC:CRS84", ortho)
plot(arc$x, arc$y, type = "l", asp = 1, xlab = "", ylab = "")
lines(chord$x, chord$y, lty = 2)
proj_version_cpp()
}
\seealso{\url{https://proj.org} for the CRS definitions that PROJ accepts.}
