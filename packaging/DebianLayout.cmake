# Run by CPack on its staging folder before it builds the Debian package, to turn the plain
# install into Debian's layout: a game's program lives in /usr/games, and manual pages and the
# changelog are compressed (gzip -9, no name or time stamp inside).
#   CPACK_YR_GAME      the program, relative to the install prefix, to move to games/
#   CPACK_YR_COMPRESS  the files to compress, relative to the install prefix
set(root "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")

if(NOT EXISTS "${root}/${CPACK_YR_GAME}")
  message(FATAL_ERROR "no program at ${root}/${CPACK_YR_GAME}")
endif()
get_filename_component(name "${CPACK_YR_GAME}" NAME)
file(MAKE_DIRECTORY "${root}/games")
file(RENAME "${root}/${CPACK_YR_GAME}" "${root}/games/${name}")
file(GLOB left "${root}/bin/*")
if(NOT left)
  file(REMOVE_RECURSE "${root}/bin")
endif()

foreach(file IN LISTS CPACK_YR_COMPRESS)
  set(path "${root}/${file}")
  if(NOT EXISTS "${path}")
    message(FATAL_ERROR "nothing to compress at ${path}")
  endif()
  execute_process(COMMAND gzip -9nf "${path}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip failed on ${path}")
  endif()
endforeach()
