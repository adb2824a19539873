# The face's resampling builds (plugin/face/FaceResampleBuilds.h): only the AVX2 build's
# translation unit is compiled for AVX2; the rest of the face stays baseline x86-64, and
# FaceResample.cpp picks the build at run time.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
    set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/plugin/face/FaceResampleAvx2.cpp PROPERTIES
        COMPILE_OPTIONS -mavx2)
endif()
