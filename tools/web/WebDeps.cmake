# Libraries and page settings of the web build. Included by the top-level
# CMakeLists.txt when it is configured by emcmake (tools/web/build.sh does it).
#
# The libraries were built from Debian's source packages into
# CMAKE_PREFIX_PATH; they are offered under the target names the desktop build
# uses, so the engine and game targets are the same on both.

find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_image CONFIG REQUIRED)
find_package(SDL2_ttf CONFIG REQUIRED)
find_package(SDL2_mixer CONFIG REQUIRED)
find_package(box2d CONFIG REQUIRED)
find_package(Vorbis CONFIG REQUIRED)

add_library(PkgConfig::VORBIS INTERFACE IMPORTED)
target_link_libraries(PkgConfig::VORBIS INTERFACE Vorbis::vorbisfile)

add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_link_libraries(PkgConfig::SDL2 INTERFACE
  SDL2_image::SDL2_image-static SDL2_ttf::SDL2_ttf-static SDL2_mixer::SDL2_mixer-static SDL2::SDL2-static)
# The game includes <SDL.h> as the desktop's pkg-config flags allow.
target_include_directories(PkgConfig::SDL2 INTERFACE "${CMAKE_PREFIX_PATH}/include/SDL2")

# Header-only libraries, unpacked from their source packages.
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE "${CMAKE_PREFIX_PATH}/include")
add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 INTERFACE "${CMAKE_PREFIX_PATH}/include")

# Level records and save files are read with exceptions (JSON errors), so the
# wasm build catches C++ exceptions: with WebAssembly's own exception handling
# when LUMORA_WEB_WASM_EXCEPTIONS is on (smaller and faster code, every
# current browser), else through JavaScript.
option(LUMORA_WEB_WASM_EXCEPTIONS "Catch C++ exceptions with WebAssembly exception handling" ON)
if(LUMORA_WEB_WASM_EXCEPTIONS)
  add_compile_options(-fwasm-exceptions)
  add_link_options(-fwasm-exceptions)
else()
  add_compile_options(-fexceptions)
  add_link_options(-fexceptions)
endif()
add_compile_options(-Wno-deprecated-experimental-coroutine)

# Every byte is downloaded: the page is built for size (tools/web/build.sh
# picks MinSizeRel), across files (link-time optimisation), with the smaller
# of emscripten's allocators (a frame allocates nothing, so its speed does not
# show).
set(CMAKE_CXX_FLAGS_MINSIZEREL "-Oz -DNDEBUG")
add_compile_options(-flto)
add_link_options(-flto -sMALLOC=emmalloc)

set(LUMORA_WEB_FONTS "" CACHE PATH "Folder with QGSans.ttf and CJK.ttf for the page (tools/web/subset_fonts.py)")

# The page: lumora.html from our shell, the resource folder and the fonts packed
# into lumora.data, saves in IndexedDB.
function(lumora_web_page target)
  set_target_properties(${target} PROPERTIES SUFFIX ".html")
  set(shell "${CMAKE_SOURCE_DIR}/tools/web/shell.html")
  # SHELL: keeps CMake from folding the repeated option into one.
  set(packed "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/resources@/resources")
  if(LUMORA_WEB_FONTS)
    list(APPEND packed
      "SHELL:--preload-file ${LUMORA_WEB_FONTS}/QGSans.ttf@/resources/Fonts/QGSans.ttf"
      "SHELL:--preload-file ${LUMORA_WEB_FONTS}/CJK.ttf@/resources/Fonts/CJK.ttf")
  endif()
  set(library "${CMAKE_SOURCE_DIR}/tools/web/page_library.js")
  target_link_options(${target} PRIVATE
    ${packed}
    "SHELL:--shell-file ${shell}"
    "SHELL:--js-library ${library}"
    "-lidbfs.js"
    "-sALLOW_MEMORY_GROWTH=1"
    "-sINITIAL_MEMORY=67108864"
    "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','callMain','UTF8ToString','ccall','lengthBytesUTF8','stringToUTF8']"
    "-sEXPORTED_FUNCTIONS=['_main','_LumoraWebBack','_LumoraWebHidden','_LumoraWebScreen','_LumoraWebCheckStart','_LumoraWebCheckPoll','_malloc','_free']"
    # worker: the editor's Check runs the module again in a Web Worker.
    "-sENVIRONMENT=web,worker"
    "-sMINIFY_HTML=0")
  # The packed files are read at link time: a changed level, sound or font
  # relinks the page.
  file(GLOB_RECURSE packed_files CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/resources/*")
  if(LUMORA_WEB_FONTS)
    list(APPEND packed_files "${LUMORA_WEB_FONTS}/QGSans.ttf" "${LUMORA_WEB_FONTS}/CJK.ttf")
  endif()
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${shell}" "${library}" ${packed_files})
endfunction()
