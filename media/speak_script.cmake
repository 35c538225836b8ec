# Speaks one recording script into a WAV file:
#   cmake -DESPEAK_NG=... -DSCRIPT=scripts/x.txt -DOUTPUT=x.wav -P speak_script.cmake
#
# A script has one sentence a line. A line that starts with a speaker's name and a colon
# ("Lucía: ¡Hola!") gives the line, and the lines after it, to that speaker; the name is
# a note for the cast and is not spoken. Each speaker of a script gets a voice of their
# own, so that a learner can tell who is speaking; lines are spoken slowly, with a pause
# between them. A line that starts with "#" is a note for the cast and is not spoken.

cmake_minimum_required(VERSION 3.25)

foreach(variable ESPEAK_NG SCRIPT OUTPUT)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "speak_script.cmake needs -D${variable}=...")
    endif()
endforeach()

set(pause "<break time=\"700ms\"/>")
# Capitalised names, one or two words ("Padre", "Señora López"). CMake matches bytes, so
# the accented capitals are spelt out, and no multi-byte letter may stand in a bracket:
# "¡" would shut out the "á" of "Tomás", which shares its second byte.
set(capital "([A-Z]|Á|É|Í|Ó|Ú|Ñ)")
set(word "${capital}[^ :,.;!?]*")
set(speaker_line "^(${word}( ${word})?): (.+)$")
# Speakers whose names do not end in -a but who are women.
set(women_by_name Carmen Irene)
set(female_voices es+f2 es+f4 es+f1 es+f5)
set(male_voices es+m3 es+m1 es+m6 es+m2)

file(STRINGS "${SCRIPT}" lines ENCODING UTF-8)
set(speakers)
set(women 0)
set(men 0)
set(voice es)
set(body "")
foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(line STREQUAL "" OR line MATCHES "^#")
        continue()
    endif()
    if(line MATCHES "${speaker_line}")
        set(name "${CMAKE_MATCH_1}")
        set(line "${CMAKE_MATCH_5}")
        string(MAKE_C_IDENTIFIER "${name}" key)
        if(NOT DEFINED voice_of_${key})
            string(REGEX MATCH "^[^ ]+" first_word "${name}")
            if(first_word MATCHES "a$" OR first_word IN_LIST women_by_name)
                list(GET female_voices ${women} voice_of_${key})
                math(EXPR women "(${women} + 1) % 4")
            else()
                list(GET male_voices ${men} voice_of_${key})
                math(EXPR men "(${men} + 1) % 4")
            endif()
        endif()
        set(voice "${voice_of_${key}}")
    endif()
    string(REPLACE "&" "&amp;" line "${line}")
    string(REPLACE "<" "&lt;" line "${line}")
    string(REPLACE ">" "&gt;" line "${line}")
    string(APPEND body "<voice name=\"${voice}\">${line}</voice>${pause}\n")
endforeach()
if(body STREQUAL "")
    message(FATAL_ERROR "${SCRIPT}: the script has no line to speak")
endif()

set(ssml "${OUTPUT}.ssml")
file(WRITE "${ssml}" "<speak xml:lang=\"es\">\n${body}</speak>\n")
# About 130 words a minute with a longer gap between words: a pace a learner can follow.
execute_process(
    COMMAND "${ESPEAK_NG}" -m -v es -s 130 -g 8 -w "${OUTPUT}.part" -f "${ssml}"
    RESULT_VARIABLE status
    ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
    file(REMOVE "${OUTPUT}.part")
    message(FATAL_ERROR "${SCRIPT}: espeak-ng failed (${status}): ${errors}")
endif()
file(RENAME "${OUTPUT}.part" "${OUTPUT}")
file(REMOVE "${ssml}")
