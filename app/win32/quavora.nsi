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

; An older setup installed Quavora for all users under Program Files, with its uninstall entry
; under HKLM. Removing that needs elevation, which this setup never asks for, and two copies
; side by side would share the user's folder; so the user is told, and the setup stops.
Function .onInit
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "UninstallString"
  ${If} $0 != ""
    MessageBox MB_OK|MB_ICONSTOP "An older Quavora is installed for all users of this computer. \
      This setup installs Quavora for you alone and cannot remove that one, which needs \
      administrator rights.$\r$\n$\r$\nUninstall Quavora in Settings > Apps (or Programs and \
      Features) first, then run this setup again." /SD IDOK
    SetErrorLevel 2
    Quit
  ${EndIf}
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
