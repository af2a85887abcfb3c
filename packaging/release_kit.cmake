# Run by cpack after normalise_zip.cmake (CPACK_POST_BUILD_SCRIPTS), when the
# ZIP, the last release file, is made: the release kit for package managers
# beside it (packaging/release_kit.py), SHA256SUMS over the ZIP and the
# installer, and the winget manifests of the installer. The ZIP is still in
# cpack's work folder here; cpack then copies it, as it is, into the
# package folder (CPACK_PACKAGE_DIRECTORY: the build folder, or cpack -B),
# where the kit goes.
set(folder "${CPACK_PACKAGE_DIRECTORY}")
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(package MATCHES "[.]zip$")
    execute_process(
      COMMAND "${CPACK_QUILLARCH_PYTHON}"
              "${CPACK_QUILLARCH_SOURCE_DIR}/packaging/release_kit.py" make
              --folder "${folder}" --zip "${package}"
              --installer "${CPACK_QUILLARCH_INSTALLER}"
              --nsi "${CPACK_QUILLARCH_SOURCE_DIR}/packaging/installer.nsi"
              --license "${CPACK_QUILLARCH_SOURCE_DIR}/LICENSE"
              --version "${CPACK_QUILLARCH_VERSION}"
              --download-url "${CPACK_QUILLARCH_DOWNLOAD_URL}"
              "--help-link=${CPACK_QUILLARCH_HELP_LINK}"
              "--about-url=${CPACK_QUILLARCH_ABOUT_URL}"
      RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "Could not make the release kit in ${folder}")
    endif()
  endif()
endforeach()
