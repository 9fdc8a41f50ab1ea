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

function(sansu_host_desk_module target)
  set_target_properties(${target} PROPERTIES ENABLE_EXPORTS ON)
  target_link_options(${target} PRIVATE
    "SHELL:-Wl,--whole-archive $<TARGET_FILE:sansu_toolkit> $<TARGET_FILE:sansu_files> $<TARGET_FILE:sansu_settings> $<TARGET_FILE:sansu_records> $<TARGET_FILE:sansu_drill> -Wl,--no-whole-archive")
  add_dependencies(${target} sansu_teacher_module)
endfunction()
