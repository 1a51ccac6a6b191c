# The writers of game files (databases, archives, shapes, fonts, texts,
# layouts, animations, sounds ...) as a library of their own that links no
# test framework, so that a tool can write the same files the tests write.
# The tests' support library links it; a tool includes this file and links
# rinksupportwriters.  A writer is a file named *writer.cpp, or one of the few
# others listed here (with the byte-file helpers two writers save through;
# animsynth draws the synthetic animation set; the road and window scripts
# drive the program's screens for the screenshot tool as for the tests, and
# the road input gives them a user's pointer and keys).
set(RINK_SUPPORT_DIR ${CMAKE_CURRENT_LIST_DIR})
file(GLOB RINK_WRITER_SOURCES CONFIGURE_DEPENDS ${RINK_SUPPORT_DIR}/*writer.cpp)
list(APPEND RINK_WRITER_SOURCES
  ${RINK_SUPPORT_DIR}/animsynth.cpp
  ${RINK_SUPPORT_DIR}/arenafixture.cpp
  ${RINK_SUPPORT_DIR}/demolayouts.cpp
  ${RINK_SUPPORT_DIR}/figurefixture.cpp
  ${RINK_SUPPORT_DIR}/filefixture.cpp
  ${RINK_SUPPORT_DIR}/markerfixture.cpp
  ${RINK_SUPPORT_DIR}/overlayart.cpp
  ${RINK_SUPPORT_DIR}/roadinput.cpp
  ${RINK_SUPPORT_DIR}/roadscript.cpp
  ${RINK_SUPPORT_DIR}/winscript.cpp
  ${RINK_SUPPORT_DIR}/stockdb.cpp
  ${RINK_SUPPORT_DIR}/xaencode.cpp)
if(NOT TARGET rinksupportwriters)
  add_library(rinksupportwriters STATIC ${RINK_WRITER_SOURCES})
  target_include_directories(rinksupportwriters PUBLIC ${RINK_SUPPORT_DIR})
  target_link_libraries(rinksupportwriters PUBLIC rinkgamecore)
endif()
