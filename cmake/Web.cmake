# The web build (emcmake, scripts/build-web): the libraries come from the wasm builds of
# scripts/build-web-deps under RUNNER_WEB_DEPS, as imported targets named as the native finds
# name them, so the rest of the build does not know which it got. Never /usr/include: that is
# the host's C library.
set(RUNNER_WEB_DEPS "" CACHE PATH "Install prefix of the wasm libraries (scripts/build-web-deps prints it)")
if(NOT RUNNER_WEB_DEPS OR NOT EXISTS "${RUNNER_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "RUNNER_WEB_DEPS must name the prefix scripts/build-web-deps built (got '${RUNNER_WEB_DEPS}')")
endif()
set(web_inc "${RUNNER_WEB_DEPS}/include")
set(web_lib "${RUNNER_WEB_DEPS}/lib")

function(web_target name)
  cmake_parse_arguments(W "" "" "INCLUDES;LIBS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  if(W_INCLUDES)
    target_include_directories(${name} SYSTEM INTERFACE ${W_INCLUDES})
  endif()
  foreach(l ${W_LIBS})
    target_link_libraries(${name} INTERFACE "${web_lib}/${l}")
  endforeach()
endfunction()

# libc++ 13 has the coroutines only under std::experimental, and there is no epoxy: the shims map
# them. The header-only libraries sit in the prefix's include folder, for every target.
include_directories(SYSTEM "${CMAKE_SOURCE_DIR}/engine/host/web/shim" "${web_inc}")
web_target(Threads::Threads)
web_target(glm::glm)
web_target(nlohmann_json::nlohmann_json)
web_target(simdjson::simdjson LIBS libsimdjson.a)
web_target(OpenSSL::Crypto LIBS libcrypto.a)
web_target(PkgConfig::BULLET INCLUDES "${web_inc}/bullet" LIBS libbullet.a)
web_target(PkgConfig::SDL2 INCLUDES "${web_inc}/SDL2" LIBS libSDL2.a)
web_target(PkgConfig::SDL2_IMAGE)
web_target(PkgConfig::SDL2_TTF LIBS libSDL2_ttf.a libfreetype.a)
web_target(PkgConfig::SDL2_MIXER LIBS libSDL2_mixer.a)
web_target(PkgConfig::EPOXY)
web_target(PkgConfig::ALSA)

add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)
set(RUNNER_BUILD_TESTS OFF)
set(RUNNER_BUILD_BENCH OFF)
# Where the page's files put the shipped assets, and where they are packed from.
set(RUNNER_ASSETS_DIR "/assets" CACHE PATH "Shipped assets folder" FORCE)
set(RUNNER_ASSETS_SOURCE "${CMAKE_SOURCE_DIR}/assets")
