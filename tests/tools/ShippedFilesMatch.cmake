# Runs a generator into a scratch folder and compares what it makes, file by file, with the files
# the game ships, so shipped content never drifts from the tool that makes it (the sounds from
# tools/soundgen, the fonts from scripts/fonts).
#   cmake -DMAKER=tool -DSHIPPED=content/Sounds -DPATTERN=*.ogg -DWHAT=sounds -DOUT=scratch
#         -P ShippedFilesMatch.cmake
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")
execute_process(COMMAND "${MAKER}" "${OUT}" RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${MAKER} failed (${status})")
endif()
file(GLOB made RELATIVE "${OUT}" "${OUT}/${PATTERN}")
if(NOT made)
  message(FATAL_ERROR "${MAKER} wrote no ${WHAT}")
endif()
foreach(name ${made})
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${OUT}/${name}" "${SHIPPED}/${name}" RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "${SHIPPED}/${name} is not what ${MAKER} makes: run ${MAKER} ${SHIPPED}")
  endif()
endforeach()
list(LENGTH made count)
message(STATUS "${count} ${WHAT} match ${MAKER}")
