# cmake --install: the six programs into one folder (they start each other from their own folder),
# the bus service files that start the design program for automation clients, its desktop entry,
# the mime types of workspace and project-assistant files, its icon, and the machine installation
# values that the design program's start-up checks the user's profile against.
#
# The files that name the program are written when the installation runs, from the prefix it
# installs to (cmake --install ... --prefix P), not from the one the build was configured with.
# Install the optimised build users run: scripts/setup --release && cmake --install build-release
# --prefix P.
include(GNUInstallDirs)

set(MR_INSTALLED_PROGRAMS MerovanPNT MRSwcGen MRWspChecker MRImEx PelorianSwcGen WspChecker)
foreach(program IN LISTS MR_INSTALLED_PROGRAMS)
  if(NOT TARGET ${program})
    message(FATAL_ERROR "The program ${program} that the installation carries is not built.")
  endif()
endforeach()
install(TARGETS ${MR_INSTALLED_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

if(NOT CMAKE_BUILD_TYPE STREQUAL "Release")
  install(CODE "message(WARNING \"This installs the '${CMAKE_BUILD_TYPE}' build; the optimised build users run is made by scripts/setup --release (cmake --install build-release).\")")
endif()

set(_mr_registration ${CMAKE_SOURCE_DIR}/resources/registration)
set(_mr_staging ${CMAKE_BINARY_DIR}/install-files)
# Run at installation time: CMAKE_INSTALL_PREFIX is then the prefix installed to. DESTDIR (a
# staging folder) is not part of what the files name.
install(CODE "
  set(_bin \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  if(IS_ABSOLUTE \"${CMAKE_INSTALL_BINDIR}\")
    set(_bin \"${CMAKE_INSTALL_BINDIR}\")
  endif()
  set(MR_PROGRAM \"\\\"\${_bin}/MerovanPNT\\\"\")
  foreach(_f MerovanPNT30.Application.service MerovanPNT30.AppRemoteControl.service merovanpnt.desktop)
    configure_file(\"${_mr_registration}/\${_f}.in\" \"${_mr_staging}/\${_f}\" @ONLY)
  endforeach()
  string(TIMESTAMP _now \"%Y-%m-%dT%H:%M:%SZ\" UTC)
  file(WRITE \"${_mr_staging}/Merovan.ini\"
       \"[General]\\nInstallTime=\${_now}\\nInstallPath=\${CMAKE_INSTALL_PREFIX}\\n\")
")
install(FILES ${_mr_staging}/MerovanPNT30.Application.service ${_mr_staging}/MerovanPNT30.AppRemoteControl.service
        DESTINATION ${CMAKE_INSTALL_DATADIR}/dbus-1/services)
install(FILES ${_mr_staging}/merovanpnt.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${_mr_registration}/merovanpnt-mime.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME merovanpnt.xml)
install(FILES ${CMAKE_SOURCE_DIR}/resources/app/merovanpnt.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# Where the programs look for their installation's machine values (util/settings.h,
# UseInstalledMachineValues): <prefix>/etc/xdg/Ostrel, beside the programs' folder.
install(FILES ${_mr_staging}/Merovan.ini DESTINATION etc/xdg/Ostrel)
# The predefined AUTOSAR XML files, in the folder "Predefines" beside the programs.
# The build's folder holds them with the copies made for each release (util/CMakeLists.txt).
install(DIRECTORY ${CMAKE_BINARY_DIR}/bin/Predefines/ DESTINATION ${CMAKE_INSTALL_BINDIR}/Predefines
        FILES_MATCHING PATTERN "*.arxml")

# The optimised build's own tree runs as installed (the README's install step comes after it):
# its machine installation values are written into it once, where the programs look for them,
# so that the start-up's installation check finds them instead of asking to install again. Once
# only: a new installation time would reset the user's profile.
if(CMAKE_BUILD_TYPE STREQUAL "Release" AND NOT EXISTS ${CMAKE_BINARY_DIR}/etc/xdg/Ostrel/Merovan.ini)
  string(TIMESTAMP _mr_now "%Y-%m-%dT%H:%M:%SZ" UTC)
  file(WRITE ${CMAKE_BINARY_DIR}/etc/xdg/Ostrel/Merovan.ini
       "[General]\nInstallTime=${_mr_now}\nInstallPath=${CMAKE_BINARY_DIR}\n")
endif()
