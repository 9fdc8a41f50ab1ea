# The teacher's desk module leaves the toolkit's and the core's code to the program that loads
# it: such a program holds all of it, also what only the desk calls, and exports it.
#   sansu_host_desk_module(target)   an executable that loads the module
# In the system layout the module lives in the library folder, found from the program's folder
# (so that an unpacked package runs too); elsewhere beside the program.
if(SANSU_INSTALL_LAYOUT STREQUAL "system")
  include(GNUInstallDirs)
  set(SANSU_DESK_MODULE_DIR ${CMAKE_INSTALL_LIBDIR}/sansu)
  file(RELATIVE_PATH SANSU_DESK_MODULE_FROM_PROGRAM ${CMAKE_INSTALL_FULL_BINDIR}
       ${CMAKE_INSTALL_FULL_LIBDIR}/sansu)
endif()

# The program's build identity: its version and a digest of what the desk module takes from the
# program (the headers of the toolkit and the core, the module's entry, the compiler and the
# options that change the code). The module carries the identity it was built with, and the
# program refuses a module whose identity or Qt version is not its own, so that a module left
# from another build never runs against this program's code.
file(GLOB SANSU_BOUNDARY_HEADERS CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/files/*.h ${PROJECT_SOURCE_DIR}/settings/*.h
  ${PROJECT_SOURCE_DIR}/records/*.h ${PROJECT_SOURCE_DIR}/drill/*.h
  ${PROJECT_SOURCE_DIR}/toolkit/*.h ${PROJECT_SOURCE_DIR}/teacher/teacher_screens.h)
list(SORT SANSU_BOUNDARY_HEADERS)
set(boundary_list ${PROJECT_BINARY_DIR}/generated/boundary_headers.txt)
string(REPLACE ";" "\n" boundary_lines "${SANSU_BOUNDARY_HEADERS}")
file(CONFIGURE OUTPUT ${boundary_list} CONTENT "${boundary_lines}\n")
set(SANSU_BUILD_IDENTITY_HEADER ${PROJECT_BINARY_DIR}/generated/build_identity.h)
set(flavour "${CMAKE_CXX_COMPILER_ID} ${CMAKE_CXX_COMPILER_VERSION} ${CMAKE_BUILD_TYPE}")
string(APPEND flavour " sanitize=${SANSU_SANITIZE} thread=${SANSU_SANITIZE_THREAD} fuzz=${SANSU_FUZZ}")
add_custom_command(OUTPUT ${SANSU_BUILD_IDENTITY_HEADER}
  COMMAND ${CMAKE_COMMAND} -DOUTPUT=${SANSU_BUILD_IDENTITY_HEADER} -DLIST=${boundary_list}
          -DROOT=${PROJECT_SOURCE_DIR} -DVERSION=${PROJECT_VERSION} "-DFLAVOUR=${flavour}"
          -P ${PROJECT_SOURCE_DIR}/cmake/WriteBuildIdentity.cmake
  DEPENDS ${SANSU_BOUNDARY_HEADERS} ${boundary_list}
          ${PROJECT_SOURCE_DIR}/cmake/WriteBuildIdentity.cmake
  COMMENT "Writing the build identity")
add_custom_target(sansu_build_identity DEPENDS ${SANSU_BUILD_IDENTITY_HEADER})
#   sansu_build_identity_of(target)   a target that compiles SANSU_BUILD_IDENTITY in
function(sansu_build_identity_of target)
  add_dependencies(${target} sansu_build_identity)
  target_include_directories(${target} PRIVATE ${PROJECT_BINARY_DIR}/generated)
endfunction()

function(sansu_host_desk_module target)
  set_target_properties(${target} PROPERTIES ENABLE_EXPORTS ON)
  target_link_options(${target} PRIVATE
    "SHELL:-Wl,--whole-archive $<TARGET_FILE:sansu_toolkit> $<TARGET_FILE:sansu_files> $<TARGET_FILE:sansu_settings> $<TARGET_FILE:sansu_records> $<TARGET_FILE:sansu_drill> -Wl,--no-whole-archive")
  add_dependencies(${target} sansu_teacher_module)
endfunction()
