# morvel_vga_font(OUTPUT FOUND): the rule that writes the raster's font, OUTPUT (a .cpp in the
# build tree), with morvel-font-generator from MORVEL_VGA_FONT_FILE (Debian's fonts-pc); FOUND is
# set to false, with a note, when a native build lacks the font or FreeType (the programs that
# need no raster still build). The generator runs on the build machine:
# - a native build compiles it as an ordinary target;
# - a cross build (CMAKE_CROSSCOMPILING, e.g. emcmake) compiles it at configure time with the
#   build machine's compiler (MORVEL_HOST_CXX, default c++) and FreeType's flags from the build
#   machine's pkg-config (the cross toolchain's pkg-config paths are dropped for it);
# - MORVEL_VGA_FONT_SOURCE set to an already generated file uses that file and builds nothing.
set(MORVEL_VGA_FONT_FILE /usr/share/fonts/pc/Px_IBM_VGA9.ttf CACHE FILEPATH
    "The VGA 9x16 TrueType font (Debian package fonts-pc)")
set(MORVEL_VGA_FONT_SOURCE "" CACHE FILEPATH
    "An already generated font source; empty: generate it from MORVEL_VGA_FONT_FILE")

function(morvel_vga_font output found)
  set(${found} TRUE PARENT_SCOPE)
  set(generator_sources ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/font_generator.cpp
                        ${PROJECT_SOURCE_DIR}/src/console/code_page.cpp)
  if(MORVEL_VGA_FONT_SOURCE)
    configure_file(${MORVEL_VGA_FONT_SOURCE} ${output} COPYONLY)
    return()
  endif()
  if(NOT EXISTS ${MORVEL_VGA_FONT_FILE})
    string(CONCAT message "The VGA font ${MORVEL_VGA_FONT_FILE} is missing: install Debian's "
                          "fonts-pc (scripts/check-deps --install) or set MORVEL_VGA_FONT_FILE")
    if(CMAKE_CROSSCOMPILING)
      message(FATAL_ERROR "${message}")
    endif()
    message(WARNING "${message}; the raster and morvel-window are not built")
    set(${found} FALSE PARENT_SCOPE)
    return()
  endif()
  if(NOT CMAKE_CROSSCOMPILING)
    find_package(Freetype QUIET)
    if(NOT Freetype_FOUND)
      message(WARNING "FreeType is missing (Debian's libfreetype-dev; scripts/check-deps --install): "
                      "the raster and morvel-window are not built")
      set(${found} FALSE PARENT_SCOPE)
      return()
    endif()
    add_executable(morvel-font-generator ${generator_sources})
    target_include_directories(morvel-font-generator PRIVATE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(morvel-font-generator PRIVATE Freetype::Freetype)
    set(generator $<TARGET_FILE:morvel-font-generator>)
    set(generator_depends morvel-font-generator)
  else()
    find_program(MORVEL_HOST_CXX NAMES c++ g++ clang++ NO_CMAKE_FIND_ROOT_PATH)
    find_program(MORVEL_HOST_PKG_CONFIG NAMES pkg-config pkgconf NO_CMAKE_FIND_ROOT_PATH)
    if(NOT MORVEL_HOST_CXX OR NOT MORVEL_HOST_PKG_CONFIG)
      message(FATAL_ERROR "A cross build needs the build machine's c++ and pkg-config for the font "
                          "generator (or MORVEL_VGA_FONT_SOURCE set to a generated font)")
    endif()
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env --unset=PKG_CONFIG_LIBDIR --unset=PKG_CONFIG_PATH
              --unset=PKG_CONFIG_SYSROOT_DIR ${MORVEL_HOST_PKG_CONFIG} --cflags --libs freetype2
      OUTPUT_VARIABLE freetype_flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "FreeType for the build machine is missing: install libfreetype-dev")
    endif()
    separate_arguments(freetype_flags UNIX_COMMAND "${freetype_flags}")
    set(generator ${CMAKE_CURRENT_BINARY_DIR}/morvel-font-generator)
    execute_process(
      COMMAND ${MORVEL_HOST_CXX} -std=c++20 -O1 -I${PROJECT_SOURCE_DIR}/src ${generator_sources}
              ${freetype_flags} -o ${generator}
      RESULT_VARIABLE failed ERROR_VARIABLE errors)
    if(failed)
      message(FATAL_ERROR "The font generator does not build with ${MORVEL_HOST_CXX}:\n${errors}")
    endif()
    # A change of the generator's sources configures (and so compiles it) again.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${generator_sources})
    set(generator_depends ${generator})
  endif()
  add_custom_command(OUTPUT ${output}
    COMMAND ${generator} ${MORVEL_VGA_FONT_FILE} ${output}
    DEPENDS ${generator_depends} ${MORVEL_VGA_FONT_FILE}
    COMMENT "Rendering the VGA font into code page 437"
    VERBATIM)
endfunction()
