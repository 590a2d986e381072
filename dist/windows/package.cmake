# The Windows package, morvel-<version>-windows-x64.zip (CPack's ZIP: the package target of
# build/windows): one folder with the programs and the world side by side, as a DOS game's was,
# so that a double-click on morvel-window.exe plays; README.txt and the licences with Windows'
# line ends. The programs need no DLL beside them (linked statically).
set(texts ${CMAKE_CURRENT_BINARY_DIR}/windows)
configure_file(windows/README.txt.in ${texts}/README.txt @ONLY NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${texts}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/FONT-LICENSE ${texts}/FONT-LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
install(FILES ${texts}/README.txt ${texts}/LICENSE.txt ${texts}/FONT-LICENSE.txt DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME morvel)
set(CPACK_PACKAGE_VENDOR "the Morvel developers")
set(CPACK_PACKAGE_FILE_NAME morvel-${PROJECT_VERSION}-windows-x64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES TRUE)
include(CPack)
