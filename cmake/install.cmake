# Where the game goes on a Linux system, and its Debian package.
set(BRANNOCH_APP_ID org.brannoch.Brannoch)
set(desktop_dir ${PROJECT_SOURCE_DIR}/app/desktop)

install(TARGETS brannoch RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/content/ DESTINATION ${CMAKE_INSTALL_DATADIR}/brannoch
        PATTERN README.md EXCLUDE PATTERN .gitkeep EXCLUDE)
install(FILES ${desktop_dir}/${BRANNOCH_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_BINARY_DIR}/app/${BRANNOCH_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${desktop_dir}/icons/${size}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${BRANNOCH_APP_ID}.png)
endforeach()
install(FILES ${PROJECT_BINARY_DIR}/app/brannoch.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brannoch)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The Brannoch developers <brannoch@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "first-person hunting game through a rifle scope")
set(CPACK_PACKAGE_DESCRIPTION
    "Stand at your spot, drag to look around, pick a scope magnification and bring down the animals of each level before the countdown runs out.")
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
