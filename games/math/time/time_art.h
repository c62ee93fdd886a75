#pragma once
// Drawn stand-ins for the owl clock's pictures, used while no real art is in assets/: a round
// clock face with the numbers 1 to 12, minute ticks and a pivot at its centre, a long blue
// minute hand and a short red hour hand, each pointing up from its bottom centre (the pivot),
// and the branch the owl of the math games stands on.
namespace lumora {

// Registers the painter once; later calls do nothing.
void installTimeArt();

}  // namespace lumora
