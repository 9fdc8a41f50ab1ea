# cmake --install lays out the runnable program folder directly under the prefix: the executable,
# the settings files, the grade record and sound/. Settings and grades that a teacher already has
# there are kept: those files are copied only where missing.
option(SANSU_INSTALL_DESKTOP_ENTRY
  "Also put a desktop entry, icon and metainfo for the installed program into the user's data folder" OFF)

install(TARGETS sansu RUNTIME DESTINATION .)

install(CODE "
  set(SRC \"${CMAKE_CURRENT_SOURCE_DIR}\")
  set(DST \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  foreach(kept IN ITEMS msg.ini kazu.ini tashizan.ini hikizan.ini kankei.ini kakezan.ini seiseki.txt)
    if(EXISTS \"\${DST}/\${kept}\")
      message(STATUS \"Keeping: \${DST}/\${kept}\")
    endif()
  endforeach()
  include(\"${CMAKE_CURRENT_SOURCE_DIR}/cmake/CopyIfMissing.cmake\")
")

if(SANSU_INSTALL_DESKTOP_ENTRY)
  # The entry points at the installed program, so it is written for the prefix, not DESTDIR.
  install(CODE "
    execute_process(
      COMMAND bash \"${CMAKE_CURRENT_SOURCE_DIR}/tools/install-desktop-entry.sh\" \"\${CMAKE_INSTALL_PREFIX}\"
      RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR \"The desktop entry could not be installed\")
    endif()
  ")
endif()

if(SANSU_BUILD_TESTS)
  add_test(NAME install_program_folder
    COMMAND ${CMAKE_COMMAND} -DBUILD=${CMAKE_BINARY_DIR} -DSRC=${CMAKE_CURRENT_SOURCE_DIR}
            -DWORK=${CMAKE_BINARY_DIR}/install-test -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/CheckInstall.cmake)
endif()
