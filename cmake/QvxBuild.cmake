# Helpers shared by every folder's CMakeLists.txt.

# qvx_sources(<var> <folder>): the .cpp files of one folder (not its sub-folders). Folders
# take every source they hold, so adding a unit needs no edit here.
function(qvx_sources var folder)
    file(GLOB found CONFIGURE_DEPENDS ${folder}/*.cpp)
    set(${var} ${found} PARENT_SCOPE)
endfunction()

# qvx_folder_sources(<var> <folder> <target> EXTRA ...): the folder's sources and the extra ones;
# a folder whose units have not been written yet gets an empty stub, so its target still links.
function(qvx_folder_sources var folder target)
    cmake_parse_arguments(ARG "" "" "EXTRA" ${ARGN})
    qvx_sources(srcs ${folder})
    list(APPEND srcs ${ARG_EXTRA})
    if(NOT srcs)
        set(stub ${CMAKE_CURRENT_BINARY_DIR}/${target}_empty.cpp)
        if(NOT EXISTS ${stub})
            file(WRITE ${stub} "// no units yet\n")
        endif()
        set(srcs ${stub})
    endif()
    set(${var} ${srcs} PARENT_SCOPE)
endfunction()

# qvx_static_library(<name> [FOLDER dir] [QT] [LINKS ...]): a static unit library from the
# sources of one folder. QT turns on moc and links Qt Widgets.
function(qvx_static_library name)
    cmake_parse_arguments(ARG "QT" "FOLDER" "LINKS;SOURCES" ${ARGN})
    if(NOT ARG_FOLDER)
        set(ARG_FOLDER ${CMAKE_CURRENT_SOURCE_DIR})
    endif()
    qvx_folder_sources(srcs ${ARG_FOLDER} ${name} EXTRA ${ARG_SOURCES})
    file(GLOB headers CONFIGURE_DEPENDS ${ARG_FOLDER}/*.h)
    add_library(${name} STATIC ${srcs} ${headers})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    if(ARG_QT)
        set_target_properties(${name} PROPERTIES AUTOMOC ON AUTOUIC OFF AUTORCC ON)
        target_link_libraries(${name} PUBLIC Qt6::Widgets)
        qvx_reuse_pch(${name} qt)
    else()
        qvx_reuse_std_pch(${name})
    endif()
    if(ARG_LINKS)
        target_link_libraries(${name} PUBLIC ${ARG_LINKS})
    endif()
endfunction()

# qvx_core_library(<name> FOLDERS ... [HEADERS ...] LINKS ...): a library's core gathered from
# several sub-folders. Its symbols are hidden, so each deliverable that links it keeps its own
# state and exports only its own functions.
function(qvx_core_library name)
    cmake_parse_arguments(ARG "" "" "FOLDERS;HEADERS;LINKS" ${ARGN})
    set(sources)
    set(headers ${ARG_HEADERS})
    foreach(folder IN LISTS ARG_FOLDERS)
        qvx_sources(found ${CMAKE_CURRENT_SOURCE_DIR}/${folder})
        file(GLOB found_headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.h)
        list(APPEND sources ${found})
        list(APPEND headers ${found_headers})
    endforeach()
    add_library(${name} STATIC ${sources} ${headers})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_LINKS})
    set_target_properties(${name} PROPERTIES
        CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    qvx_reuse_std_pch(${name})
endfunction()

# qvx_dll(<target> <file name> LINKS ...): a deliverable shared library, staged in dll/ under
# the file name its callers load ("qvxwatch.dll" is an ELF object; dlopen takes any name).
function(qvx_dll target filename)
    cmake_parse_arguments(ARG "" "FOLDER" "LINKS;SOURCES" ${ARGN})
    if(NOT ARG_FOLDER)
        set(ARG_FOLDER ${CMAKE_CURRENT_SOURCE_DIR})
    endif()
    qvx_folder_sources(srcs ${ARG_FOLDER} ${target} EXTRA ${ARG_SOURCES})
    add_library(${target} SHARED ${srcs})
    get_filename_component(stem ${filename} NAME_WLE)
    get_filename_component(ext ${filename} LAST_EXT)
    set_target_properties(${target} PROPERTIES
        PREFIX "" OUTPUT_NAME ${stem} SUFFIX ${ext}
        LIBRARY_OUTPUT_DIRECTORY ${QVX_STAGE_DLL_DIR}
        CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
    qvx_reuse_std_pch(${target})
    # Only the exports leave the library: units linked from static libraries stay private, so
    # two libraries in one host keep their own state.
    target_link_options(${target} PRIVATE -Wl,--no-undefined -Wl,--exclude-libs,ALL)
    if(ARG_LINKS)
        target_link_libraries(${target} PRIVATE ${ARG_LINKS})
    endif()
endfunction()

# qvx_program(<target> SOURCES ... LINKS ...): a deliverable program, staged at the top of the
# run tree.
function(qvx_program target)
    cmake_parse_arguments(ARG "QT" "" "LINKS;SOURCES" ${ARGN})
    add_executable(${target} ${ARG_SOURCES})
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QVX_STAGE_DIR})
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
    if(ARG_QT)
        set_target_properties(${target} PROPERTIES AUTOMOC ON)
    endif()
    if(ARG_LINKS)
        target_link_libraries(${target} PRIVATE ${ARG_LINKS})
    endif()
endfunction()

# qvx_test_source_dir(<target>): the program's own source folder (QVX_TEST_SOURCE_DIR of
# tests/support/buildpaths.h) in a generated unit of its own, the one unit of the program that
# holds an absolute path.
function(qvx_test_source_dir target)
    set(unit ${CMAKE_CURRENT_BINARY_DIR}/${target}_sourcedir.cpp)
    file(CONFIGURE OUTPUT ${unit} CONTENT "namespace qvx::buildpaths {
extern const char *const testSourceDir;
const char *const testSourceDir = \"${CMAKE_CURRENT_SOURCE_DIR}\";
}
")
    target_sources(${target} PRIVATE ${unit})
endfunction()

# qvx_add_test(<name> LINKS ... [QT] [RESOURCE_LOCK <lock>]): one test program per folder under
# tests/, made of that folder's *_test.cpp (and other .cpp) files, with every case registered in
# CTest; cases of programs with the same RESOURCE_LOCK never run at once. The test
# main (tests/support) gives each process a fresh scratch HOME, XDG_CONFIG_HOME, XDG_CACHE_HOME,
# XDG_DATA_HOME, TMPDIR and QVX_REGISTRY.
function(qvx_add_test name)
    cmake_parse_arguments(ARG "QT" "RESOURCE_LOCK" "LINKS;SOURCES" ${ARGN})
    qvx_sources(srcs ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND srcs ${ARG_SOURCES})
    add_executable(${name} ${srcs})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    if(ARG_QT)
        set_target_properties(${name} PROPERTIES AUTOMOC ON)
        target_link_libraries(${name} PRIVATE qvx_test_support_qt)
        qvx_reuse_pch(${name} test_qt)
    else()
        qvx_reuse_pch(${name} test)
    endif()
    target_link_libraries(${name} PRIVATE qvx_test_support GTest::gmock ${ARG_LINKS})
    qvx_test_source_dir(${name})
    # Tests that write files beside the host program share a lock.
    set(lock)
    if(ARG_RESOURCE_LOCK)
        set(lock RESOURCE_LOCK ${ARG_RESOURCE_LOCK})
    endif()
    gtest_discover_tests(${name}
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120 ${lock}
        DISCOVERY_TIMEOUT 60)
endfunction()

# qvx_reuse_pch(<target> <kind>): the target's units start from the precompiled headers of
# qvx_pch_<kind> (the standard, GoogleTest and Qt headers most units of that kind include),
# compiled once for every target of the kind.
function(qvx_reuse_pch target kind)
    if(QVX_PCH)
        target_precompile_headers(${target} REUSE_FROM qvx_pch_${kind})
        # The test headers were made with GoogleTest's (and Qt's) definitions; a unit must
        # have them too, or the header does not fit it.
        if(kind STREQUAL "test")
            target_link_libraries(${target} PRIVATE GTest::gtest GTest::gmock)
        elseif(kind STREQUAL "test_qt")
            target_link_libraries(${target} PRIVATE GTest::gtest GTest::gmock Qt6::Widgets Qt6::Test)
        endif()
        # Out of a precompiled header, g++ 12 reports its own false array-bounds and overflow
        # alarms about std::string copies inlined from the standard headers.
        target_compile_options(${target} PRIVATE -Wno-array-bounds
            $<$<CXX_COMPILER_ID:GNU>:-Wno-stringop-overflow>)
    endif()
endfunction()

# qvx_reuse_std_pch(<target>): the standard headers precompiled with the target's own symbol
# visibility, chosen once its folder has set the target's properties (a folder may hide a
# library's symbols after making it); clang refuses a header made with another visibility.
function(qvx_reuse_std_pch target)
    cmake_language(EVAL CODE "cmake_language(DEFER CALL qvx_pick_std_pch [[${target}]])")
endfunction()

function(qvx_pick_std_pch target)
    get_target_property(visibility ${target} CXX_VISIBILITY_PRESET)
    get_target_property(inlines ${target} VISIBILITY_INLINES_HIDDEN)
    if(visibility STREQUAL "hidden" AND inlines)
        qvx_reuse_pch(${target} std_hidden)
    elseif(NOT visibility AND NOT inlines)
        qvx_reuse_pch(${target} std)
    endif()
endfunction()
