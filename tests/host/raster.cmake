# The raster: known cells to expected pixels.
if(TARGET morvel_raster)
  morvel_unit_test(raster_test SOURCES raster_test.cpp DEPENDS morvel_raster)
endif()
# The font generator refuses a font that lacks a glyph of the code page and names the code
# (Noto Mono has no smiling face, code 0x01).
if(TARGET morvel-font-generator)
  add_test(NAME raster.font_without_glyph
    COMMAND sh -c "font=/usr/share/fonts/truetype/noto/NotoMono-Regular.ttf
      [ -f \"$font\" ] || { echo \"SKIP: $font (fonts-noto-mono) is not installed\"; exit 77; }
      out=$(\"$1\" \"$font\" \"$2\" 2>&1) && { echo 'generator accepted the font'; exit 1; }
      echo \"$out\"; [ ! -e \"$2\" ] && echo \"$out\" | grep -q 'no glyph for code 0x01 (U+263A)'"
      sh $<TARGET_FILE:morvel-font-generator> ${CMAKE_CURRENT_BINARY_DIR}/font_without_glyph.cpp)
  # The 8-dot VGA font of the same package has no ninth column: the frames would not join.
  get_filename_component(font_dir ${MORVEL_VGA_FONT_FILE} DIRECTORY)
  add_test(NAME raster.font_of_eight_dots
    COMMAND sh -c "[ -f \"$2\" ] || { echo \"SKIP: $2 is not installed\"; exit 77; }
      out=$(\"$1\" \"$2\" \"$3\" 2>&1) && { echo 'generator accepted the font'; exit 1; }
      echo \"$out\"; [ ! -e \"$3\" ] && echo \"$out\" | grep -q 'ninth column of code 0xC0 (row 7) is not the VGA'"
      sh $<TARGET_FILE:morvel-font-generator> ${font_dir}/Px_IBM_VGA8.ttf
      ${CMAKE_CURRENT_BINARY_DIR}/font_of_eight_dots.cpp)
  set_tests_properties(raster.font_without_glyph raster.font_of_eight_dots PROPERTIES SKIP_RETURN_CODE 77)
endif()
