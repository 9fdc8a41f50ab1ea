# cmake --install in one of two layouts:
#   folder (default): the runnable program folder directly under the prefix, as the build lays
#     it out. The program and its shipped data folders are replaced on every install; settings
#     files and the grade record already there are kept (copied only where missing).
#   system: the program in bin/, the teacher's desk module in lib/.../sansu/, the shipped data (settings files as shipped, sound/ ...) in
#     share/sansu/, the desktop entry, icon, metainfo, manual pages and documentation in their
#     system places. Each user's settings and grades then live in their own data folder. This
#     is the Debian package's layout.
set(SANSU_INSTALL_LAYOUT folder CACHE STRING "cmake --install layout: folder or system")
set_property(CACHE SANSU_INSTALL_LAYOUT PROPERTY STRINGS folder system)
option(SANSU_INSTALL_DESKTOP_ENTRY
  "folder layout: also put a desktop entry, icon and metainfo for the installed program into the user's data folder" OFF)

set(SANSU_APP_ID jp.fumorin.sansu)
include(${CMAKE_CURRENT_SOURCE_DIR}/cmake/ShippedData.cmake)
list(TRANSFORM SANSU_SHIPPED_FOLDERS PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ REGEX "^[^/]")
# The pictures are rendered by the build, so they come from the build tree.
if(SANSU_PICTURES_DIR)
  list(APPEND SANSU_SHIPPED_FOLDERS ${SANSU_PICTURES_DIR})
endif()
file(GLOB SANSU_SETTINGS_FILES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/data/*.ini)
set(SANSU_SETTINGS_NAMES)
foreach(file IN LISTS SANSU_SETTINGS_FILES)
  get_filename_component(name "${file}" NAME)
  list(APPEND SANSU_SETTINGS_NAMES ${name})
endforeach()

if(SANSU_INSTALL_LAYOUT STREQUAL "folder")
  install(TARGETS sansu RUNTIME DESTINATION .)
  install(TARGETS sansu_teacher_module LIBRARY DESTINATION .)
  foreach(folder IN LISTS SANSU_SHIPPED_FOLDERS)
    # Replaced whole, so a file dropped from the shipped data does not linger.
    get_filename_component(n "${folder}" NAME)
    install(CODE "file(REMOVE_RECURSE \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${n}\")")
    install(DIRECTORY "${folder}" DESTINATION .)
  endforeach()
  install(CODE "
    set(DST \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
    foreach(kept IN ITEMS ${SANSU_SETTINGS_NAMES} seiseki.txt)
      if(EXISTS \"\${DST}/\${kept}\")
        message(STATUS \"Keeping: \${DST}/\${kept}\")
      endif()
    endforeach()
    set(SRC \"${CMAKE_CURRENT_SOURCE_DIR}\")
    set(SETTINGS_ONLY ON)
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
elseif(SANSU_INSTALL_LAYOUT STREQUAL "system")
  include(GNUInstallDirs)
  set(share ${CMAKE_INSTALL_DATAROOTDIR})
  install(TARGETS sansu RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(TARGETS sansu_teacher_module LIBRARY DESTINATION ${SANSU_DESK_MODULE_DIR})
  install(FILES ${SANSU_SETTINGS_FILES} DESTINATION ${share}/sansu)
  install(DIRECTORY ${SANSU_SHIPPED_FOLDERS} DESTINATION ${share}/sansu)

  set(generated ${CMAKE_BINARY_DIR}/system-files)
  set(EXEC sansu)
  set(TRYEXEC sansu)
  configure_file(desktop/${SANSU_APP_ID}.desktop.in ${generated}/${SANSU_APP_ID}.desktop @ONLY)
  install(FILES ${generated}/${SANSU_APP_ID}.desktop DESTINATION ${share}/applications)
  install(FILES desktop/${SANSU_APP_ID}.svg DESTINATION ${share}/icons/hicolor/scalable/apps)
  install(FILES desktop/${SANSU_APP_ID}.metainfo.xml DESTINATION ${share}/metainfo)

  # Debian wants the manual page and the changelogs compressed, without a time stamp; NEWS.md
  # is the upstream changelog.
  find_program(GZIP gzip REQUIRED)
  foreach(doc IN ITEMS packaging/changelog.Debian:changelog.Debian packaging/sansu.6:sansu.6
                       packaging/sansu.ja.6:sansu.ja.6 NEWS.md:changelog)
    string(REPLACE ":" ";" doc "${doc}")
    list(GET doc 0 from)
    list(GET doc 1 to)
    set(from ${CMAKE_CURRENT_SOURCE_DIR}/${from})
    add_custom_command(OUTPUT ${generated}/${to}.gz
      COMMAND ${GZIP} -9nc ${from} > ${generated}/${to}.gz
      DEPENDS ${from} VERBATIM)
    list(APPEND compressed ${generated}/${to}.gz)
  endforeach()
  add_custom_target(system_docs ALL DEPENDS ${compressed})
  install(FILES ${generated}/sansu.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
  # The Japanese page, which man shows under a Japanese locale and for man -L ja.
  install(FILES ${generated}/sansu.ja.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/ja/man6
          RENAME sansu.6.gz)
  install(FILES ${generated}/changelog.Debian.gz ${generated}/changelog.gz packaging/copyright
          DESTINATION ${CMAKE_INSTALL_DOCDIR})
else()
  message(FATAL_ERROR "SANSU_INSTALL_LAYOUT is folder or system, not ${SANSU_INSTALL_LAYOUT}")
endif()

if(SANSU_BUILD_TESTS AND SANSU_INSTALL_LAYOUT STREQUAL "folder")
  add_test(NAME install_program_folder
    COMMAND ${CMAKE_COMMAND} -DBUILD=${CMAKE_BINARY_DIR} -DSRC=${CMAKE_CURRENT_SOURCE_DIR}
            -DWORK=${CMAKE_BINARY_DIR}/install-test -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/CheckInstall.cmake)
endif()
