# KTArt: every file of the plug-in's art folder, then every file of the kit's art folder,
# each folder in byte order of file name. The order is the order of the generated index.
set(KESTRIN_ART_FILES "")
foreach(art_dir plugin/art common/art)
    file(GLOB dir_files RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}/${art_dir}" CONFIGURE_DEPENDS
         "${CMAKE_CURRENT_SOURCE_DIR}/${art_dir}/*.png" "${CMAKE_CURRENT_SOURCE_DIR}/${art_dir}/*.json")
    list(SORT dir_files COMPARE STRING CASE SENSITIVE)
    foreach(f IN LISTS dir_files)
        list(APPEND KESTRIN_ART_FILES "${CMAKE_CURRENT_SOURCE_DIR}/${art_dir}/${f}")
    endforeach()
endforeach()

# The index looks resources up by a 32-bit hash of the identifier alone (h = 31 h + c over
# its bytes as signed chars), and the kit reads base name and scale from the identifier:
# two files must never share either, which the generator itself does not check.
function(kestrin_resource_hash text out)
    string(HEX "${text}" hex)
    string(LENGTH "${hex}" hex_length)
    set(h 0)
    set(i 0)
    while(i LESS hex_length)
        string(SUBSTRING "${hex}" ${i} 2 byte)
        math(EXPR c "0x${byte}")
        if(c GREATER 127)
            math(EXPR c "${c} - 256")
        endif()
        math(EXPR h "(31 * ${h} + ${c}) & 0xFFFFFFFF")
        math(EXPR i "${i} + 2")
    endwhile()
    set(${out} ${h} PARENT_SCOPE)
endfunction()

set(seen_identifiers "")
set(seen_hashes "")
set(hash_rows "")
foreach(art_file IN LISTS KESTRIN_ART_FILES)
    get_filename_component(file_name "${art_file}" NAME)
    # The generator's identifier: full stops become underscores, "@" and the like go.
    string(REPLACE "." "_" identifier "${file_name}")
    string(REGEX REPLACE "[^A-Za-z0-9_]" "" identifier "${identifier}")
    kestrin_resource_hash("${identifier}" hash)
    if(identifier IN_LIST seen_identifiers)
        message(FATAL_ERROR "Art file ${file_name}: its resource identifier ${identifier} is taken by another file")
    endif()
    if(hash IN_LIST seen_hashes)
        message(FATAL_ERROR "Art file ${file_name}: the identifier ${identifier} has the same lookup hash as another file's")
    endif()
    list(APPEND seen_identifiers "${identifier}")
    list(APPEND seen_hashes "${hash}")
    string(APPEND hash_rows "    { \"${identifier}\", ${hash}u },\n")
endforeach()

# The hashes the refusal above went by, in index order, so the tests can hold them against
# the generated lookup. Rewritten only when they change, so a configure run rebuilds nothing.
set(KESTRIN_ART_HASHES_DIR "${CMAKE_CURRENT_BINARY_DIR}/art_hashes")
file(WRITE "${KESTRIN_ART_HASHES_DIR}/KTArtHashes.h.new"
     "#pragma once\n// Written by cmake/KTArt.cmake: each art identifier and its lookup hash.\n"
     "struct KTArtHash { const char* identifier; unsigned int hash; };\n"
     "inline constexpr KTArtHash ktArtHashes[] = {\n${hash_rows}};\n")
configure_file("${KESTRIN_ART_HASHES_DIR}/KTArtHashes.h.new" "${KESTRIN_ART_HASHES_DIR}/KTArtHashes.h" COPYONLY)

# juce_add_binary_data regenerates only on configure: edited art must re-run it.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${KESTRIN_ART_FILES})

juce_add_binary_data(KestrinArt
    HEADER_NAME KTArt.h
    NAMESPACE KTArt
    SOURCES ${KESTRIN_ART_FILES})
set_target_properties(KestrinArt PROPERTIES POSITION_INDEPENDENT_CODE ON)
