# The Windows programs beside morvel-script and the tools: morvel.exe plays in the console,
# morvel-window.exe in a window of its own (a window program: no console opens for it). Both carry
# the game's icon (made from dist/morvel-48.png) and version.
enable_language(RC)
find_program(MORVEL_PYTHON3 python3 REQUIRED)
set(icon ${CMAKE_CURRENT_BINARY_DIR}/morvel.ico)
add_custom_command(OUTPUT ${icon}
  COMMAND ${MORVEL_PYTHON3} ${PROJECT_SOURCE_DIR}/dist/windows/icon.py ${PROJECT_SOURCE_DIR}/dist/morvel-48.png ${icon}
  DEPENDS ${PROJECT_SOURCE_DIR}/dist/windows/icon.py ${PROJECT_SOURCE_DIR}/dist/morvel-48.png
  COMMENT "Making the programs' icon")
set(MORVEL_ICON ${icon})
set(resources ${CMAKE_CURRENT_BINARY_DIR}/morvel.rc)
configure_file(${PROJECT_SOURCE_DIR}/dist/windows/morvel.rc.in ${resources} @ONLY)
set_source_files_properties(${resources} PROPERTIES OBJECT_DEPENDS ${icon})

morvel_program(morvel SOURCE morvel_win32_console.cpp INSTALL GAME
  LIBRARIES morvel_shell morvel_console_win morvel_install morvel_version)
morvel_program(morvel-window SOURCE morvel_win32_window.cpp INSTALL GAME
  LIBRARIES morvel_shell morvel_window_win morvel_install morvel_version)
set_target_properties(morvel-window PROPERTIES WIN32_EXECUTABLE TRUE)
target_sources(morvel PRIVATE ${resources})
target_sources(morvel-window PRIVATE ${resources})
