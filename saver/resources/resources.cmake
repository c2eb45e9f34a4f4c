# The resource script compiled by GNU windres into a .res at build time, and
# that .res embedded into the programs as the module's resources.
find_program(WINDRES NAMES x86_64-w64-mingw32-windres windres REQUIRED)

set(RES_FILE ${CMAKE_BINARY_DIR}/wubrix.res)
add_custom_command(
  OUTPUT ${RES_FILE}
  COMMAND ${WINDRES} --preprocessor=cpp --preprocessor-arg=-P
          -I ${ART_DIR} -I ${CMAKE_CURRENT_LIST_DIR}
          -O res -o ${RES_FILE} ${CMAKE_CURRENT_LIST_DIR}/wubrix.rc
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/wubrix.rc ${CMAKE_CURRENT_LIST_DIR}/ids.h
          ${CMAKE_CURRENT_LIST_DIR}/rcdefs.h ${ART_FILES} art
  COMMENT "Compiling the resource script")

set(RES_SOURCE ${CMAKE_BINARY_DIR}/wubrix_res.cpp)
add_custom_command(
  OUTPUT ${RES_SOURCE}
  COMMAND embed ${RES_FILE} ${RES_SOURCE} wubrix_res
  DEPENDS ${RES_FILE} embed)
add_library(wubrix_resources STATIC ${RES_SOURCE})

# The help file, next to the program (where WinHelp looks first) and, when
# installed, in share/wubrix/ beside the program's bin/.
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/control.hlp
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_LIST_DIR}/control.hlp
          ${CMAKE_BINARY_DIR}/control.hlp
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/control.hlp
  COMMENT "Copying the help file")
add_custom_target(help_file ALL DEPENDS ${CMAKE_BINARY_DIR}/control.hlp)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/control.hlp DESTINATION share/wubrix)
