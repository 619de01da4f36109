# Fails when a source file of one layer includes a header of a layer it may not
# use. Every header sits under src/ with one include root, so the compiler alone
# would accept "app/session.h" in src/reading; this check runs before the layer
# compiles.
#   cmake -DLAYER=reading -DLAYER_DIR=<src/reading> -DALLOWED=model,zip,reading
#         -DKNOWN=model,zip,... -DSTAMP=<file> -P check_layer_includes.cmake
cmake_minimum_required(VERSION 3.25)

foreach(required LAYER LAYER_DIR ALLOWED KNOWN STAMP)
    if(NOT DEFINED ${required})
        message(FATAL_ERROR "check_layer_includes.cmake: ${required} is not set")
    endif()
endforeach()
string(REPLACE "," ";" allowed "${ALLOWED}")
string(REPLACE "," ";" known "${KNOWN}")

file(GLOB_RECURSE sources LIST_DIRECTORIES false
    "${LAYER_DIR}/*.h" "${LAYER_DIR}/*.hpp" "${LAYER_DIR}/*.cpp")
list(SORT sources)
set(faults "")
foreach(source IN LISTS sources)
    file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"][A-Za-z0-9_]+/")
    foreach(line IN LISTS lines)
        string(REGEX MATCH "[<\"]([A-Za-z0-9_]+)/([^>\"]*)" included "${line}")
        set(folder "${CMAKE_MATCH_1}")
        if(folder IN_LIST known AND NOT folder IN_LIST allowed)
            file(RELATIVE_PATH shown "${LAYER_DIR}/.." "${source}")
            string(APPEND faults "\n  ${shown}: ${folder}/${CMAKE_MATCH_2}")
        endif()
    endforeach()
endforeach()
if(faults)
    message(FATAL_ERROR "The ${LAYER} layer may include only ${ALLOWED}; "
                        "these includes reach a layer above it or beside it:${faults}")
endif()
file(TOUCH "${STAMP}")
