# The hardening of Debian's packages. A packager's flags from dpkg-buildflags
# come in the environment: CMake takes CFLAGS, CXXFLAGS and LDFLAGS itself,
# CPPFLAGS is added here. Without them the same defaults apply.
if(DEFINED ENV{CPPFLAGS})
  separate_arguments(packager_cppflags UNIX_COMMAND "$ENV{CPPFLAGS}")
  add_compile_options(${packager_cppflags})
elseif(NOT WUBRIX_SANITIZE AND NOT WUBRIX_FUZZ)
  # The checked string and memory functions need optimisation; under the
  # sanitizers those calls are checked already.
  add_compile_options($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-D_FORTIFY_SOURCE=2>)
endif()
if(NOT DEFINED ENV{CFLAGS} AND NOT DEFINED ENV{CXXFLAGS})
  add_compile_options(-fstack-protector-strong)
endif()
if(NOT DEFINED ENV{LDFLAGS})
  add_link_options(LINKER:-z,relro,-z,now)
endif()
