# Run by cpack after it made the packages (CPACK_POST_BUILD_SCRIPTS): puts
# each ZIP's entries in a fixed order with fixed times (normalise_zip.py).
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(package MATCHES "[.]zip$")
    execute_process(
      COMMAND "${CPACK_QUILLARCH_PYTHON}"
              "${CPACK_QUILLARCH_SOURCE_DIR}/packaging/normalise_zip.py"
              "${package}" "${CPACK_QUILLARCH_EPOCH}"
      RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "Could not normalise ${package}")
    endif()
  endif()
endforeach()
