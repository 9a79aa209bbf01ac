#include "cpp11.hpp"

#include "arguments.h"
#include "input.h"
#include "tarnwick.h"
#include "transformation.h"

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

PjPtr create_transformation(const CrsArgument& source_crs,
                            const CrsArgument& target_crs) {
  if (source_crs.missing)
    cpp11::stop("Error creating transform: source_crs is missing (NA)");
  if (target_crs.missing)
    cpp11::stop("Error creating transform: target_crs is missing (NA)");

  // PROJ keeps the last error number, of this call or any earlier one (a point
  // that failed to project), until it is reset: the creation error must be this
  // call's. A null object stands for the default context.
  proj_errno_reset(nullptr);
  PjPtr created(proj_create_crs_to_crs(nullptr, source_crs.definition.c_str(),
                                       target_crs.definition.c_str(), nullptr));
  if (!created) stop_transform_error();

  // Without normalisation EPSG:4326 would take latitude first.
  PjPtr normalised(proj_normalize_for_visualization(nullptr, created.get()));
  return normalised ? std::move(normalised) : std::move(created);
}

void stop_transform_error() {
  const int error_number = proj_context_errno(nullptr);
  const char* text = proj_context_errno_string(nullptr, error_number);
  cpp11::stop("Error creating transform: %s",
              text != nullptr ? text : "PROJ reported no error text");
}

[[cpp11::register]] std::string proj_version_cpp() {
  const char* release = proj_info().release;
  if (release == nullptr) {
    throw std::logic_error("basic_string: construction from null is not valid");
  }
  return std::string(release);
}

namespace {

// A new double vector with v's values and attributes, read the way the densifiers
// read their input. The input is never written to.
cpp11::sexp copy_of(const cpp11::r_vector<double>& v) {
  cpp11::sexp out(cpp11::safe[Rf_allocVector](REALSXP, v.size()));
  read_all(v, REAL(out));
  cpp11::safe[SHALLOW_DUPLICATE_ATTRIB](out, v.data());
  return out;
}

bool is_missing(double x, double y) {
  return !(tarnwick::is_finite_value(x) & tarnwick::is_finite_value(y));
}

// The points whose x or y is not finite, one bit each; empty when there are none,
// as in most inputs, which then cost one pass without branches.
std::vector<bool> find_missing(const double* x, const double* y, R_xlen_t n) {
  bool any = false;
  for (R_xlen_t i = 0; i < n; ++i) any |= is_missing(x[i], y[i]);
  std::vector<bool> missing;
  if (!any) return missing;
  try {
    missing.assign(static_cast<std::size_t>(n), false);
  } catch (const std::bad_alloc&) {
    cpp11::stop(kInputTooLarge);
  }
  for (R_xlen_t i = 0; i < n; ++i) {
    if (is_missing(x[i], y[i])) missing[static_cast<std::size_t>(i)] = true;
  }
  return missing;
}

cpp11::r_vector<SEXP> transform_coords(const cpp11::r_vector<SEXP>& coords,
                                       const CrsArgument& source_crs,
                                       const CrsArgument& target_crs) {
  // Never read a list past its end: a caller that forgot y gets an error.
  if (coords.size() < 2) {
    cpp11::stop("coords must be a list whose first two elements are x and y");
  }
  const cpp11::r_vector<double> x(coords[0]);
  const cpp11::r_vector<double> y(coords[1]);

  PjPtr pj = create_transformation(source_crs, target_crs);
  // PROJ would transform the common length and leave the rest of the longer
  // vector in source units.
  check_same_length(x, y, "x", "y");

  const cpp11::sexp x_out = copy_of(x);
  const cpp11::sexp y_out = copy_of(y);
  double* x_data = REAL(x_out);
  double* y_data = REAL(y_out);
  const R_xlen_t n = x.size();

  // A missing point stays missing: for a non-finite input PROJ may write a real
  // position (the pole of a polar azimuthal, a finite x in a plate carree).
  const std::vector<bool> missing = find_missing(x_data, y_data, n);
  proj_trans_generic(pj.get(), PJ_FWD, x_data, sizeof(double), n, y_data, sizeof(double),
                     n, nullptr, sizeof(double), 0, nullptr, sizeof(double), 0);
  pj.reset();
  for (std::size_t i = 0; i < missing.size(); ++i) {
    if (missing[i]) {
      x_data[i] = NA_REAL;
      y_data[i] = NA_REAL;
    }
  }

  using namespace cpp11::literals;
  cpp11::writable::list out({"x"_nm = SEXP(x_out), "y"_nm = SEXP(y_out)});
  return cpp11::r_vector<SEXP>(out);
}

}  // namespace

// Converted last argument first, one statement at a time (see densify.cpp).
[[cpp11::register]] cpp11::r_vector<SEXP> proj_coords(SEXP coords, SEXP source_crs,
                                                      SEXP target_crs) {
  const CrsArgument target = as_crs_argument(target_crs);
  const CrsArgument source = as_crs_argument(source_crs);
  const auto coords_list = cpp11::as_cpp<cpp11::r_vector<SEXP>>(coords);
  return transform_coords(coords_list, source, target);
}
