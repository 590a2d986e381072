# The quiet host of the programs that only load a world.
morvel_unit_test(quiet_host_tests SOURCES quiet_host_test.cpp DEPENDS morvel_console)
