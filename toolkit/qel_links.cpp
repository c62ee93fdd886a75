// The store's review page, the support e-mail and the maker's social page.
#include <string>

#include "app/App.h"
#include "app/core.h"
#include "app/fileHandler.h"
#include "app/startup.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/native/LinkOpener.h"
#include "engine/native/MailForm.h"
#include "engine/native/NativeUi.h"
#include "toolkit/qel.h"

namespace lumora {

namespace {

// Native services the app shares, installed on first use when start-up has not done so.
eng::LinkOpener& linkOpener(eng::Engine& engine) {
  if (auto* l = engine.findService<eng::LinkOpener>()) return *l;
  return engine.emplaceService<eng::LinkOpener>();
}

// The documents directory is used only when the form is created here. A form that is already
// installed comes back as it is.
eng::MailForm& mailForm(App& app) {
  if (auto* m = app.engine.findService<eng::MailForm>()) return *m;
  return app.engine.emplaceService<eng::MailForm>(app.fileHandler.documentsDir());
}

}  // namespace

// The key is looked up on every call, and the literal is the default passed along with it. The two
// link getters below work the same way.
std::string QelLibrary::supportAddress() {
  return app_.fileHandler.getValue("support_email", "support@lumora.example").text();
}

std::string QelLibrary::socialAppLink() {
  return app_.fileHandler.getValue("social_app_link", "socialapp://page/lumora").text();
}

std::string QelLibrary::socialWebLink() {
  return app_.fileHandler.getValue("social_web_link", "https://social.lumora.example/lumora").text();
}

std::string QelLibrary::supportSubject() const { return "Lumora" + app_.core.appendDeviceBuild(); }

// Returns true only when the page was opened. A non-empty review link held by the app wins,
// otherwise one is built for the current device build.
bool QelLibrary::reviewGame() {
  std::string link = app_.reviewLink.empty() ? reviewLinkFor(app_, app_.deviceBuild) : app_.reviewLink;
  if (!linkOpener(engine()).openURL(link)) {
    // Not opened, so not reviewed: the rate button keeps showing and can be tried again.
    eng::logLine("reviewGame: could not open the review page");
    return false;
  }
  // Reached only after a successful open, so a failed attempt leaves the stored value as it was.
  app_.fileHandler.setValue("timesopened", -1);
  return true;
}

// Tries the mail form first. The alert covers both ways this can fail: the device cannot send
// mail, or the form reports that it was not shown.
void QelLibrary::sendEmail() {
  std::string to = supportAddress();
  eng::MailForm& form = mailForm(app_);
  bool shown = false;
  if (form.canSendMail()) {
    eng::MailMessage message;
    message.to = {to};
    message.subject = supportSubject();
    message.body = app_.core.appendEmailBody();
    shown = form.showMailForm(message).ok;
  }
  if (!shown) {
    eng::NativeUi::of(engine()).showAlert("No Mail App",
                                 "Could not find the Mail app. Please email us manually at " + to,
                                 {"Close"});
  }
}

void QelLibrary::gotoFacebook() {
  eng::LinkOpener& opener = linkOpener(engine());
  // Only the iOS build tries the app link. If it cannot be opened, or opening it fails, control
  // falls through to the web page.
  if (app_.deviceBuild == "ios") {
    std::string appLink = socialAppLink();
    if (opener.canOpenURL(appLink) && opener.openURL(appLink)) return;
  }
  if (!opener.openURL(socialWebLink())) eng::logLine("gotoFacebook: could not open the social page");
}

}  // namespace lumora
