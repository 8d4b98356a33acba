# Installs a text file compressed, as manual pages and the package changelog
# are shipped: gzip -9n, so that the same file always gives the same bytes.
find_program(TARVIK_GZIP gzip REQUIRED)

# tarvik_install_gzipped(FILE DESTINATION [RENAME NAME]): FILE absolute or
# relative to the current source directory; NAME (default: FILE's own name)
# gets ".gz" added.
function(tarvik_install_gzipped file destination)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "RENAME" "")
    cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" OUTPUT_VARIABLE source)
    cmake_path(GET source FILENAME name)
    if(arg_RENAME)
        set(name "${arg_RENAME}")
    endif()
    set(copy "${CMAKE_CURRENT_BINARY_DIR}/gzipped/${name}")
    add_custom_command(
        OUTPUT "${copy}.gz"
        COMMAND ${CMAKE_COMMAND} -E copy "${source}" "${copy}"
        COMMAND "${TARVIK_GZIP}" -9nf "${copy}"
        DEPENDS "${source}"
        COMMENT "Compressing ${name}"
        VERBATIM)
    file(RELATIVE_PATH folder "${PROJECT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
    string(MAKE_C_IDENTIFIER "gzip_${folder}_${name}" target)
    add_custom_target(${target} ALL DEPENDS "${copy}.gz")
    install(FILES "${copy}.gz" DESTINATION "${destination}")
endfunction()
