# The browser build (emscripten): the libraries come from scripts/web-deps.sh, the baked content from a
# native build, and the game links to a page with its data packed beside it. scripts/web.sh sets all up.
set(DOORBEAT_WEB_DEPS "" CACHE PATH "Prefix of the libraries scripts/web-deps.sh built")
set(DOORBEAT_WEB_CONTENT "" CACHE PATH "The generated/ folder of a native build (what its content tools baked)")
if(NOT EXISTS "${DOORBEAT_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "DOORBEAT_WEB_DEPS ('${DOORBEAT_WEB_DEPS}') holds no libSDL2.a; build it with scripts/web-deps.sh")
endif()
if(NOT IS_DIRECTORY "${DOORBEAT_WEB_CONTENT}/Themes")
  message(FATAL_ERROR "DOORBEAT_WEB_CONTENT ('${DOORBEAT_WEB_CONTENT}') holds no baked content; build the native 'content' target first")
endif()
# Tools and the source font are the build machine's, outside the emscripten sysroot the finders keep to.
find_file(DOORBEAT_CJK_SOURCE_FONT wqy-microhei.ttc PATHS /usr/share/fonts/truetype/wqy NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
find_program(DOORBEAT_PYFTSUBSET pyftsubset NO_CMAKE_FIND_ROOT_PATH)
find_program(DOORBEAT_OGGENC oggenc NO_CMAKE_FIND_ROOT_PATH)
if(NOT DOORBEAT_CJK_SOURCE_FONT OR NOT DOORBEAT_PYFTSUBSET OR NOT DOORBEAT_OGGENC)
  message(FATAL_ERROR "The browser build needs fonts-wqy-microhei, fonttools and vorbis-tools (scripts/web.sh installs them)")
endif()
# The page's data is mounted at /game; the font is cut to the characters the game shows.
set(DOORBEAT_CJK_FONT /game/Fonts/CJK.ttf)

# nlohmann/json is header-only; its folder is staged alone so no other header of the build machine is seen.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/web-include)
file(CREATE_LINK /usr/include/nlohmann ${CMAKE_BINARY_DIR}/web-include/nlohmann SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${CMAKE_BINARY_DIR}/web-include)

set(deps ${DOORBEAT_WEB_DEPS}/lib)
target_include_directories(doorbeat_sdl INTERFACE ${DOORBEAT_WEB_DEPS}/include ${DOORBEAT_WEB_DEPS}/include/SDL2)
target_link_libraries(doorbeat_sdl INTERFACE ${deps}/libSDL2_ttf.a ${deps}/libfreetype.a ${deps}/libSDL2_image.a
                                             ${deps}/libSDL2.a)
target_include_directories(doorbeat_sndfile INTERFACE ${DOORBEAT_WEB_DEPS}/include)
target_link_libraries(doorbeat_sndfile INTERFACE ${deps}/libsndfile.a ${deps}/libFLAC.a ${deps}/libvorbisenc.a
                                                 ${deps}/libvorbis.a ${deps}/libopus.a ${deps}/libogg.a)

# The game's failures are exceptions caught where they are reported; wasm's own are the smaller build.
add_compile_options(-fwasm-exceptions)
# This libc++ offers coroutines only as std::experimental, which its clang warns of at every coroutine.
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions)

# doorbeat_web_page(TARGET): links TARGET as the page index.html with its script, module and data.
function(doorbeat_web_page target)
  set(web ${CMAKE_SOURCE_DIR}/web)
  set(staged ${CMAKE_BINARY_DIR}/web-data)
  # What a player downloads: the loops as Ogg Vorbis, the font cut to the characters used, and the rest
  # of the baked and hand-written data as it is; staged again when any of it changes, so a page never
  # ships the data of an older build.
  file(GLOB_RECURSE staged_from CONFIGURE_DEPENDS ${DOORBEAT_SOURCE_RESOURCES}/* ${DOORBEAT_WEB_CONTENT}/*)
  add_custom_command(
    OUTPUT ${staged}/.staged
    COMMAND ${CMAKE_COMMAND} -E env python3 ${web}/stage_data.py --content ${DOORBEAT_WEB_CONTENT}
            --resources ${DOORBEAT_SOURCE_RESOURCES} --sources ${CMAKE_SOURCE_DIR}/src
            --font ${DOORBEAT_CJK_SOURCE_FONT} --pyftsubset ${DOORBEAT_PYFTSUBSET} --oggenc ${DOORBEAT_OGGENC}
            --out ${staged}
    DEPENDS ${web}/stage_data.py ${staged_from}
    COMMENT "Staging the page's data (compressed loops, font cut to the characters used)"
    VERBATIM)
  add_custom_target(web_data DEPENDS ${staged}/.staged)
  add_dependencies(${target} web_data)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME index SUFFIX .html)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${web}/shell.html
               ${CMAKE_SOURCE_DIR}/src/platform/backend/sdl/web/page.js ${staged}/.staged)
  target_link_options(${target} PRIVATE
    --shell-file ${web}/shell.html -sMINIFY_HTML=0
    --pre-js ${CMAKE_SOURCE_DIR}/src/platform/backend/sdl/web/page.js
    "SHELL:--preload-file ${staged}/game@/game"
    -lidbfs.js -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sENVIRONMENT=web
    -sEXPORTED_RUNTIME_METHODS=['FS','ENV','ccall','HEAP8']
    # SDL's browser audio resumes the page's audio context on the first touch through these.
    # (read from a file: a '$' would not survive Ninja and the shell).
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${web}/library-functions.json)
  # The page's icons: the game's own, as SVG and as the bitmaps a phone's home screen asks for.
  set(icon ${CMAKE_SOURCE_DIR}/packaging/net.doorbeat.Doorbeat.svg)
  configure_file(${web}/manifest.webmanifest ${CMAKE_BINARY_DIR}/manifest.webmanifest COPYONLY)
  configure_file(${icon} ${CMAKE_BINARY_DIR}/icon.svg COPYONLY)
  find_program(RSVG_CONVERT rsvg-convert REQUIRED NO_CMAKE_FIND_ROOT_PATH)
  set(icons)
  foreach(size 192 512)
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/icon-${size}.png
                       COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} ${icon} -o ${CMAKE_BINARY_DIR}/icon-${size}.png
                       DEPENDS ${icon} VERBATIM)
    list(APPEND icons ${CMAKE_BINARY_DIR}/icon-${size}.png)
  endforeach()
  add_custom_target(web_icons ALL DEPENDS ${icons})
  add_dependencies(${target} web_icons)
endfunction()
