// Reading the routines' input vectors, the same way in every routine.
#pragma once

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "cpp11/protect.hpp"
#include "cpp11/r_vector.hpp"

// Said in plain words when the room sized by the input cannot be had: it is the
// input that is too large, whatever the tolerance and the depth.
constexpr const char* kInputTooLarge =
    "not enough memory for the input: the input is too large for the memory available";

// Reserves room sized by the input, with the input's message when it cannot.
template <typename T>
void reserve_for_input(std::vector<T>& v, std::size_t n) {
  try {
    v.reserve(n);
  } catch (const std::bad_alloc&) {
    cpp11::stop(kInputTooLarge);
  }
}

inline R_xlen_t read_region(SEXP v, R_xlen_t from, R_xlen_t n, double* buffer) {
  return REAL_GET_REGION(v, from, n, buffer);
}
inline R_xlen_t read_region(SEXP v, R_xlen_t from, R_xlen_t n, int* buffer) {
  return INTEGER_GET_REGION(v, from, n, buffer);
}
inline void read_element(SEXP v, R_xlen_t i, double* value) { *value = REAL_ELT(v, i); }
inline void read_element(SEXP v, R_xlen_t i, int* value) { *value = INTEGER_ELT(v, i); }

// Elements of an ALTREP input read at a time.
constexpr R_xlen_t kInputRegion = 4096;

// The elements of an ordinary vector, or null for an ALTREP one. An ALTREP class's
// data pointer and Duplicate are never relied on: a faulty class may hand back
// null, or memory that is not its own.
template <typename T>
const T* plain_data(SEXP v) {
  return ALTREP(v) ? nullptr : static_cast<const T*>(DATAPTR_RO(v));
}

// Reads elements from..from+n-1 of an ALTREP vector into `buffer`. They come from
// R code (a lazily loaded or file-backed source, say) that may raise an R error:
// the reads run under unwind protection, so that such an error unwinds the
// call's frames before it reaches R.
template <typename T>
void read_altrep(SEXP v, R_xlen_t from, R_xlen_t n, T* buffer) {
  cpp11::unwind_protect([&] {
    // A region read may deliver fewer elements than asked, and says how many: the
    // rest are read one at a time.
    const R_xlen_t got = std::min(read_region(v, from, n, buffer), n);
    for (R_xlen_t k = std::max<R_xlen_t>(got, 0); k < n; ++k) {
      read_element(v, from + k, buffer + k);
    }
  });
}

// Copies all of v into `out`, which has room for v.size() elements.
template <typename T>
void read_all(const cpp11::r_vector<T>& v, T* out) {
  const R_xlen_t n = v.size();
  if (const T* data = plain_data<T>(v.data())) {
    if (n > 0) std::memcpy(out, data, static_cast<std::size_t>(n) * sizeof(T));
    return;
  }
  for (R_xlen_t from = 0; from < n; from += kInputRegion) {
    read_altrep(v.data(), from, std::min(kInputRegion, n - from), out + from);
  }
}

// Reads an input vector's elements in increasing order of index, an ALTREP
// vector a region at a time.
template <typename T>
class InputReader {
 public:
  explicit InputReader(const cpp11::r_vector<T>& v)
      : v_(v.data()), size_(v.size()), data_(plain_data<T>(v_)) {}

  T operator[](R_xlen_t i) {
    if (data_ != nullptr) return data_[i];
    if (i < start_ || i >= start_ + static_cast<R_xlen_t>(buffer_.size())) fill(i);
    return buffer_[i - start_];
  }

 private:
  void fill(R_xlen_t from) {
    const R_xlen_t wanted = std::min(kInputRegion, size_ - from);
    buffer_.resize(static_cast<std::size_t>(wanted));
    read_altrep(v_, from, wanted, buffer_.data());
    start_ = from;
  }

  SEXP v_;
  R_xlen_t size_;
  const T* data_;
  std::vector<T> buffer_;
  R_xlen_t start_ = 0;
};
