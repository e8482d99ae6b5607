# The block kinds of this build, one per file of game/level/kinds/: a kind file
# <Name>Block.cpp defines `const BlockKind& <Name>BlockKind()`, and BlockKinds()
# (game/level/BlockKind.cpp) lists every kind from the header written here. So a
# new kind is its file alone, with no central line to add, and no kind relies on
# static initialisation or on the linker keeping an object file nothing refers
# to (the layer libraries are static archives). The folder is globbed with
# CONFIGURE_DEPENDS by the layer library, so a new file reconfigures the build.

file(GLOB LUMORA_KIND_FILES CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/game/level/kinds
     ${CMAKE_SOURCE_DIR}/game/level/kinds/*.cpp)
list(SORT LUMORA_KIND_FILES)
set(LUMORA_KIND_LINES "")
foreach(file ${LUMORA_KIND_FILES})
  if(NOT file MATCHES "^([A-Z][A-Za-z0-9]*)Block\\.cpp$")
    message(FATAL_ERROR "game/level/kinds/${file}: a kind's file is named <Name>Block.cpp (it defines <Name>BlockKind())")
  endif()
  string(APPEND LUMORA_KIND_LINES "LUMORA_BLOCK_KIND(${CMAKE_MATCH_1})\n")
endforeach()
# Written only when the list changes, so a reconfigure rebuilds nothing.
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/BlockKindList.h
     CONTENT "// Made by cmake/BlockKinds.cmake from game/level/kinds/, in file name order.\n${LUMORA_KIND_LINES}"
     @ONLY)
