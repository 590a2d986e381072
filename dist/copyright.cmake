# Writes the package's copyright file: the licence text indented as the Debian copyright
# format wants it (an empty line becomes " .").
file(READ ${LICENSE} text)
string(REGEX REPLACE "\n+$" "" text "${text}")
string(REPLACE "\n" "\n " text " ${text}")
string(REPLACE "\n \n" "\n .\n" text "${text}")
string(REPLACE "\n \n" "\n .\n" text "${text}")
set(MORVEL_LICENSE_TEXT "${text}")
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
