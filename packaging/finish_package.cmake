# Run by CPack (CPACK_PRE_BUILD_SCRIPTS) on the files staged for the Debian
# package, before it is made: what only the package has.

# The programs are stripped already; .comment (the compiler's version) and
# .note serve nobody at run time. The build-id and property notes stay.
file(GLOB programs "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/bin/*")
foreach(program IN LISTS programs)
  execute_process(COMMAND "${CPACK_VELMORA_OBJCOPY}" --remove-section=.comment
                          --remove-section=.note "${program}"
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()

# Lintian's overrides for this package, where lintian looks for them.
# (Copied, not installed: DESTDIR still names the staging folder here.)
set(overrides "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/share/lintian/overrides")
file(MAKE_DIRECTORY "${overrides}")
file(COPY_FILE "${CPACK_VELMORA_LINTIAN_OVERRIDES}" "${overrides}/velmora")

# The modes the package holds are set here, never taken from the umask of
# the build or of cpack (the folders CPack and the steps above make follow
# it): folders and programs 0755, every other file 0644.
file(GLOB_RECURSE staged LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(path IN LISTS staged)
  list(FIND programs "${path}" program)
  if(IS_DIRECTORY "${path}" OR program GREATER -1)
    file(CHMOD "${path}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                     WORLD_READ WORLD_EXECUTE)
  else()
    file(CHMOD "${path}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endif()
endforeach()
