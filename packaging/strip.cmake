# Run by CPack on the files it is about to package: strips the programs and modules as
# Debian's packaging tools do (also the .comment and .note sections, which only say which
# compiler made them).
find_program(STRIP_PROGRAM strip REQUIRED)
file(GLOB_RECURSE files LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(file IN LISTS files)
  if(IS_SYMLINK "${file}")
    continue()
  endif()
  file(READ "${file}" magic LIMIT 4 HEX)
  if(NOT magic STREQUAL "7f454c46")   # ELF
    continue()
  endif()
  set(how)
  if(file MATCHES "\\.so$")
    set(how --strip-unneeded)
  endif()
  execute_process(COMMAND ${STRIP_PROGRAM} --remove-section=.comment --remove-section=.note
                          ${how} "${file}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "strip failed on ${file}")
  endif()
endforeach()
