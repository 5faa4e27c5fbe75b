# The build's library graph as the include check reads it (check_includes.py): every target of
# the project with its folder, its sources, what it links and what it passes on to whatever
# links it. Written once the whole project is configured.
#
# A target that includes headers of a library it does not link (declarations only, none of the
# library's code) says so in the property BRELIN_HEADER_USES.
define_property(TARGET PROPERTY BRELIN_HEADER_USES
  BRIEF_DOCS "Libraries whose headers the target includes without linking them"
  FULL_DOCS "Read by the include check (tests/layering/check_includes.py).")

function(brelin_collect_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    brelin_collect_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(brelin_write_include_graph file)
  brelin_collect_targets(${PROJECT_SOURCE_DIR} targets)
  set(text "")
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(dir ${t} SOURCE_DIR)
    string(APPEND text "target\t${t}\ndir\t${dir}\n")
    foreach(prop SOURCES LINK_LIBRARIES INTERFACE_LINK_LIBRARIES BRELIN_HEADER_USES)
      get_target_property(values ${t} ${prop})
      if(NOT values)
        continue()
      endif()
      foreach(v IN LISTS values)
        string(APPEND text "${prop}\t${v}\n")
      endforeach()
    endforeach()
  endforeach()
  file(WRITE ${file} "${text}")
endfunction()
