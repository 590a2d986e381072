# The terminal host: the key decoder on byte strings, and its pieces that need no terminal.
morvel_unit_test(keys_test SOURCES keys_test.cpp DEPENDS morvel_terminal)
morvel_unit_test(terminal_parts_test SOURCES terminal_parts_test.cpp DEPENDS morvel_terminal)
# The drawing: grids shown on a model terminal, for every kind of terminal the host serves.
morvel_unit_test(cell_screen_test SOURCES cell_screen_test.cpp DEPENDS morvel_terminal)
