; The Vantelor installer for 64-bit Windows, made by cmake/windows_installer.cmake (the build's
; vantelor_installer target), which writes files.nsh: the files of the staging folder to install and to
; remove, and the programs' own Start menu entries.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
!include "${FILES}"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Vantelor"
!define MENU "$SMPROGRAMS\Vantelor"

Name "Vantelor ${VERSION}"
OutFile "${OUT}"
InstallDir "$PROGRAMFILES64\Vantelor"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin
Icon "${ICON}"
UninstallIcon "${ICON}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1036 "ProductName" "Vantelor"
VIAddVersionKey /LANG=1036 "CompanyName" "Selvarin"
VIAddVersionKey /LANG=1036 "FileDescription" "Installation de Vantelor"
VIAddVersionKey /LANG=1036 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1036 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1036 "LegalCopyright" "Selvarin"
LoadLanguageFile "${NSISDIR}\Contrib\Language files\French.nlf"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section
  SetShellVarContext all
  !insertmacro InstallFiles
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateDirectory "${MENU}"
  CreateShortcut "${MENU}\Lisez-moi.lnk" "$INSTDIR\LISEZMOI.txt"
  CreateShortcut "${MENU}\Manuel de vantelor-convert.lnk" "$INSTDIR\doc\vantelor-convert.txt"
  !insertmacro StartMenuEntries
  CreateShortcut "${MENU}\Désinstaller Vantelor.lnk" "$INSTDIR\uninstall.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Vantelor ${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Selvarin"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\vantelor-convert.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Only what the installer put there: a folder the user chose keeps everything else in it.
Section "Uninstall"
  SetShellVarContext all
  !insertmacro UninstallFiles
  Delete "${MENU}\Lisez-moi.lnk"
  Delete "${MENU}\Manuel de vantelor-convert.lnk"
  !insertmacro RemoveStartMenuEntries
  Delete "${MENU}\Désinstaller Vantelor.lnk"
  RMDir "${MENU}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
