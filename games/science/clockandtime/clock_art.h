#pragma once
// Drawn stand-ins for the clock art the app ships without: the dials and hands of the analog
// designs and the faces of the digital designs, drawn from the catalogue so that a dial's
// centre lies on its hands' pivot and a face's screen lies behind its digits. A real file
// under assets/ takes precedence. Also the street's house panels, the conveyor belt and the
// stages' backgrounds.
namespace lumora::clockandtime {

// Registers the painters (once per run; later calls do nothing).
void installClockArt();

}  // namespace lumora::clockandtime
