# add_sansu_test(NAME SOURCES a.cpp ... [LIBS ...] [TIMEOUT s] [ENV k=v ...])
# Every test runs offscreen with its own timeout and finds its fixtures through SANSU_TEST_DATA.
# The offscreen screen is the reference desktop, 1024 x 768 without panels; tests pretend others.
function(add_sansu_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE sansu_testsupport Qt6::Test ${T_LIBS})
  target_compile_options(${name} PRIVATE ${SANSU_WARNINGS})
  target_compile_definitions(${name} PRIVATE SANSU_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
                                             SANSU_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen:configfile=${PROJECT_SOURCE_DIR}/tests/data/offscreen-1024x768.json;LC_ALL=C.UTF-8;${T_ENV}")
endfunction()
