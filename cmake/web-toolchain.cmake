# The browser build (scripts/web): emscripten's own toolchain, the dependencies scripts/web built
# into its cache, and the headers under web/include that fill the gaps of emscripten 3.1.6's
# libc++ 13 (no <coroutine>, no floating-point std::from_chars) and stand in for libepoxy.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

if(NOT STRIKELINE_WEB_PREFIX)
  set(STRIKELINE_WEB_PREFIX "$ENV{HOME}/.cache/strikeline-web/prefix")
endif()
# try_compile projects read the toolchain again; they need the same prefix.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES STRIKELINE_WEB_PREFIX)

list(APPEND CMAKE_FIND_ROOT_PATH ${STRIKELINE_WEB_PREFIX})
list(APPEND CMAKE_PREFIX_PATH ${STRIKELINE_WEB_PREFIX})
# Only the browser's libraries: the host's .pc files describe libraries wasm cannot link.
set(ENV{PKG_CONFIG_LIBDIR} ${STRIKELINE_WEB_PREFIX}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

set(SL_WEB_INCLUDE ${CMAKE_CURRENT_LIST_DIR}/web/include)
string(APPEND CMAKE_CXX_FLAGS_INIT
       " -fexceptions -isystem ${SL_WEB_INCLUDE} -include ${SL_WEB_INCLUDE}/sl_web_compat.h"
       " -Wno-deprecated-experimental-coroutine")
string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT " -fexceptions")
# emscripten's sysroot carries an SDL2 package file of its own, for its downloaded ports; the
# one built from Debian's source is the one to use.
set(SDL2_DIR ${STRIKELINE_WEB_PREFIX}/lib/cmake/SDL2 CACHE PATH "SDL2 built by scripts/web" FORCE)
