# One static library per layer of engine/ and game/ (cmake/layers.txt), so that
# an include of a higher layer fails to compile rather than waiting for review.
#
# A layer's headers are seen through its own include root in the build tree
# (layers/<tree>_<layer>/<tree>/<folder>, a link to the source folder), and a
# library sees only its own root and those of the layers below it: every layer
# library links every lower one PRIVATE, so nothing leaks upward through a
# consumer. `lumora_engine` and `lumora_game` gather the layers for programs,
# tests, tools and fuzzers, together with the source root (which those may
# include from freely; the layer libraries never see it). Relative includes
# ("../ui/X.h") still find the file next door; tools/check_layers.py reads the
# compiler's dependency files and reports those.

file(STRINGS ${CMAKE_SOURCE_DIR}/cmake/layers.txt LUMORA_LAYER_LINES REGEX "^[a-z]+ [a-z]+:")
set(LUMORA_ENGINE_LAYERS)
set(LUMORA_GAME_LAYERS)

foreach(line ${LUMORA_LAYER_LINES})
  string(REGEX MATCH "^([a-z]+) ([a-z]+): *(.*)$" _ "${line}")
  set(tree ${CMAKE_MATCH_1})
  set(layer ${CMAKE_MATCH_2})
  string(REPLACE " " ";" folders "${CMAKE_MATCH_3}")
  set(lib lumora_${tree}_${layer})
  set(root ${CMAKE_BINARY_DIR}/layers/${tree}_${layer})
  set(srcs)
  foreach(folder ${folders})
    if(NOT IS_DIRECTORY ${CMAKE_SOURCE_DIR}/${tree}/${folder})
      message(FATAL_ERROR "cmake/layers.txt names ${tree}/${folder}, which does not exist")
    endif()
    file(MAKE_DIRECTORY ${root}/${tree})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${tree}/${folder} ${root}/${tree}/${folder} SYMBOLIC)
    file(GLOB_RECURSE folder_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${tree}/${folder}/*.cpp)
    list(APPEND srcs ${folder_srcs})
    list(APPEND LUMORA_LAYER_FOLDERS ${tree}/${folder})
  endforeach()
  add_library(${lib} STATIC ${srcs})
  target_include_directories(${lib} PUBLIC ${root})
  string(TOUPPER ${tree} TREE)
  foreach(lower ${LUMORA_${TREE}_LAYERS})
    target_link_libraries(${lib} PRIVATE ${lower})
  endforeach()
  if(tree STREQUAL "game")
    target_link_libraries(${lib} PRIVATE ${LUMORA_ENGINE_LAYERS} CLI11::CLI11)
  endif()
  list(APPEND LUMORA_${TREE}_LAYERS ${lib})
endforeach()

# Every folder belongs to a layer, and nothing but the program sits at a root.
foreach(tree engine game)
  file(GLOB entries LIST_DIRECTORIES true RELATIVE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/${tree}/*)
  foreach(entry ${entries})
    if(IS_DIRECTORY ${CMAKE_SOURCE_DIR}/${entry})
      if(NOT entry IN_LIST LUMORA_LAYER_FOLDERS)
        message(FATAL_ERROR "${entry} belongs to no layer: add it to cmake/layers.txt")
      endif()
    elseif(entry MATCHES "\\.(h|cpp)$" AND NOT entry STREQUAL "game/main.cpp")
      message(FATAL_ERROR "${entry} sits at the root of ${tree}/, in no layer: move it into a folder")
    endif()
  endforeach()
endforeach()

# The engine's bottom layer carries the outside libraries and the resource paths.
target_link_libraries(lumora_engine_base PUBLIC PkgConfig::SDL2 PkgConfig::VORBIS box2d::box2d nlohmann_json::nlohmann_json ZLIB::ZLIB)
target_include_directories(lumora_engine_base PUBLIC ${CMAKE_BINARY_DIR}/generated)
# The source tree's resources serve only executables that run from this build
# tree; an installed copy finds its own share/lumora (engine/core/Resources.h).
target_compile_definitions(lumora_engine_base PUBLIC LUMORA_SOURCE_RESOURCES="${CMAKE_SOURCE_DIR}/resources")
target_compile_definitions(lumora_engine_base PRIVATE
  LUMORA_BUILD_TREE="${CMAKE_BINARY_DIR}"
  LUMORA_INSTALLED_RESOURCES="${CMAKE_INSTALL_DATADIR}/lumora")

add_library(lumora_engine INTERFACE)
target_link_libraries(lumora_engine INTERFACE ${LUMORA_ENGINE_LAYERS})
target_include_directories(lumora_engine INTERFACE ${CMAKE_SOURCE_DIR})
add_library(lumora_game INTERFACE)
target_link_libraries(lumora_game INTERFACE ${LUMORA_GAME_LAYERS} lumora_engine CLI11::CLI11)

# Proof that the wall holds: the level layer including an interface header must
# not compile (tests/fixtures/layers/UpwardInclude.cpp; the layer_wall test builds it).
add_library(lumora_layer_probe OBJECT EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/tests/fixtures/layers/UpwardInclude.cpp)
target_link_libraries(lumora_layer_probe PRIVATE lumora_game_level lumora_game_data lumora_game_shared ${LUMORA_ENGINE_LAYERS})
