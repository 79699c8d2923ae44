# Installation and packaging for the system built for; the tests that check
# what a user gets are in tests/CMakeLists.txt.
if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/windows_package.cmake)
else()
  include(${CMAKE_CURRENT_LIST_DIR}/debian_package.cmake)
endif()
