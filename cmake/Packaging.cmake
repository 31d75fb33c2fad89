# Install rules and the Debian package.
#
# cmake --install build --prefix P puts the programs in P/bin, the manual pages in
# P/share/man/man1 and the user's part of the README and the LICENSE in P/share/doc/zelk.
# The package (cpack -G DEB in the build folder) holds the programs, the manual pages
# compressed, and the copyright file and changelog Debian asks for; its dependencies come
# from dpkg-shlibdeps.
include(GNUInstallDirs)

install(TARGETS zelkconv zelkload RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime)
# The README installed is the user's part: what the programs do and how to run them, without
# the build instructions.
set(ZELK_USER_README ${PROJECT_BINARY_DIR}/doc/README.md)
add_custom_command(OUTPUT ${ZELK_USER_README}
  COMMAND ${CMAKE_COMMAND} -DIN=${PROJECT_SOURCE_DIR}/README.md -DOUT=${ZELK_USER_README}
          -P ${PROJECT_SOURCE_DIR}/cmake/UserReadme.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/cmake/UserReadme.cmake VERBATIM)
add_custom_target(user_readme ALL DEPENDS ${ZELK_USER_README})
install(FILES ${ZELK_USER_README} LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT Runtime)
install(FILES man/zelkconv.1 man/zelkload.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
        COMPONENT Manual)

# What only the package holds: Debian wants compressed manual pages and changelog.
find_program(ZELK_GZIP gzip)
if(ZELK_GZIP)
  set(packaged "")
  foreach(file man/zelkconv.1 man/zelkload.1 cmake/debian/changelog)
    get_filename_component(name ${file} NAME)
    set(out ${PROJECT_BINARY_DIR}/debian/${name}.gz)
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/debian
      COMMAND ${ZELK_GZIP} -9 -n -c ${PROJECT_SOURCE_DIR}/${file} > ${out}
      DEPENDS ${PROJECT_SOURCE_DIR}/${file} VERBATIM)
    list(APPEND packaged ${out})
  endforeach()
  add_custom_target(debian_files ALL DEPENDS ${packaged})
  install(FILES ${PROJECT_BINARY_DIR}/debian/zelkconv.1.gz ${PROJECT_BINARY_DIR}/debian/zelkload.1.gz
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT Debian EXCLUDE_FROM_ALL)
  install(FILES ${PROJECT_BINARY_DIR}/debian/changelog.gz cmake/debian/copyright
          DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT Debian EXCLUDE_FROM_ALL)
endif()

set(CPACK_PACKAGE_NAME zelk)
set(CPACK_PACKAGE_VENDOR "The zelk developers")
set(CPACK_PACKAGE_CONTACT "The zelk developers <zelk@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "convert literature downloads and load them into ZELK databases")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "zelkconv converts text downloaded from ABI-INFORM, ERIC, PSYCHINFO and\n"
    "MEDLINE into ZEX import text; zelkload appends ZEX records to a ZELK\n"
    "reference database and checks databases. Both run full-screen on a\n"
    "terminal or from the shell.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
# One package of the runtime and the Debian files (the plain manual pages stay out).
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL Runtime Debian)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_DEBIAN_PACKAGE_NAME zelk)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
