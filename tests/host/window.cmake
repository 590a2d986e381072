# The window host: the key mapping as a table and the speaker's wave (no display needed).
if(TARGET morvel_window)
  morvel_unit_test(window_keys_test SOURCES window_keys_test.cpp DEPENDS morvel_window)
endif()
if(TARGET morvel_window)
  morvel_unit_test(window_host_test SOURCES window_host_test.cpp DEPENDS morvel_window)
endif()
