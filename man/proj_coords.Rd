\name{proj_coords}
\alias{proj_coords}
\title{Transform coordinates between two coordinate reference systems}
\usage{
proj_coords(coords, source_crs, target_crs)
}
\arguments{
\item{coords}{A list (a data frame will do) whose first two elements, by
position, are double vectors x and y. Longitude or easting comes first, also for
CRSs such as EPSG:4326 whose official order is latitude first. Names and further
elements are ignored.}
\item{source_crs, target_crs}{Single strings in any form PROJ accepts.}
}
\value{
A list with elements \code{"x"} and \code{"y"}: transformed copies of the first
two elements of \code{coords}, with their attributes (names, dimensions). The
inputs are not changed. Points that PROJ cannot transform hold whatever PROJ
wrote for them.
}
\section{Errors}{
\code{"coords must be a list whose first two elements are x and y"};
\code{"Invalid input type, expected 'double' actual '...'"} when an element is
not a double vector (integers are not converted); \code{"Error creating
transform: ..."}; \code{"Expected string vector of length 1"}.
}
\examples{
proj_coords(list(x = c(0, 180), y = c(0, 0)), "EPSG:4326", "EPSG:3857")
}
