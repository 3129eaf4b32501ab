# Where the game goes on a Linux system, and its Debian package (which Debian's lintian passes).
set(BRANNOCH_APP_ID org.brannoch.Brannoch)
set(desktop_dir ${PROJECT_SOURCE_DIR}/app/desktop)

install(TARGETS brannoch RUNTIME DESTINATION ${BRANNOCH_INSTALL_GAMESDIR})
# What a packager's strip leaves of the compiler's notes, which no one reads.
find_program(BRANNOCH_OBJCOPY NAMES objcopy)
if(BRANNOCH_OBJCOPY)
  install(CODE "execute_process(COMMAND \"${BRANNOCH_OBJCOPY}\" --remove-section=.comment --remove-section=.note
                                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${BRANNOCH_INSTALL_GAMESDIR}/brannoch\"
                                COMMAND_ERROR_IS_FATAL ANY)")
endif()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/content/ DESTINATION ${CMAKE_INSTALL_DATADIR}/brannoch
        PATTERN README.md EXCLUDE PATTERN .gitkeep EXCLUDE)
install(FILES ${desktop_dir}/${BRANNOCH_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_BINARY_DIR}/app/${BRANNOCH_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${desktop_dir}/icons/${size}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${BRANNOCH_APP_ID}.png)
endforeach()
install(FILES ${PROJECT_BINARY_DIR}/app/brannoch.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# The package's own papers: a changelog and a machine-readable copyright naming the licence.
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${PROJECT_BINARY_DIR}/packaging/changelog @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in ${PROJECT_BINARY_DIR}/packaging/copyright @ONLY)
brannoch_gzip(${PROJECT_BINARY_DIR}/packaging/changelog ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
add_custom_target(brannoch_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${PROJECT_BINARY_DIR}/packaging/changelog.gz ${PROJECT_BINARY_DIR}/packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brannoch)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${BRANNOCH_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "first-person hunting game through a rifle scope")
# Lines of at most 80 characters, as Debian's control files want them.
set(CPACK_PACKAGE_DESCRIPTION "Stand at your spot, drag to look around, pick a scope magnification and\nbring down the animals of each level before the countdown runs out.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The libraries the game links, as dpkg-shlibdeps finds them; the font it draws text with.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
# Mesa's drivers, so the window opens on a machine without a vendor's OpenGL.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
include(CPack)
