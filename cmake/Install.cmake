# Install layout and the .deb (see README "Installing"):
#   bin/lumora                      the game (and the level solver when built)
#   share/lumora/                   the resource folder
#   share/applications/lumora.desktop
#   share/icons/hicolor/NxN/apps/lumora.png   drawn at build time by lumora_icons

install(TARGETS lumora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/ DESTINATION ${CMAKE_INSTALL_DATADIR}/lumora)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/lumora.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The icons come from the game's own drawing code (game/platform/AppIcon.h),
# the same that gives the window its icon, so there is one picture to keep.
set(LUMORA_ICON_SIZES 16 24 32 48 64 128 256 512)
add_executable(lumora_icons tools/make_icons.cpp)
target_link_libraries(lumora_icons PRIVATE lumora_game)
set(LUMORA_ICON_FILES)
foreach(size ${LUMORA_ICON_SIZES})
  list(APPEND LUMORA_ICON_FILES ${CMAKE_BINARY_DIR}/icons/${size}x${size}/lumora.png)
  install(FILES ${CMAKE_BINARY_DIR}/icons/${size}x${size}/lumora.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_command(OUTPUT ${LUMORA_ICON_FILES}
                   COMMAND lumora_icons ${CMAKE_BINARY_DIR}/icons ${LUMORA_ICON_SIZES}
                   DEPENDS lumora_icons
                   COMMENT "Drawing the desktop icons")
add_custom_target(lumora_icon_files ALL DEPENDS ${LUMORA_ICON_FILES})

# The level solver sits beside the game when it is part of the build.
if(TARGET lumora-solve)
  install(TARGETS lumora-solve RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lumora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_CONTACT "Lumora team <team@lumora.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${LUMORA_BUILD_NUMBER})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Fonts are read from the Debian font packages, not shipped.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-quicksand, fonts-wqy-microhei")
include(CPack)
