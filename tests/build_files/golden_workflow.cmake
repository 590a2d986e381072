# The golden transcripts' workflow: a new transcript with only its keys configures, its test then
# fails with the way to write the expected file, the update writes it, and a failure shows the
# difference with its blanks as they are. `cat` stands in for morvel-script, so the transcript
# of a keys file is the keys file itself.
set(dir ${WORK}/golden)
file(REMOVE_RECURSE ${dir})
file(MAKE_DIRECTORY ${dir}/world ${dir}/project)
file(WRITE ${dir}/project/main.cpp "int main() { return 0; }\n")
file(WRITE ${dir}/project/new.keys "19|   EXISTING CHARACTERS:\n")
file(WRITE ${dir}/project/CMakeLists.txt
  "cmake_minimum_required(VERSION 3.25)\nproject(golden LANGUAGES CXX)\nenable_testing()\n"
  "include(${CMAKE_DIR}/library.cmake)\ninclude(${CMAKE_DIR}/golden.cmake)\n"
  "add_executable(morvel-script main.cpp)\nmorvel_golden(new WORLD ${dir}/world)\n")
execute_process(COMMAND ${CMAKE_COMMAND} -S ${dir}/project -B ${dir}/build -G ${GENERATOR}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "a transcript with its keys and no expected screen did not configure:\n${out}${err}")
endif()

set(keys ${dir}/project/new.keys)
set(expected ${dir}/project/new.screen)
# Runs the transcript once; MODE "update" writes the expected file instead of comparing.
function(run_transcript mode)
  set(env "")
  if(mode STREQUAL "update")
    set(env MORVEL_UPDATE_GOLDEN=1)
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ${env} ${CMAKE_COMMAND} -DSCRIPT_RUNNER=cat -DKEYS=${keys}
      -DEXPECTED=${expected} -DWORLD=${dir}/world -DFILES= -DFLAGS= -DWORK=${dir}/work -P ${CMAKE_DIR}/run_golden.cmake
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(status ${status} PARENT_SCOPE)
  set(output "${out}${err}" PARENT_SCOPE)
endfunction()

run_transcript(compare)
string(REGEX REPLACE "[ \t\r\n]+" " " folded "${output}")
if(status EQUAL 0 OR NOT folded MATCHES "no expected file .*new.screen; run tests/golden/update.sh")
  message(FATAL_ERROR "a transcript without an expected file did not ask for update.sh:\n${output}")
endif()

run_transcript(update)
file(READ ${keys} want)
file(READ ${expected} got)
if(NOT status EQUAL 0 OR NOT got STREQUAL want)
  message(FATAL_ERROR "the update did not write the new expected file:\n${output}")
endif()
run_transcript(compare)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "a transcript equal to its expected file failed:\n${output}")
endif()

file(WRITE ${expected} "19| EXISTING CHARACTERS:\n")
run_transcript(compare)
string(FIND "${output}" "\n-19| EXISTING CHARACTERS:\n+19|   EXISTING CHARACTERS:\n" at)
if(status EQUAL 0 OR at EQUAL -1)
  message(FATAL_ERROR "a difference of blanks does not show as it is:\n${output}")
endif()
