# Toolchain for the web build: Debian's emscripten with the fixes this machine's Node.js needs. Used by the
# `web` preset and by scripts/web/deps.sh for the libraries in the dependency cache.
#
# - emcc's JavaScript passes load Debian's node modules (acorn): they are found through NODE_PATH, which
#   the link steps get through a launcher, so a plain `ninja` in the build folder works too.
# - Programs run under node (try-runs, tests) need --no-experimental-fetch: node's fetch refuses the
#   file paths emscripten's loader hands it. emcmake would add a threads flag that node 20 refuses, so the
#   emulator is set here and emcmake is not used.

execute_process(COMMAND em-config EMSCRIPTEN_ROOT OUTPUT_VARIABLE _parkline_em_root
                OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE _parkline_em_rc)
if(NOT _parkline_em_rc EQUAL 0 OR NOT EXISTS "${_parkline_em_root}/cmake/Modules/Platform/Emscripten.cmake")
  message(FATAL_ERROR "web build: emscripten not found (em-config failed); run scripts/web/setup.sh")
endif()

set(PARKLINE_NODE_MODULES /usr/share/nodejs CACHE PATH "Debian's node modules, for emcc's JavaScript passes")
if(NOT EXISTS "${PARKLINE_NODE_MODULES}/acorn")
  message(FATAL_ERROR "web build: ${PARKLINE_NODE_MODULES}/acorn is missing (Debian package node-acorn)")
endif()
find_program(PARKLINE_NODE NAMES node nodejs REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${PARKLINE_NODE};--no-experimental-fetch" CACHE STRING
    "Runs the built JavaScript programs")

include("${_parkline_em_root}/cmake/Modules/Platform/Emscripten.cmake")

set(CMAKE_C_LINKER_LAUNCHER env NODE_PATH=${PARKLINE_NODE_MODULES})
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=${PARKLINE_NODE_MODULES})
