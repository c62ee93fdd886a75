#pragma once
// Stand-ins for the collections that are not built yet: a simple overlay with a close button
// whose closer sits on core.backHistory while it is open.
//
// The level-up reward, the reward chooser and the baby animals' opener are the rewards
// module's (rewards/rewards.h); this header brings them in for the callers that include it.
#include <memory>
#include <string>

#include "rewards/rewards.h"

namespace eng {
class Group;
}

namespace lumora {

class App;

namespace rewards {

// Names of the display groups (for tests and scripts).
inline constexpr const char* kRewardScreenName = "rewardScreen";  // no longer shown
inline constexpr const char* kStickerBookName = "stickerBook";
inline constexpr const char* kFishTankName = "fishTank";
inline constexpr const char* kBabyAnimalRoomName = "babyAnimalRoom";
inline constexpr const char* kLoadingName = "rewardLoading";
inline constexpr const char* kCloseName = "collectionClose";

// An overlay named `name` showing `title`, with a close button; its closer is on the
// back-button stack while it is open.
std::shared_ptr<eng::Group> openStandinCollection(App& app, const char* name, const std::string& title);

void showStickers(App& app);
void showFishTank(App& app);

}  // namespace rewards
}  // namespace lumora
