# Writes the list of the levels the page offers, as JSON: the game's own Map.map first, then
# every level file in data/levels/, each with the name the page shows for it.
#   cmake -DDATA=path/to/data -DOUT=path/to/levels.json -P LevelManifest.cmake
if(NOT DATA OR NOT OUT)
  message(FATAL_ERROR "usage: cmake -DDATA=DIR -DOUT=FILE -P LevelManifest.cmake")
endif()

function(json_string text out)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  set(${out} "\"${text}\"" PARENT_SCOPE)
endfunction()

set(entries)
if(EXISTS ${DATA}/Map.map)
  list(APPEND entries "{\"file\": \"Map.map\", \"name\": \"Stage 1-1 (the game's own)\"}")
endif()
file(GLOB levels RELATIVE ${DATA} ${DATA}/levels/*.map)
list(SORT levels CASE INSENSITIVE)
foreach(level ${levels})
  get_filename_component(stem ${level} NAME_WE)
  json_string("${level}" file)
  json_string("${stem}" name)
  list(APPEND entries "{\"file\": ${file}, \"name\": ${name}}")
endforeach()

list(JOIN entries ",\n  " body)
file(WRITE ${OUT} "[\n  ${body}\n]\n")
