#pragma once
// Drawn stand-ins for the art of the grown-ups' area while the real image files are missing:
// the page's button tiles ("images/parents/..."), the dialog card and the keypad's round keys
// ("images/more/..."), the hold hint, the blue button and the area's background. Each is a
// stand-in generator of the image loader, so a real file dropped into assets/ replaces it.
namespace lumora {

// Registers the generators once per process (later calls do nothing).
void installGrownupsArt();

}  // namespace lumora
