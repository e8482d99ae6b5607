# Plays a level from its stars script, looked up when the test runs (a script
# added after configuring is found; a level without one is skipped), and checks
# that it wins with every star the level places (at most three count).
#   cmake -DGAME=lumora -DLEVEL=level.json -DTAPS=level.stars.taps -DDATA_DIR=dir -P play_stars.cmake
if(NOT EXISTS "${TAPS}")
  message("no stars script ${TAPS}: skipped")
  return()
endif()
file(READ "${LEVEL}" level_json)
string(JSON star_count ERROR_VARIABLE no_stars LENGTH "${level_json}" starData)
if(no_stars)
  set(star_count 0)
elseif(star_count GREATER 3)
  set(star_count 3)
endif()
execute_process(COMMAND "${GAME}" --headless --quiet --size 216x384 --seconds 90 --data-dir "${DATA_DIR}"
                        --level-file "${LEVEL}" --taps "${TAPS}"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}")
if(NOT "${out}" MATCHES "\"result\":\"won\".*\"stars\":${star_count},")
  message(FATAL_ERROR "not won with all ${star_count} stars (exit status ${status})\n${err}")
endif()
