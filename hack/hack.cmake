# wubrix-hack: the band alone, for saver hosts that give it a window.
find_package(X11 REQUIRED)
add_executable(wubrix-hack
  hack/hack_main.cpp hack/choose_window.cpp hack/x11_host.cpp)
target_link_libraries(wubrix-hack PRIVATE saver X11::X11)
set_target_properties(wubrix-hack PROPERTIES ENABLE_EXPORTS ON)
target_compile_definitions(wubrix-hack PRIVATE WUBRIX_VERSION="${PROJECT_VERSION}")
