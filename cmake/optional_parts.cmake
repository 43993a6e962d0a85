# tolvane_optional_part(<result> <option> <what> <needs> PACKAGE <name> | FILE <path> | NEVER)
#
# Whether <what> (the tests, the benchmarks) is built, after the cache value <option>: AUTO builds
# it when what it needs is there and otherwise says once that it is left out and why; ON insists on
# it (a configure error without it); OFF leaves it out without looking. What it needs is a package
# found by find_package or a file that must exist, and <needs> names it for the user; NEVER is for
# a part that this system does not build, and <needs> then says why.
function(tolvane_optional_part result option what needs kind)
  string(TOUPPER "${${option}}" choice)
  if(choice MATCHES "^(OFF|FALSE|NO|N|0)$")
    set(${result} FALSE PARENT_SCOPE)
    return()
  elseif(NOT choice MATCHES "^(AUTO|ON|TRUE|YES|Y|1)$")
    message(FATAL_ERROR "${option} is AUTO, ON or OFF, not \"${${option}}\"")
  endif()
  set(found FALSE)
  set(reason "they need ${needs}, which is not found")
  if(kind STREQUAL "NEVER")
    set(reason "${needs}")
  elseif(kind STREQUAL "PACKAGE")
    find_package(${ARGV5} QUIET)
    set(found ${${ARGV5}_FOUND})
  elseif(kind STREQUAL "FILE" AND EXISTS "${ARGV5}")
    set(found TRUE)
  endif()
  if(NOT found AND NOT choice STREQUAL "AUTO")
    message(FATAL_ERROR "${option}=${${option}} asks for ${what}, but ${reason}")
  elseif(NOT found)
    message(NOTICE "Not building ${what}: ${reason} (with -D${option}=ON that is an error)")
  endif()
  set(${result} ${found} PARENT_SCOPE)
endfunction()
