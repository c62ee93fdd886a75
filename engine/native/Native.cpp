/*
 * Builds the native services and registers them on the engine. The device record is completed
 * first, since it is moved into the registry, while the other services are constructed in place.
 */
#include "engine/native/Native.h"

#include "engine/core/Engine.h"
#include "engine/native/ClassKit.h"
#include "engine/native/DeviceInfo.h"
#include "engine/native/LinkOpener.h"
#include "engine/native/MailForm.h"
#include "engine/native/NativeUi.h"
#include "engine/native/ReviewPrompt.h"
#include "engine/render/Renderer.h"

namespace eng {

void installNativeServices(Engine& engine, const std::filesystem::path& documentsDir) {
  DeviceInfo device = DeviceInfo::detect();
  const std::string& kind = engine.launchOptions().deviceBuild;
  // An empty option leaves the default kind without logging; an unknown one is logged and also
  // leaves it.
  if (!kind.empty()) device.setBuildKind(kind);
  if (Renderer* r = engine.renderer()) device.contentScale = r->contentScale();
  engine.emplaceService<DeviceInfo>(std::move(device));
  engine.emplaceService<LinkOpener>();
  engine.emplaceService<MailForm>(documentsDir);
  engine.emplaceService<ReviewPrompt>(documentsDir);
  engine.emplaceService<ClassKit>(documentsDir, &engine.mainQueue());
  engine.emplaceService<NativeUi>(engine);
}

}  // namespace eng
