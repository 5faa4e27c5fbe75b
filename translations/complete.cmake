# Fails when a source text of the program has no translation in a .ts file: lupdate brings a
# copy of each .ts file up to date with the sources, and every entry it leaves unfinished (a new
# text, or one nobody translated) is listed.
#   cmake -DLUPDATE=... -DSOURCES=<src folder> -DTS_FILES=a.ts,b.ts -DOPTIONS=o1,o2
#         -DWORK_DIR=<folder> -P complete.cmake
string(REPLACE "," ";" ts_files "${TS_FILES}")
string(REPLACE "," ";" options "${OPTIONS}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(failed FALSE)
foreach(ts IN LISTS ts_files)
  get_filename_component(name "${ts}" NAME)
  set(copy "${WORK_DIR}/${name}")
  configure_file("${ts}" "${copy}" COPYONLY)
  execute_process(COMMAND "${LUPDATE}" ${options} "${SOURCES}" -extensions cpp,h -ts "${copy}"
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
