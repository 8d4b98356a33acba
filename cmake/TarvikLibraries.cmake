# How the programs take their third-party libraries. tarvik-cli is started
# once per image by scripts, so what happens before main() counts: the
# libraries that only some commands need (expat, libcrypto, libzip,
# libdivsufsort) are opened on first use (core/lazy_library.h) by the file
# name the dynamic loader would have used, and libdeflate, whose CRC32 is a
# few functions, is linked in from its static archive where one is installed.
# The Debian package names the opened ones as dependencies itself
# (packaging/CMakeLists.txt): dpkg-shlibdeps cannot see them.

# tarvik_find_static_first(VAR NAME): the static archive libNAME.a where one
# is installed, else the shared library; fails when neither is.
function(tarvik_find_static_first var name)
    find_library(${var} NAMES lib${name}.a ${name} REQUIRED)
    if(${var} MATCHES "\\.a$")
        message(STATUS "lib${name}: linked in (${${var}})")
    else()
        message(STATUS "lib${name}: shared (${${var}}), no static archive installed")
    endif()
endfunction()

# tarvik_soname(VAR LIBRARY): the name the dynamic loader knows the shared
# library file LIBRARY by (its DT_SONAME), for opening it at run time.
function(tarvik_soname var library)
    execute_process(COMMAND "${CMAKE_OBJDUMP}" -p "${library}" OUTPUT_VARIABLE dump
                    RESULT_VARIABLE status ERROR_QUIET)
    if(NOT status EQUAL 0 OR NOT dump MATCHES "SONAME +([^\n ]+)")
        message(FATAL_ERROR "No SONAME found in ${library}")
    endif()
    set(${var} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()
