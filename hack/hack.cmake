# wubrix-hack: the band alone, for saver hosts that give it a window.
find_package(X11 REQUIRED)
# Its command line is a library of its own, for its tests.
add_library(hack_options STATIC hack/hack_options.cpp)
target_link_libraries(hack_options PUBLIC saver X11::X11)
add_executable(wubrix-hack
  hack/hack_main.cpp hack/x11_host.cpp hack/frame_rate.cpp)
target_link_libraries(wubrix-hack PRIVATE hack_options saver platform_x11)
set_target_properties(wubrix-hack PROPERTIES ENABLE_EXPORTS ON)
target_compile_definitions(wubrix-hack PRIVATE WUBRIX_VERSION="${PROJECT_VERSION}")
