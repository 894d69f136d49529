# Helpers shared by every CMakeLists of the project.

# A logic library: links Qt Core and Sql (and Gui where it draws), never Widgets.
# tavrix_check_logic_layering() verifies that at the end of configuration.
function(tavrix_logic_library name)
    add_library(${name} STATIC ${ARGN})
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    set_property(GLOBAL APPEND PROPERTY TAVRIX_LOGIC_TARGETS ${name})
endfunction()

# A window library: may link Widgets.
function(tavrix_ui_library name)
    add_library(${name} STATIC ${ARGN})
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
endfunction()

function(_tavrix_collect_links target out_var)
    set(seen ${${out_var}})
    get_target_property(type ${target} TYPE)
    set(props INTERFACE_LINK_LIBRARIES)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
        list(APPEND props LINK_LIBRARIES)
    endif()
    foreach(prop IN LISTS props)
        get_target_property(links ${target} ${prop})
        if(NOT links)
            continue()
        endif()
        foreach(link IN LISTS links)
            string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
            if(link IN_LIST seen)
                continue()
            endif()
            list(APPEND seen ${link})
            if(TARGET ${link})
                _tavrix_collect_links(${link} seen)
            endif()
        endforeach()
    endforeach()
    set(${out_var} ${seen} PARENT_SCOPE)
endfunction()

function(tavrix_check_logic_layering)
    get_property(targets GLOBAL PROPERTY TAVRIX_LOGIC_TARGETS)
    foreach(target IN LISTS targets)
        set(links "")
        _tavrix_collect_links(${target} links)
        foreach(forbidden Qt6::Widgets Qt::Widgets Qt6::PrintSupport Qt::PrintSupport)
            if(forbidden IN_LIST links)
                message(FATAL_ERROR "Logic library ${target} must not link ${forbidden}: "
                                    "move the window code to src/ui.")
            endif()
        endforeach()
    endforeach()
endfunction()

# A QtTest executable registered with CTest.
#   tavrix_add_test(NAME tst_x SOURCES ... LIBS ... [ENGINES])
# With ENGINES the test runs twice, once per database engine (sqlite, postgresql);
# the engine reaches the test through TAVRIX_TEST_ENGINE.
function(tavrix_add_test)
    cmake_parse_arguments(T "ENGINES;GUI" "NAME" "SOURCES;LIBS" ${ARGN})
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE Qt6::Test tavrix_testsupport ${T_LIBS})
    set(env "QT_QPA_PLATFORM=offscreen")
    if(T_ENGINES)
        foreach(engine sqlite postgresql)
            add_test(NAME ${T_NAME}.${engine} COMMAND ${T_NAME})
            set_tests_properties(${T_NAME}.${engine} PROPERTIES
                ENVIRONMENT "${env};TAVRIX_TEST_ENGINE=${engine}" LABELS "${engine}" TIMEOUT 900)
        endforeach()
    else()
        add_test(NAME ${T_NAME} COMMAND ${T_NAME})
        set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 600)
    endif()
endfunction()

# Every library of the given kind that exists in this build (for the programs).
function(tavrix_existing_targets out_var)
    set(found "")
    foreach(t IN LISTS ARGN)
        if(TARGET ${t})
            list(APPEND found ${t})
        endif()
    endforeach()
    set(${out_var} ${found} PARENT_SCOPE)
endfunction()

set(TAVRIX_LOGIC_LIBRARIES tavrix_core tavrix_catalogue tavrix_trading tavrix_accounts
    tavrix_print tavrix_reports tavrix_maintenance tavrix_maintenance_reports tavrix_restaurant tavrix_manufacturing
    tavrix_pricing tavrix_demo tavrix_safety)
set(TAVRIX_UI_LIBRARIES tavrix_ui_widgets tavrix_ui_core tavrix_ui_catalogue tavrix_ui_trading
    tavrix_ui_accounts tavrix_ui_print tavrix_ui_reports tavrix_ui_maintenance
    tavrix_ui_restaurant tavrix_ui_manufacturing tavrix_ui_pricing tavrix_ui_safety tavrix_ui_main)
