# The web build: the same game, engine and driver compiled to WebAssembly with Emscripten, on the
# backend of platform/web/ (the browser's canvas, fonts, images, Web Audio, fetch, IndexedDB).
# No SDL, no threads, no sockets. `make web` configures this with emcmake and assembles the site.

# Small before fast: the program is downloaded on a phone's network, and its frames are cheap.
set(OVRELUND_WEB_OPT "-Os" CACHE STRING "Optimisation of the web program")
# Exceptions in WebAssembly itself: a smaller program than the JavaScript way (every phone browser
# of the last years runs it).
set(OVRELUND_WEB_EXCEPTIONS "-fwasm-exceptions" CACHE STRING "How the web program throws")
set(CMAKE_CXX_FLAGS_RELEASE "-DNDEBUG")
add_compile_options(${OVRELUND_WEB_OPT} ${OVRELUND_WEB_EXCEPTIONS})
add_link_options(${OVRELUND_WEB_OPT} ${OVRELUND_WEB_EXCEPTIONS})

# Header-only libraries from Debian, each through a folder of its own: pointing at /usr/include
# itself would put the system's C headers before Emscripten's.
set(NLOHMANN_JSON_DIR /usr/include/nlohmann CACHE PATH "nlohmann-json's header folder")
set(STB_INCLUDE_DIR /usr/include/stb CACHE PATH "stb's header folder")
set(WEB_INCLUDE ${CMAKE_BINARY_DIR}/include)
file(MAKE_DIRECTORY ${WEB_INCLUDE})
file(CREATE_LINK ${NLOHMANN_JSON_DIR} ${WEB_INCLUDE}/nlohmann SYMBOLIC)

ovrelund_sources(ENGINE_SRC platform/engine platform/drive platform/shared)
# The socket probe, the worker threads and the secure random source have browser variants under
# platform/web/.
list(FILTER ENGINE_SRC EXCLUDE REGEX "/platform/engine/(network|background_threads|secure_random)\\.cpp$")
add_library(ovrelund_engine STATIC ${ENGINE_SRC})
target_include_directories(ovrelund_engine PUBLIC ${CMAKE_SOURCE_DIR})
target_include_directories(ovrelund_engine SYSTEM PUBLIC ${WEB_INCLUDE})
target_include_directories(ovrelund_engine SYSTEM PRIVATE ${STB_INCLUDE_DIR})

ovrelund_sources(SERVICES_SRC platform/services)
# The board over fetch, the phone's own photo picker and its files replace these (platform/web/).
list(FILTER SERVICES_SRC EXCLUDE REGEX
     "/platform/services/(leaderboard_http[a-z_]*|leaderboard_network_http|photos_standin|player_files_folder)\\.cpp$")
add_library(ovrelund_services STATIC ${SERVICES_SRC})
target_link_libraries(ovrelund_services PUBLIC ovrelund_engine)

ovrelund_sources(GAME_SRC ${OVRELUND_GAME_FOLDERS})
add_library(ovrelund_game STATIC ${GAME_SRC})
target_link_libraries(ovrelund_game PUBLIC ovrelund_services ovrelund_engine)

file(GLOB WEB_JS_LIBRARIES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/web/js/*.js)
# The backend is linked into the program itself: it supplies what the libraries above leave to
# the build (the probe, background work, the board's client, the photo picker).
ovrelund_sources(WEB_SRC platform/web)
add_executable(ovrelund ${WEB_SRC} ${CMAKE_SOURCE_DIR}/app/web_main.cpp ${CMAKE_SOURCE_DIR}/app/options.cpp
                        ${CMAKE_SOURCE_DIR}/app/setup.cpp ${CMAKE_SOURCE_DIR}/app/studio_commands.cpp)
target_link_libraries(ovrelund PRIVATE ovrelund_game)
set_target_properties(ovrelund PROPERTIES SUFFIX ".js")
set(WEB_LINK_FLAGS
    -sENVIRONMENT=web
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=33554432
    -sINVOKE_RUN=0
    -sFORCE_FILESYSTEM=1
    -sEXPORTED_RUNTIME_METHODS=[callMain,ccall,FS,UTF8ToString]
    -lidbfs.js)
foreach(lib ${WEB_JS_LIBRARIES})
  list(APPEND WEB_LINK_FLAGS "SHELL:--js-library ${lib}")
  set_property(TARGET ovrelund APPEND PROPERTY LINK_DEPENDS ${lib})
endforeach()
target_link_options(ovrelund PRIVATE ${WEB_LINK_FLAGS})

# The static site: the page, the program, the assets, the manifest, the icons, the worker.
add_custom_target(site ALL
  COMMAND python3 ${CMAKE_SOURCE_DIR}/platform/web/site/make_site.py --source ${CMAKE_SOURCE_DIR}
          --program $<TARGET_FILE_DIR:ovrelund> --out ${CMAKE_BINARY_DIR}/site
  DEPENDS ovrelund
  COMMENT "Assembling the site in ${CMAKE_BINARY_DIR}/site"
  VERBATIM)
