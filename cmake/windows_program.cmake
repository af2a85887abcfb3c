# The Windows program: 64-bit, windowed subsystem, statically linked so that
# only system DLLs are imported, and built for size.
enable_language(RC)

set(QUILLARCH_SIZE_FLAGS -Os -ffunction-sections -fdata-sections -fno-exceptions)
target_compile_options(quillarch_core PRIVATE ${QUILLARCH_SIZE_FLAGS})

add_executable(quillarch-url-handler WIN32
  src/app/main.cpp
  src/platform/win32_platform.cpp
  src/platform/win32_runtime.cpp
  resources/quillarch-url-handler.rc
)
target_compile_options(quillarch-url-handler PRIVATE ${QUILLARCH_SIZE_FLAGS})
target_link_libraries(quillarch-url-handler PRIVATE quillarch_core shell32 ole32)
target_link_options(quillarch-url-handler PRIVATE
  -static -static-libgcc -static-libstdc++ -Wl,--gc-sections -s)
set_target_properties(quillarch-url-handler PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
# The resource script embeds the manifest from the source tree.
set_source_files_properties(resources/quillarch-url-handler.rc PROPERTIES
  OBJECT_DEPENDS ${CMAKE_SOURCE_DIR}/resources/quillarch-url-handler.manifest)

# The doctor: a console program for help desks, built the same way.
target_compile_options(quillarch_doctor PRIVATE ${QUILLARCH_SIZE_FLAGS})
add_executable(quillarch-doctor
  src/doctor/doctor_main.cpp
  src/platform/win32_platform.cpp
  src/platform/win32_platform_doctor.cpp
  src/platform/win32_runtime.cpp
  resources/quillarch-doctor.rc
)
target_compile_options(quillarch-doctor PRIVATE ${QUILLARCH_SIZE_FLAGS})
target_link_libraries(quillarch-doctor PRIVATE quillarch_doctor shell32 ole32)
target_link_options(quillarch-doctor PRIVATE
  -static -static-libgcc -static-libstdc++ -Wl,--gc-sections -s)
set_target_properties(quillarch-doctor PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
set_source_files_properties(resources/quillarch-doctor.rc PROPERTIES
  OBJECT_DEPENDS ${CMAKE_SOURCE_DIR}/resources/quillarch-doctor.manifest)

# The Windows test tools, the end-to-end scenarios under Wine and the same
# handler reached through real browsers (ctest --preset windows).
enable_testing()
add_subdirectory(tests/windows)
add_subdirectory(tests/e2e)
add_subdirectory(tests/browser)
# The platform contract against the Win32 implementation, under Wine.
add_subdirectory(tests/contract)
