# Records one host session and replays the recording: the replay of NAME.session.gz against
# NAME.server.gz must print exactly NAME.expected.gz, and for a recorded replay NAME.expected.gz
# must be what that replay printed, after the header. The recorded command must end with exit
# status STATUS.
# -DHOST=<corvane-host> -DDIR=<scratch folder> -DWORKDIR=<folder to run in> -DSTATUS=<exit status>
# -DARGS=<the command and its arguments, separated by blanks, without --record>
separate_arguments(ARGS UNIX_COMMAND "${ARGS}")
file(REMOVE_RECURSE "${DIR}")
file(MAKE_DIRECTORY "${DIR}/recording")
list(GET ARGS 0 command)
list(SUBLIST ARGS 1 -1 rest)
execute_process(COMMAND ${HOST} ${command} --record "${DIR}/recording" ${rest}
                WORKING_DIRECTORY "${WORKDIR}"
                OUTPUT_VARIABLE printed ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status STREQUAL STATUS)
  message(FATAL_ERROR "the recorded command exits ${status}, expected ${STATUS}\n${errors}")
endif()
file(GLOB sessions "${DIR}/recording/*.session.gz")
list(LENGTH sessions count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "${count} recordings, expected one (exit ${status})\n${errors}")
endif()
string(REGEX REPLACE "\\.session\\.gz$" "" base "${sessions}")
execute_process(COMMAND gzip -dc "${base}.expected.gz" OUTPUT_VARIABLE expected
                RESULT_VARIABLE unzipped)
if(NOT unzipped EQUAL 0)
  message(FATAL_ERROR "${base}.expected.gz is not a whole gzip file")
endif()
# The header: "# Corvane VERSION, ..." and "# settings: ...".
string(REGEX MATCH "^# Corvane [^\n]*\n# settings: [^\n]*\n" header "${expected}")
if(header STREQUAL "")
  message(FATAL_ERROR "${base}.expected.gz begins with no header")
endif()
string(LENGTH "${header}" length)
string(SUBSTRING "${expected}" ${length} -1 calls)
if(calls STREQUAL "")
  message(FATAL_ERROR "the recording holds no call (exit ${status})\n${errors}")
endif()
if(command STREQUAL "replay" AND NOT printed STREQUAL calls)
  file(WRITE "${DIR}/printed" "${printed}")
  message(FATAL_ERROR "${base}.expected is not what the host got (${DIR}/printed)")
endif()
execute_process(COMMAND ${HOST} replay --server "script:${base}.server.gz" "${base}.session.gz"
                WORKING_DIRECTORY "${DIR}"
                OUTPUT_VARIABLE replayed ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT errors STREQUAL "")
  message(FATAL_ERROR "the replay of ${base}.session.gz exits ${status}\n${errors}")
endif()
if(NOT replayed STREQUAL expected)
  file(WRITE "${DIR}/replayed" "${replayed}")
  message(FATAL_ERROR "the replay differs from ${base}.expected.gz (${DIR}/replayed)")
endif()
