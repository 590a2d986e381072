# Configures two small projects with morvel_library: one whose sources all exist must
# configure; one that lists a missing source must stop with a message naming it.
function(configure_project name sources)
  set(dir ${WORK}/${name})
  file(REMOVE_RECURSE ${dir})
  file(MAKE_DIRECTORY ${dir}/src)
  file(WRITE ${dir}/src/present.cpp "int present() { return 1; }\n")
  file(WRITE ${dir}/CMakeLists.txt
    "cmake_minimum_required(VERSION 3.25)\nproject(listed LANGUAGES CXX)\n"
    "include(${LIBRARY_CMAKE})\nmorvel_library(listed SOURCES ${sources})\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${dir} -B ${dir}/build -G ${GENERATOR}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(status ${status} PARENT_SCOPE)
  set(output "${out}${err}" PARENT_SCOPE)
endfunction()

configure_project(complete "src/present.cpp")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "a library whose sources all exist did not configure:\n${output}")
endif()

configure_project(missing "src/present.cpp;src/absent.cpp")
if(status EQUAL 0)
  message(FATAL_ERROR "a library listing src/absent.cpp, which does not exist, configured without an error")
endif()
# CMake wraps its messages by the length of the paths in them: compare with the white space folded.
string(REGEX REPLACE "[ \t\r\n]+" " " folded "${output}")
if(NOT folded MATCHES "names src/absent.cpp, which does not exist")
  message(FATAL_ERROR "the error does not name the missing source:\n${output}")
endif()
