# The Windows program: 64-bit, windowed subsystem, statically linked so that
# only system DLLs are imported, and built for size.
enable_language(RC)

set(QUILLARCH_SIZE_FLAGS -Os -ffunction-sections -fdata-sections -fno-exceptions
  -malign-data=abi)
# No IPA-SRA: it gives every file its own trimmed copy of the inline library
# functions it calls (std::string's), where the linker otherwise keeps one
# for the whole program.
list(APPEND QUILLARCH_SIZE_FLAGS -fno-ipa-sra)
# Reproducible programs: no source or build folder in them (__FILE__, debug
# names), so that two builds in different folders give the same bytes.
list(APPEND QUILLARCH_SIZE_FLAGS
  -ffile-prefix-map=${CMAKE_SOURCE_DIR}/=
  -ffile-prefix-map=${CMAKE_BINARY_DIR}/=)
# ... and no link time in the PE header (whose checksum covers it).
set(QUILLARCH_LINK_FLAGS
  -static -static-libgcc -static-libstdc++ -Wl,--gc-sections -s
  -Wl,--no-insert-timestamp)
target_compile_options(quillarch_core PRIVATE ${QUILLARCH_SIZE_FLAGS})

# The icon of both programs, drawn by a script of ours at build time.
set(QUILLARCH_ICON_DIR ${CMAKE_BINARY_DIR}/icon)
set(QUILLARCH_ICON ${QUILLARCH_ICON_DIR}/quillarch.ico)
add_custom_command(OUTPUT ${QUILLARCH_ICON}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QUILLARCH_ICON_DIR}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/resources/make_icon.py
          ${QUILLARCH_ICON}
  DEPENDS ${CMAKE_SOURCE_DIR}/resources/make_icon.py
  COMMENT "Drawing the icon" VERBATIM)
add_custom_target(quillarch_icon DEPENDS ${QUILLARCH_ICON})

# The version both programs' resources carry: the project's, as Windows
# writes a file version (four numbers).
set(QUILLARCH_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
set(QUILLARCH_FILE_VERSION "${PROJECT_VERSION}.0")
string(REPLACE "." "," QUILLARCH_FILE_VERSION_NUMBERS "${QUILLARCH_FILE_VERSION}")
file(CONFIGURE OUTPUT ${QUILLARCH_GENERATED_DIR}/quillarch_version.h @ONLY
  CONTENT [[// Made by CMake from the project's version.
#define QUILLARCH_FILE_VERSION_NUMBERS @QUILLARCH_FILE_VERSION_NUMBERS@
#define QUILLARCH_FILE_VERSION_TEXT "@QUILLARCH_FILE_VERSION@"
]])

# The Win32 platform: the handler's table, and the doctor's beside it.
set(QUILLARCH_WIN32_PLATFORM_SOURCES
  ${CMAKE_SOURCE_DIR}/src/platform/win32_platform.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/win32_appending.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/win32_files.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/win32_folders.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/win32_text.cpp)
set(QUILLARCH_WIN32_DOCTOR_PLATFORM_SOURCES
  ${CMAKE_SOURCE_DIR}/src/platform/win32_platform_doctor.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/win32_doctor_console.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/win32_doctor_files.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/win32_doctor_program.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/win32_doctor_registry.cpp)

add_executable(quillarch-url-handler WIN32
  src/app/main.cpp
  ${QUILLARCH_WIN32_PLATFORM_SOURCES}
  src/platform/win32_runtime.cpp
  resources/quillarch-url-handler.rc
)
target_compile_options(quillarch-url-handler PRIVATE ${QUILLARCH_SIZE_FLAGS})
target_link_libraries(quillarch-url-handler PRIVATE quillarch_core shell32 ole32)
target_link_options(quillarch-url-handler PRIVATE ${QUILLARCH_LINK_FLAGS})
# A linker map beside each program (the benchmark reads which run-time parts
# were linked from it); not part of a release.
option(QUILLARCH_LINK_MAP "Write a linker map beside each program" OFF)
if(QUILLARCH_LINK_MAP)
  target_link_options(quillarch-url-handler PRIVATE
    -Wl,-Map=${CMAKE_BINARY_DIR}/quillarch-url-handler.map)
endif()
set_target_properties(quillarch-url-handler PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
# The resource script embeds the manifest from the source tree and the icon
# from the build tree.
set_source_files_properties(resources/quillarch-url-handler.rc PROPERTIES
  OBJECT_DEPENDS
    "${CMAKE_SOURCE_DIR}/resources/quillarch-url-handler.manifest;${QUILLARCH_ICON};${QUILLARCH_GENERATED_DIR}/quillarch_version.h"
  INCLUDE_DIRECTORIES "${QUILLARCH_ICON_DIR};${QUILLARCH_GENERATED_DIR}")
add_dependencies(quillarch-url-handler quillarch_icon)

# The doctor: a console program for help desks, built the same way. It
# knows the handler built with it by the handler's image digest, taken from
# the linked (and, in a signed build, signed) handler, which signing does not
# change.
target_compile_options(quillarch_doctor PRIVATE ${QUILLARCH_SIZE_FLAGS})
# Its files, one concern each, are compiled as one unit here, so that the
# compiler inlines across them as within one file: the program stays as small
# as the code is split. Names inside their files' unnamed namespaces must
# therefore differ from file to file (a clash fails this build only).
set_target_properties(quillarch_doctor PROPERTIES
  UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
set(QUILLARCH_RELEASE_HANDLER ${QUILLARCH_GENERATED_DIR}/release_handler.cpp)
add_custom_command(OUTPUT ${QUILLARCH_RELEASE_HANDLER}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/cmake/release_handler.py
          $<TARGET_FILE:quillarch-url-handler> ${QUILLARCH_FILE_VERSION}
          ${QUILLARCH_RELEASE_HANDLER}
  DEPENDS quillarch-url-handler ${CMAKE_SOURCE_DIR}/cmake/release_handler.py
  COMMENT "Taking the handler's image digest for the doctor" VERBATIM)
add_executable(quillarch-doctor
  ${QUILLARCH_RELEASE_HANDLER}
  src/doctor/doctor_main.cpp
  ${QUILLARCH_WIN32_PLATFORM_SOURCES}
  ${QUILLARCH_WIN32_DOCTOR_PLATFORM_SOURCES}
  src/platform/win32_runtime.cpp
  resources/quillarch-doctor.rc
)
target_compile_options(quillarch-doctor PRIVATE ${QUILLARCH_SIZE_FLAGS})
target_link_libraries(quillarch-doctor PRIVATE quillarch_doctor shell32 ole32)
target_link_options(quillarch-doctor PRIVATE ${QUILLARCH_LINK_FLAGS})
if(QUILLARCH_LINK_MAP)
  target_link_options(quillarch-doctor PRIVATE
    -Wl,-Map=${CMAKE_BINARY_DIR}/quillarch-doctor.map)
endif()
set_target_properties(quillarch-doctor PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
set_source_files_properties(resources/quillarch-doctor.rc PROPERTIES
  OBJECT_DEPENDS
    "${CMAKE_SOURCE_DIR}/resources/quillarch-doctor.manifest;${QUILLARCH_ICON};${QUILLARCH_GENERATED_DIR}/quillarch_version.h"
  INCLUDE_DIRECTORIES "${QUILLARCH_ICON_DIR};${QUILLARCH_GENERATED_DIR}")
add_dependencies(quillarch-doctor quillarch_icon)

# Signing for a release (scripts/sign.sh), after the reproducible build and
# nothing else: on when QUILLARCH_SIGN_PKCS12 names a PKCS#12 file at
# configure time (kept in the cache, so that a re-run of CMake during a build
# keeps it). The programs are signed right after linking; the installer and
# its uninstaller by makensis (packaging/CMakeLists.txt). The password is
# read from QUILLARCH_SIGN_PASSWORD whenever a file is signed, and never
# written into the build folder.
set(QUILLARCH_SIGN_PKCS12 "" CACHE FILEPATH
  "PKCS#12 file to sign the programs and the installer with; empty: unsigned")
set(QUILLARCH_SIGN_TIMESTAMP_URL "" CACHE STRING
  "RFC 3161 time-stamping server for the signatures; empty: none")
if(DEFINED ENV{QUILLARCH_SIGN_PKCS12})
  set_property(CACHE QUILLARCH_SIGN_PKCS12 PROPERTY VALUE
    "$ENV{QUILLARCH_SIGN_PKCS12}")
endif()
if(DEFINED ENV{QUILLARCH_SIGN_TIMESTAMP_URL})
  set_property(CACHE QUILLARCH_SIGN_TIMESTAMP_URL PROPERTY VALUE
    "$ENV{QUILLARCH_SIGN_TIMESTAMP_URL}")
endif()
set(QUILLARCH_SIGN_FILE "")
if(QUILLARCH_SIGN_PKCS12)
  if(NOT IS_ABSOLUTE "${QUILLARCH_SIGN_PKCS12}")
    message(FATAL_ERROR "QUILLARCH_SIGN_PKCS12 must be a full path: ${QUILLARCH_SIGN_PKCS12}")
  endif()
  if(NOT EXISTS "${QUILLARCH_SIGN_PKCS12}")
    message(FATAL_ERROR "QUILLARCH_SIGN_PKCS12: no such file: ${QUILLARCH_SIGN_PKCS12}")
  endif()
  if(NOT DEFINED ENV{QUILLARCH_SIGN_PASSWORD})
    message(FATAL_ERROR "QUILLARCH_SIGN_PKCS12 is set but QUILLARCH_SIGN_PASSWORD "
      "is not: set it for configuring and for building")
  endif()
  find_program(QUILLARCH_OSSLSIGNCODE osslsigncode REQUIRED)
  message(STATUS "Signing the programs and the installer with ${QUILLARCH_SIGN_PKCS12}")
  # One command for both hooks: sign.sh with this build's certificate. A
  # file it could not sign is removed (as make's .DELETE_ON_ERROR does too,
  # but not every generator), so that no unsigned file is taken for a signed
  # one and the next build makes it again.
  set(QUILLARCH_SIGN_FILE ${CMAKE_BINARY_DIR}/sign-release-file.sh)
  string(REPLACE "'" "'\\''" quoted_pkcs12 "${QUILLARCH_SIGN_PKCS12}")
  string(REPLACE "'" "'\\''" quoted_url "${QUILLARCH_SIGN_TIMESTAMP_URL}")
  string(REPLACE "'" "'\\''" quoted_script "${CMAKE_SOURCE_DIR}/scripts/sign.sh")
  file(CONFIGURE OUTPUT ${QUILLARCH_SIGN_FILE} @ONLY CONTENT [[#!/usr/bin/env bash
# Made by CMake for this build folder: signs one release file in place.
export QUILLARCH_SIGN_PKCS12='@quoted_pkcs12@'
export QUILLARCH_SIGN_TIMESTAMP_URL='@quoted_url@'
bash '@quoted_script@' "$1" || { rm -f "$1"; exit 1; }
]])
  file(CHMOD ${QUILLARCH_SIGN_FILE} PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)
  foreach(program quillarch-url-handler quillarch-doctor)
    add_custom_command(TARGET ${program} POST_BUILD
      COMMAND ${QUILLARCH_SIGN_FILE} $<TARGET_FILE:${program}>
      COMMENT "Signing ${program}" VERBATIM)
  endforeach()
endif()

# The Windows test tools, the end-to-end scenarios under Wine and the same
# handler reached through real browsers (ctest --preset windows).
enable_testing()
add_subdirectory(tests/windows)
add_subdirectory(tests/e2e)
add_subdirectory(tests/browser)
# The platform contract against the Win32 implementation, under Wine.
add_subdirectory(tests/contract)
