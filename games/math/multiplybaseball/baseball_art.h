#pragma once
// The drawn stand-ins of multiplication baseball while no real art is in assets/: the ball
// park behind the pitcher, the fielder's mitt, the chalkboard in its frame, the chalk diamond
// the runners move on, the power meter's frame and the bat (the player's bat dots, the swing
// button's bat and the meter's marker).
namespace lumora {

// Registers the painters once; later calls do nothing.
void installBaseballArt();

}  // namespace lumora
