// The results entry: every game records its plays and answers through statsAdd.
#include "app/App.h"
#include "engine/core/Log.h"
#include "records/stats.h"
#include "toolkit/qel.h"

namespace lumora {

void QelLibrary::statsAdd(const std::string& lesson, const std::string& kind) {
  if (!stats_) {
    if (!noStatsLogged_) eng::logLine("qel: no results module attached; results are not recorded");
    noStatsLogged_ = true;
    return;
  }
  if (kind == "played") {
    stats_->startLesson(lesson);
  } else {
    // addStat records "correct" and "wrong" and ignores any other kind.
    stats_->addStat(lesson, kind);
  }
}

}  // namespace lumora
