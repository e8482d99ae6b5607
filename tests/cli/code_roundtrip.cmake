# A level shared as a code plays as the file it came from: --export-code prints
# the code, --level-code plays it from the same tap script to the same win, and
# --open adds it to My levels in a fresh data folder before playing it.
# -DLUMORA=<game> -DLEVEL=<level file> -DTAPS=<tap script> -DDATA=<fresh folder>
execute_process(COMMAND ${LUMORA} --export-code ${LEVEL} RESULT_VARIABLE status OUTPUT_VARIABLE code
                ERROR_VARIABLE err OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT status EQUAL 0 OR NOT code MATCHES "^1[A-Za-z0-9_-]+$")
  message(FATAL_ERROR "--export-code gave status ${status}, code '${code}', errors: ${err}")
endif()
set(run --headless --quiet --size 216x384 --seconds 60 --taps ${TAPS})
execute_process(COMMAND ${LUMORA} ${run} --data-dir ${DATA}/file --level-file ${LEVEL} OUTPUT_VARIABLE from_file)
execute_process(COMMAND ${LUMORA} ${run} --data-dir ${DATA}/code --level-code ${code} OUTPUT_VARIABLE from_code)
if(NOT from_file MATCHES "\"result\":\"won\"" OR NOT from_code STREQUAL from_file)
  message(FATAL_ERROR "the file gave\n${from_file}\nthe code gave\n${from_code}")
endif()
file(REMOVE_RECURSE ${DATA}/open)
execute_process(COMMAND ${LUMORA} ${run} --data-dir ${DATA}/open --open "lumora.html#level=${code}"
                OUTPUT_VARIABLE from_open ERROR_VARIABLE open_err)
if(NOT from_open STREQUAL from_file OR NOT open_err MATCHES "Added to My levels as \"Shared level\" \\(level-1\\)"
   OR NOT EXISTS ${DATA}/open/MyLevels/level-1.json)
  message(FATAL_ERROR "--open gave\n${from_open}\n${open_err}")
endif()
