# Seeds the play directory with the bundled world: its world files are replaced by the current
# ones (so a renamed or removed file does not linger), character files are never touched.
file(MAKE_DIRECTORY ${PLAY})
file(GLOB old_world LIST_DIRECTORIES false ${PLAY}/*.MRV ${PLAY}/*.mrv)
if(old_world)
  file(REMOVE ${old_world})
endif()
file(GLOB world_files LIST_DIRECTORIES false ${WORLD}/*.MRV ${WORLD}/*.mrv)
if(NOT world_files)
  message(FATAL_ERROR "no world files (*.MRV) in ${WORLD}")
endif()
file(COPY ${world_files} DESTINATION ${PLAY})
