# What `cmake --install` puts where (PREFIX is CMAKE_INSTALL_PREFIX, /usr for the package):
#   PREFIX/bin                          tmx7410-eval, and tmx7410 (the command-line tool)
#   PREFIX/lib/<arch>/tmx7410-eval      the library, the services and the runtime they load,
#                                       and regsvr, which registers the servers
#   PREFIX/share/tmx7410-eval           the help document (the help stand-in looks there when
#                                       none lies beside the program)
#   PREFIX/include/tmx7410-eval         the library's binary surface, with velacomport01.pc
#   PREFIX/lib/python3/dist-packages    the Python packages velacom and tmx7410
#   desktop entry, icon, AppStream metadata, the udev rule and modules-load.d entry for the
#   devices, the manual pages, the README, the copyright notice, bash completion for tmx7410
# The COM registry every user reads is written when the package is installed (packaging/).

set(vela_runtime_libraries VelaComPort01 OsInfo parport2k smbus velacom velakernel velasim velahelp)

set(vela_programs tmx7410-eval tmx7410)
set_target_properties(${vela_programs} PROPERTIES INSTALL_RPATH "${VELA_PROGRAM_INSTALL_RPATH}")
install(TARGETS ${vela_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS ${vela_runtime_libraries} LIBRARY DESTINATION ${VELA_INSTALL_PKGLIBDIR})
install(TARGETS regsvr RUNTIME DESTINATION ${VELA_INSTALL_PKGLIBDIR})
# scripts/package builds what is installed and nothing more.
add_custom_target(vela_installed)
add_dependencies(vela_installed ${vela_programs} ${vela_runtime_libraries} regsvr)

# Python: the packages velacom and tmx7410 where Debian's Python finds them.
foreach(vela_python_package IN ITEMS velacom tmx7410)
  install(TARGETS _${vela_python_package} LIBRARY DESTINATION ${VELA_INSTALL_PYTHONDIR}/${vela_python_package})
  install(FILES python/${vela_python_package}/__init__.py DESTINATION ${VELA_INSTALL_PYTHONDIR}/${vela_python_package})
  add_dependencies(vela_installed _${vela_python_package})
endforeach()

install(FILES evalapp/mainwin/TMX3120.html DESTINATION ${VELA_INSTALL_PKGDATADIR})

# For clients that build against the library: its surface and the COM runtime's rules.
install(FILES comlib/com/include/vela/velacom.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${VELA_PACKAGE}/vela)
install(DIRECTORY platform/com/include/vela/com DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${VELA_PACKAGE}/vela
  FILES_MATCHING PATTERN "*.h")
configure_file(packaging/velacomport01.pc.in packaging/velacomport01.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/velacomport01.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# The desktop.
set(VELA_APP_ID io.vela.tmx7410eval)
install(FILES packaging/${VELA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/tmx7410-eval.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
configure_file(packaging/${VELA_APP_ID}.metainfo.xml.in packaging/${VELA_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/${VELA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The devices: /dev/i2c-* to group i2c, and the two drivers loaded at boot.
install(FILES packaging/60-tmx7410-eval-i2c.rules DESTINATION lib/udev/rules.d)
install(FILES packaging/modules-load.conf DESTINATION lib/modules-load.d RENAME tmx7410-eval.conf)

# Debian's documentation files: the copyright notice, and the manual page and change log
# compressed as the policy wants them (gzip -9n: no name, no time stamp).
set(vela_docdir ${CMAKE_INSTALL_DATADIR}/doc/${VELA_PACKAGE})
configure_file(packaging/changelog.in packaging/changelog @ONLY)
configure_file(packaging/tmx7410-eval.1.in packaging/tmx7410-eval.1 @ONLY)
configure_file(packaging/tmx7410.1.in packaging/tmx7410.1 @ONLY)
set(vela_compressed)
foreach(vela_file IN ITEMS ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog ${CMAKE_CURRENT_BINARY_DIR}/packaging/tmx7410-eval.1
                           ${CMAKE_CURRENT_BINARY_DIR}/packaging/tmx7410.1)
  get_filename_component(vela_name ${vela_file} NAME)
  add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/packaging/${vela_name}.gz
    COMMAND sh -c "gzip -9nc \"$1\" > \"$2\"" gzip ${vela_file} ${CMAKE_CURRENT_BINARY_DIR}/packaging/${vela_name}.gz
    DEPENDS ${vela_file} VERBATIM)
  list(APPEND vela_compressed ${CMAKE_CURRENT_BINARY_DIR}/packaging/${vela_name}.gz)
endforeach()
add_custom_target(vela_compressed_docs ALL DEPENDS ${vela_compressed})
add_dependencies(vela_installed vela_compressed_docs)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/tmx7410-eval.1.gz ${CMAKE_CURRENT_BINARY_DIR}/packaging/tmx7410.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog.gz packaging/copyright README.md DESTINATION ${vela_docdir})

# Tab completion of tmx7410's verbs, options and register names, where bash-completion loads it.
install(FILES packaging/tmx7410.bash-completion DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
  RENAME tmx7410)
