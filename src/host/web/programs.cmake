# The web build's programs as emscripten links them (their targets: src/app): morvel-script as
# one Node script on the real file system (the golden transcripts run through it), and the
# page's game with its site folder.
target_link_options(morvel-script PRIVATE -sNODERAWFS=1 -sSINGLE_FILE=1 -sALLOW_MEMORY_GROWTH=1
  --extern-pre-js ${CMAKE_CURRENT_LIST_DIR}/node_shebang.js)
add_custom_command(TARGET morvel-script POST_BUILD
  COMMAND chmod +x $<TARGET_FILE:morvel-script>)

# The site: build/<preset>/site holds the page, its script and style, the game (morvel.js and
# morvel.wasm) and the bundled world (morvel.data, unpacked into /bundled before main).
set(MORVEL_SITE_DIR ${CMAKE_BINARY_DIR}/site)
set(web_dir ${PROJECT_SOURCE_DIR}/src/host/web)
file(GLOB bundled_world ${PROJECT_SOURCE_DIR}/world/*.MRV)
set_target_properties(morvel-web PROPERTIES OUTPUT_NAME morvel RUNTIME_OUTPUT_DIRECTORY ${MORVEL_SITE_DIR}
  LINK_DEPENDS "${bundled_world}")
target_link_options(morvel-web PRIVATE -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sALLOW_MEMORY_GROWTH=1
  -sENVIRONMENT=web -sFORCE_FILESYSTEM=1 -lidbfs.js
  "-sEXPORTED_RUNTIME_METHODS=FS,ccall,UTF8ToString,HEAPU8,addRunDependency,removeRunDependency"
  "-sEXPORTED_FUNCTIONS=_main,_morvel_web_key,_morvel_web_pc_key"
  --preload-file ${PROJECT_SOURCE_DIR}/world@/bundled)

set(site_files index.html page.js page.css)
set(site_outputs "")
foreach(name IN LISTS site_files)
  add_custom_command(OUTPUT ${MORVEL_SITE_DIR}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${web_dir}/site/${name} ${MORVEL_SITE_DIR}/${name}
    DEPENDS ${web_dir}/site/${name})
  list(APPEND site_outputs ${MORVEL_SITE_DIR}/${name})
endforeach()
add_custom_target(morvel-site ALL DEPENDS ${site_outputs} morvel-web)

# Serves the site on 127.0.0.1, port MORVEL_SERVE_PORT, and prints the address.
set(MORVEL_SERVE_PORT 8017 CACHE STRING "The port of the serve target")
find_program(MORVEL_PYTHON NAMES python3 REQUIRED)
add_custom_target(serve
  COMMAND ${CMAKE_COMMAND} -E echo "Morvel: http://127.0.0.1:${MORVEL_SERVE_PORT}/ - Ctrl-C ends"
  COMMAND ${MORVEL_PYTHON} -m http.server --bind 127.0.0.1 --directory ${MORVEL_SITE_DIR} ${MORVEL_SERVE_PORT}
  DEPENDS morvel-site
  USES_TERMINAL
  VERBATIM)
