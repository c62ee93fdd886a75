#pragma once
// The three folders the app works in, and the checks that keep file names inside them.
//
// - documents: the user's data (settings files, databases). $XDG_DATA_HOME/lumora, else
//   ~/.local/share/lumora; the app overrides it with --documents DIR.
// - resources: read-only data shipped with the app. "assets/" beside the executable when that
//   folder exists, else the source tree's assets folder (LUMORA_ASSETS_DIR).
// - temporary: scratch files. By default a folder of its own for this Paths object under the
//   system's temp folder, removed again when the object goes away.
//
// Documents and temporary folders are created on first use. Every folder can be overridden.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

enum class Folder { Documents, Resources, Temporary };

// True for a plain file name that stays inside its folder: not empty, not "." or "..", and
// without '/', '\\' or NUL. Backslash counts as a separator too, so a name means the same
// file on every platform.
bool isSafeFileName(std::string_view name);

// True for a relative path of safe names joined by '/' ("images/bg/sky.png"): not absolute,
// no empty component (so no "//" and no trailing '/'), no "." or "..", no backslash, no NUL.
bool isSafeRelativePath(std::string_view path);

// Text of a name fit for a log line: control characters and NUL shown as \xNN.
std::string printableName(std::string_view name);

class Paths {
 public:
  // Works out the default folders from the environment. Nothing is created yet.
  Paths();
  ~Paths();
  Paths(const Paths&) = delete;
  Paths& operator=(const Paths&) = delete;

  // The folders; documents and temporary are created (with parents) when first asked for.
  // A folder that cannot be created is logged once and still returned.
  const std::filesystem::path& documents();
  const std::filesystem::path& resources() const { return resources_; }
  const std::filesystem::path& temporary();
  const std::filesystem::path& folder(Folder which);

  void setDocuments(const std::filesystem::path& dir);
  void setResources(const std::filesystem::path& dir);
  void setTemporary(const std::filesystem::path& dir);

  // The full path of a relative path inside a folder, or nullopt (with one log line) when
  // the relative path is not safe (see isSafeRelativePath).
  std::optional<std::filesystem::path> resolve(Folder which, std::string_view relativePath);

  // The defaults, as the constructor works them out (exposed for tests and for start-up).
  static std::filesystem::path defaultDocuments();
  static std::filesystem::path defaultResources();

 private:
  const std::filesystem::path& ensure(std::filesystem::path& dir, bool& made);

  std::filesystem::path documents_;
  std::filesystem::path resources_;
  std::filesystem::path temporary_;
  bool documentsMade_ = false;
  bool temporaryMade_ = false;
  // The default temporary folder belongs to this object and is removed with it; a folder
  // given by setTemporary is left alone.
  bool ownsTemporary_ = true;
};

}  // namespace eng
