// Creating PROJ transformations, shared by the densifiers and the batch transform.
#pragma once

#include <proj.h>

#include <memory>

#include "arguments.h"

// The one owner of a PROJ object: it is released on every way out, a C++
// exception or an R error unwound by cpp11 included.
struct PjDeleter {
  void operator()(PJ* pj) const { proj_destroy(pj); }
};
using PjPtr = std::unique_ptr<PJ, PjDeleter>;

// Creates the transformation from source_crs to target_crs, normalised to
// longitude (easting) first where PROJ can. Never empty: a missing definition
// or a failure of PROJ raises the R error "Error creating transform: ...".
PjPtr create_transformation(const CrsArgument& source_crs, const CrsArgument& target_crs);

// Raises the creation error with PROJ's text for its last error number.
[[noreturn]] void stop_transform_error();
