\name{proj_coords}
\alias{proj_coords}
\title{Transform coordinates between two coordinate reference systems}
\description{
Transforms two parallel coordinate vectors from one CRS to another in a single
PROJ call and returns transformed copies. Use it to draw the output of
\code{\link{densify_path_cpp}} and \code{\link{densify_mesh_cpp}} in the target
projection.
}
\usage{
proj_coords(coords, source_crs, target_crs)
}
\arguments{
\item{coords}{A list (a data frame will do) whose first two elements, taken by
position, are double vectors: x (longitude or easting) and y (latitude or
northing). Longitude comes first also for CRSs such as \code{"EPSG:4326"} whose
official order is latitude first. Names and further elements are ignored:
\code{list(y = a, x = b)} transforms \code{a} as x. Integer vectors are refused:
use \code{as.double()}. A matrix is refused: pass
\code{as.data.frame(m)}, and \code{cbind(p$x, p$y)} turns the result back
into a matrix.}
\item{source_crs, target_crs}{Single strings in any form PROJ accepts
(\code{"EPSG:4326"}, a PROJ string, WKT, PROJJSON); a missing string
(\code{NA_character_}) is refused. Angles are
in degrees.}
}
\value{
A list with two double vectors, \code{x} and \code{y}: transformed copies of
the first two elements of \code{coords}, in target-CRS units, each keeping its
input's length and attributes (names, dimensions). The vectors in
\code{coords} are not changed. An ALTREP input (a compact sequence, a
file-backed vector) is read through its elements, as the densifiers read
theirs; its data pointer and its own copy method are not used.

A point whose input x or y is not finite (\code{NA}, \code{NaN}, \code{Inf},
\code{-Inf}) comes back \code{NA} in both coordinates, whatever PROJ writes for
it, so that \code{lines()} breaks a line there. A point with finite input that
PROJ cannot transform (outside the projection's domain, such as the far side of
an orthographic globe) comes back as PROJ wrote it, often \code{Inf}; it is not
turned into \code{NA}. \code{is.finite()} finds both kinds.
}
\details{
The transformation is one PROJ call, and it cannot be interrupted: a Ctrl-C
pressed during it takes effect after it returns, in whatever R code runs next.
Measured on one machine, it takes about 0.10 s per million points from
\code{"OGC:CRS84"} to \code{"+proj=robin"} and 0.15 s to \code{"EPSG:3857"}
(medians of 5 runs on 10 million points). To
keep a very large transform interruptible, split the input into chunks (a
million points each, say), make one call per chunk and join the results, as in
the examples. Each call creates its own transformation, so each chunk pays the
set-up again: from a tenth of a millisecond to about 20 ms, depending on the
CRSs (see \code{\link{tarnwick}} for the table).
}
\section{Errors}{
Checked in this order:
\itemize{
\item \code{"Expected string vector of length 1"}: a CRS is not a single string;
\item \code{"Invalid input type, expected 'list' actual 'double'"} (or another
actual type): \code{coords} is not a list;
\item \code{"coords must be a list whose first two elements are x and y"}: the
list has fewer than two elements;
\item \code{"Invalid input type, expected 'double' actual 'integer'"} (or
another actual type, \code{'NULL'} included): the first, then the second
element is not a double vector;
\item \code{"Error creating transform: source_crs is missing (NA)"}, and the
same for \code{target_crs};
\item \code{"Error creating transform: "} followed by PROJ's text for its error
number, when PROJ cannot build the transformation (also for empty vectors). The
text is often generic (\code{"Invalid value for an argument"}, \code{"Unknown
error (code 4096)"}) and does not say which CRS failed; PROJ's own reason goes
to the standard error stream only.
\item \code{"x and y must have the same length (N and M)"}: the two vectors
differ in length.
\item \code{"not enough memory for the input: the input is too large for the
memory available"}: some points are missing (see Value), and even one bit per
point to record which cannot be had.
}
When memory runs out as R allocates the result's vectors, R's own
\code{"cannot allocate vector of size ..."} appears. These errors have no call. Errors that R
raises itself while converting an argument, or while reading the elements of an
ALTREP vector, keep the call.
}
\examples{
# Web Mercator metres of two points on the equator
proj_coords(list(x = c(0, 180), y = c(0, 0)), "OGC:CRS84", "EPSG:3857")

# Each vector keeps its attributes (here the names of x)
airports <- list(lon = c(LHR = -0.4543, JFK = -73.7781),
                 lat = c(51.4700, 40.6413))
proj_coords(airports, "OGC:CRS84", "+proj=robin")

# A data frame is a list: its first two columns are used
proj_coords(data.frame(lon = c(0, 10), lat = c(45, 45)), "OGC:CRS84",
            "+proj=laea +lat_0=45 +lon_0=5")

# A point on the far side of an orthographic globe does not come back finite
p <- proj_coords(list(c(0, 120), c(0, 0)), "OGC:CRS84",
                 "+proj=ortho +lat_0=0 +lon_0=0")
is.finite(p$x)

# A missing point comes back NA in both coordinates
proj_coords(list(c(0, NA), c(45, 45)), "OGC:CRS84", "+proj=robin")

# Many points in chunks, one call each, so that an interrupt can stop between
# them (here 3000 points in chunks of 1000; a million a chunk for real work)
lon <- runif(3000, -180, 180)
lat <- runif(3000, -80, 80)
chunk <- ceiling(seq_along(lon) / 1000)
parts <- lapply(split(seq_along(lon), chunk), function(i)
  proj_coords(list(lon[i], lat[i]), "OGC:CRS84", "+proj=robin"))
p <- list(x = unlist(lapply(parts, `[[`, "x"), use.names = FALSE),
          y = unlist(lapply(parts, `[[`, "y"), use.names = FALSE))
length(p$x)
}
\seealso{\code{\link{densify_path_cpp}}, \code{\link{densify_mesh_cpp}}}
