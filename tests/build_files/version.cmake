# The program's --version line must carry the version of project().
execute_process(COMMAND ${PROGRAM} --version OUTPUT_VARIABLE out RESULT_VARIABLE status)
string(STRIP "${out}" out)
if(NOT status EQUAL 0 OR NOT out STREQUAL EXPECTED)
  message(FATAL_ERROR "--version said \"${out}\" (status ${status}), expected \"${EXPECTED}\"")
endif()
