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

add_executable(morvel morvel_win32_console.cpp ${resources})
target_link_libraries(morvel PRIVATE morvel_shell morvel_console_win morvel_install morvel_version)
add_executable(morvel-window WIN32 morvel_win32_window.cpp ${resources})
target_link_libraries(morvel-window PRIVATE morvel_shell morvel_window_win morvel_install morvel_version)
install(TARGETS morvel morvel-window RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The world beside the programs (the preset puts them in the folder's top, bin "."): a game
# started with a double-click plays it, as a DOS game played the files of its own directory.
set(MORVEL_WORLD_INSTALL_DIR .)
