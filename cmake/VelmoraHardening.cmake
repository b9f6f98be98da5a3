# The hardening flags for the project's own targets (VELMORA_HARDENING):
# those Debian's hardening=+all gives (stack protector, _FORTIFY_SOURCE,
# RELRO with immediate binding, PIE), and stack clash and control-flow
# protection where the compiler has them. velmora_settings gives them to
# each target PRIVATE, so a project that adds this one gets none of them.
#
# A packager's flags (CMAKE_CXX_FLAGS and CMAKE_EXE_LINKER_FLAGS, from
# CXXFLAGS and LDFLAGS) come before a target's own options on the compile
# and link lines, so any flag of ours would override theirs: each kind of
# flag that the flags before ours already set is left to them.
#
# Sets VELMORA_HARDENING_COMPILE_OPTIONS, VELMORA_HARDENING_LINK_OPTIONS and
# VELMORA_HARDENING_PIE (whether targets are made position independent).

include(CheckCXXCompilerFlag)
include(CheckCXXSourceCompiles)
include(CheckLinkerFlag)
include(CheckPIESupported)

# velmora_hardening_flag(<list> COMPILE|LINK <flag> <given> <regex>):
# appends <flag> to <list> where the compiler or the linker takes it,
# unless <given>, the flags before ours, matches <regex>: they chose that
# kind themselves.
function(velmora_hardening_flag list kind flag given regex)
  if(given MATCHES "${regex}")
    return()
  endif()
  string(MAKE_C_IDENTIFIER "VELMORA_TAKES${flag}" takes)
  if(kind STREQUAL "LINK")
    check_linker_flag(CXX ${flag} ${takes})
  else()
    check_cxx_compiler_flag(${flag} ${takes})
  endif()
  if(${takes})
    set(${list} ${${list}} ${flag} PARENT_SCOPE)
  endif()
endfunction()

function(velmora_hardening_options)
  set(compile)
  set(link)
  set(pie OFF)
  if(NOT VELMORA_HARDENING OR NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    set(VELMORA_HARDENING_COMPILE_OPTIONS "" PARENT_SCOPE)
    set(VELMORA_HARDENING_LINK_OPTIONS "" PARENT_SCOPE)
    set(VELMORA_HARDENING_PIE OFF PARENT_SCOPE)
    return()
  endif()

  # The flags that come before ours: the packager's and the build type's.
  string(TOUPPER "${CMAKE_BUILD_TYPE}" type)
  set(given " ${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${type}} ")
  set(given_link " ${CMAKE_EXE_LINKER_FLAGS} ${CMAKE_EXE_LINKER_FLAGS_${type}} ")

  velmora_hardening_flag(compile COMPILE -fstack-protector-strong "${given}" " -f(no-)?stack-protector")
  velmora_hardening_flag(compile COMPILE -fstack-clash-protection "${given}"
                         " -f(no-)?stack-clash-protection")
  velmora_hardening_flag(compile COMPILE -fcf-protection "${given}" " -f(no-)?cf-protection")

  # _FORTIFY_SOURCE only where optimising (the C library's checks need it,
  # and it warns at -O0), not under the sanitizers (they check every access
  # themselves, and the C library's checked copies would hide calls from
  # them), and not where the compiler already fortifies by itself.
  if(NOT given MATCHES "_FORTIFY_SOURCE" AND NOT VELMORA_SANITIZE AND NOT VELMORA_FUZZ)
    set(CMAKE_REQUIRED_FLAGS -O2)
    check_cxx_source_compiles("#ifdef _FORTIFY_SOURCE\n#error fortified\n#endif\nint main() {}"
                              VELMORA_COMPILER_LEAVES_FORTIFY_TO_US)
    if(VELMORA_COMPILER_LEAVES_FORTIFY_TO_US)
      if(CMAKE_CONFIGURATION_TYPES)
        set(configs ${CMAKE_CONFIGURATION_TYPES})
      else()
        set(configs "${CMAKE_BUILD_TYPE}")
      endif()
      foreach(config IN LISTS configs)
        string(TOUPPER "${config}" upper)
        # The last -O decides, as it does for the compiler.
        string(REGEX MATCHALL "(^| )-O[^ ]*" levels " ${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${upper}}")
        list(POP_BACK levels level)
        if(level AND NOT level MATCHES "-O0$")
          if(CMAKE_CONFIGURATION_TYPES)
            list(APPEND compile "$<$<CONFIG:${config}>:-D_FORTIFY_SOURCE=2>")
          else()
            list(APPEND compile -D_FORTIFY_SOURCE=2)
          endif()
        endif()
      endforeach()
    endif()
  endif()

  velmora_hardening_flag(link LINK -Wl,-z,relro "${given_link}" "relro")
  velmora_hardening_flag(link LINK -Wl,-z,now "${given_link}" "-z[, ]*(now|lazy)")

  if(NOT "${given} ${given_link}" MATCHES " -(f(no-)?(pie|PIE|pic|PIC)|no-pie|static) ")
    check_pie_supported(LANGUAGES CXX)
    set(pie ${CMAKE_CXX_LINK_PIE_SUPPORTED})
  endif()

  set(VELMORA_HARDENING_COMPILE_OPTIONS "${compile}" PARENT_SCOPE)
  set(VELMORA_HARDENING_LINK_OPTIONS "${link}" PARENT_SCOPE)
  set(VELMORA_HARDENING_PIE ${pie} PARENT_SCOPE)
endfunction()

velmora_hardening_options()
