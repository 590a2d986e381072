# Compares a file that a transcript left in its work directory with the expected bytes, given
# as hexadecimal digits (white space and # comments ignored).
file(READ ${EXPECTED_HEX} expected)
string(REGEX REPLACE "#[^\n]*" "" expected "${expected}")
string(REGEX REPLACE "[ \t\r\n]" "" expected "${expected}")
string(TOLOWER "${expected}" expected)
if(NOT EXISTS ${ACTUAL})
  message(FATAL_ERROR "the transcript wrote no ${ACTUAL}")
endif()
file(READ ${ACTUAL} actual HEX)
if(NOT actual STREQUAL expected)
  message(FATAL_ERROR "${ACTUAL} differs from ${EXPECTED_HEX}\nexpected ${expected}\nactual   ${actual}")
endif()
