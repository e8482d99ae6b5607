#pragma once
// The game's icon, drawn by code: a glowing ball over two lit blocks on the
// night-blue background of the levels. One drawing serves the window icon (set
// by the app shell at start-up) and the desktop icons that the build writes
// (tools/make_icons.cpp), so the two never drift apart.
//
// Pure CPU pixel work, no renderer or video subsystem needed: about 1 ms at
// 64 px, 60 ms at 512 px (4 x 4 samples per pixel).
struct SDL_Surface;

namespace Lumora {

// Tile: the rounded tile on a clear square (window and desktop icons).
// Square: the same picture filling the whole square, opaque (a touch icon the
// system rounds itself). Maskable: opaque, the picture inside the centre
// circle a home screen's mask always keeps (a web app's maskable icon).
enum class AppIconShape { Tile, Square, Maskable };

// A new size x size RGBA surface; the caller frees it with SDL_FreeSurface.
// nullptr when size is outside 1..4096 or SDL cannot allocate it.
SDL_Surface* DrawAppIcon(int size, AppIconShape shape = AppIconShape::Tile);

} // namespace Lumora
