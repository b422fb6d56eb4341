; QuavoraSetup.exe: installs Quavora.exe and quavora-search.exe under Program Files, a folder
; of the user's own under the local application data with genres.txt and help.txt (the window
; reads both from its working directory and writes its list file there), a Start-menu
; shortcut that starts the window in that folder, and an uninstaller.
; makensis -DBUILD=<Windows build dir> -DSOURCE=<source dir> -DOUTFILE=<setup exe> quavora.nsi
Unicode true
Target amd64-unicode
Name "Quavora"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Quavora"
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quavora"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Quavora"
  SetOutPath "$INSTDIR"
  File "${BUILD}/app/win32/Quavora.exe"
  File "${BUILD}/cli/quavora-search.exe"
  File "${SOURCE}/data/genres.txt"
  File "${SOURCE}/data/help.txt"
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  SetShellVarContext current
  CreateDirectory "$LOCALAPPDATA\Quavora"
  SetOutPath "$LOCALAPPDATA\Quavora"
  File "${SOURCE}/data/genres.txt"
  File "${SOURCE}/data/help.txt"
  ; A shortcut starts in the output path set just before it.
  CreateDirectory "$SMPROGRAMS\Quavora"
  CreateShortcut "$SMPROGRAMS\Quavora\Quavora.lnk" "$INSTDIR\Quavora.exe"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Quavora"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Quavora.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
SectionEnd

Section "Uninstall"
  Delete "$INSTDIR\Quavora.exe"
  Delete "$INSTDIR\quavora-search.exe"
  Delete "$INSTDIR\genres.txt"
  Delete "$INSTDIR\help.txt"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  SetShellVarContext current
  Delete "$SMPROGRAMS\Quavora\Quavora.lnk"
  RMDir "$SMPROGRAMS\Quavora"
  ; The user's folder goes only when nothing of theirs is left in it.
  Delete "$LOCALAPPDATA\Quavora\genres.txt"
  Delete "$LOCALAPPDATA\Quavora\help.txt"
  RMDir "$LOCALAPPDATA\Quavora"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
