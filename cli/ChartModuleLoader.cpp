#include "cli/ChartModuleLoader.h"

#include <dlfcn.h>

#include <filesystem>
#include <stdexcept>
#include <vector>

namespace tebus::cli {

namespace {

namespace fs = std::filesystem;

using charts::TChartModule;

// Where the module may be: beside the program, as in the build folder, and in the library folder
// of an installation (the program in PREFIX/bin, the module in PREFIX/LIBDIR/tebus).
std::vector<fs::path> Candidates() {
  std::error_code error;
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (error) return {fs::path(charts::kChartModuleFile)};
  const fs::path folder = program.parent_path();
  return {folder / charts::kChartModuleFile,
          folder / TEBUS_INSTALLED_MODULE_FOLDER / charts::kChartModuleFile};
}

const TChartModule* Load(std::string& problem) {
  for (const fs::path& candidate : Candidates()) {
    if (!fs::exists(candidate)) continue;
    void* handle = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      problem = dlerror();
      return nullptr;
    }
    using Entry = const TChartModule* (*)();
    auto entry = reinterpret_cast<Entry>(dlsym(handle, charts::kChartModuleEntry));
    const TChartModule* module = entry != nullptr ? entry() : nullptr;
    if (module == nullptr || module->version != charts::kChartModuleVersion) {
      problem = candidate.string() + " is not the drawing module of this tebus-cli";
      return nullptr;
    }
    return module;
  }
  problem = std::string(charts::kChartModuleFile) + " was not found beside the program";
  return nullptr;
}

}  // namespace

const TChartModule* LoadChartModule(std::string& problem) {
  static std::string loadProblem;
  static const TChartModule* module = Load(loadProblem);
  problem = loadProblem;
  return module;
}

charts::ChartWriter ModuleChartWriter(const TChartModule& module) {
  return [&module](const charts::ChartData& chart, const std::string& path) {
    const std::string error = module.writeChart(chart, path);
    if (!error.empty()) throw std::runtime_error(error);
  };
}

charts::SheetWriter ModuleSheetWriter(const TChartModule& module) {
  return [&module](const charts::TSheetTexts& sheet, const charts::ChartData* chart,
                   const std::string& path) {
    const std::string error = module.writeSheet(sheet, chart, path);
    if (!error.empty()) throw std::runtime_error(error);
  };
}

}  // namespace tebus::cli
