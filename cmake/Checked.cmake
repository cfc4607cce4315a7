# Checked builds, each in a build folder of its own (.ci/run makes all three):
#
#   -DIDLETRAINER_SANITIZE=address  ASan + UBSan over everything; the whole test
#                                   suite runs under them.
#   -DIDLETRAINER_SANITIZE=thread   TSan; the tests that cross threads run under
#                                   it as the CTest test "ThreadTests" (label
#                                   "threads"). They are listed in one place,
#                                   IDLETRAINER_THREAD_TESTS below: a test of
#                                   anything that posts from a worker thread
#                                   joins by adding its suite there.
#   -DIDLETRAINER_FUZZ=ON           clang only: a libFuzzer target fuzz_<name> for
#                                   each fuzz/<name>.cpp (all: target "fuzz_all"),
#                                   with ASan + UBSan; seed corpora in
#                                   tests/fuzz/<name>/.
#
# Any finding stops the run (no recovery from undefined behaviour), so a
# checked test passes only when nothing was found.

set(IDLETRAINER_SANITIZE "" CACHE STRING "Checked build: address (ASan + UBSan) or thread (TSan)")
option(IDLETRAINER_FUZZ "Build the libFuzzer targets (clang only)" OFF)
# A plain variable, not a cache entry, so that a suite added here reaches
# build folders configured before.
set(IDLETRAINER_THREAD_TESTS
  "MainThreadQueueTest.*:ServiceThreads.*:AdFacade.*:ServicesGameTest.*:PlayerPrefsFaultTest.*:AudioTest.*:AudioManagerTest.*")

if(IDLETRAINER_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "IDLETRAINER_FUZZ needs clang: configure with CXX=clang++")
  endif()
  set(IDLETRAINER_SANITIZE address)
  # Coverage for the fuzzer everywhere; only the fuzz targets link its main.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

if(IDLETRAINER_SANITIZE STREQUAL "address")
  set(idletrainer_sanitizers -fsanitize=address,undefined -fno-sanitize-recover=all)
elseif(IDLETRAINER_SANITIZE STREQUAL "thread")
  set(idletrainer_sanitizers -fsanitize=thread)
elseif(NOT IDLETRAINER_SANITIZE STREQUAL "")
  message(FATAL_ERROR "IDLETRAINER_SANITIZE is 'address', 'thread' or empty, not '${IDLETRAINER_SANITIZE}'")
endif()
if(idletrainer_sanitizers)
  add_compile_options(${idletrainer_sanitizers} -fno-omit-frame-pointer -g)
  add_link_options(${idletrainer_sanitizers})
endif()

# The targets below need the game library and the test executable, which are
# defined later in CMakeLists.txt: they are added once it is read.
function(idletrainer_checked_targets)
  if(IDLETRAINER_FUZZ)
    add_custom_target(fuzz_all)
    file(GLOB fuzz_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*.cpp)
    foreach(source ${fuzz_sources})
      get_filename_component(stem ${source} NAME_WE)
      set(name fuzz_${stem})
      add_executable(${name} ${source})
      target_link_libraries(${name} PRIVATE game)
      target_link_options(${name} PRIVATE -fsanitize=fuzzer)
      add_dependencies(fuzz_all ${name})
    endforeach()
  endif()
  if(IDLETRAINER_SANITIZE STREQUAL "thread")
    add_test(NAME ThreadTests
      COMMAND idletrainer_tests --gtest_filter=${IDLETRAINER_THREAD_TESTS})
    set_tests_properties(ThreadTests PROPERTIES LABELS threads)
  endif()
endfunction()
cmake_language(DEFER CALL idletrainer_checked_targets)
