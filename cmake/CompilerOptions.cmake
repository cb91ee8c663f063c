# Results must be identical on every x86-64: no fused multiply-add contraction,
# no fast-math and no tuning for the build machine.
add_compile_options(-ffp-contract=off -fno-fast-math)
# The array loops are written for the vectoriser; GCC's default cost model at
# -O2 turns down every loop whose trip count it cannot prove, even where a
# vector body with a scalar tail is plainly cheaper. Results stay the same:
# without fast-math no loop is reassociated.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-fvect-cost-model=dynamic)
endif()
add_compile_options(-Wall -Wextra)
if(KOVA_WARNINGS_AS_ERRORS)
  add_compile_options(-Werror)
endif()

set(KOVA_SANITIZE "" CACHE STRING "Sanitizers to build with: address, thread or empty")
if(KOVA_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
elseif(KOVA_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT KOVA_SANITIZE STREQUAL "")
  message(FATAL_ERROR "Unknown KOVA_SANITIZE value '${KOVA_SANITIZE}'")
endif()

# Coverage feedback for the fuzzers in every module; the drivers add the
# libFuzzer runtime themselves.
if(KOVA_BUILD_FUZZERS)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
