# The raster: known cells to expected pixels.
morvel_unit_test(raster_test SOURCES raster_test.cpp DEPENDS morvel_raster)
# The font generator refuses a font that lacks a glyph of the code page and names the code
# (Noto Mono has no smiling face, code 0x01).
if(TARGET morvel-font-generator)
  add_test(NAME raster.font_without_glyph
    COMMAND sh -c "font=/usr/share/fonts/truetype/noto/NotoMono-Regular.ttf
      [ -f \"$font\" ] || { echo \"SKIP: $font (fonts-noto-mono) is not installed\"; exit 77; }
      out=$(\"$1\" \"$font\" \"$2\" 2>&1) && { echo 'generator accepted the font'; exit 1; }
      echo \"$out\"; [ ! -e \"$2\" ] && echo \"$out\" | grep -q 'no glyph for code 0x01 (U+263A)'"
      sh $<TARGET_FILE:morvel-font-generator> ${CMAKE_CURRENT_BINARY_DIR}/font_without_glyph.cpp)
  set_tests_properties(raster.font_without_glyph PROPERTIES SKIP_RETURN_CODE 77)
endif()
