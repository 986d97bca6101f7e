# web.cmake — the WebAssembly build's settings, included by the root CMakeLists under emscripten's
# toolchain (the `web` preset). It finds the dependency cache that scripts/web/deps.sh builds, sets the
# flags every object needs, and (parkline_web_targets, called once the targets exist) turns parkline into
# the page build/web/parkline.html (+ .js, .wasm, .data) and parkline-sim into a program for node.
#
#   -fexceptions   the game throws and catches (content errors, the simulator's commands): emscripten's
#                  JavaScript exceptions, the flavour its prebuilt C++ library comes in
#   -mtail-call    routines resume each other by symmetric transfer, which must not grow the stack; it
#                  rules out ASYNCIFY, so the page's frames come from emscripten_set_main_loop

# The cache folder: the key scripts/web/deps.sh uses (emscripten's version, the script's hash).
if(DEFINED ENV{PARKLINE_WEB_CACHE})
  set(_web_root "$ENV{PARKLINE_WEB_CACHE}")
elseif(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
  set(_web_root "$ENV{XDG_CACHE_HOME}/parkline-web")
else()
  set(_web_root "$ENV{HOME}/.cache/parkline-web")
endif()
file(SHA256 "${CMAKE_SOURCE_DIR}/scripts/web/deps.sh" _web_recipe)
string(SUBSTRING "${_web_recipe}" 0 12 _web_recipe)
file(STRINGS "${EMSCRIPTEN_ROOT_PATH}/emscripten-version.txt" _web_em_version LIMIT_COUNT 1)
string(STRIP "${_web_em_version}" _web_em_version)
set(PARKLINE_WEB_DEPS "${_web_root}/deps-em${_web_em_version}-${_web_recipe}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/scripts/web/deps.sh")
if(NOT EXISTS "${PARKLINE_WEB_DEPS}/.complete")
  message(FATAL_ERROR "web build: no dependency cache at ${PARKLINE_WEB_DEPS} (missing, or built by another "
                      "version of scripts/web/deps.sh or emscripten); run scripts/web/setup.sh")
endif()
message(STATUS "web build: dependencies from ${PARKLINE_WEB_DEPS}")

# Ours first: emscripten's sysroot has a stand-in SDL2 package that would fetch a port.
list(PREPEND CMAKE_FIND_ROOT_PATH "${PARKLINE_WEB_DEPS}")
set(ENV{PKG_CONFIG_LIBDIR} "${PARKLINE_WEB_DEPS}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# clang 14 calls the coroutine traits it finds (compat.h) deprecated: they are all this library has.
add_compile_options(-fexceptions -mtail-call -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions -mtail-call -sALLOW_MEMORY_GROWTH=1)

function(parkline_web_targets)
  # The simulator under node, with the machine's own files (data dirs, scripts, assets) and its exit code.
  target_link_options(parkline-sim PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1)

  if(NOT TARGET parkline)
    return()
  endif()
  set(web "${CMAKE_SOURCE_DIR}/web")
  set(fonts /usr/share/fonts/truetype/dejavu)
  # SDL2's JavaScript calls these two library functions, which emscripten leaves out unless asked for (a
  # file, as a '$' would not survive the build tool's quoting).
  set(funcs "${CMAKE_BINARY_DIR}/web-library-functions.json")
  file(WRITE "${funcs}" "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
  target_sources(parkline PRIVATE "${CMAKE_SOURCE_DIR}/app/parkline/web/page_hooks.cpp")
  # The packaged files: the park's assets at /assets, the two fonts where the window looks for them.
  target_link_options(parkline PRIVATE
    -sENVIRONMENT=web
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${funcs}"
    "-sEXPORTED_FUNCTIONS=[\"_main\",\"_parkline_page_state\"]"
    "-sEXPORTED_RUNTIME_METHODS=[\"ccall\"]"
    "--pre-js=${web}/pre.js"
    "--preload-file=${CMAKE_SOURCE_DIR}/assets@/assets"
    "--preload-file=${fonts}/DejaVuSans.ttf@${fonts}/DejaVuSans.ttf"
    "--preload-file=${fonts}/DejaVuSans-Bold.ttf@${fonts}/DejaVuSans-Bold.ttf")
  set_property(TARGET parkline APPEND PROPERTY LINK_DEPENDS "${web}/pre.js")
  # The page is ours as it stands (emscripten's HTML step is not used: Debian's breaks in its minifier).
  add_custom_command(OUTPUT "${CMAKE_BINARY_DIR}/parkline.html" DEPENDS "${web}/parkline.html"
                     COMMAND ${CMAKE_COMMAND} -E copy "${web}/parkline.html" "${CMAKE_BINARY_DIR}/parkline.html")
  add_custom_target(parkline_page ALL DEPENDS parkline "${CMAKE_BINARY_DIR}/parkline.html")
  file(GLOB_RECURSE asset_files CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*")
  set_property(TARGET parkline APPEND PROPERTY LINK_DEPENDS ${asset_files})
endfunction()
