# One static library per module, built from every source in its folder, and one
# test program per file in its tests/ folder. Globbing keeps the module lists out
# of the way when several people add files side by side.
#
#   kita_module(<name> [LIBS <targets...>] [FORMS_LIBS <targets...>])
#
# Test files ending in _uitest.cpp get a QApplication (label "ui"), files ending in
# _servertest.cpp the label "server", _e2etest.cpp "e2e", all others "unit". Widget
# tests on the MariaDB server end in _server_uitest.cpp: a QApplication and "server".
function(kita_module name)
  cmake_parse_arguments(KM "" "" "LIBS;FORMS_LIBS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  add_library(kita_${name} STATIC ${_src})
  target_include_directories(kita_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(kita_${name} PUBLIC Qt6::Core ${KM_LIBS})
  target_compile_definitions(kita_${name} PUBLIC QT_NO_KEYWORDS)

  set(_libs kita_${name})
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/forms)
    file(GLOB _fsrc CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/forms/*.cpp
         ${CMAKE_CURRENT_SOURCE_DIR}/forms/*.h)
    if(_fsrc)
      add_library(kita_${name}_forms STATIC ${_fsrc})
      target_link_libraries(kita_${name}_forms PUBLIC kita_${name} Qt6::Widgets ${KM_FORMS_LIBS})
      list(APPEND _libs kita_${name}_forms)
    endif()
  endif()

  if(KITA_BUILD_TESTS AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    kita_tests(${name} ${CMAKE_CURRENT_SOURCE_DIR}/tests ${_libs})
  endif()
endfunction()

# kita_tests(<name> <dir> <libs...>): one test program per test file in <dir>; the
# files in <dir>/support/ are compiled into each of them.
function(kita_tests name dir)
  file(GLOB _tests CONFIGURE_DEPENDS ${dir}/*_test.cpp ${dir}/*_uitest.cpp ${dir}/*_servertest.cpp
       ${dir}/*_e2etest.cpp)
  file(GLOB _support CONFIGURE_DEPENDS ${dir}/support/*.cpp)
  foreach(_t ${_tests})
    get_filename_component(_base ${_t} NAME_WE)
    set(_exe ${name}_${_base})
    add_executable(${_exe} ${_t} ${_support})
    target_link_libraries(${_exe} PRIVATE ${ARGN} kita_testsupport GTest::gtest GTest::gmock)
    target_compile_definitions(${_exe} PRIVATE
      KITA_TEST_DATA="${dir}/data"
      KITA_BUILD_DIR="${PROJECT_BINARY_DIR}")
    if(_base MATCHES "_uitest$")
      target_link_libraries(${_exe} PRIVATE kita_testmain_gui)
      set(_label ui)
      if(_base MATCHES "_server_uitest$")
        set(_label server)
      endif()
    else()
      target_link_libraries(${_exe} PRIVATE kita_testmain)
      if(_base MATCHES "_servertest$")
        set(_label server)
      elseif(_base MATCHES "_e2etest$")
        set(_label e2e)
      else()
        set(_label unit)
      endif()
    endif()
    add_test(NAME ${_exe} COMMAND ${_exe})
    set_tests_properties(${_exe} PROPERTIES LABELS ${_label}
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8")
    if(_label STREQUAL "server")
      set_tests_properties(${_exe} PROPERTIES FIXTURES_REQUIRED mariadb)
    endif()
  endforeach()
endfunction()
