# Compiler, linker and cache settings that hold for every target.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
set(TOVIMAR_LIBRARY_TYPE STATIC)

add_compile_options(
  -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Woverloaded-virtual -Werror
  # Designated initialisers leave fields at their defaults on purpose.
  -Wno-missing-field-initializers
  # Geometry compares exactly, so results must not depend on fused multiply-add.
  -ffp-contract=off
  -pthread)
add_link_options(-pthread)

if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # GCC 12's optimiser reports these inside correct uses of std::string, vector and optional.
  add_compile_options(-Wno-restrict -Wno-maybe-uninitialized -Wno-array-bounds
                      -Wno-stringop-overflow -Wno-stringop-overread)
  if(TOVIMAR_SANITIZE MATCHES "thread")
    # Asio has fences, which ThreadSanitizer cannot follow; it also takes locks, which it can.
    add_compile_options(-Wno-tsan)
  endif()
endif()

if(TOVIMAR_SANITIZE)
  add_compile_options(-fsanitize=${TOVIMAR_SANITIZE} -fno-sanitize-recover=all
                      -fno-omit-frame-pointer -g1)
  add_compile_definitions(_GLIBCXX_ASSERTIONS)
  add_link_options(-fsanitize=${TOVIMAR_SANITIZE})
  # Linked statically, each of the thirty test programs carried its own instrumented copy of every
  # library, some 500 MB apiece. Every object is position-independent, so that all can share the
  # precompiled headers.
  set(TOVIMAR_LIBRARY_TYPE SHARED)
  add_compile_options(-fPIC)
  # A program's own copies of template statics (the module slots of `Use<T>`) must be the ones the
  # libraries see.
  set(CMAKE_ENABLE_EXPORTS ON)
endif()

if(TOVIMAR_FUZZ)
  # Coverage for libFuzzer in every library; only the fuzz programs link its main.
  add_compile_options(-fsanitize=fuzzer-no-link)
  add_link_options(-fsanitize=fuzzer-no-link)
endif()

find_program(MOLD mold)
if(MOLD)
  add_link_options(-fuse-ld=mold)
endif()

find_program(CCACHE ccache)
if(CCACHE)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${PROJECT_SOURCE_DIR}/cmake/cached-compile)
endif()

# Checkouts share compiled objects, so no object may name the checkout that made it: source paths
# in `__FILE__` and in debug information are relative to the repository's root (run a debugger
# there).
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=)

find_package(PkgConfig REQUIRED)
find_package(fmt REQUIRED)
