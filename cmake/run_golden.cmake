# Runs one golden transcript (see golden.cmake). With MORVEL_UPDATE_GOLDEN=1 in the
# environment it writes the expected file instead of comparing.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(GLOB world_files ${WORLD}/*)
foreach(f IN LISTS world_files FILES)
  if(NOT IS_DIRECTORY ${f})
    file(COPY ${f} DESTINATION ${WORK})
  endif()
endforeach()
execute_process(COMMAND ${SCRIPT_EMULATOR} ${SCRIPT_RUNNER} ${FLAGS} ${KEYS}
  WORKING_DIRECTORY ${WORK}
  OUTPUT_FILE ${WORK}/actual.screen
  ERROR_VARIABLE errors
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  # A plain message() keeps the text as it is; an error message would reflow it.
  message("${errors}")
  message(FATAL_ERROR "morvel-script ended with ${status}")
endif()
if("$ENV{MORVEL_UPDATE_GOLDEN}" STREQUAL "1")
  file(COPY_FILE ${WORK}/actual.screen ${EXPECTED})
  message(STATUS "updated ${EXPECTED}")
  return()
endif()
if(NOT EXISTS ${EXPECTED})
  message(FATAL_ERROR "no expected file ${EXPECTED}; run tests/golden/update.sh to create it")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/actual.screen ${EXPECTED} RESULT_VARIABLE differ)
if(differ)
  # The diff goes straight to the output, spaces and all: a difference of blanks must show.
  execute_process(COMMAND diff -u ${EXPECTED} ${WORK}/actual.screen)
  message(FATAL_ERROR "transcript differs from ${EXPECTED} (the diff above); if the change is deliberate, "
    "run tests/golden/update.sh and review the diff.")
endif()
