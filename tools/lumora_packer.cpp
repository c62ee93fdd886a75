// lumora_packer: writes a stand-in image and data file for every sheet of a sheet list.
//
//   lumora_packer [--manifest FILE] [--out DIR] [--max-side PIXELS] [MODULE ...]
//
// Defaults: the resource folder's sheets.json, the folder "lumora-sheets" in the system's
// temporary folder (never the source tree), and the list's own size cap. Naming modules packs only those. Exit status 0 when
// every sheet was written, 1 when any failed, 2 on bad arguments.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/files/Paths.h"
#include "engine/sprite/SheetPacker.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: lumora_packer [--manifest FILE] [--out DIR] [--max-side PIXELS] [MODULE ...]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string manifestFile = (eng::Paths::defaultResources() / "sheets.json").string();
  std::string outDir = (std::filesystem::temp_directory_path() / "lumora-sheets").string();
  eng::PackOptions options;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (arg == "--manifest") {
      const char* v = value();
      if (!v) return usage();
      manifestFile = v;
    } else if (arg == "--out") {
      const char* v = value();
      if (!v) return usage();
      outDir = v;
    } else if (arg == "--max-side") {
      const char* v = value();
      char* end = nullptr;
      long n = v ? std::strtol(v, &end, 10) : 0;
      if (!v || *end != '\0' || n < 16 || n > 16384) return usage();
      options.maxSide = static_cast<int>(n);
    } else if (arg == "--help" || arg == "-h") {
      usage();
      return 0;
    } else if (!arg.empty() && arg[0] == '-') {
      return usage();
    } else {
      options.only.push_back(arg);
    }
  }
  std::string error;
  auto manifest = eng::SheetManifest::loadFile(manifestFile, &error);
  if (!manifest) {
    std::fprintf(stderr, "lumora_packer: %s: %s\n", manifestFile.c_str(), error.c_str());
    return 1;
  }
  eng::PackReport report = eng::packSheets(*manifest, outDir, options);
  for (const auto& e : report.errors) std::fprintf(stderr, "lumora_packer: %s\n", e.c_str());
  std::printf("lumora_packer: wrote %d sheet%s to %s\n", report.written, report.written == 1 ? "" : "s",
              outDir.c_str());
  return report.errors.empty() ? 0 : 1;
}
