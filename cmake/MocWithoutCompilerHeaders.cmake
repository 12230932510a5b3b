# AUTOMOC hands moc the compiler's own include folders (the C and C++ libraries) beside the
# target's. moc reads every header a file includes, for its macros; none of the compiler's
# decides what it writes for our classes, yet reading them took nine tenths of its time: 3 s
# against 0.3 s for one test file, about 30 files in each build tree. The targets given here run
# moc through a wrapper that leaves those folders out; what moc writes is the same.
#   tebus_moc_without_compiler_headers()   at the end of a folder's CMakeLists.txt: for every
#                                          target of the folder that has AUTOMOC
set(TEBUS_MOC_WRAPPER_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/moc-without-compiler-headers.in)

function(tebus_moc_without_compiler_headers)
  set(wrapper ${PROJECT_BINARY_DIR}/moc-without-compiler-headers)
  get_target_property(TEBUS_MOC Qt6::moc LOCATION)
  string(REPLACE ";" "\" \"" TEBUS_COMPILER_INCLUDE_DIRECTORIES
                 "${CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES}")
  configure_file(${TEBUS_MOC_WRAPPER_TEMPLATE} ${wrapper} @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                  WORLD_READ WORLD_EXECUTE)
  get_directory_property(targets BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(automoc ${target} AUTOMOC)
    if(automoc)
      set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE ${wrapper})
    endif()
  endforeach()
endfunction()
