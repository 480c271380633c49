# cpack_checks.cmake: read by cpack as it makes each package, before it makes it.
# Without dpkg-shlibdeps, CPack's DEB generator writes a package with no Depends line, which
# installs on another machine and cannot start there: better no package than that one.
if(CPACK_GENERATOR STREQUAL "DEB")
  find_program(QV_DPKG_SHLIBDEPS dpkg-shlibdeps NO_DEFAULT_PATH PATHS ENV PATH)   # as the DEB generator runs it
  if(NOT QV_DPKG_SHLIBDEPS)
    message(FATAL_ERROR "dpkg-shlibdeps (Debian's dpkg-dev) is missing: the package would depend on "
                        "nothing. Install it (apt-get install dpkg-dev) and make the package again.")
  endif()
endif()
