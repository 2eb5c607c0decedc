# What `cmake --install` puts where, the CMake package and pkg-config file a host project
# builds against, the system registration record, and the Debian packages (cpack).
#
#   bin/ddinspect, bin/pelora-sim
#   lib/libddrt.so.1                       the component runtime
#   lib/pelora-dd/ZELQRN_V11980101.so      the component
#   share/dd-components/ZELQRN_V11980101.component   its registration for every user
#   lib/libddhost.a, libddhart.a, libddhartlink.a, libdddevice.a
#   include/{hostmodel,runtime,host,hart,device}/
#   lib/cmake/PeloraDD/, lib/pkgconfig/pelora-dd.pc
#   share/man/man1/ddinspect.1, pelora-sim.1; share/doc/pelora-dd/

set(CMAKE_INSTALL_DOCDIR share/doc/pelora-dd CACHE PATH "Documentation")
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(DD_COMPONENT_DIR "${CMAKE_INSTALL_LIBDIR}/pelora-dd")

# The programs find libddrt beside them; the component finds it one folder up.
set_target_properties(ddinspect pelora-sim PROPERTIES INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
set_target_properties(ZELQRN_V11980101 PROPERTIES INSTALL_RPATH "$ORIGIN/..")
set_target_properties(ddrt PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION 1)

set_target_properties(dd_hostmodel PROPERTIES EXPORT_NAME hostmodel)
set_target_properties(dd_options PROPERTIES EXPORT_NAME options)
set_target_properties(ddrt PROPERTIES EXPORT_NAME runtime)
set_target_properties(ddhost PROPERTIES EXPORT_NAME host)
set_target_properties(ddhart PROPERTIES EXPORT_NAME hart)
set_target_properties(ddhartlink PROPERTIES EXPORT_NAME hartlink)
set_target_properties(dddevice PROPERTIES EXPORT_NAME device)

install(TARGETS ddinspect pelora-sim
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
install(TARGETS ZELQRN_V11980101
  LIBRARY DESTINATION ${DD_COMPONENT_DIR} COMPONENT runtime)
install(TARGETS ddrt EXPORT PeloraDDTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT development)
install(TARGETS dd_hostmodel dd_options ddhost ddhart ddhartlink dddevice EXPORT PeloraDDTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
foreach(headers hostmodel/include/hostmodel runtime/include/runtime host/include/host
                hart/include/hart host/device/include/device)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/${headers}
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)
endforeach()

install(EXPORT PeloraDDTargets NAMESPACE PeloraDD::
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/PeloraDD COMPONENT development)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/PeloraDDConfig.cmake.in
  ${PROJECT_BINARY_DIR}/PeloraDDConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/PeloraDD
  PATH_VARS DD_COMPONENT_DIR)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/PeloraDDConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/PeloraDDConfig.cmake
              ${PROJECT_BINARY_DIR}/PeloraDDConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/PeloraDD COMPONENT development)

# The prefix as seen from the .pc file, so the file holds wherever the tree is installed.
file(RELATIVE_PATH DD_PC_TO_PREFIX "/prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/prefix")
configure_file(${PROJECT_SOURCE_DIR}/cmake/pelora-dd.pc.in ${PROJECT_BINARY_DIR}/pelora-dd.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/pelora-dd.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)

# The registration record names the component where this install puts it, so it is written
# when installing, with the prefix of that install.
install(CODE "
  set(record_dir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/dd-components\")
  file(MAKE_DIRECTORY \"\${record_dir}\")
  file(WRITE \"\${record_dir}/ZELQRN_V11980101.component\" \"{
  \\\"format\\\": 1,
  \\\"typeLibrary\\\": \\\"ZELQRN_V11980101\\\",
  \\\"file\\\": \\\"\${CMAKE_INSTALL_PREFIX}/${DD_COMPONENT_DIR}/ZELQRN_V11980101.so\\\",
  \\\"classes\\\": [\\\"KernelInformation\\\", \\\"DDDataModel\\\"]
}
\")
  message(STATUS \"Installing: \${record_dir}/ZELQRN_V11980101.component\")
" COMPONENT runtime)

# Manual pages made from the programs' own help texts.
foreach(program ddinspect pelora-sim)
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/man/${program}.1
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${program}> -DNAME=${program}
            -DVERSION=${PROJECT_VERSION} -DOUTPUT=${PROJECT_BINARY_DIR}/man/${program}.1
            -P ${PROJECT_SOURCE_DIR}/cmake/ManPage.cmake
    DEPENDS ${program} ${PROJECT_SOURCE_DIR}/cmake/ManPage.cmake
    COMMENT "Writing the manual page of ${program} from its help")
  list(APPEND DD_MAN_PAGES ${PROJECT_BINARY_DIR}/man/${program}.1)
endforeach()
add_custom_target(man_pages ALL DEPENDS ${DD_MAN_PAGES})
install(FILES ${DD_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT runtime)
install(FILES README.md docs/ARCHITECTURE.md docs/ddinspect.md
  DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT runtime)

# cpack -G DEB: pelora-dd (component, runtime, programs, record) and pelora-dd-dev.
set(CPACK_PACKAGE_NAME pelora-dd)
set(CPACK_PACKAGE_VENDOR "Quellmark")
set(CPACK_PACKAGE_CONTACT "Pelora S PH maintainers <maintainers@example.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime development)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME pelora-dd)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME pelora-dd-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "pelora-dd (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION science)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR}/lib)
include(CPack)
