# Run by CPack (CPACK_POST_BUILD_SCRIPTS) on the Debian package it made:
# the three members of the package's ar archive (debian-binary and the
# control and data tarballs) get mode 0644, as dpkg-deb gives them. CPack
# takes their modes from the files it wrote, which follow the umask of
# whoever runs cpack, so that one commit would make different packages.
#
# An ar member's header is 60 bytes of text: the name (16), the time (12),
# the owner (6), the group (6), the mode in octal (8), the size (10) and a
# two-byte end; the member follows, padded to an even length. The mode is
# written in place (dd, from coreutils); no ar tool rewrites a mode alone.

set(member_mode "100644  ")
set(mode_file "${CPACK_TOPLEVEL_DIRECTORY}/ar-member-mode")
file(WRITE "${mode_file}" "${member_mode}")

foreach(package IN LISTS CPACK_PACKAGE_FILES)
  file(SIZE "${package}" package_size)
  set(header 8)  # after "!<arch>\n"
  while(header LESS package_size)
    file(READ "${package}" fields OFFSET ${header} LIMIT 60)
    string(SUBSTRING "${fields}" 40 8 mode)
    string(SUBSTRING "${fields}" 48 10 size)
    string(STRIP "${size}" size)
    if(NOT size MATCHES "^[0-9]+$")
      message(FATAL_ERROR "${package}: no ar member header at byte ${header}")
    endif()
    if(NOT mode STREQUAL member_mode)
      math(EXPR mode_at "${header} + 40")
      execute_process(COMMAND dd "of=${package}" bs=1 seek=${mode_at} conv=notrunc status=none
                      INPUT_FILE "${mode_file}" COMMAND_ERROR_IS_FATAL ANY)
    endif()
    math(EXPR header "${header} + 60 + ${size} + ${size} % 2")
  endwhile()
endforeach()
file(REMOVE "${mode_file}")
