# The Debian package, built by CPack (scripts/package): everything cmake/install.cmake installs,
# under /usr, with dependencies worked out from the binaries and the maintainer scripts that
# register the servers in the system COM registry and unregister them again.

set(VELA_FULL_PKGLIBDIR ${CMAKE_INSTALL_FULL_LIBDIR}/${VELA_PACKAGE})
foreach(vela_script IN ITEMS postinst prerm postrm)
  configure_file(packaging/${vela_script}.in packaging/debian/${vela_script} @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${VELA_PACKAGE})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Vela")
set(CPACK_PACKAGE_CONTACT "TMX7410 Evaluation Software Team <eval@vela.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "evaluation software for the TMX7410 thermal monitor")
set(CPACK_PACKAGE_DESCRIPTION "\
Finds a TMX7410 thermal monitor on a parallel-port evaluation board or on the
PC's own SMBus, reads and writes its registers, and watches its two
temperatures on a bargraph and a strip chart.
.
Includes the communications library VelaComPort01 with its COM-style binary
surface (bit-banged SMBus on the parallel port's lines, the PC's SMBus host, an
evaluation board's EEPROM), registered for every user, and its headers.")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR})

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The private folder holds the package's own libraries: dpkg-shlibdeps finds them there.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/bin)
# What the binaries do not name: the font the windows are drawn for, the group tool of postinst.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, passwd")
# The Python packages' extensions are built for Debian 12's Python, 3.11.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "udev, kmod, python3 (>= 3.11), python3 (<< 3.12)")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
  ${CMAKE_CURRENT_BINARY_DIR}/packaging/debian/postinst
  ${CMAKE_CURRENT_BINARY_DIR}/packaging/debian/prerm
  ${CMAKE_CURRENT_BINARY_DIR}/packaging/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
