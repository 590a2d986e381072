# The PC keyboard by scan code, its typematic and its speaker's wave (the Windows hosts' plain part).
morvel_unit_test(pc_keyboard_test SOURCES pc_test.cpp DEPENDS morvel_pc)
