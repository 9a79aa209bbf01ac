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
use \code{as.double()}.}
\item{source_crs, target_crs}{Single strings in any form PROJ accepts
(\code{"EPSG:4326"}, a PROJ string, WKT, PROJJSON); a missing string
(\code{NA_character_}) is refused. Angles are
in degrees.}
}
\value{
A list with two double vectors, \code{x} and \code{y}: transformed copies of
the first two elements of \code{coords}, in target-CRS units, each keeping its
input's length and attributes (names, dimensions). The vectors in
\code{coords} are not changed.

Points that PROJ cannot transform (outside the projection's domain, or with a
missing coordinate) hold whatever PROJ wrote there: often \code{Inf} or
\code{NaN}. A coordinate given as \code{NA} often comes back \code{NA}, but may
come back \code{Inf} or even finite, and the other coordinate of the same point
may come back finite. Test both coordinates
with \code{is.finite()}.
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
\item \code{"Error creating transform: "} followed by PROJ's description, when
PROJ cannot build the transformation (also for empty vectors);
\item \code{"x and y must have the same length (N and M)"}: the two vectors
differ in length.
}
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
}
\seealso{\code{\link{densify_path_cpp}}, \code{\link{densify_mesh_cpp}}}
