# Runs at install time and writes the desktop entry, whose Exec= names the launcher by the
# install prefix. The prefix may hold any character, so the Desktop Entry rules apply on both
# of their levels: the argument is quoted and escaped inside the Exec value, and the value is
# then escaped as a string.

# `path` as one argument of an Exec value: quoted when it holds a reserved character, with
# `\`, `"`, `` ` `` and `$` escaped by a backslash inside the quotes, and `%` written `%%`.
function(quavora_exec_argument out path)
  set(reserved [=[ "'\><~|&;$*?#()`]=])
  string(APPEND reserved "\t\n")
  string(LENGTH "${reserved}" count)
  math(EXPR last "${count} - 1")
  set(quoted FALSE)
  foreach(i RANGE ${last})
    string(SUBSTRING "${reserved}" ${i} 1 c)
    string(FIND "${path}" "${c}" at)
    if(NOT at EQUAL -1)
      set(quoted TRUE)
    endif()
  endforeach()
  set(argument "${path}")
  if(quoted)
    # The backslash goes first, so the ones added for the others stay single.
    foreach(c [[\]] [["]] [[`]] [[$]])
      string(REPLACE "${c}" "\\${c}" argument "${argument}")
    endforeach()
    set(argument "\"${argument}\"")
  endif()
  string(REPLACE "%" "%%" argument "${argument}")
  set(${out} "${argument}" PARENT_SCOPE)
endfunction()

# `value` as a desktop entry string: each backslash doubled, line breaks and tabs as escapes.
function(quavora_desktop_string out value)
  string(REPLACE [[\]] [[\\]] value "${value}")
  string(REPLACE "\n" [[\n]] value "${value}")
  string(REPLACE "\t" [[\t]] value "${value}")
  string(REPLACE "\r" [[\r]] value "${value}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

quavora_exec_argument(launcher "${CMAKE_INSTALL_PREFIX}/bin/quavora-launch")
quavora_desktop_string(exec "${launcher}")
set(entry "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/share/applications/quavora.desktop")
message(STATUS "Installing: ${entry}")
file(WRITE "${entry}" "[Desktop Entry]
Type=Application
Name=Quavora
Comment=Find MP3 files by file data or ID3v2 tags
Exec=${exec}
Icon=quavora
Terminal=false
Categories=AudioVideo;Audio;
Keywords=MP3;music;search;find;ID3;tag;
")
