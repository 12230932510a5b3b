#include "cli/SharedFiles.h"

#include "cli/SameFile.h"
#include "core/Quoted.h"

namespace tebus::cli {

namespace {

struct NamedFile {
  std::string role;  // as the message names it
  std::string path;
  bool written;
};

std::vector<NamedFile> NamedFiles(const Request& request) {
  std::vector<NamedFile> files;
  for (const std::string& path : request.vehicleFiles) files.push_back({"--vehicle", path, false});
  if (!request.trackPath.empty()) files.push_back({"--track", request.trackPath, false});
  if (!request.historyPath.empty()) {
    files.push_back({"--history", request.historyPath, true});
    files.push_back({"the partial history", request.historyPath + ".partial", true});
  }
  if (!request.plotPath.empty()) files.push_back({"--plot", request.plotPath, true});
  if (!request.sheetPath.empty()) files.push_back({"--sheet", request.sheetPath, true});
  if (!request.samplesCsvPath.empty()) {
    files.push_back({"--samples-csv", request.samplesCsvPath, true});
  }
  // measured reads its records and may write the calibrated vehicle.
  if (request.command == Command::Measured) {
    for (const std::string& path : request.arguments) files.push_back({"a record", path, false});
    if (!request.measured.writeVehiclePath.empty()) {
      files.push_back({"--write-vehicle", request.measured.writeVehiclePath, true});
    }
  }
  // compare's vehicle files are read like --vehicle ones.
  if (request.command == Command::Compare) {
    for (const std::string& path : request.arguments)
      files.push_back({"a vehicle file", path, false});
  }
  if (request.command == Command::Train) {
    for (const std::string& path : request.arguments) files.push_back({"the consist", path, false});
  }
  return files;
}

}  // namespace

void RefuseOutputsOverInputs(const Request& request) {
  const std::vector<NamedFile> files = NamedFiles(request);
  for (size_t i = 0; i < files.size(); ++i) {
    for (size_t j = i + 1; j < files.size(); ++j) {
      const NamedFile& a = files[i];
      const NamedFile& b = files[j];
      if ((a.written || b.written) && SameFile(a.path, b.path)) {
        throw UsageError(a.role + " " + Quoted(a.path) + " and " + b.role + " " + Quoted(b.path) +
                         " are the same file");
      }
    }
  }
}

}  // namespace tebus::cli
