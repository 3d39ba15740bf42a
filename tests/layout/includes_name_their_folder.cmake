# Every quoted include names its header from the source root
# ("touch/TouchEngine.h"): a bare "TouchEngine.h" would still be found next to
# the file that includes it, and would hide where the header lives.
# Run as: cmake -DROOT=<source root> -P includes_name_their_folder.cmake
file(GLOB_RECURSE sources RELATIVE ${ROOT}
  ${ROOT}/app/*.cpp ${ROOT}/app/*.h ${ROOT}/bench/*.cpp ${ROOT}/bench/*.h
  ${ROOT}/calendar/*.cpp ${ROOT}/calendar/*.h ${ROOT}/cli/*.cpp ${ROOT}/cli/*.h ${ROOT}/desktop/*.cpp ${ROOT}/desktop/*.h
  ${ROOT}/dialogs/*.cpp ${ROOT}/dialogs/*.h ${ROOT}/fuzz/*.cpp ${ROOT}/fuzz/*.h
  ${ROOT}/itemlist/*.cpp ${ROOT}/itemlist/*.h ${ROOT}/mainwindow/*.cpp ${ROOT}/mainwindow/*.h
  ${ROOT}/platform/*.cpp ${ROOT}/platform/*.h ${ROOT}/prefsdialog/*.cpp ${ROOT}/prefsdialog/*.h
  ${ROOT}/resources/*.cpp ${ROOT}/resources/*.h ${ROOT}/settings/*.cpp ${ROOT}/settings/*.h
  ${ROOT}/tests/*.cpp ${ROOT}/tests/*.h ${ROOT}/touch/*.cpp ${ROOT}/touch/*.h)
set(bad "")
foreach(source IN LISTS sources)
  file(STRINGS ${ROOT}/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]+\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([^\"]+)\".*" "\\1" header "${line}")
    if(header MATCHES "\\.moc$")
      continue() # made by the build, next to the test
    endif()
    if(NOT EXISTS ${ROOT}/${header})
      string(APPEND bad "  ${source}: \"${header}\"\n")
    endif()
  endforeach()
endforeach()
if(bad)
  message(FATAL_ERROR "Includes that do not name their folder from the source root:\n${bad}")
endif()
list(LENGTH sources count)
message(STATUS "${count} files include their headers by folder")
