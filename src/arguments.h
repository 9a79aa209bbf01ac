// Conversions and checks of the routines' R arguments. Included by every source
// file that converts one, before its first conversion, so that all of them use
// the same.
#pragma once

#include <climits>
#include <cmath>
#include <stdexcept>
#include <string>

#include "cpp11/R.hpp"
#include "cpp11/as.hpp"
#include "cpp11/protect.hpp"
#include "cpp11/r_vector.hpp"

// Whole, as cpp11 tests a double before taking it as an integer (an infinity
// counts). Spelled out here: cpp11 renamed its own test in 0.5.
inline bool is_whole_double(double value) {
  double whole;
  return std::modf(value, &whole) == 0.0;
}

namespace cpp11 {

// The depth conversion as cpp11 defines it, except that a whole double outside
// the range of int (the infinities included) saturates to INT_MAX or INT_MIN
// instead of converting out of range, which C++ leaves undefined.
template <>
inline int as_cpp<int>(SEXP from) {
  if (Rf_isInteger(from)) {
    if (Rf_xlength(from) == 1) return INTEGER_ELT(from, 0);
  } else if (Rf_isReal(from)) {
    if (Rf_xlength(from) == 1) {
      const double value = REAL_ELT(from, 0);
      if (ISNA(value)) return NA_INTEGER;
      if (is_whole_double(value)) {
        if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
        if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
        return static_cast<int>(value);
      }
    }
  } else if (Rf_isLogical(from)) {
    if (Rf_xlength(from) == 1 && LOGICAL_ELT(from, 0) == NA_LOGICAL) return NA_INTEGER;
  }
  throw std::length_error("Expected single integer value");
}

}  // namespace cpp11

// A CRS argument. R's missing string converts to the text "NA", which PROJ
// would read as the name of some unrelated CRS; `missing` tells it apart.
struct CrsArgument {
  std::string definition;
  bool missing;
};

inline CrsArgument as_crs_argument(SEXP from) {
  std::string definition = cpp11::as_cpp<std::string>(from);
  // The conversion has made sure that `from` is one string.
  return CrsArgument{std::move(definition), STRING_ELT(from, 0) == NA_STRING};
}

// Refused rather than read past the end of the shorter vector.
template <typename T>
void check_same_length(const cpp11::r_vector<T>& a, const cpp11::r_vector<T>& b,
                       const char* a_name, const char* b_name) {
  if (a.size() != b.size()) {
    cpp11::stop("%s and %s must have the same length (%.0f and %.0f)", a_name, b_name,
                static_cast<double>(a.size()), static_cast<double>(b.size()));
  }
}
