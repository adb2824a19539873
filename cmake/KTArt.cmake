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

# juce_add_binary_data regenerates only on configure: edited art must re-run it.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${KESTRIN_ART_FILES})

juce_add_binary_data(KestrinArt
    HEADER_NAME KTArt.h
    NAMESPACE KTArt
    SOURCES ${KESTRIN_ART_FILES})
set_target_properties(KestrinArt PROPERTIES POSITION_INDEPENDENT_CODE ON)
