#pragma once

// Files a command writes besides its standard output (time histories, charts).

#include <fstream>
#include <stdexcept>
#include <string>

namespace tebus::cli {

// An output file that cannot be written: the command fails with exit status 1.
class OutputFileError : public std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Opens `path` for writing, bytes as given (CSV line ends are written explicitly). Raises
// OutputFileError naming the file and the reason.
std::ofstream OpenOutputFile(const std::string& path, const std::string& what);

// Raises OutputFileError when a write to `file` has failed (a full disk, say).
void CheckWritten(std::ofstream& file, const std::string& path, const std::string& what);

}  // namespace tebus::cli
