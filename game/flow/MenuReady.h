#pragma once
// Start-up timing: the first frame at which the menu takes input, the moment a
// player could first tap a button.
namespace Lumora::Engine {
class App;
}

namespace Lumora {

// True when the menu panel shows and a tap would reach it: no popup, alert,
// loading view or popup animation holds the input.
bool MenuTakesInput();

// Hooks the app's frame loop: at the first frame on which the menu takes input
// the frame is drawn (a headless run draws no other), then one JSON line goes to
// standard output, {"menuFrame": N, "fonts": [[file, pixel size, outline]...]}
// (the fonts open at that moment), and the run stops.
void StopAtFirstMenuFrame(Engine::App& app);

} // namespace Lumora
