# Fails when a source text of a program has no translation in its catalogue: lupdate brings a
# copy of each .ts file up to date with that program's sources (read now, so a file added since
# the build counts too), and every entry it leaves unfinished (a new text, or one nobody
# translated) is listed.
#   cmake -DLUPDATE=... -DCATALOGUES=<build>/translations/catalogues.cmake -DINCLUDE=<src folder>
#         -DWORK_DIR=<folder> -P complete.cmake
# catalogues.cmake (written by translations/CMakeLists.txt) sets `catalogues` and for each of
# them <name>_TS, <name>_SOURCES, <name>_EXCLUDE (folders) and <name>_OPTIONS.
include("${CATALOGUES}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(failed FALSE)
foreach(catalogue IN LISTS catalogues)
  set(ts "${${catalogue}_TS}")
  get_filename_component(name "${ts}" NAME)
  set(sources)
  foreach(dir IN LISTS ${catalogue}_SOURCES)
    file(GLOB_RECURSE found "${dir}/*.cpp" "${dir}/*.h")
    list(APPEND sources ${found})
  endforeach()
  foreach(dir IN LISTS ${catalogue}_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "^${dir}/")
  endforeach()
  list(SORT sources)
  # The list of files and the include folder (for the contexts of classes in headers).
  string(REPLACE ";" "\n" listing "-I${INCLUDE};${sources}")
  set(list_file "${WORK_DIR}/${catalogue}.lst")
  file(WRITE "${list_file}" "${listing}\n")
  set(copy "${WORK_DIR}/${name}")
  if(EXISTS "${ts}")
    configure_file("${ts}" "${copy}" COPYONLY)
  else()
    file(REMOVE "${copy}")
  endif()
  execute_process(COMMAND "${LUPDATE}" ${${catalogue}_OPTIONS} "@${list_file}" -ts "${copy}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(SEND_ERROR "lupdate failed on ${name}:\n${out}${err}")
    set(failed TRUE)
    continue()
  endif()
  file(READ "${copy}" text)
  string(REPLACE ";" "&#59;" text "${text}")   # no list separators inside the entries
  string(REGEX MATCHALL "<message[^>]*>([^<]|<[^/]|</[^m])*</message>" messages "${text}")
  set(unfinished "")
  foreach(message IN LISTS messages)
    if(message MATCHES "type=\"unfinished\"")
      list(APPEND unfinished "${message}")
    endif()
  endforeach()
  list(LENGTH unfinished count)
  if(count GREATER 0)
    set(failed TRUE)
    set(listing "")
    foreach(entry IN LISTS unfinished)
      string(REGEX REPLACE ".*<source>([^<]*)</source>.*" "\\1" source "${entry}")
      string(APPEND listing "  ${source}\n")
    endforeach()
    message(SEND_ERROR "${name}: ${count} source text(s) without a translation:\n${listing}"
                       "Run `ninja brelin_translations_lupdate` and translate them in ${ts}.")
  else()
    message(STATUS "${name}: every source text has a translation")
  endif()
endforeach()
