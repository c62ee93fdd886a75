// The credits page as the toolkit opens it (the page itself is toolkit/credits.cpp).
#include "toolkit/credits.h"
#include "toolkit/qel.h"

namespace lumora {

void QelLibrary::showCredits() {
  creditsPage_ = CreditsPage::open(app_, lifeToken());
}

std::shared_ptr<CreditsPage> QelLibrary::creditsPage() const {
  auto page = creditsPage_.lock();
  return page && page->isOpen() ? page : nullptr;
}

}  // namespace lumora
