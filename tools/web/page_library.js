// Functions the page supplies to the game's wasm (linked with --js-library by
// tools/web/WebDeps.cmake).
mergeInto(LibraryManager.library, {
  // SDL sizes the canvas's drawing buffer at this many pixels per CSS pixel.
  // The page caps the screen's ratio (Module.lumoraPixelRatio in
  // tools/web/shell.html): past a point more pixels no longer show on a phone,
  // and filling them every frame is what slows the game there.
  emscripten_get_device_pixel_ratio: function() {
    var screen = (typeof devicePixelRatio == 'number' && devicePixelRatio) || 1.0;
    return Module['lumoraPixelRatio'] ? Module['lumoraPixelRatio'](screen) : screen;
  },
});
