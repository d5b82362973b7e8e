# cmake --install, in the platform's layout: the programs keep the folders they find relative to
# their own file ("Predefines" beside them, "../Reporting" with the report runner and its designs),
# so they go together into a private tree, PREFIX/lib/merovan/ (bin/ and Reporting/), and
# PREFIX/bin holds a link to each of the six programs (a program finds its own folder through the
# link, as the kernel names the file it runs). The machine installation values, which the design
# program's start-up checks the user's profile against, go into the system configuration folder
# (/etc for the prefix /usr, PREFIX/etc otherwise); the bus service files that start the design
# program for automation clients, its desktop entry, the mime types of workspace and
# project-assistant files and its icon go into PREFIX/share, and the mime and desktop databases
# there are updated when the platform has the tools (not in a staged installation).
#
# The files that name the program are written when the installation runs, from the prefix it
# installs to (cmake --install ... --prefix P), not from the one the build was configured with;
# DESTDIR (a staging folder) is not part of what they name. Install the optimised build users
# run: scripts/setup --release && cmake --install build-release --prefix P.
include(GNUInstallDirs)

set(MR_INSTALLED_PROGRAMS MerovanPNT MRSwcGen MRWspChecker MRImEx PelorianSwcGen WspChecker)
foreach(program IN LISTS MR_INSTALLED_PROGRAMS)
  if(NOT TARGET ${program})
    message(FATAL_ERROR "The program ${program} that the installation carries is not built.")
  endif()
endforeach()
# The private tree, relative to the prefix; the report runner's folder is "../Reporting" from the
# programs' (tools/ReportRunner).
set(MR_INSTALL_PROGRAM_DIR ${MR_INSTALL_TREE}/bin)
set(MR_INSTALL_REPORTING_DIR ${MR_INSTALL_TREE}/Reporting)
install(TARGETS ${MR_INSTALLED_PROGRAMS} RUNTIME DESTINATION ${MR_INSTALL_PROGRAM_DIR})

if(NOT CMAKE_BUILD_TYPE STREQUAL "Release")
  install(CODE "message(WARNING \"This installs the '${CMAKE_BUILD_TYPE}' build; the optimised build users run is made by scripts/setup --release (cmake --install build-release).\")")
endif()

set(_mr_registration ${CMAKE_SOURCE_DIR}/resources/registration)
set(_mr_staging ${CMAKE_BINARY_DIR}/install-files)
# Run at installation time: CMAKE_INSTALL_PREFIX is then the prefix installed to.
install(CODE "
  set(_prefix \"\${CMAKE_INSTALL_PREFIX}\")
  set(_dest \"\$ENV{DESTDIR}\${_prefix}\")
  # The links in PREFIX/bin, relative so that a staged tree stays whole when it is moved.
  file(MAKE_DIRECTORY \"\${_dest}/bin\")
  foreach(_p ${MR_INSTALLED_PROGRAMS})
    file(REMOVE \"\${_dest}/bin/\${_p}\")
    file(CREATE_LINK \"../${MR_INSTALL_PROGRAM_DIR}/\${_p}\" \"\${_dest}/bin/\${_p}\" SYMBOLIC)
    message(STATUS \"Installing link: \${_dest}/bin/\${_p} -> ../${MR_INSTALL_PROGRAM_DIR}/\${_p}\")
  endforeach()
  set(MR_PROGRAM \"\\\"\${_prefix}/bin/MerovanPNT\\\"\")
  foreach(_f MerovanPNT30.Application.service MerovanPNT30.AppRemoteControl.service merovanpnt.desktop)
    configure_file(\"${_mr_registration}/\${_f}.in\" \"${_mr_staging}/\${_f}\" @ONLY)
  endforeach()
  # The system configuration folder of the prefix, as the filesystem standard places it.
  if(_prefix STREQUAL \"/usr\")
    set(_sysconf \"/etc\")
  elseif(_prefix MATCHES \"^/opt/\")
    set(_sysconf \"/etc\${_prefix}\")
  else()
    set(_sysconf \"\${_prefix}/etc\")
  endif()
  string(TIMESTAMP _now \"%Y-%m-%dT%H:%M:%SZ\" UTC)
  file(WRITE \"${_mr_staging}/Merovan.ini\"
       \"[General]\\nInstallTime=\${_now}\\nInstallPath=\${_prefix}\\n\")
  # (file(INSTALL) puts DESTDIR before an absolute destination itself.)
  file(INSTALL \"${_mr_staging}/Merovan.ini\" DESTINATION \"\${_sysconf}/xdg/Ostrel\")
  # Where the programs look for it (util/settings.cpp, UseInstalledMachineValues) when the folder
  # is not the platform's own /etc/xdg.
  file(WRITE \"${_mr_staging}/${MR_MACHINE_SETTINGS_NOTE}\" \"\${_sysconf}/xdg\\n\")
  file(INSTALL \"${_mr_staging}/${MR_MACHINE_SETTINGS_NOTE}\" DESTINATION \"\${_prefix}/${MR_INSTALL_PROGRAM_DIR}\")
")
install(FILES ${_mr_staging}/MerovanPNT30.Application.service ${_mr_staging}/MerovanPNT30.AppRemoteControl.service
        DESTINATION ${CMAKE_INSTALL_DATADIR}/dbus-1/services)
install(FILES ${_mr_staging}/merovanpnt.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${_mr_registration}/merovanpnt-mime.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME merovanpnt.xml)
install(FILES ${CMAKE_SOURCE_DIR}/resources/app/merovanpnt.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# A manual page for each program users start (the console tools' pages name the options their
# help texts list, which tests/programs/man_pages_test.sh holds them to), and the design
# program's entry for software centres, named by its id.
set(MR_MANUAL_PAGES MerovanPNT MRWspChecker MRSwcGen MRImEx rg)
foreach(page IN LISTS MR_MANUAL_PAGES)
  install(FILES ${CMAKE_SOURCE_DIR}/resources/man/${page}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
install(FILES ${_mr_registration}/com.ostrel.merovanpnt.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The predefined AUTOSAR XML files, in the folder "Predefines" beside the programs.
# The build's folder holds them with the copies made for each release (util/CMakeLists.txt).
install(DIRECTORY ${CMAKE_BINARY_DIR}/bin/Predefines/ DESTINATION ${MR_INSTALL_PROGRAM_DIR}/Predefines
        FILES_MATCHING PATTERN "*.arxml")
# The prefix's mime database learns the new types and its desktop database which program opens
# them, so that a double-click on a workspace or project-assistant file starts the design
# program. Only for an installation in place: a package staged with DESTDIR ships its entry and
# mime/packages/ file alone, and the system's own triggers rebuild the caches, which belong to the
# system's mime and desktop packages. A missing tool is no error.
install(CODE "
  if(\"\$ENV{DESTDIR}\" STREQUAL \"\")
    find_program(_mr_update_mime update-mime-database)
    find_program(_mr_update_desktop update-desktop-database)
    foreach(_mr_pair \"\${_mr_update_mime}|mime\" \"\${_mr_update_desktop}|applications\")
      string(REPLACE \"|\" \";\" _mr_pair \"\${_mr_pair}\")
      list(GET _mr_pair 0 _mr_tool)
      list(GET _mr_pair 1 _mr_db)
      if(_mr_tool AND NOT _mr_tool MATCHES \"-NOTFOUND$\")
        execute_process(COMMAND \"\${_mr_tool}\" \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/\${_mr_db}\"
                        RESULT_VARIABLE _mr_rc)
        if(NOT _mr_rc EQUAL 0)
          message(WARNING \"\${_mr_tool} ended with \${_mr_rc}: the file types are known after the next update.\")
        endif()
      endif()
    endforeach()
  endif()
")

# The optimised build's own tree runs as installed (the README's install step comes after it):
# its machine installation values are written into it once, where the programs look for them,
# so that the start-up's installation check finds them instead of asking to install again. Once
# only: a new installation time would reset the user's profile.
if(CMAKE_BUILD_TYPE STREQUAL "Release" AND NOT EXISTS ${CMAKE_BINARY_DIR}/etc/xdg/Ostrel/Merovan.ini)
  string(TIMESTAMP _mr_now "%Y-%m-%dT%H:%M:%SZ" UTC)
  file(WRITE ${CMAKE_BINARY_DIR}/etc/xdg/Ostrel/Merovan.ini
       "[General]\nInstallTime=${_mr_now}\nInstallPath=${CMAKE_BINARY_DIR}\n")
endif()
