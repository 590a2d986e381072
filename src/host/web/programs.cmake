# The web build's programs: morvel-script as one Node script on the real file system (the golden
# transcripts run through it), and the page's game with its site folder.
if(TARGET morvel-script)
  target_link_options(morvel-script PRIVATE -sNODERAWFS=1 -sSINGLE_FILE=1 -sALLOW_MEMORY_GROWTH=1
    --extern-pre-js ${CMAKE_CURRENT_LIST_DIR}/node_shebang.js)
  add_custom_command(TARGET morvel-script POST_BUILD
    COMMAND chmod +x $<TARGET_FILE:morvel-script>)
endif()
