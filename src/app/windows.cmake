# The Windows programs beside morvel-script and the tools: morvel.exe plays in the console,
# morvel-window.exe in a window of its own (a window program: no console opens for it).
add_executable(morvel morvel_win32_console.cpp)
target_link_libraries(morvel PRIVATE morvel_shell morvel_console_win morvel_install morvel_version)
add_executable(morvel-window WIN32 morvel_win32_window.cpp)
target_link_libraries(morvel-window PRIVATE morvel_shell morvel_window_win morvel_install morvel_version)
install(TARGETS morvel morvel-window RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
