# The fuzz targets and the library each one's entry point runs through. Shared by the fuzz
# build (fuzz/CMakeLists.txt) and the regression replay in the ordinary test suite
# (tests/fuzz_regressions/), so a new target is named once. Each target is fuzz/fuzz_<name>.cpp
# with seeds in fuzz/corpus/<name>/ and its crash cases in fuzz/regressions/<name>/.
set(YR_FUZZ_TARGETS bmp level level_grammar input_script replay pixels wav submission)
set(yr_fuzz_libs_bmp yr_platform)
set(yr_fuzz_libs_level yr_level)
set(yr_fuzz_libs_level_grammar yr_level_grammar)
set(yr_fuzz_libs_input_script yr_app)
set(yr_fuzz_libs_replay yr_app)
set(yr_fuzz_libs_pixels yr_fx yr_platform)
set(yr_fuzz_libs_wav yr_platform)
set(yr_fuzz_libs_submission yr_server_checks)
# The server is built only where its libraries are (server/CMakeLists.txt); without it there is
# nothing of it to fuzz.
if(NOT TARGET yr_server_checks)
  list(REMOVE_ITEM YR_FUZZ_TARGETS submission)
endif()
