#pragma once
// The sheet packer: writes stand-in sheet images (PNG) and their data files (JSON) for the
// rows of a sheet list, under an output folder at each sheet's image path
// ("images/babyanimal/bear.png" and "images/babyanimal/bear.json"). The app itself does not
// need the files (it makes stand-ins on first use, see SheetLibrary.h); the tool
// lumora_packer writes them for looking at and for anyone who wants them on disk.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/sprite/SheetManifest.h"

namespace eng {

struct PackOptions {
  int maxSide = 0;                // longer side of each image in pixels; 0: the list's own cap
  std::vector<std::string> only;  // module paths to pack; empty: every sheet
};

struct PackReport {
  int written = 0;
  std::vector<std::string> errors;  // one line per sheet that could not be written
};

PackReport packSheets(const SheetManifest& manifest, const std::filesystem::path& outDir,
                      const PackOptions& options = {});
bool packSheet(const SheetSpec& spec, const std::filesystem::path& outDir, int maxSide, std::string* error);

}  // namespace eng
