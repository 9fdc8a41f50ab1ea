# Test: cmake --install lays out the whole program folder, and a second install keeps the
# teacher's edited settings and grades while restoring a file that went missing and replacing
# the program's own files (the sounds) whole.
#   cmake -DBUILD=<build dir> -DSRC=<source dir> -DWORK=<scratch dir> -P CheckInstall.cmake
file(REMOVE_RECURSE "${WORK}")
set(prefix "${WORK}/さんすう folder")
# A build configured to install the desktop entry must not touch the real user's menu.
set(ENV{XDG_DATA_HOME} "${WORK}/share")

function(install_into dir)
  execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD}" --prefix "${dir}"
    RESULT_VARIABLE rc OUTPUT_QUIET)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cmake --install failed")
  endif()
endfunction()

function(expect_same a b)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${a}" "${b}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${b} differs from ${a}")
  endif()
endfunction()

install_into("${prefix}")
if(NOT EXISTS "${prefix}/sansu" OR IS_DIRECTORY "${prefix}/sansu")
  message(FATAL_ERROR "the program is missing")
endif()
file(GLOB shipped RELATIVE "${SRC}" "${SRC}/data/*.ini" "${SRC}/sound/*.wav")
foreach(f IN LISTS shipped)
  string(REGEX REPLACE "^data/" "" installed "${f}")
  expect_same("${SRC}/${f}" "${prefix}/${installed}")
endforeach()
file(READ "${prefix}/seiseki.txt" grades)
if(NOT grades STREQUAL "")
  message(FATAL_ERROR "a fresh grade record is not empty")
endif()

# The teacher's changes survive a reinstall; a deleted settings file comes back.
file(WRITE "${WORK}/edited" "[edited]\r\n1=teacher\r\n")
foreach(f IN ITEMS msg.ini seiseki.txt)
  file(COPY_FILE "${WORK}/edited" "${prefix}/${f}")
endforeach()
file(REMOVE "${prefix}/kazu.ini")
file(WRITE "${prefix}/sound/1.wav" "not a sound")
file(WRITE "${prefix}/sound/dropped.wav" "no longer shipped")
install_into("${prefix}")
expect_same("${SRC}/sound/1.wav" "${prefix}/sound/1.wav")
if(EXISTS "${prefix}/sound/dropped.wav")
  message(FATAL_ERROR "a sound no longer shipped was left behind")
endif()
foreach(f IN ITEMS msg.ini seiseki.txt)
  expect_same("${WORK}/edited" "${prefix}/${f}")
endforeach()
if(EXISTS "${SRC}/data/kazu.ini")
  expect_same("${SRC}/data/kazu.ini" "${prefix}/kazu.ini")
endif()
file(REMOVE_RECURSE "${WORK}")
