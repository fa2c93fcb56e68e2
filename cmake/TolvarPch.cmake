# Precompiled headers: the Qt and GoogleTest headers are most of what every
# translation unit parses. Three are built once per build tree and shared;
# a target that uses one compiles with the same flags as its donor (GCC
# ignores a header built with other macros, with a warning).
#   tolvar_pch_core     Qt Core and the standard library, for data/, net/, audio/, the tools
#   tolvar_pch_widgets  and Qt Gui and Widgets, for render/, game/, editors/, shell/, app/
#   tolvar_pch_test     and Qt Test, Qt Network and GoogleTest, for every test target
set(TOLVAR_PCH_CORE_HEADERS
  <algorithm> <array> <cstdint> <functional> <memory> <optional> <vector>
  <QByteArray> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QObject> <QString> <QStringList>
  <QTimer>)
set(TOLVAR_PCH_WIDGETS_HEADERS ${TOLVAR_PCH_CORE_HEADERS}
  <QApplication> <QComboBox> <QDialog> <QImage> <QKeyEvent> <QLabel> <QLineEdit> <QListWidget>
  <QMouseEvent> <QPainter> <QPushButton> <QScrollBar> <QTextEdit> <QWidget>)
set(TOLVAR_PCH_TEST_HEADERS ${TOLVAR_PCH_WIDGETS_HEADERS}
  <QTcpServer> <QTcpSocket> <QTemporaryDir> <QTest> <gtest/gtest.h>)

# Qt Test defines the target's own folders on its command line; nothing here
# uses them (QFINDTESTDATA), and one value for all keeps the header shared.
set(TOLVAR_TEST_COMPILE_OPTIONS -UQT_TESTCASE_BUILDDIR -UQT_TESTCASE_SOURCEDIR)
# Test code itself is compiled without optimisation: it is a fifth of the
# work, and the code under test keeps the build's own flags.
if(NOT TOLVAR_SANITIZE)
  list(APPEND TOLVAR_TEST_COMPILE_OPTIONS -O0)
endif()
set(TOLVAR_TEST_QT_LIBS Qt6::Widgets Qt6::Network Qt6::Test)

function(tolvar_pch_donor name)
  cmake_parse_arguments(D "" "" "HEADERS;LIBS;OPTIONS;DEFINITIONS" ${ARGN})
  set(source ${CMAKE_BINARY_DIR}/pch/${name}.cpp)
  if(NOT EXISTS ${source})
    file(WRITE ${source} "// The translation unit the shared precompiled header is built for.\n")
  endif()
  add_library(${name} OBJECT ${source})
  target_link_libraries(${name} PRIVATE ${D_LIBS})
  target_compile_options(${name} PRIVATE ${D_OPTIONS})
  target_compile_definitions(${name} PRIVATE ${D_DEFINITIONS})
  set_target_properties(${name} PROPERTIES AUTOMOC OFF)
  target_precompile_headers(${name} PRIVATE ${D_HEADERS})
endfunction()

if(NOT CMAKE_DISABLE_PRECOMPILE_HEADERS)
  tolvar_pch_donor(tolvar_pch_core HEADERS ${TOLVAR_PCH_CORE_HEADERS} LIBS Qt6::Core)
  tolvar_pch_donor(tolvar_pch_widgets HEADERS ${TOLVAR_PCH_WIDGETS_HEADERS} LIBS Qt6::Widgets)
  tolvar_pch_donor(tolvar_pch_test HEADERS ${TOLVAR_PCH_TEST_HEADERS}
    LIBS ${TOLVAR_TEST_QT_LIBS} GTest::gtest OPTIONS ${TOLVAR_TEST_COMPILE_OPTIONS})
endif()

# The moc file of a target whose headers declare no QObject is empty, and
# loading the shared header would be all its work (GCC: 1 to 2.5 s). The
# headers are those moc scans: the listed ones and each source's namesake.
# One missed here only compiles the moc file without the shared header.
function(tolvar_skip_pch_for_empty_moc target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  foreach(source IN LISTS sources)
    get_filename_component(header ${source} ABSOLUTE BASE_DIR ${source_dir})
    string(REGEX REPLACE "\\.cpp$" ".h" header ${header})
    if(header MATCHES "\\.h$" AND EXISTS ${header})
      file(STRINGS ${header} qobjects REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE")
      if(qobjects)
        return()
      endif()
    endif()
  endforeach()
  get_target_property(binary_dir ${target} BINARY_DIR)
  set_source_files_properties(${binary_dir}/${target}_autogen/mocs_compilation.cpp
    TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# tolvar_use_pch(DONOR TARGETS...): the targets share the donor's header.
function(tolvar_use_pch donor)
  if(CMAKE_DISABLE_PRECOMPILE_HEADERS)
    return()
  endif()
  foreach(target IN LISTS ARGN)
    if(TARGET ${target})
      target_precompile_headers(${target} REUSE_FROM ${donor})
      tolvar_skip_pch_for_empty_moc(${target})
    endif()
  endforeach()
endfunction()

# A target of test code (a test binary or a test support library): the
# shared test header, the flags it was built with, and the Qt libraries
# whose definitions it saw.
function(tolvar_test_target target)
  target_link_libraries(${target} PRIVATE ${TOLVAR_TEST_QT_LIBS} GTest::gtest)
  target_compile_options(${target} PRIVATE ${TOLVAR_TEST_COMPILE_OPTIONS})
  tolvar_use_pch(tolvar_pch_test ${target})
  if(TOLVAR_TEST_UNITY)
    # Included into one another, test files that derive a test from a fixture
    # in their anonymous namespace read to GCC like headers doing so.
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON)
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
endfunction()
