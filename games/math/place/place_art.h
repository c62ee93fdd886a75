#pragma once
// Drawn stand-ins for the car race's pictures, used while no real art is in assets/: the three
// roads (sky, verge, two lanes with a dashed line that repeats seamlessly, since two copies
// scroll side by side), the three cars seen from the side facing right with arches where their
// wheel images sit, a wheel with spokes that show it turning, and a steering wheel whose dark
// hub carries the number.
namespace lumora {

// Registers the painter once; later calls do nothing.
void installPlaceArt();

}  // namespace lumora
