# A Debian package of the installed layout: cpack --config build/CPackConfig.cmake (scripts/package).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME karvello)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Karvello)
set(CPACK_PACKAGE_CONTACT "Karvello <support@karvello.cn>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "driving-licence theory test trainer (科目一, 科目四)")
set(CPACK_PACKAGE_DESCRIPTION "Karvello prepares learner drivers for the written tests of the Chinese
driving licence: practice by chapter, in order or at random, mock exams scored against the pass
mark of 90, traffic law pages and traffic signs. The interface is in simplified Chinese.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://www.karvello.cn/)
# Dependencies: the runtime packages of every binary in the package (dpkg-shlibdeps; the pack and
# cipher libraries are the package's own, found through $ORIGIN), plus what is loaded by name.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/bin)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-cjk, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
