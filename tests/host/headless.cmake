# The headless host: the key script, the screen dump and the run of a script.
morvel_unit_test(headless_tests
  SOURCES headless_script_test.cpp headless_dump_test.cpp headless_host_test.cpp
  DEPENDS morvel_headless)
