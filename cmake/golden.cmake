# morvel_golden(NAME WORLD dir [ATTRS] [FILES extra...]): a golden play transcript. The keys in
# NAME.keys are played by morvel-script in a fresh copy of the world directory (plus any extra
# files, such as character files), through MORVEL_SCRIPT_EMULATOR where one is set (Wine, in the
# Windows build, with the test properties of MORVEL_GOLDEN_PROPERTIES); its output must equal
# NAME.screen byte for byte. Dumps show only the rows changed since the last one, so a change of
# one screen touches only its rows.
# Only the inputs must exist at configure: a new transcript's missing NAME.screen fails its test
# with the hint to write it. Regenerate expected files deliberately with tests/golden/update.sh
# and review the diff.
function(morvel_golden name)
  cmake_parse_arguments(ARG "ATTRS" "WORLD" "FILES" ${ARGN})
  morvel_require_files(${name}.keys ${ARG_WORLD} ${ARG_FILES})
  set(flags "--changes")
  if(ARG_ATTRS)
    list(APPEND flags "--attrs")
  endif()
  add_test(NAME golden.${name}
    COMMAND ${CMAKE_COMMAND}
      -DSCRIPT_RUNNER=$<TARGET_FILE:morvel-script>
      "-DSCRIPT_EMULATOR=${MORVEL_SCRIPT_EMULATOR}"
      -DKEYS=${CMAKE_CURRENT_SOURCE_DIR}/${name}.keys
      -DEXPECTED=${CMAKE_CURRENT_SOURCE_DIR}/${name}.screen
      -DWORLD=${ARG_WORLD}
      "-DFILES=${ARG_FILES}"
      "-DFLAGS=${flags}"
      -DWORK=${CMAKE_CURRENT_BINARY_DIR}/work/${name}
      -P ${PROJECT_SOURCE_DIR}/cmake/run_golden.cmake)
  set_tests_properties(golden.${name} PROPERTIES LABELS golden ${MORVEL_GOLDEN_PROPERTIES})
endfunction()
