# The compilers the code is written for, checked at configure so that another
# one stops here with a clear message rather than deep in the build.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang)$")
  message(FATAL_ERROR "velta builds with g++ 12 or later or clang 14 or later; "
                      "the compiler is ${CMAKE_CXX_COMPILER_ID} ${CMAKE_CXX_COMPILER_VERSION} "
                      "(configure again with CXX=g++ or CXX=clang++)")
endif()

# What the code uses beyond standard C++20: 128-bit integers, the checked
# addition and the gnu:: attributes (an unknown attribute is only a warning,
# hence -Werror).
include(CheckCXXSourceCompiles)
set(CMAKE_REQUIRED_FLAGS "-std=c++20 -Werror")
check_cxx_source_compiles([=[
  [[gnu::noinline]] int Add(int a, int b) {
    int sum;
    return __builtin_add_overflow(a, b, &sum) ? 0 : sum;
  }
  [[gnu::flatten]] int main() {
    unsigned __int128 wide = static_cast<unsigned __int128>(Add(1, 2)) << 64;
    return static_cast<int>(wide >> 64) - 3;
  }
]=] VELTA_COMPILER_HAS_EXTENSIONS)
unset(CMAKE_REQUIRED_FLAGS)
if(NOT VELTA_COMPILER_HAS_EXTENSIONS)
  message(FATAL_ERROR "${CMAKE_CXX_COMPILER_ID} ${CMAKE_CXX_COMPILER_VERSION} lacks what velta "
                      "needs: unsigned __int128, __builtin_add_overflow and [[gnu::noinline]], "
                      "[[gnu::flatten]]; use g++ 12 or later or clang 14 or later")
endif()
