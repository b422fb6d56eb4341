; QuavoraSetup-<version>.exe: installs Quavora for the user who runs it, without elevation.
; The programs go under %LOCALAPPDATA%\Programs\Quavora; the window reads genres.txt and
; help.txt from its working directory and writes its list file there, so it gets a folder of the
; user's own, %LOCALAPPDATA%\Quavora, which its Start-menu shortcut starts it in.
; Built by the target "setup" of the Windows build (app/win32/CMakeLists.txt):
; makensis -DVERSION=<x.y.z> -DPUBLISHER=<name> -DCOPYRIGHT=<text> -DSTAGING=<stripped programs>
;          -DSOURCE=<source dir> -DOUTFILE=<setup exe> quavora.nsi
!macro Needs NAME
  !ifndef ${NAME}
    !error "makensis needs -D${NAME}"
  !endif
!macroend
!insertmacro Needs VERSION
!insertmacro Needs PUBLISHER
!insertmacro Needs COPYRIGHT
!insertmacro Needs STAGING
!insertmacro Needs SOURCE
!insertmacro Needs OUTFILE

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quavora"
; The folder of the user's own: it outlives the program, with the genre list they may have edited.
!define USER_FOLDER "$LOCALAPPDATA\Quavora"
; Quavora.exe holds this mutex while it runs (app/win32/main.cpp).
!define RUNNING_MUTEX "Local\Quavora"
; SYNCHRONIZE, the least access with which a mutex of another process can be opened.
!define SYNCHRONIZE 0x00100000
; The exit codes of a setup that stops: beside an older installation for all users, and while
; Quavora runs.
!define EXIT_PER_MACHINE 2
!define EXIT_RUNNING 3

Unicode true
Target amd64-unicode
ManifestDPIAware true
Name "Quavora ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Quavora"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel user
SetCompressor /SOLID lzma
; An empty text would bring back the installer tool's own line.
BrandingText " "

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "Quavora"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "LegalCopyright" "${COPYRIGHT}"
VIAddVersionKey "FileDescription" "Quavora ${VERSION} Setup"

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh

!define MUI_ICON "${SOURCE}/app/win32/quavora.ico"
!define MUI_UNICON "${SOURCE}/app/win32/quavora.ico"
; The side picture of the welcome and finish pages: the program's icon (164 x 314 pixels).
!define MUI_WELCOMEFINISHPAGE_BITMAP "${SOURCE}/app/win32/welcome.bmp"
!define MUI_ABORTWARNING

!define MUI_WELCOMEPAGE_TEXT "Setup will install Quavora ${VERSION} for you alone. It needs no \
  administrator rights, and other users of this computer keep what they have.$\r$\n$\r$\n\
  A genre list that you have edited stays as it is when you install again or upgrade.\
  $\r$\n$\r$\nClick Next to continue."
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
; MUI_FINISHPAGE_RUN alone would start the window in $OUTDIR, the programs' folder.
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Start Quavora"
!define MUI_FINISHPAGE_RUN_FUNCTION StartQuavora
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

; A program that runs cannot be replaced: its files stay as they were while the uninstall entry
; would name the new version. So nothing is changed while Quavora runs: the user is asked to
; close it (Retry) or to stop (Cancel); a silent setup stops at once with EXIT_RUNNING. This
; comes before any file is written.
!macro RefuseWhileRunning UN
Function ${UN}RefuseWhileRunning
  check:
  System::Call 'kernel32::OpenMutexW(i ${SYNCHRONIZE}, i 0, w "${RUNNING_MUTEX}") p .r0'
  StrCmp $0 0 done
  System::Call 'kernel32::CloseHandle(p r0)'
  MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "Quavora is running. Close its window, then \
    click Retry to go on, or click Cancel to stop without changing anything." \
    /SD IDCANCEL IDRETRY check
  SetErrorLevel ${EXIT_RUNNING}
  Quit
  done:
FunctionEnd
!macroend
!insertmacro RefuseWhileRunning ""
!insertmacro RefuseWhileRunning "un."

; Whether two files differ, byte for byte: "1" or "0" in $R9 (the files are a few kilobytes).
Function FilesDiffer
  Exch $R1  ; the second file
  Exch
  Exch $R0  ; the first file
  Push $R2
  Push $R3
  Push $R4
  Push $R5
  StrCpy $R9 1
  ClearErrors
  FileOpen $R2 $R0 r
  IfErrors end
  FileOpen $R3 $R1 r
  IfErrors close_first
  loop:
    ClearErrors
    FileReadByte $R2 $R4
    IfErrors 0 +4
      ClearErrors
      FileReadByte $R3 $R5
      IfErrors same different
    FileReadByte $R3 $R5
    IfErrors different
    StrCmp $R4 $R5 loop different
  same:
    StrCpy $R9 0
  different:
  FileClose $R3
  close_first:
  FileClose $R2
  end:
  Pop $R5
  Pop $R4
  Pop $R3
  Pop $R2
  Pop $R0
  Pop $R1
FunctionEnd

; An older setup installed Quavora for all users under Program Files, with its uninstall entry
; under HKLM, and its genre list in its own folder. Removing that needs elevation, which this
; setup never asks for, and two copies side by side would share the user's folder; so the user
; is told, and the setup stops. The old uninstaller deletes that genre list, so first a list the
; user changed goes to the user's folder, where this version reads it, unless one is there.
Function .onInit
  Call RefuseWhileRunning
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "UninstallString"
  ${If} $0 != ""
    StrCpy $3 ""
    ReadRegStr $1 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $1 == ""
      ; "C:\Program Files\Quavora\Uninstall.exe", with or without its quotes
      StrCpy $1 $0
      StrCpy $2 $1 1
      ${If} $2 == '"'
        StrCpy $1 $1 "" 1
        StrCpy $1 $1 -1
      ${EndIf}
      ${GetParent} $1 $1
    ${EndIf}
    ${If} ${FileExists} "$1\genres.txt"
    ${AndIfNot} ${FileExists} "${USER_FOLDER}\genres.txt"
      InitPluginsDir
      SetOutPath $PLUGINSDIR
      File /oname=$PLUGINSDIR\genres-shipped.txt "${SOURCE}/data/genres.txt"
      Push "$1\genres.txt"
      Push "$PLUGINSDIR\genres-shipped.txt"
      Call FilesDiffer
      ${If} $R9 == 1
        CreateDirectory "${USER_FOLDER}"
        ClearErrors
        CopyFiles /SILENT "$1\genres.txt" "${USER_FOLDER}"
        ${IfNot} ${Errors}
          StrCpy $3 "$\r$\n$\r$\nThe genre list of that installation (genres.txt), which you \
            changed, has been copied to ${USER_FOLDER}, where this version reads it: \
            uninstalling the older Quavora deletes the one in its folder."
        ${EndIf}
      ${EndIf}
    ${EndIf}
    MessageBox MB_OK|MB_ICONSTOP "An older Quavora is installed for all users of this computer. \
      This setup installs Quavora for you alone and cannot remove that one, which needs \
      administrator rights.$\r$\n$\r$\nUninstall Quavora in Settings > Apps (or Programs and \
      Features) first, then run this setup again.$3" /SD IDOK
    SetErrorLevel ${EXIT_PER_MACHINE}
    Quit
  ${EndIf}
FunctionEnd

Function un.onInit
  Call un.RefuseWhileRunning
FunctionEnd

Function StartQuavora
  SetOutPath "${USER_FOLDER}"
  Exec '"$INSTDIR\Quavora.exe"'
FunctionEnd

Section "Quavora"
  SetOutPath "$INSTDIR"
  File "${STAGING}/Quavora.exe"
  File "${STAGING}/quavora-search.exe"
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  ; The genre list is the user's to edit: a reinstall copies it only when it is missing. The
  ; help is the program's own text, so each install brings its own.
  SetOutPath "${USER_FOLDER}"
  SetOverwrite off
  File "${SOURCE}/data/genres.txt"
  SetOverwrite on
  File "${SOURCE}/data/help.txt"
  ; A shortcut starts in the output path set just before it.
  CreateShortcut "$SMPROGRAMS\Quavora.lnk" "$INSTDIR\Quavora.exe" "" "$INSTDIR\Quavora.exe" 0 \
    SW_SHOWNORMAL "" "Find MP3 files by file data or ID3v2 tags"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Quavora"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Quavora.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ; In KB, as Apps & features shows it.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

; The programs, the shortcut and the uninstall entry go; the user's folder stays as it is.
Section "Uninstall"
  Delete "$INSTDIR\Quavora.exe"
  Delete "$INSTDIR\quavora-search.exe"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\Quavora.lnk"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
