#pragma once
// Installs the native stand-ins on an engine's service registry:
//   NativeUi (alerts, text fields, activity indicator), LinkOpener, MailForm, ReviewPrompt,
//   ClassKit and DeviceInfo (build kind from --device-build when it names one of the six).
// Call it right after the Engine is made and before the app installs its key listeners.
#include <filesystem>

namespace eng {

class Engine;

void installNativeServices(Engine& engine, const std::filesystem::path& documentsDir);

}  // namespace eng
