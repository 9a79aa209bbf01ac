// Reads the points file that bench/common.R writes: all x values, then all y
// values, as native doubles. Returns an empty vector when the file cannot be read.
#pragma once

#include <cstdio>
#include <vector>

inline std::vector<double> read_points_file(const char* path) {
  std::vector<double> data;
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return data;
  double buffer[4096];
  std::size_t got;
  while ((got = std::fread(buffer, sizeof(double), 4096, file)) > 0) {
    data.insert(data.end(), buffer, buffer + got);
  }
  std::fclose(file);
  return data;
}
