# Install layout and the packages (see README "Installing"):
#   games/lumora                    the game (component "game", package lumora)
#   bin/lumora-solve                the level solver (component "tools", package lumora-tools)
#   share/lumora/                   the resource folder
#   share/applications/lumora.desktop, share/metainfo/lumora.metainfo.xml
#   share/icons/hicolor/NxN/apps/lumora.png   drawn at build time by lumora_icons
#   share/man/man6/*.6.gz, share/doc/<package>/{copyright,changelog.Debian.gz}
# The game finds share/lumora beside the folder it sits in (engine/core/Resources.h),
# so games/ and bin/ both reach it.

set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME game)
install(TARGETS lumora RUNTIME DESTINATION games COMPONENT game)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/ DESTINATION ${CMAKE_INSTALL_DATADIR}/lumora COMPONENT game)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/lumora.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
        COMPONENT game)

# The icons come from the game's own drawing code (game/platform/AppIcon.h),
# the same that gives the window its icon, so there is one picture to keep.
set(LUMORA_ICON_SIZES 16 24 32 48 64 128 256 512)
add_executable(lumora_icons tools/make_icons.cpp)
target_link_libraries(lumora_icons PRIVATE lumora_game)
set(LUMORA_ICON_FILES)
foreach(size ${LUMORA_ICON_SIZES})
  list(APPEND LUMORA_ICON_FILES ${CMAKE_BINARY_DIR}/icons/${size}x${size}/lumora.png)
  install(FILES ${CMAKE_BINARY_DIR}/icons/${size}x${size}/lumora.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps COMPONENT game)
endforeach()
add_custom_command(OUTPUT ${LUMORA_ICON_FILES}
                   COMMAND lumora_icons ${CMAKE_BINARY_DIR}/icons ${LUMORA_ICON_SIZES}
                   DEPENDS lumora_icons
                   COMMENT "Drawing the desktop icons")
add_custom_target(lumora_icon_files ALL DEPENDS ${LUMORA_ICON_FILES})

# Debian wants the documents of each package under its own name, the manual
# pages and the changelog compressed reproducibly (gzip -n: no name, no time).
set(LUMORA_DEB_VERSION ${PROJECT_VERSION}-${LUMORA_BUILD_NUMBER})
set(LUMORA_DOCS ${CMAKE_BINARY_DIR}/packaging)
configure_file(packaging/changelog.Debian.in ${LUMORA_DOCS}/changelog.Debian @ONLY)
configure_file(packaging/lumora.6 ${LUMORA_DOCS}/lumora.6 @ONLY)
configure_file(packaging/lumora-solve.6 ${LUMORA_DOCS}/lumora-solve.6 @ONLY)
configure_file(packaging/lumora.metainfo.xml ${LUMORA_DOCS}/lumora.metainfo.xml @ONLY)
set(LUMORA_GZ_FILES)
foreach(f changelog.Debian lumora.6 lumora-solve.6)
  add_custom_command(OUTPUT ${LUMORA_DOCS}/${f}.gz
                     COMMAND gzip -9nkf ${LUMORA_DOCS}/${f}
                     DEPENDS ${LUMORA_DOCS}/${f})
  list(APPEND LUMORA_GZ_FILES ${LUMORA_DOCS}/${f}.gz)
endforeach()
add_custom_target(lumora_package_docs ALL DEPENDS ${LUMORA_GZ_FILES})

install(FILES ${LUMORA_DOCS}/lumora.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT game)
install(FILES ${LUMORA_DOCS}/lumora.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT game)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${LUMORA_DOCS}/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/lumora COMPONENT game)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/lumora.lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME lumora COMPONENT game)

# The level solver is a designer's tool: its own package, not the player's.
if(TARGET lumora-solve)
  install(TARGETS lumora-solve RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tools)
  install(FILES ${LUMORA_DOCS}/lumora-solve.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT tools)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${LUMORA_DOCS}/changelog.Debian.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/lumora-tools COMPONENT tools)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/lumora-tools.lintian-overrides
          DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME lumora-tools COMPONENT tools)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lumora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# CPack puts any summary but its own default in front of every package's
# description; each package's description below starts with its own summary.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CMAKE_PROJECT_NAME} built using CMake")
set(CPACK_PACKAGE_CONTACT "Lumora team <team@lumora.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL game)
if(TARGET lumora-solve)
  list(APPEND CPACK_COMPONENTS_ALL tools)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${LUMORA_BUILD_NUMBER})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_GAME_PACKAGE_NAME lumora)
set(CPACK_DEBIAN_GAME_PACKAGE_SECTION games)
# Fonts are read from the Debian font packages, not shipped.
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS "fonts-quicksand, fonts-wqy-microhei")
set(CPACK_DEBIAN_GAME_DESCRIPTION "${PROJECT_DESCRIPTION}
Tap the left or the right half of the screen to make a glowing ball jump to
that side; every block it lands on lights up, and a level is won when every
block that counts is lit. Sixty levels add walls, spikes, moving, spinning and
orbiting blocks, blocks that burst into parts, force fields, dark spots and
stars to collect; skins for the ball unlock as you play.")
set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME lumora-tools)
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION devel)
set(CPACK_COMPONENT_TOOLS_DEPENDS game)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_DEBIAN_TOOLS_DESCRIPTION "Level designer's tools for the Lumora puzzle game
lumora-solve plays a level file with the game's own physics and searches for
the winning tap script with the fewest jumps; with --lint it checks levels for
design faults. The game itself is in the package lumora.")
include(CPack)
