# Writes the list of the levels the page offers, as JSON: the game's own Map.map first, then
# every level file in data/levels/, each with the name the page shows for it and its one-line
# description (its first comment, as --list-levels shows it).
#   cmake -DDATA=path/to/data -DOUT=path/to/levels.json -P LevelManifest.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT DATA OR NOT OUT)
  message(FATAL_ERROR "usage: cmake -DDATA=DIR -DOUT=FILE -P LevelManifest.cmake")
endif()
get_filename_component(DATA "${DATA}" ABSOLUTE)

# Semicolons separate CMake's list items, so the text is read with each one in a placeholder,
# which the JSON gets back as an escaped semicolon.
set(semicolon "<semicolon>")

function(json_string text out)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  string(REPLACE "\t" " " text "${text}")
  string(REPLACE "${semicolon}" "\\u003b" text "${text}")
  set(${out} "\"${text}\"" PARENT_SCOPE)
endfunction()

# The first line after the maze picture's that starts with '#', without the '#' and the blanks.
function(level_description file out)
  file(READ ${file} content)
  string(REPLACE ";" "${semicolon}" content "${content}")
  string(REPLACE "\r" "" content "${content}")
  string(REPLACE "\n" ";" lines "${content}")
  list(LENGTH lines count)
  set(description "")
  if(count GREATER 1)
    list(SUBLIST lines 1 -1 rest)
    foreach(line IN LISTS rest)
      if(line MATCHES "^#(.*)$")
        string(STRIP "${CMAKE_MATCH_1}" description)
        break()
      endif()
    endforeach()
  endif()
  set(${out} "${description}" PARENT_SCOPE)
endfunction()

function(entry file name out)
  level_description(${DATA}/${file} description)
  json_string("${file}" file_json)
  json_string("${name}" name_json)
  json_string("${description}" description_json)
  set(${out} "{\"file\": ${file_json}, \"name\": ${name_json}, \"description\": ${description_json}}" PARENT_SCOPE)
endfunction()

entry(Map.map "Stage 1-1 (the game's own)" json)
set(entries "${json}")
file(GLOB levels RELATIVE ${DATA} ${DATA}/levels/*.map)
list(SORT levels CASE INSENSITIVE)
foreach(level IN LISTS levels)
  get_filename_component(stem ${level} NAME_WE)
  entry(${level} ${stem} json)
  list(APPEND entries "${json}")
endforeach()

list(JOIN entries ",\n  " body)
file(WRITE ${OUT} "[\n  ${body}\n]\n")
