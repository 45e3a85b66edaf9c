# The modules in dependency order: each may use only those before it. The program's
# top layer comes last. A folder joins the build once it has a CMakeLists.txt.
set(KITA_MODULES
    util app data io ui reports users kitayear children sepa fees funding contracts occupancy staff
    analysis exports correspondence portals imports admin program)

# kita_module_libraries(<var>): every module library that exists, lowest first.
function(kita_module_libraries var)
  set(_libs)
  foreach(_m ${KITA_MODULES})
    foreach(_t kita_${_m} kita_${_m}_forms)
      if(TARGET ${_t})
        list(APPEND _libs ${_t})
      endif()
    endforeach()
  endforeach()
  set(${var} ${_libs} PARENT_SCOPE)
endfunction()

# Precompiled headers of the libraries: the standard library and Qt, never our own headers,
# which change too often. The lowest logic library and the form framework's library build
# them, all others reuse them (so macros that these headers test must be the same in every
# library). Called once all modules exist, since a library reuses only from one it builds on.
set(KITA_PCH_LOGIC <algorithm> <functional> <memory> <vector> <QByteArray> <QDate> <QDateTime> <QDir>
    <QFile> <QFileInfo> <QHash> <QList> <QMap> <QRegularExpression> <QSet> <QString> <QStringList>
    <QVariant>)
set(KITA_PCH_FORMS ${KITA_PCH_LOGIC} <QApplication> <QFrame> <QHBoxLayout> <QHeaderView> <QKeyEvent>
    <QLabel> <QLineEdit> <QMenu> <QPointer> <QPushButton> <QTableView> <QTreeWidget> <QVBoxLayout>
    <QWidget>)
function(kita_module_precompiled_headers)
  target_precompile_headers(kita_util PRIVATE ${KITA_PCH_LOGIC})
  if(TARGET kita_ui_forms)
    target_precompile_headers(kita_ui_forms PRIVATE ${KITA_PCH_FORMS})
  endif()
  foreach(_m ${KITA_MODULES})
    if(TARGET kita_${_m} AND NOT _m STREQUAL "util")
      target_precompile_headers(kita_${_m} REUSE_FROM kita_util)
    endif()
    if(TARGET kita_${_m}_forms AND NOT _m STREQUAL "ui")
      target_precompile_headers(kita_${_m}_forms REUSE_FROM kita_ui_forms)
    endif()
  endforeach()
endfunction()

# kita_qt_codegen(<target> <sources...>): moc only for targets with a class that needs it,
# rcc only for targets with a resource file. The sources are scanned when CMake runs.
function(kita_qt_codegen target)
  set(_moc OFF)
  set(_rcc OFF)
  foreach(_f ${ARGN})
    if(_f MATCHES "\\.qrc$")
      set(_rcc ON)
    elseif(NOT _moc)
      file(STRINGS ${_f} _hits REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE" LIMIT_COUNT 1)
      if(_hits)
        set(_moc ON)
      endif()
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES AUTOMOC ${_moc} AUTORCC ${_rcc})
endfunction()

# One static library per module, built from every source in its folder, and its tests.
# Globbing keeps the module lists out of the way when several people add files side by side.
#
#   kita_module(<name> [LIBS <targets...>] [FORMS_LIBS <targets...>])
function(kita_module name)
  cmake_parse_arguments(KM "" "" "LIBS;FORMS_LIBS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  add_library(kita_${name} STATIC ${_src})
  kita_qt_codegen(kita_${name} ${_src})
  target_include_directories(kita_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(kita_${name} PUBLIC Qt6::Core ${KM_LIBS})
  target_compile_definitions(kita_${name} PUBLIC QT_NO_KEYWORDS)

  set(_libs kita_${name})
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/forms)
    file(GLOB _fsrc CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/forms/*.cpp
         ${CMAKE_CURRENT_SOURCE_DIR}/forms/*.h ${CMAKE_CURRENT_SOURCE_DIR}/forms/*.qrc)
    if(_fsrc)
      add_library(kita_${name}_forms STATIC ${_fsrc})
      kita_qt_codegen(kita_${name}_forms ${_fsrc})
      target_link_libraries(kita_${name}_forms PUBLIC kita_${name} Qt6::Widgets ${KM_FORMS_LIBS})
      list(APPEND _libs kita_${name}_forms)
    endif()
  endif()

  if(KITA_BUILD_TESTS AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    kita_tests(${name} kita_${name} ${CMAKE_CURRENT_SOURCE_DIR}/tests ${_libs})
  endif()
endfunction()

# Compile tests of one rule: tests/compile/<SOURCE> of the module is built once per case, with
# <DEFINE> set to the case's number, as a target outside "all". The case named first must
# compile; every other one must fail with its own compiler error, given in ERRORS in the same
# order ("" for the first), so that a case refused for some other fault of the file fails.
#
#   kita_compile_cases(<module> <family> SOURCE <file> DEFINE <macro> CASES <names...>
#                      ERRORS <regexes...> [OPTIONS <compile options...>])
#
# Test n is <module>_<family>_<name n>; its target kita_<module>_<family>_<n>.
function(kita_compile_cases module family)
  cmake_parse_arguments(PARSE_ARGV 2 KC "" "SOURCE;DEFINE" "CASES;ERRORS;OPTIONS")
  list(LENGTH KC_CASES _count)
  list(LENGTH KC_ERRORS _errors)
  if(NOT _count EQUAL _errors)
    message(FATAL_ERROR "kita_compile_cases(${module} ${family}): ${_count} cases, ${_errors} errors")
  endif()
  math(EXPR _last "${_count} - 1")
  foreach(_case RANGE ${_last})
    list(GET KC_CASES ${_case} _name)
    list(GET KC_ERRORS ${_case} _error)
    set(_target kita_${module}_${family}_${_case})
    set(_test ${module}_${family}_${_name})
    add_library(${_target} OBJECT EXCLUDE_FROM_ALL tests/compile/${KC_SOURCE})
    target_link_libraries(${_target} PRIVATE kita_${module})
    target_compile_definitions(${_target} PRIVATE ${KC_DEFINE}=${_case})
    if(KC_OPTIONS)
      target_compile_options(${_target} PRIVATE ${KC_OPTIONS})
    endif()
    add_test(NAME ${_test} COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target ${_target})
    set_tests_properties(${_test} PROPERTIES LABELS unit RESOURCE_LOCK build-tree)
    if(_case GREATER 0)
      if(_error STREQUAL "")
        message(FATAL_ERROR "kita_compile_cases(${module} ${family}): case ${_name} names no error")
      endif()
      set_tests_properties(${_test} PROPERTIES PASS_REGULAR_EXPRESSION "${_error}")
    elseif(NOT _error STREQUAL "")
      message(FATAL_ERROR "kita_compile_cases(${module} ${family}): the first case must compile")
    endif()
  endforeach()
endfunction()

# kita_test_filter(<file> <shared-suites> <var>): the gtest filter that selects the tests
# of one file: whole suites, or single tests of a suite that other files share.
function(kita_test_filter file shared var)
  file(READ ${file} _text)
  set(_ws "[ \t\r\n]*")
  set(_id "[A-Za-z_][A-Za-z0-9_]*")
  string(REGEX MATCHALL "\n[ \t]*(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)${_ws}\\(${_ws}${_id}${_ws},${_ws}${_id}"
         _defs "${_text}")
  set(_patterns)
  foreach(_d ${_defs})
    string(REGEX REPLACE "[ \t\r\n]" "" _d "${_d}")
    string(REGEX MATCH "^([A-Z_]+)\\(([A-Za-z0-9_]+),([A-Za-z0-9_]+)$" _ok "${_d}")
    set(_kind ${CMAKE_MATCH_1})
    set(_suite ${CMAKE_MATCH_2})
    set(_sel "*")
    if(_suite IN_LIST shared)
      set(_sel ${CMAKE_MATCH_3})
    endif()
    if(_kind STREQUAL "TEST_P" AND _sel STREQUAL "*")
      list(APPEND _patterns "*/${_suite}.*")
    elseif(_kind STREQUAL "TEST_P")
      list(APPEND _patterns "*/${_suite}.${_sel}/*")
    elseif(_kind MATCHES "^TYPED_TEST")
      list(APPEND _patterns "${_suite}/*.${_sel}" "*/${_suite}/*.${_sel}")
    else()
      list(APPEND _patterns "${_suite}.${_sel}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES _patterns)
  set(${var} ${_patterns} PARENT_SCOPE)
endfunction()

# kita_test_suites(<file> <var>): the suite names a test file defines.
function(kita_test_suites file var)
  file(READ ${file} _text)
  string(REGEX MATCHALL
         "\n[ \t]*(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)[ \t\r\n]*\\([ \t\r\n]*[A-Za-z_][A-Za-z0-9_]*"
         _defs "${_text}")
  set(_suites)
  foreach(_d ${_defs})
    string(REGEX REPLACE ".*\\([ \t\r\n]*" "" _d "${_d}")
    list(APPEND _suites ${_d})
  endforeach()
  list(REMOVE_DUPLICATES _suites)
  set(${var} ${_suites} PARENT_SCOPE)
endfunction()

# kita_test_dated(<file> <var>): whether the test holds days, months or years of its own (a
# year in its text or in a test header it includes): such a test is labelled "dated", and CI
# runs it again under other dates, so that a tie to the machine's calendar shows.
function(kita_test_dated file var)
  file(READ ${file} _text)
  get_filename_component(_dir ${file} DIRECTORY)
  string(REGEX MATCHALL "#include \"[^\"]+\\.h\"" _includes "${_text}")
  foreach(_inc ${_includes})
    string(REGEX REPLACE "#include \"([^\"]+)\"" "\\1" _inc "${_inc}")
    foreach(_base ${_dir} ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
      if(EXISTS ${_base}/${_inc} AND (_inc MATCHES "tests/" OR _inc MATCHES "^support/"
                                      OR _base STREQUAL _dir))
        file(READ ${_base}/${_inc} _header)
        string(APPEND _text "${_header}")
        break()
      endif()
    endforeach()
  endforeach()
  if(_text MATCHES "(^|[^0-9A-Za-z])(19|20)[0-9][0-9]([^0-9]|$)")
    set(${var} ON PARENT_SCOPE)
  else()
    set(${var} OFF PARENT_SCOPE)
  endif()
endfunction()

# Every test is bounded, so that a hang fails it and the run goes on: CTest ends a test
# program after KITA_TEST_TIMEOUT seconds (all tests of one file), and the test mains fail a
# single test that runs longer than KITA_TEST_LIMIT seconds (300 unless set) by its name.
set(KITA_TEST_TIMEOUT 600 CACHE STRING "Seconds CTest gives a test before it ends it as hung")

# kita_test_timeout(<seconds> <tests...>): a longer bound for the tests that need it (the kill
# tables, which kill and restart programs case by case); <seconds> bounds a single test too.
function(kita_test_timeout seconds)
  foreach(_t ${ARGN})
    if(NOT TEST ${_t})
      message(FATAL_ERROR "kita_test_timeout: no test ${_t}")
    endif()
    set_property(TEST ${_t} PROPERTY TIMEOUT ${seconds})
    set_property(TEST ${_t} APPEND PROPERTY ENVIRONMENT "KITA_TEST_LIMIT=${seconds}")
  endforeach()
endfunction()

# kita_tests(<name> <stem> <dir> <libs...>): one test program <stem>_<label> per label for
# the test files in <dir>, with the files of <dir>/support/ compiled into each of them.
# A file picks its label by its name: _uitest.cpp "ui" (with a QApplication), _servertest.cpp
# "server", _e2etest.cpp "e2e", other _test.cpp "unit"; widget tests on the MariaDB server
# end in _server_uitest.cpp. The composed program run in the test's own process, with a
# QApplication, is _e2e_uitest.cpp ("e2e") or _e2e_server_uitest.cpp ("server"); both link
# the composition root. CTest runs each file's tests as one test named <name>_<file>, so
# that the files still run in parallel, and a last one runs whatever no file claimed.
function(kita_tests name stem dir)
  file(GLOB _files CONFIGURE_DEPENDS ${dir}/*_test.cpp ${dir}/*_uitest.cpp ${dir}/*_servertest.cpp
       ${dir}/*_e2etest.cpp)
  file(GLOB _support CONFIGURE_DEPENDS ${dir}/support/*.cpp ${dir}/support/*.h)
  # e2eui: the in-process program walks, a program of their own beside the e2e tests that
  # start the program as a process (their test main has no QApplication).
  foreach(_kind unit ui server e2e e2eui)
    set(_tests_${_kind})
  endforeach()
  foreach(_t ${_files})
    get_filename_component(_base ${_t} NAME_WE)
    if(_base MATCHES "_server_uitest$" OR _base MATCHES "_servertest$")
      list(APPEND _tests_server ${_t})
    elseif(_base MATCHES "_e2e_uitest$")
      list(APPEND _tests_e2eui ${_t})
    elseif(_base MATCHES "_uitest$")
      list(APPEND _tests_ui ${_t})
    elseif(_base MATCHES "_e2etest$")
      list(APPEND _tests_e2e ${_t})
    else()
      list(APPEND _tests_unit ${_t})
    endif()
  endforeach()

  foreach(_kind unit ui server e2e e2eui)
    if(NOT _tests_${_kind})
      continue()
    endif()
    set(_label ${_kind})
    if(_kind STREQUAL "e2eui")
      set(_label e2e)
    endif()
    set(_exe ${stem}_${_kind})
    add_executable(${_exe} ${_tests_${_kind}} ${_support})
    kita_qt_codegen(${_exe} ${_tests_${_kind}} ${_support})
    target_link_libraries(${_exe} PRIVATE ${ARGN} kita_testsupport GTest::gtest GTest::gmock)
    foreach(_t ${_tests_${_kind}})
      if(_t MATCHES "_e2e_(server_)?uitest\\.cpp$")
        # The composition root and every module below it (a name CMake resolves once the
        # program's folder has made the target).
        target_link_libraries(${_exe} PRIVATE kita_program_forms kita_program)
        break()
      endif()
    endforeach()
    target_compile_definitions(${_exe} PRIVATE
      KITA_TEST_DATA="${dir}/data"
      KITA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
      KITA_BUILD_DIR="${PROJECT_BINARY_DIR}")
    set(_gui OFF)
    foreach(_t ${_tests_${_kind}})
      if(_t MATCHES "_uitest\\.cpp$")
        set(_gui ON)
      endif()
    endforeach()
    if(_gui)
      target_link_libraries(${_exe} PRIVATE kita_testmain_gui Qt6::Widgets Qt6::Test)
      target_precompile_headers(${_exe} REUSE_FROM kita_testmain_gui)
    else()
      target_link_libraries(${_exe} PRIVATE kita_testmain)
      target_precompile_headers(${_exe} REUSE_FROM kita_testmain)
    endif()
    if(_kind STREQUAL "e2e")
      # The end-to-end tests start the program itself.
      add_dependencies(${_exe} kita)
    endif()

    # Suites that more than one file defines are selected test by test.
    set(_seen)
    set(_shared)
    foreach(_t ${_tests_${_kind}})
      kita_test_suites(${_t} _suites)
      foreach(_s ${_suites})
        if(_s IN_LIST _seen)
          list(APPEND _shared ${_s})
        endif()
      endforeach()
      list(APPEND _seen ${_suites})
    endforeach()

    set(_claimed)
    set(_names)
    set(_dated_names)
    set(_smtp_names)
    foreach(_t ${_tests_${_kind}})
      get_filename_component(_base ${_t} NAME_WE)
      kita_test_filter(${_t} "${_shared}" _patterns)
      if(NOT _patterns)
        continue()
      endif()
      list(JOIN _patterns ":" _filter)
      list(APPEND _claimed ${_patterns})
      add_test(NAME ${name}_${_base} COMMAND ${_exe} --gtest_filter=${_filter})
      list(APPEND _names ${name}_${_base})
      kita_test_dated(${_t} _dated)
      if(_dated)
        list(APPEND _dated_names ${name}_${_base})
      endif()
      # A file that reads the local SMTP server's messages needs that server running.
      file(STRINGS ${_t} _smtp REGEX "support/smtpsink\\.h")
      if(_smtp)
        list(APPEND _smtp_names ${name}_${_base})
      endif()
    endforeach()
    list(JOIN _claimed ":" _filter)
    add_test(NAME ${_exe}_unclaimed COMMAND ${_exe} --gtest_filter=-${_filter})
    list(APPEND _names ${_exe}_unclaimed)

    set_tests_properties(${_names} PROPERTIES LABELS ${_label} TIMEOUT ${KITA_TEST_TIMEOUT}
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8")
    if(_label STREQUAL "server")
      set_tests_properties(${_names} PROPERTIES FIXTURES_REQUIRED mariadb)
    endif()
    foreach(_n ${_smtp_names})
      set_property(TEST ${_n} APPEND PROPERTY FIXTURES_REQUIRED smtp)
    endforeach()
    foreach(_n ${_dated_names})
      set_property(TEST ${_n} APPEND PROPERTY LABELS dated)
    endforeach()
  endforeach()
endfunction()
